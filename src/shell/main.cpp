// Program entry. Until the main window exists, the program shows how far it
// gets on this machine: the adapters it would offer, and whether the endpoint
// opens on the adapter it would take.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "net/UDPServer.h"
#include "shell/AdapterListing.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace trelvix;

  auto listing = shell::MakePlatformAdapterLister()->List();
  for (std::string_view message : shell::ListingMessages(listing)) {
    std::printf("%.*s\n", static_cast<int>(message.size()), message.data());
  }
  auto rows = shell::AdapterRows(listing);
  if (rows.empty()) return 1;
  for (const auto& row : rows) {
    std::printf("%-16s %-15s %-15s %4s %s  network %s\n", row.Description.c_str(),
                row.IpAdr.c_str(), row.NetMask.c_str(), row.Index.c_str(), row.MACAddress.c_str(),
                shell::DirectedBroadcastText(row.IpAdr, row.NetMask).c_str());
  }

  net::TUDPServer endpoint;
  std::string report;
  endpoint.SetOnError([&](net::TCustomUDPSocket&, int, const std::string& msg) { report = msg; });
  endpoint.SetPort("30718");
  endpoint.SetBindingIP(rows.front().IpAdr);
  if (!endpoint.Open()) {
    std::printf("Endpoint on %s:30718 did not open: %s\n", rows.front().IpAdr.c_str(),
                report.c_str());
    return 1;
  }
  std::printf("Endpoint open on %s:30718%s%s\n", rows.front().IpAdr.c_str(),
              report.empty() ? "" : " - ", report.c_str());
  endpoint.Close();
  return 0;
}
