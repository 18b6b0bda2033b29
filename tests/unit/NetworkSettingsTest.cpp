/*
 * Checks NetworkSettingsOf, which turns an editor's fields into TNetworkSettings: address octets,
 * ports, a trimmed host name and the protocol choice. It yields nothing when a field the write
 * carries is not a whole dotted address. It also yields no remote port when that text is not a
 * plain number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "devices/NetworkSettings.h"
#include "support/FakeEditor.h"

namespace trelvix::devices {
namespace {

TEST(NetworkSettings, AreTheEditorsValues) {
  testing::TFakeEditor editor;
  editor.Addresses[TAddressField::IpAdr] = {192, 168, 1, 20};
  editor.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
  editor.Addresses[TAddressField::Gateway] = {192, 168, 1, 1};
  editor.Addresses[TAddressField::RemoteHost] = {10, 0, 0, 9};
  editor.Port = 2000;
  editor.RemotePort = "0";
  // Padded with blanks; the expected settings hold the trimmed name.
  editor.HostName = " press-7 ";
  editor.Protocol = 2;
  editor.ProtocolVisible = true;

  TNetworkSettings expected;
  expected.IpAddress = {192, 168, 1, 20};
  expected.NetMask = {255, 255, 255, 0};
  expected.Gateway = {192, 168, 1, 1};
  expected.RemoteHost = {10, 0, 0, 9};
  expected.LocalPort = 2000;
  expected.RemotePort = 0;
  expected.HostName = "press-7";
  expected.EthProtocolIndex = 2;
  expected.EthProtocolShown = true;
  EXPECT_EQ(NetworkSettingsOf(editor), expected) << "the host name as it was checked";
}

// A field the write carries that holds no whole address gives no settings at
// all; with DHCP on, the address, netmask and gateway are not carried.
TEST(NetworkSettings, AFieldWithoutAWholeAddressGivesNone) {
  // Each case types one field and leaves the others at the fake's defaults. The remote host is
  // carried even with DHCP on, so its partial address fails either way. IpAdr and Gateway fail
  // only with DHCP off.
  const struct {
    TAddressField field;
    const char* typed;
    bool dhcp;
    bool settings;
  } cases[] = {
      {TAddressField::IpAdr, "192.168", false, false},
      {TAddressField::NetMask, "", false, false},
      {TAddressField::Gateway, "10.0.0.-1", false, false},
      {TAddressField::RemoteHost, "10.0.0.", false, false},
      {TAddressField::RemoteHost, "10.0.0.", true, false},
      {TAddressField::IpAdr, "192.168", true, true},
      {TAddressField::Gateway, "fe80::1", true, true},
      {TAddressField::IpAdr, "192.168.001.020", false, true},
  };
  for (const auto& c : cases) {
    testing::TFakeEditor editor;
    editor.Dhcp = c.dhcp;
    editor.Typed[c.field] = c.typed;
    const auto settings = NetworkSettingsOf(editor);
    EXPECT_EQ(settings.has_value(), c.settings) << c.typed << " dhcp " << c.dhcp;
  }
  // Leading zeros read as decimal, so 001 is 1 and 020 is 20.
  testing::TFakeEditor editor;
  editor.Typed[TAddressField::IpAdr] = "192.168.001.020";
  EXPECT_EQ(NetworkSettingsOf(editor)->IpAddress, (TOctets{192, 168, 1, 20}));
}

// The remote port is a number only when its whole text is one.
TEST(NetworkSettings, RemotePortTextThatIsNoNumberGivesNone) {
  // Only bare decimal digits make a port. A leading blank, a plus sign, trailing letters or empty
  // text give nullopt, while the settings themselves still exist, since the result is
  // dereferenced.
  const struct {
    const char* text;
    std::optional<int> port;
  } cases[] = {{"10001", 10001},      {"0", 0},
               {"", std::nullopt},    {"abc", std::nullopt},
               {"12x", std::nullopt}, {" 5", std::nullopt},
               {"+5", std::nullopt}};
  // One editor is reused, and each case overwrites only RemotePort.
  testing::TFakeEditor editor;
  for (const auto& c : cases) {
    editor.RemotePort = c.text;
    EXPECT_EQ(NetworkSettingsOf(editor)->RemotePort, c.port) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace trelvix::devices
