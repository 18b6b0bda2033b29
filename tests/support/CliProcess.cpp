/*
 * Starts the program under `ip netns exec` in a forked child whose standard streams are pipes. It
 * then writes the input, drains output and error until both close, and reaps the child. An
 * optional watch runs between polls with standard input still open, so it can type or signal while
 * seeing the output gathered so far. The child itself exits 125, 126 or 127 when a redirect, the
 * chdir or the exec fails.
 */
#include "support/CliProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace trelvix::testing {
namespace {

// Both ends of a new pipe. It throws on failure, and its descriptors are closed only by hand.
struct TPipe {
  int Read = -1;
  int Write = -1;
  TPipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    Read = fds[0];
    Write = fds[1];
  }
};

// Marks the descriptor -1, so a second call does nothing.
void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// One write whose result is ignored, so nothing reports a short write.
void TCliWatch::Type(const std::string& text) const {
  [[maybe_unused]] const ssize_t written = ::write(InputFd, text.data(), text.size());
}

TCliRun RunCli(const std::string& program, const TCliCall& call, const TCliAround& around) {
  TPipe in, out, err;
  std::vector<std::string> argv{"ip", "netns", "exec", call.Namespace, program};
  argv.insert(argv.end(), call.Args.begin(), call.Args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(in.Read, STDIN_FILENO);
    ::dup2(out.Write, STDOUT_FILENO);
    ::dup2(err.Write, STDERR_FILENO);
    for (int fd : {in.Read, in.Write, out.Read, out.Write, err.Read, err.Write}) ::close(fd);
    // The redirect closes fd first so that open reuses that lowest free number. Any other result
    // means the open failed or landed elsewhere, and the child exits 125. "-" leaves the stream
    // closed.
    const auto redirect = [](const std::string& file, int fd) {
      if (file.empty()) return;
      ::close(fd);
      if (file == "-") return;
      const int opened = ::open(file.c_str(), O_WRONLY);
      if (opened != fd) ::_exit(125);
    };
    redirect(around.OutFile, STDOUT_FILENO);
    redirect(around.ErrFile, STDERR_FILENO);
    if (!call.WorkDir.empty() && ::chdir(call.WorkDir.c_str()) != 0) ::_exit(126);
    ::execvp("ip", raw.data());
    ::_exit(127);
  }
  // The parent drops the child's ends so that reading sees end of file once the program exits.
  CloseFd(in.Read);
  CloseFd(out.Write);
  CloseFd(err.Write);
  // The input is small; the pipe takes it whole before the program reads.
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  if (!call.Input.empty()) {
    [[maybe_unused]] ssize_t written = ::write(in.Write, call.Input.data(), call.Input.size());
  }
  if (!around.Watch) CloseFd(in.Write);

  TCliRun run;
  const TCliWatch watch{pid, run.Out, run.Err, in.Write};
  pollfd fds[2] = {{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}};
  std::string* sinks[2] = {&run.Out, &run.Err};
  int open = 2;
  while (open > 0) {
    if (around.Watch) around.Watch(watch);
    // With a watch, poll wakes every 50 ms to call it. Without one, it blocks until data or a
    // hangup arrives.
    if (::poll(fds, 2, around.Watch ? 50 : -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      // A read of 0 or an error closes that stream, and the loop ends once both are closed.
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  CloseFd(in.Write);
  std::signal(SIGPIPE, previous);
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

}  // namespace trelvix::testing
