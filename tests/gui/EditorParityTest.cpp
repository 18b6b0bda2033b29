// The window's editor and the plain one load the same rows into the same
// values, so the command line starts every edit where the window does.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "devices/PlainEditor.h"
#include "gui/ParameterEditor.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::gui {
namespace {

struct TRow {
  std::string Type;
  bool Dhcp;
  std::string StoredIP;
  std::string RemoteHost;
  std::int32_t LocalPort;
  std::int32_t RemotePort;
  std::int32_t EthProtocol;
  std::string Hostname;
};

void ExpectSameValues(const devices::TEditorValues& window, const devices::TEditorValues& plain,
                      const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(plain.DhcpChecked(), window.DhcpChecked());
  for (auto field : {devices::TAddressField::IpAdr, devices::TAddressField::NetMask,
                     devices::TAddressField::Gateway, devices::TAddressField::RemoteHost}) {
    EXPECT_EQ(plain.AddressText(field), window.AddressText(field));
    EXPECT_EQ(plain.AddressOctets(field), window.AddressOctets(field));
  }
  EXPECT_EQ(plain.LocalPort(), window.LocalPort());
  EXPECT_EQ(plain.RemotePortText(), window.RemotePortText());
  EXPECT_EQ(plain.HostNameText(), window.HostNameText());
  EXPECT_EQ(plain.EthProtocolIndex(), window.EthProtocolIndex());
  EXPECT_EQ(plain.EthProtocolVisible(), window.EthProtocolVisible());
}

TEST(EditorParity, TheSameRowsGiveTheSameValues) {
  devices::TDeviceTable table;
  program::TMainState state;
  testing::TScriptedPrompt prompt;
  TParameterEditor window(table, state, prompt);
  window.FormCreate();
  devices::TPlainEditor plain(table);

  // In this order, so that what a row leaves as it was is compared too.
  const std::vector<TRow> rows{
      {"WMX-200", false, "10.0.0.40", "0.0.0.0", 10001, 0, 1, "press-40"},
      {"WMX-200", true, "10.0.0.41", "10.0.0.9", -1, 0, 3, "press-41"},
      {"X5", false, "10.0.0.20", "0.0.0.0", 10001, 10001, -1, ""},
      {"X5", false, "10.0.0.21", "10.0.0.9", 10001, 0, -1, ""},
      {"XPT", true, "10.1", "", 0, 0, -1, ""},
      {"WMX-200", false, "999.1.x.4", "0.0.0.0", 70000, 0, -1, "a"},
      {"WMX-200", false, "10.0.0.42", "0.0.0.0", 2000, 0, 2, "press-42"},
  };
  for (const TRow& r : rows) {
    table.Empty();
    table.Append();
    table.SetString(devices::TField::Type, r.Type);
    table.SetBoolean(devices::TField::DHCP, r.Dhcp);
    table.SetString(devices::TField::StoredIP, r.StoredIP);
    table.SetString(devices::TField::Netmask, "255.255.255.0");
    table.SetString(devices::TField::Gateway, "10.0.0.1");
    table.SetString(devices::TField::RemoteHost, r.RemoteHost);
    table.SetInteger(devices::TField::LocalPort, r.LocalPort);
    table.SetInteger(devices::TField::RemotePort, r.RemotePort);
    table.SetInteger(devices::TField::EthProtocol, r.EthProtocol);
    table.SetString(devices::TField::Hostname, r.Hostname);
    table.Post();  // both editors load themselves on the table's events
    const std::string when = r.Type + " " + r.StoredIP;
    ExpectSameValues(window, plain, when);

    // The local port edited: the remote-port list follows it alike.
    window.SE_Localport->setValue(2345);
    plain.SetLocalPort(2345);
    ExpectSameValues(window, plain, when + " after the port changed");
  }
  table.Empty();
  ExpectSameValues(window, plain, "empty table");
}

}  // namespace
}  // namespace trelvix::gui
