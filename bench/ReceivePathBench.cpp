// Datagrams per second from the socket to the owner's OnDataReceived handler
// through the Qt notifier, beside a bare recvfrom loop on the same kind of
// socket, in one run. Also counts heap allocations per delivered datagram
// (operator new and malloc alike) on the endpoint's path.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "net/UDPServer.h"

namespace {

// Only a count is needed, so relaxed atomic increments are enough.
std::atomic<long> gAllocations{0};

}  // namespace

// glibc's internal entry points; the replacements below count each call and then forward to them.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
// Counts every malloc, calloc and realloc in the process, including those made by operator new
// when it allocates through malloc; free is not counted.
extern "C" void* malloc(size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t m) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, m);
}
extern "C" void* realloc(void* p, size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}

namespace {

// The number of datagrams sent before each timed drain.
constexpr int kBatch = 256;
constexpr size_t kDatagramBytes = 30;  // the size of a device-query reply

// Binds to loopback port 0, and getsockname writes the port the kernel chose back into where, so
// the caller can send to it.
int BoundSocket(sockaddr_in& where) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  where = sockaddr_in{};
  where.sin_family = AF_INET;
  where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  socklen_t len = sizeof where;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &len);
  return fd;
}

// Sends kBatch zero-filled datagrams of reply size, one sendto each.
void SendBatch(int sender, const sockaddr_in& to) {
  char payload[kDatagramBytes] = {};
  for (int i = 0; i < kBatch; ++i) {
    ::sendto(sender, payload, sizeof payload, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
  }
}

void BM_BareRecvfromLoop(benchmark::State& state) {
  sockaddr_in target;
  int receiver = BoundSocket(target);
  // Non-blocking, so a datagram that never arrives ends that recvfrom with an error instead of
  // stalling the loop.
  int flags = ::fcntl(receiver, F_GETFL);
  ::fcntl(receiver, F_SETFL, flags | O_NONBLOCK);
  sockaddr_in unused;
  int sender = BoundSocket(unused);
  unsigned char buffer[2048];
  long received = 0;
  for (auto _ : state) {
    // Sending happens off the clock; only the receiving is timed.
    state.PauseTiming();
    SendBatch(sender, target);
    state.ResumeTiming();
    for (int i = 0; i < kBatch; ++i) {
      sockaddr_in from;
      socklen_t len = sizeof from;
      ssize_t n =
          ::recvfrom(receiver, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n > 0) ++received;
    }
  }
  // Counts only the datagrams actually read, so any that were lost lower the reported rate.
  state.SetItemsProcessed(received);
  ::close(receiver);
  ::close(sender);
}
BENCHMARK(BM_BareRecvfromLoop)->UseRealTime();

void BM_EndpointThroughNotifier(benchmark::State& state) {
  trelvix::net::TUDPServer server;
  // Port "0" lets the system choose; the chosen port is read back through SocketToPort below.
  server.SetPort("0");
  server.SetBindingIP("127.0.0.1");
  if (!server.Open()) {
    state.SkipWithError("endpoint did not open");
    return;
  }
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  target.sin_port =
      htons(static_cast<uint16_t>(std::stoi(server.SocketToPort(server.LocalSocket()))));
  sockaddr_in unused;
  int sender = BoundSocket(unused);

  // The program's handler: read each datagram into one 2048-byte array.
  std::vector<std::uint8_t> buffer(2048);
  long delivered = 0;
  server.SetOnDataReceived(
      [&](trelvix::net::TCustomUDPSocket&, int, const std::string&, const std::string&) {
        trelvix::net::TSockAddrIn from;
        if (server.ReadBuffer(buffer, 2048, from) > 0) ++delivered;
      });
  // Handles the pending notifications before timing starts, so none of them are counted in the
  // first batch.
  QCoreApplication::processEvents();  // let the write notification pass

  long allocations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SendBatch(sender, target);
    // The goal is relative, so deliveries left over from earlier batches do not end the wait
    // early.
    long goal = delivered + kBatch;
    state.ResumeTiming();
    // Only allocations made while the batch is drained are counted, not those made while sending
    // it.
    long before = gAllocations.load(std::memory_order_relaxed);
    while (delivered < goal) QCoreApplication::processEvents(QEventLoop::AllEvents);
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
  }
  state.SetItemsProcessed(delivered);
  // For example, 512 allocations over 256 delivered datagrams give 2.0; when nothing was
  // delivered, 0 is reported.
  state.counters["allocs_per_datagram"] = benchmark::Counter(
      delivered ? static_cast<double>(allocations) / static_cast<double>(delivered) : 0);
  ::close(sender);
}
BENCHMARK(BM_EndpointThroughNotifier)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The endpoint's socket notifier needs an application object, which the event processing in the
  // benchmark also uses.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
