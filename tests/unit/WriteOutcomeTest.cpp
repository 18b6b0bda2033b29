// How an update or reset that Apply or Factory Defaults started ended, as a
// front end without message boxes reads it from the main state.
#include <gtest/gtest.h>

#include "devices/ApplyCommand.h"
#include "devices/FactoryDefaultsCommand.h"
#include "devices/NetworkSettings.h"
#include "support/RowBuilder.h"
#include "support/SetupRecordFixture.h"
#include "support/SteppedCore.h"
#include "support/TempFolder.h"
#include "wmxos/BroadcastFrame.h"
#include "xport/XPortMessages.h"

namespace trelvix::program {
namespace {

using devices::TAddressField;
using devices::TField;
using net::TBytes;

const std::string kXPortIp = "192.168.1.20";
const std::string kWmxIp = "192.168.1.40";
const std::string kWmxMac = "00-50-C2-00-00-40";

net::TBytes Frame(const std::string& controllerMac, const std::string& json) {
  net::TBytes frame{0x02};
  for (auto b : wmxos::MacStrToBytes(controllerMac)) frame.push_back(b);
  for (auto b : wmxos::MacStrToBytes("02-00-00-AA-BB-CC")) frame.push_back(b);
  frame.insert(frame.end(), json.begin(), json.end());
  frame.push_back(0x03);
  return frame;
}

// A reachable row with a setup record, as a search leaves one for Apply.
testing::TRowBuilder FoundRow(const std::string& ip, const std::string& mac,
                              const std::string& type) {
  return testing::Row().Ip(ip).Mac(mac).Type(type).State("Ok").Setup0(TBytes(120, 0));
}

net::TBytes XPortReply(std::size_t size, std::uint8_t code) {
  net::TBytes d(size, 0);
  d[3] = code;
  const std::uint8_t mac[] = {0x00, 0x20, 0x4A, 0x00, 0x00, 0x20};
  if (size == 30) std::copy(std::begin(mac), std::end(mac), d.begin() + 24);
  return d;
}

class WriteOutcome : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  void SetUp() override {
    state.WMXOSSessionID = 815;
    editor.Addresses[devices::TAddressField::IpAdr] = {192, 168, 1, 20};
    editor.Addresses[devices::TAddressField::NetMask] = {255, 255, 255, 0};
    editor.RemotePort = "0";
    editor.HostName = "press-20";
  }
  void Apply() {
    prompt.Answers.assign(3, true);
    devices::BT_ApplyClick(editor, table, state, prompt, [] {}, "192.168.1.2");
  }
  // Ticks until every sequence is idle, handing over each reply as its turn comes.
  void Run(const std::function<void()>& onTick = {}) {
    for (int i = 0; i < 2000 && (i == 0 || state.Busy()); ++i) {
      Tick();
      if (onTick) onTick();
    }
  }
};

TEST_F(WriteOutcome, XPortUpdate) {
  FoundRow(kXPortIp, "00-20-4A-00-00-20", "X5").AppendTo(table);
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::None);
  prompt.Answers.assign(1, false);
  devices::BT_ApplyClick(editor, table, state, prompt, [] {}, "192.168.1.2");
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::None) << "cancelled: nothing started";

  Apply();
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Running);
  Run();
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::NoAnswer) << "no acknowledgement";

  // Acknowledged, found again, read back.
  Apply();
  Run([&] {
    if (state.UpdateZustand == 2) Deliver(net::TBytes{0, 0, 0, 0xFB}, kXPortIp);
    if (state.UpdateZustand == 4) Deliver(XPortReply(30, 0xF7), kXPortIp);
    if (state.UpdateZustand == 6) Deliver(XPortReply(33, 0xF5), kXPortIp);
    if (state.UpdateZustand == 8) {
      net::TBytes record(124, 0);
      record[3] = 0xD0;
      Deliver(record, kXPortIp);
    }
  });
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Done);

  // Acknowledged but never found again.
  ASSERT_TRUE(table.Locate(kXPortIp));
  Apply();
  Run([&] {
    if (state.UpdateZustand == 2) Deliver(net::TBytes{0, 0, 0, 0xFB}, kXPortIp);
  });
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::NoAnswer);
}

TEST_F(WriteOutcome, XPortRefusalsStayRefusalsWhateverFollows) {
  FoundRow(kXPortIp, "00-20-4A-00-00-20", "X5").AppendTo(table);
  Apply();
  // Apply refuses such a mask itself; the sequence still does when the editor
  // changes before its first step.
  editor.Addresses[devices::TAddressField::NetMask] = {255, 0, 255, 0};
  // The sequence asks at the entered address after "Invalid Netmask"; an answer there
  // is no success.
  Run([&] {
    if (state.UpdateZustand == 4) Deliver(XPortReply(30, 0xF7), kXPortIp);
    if (state.UpdateZustand == 6) Deliver(XPortReply(33, 0xF5), kXPortIp);
  });
  EXPECT_EQ(prompt.Shown.back(), "Invalid Netmask");
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Refused);

  testing::TTempFolder empty;
  files.Folder = empty.Path();
  ASSERT_TRUE(table.Locate(kXPortIp));
  prompt.Answers.assign(1, true);
  devices::FactoryDefaults1Click(table, state, prompt);
  Run();
  EXPECT_EQ(prompt.Shown.back(), "File SetupRecord7.REC not found");
  EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Refused);
}

// The editor changed to a value that is no address between Apply and the
// sequence's first step: the sequence sends nothing rather than make one up.
TEST_F(WriteOutcome, AnEditorWithoutWholeSettingsIsNeverEncoded) {
  for (const char* type : {"X5", "WMX-200"}) {
    SCOPED_TRACE(type);
    table.Empty();
    FoundRow(kXPortIp, "00-20-4A-00-00-20", type).AppendTo(table);
    editor.Typed.clear();
    Apply();
    ASSERT_EQ(state.WriteOutcome, TWriteOutcome::Running);
    editor.Typed[devices::TAddressField::IpAdr] = "192.168";
    sender.Sent.clear();
    Run();
    EXPECT_EQ(prompt.Shown.back(), devices::kEditorNotWritable);
    EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Refused);
    EXPECT_TRUE(sender.Sent.empty());
  }
}

TEST_F(WriteOutcome, BroadcastUpdateAndReset) {
  struct TCase {
    std::string Reply;  // empty: none
    TWriteOutcome Outcome;
  };
  const std::vector<TCase> cases{
      {"", TWriteOutcome::NoAnswer},
      {R"({"id":815,"result":"OK"})", TWriteOutcome::Done},
      {R"({"id":815,"error":{"message":"Locked","data":"panel"}})", TWriteOutcome::Refused},
      {R"({"id":815,"result":"busy"})", TWriteOutcome::Refused},
      {R"({"id":815})", TWriteOutcome::Refused},
  };
  for (bool reset : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Reply + (reset ? " reset" : " update"));
      table.Empty();
      FoundRow(kWmxIp, kWmxMac, "WMX-200").AppendTo(table);
      editor.HostName = "press-40";
      if (reset) {
        prompt.Answers.assign(1, true);
        devices::FactoryDefaults1Click(table, state, prompt);
      } else {
        Apply();
      }
      ASSERT_EQ(state.WriteOutcome, TWriteOutcome::Running);
      Run([&] {
        if (state.BCUpdateZustand != 2 && state.BCDefaultZustand != 2) return;
        // Another controller's answer does not end the wait.
        Deliver(Frame("00-50-C2-00-00-41", R"({"id":815,"result":"OK"})"), "192.168.1.41");
        EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Running);
        if (!c.Reply.empty()) Deliver(Frame(kWmxMac, c.Reply), kWmxIp);
      });
      EXPECT_EQ(state.WriteOutcome, c.Outcome);
    }
  }
}

// A write the platform does not take (the link is down) reached no controller:
// it is said at once and ends as a refusal, never as a controller's silence.
TEST_F(WriteOutcome, AWriteThatCannotBeSentIsSaidAndNotWaitedFor) {
  testing::TTempFolder folder;
  testing::WriteSetupRecordFiles(folder.Path());
  files.Folder = folder.Path();
  constexpr int kNetworkUnreachable = 10051;
  struct TCase {
    std::string Ip, Mac, Type;
    bool Defaults;
    std::string Message;
  };
  const std::vector<TCase> cases{
      {kXPortIp, "00-20-4A-00-00-20", "X5", false,
       "Network-Error: The new settings could not be sent to 192.168.1.20 "
       "(Network is unreachable)."},
      {kXPortIp, "00-20-4A-00-00-20", "X5", true,
       "Network-Error: Setup record 7 could not be sent to 192.168.1.20 "
       "(Network is unreachable)."},
      {kWmxIp, kWmxMac, "WMX-200", false,
       "Network-Error: The new settings could not be sent to the controller "
       "00-50-C2-00-00-40 (Network is unreachable)."},
      {kWmxIp, kWmxMac, "WMX-200", true,
       "Network-Error: The reset to factory defaults could not be sent to the controller "
       "00-50-C2-00-00-40 (Network is unreachable)."},
  };
  sender.Refuse = [](std::span<const std::uint8_t>, const std::string&) {
    return kNetworkUnreachable;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    table.Empty();
    FoundRow(c.Ip, c.Mac, c.Type).AppendTo(table);
    if (c.Defaults) {
      prompt.Answers.assign(1, true);
      devices::FactoryDefaults1Click(table, state, prompt);
    } else {
      Apply();
    }
    ASSERT_EQ(state.WriteOutcome, TWriteOutcome::Running);
    prompt.Shown.clear();  // the confirmations
    Tick();
    Tick();
    EXPECT_FALSE(state.Busy()) << "nothing to wait for";
    EXPECT_EQ(state.WriteOutcome, TWriteOutcome::Refused);
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.Message});
    EXPECT_EQ(sender.Refused.size(), 1u);
    sender.Refused.clear();
  }
  EXPECT_TRUE(sender.Sent.empty());
}

}  // namespace
}  // namespace trelvix::program
