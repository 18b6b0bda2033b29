// The words for what a write sent, as an interrupted command says them.
#include <gtest/gtest.h>

#include "cli/WriteReport.h"

namespace trelvix::cli {
namespace {

// Every setting that was given is named in order, and the report ends with the address the
// controller may now answer at.
TEST(WriteReport, NamesEverySettingTheRequestCarriedAndWhereTheControllerMayAnswer) {
  devices::TNetworkSettings s;
  s.IpAddress = {10, 0, 0, 30};
  s.NetMask = {255, 255, 255, 0};
  s.Gateway = {10, 0, 0, 1};
  s.LocalPort = 10002;
  s.HostName = "press-9";
  s.EthProtocolIndex = 1;
  s.EthProtocolShown = true;
  const std::string head = "Sent to the controller 00-50-C2-00-00-40 at 10.0.0.40: ";
  // RemotePort is left unset here, and the report says the remote port follows the local port.
  EXPECT_EQ(SentSettingsReport("00-50-C2-00-00-40", "10.0.0.40", s, true),
            head +
                "DHCP off, IP address 10.0.0.30, netmask 255.255.255.0, gateway 10.0.0.1, "
                "remote host 0.0.0.0, local port 10002, remote port as the local port, host name "
                "\"press-9\", protocol TCP Server.\nIt may now answer at 10.0.0.30; search to see.");
  // With DHCP on, the IP address is left out and the answer address becomes whatever the DHCP
  // server gives; with the last argument false, the host name is also left out although it is
  // still set.
  s.Dhcp = true;
  s.RemotePort = 0;
  s.EthProtocolShown = false;
  EXPECT_EQ(SentSettingsReport("00-50-C2-00-00-40", "10.0.0.40", s, false),
            head +
                "DHCP on, netmask 255.255.255.0, gateway 10.0.0.1, remote host 0.0.0.0, local "
                "port 10002, remote port 0.\nIt may now answer at an address its DHCP server "
                "gives it; search to see.");
}

// Records are sent from 7 downward, and Lowest is the last one sent: 7 alone is one record, and
// reaching 0 adds a note on the network settings.
TEST(WriteReport, FactoryDefaultsNameTheRecordsSentSoFarOrTheReset) {
  struct TCase {
    int Lowest;
    std::string Records;
  };
  const std::vector<TCase> cases{
      {7, "the factory-default setup record 7."},
      {3, "the factory-default setup records 7 down to 3."},
      {0,
       "the factory-default setup records 7 down to 0 (record 0 with the controller's own "
       "network settings)."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SentDefaultRecordsReport("00-20-4A-00-00-20", "10.0.0.20", c.Lowest),
              "Sent to the controller 00-20-4A-00-00-20 at 10.0.0.20: " + c.Records +
                  "\nIt may now answer at 10.0.0.20; search to see.");
  }
  // After a reset, the address to search at is the third argument, not the one the controller was
  // reached at.
  EXPECT_EQ(SentResetReport("00-50-C2-00-00-40", "10.0.0.40", "192.168.1.100"),
            "Sent to the controller 00-50-C2-00-00-40 at 10.0.0.40: the reset to factory "
            "defaults.\nIt may now answer at 192.168.1.100; search to see.");
}

}  // namespace
}  // namespace trelvix::cli
