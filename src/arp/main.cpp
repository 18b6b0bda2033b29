// trelvix-arp: the only part of the program that holds CAP_NET_ADMIN. It
// adds one permanent neighbour entry or flushes an interface's entries, and
// does nothing else. It answers on standard output with one line, "<code>
// <text>", and exits 0 when done, 1 when the kernel refused, 2 when the
// arguments are not exactly what the program sends.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arp/ArpArguments.h"
#include "arp/NeighbourTable.h"

int main(int argc, char** argv) {
  // Run with a right the caller lacks: nothing the caller set may steer it.
  clearenv();
  using namespace trelvix;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::optional<arp::TArpRequest> request = arp::ParseArpArguments(arguments);
  if (!request) {
    std::fputs(
        "usage: trelvix-arp flush IFINDEX\n"
        "       trelvix-arp add IFINDEX XX-XX-XX-XX-XX-XX A.B.C.D\n",
        stderr);
    return 2;
  }
  arp::TNeighbourTable table;
  arp::TArpResult result;
  if (request->Kind == arp::TArpRequest::TKind::Flush) {
    result = table.Flush(request->InterfaceIndex);
  } else if (!arp::UnicastAddress(request->Address)) {
    result = {-EINVAL, std::strerror(EINVAL)};
  } else {
    result = table.AddPermanent(request->InterfaceIndex, request->Mac, request->Address);
  }
  std::printf("%s\n", arp::ReplyLine(result).c_str());
  return result.Ok() ? 0 : 1;
}
