// The values of `set` typed into the plain editor, with the window's checks
// and messages, on an XPort row and a WMX-OS row.
#include <gtest/gtest.h>

#include "cli/EditOptions.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"

namespace trelvix::cli {
namespace {

using devices::TAddressField;
using devices::TField;

class EditOptions : public ::testing::Test {
 protected:
  devices::TDeviceTable table;
  devices::TPlainEditor editor{table};
  testing::TScriptedPrompt prompt;

  void Load(const std::string& type, int localPort, int remotePort, int protocol) {
    testing::EditorRow()
        .Type(type)
        .LocalPort(localPort)
        .RemotePort(remotePort)
        .EthProtocol(protocol)
        .AloneIn(table);
  }
};

TEST_F(EditOptions, GivenValuesOverTheRowsAndTheRestKept) {
  Load("X5", 10001, 10001, -1);
  TEditOptions edits;
  edits.Ip = "10.0.0.30";
  edits.Port = 10002;
  ASSERT_EQ(ApplyEditOptions(edits, editor, prompt), std::nullopt);
  EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "10.0.0.30");
  EXPECT_EQ(editor.AddressText(TAddressField::NetMask), "255.255.255.0");
  EXPECT_EQ(editor.AddressText(TAddressField::Gateway), "10.0.0.1");
  EXPECT_EQ(editor.LocalPort(), 10002);
  EXPECT_EQ(editor.RemotePortText(), "10002") << "the remote port followed the local port";
  EXPECT_FALSE(editor.DhcpChecked());
  EXPECT_TRUE(prompt.Shown.empty());

  TEditOptions zero;
  zero.RemotePort = 0;
  zero.Dhcp = true;
  ASSERT_EQ(ApplyEditOptions(zero, editor, prompt), std::nullopt);
  EXPECT_EQ(editor.RemotePortText(), "0");
  EXPECT_TRUE(editor.DhcpChecked());
}

TEST_F(EditOptions, WmxHostNameAndProtocol) {
  Load("WMX-200", 10001, 0, 0);
  TEditOptions edits;
  edits.Hostname = "node-1";
  edits.Protocol = 1;
  ASSERT_EQ(ApplyEditOptions(edits, editor, prompt), std::nullopt);
  EXPECT_EQ(editor.HostNameText(), "node-1");
  EXPECT_EQ(editor.EthProtocolIndex(), 1);
  EXPECT_TRUE(editor.EthProtocolVisible());
}

TEST_F(EditOptions, ZeroAddressesOnlyInformAsLeavingTheFieldDoes) {
  Load("X5", 10001, 10001, -1);
  TEditOptions edits;
  edits.Ip = "0.0.0.0";
  edits.Mask = "0.0.0.0";
  EXPECT_EQ(ApplyEditOptions(edits, editor, prompt), std::nullopt);
  EXPECT_EQ(prompt.Shown,
            (std::vector<std::string>{devices::kIpAddressZero, devices::kNetMaskZero}));
  EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "0.0.0.0") << "the value stays";

  prompt.Shown.clear();
  edits.Dhcp = true;
  EXPECT_EQ(ApplyEditOptions(edits, editor, prompt), std::nullopt);
  EXPECT_TRUE(prompt.Shown.empty()) << "no check with DHCP on";
}

TEST_F(EditOptions, ValuesTheEditorThrowsBackEndTheCommand) {
  struct TCase {
    std::string Type;
    int Protocol;
    TEditOptions Edits;
    std::string Why;
    std::vector<std::string> Shown;
  };
  auto with = [](auto set) {
    TEditOptions e;
    set(e);
    return e;
  };
  const std::vector<TCase> cases{
      {"X5",
       -1,
       with([](auto& e) { e.Port = 1023; }),
       "--port 1023 is not taken",
       {devices::kLocalPortRange}},
      {"X5",
       -1,
       with([](auto& e) { e.RemotePort = 7; }),
       "--remote-port can only be the local port (10001) or 0",
       {}},
      {"X5",
       -1,
       with([](auto& e) { e.Hostname = "node-1"; }),
       "--hostname is set on WMX-OS controllers only",
       {}},
      {"X5",
       -1,
       with([](auto& e) { e.Protocol = 1; }),
       "--protocol: this controller has no protocol to choose",
       {}},
      {"WMX-200",
       -1,
       with([](auto& e) { e.Protocol = 1; }),
       "--protocol: this controller has no protocol to choose",
       {}},
      {"WMX-200",
       0,
       with([](auto& e) { e.RemotePort = 0; }),
       "--remote-port is set on XPort controllers only",
       {}},
      {"WMX-200",
       0,
       with([](auto& e) { e.Hostname = "-abc"; }),
       "--hostname is not taken",
       {devices::kHostNameIllegal}},
      {"WMX-200",
       0,
       with([](auto& e) { e.Hostname = "   "; }),
       "--hostname is not taken",
       {devices::kHostNameEmpty}},
      {"WMX-200",
       0,
       with([](auto& e) { e.Hostname = "abcdefghijklmnop"; }),
       "--hostname is not taken",
       {devices::kHostNameTooLong}},
      {"WMX-200",
       0,
       with([](auto& e) { e.Hostname = std::string(65, 'a'); }),
       "--hostname is not taken",
       {devices::kHostNameFieldTooLong}},
      // 40 characters in 80 bytes: within the field's 64, too long for a host name.
      {"WMX-200",
       0,
       with([](auto& e) {
         e.Hostname.emplace();
         for (int i = 0; i < 40; ++i) *e.Hostname += "\xC3\xA9";
       }),
       "--hostname is not taken",
       {devices::kHostNameTooLong}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    prompt.Shown.clear();
    Load(c.Type, 10001, 10001, c.Protocol);
    EXPECT_EQ(ApplyEditOptions(c.Edits, editor, prompt), c.Why);
    EXPECT_EQ(prompt.Shown, c.Shown);
  }
}

}  // namespace
}  // namespace trelvix::cli
