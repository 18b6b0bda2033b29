// The plain editor: a row loaded as ShowSelectedDevice loads it, and the
// remote-port list following the local port.
#include <gtest/gtest.h>

#include "devices/PlainEditor.h"
#include "devices/SelectedDeviceValues.h"
#include "support/RowBuilder.h"

namespace trelvix::devices {
namespace {

// The editor is bound to the fixture's table and reads its current row. Show replaces the table's
// content with a single row built from its arguments.
class PlainEditor : public ::testing::Test {
 protected:
  TDeviceTable table;
  TPlainEditor editor{table};

  // storedIp defaults to a whole address; the first test passes malformed ones to see how they
  // load.
  void Show(const std::string& type, int local, int remote, int protocol,
            const std::string& storedIp = "10.0.0.20") {
    testing::EditorRow()
        .Type(type)
        .Dhcp(true)
        .StoredIp(storedIp)
        .RemoteHost("10.0.0.9")
        .LocalPort(local)
        .RemotePort(remote)
        .EthProtocol(protocol)
        .AloneIn(table);
  }
};

TEST_F(PlainEditor, LoadsTheConfiguredValuesOfTheRow) {
  // Show does not set the netmask, gateway or host name, so those values come from the row
  // builder's defaults.
  Show("X5", 10001, 10001, -1);
  EXPECT_TRUE(editor.DhcpChecked());
  EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "10.0.0.20");
  EXPECT_EQ(editor.AddressText(TAddressField::NetMask), "255.255.255.0");
  EXPECT_EQ(editor.AddressText(TAddressField::Gateway), "10.0.0.1");
  EXPECT_EQ(editor.AddressText(TAddressField::RemoteHost), "10.0.0.9");
  EXPECT_EQ(editor.LocalPort(), 10001);
  EXPECT_EQ(editor.HostNameText(), "press-20");
  EXPECT_TRUE(editor.XPortControls());

  // A value that is no whole address is not made into one: the field holds
  // nothing and keeps the value as reported.
  for (const char* value : {"10.1", "", "192.168.77.300", "-1.2.3.4.5"}) {
    // Each malformed value leaves the field blank and Address empty, while ReportedNonAddress
    // keeps the raw text.
    Show("X5", 10001, 10001, -1, value);
    EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "") << value;
    EXPECT_EQ(editor.Address(TAddressField::IpAdr), std::nullopt) << value;
    EXPECT_EQ(editor.ReportedNonAddress(TAddressField::IpAdr), value);
  }
  // A local port of -1 lies outside 0..65535, and the field shows 0.
  Show("X5", -1, 0, -1);
  EXPECT_EQ(editor.LocalPort(), 0) << "the port field holds 0..65535";
}

TEST_F(PlainEditor, RemotePortChoiceOfXPortRows) {
  struct TCase {
    int Local, Remote;
    std::vector<std::string> Entries;
    std::string Selected;
  };
  // The list offers the local port and 0, or only 0 when the local port is 0. The row's remote
  // port is selected in it.
  const std::vector<TCase> cases{
      {10001, 10001, {"10001", "0"}, "10001"}, {10001, 0, {"10001", "0"}, "0"}, {0, 0, {"0"}, "0"}};
  for (const auto& c : cases) {
    Show("X5", c.Local, c.Remote, -1);
    EXPECT_EQ(editor.RemotePortChoice().Entries, c.Entries) << c.Local << "/" << c.Remote;
    EXPECT_EQ(editor.RemotePortText(), c.Selected) << c.Local << "/" << c.Remote;
  }
  Show("X5", 10001, 10001, -1);
  // Changing the local port rewrites the first entry while the selected index stays put. Selected
  // 10001 becomes 2000, and a selected 0 stays 0 when the local port becomes 3000; the old 2000
  // can then no longer be chosen.
  editor.SetLocalPort(2000);
  EXPECT_EQ(editor.RemotePortChoice(), (TRemotePortChoice{{"2000", "0"}, 0}));
  ASSERT_TRUE(editor.SelectRemotePort("0"));
  editor.SetLocalPort(3000);
  EXPECT_EQ(editor.RemotePortChoice(), (TRemotePortChoice{{"3000", "0"}, 1}));
  EXPECT_FALSE(editor.SelectRemotePort("2000"));
}

TEST_F(PlainEditor, ProtocolShownByTheRowOrAsNoneChosen) {
  // Rows are appended so that three WMX-200 rows exist at once and MoveTo switches between them.
  table.Empty();
  for (int protocol : {2, 3, -1}) {
    testing::Row().Type("WMX-200").EthProtocol(protocol).AppendTo(table);
  }
  table.MoveTo(0);
  EXPECT_TRUE(editor.EthProtocolVisible());
  EXPECT_EQ(editor.EthProtocolIndex(), 2);
  EXPECT_FALSE(editor.XPortControls());
  // Protocol 3 is outside the editor's choices, so the choice shows none and the raw value is kept
  // for ProtocolReported.
  table.MoveTo(1);
  EXPECT_TRUE(editor.EthProtocolVisible()) << "an unknown value is shown as none chosen";
  EXPECT_EQ(editor.EthProtocolIndex(), -1) << "so no protocol is written from a guess";
  EXPECT_EQ(editor.ProtocolReported(), "3");
  // A protocol of -1 hides the choice, which falls back to index 0.
  table.MoveTo(2);
  EXPECT_FALSE(editor.EthProtocolVisible());
  EXPECT_EQ(editor.EthProtocolIndex(), 0) << "hidden, holding UDP";

  Show("X5", 10001, 10001, -1);
  // Emptying the table leaves no current row. Fields clear to blanks and zeros, and the remote
  // port text becomes "0".
  table.Empty();
  EXPECT_FALSE(editor.DhcpChecked());
  EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "");
  EXPECT_EQ(editor.LocalPort(), 0);
  EXPECT_EQ(editor.RemotePortText(), "0");
  EXPECT_EQ(editor.HostNameText(), "");
  EXPECT_TRUE(editor.XPortControls()) << "the family shown stays as it was";
}

}  // namespace
}  // namespace trelvix::devices
