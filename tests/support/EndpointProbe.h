// Records what an endpoint reports and raises, for assertions in tests.
#pragma once

#include <string>
#include <vector>

#include "net/UDPServer.h"

namespace trelvix::testing {

struct TReport {
  int Error;
  std::string Msg;
};

struct TDelivery {
  int NumBytes;
  std::string RemoteHost;
  std::string RemotePort;
  std::string Data;  // what the handler read with ReadBuffer
};

class TEndpointProbe {
 public:
  std::vector<TReport> Reports;
  std::vector<TDelivery> Deliveries;
  int DataSent = 0;

  void WatchErrors(net::TUDPServer& server) {
    server.SetOnError([this](net::TCustomUDPSocket&, int error, const std::string& msg) {
      Reports.push_back({error, msg});
    });
  }

  // A receive handler like the program's: reads each datagram into a
  // 2048-byte array at once.
  void ReadEachDatagram(net::TUDPServer& server) {
    server.SetOnDataSent([this](net::TCustomUDPSocket&, net::TSocket) { ++DataSent; });
    server.SetOnDataReceived([this, &server](net::TCustomUDPSocket&, int numBytes,
                                             const std::string& host, const std::string& port) {
      std::vector<std::uint8_t> buffer(2048);
      net::TSockAddrIn from;
      int n = server.ReadBuffer(buffer, 2048, from);
      Deliveries.push_back(
          {numBytes, host, port, std::string(buffer.begin(), buffer.begin() + (n > 0 ? n : 0))});
    });
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& r : Reports) out.push_back(r.Msg);
    return out;
  }
};

}  // namespace trelvix::testing
