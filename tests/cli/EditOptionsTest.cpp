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

// The address of the computer the editor runs on, passed to every ApplyEditOptions call; the case
// that sets --ip to this same address expects a refusal.
const std::string kPc = "10.0.0.2";

// Each test works on one table, a plain editor bound to it, and a scripted prompt whose Shown
// collects every message the checks put up.
class EditOptions : public ::testing::Test {
 protected:
  devices::TDeviceTable table;
  devices::TPlainEditor editor{table};
  testing::TScriptedPrompt prompt;

  // Builds one editor row with these ports, protocol and state Ok and puts it in the table through
  // AloneIn, so a loop can load a fresh row for each case; a protocol of -1 gives a row with no
  // protocol to choose.
  void Load(const std::string& type, int localPort, int remotePort, int protocol) {
    testing::EditorRow()
        .Type(type)
        .LocalPort(localPort)
        .RemotePort(remotePort)
        .EthProtocol(protocol)
        .State("Ok")
        .AloneIn(table);
  }
};

TEST_F(EditOptions, GivenValuesOverTheRowsAndTheRestKept) {
  Load("X5", 10001, 10001, -1);
  TEditOptions edits;
  edits.Ip = "10.0.0.30";
  edits.Port = 10002;
  // std::nullopt means every value was taken; a string is the reason the command ends.
  ASSERT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), std::nullopt);
  EXPECT_EQ(editor.AddressText(TAddressField::IpAdr), "10.0.0.30");
  EXPECT_EQ(editor.AddressText(TAddressField::NetMask), "255.255.255.0");
  EXPECT_EQ(editor.AddressText(TAddressField::Gateway), "10.0.0.1");
  EXPECT_EQ(editor.LocalPort(), 10002);
  // The row's remote port equalled its local port (10001), so raising the local port to 10002
  // carries the remote port along.
  EXPECT_EQ(editor.RemotePortText(), "10002") << "the remote port followed the local port";
  EXPECT_FALSE(editor.DhcpChecked());
  EXPECT_TRUE(prompt.Shown.empty());

  // A second call on the same editor: options left unset keep the earlier edits, and 0 is the
  // other remote port besides the local one.
  TEditOptions zero;
  zero.RemotePort = 0;
  zero.Dhcp = true;
  ASSERT_EQ(ApplyEditOptions(zero, editor, prompt, kPc), std::nullopt);
  EXPECT_EQ(editor.RemotePortText(), "0");
  EXPECT_TRUE(editor.DhcpChecked());
}

// A WMX-OS row with protocol 0 takes a host name and a protocol index, and its protocol field
// stays shown.
TEST_F(EditOptions, WmxHostNameAndProtocol) {
  Load("WMX-200", 10001, 0, 0);
  TEditOptions edits;
  edits.Hostname = "node-1";
  edits.Protocol = 1;
  ASSERT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), std::nullopt);
  EXPECT_EQ(editor.HostNameText(), "node-1");
  EXPECT_EQ(editor.EthProtocolIndex(), 1);
  EXPECT_TRUE(editor.EthProtocolVisible());
}

// Leaving the field informs; the editor's checks then end the command
// before anything is sent.
TEST_F(EditOptions, ZeroAddressesInformAndAreThenRefused) {
  Load("X5", 10001, 10001, -1);
  TEditOptions edits;
  edits.Ip = "0.0.0.0";
  edits.Mask = "0.0.0.0";
  // Each zero address shows its own message, then kApplyZeroAddress, and the refusal names --ip.
  EXPECT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), "--ip is not taken");
  EXPECT_EQ(prompt.Shown, (std::vector<std::string>{devices::kIpAddressZero, devices::kNetMaskZero,
                                                    devices::kApplyZeroAddress}));

  prompt.Shown.clear();
  // With DHCP on, the same zero addresses pass and no message is shown.
  edits.Dhcp = true;
  EXPECT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), std::nullopt);
  EXPECT_TRUE(prompt.Shown.empty()) << "no check with DHCP on";
}

// A value the controller reported that is no address is never written back
// from a guess: the option that must give it is named. Asked only for a port.
TEST_F(EditOptions, AReportedValueThatIsNoAddressNeedsItsOption) {
  const struct {
    TField field;
    const char* value;
    const char* why;
  } cases[] = {
      {TField::StoredIP, "192.168.77.300", "--ip is needed"},
      {TField::StoredIP, "-1.2.3.4.5", "--ip is needed"},
      {TField::Netmask, "255", "--mask is needed"},
      {TField::Gateway, "fe80::1", "--gateway is needed"},
      {TField::RemoteHost, "999.999.999.999", "--remote-host is needed"},
      {TField::RemoteHost, "", "--remote-host is needed"},
  };
  // Each case reloads a WMX-OS row, overwrites one reported field with a text that is no address,
  // and posts it before the editor reads it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    testing::EditorRow().Type("WMX-200").EthProtocol(0).AloneIn(table);
    table.SetString(c.field, c.value);
    table.Post();
    prompt.Shown.clear();
    TEditOptions edits;
    edits.Port = 5001;
    // Only --port is given, so the reason must start with the option that supplies the bad field,
    // after exactly one message.
    const auto why = ApplyEditOptions(edits, editor, prompt, kPc);
    ASSERT_TRUE(why.has_value());
    EXPECT_EQ(why->substr(0, std::string(c.why).size()), c.why) << *why;
    ASSERT_EQ(prompt.Shown.size(), 1u);
    // An empty value cannot be looked for in the message, so only non-empty ones are checked
    // there.
    if (*c.value) {
      EXPECT_NE(prompt.Shown[0].find(c.value), std::string::npos) << prompt.Shown[0];
    }
  }
}

// A row Apply refuses as it is, an unreachable XPort, is left to Apply.
TEST_F(EditOptions, AnUnreachableXPortIsLeftToApply) {
  // The row's state is Unreachable; ApplyEditOptions takes the edit with no message and leaves the
  // refusal to Apply.
  testing::EditorRow().State("Unreachable").AloneIn(table);
  TEditOptions edits;
  edits.Ip = "10.0.0.255";
  EXPECT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), std::nullopt);
  EXPECT_TRUE(prompt.Shown.empty());
}

// Values that no controller can take end the command, however they came.
TEST_F(EditOptions, ImpossibleAddressesOnTheSubnetAreNotTaken) {
  const struct {
    std::optional<std::string> ip;
    std::optional<std::string> gateway;
    const char* why;
  } cases[] = {
      {"10.0.0.0", std::nullopt, "--ip is not taken"},
      {"10.0.0.255", std::nullopt, "--ip is not taken"},
      {"10.0.0.2", std::nullopt, "--ip is not taken"},
      {std::nullopt, "10.0.0.255", "--gateway is not taken"},
  };
  // Each impossible value shows exactly one message before the command ends.
  for (const auto& c : cases) {
    Load("X5", 10001, 10001, -1);
    prompt.Shown.clear();
    TEditOptions edits;
    edits.Ip = c.ip;
    edits.Gateway = c.gateway;
    EXPECT_EQ(ApplyEditOptions(edits, editor, prompt, kPc), c.why);
    EXPECT_EQ(prompt.Shown.size(), 1u);
  }
}

TEST_F(EditOptions, ValuesTheEditorThrowsBackEndTheCommand) {
  struct TCase {
    std::string Type;
    int Protocol;
    TEditOptions Edits;
    std::string Why;
    std::vector<std::string> Shown;
  };
  // Makes a TEditOptions with only what the lambda sets, so each case carries just the option it
  // tests.
  auto with = [](auto set) {
    TEditOptions e;
    set(e);
    return e;
  };
  // Some refusals come from the editor's checks and show their message; others (a remote port of
  // 7, an option the controller type lacks) end the command with no message at all.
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
         // emplace turns the unset optional into an empty string so the loop can append 40
         // two-byte characters, 80 bytes in all.
         e.Hostname.emplace();
         for (int i = 0; i < 40; ++i) *e.Hostname += "\xC3\xA9";
       }),
       "--hostname is not taken",
       {devices::kHostNameTooLong}},
  };
  // Reloading for every case keeps one case's edits from reaching the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    prompt.Shown.clear();
    Load(c.Type, 10001, 10001, c.Protocol);
    EXPECT_EQ(ApplyEditOptions(c.Edits, editor, prompt, kPc), c.Why);
    EXPECT_EQ(prompt.Shown, c.Shown);
  }
}

}  // namespace
}  // namespace trelvix::cli
