/*
 * Changes the ARP cache by running the trelvix-arp helper as a child process instead of touching
 * the cache itself. Flush and AddEntry each fill an arp::TArpRequest, turn it into arguments with
 * ArpArguments and hand them to Run. Run spawns the helper with its output on a pipe, reads that
 * output for at most ten seconds, reaps the process and parses the first line of the reply into
 * the result. MakePlatformArpCache builds the cache on the helper that HelperFor picks for the
 * program's directory.
 */
#include "devices/HelperArpCache.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "arp/ArpArguments.h"
#include "devices/PlatformArpCache.h"
#include "program/InstallLayout.h"

namespace trelvix::devices {
namespace {

// The helper answers at once; a hung one must not hold the window forever.
constexpr int kHelperLimitMs = 10000;

// Errors carry the negated errno as their code, so ENOENT becomes -2, with the system's text after
// the caller's words.
arp::TArpResult Failure(int error, const std::string& what) {
  return {-error, what + ": " + std::strerror(error)};
}

}  // namespace

std::string THelperArpCache::HelperBeside(const std::string& programDirectory) {
  return programDirectory + "/trelvix-arp";
}

std::string THelperArpCache::HelperFor(const std::string& programDirectory) {
  return program::FirstExisting(
      {HelperBeside(programDirectory), program::PackagedHelper(programDirectory)});
}

arp::TArpResult THelperArpCache::Flush(int interfaceIndex) {
  arp::TArpRequest request;
  request.Kind = arp::TArpRequest::TKind::Flush;
  request.InterfaceIndex = interfaceIndex;
  return Run(arp::ArpArguments(request));
}

arp::TArpResult THelperArpCache::AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                                          std::uint32_t addressNetworkOrder) {
  arp::TArpRequest request;
  request.Kind = arp::TArpRequest::TKind::Add;
  request.InterfaceIndex = interfaceIndex;
  request.Mac = mac;
  request.Address = addressNetworkOrder;
  return Run(arp::ArpArguments(request));
}

arp::TArpResult THelperArpCache::Run(const std::vector<std::string>& arguments) {
  int out[2];
  // Both ends are close-on-exec; the dup2 below gives the child its write end as standard output,
  // so that is the only pipe end the helper keeps.
  if (::pipe2(out, O_CLOEXEC) != 0) return Failure(errno, "Cannot run " + FHelperPath);

  std::vector<char*> argv;
  argv.push_back(FHelperPath.data());
  // posix_spawn wants non-const char pointers, so the arguments are copied into strings that live
  // until the spawn has returned.
  std::vector<std::string> copies = arguments;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  // No shell and no inherited environment: the arguments are exactly these.
  const int spawned = posix_spawn(&pid, FHelperPath.c_str(), &actions, nullptr, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    // A helper this user may not run (limited to a group) is a missing right, as a
    // helper without its capability is.
    if (spawned == EACCES || spawned == EPERM) {
      return {arp::kArpAccessDenied, "Cannot run " + FHelperPath + ": " + std::strerror(spawned)};
    }
    return Failure(spawned, "Cannot run " + FHelperPath);
  }

  std::string reply;
  bool timedOut = false;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kHelperLimitMs);
  // Each poll waits only for what remains of the deadline; a poll that times out loops back and
  // ends on the deadline check, while an interrupted poll or read just tries again.
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    if (ready < 0) {
      timedOut = true;  // cannot wait for it: do not wait on it either
      break;
    }
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // Output past about 4 KiB is dropped but still read, so a talkative helper cannot stall on a
    // full pipe.
    if (reply.size() < 4096) reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  // A helper that outran the limit is killed first, since waitpid would otherwise block on it;
  // waitpid then reaps it either way.
  if (timedOut) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut) return Failure(ETIMEDOUT, FHelperPath);

  std::optional<arp::TArpResult> result = arp::ParseReplyLine(reply.substr(0, reply.find('\n')));
  // An answer counts only when its first line parses and the helper exited normally; the raw wait
  // status goes into the message.
  if (!result || !WIFEXITED(status)) {
    return {-EPROTO, FHelperPath + " gave no answer (status " + std::to_string(status) + ")"};
  }
  return *result;
}

std::unique_ptr<arp::TArpCache> MakePlatformArpCache(const std::string& programDirectory) {
  return std::make_unique<THelperArpCache>(THelperArpCache::HelperFor(programDirectory));
}

}  // namespace trelvix::devices
