// The window's editor and the plain one load the same rows into the same
// values, so the command line starts every edit where the window does.
#include <gtest/gtest.h>

#include <QSpinBox>

#include "devices/PlainEditor.h"
#include "gui/ParameterEditor.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::gui {
namespace {

void ExpectSameValues(const devices::TEditorValues& window, const devices::TEditorValues& plain,
                      const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(plain.DhcpChecked(), window.DhcpChecked());
  for (auto field : {devices::TAddressField::IpAdr, devices::TAddressField::NetMask,
                     devices::TAddressField::Gateway, devices::TAddressField::RemoteHost}) {
    EXPECT_EQ(plain.AddressText(field), window.AddressText(field));
    EXPECT_EQ(plain.Address(field), window.Address(field));
    EXPECT_EQ(plain.ReportedNonAddress(field), window.ReportedNonAddress(field));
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
  const auto wmx = [] { return testing::EditorRow().Type("WMX-200").RemotePort(0); };
  const auto xport = [] { return testing::EditorRow().Hostname(""); };
  const struct {
    const char* When;
    testing::TRowBuilder Row;
  } rows[] = {
      {"WMX-200 10.0.0.40", wmx().StoredIp("10.0.0.40").EthProtocol(1).Hostname("press-40")},
      {"WMX-200 10.0.0.41", wmx()
                                .Dhcp(true)
                                .StoredIp("10.0.0.41")
                                .RemoteHost("10.0.0.9")
                                .LocalPort(-1)
                                .EthProtocol(3)
                                .Hostname("press-41")},
      {"X5 10.0.0.20", xport().StoredIp("10.0.0.20")},
      {"X5 10.0.0.21", xport().StoredIp("10.0.0.21").RemoteHost("10.0.0.9").RemotePort(0)},
      {"XPT 10.1",
       xport().Type("XPT").Dhcp(true).StoredIp("10.1").RemoteHost("").LocalPort(0).RemotePort(0)},
      {"WMX-200 999.1.x.4",
       wmx().StoredIp("999.1.x.4").LocalPort(70000).EthProtocol(-1).Hostname("a")},
      {"WMX-200 10.0.0.42",
       wmx().StoredIp("10.0.0.42").LocalPort(2000).EthProtocol(2).Hostname("press-42")},
  };
  for (const auto& r : rows) {
    r.Row.AloneIn(table);  // both editors load themselves on the table's events
    const std::string when = r.When;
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
