// The broadcast search, update and reset of the real program core, through
// the real endpoint, against trelvix-sim controllers of both families.
#include <gtest/gtest.h>

#include <string>

#include "devices/DeviceTable.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"

namespace trelvix::wmxos {
namespace {

using devices::TAddressField;
using devices::TField;
using testing::TNetnsSegment;
using testing::TProgramOnSegment;

// Builds one wmxos controller's JSON for the simulator config. last is the address's final part,
// the MAC's final byte and the hostname suffix: Wmx("41", ...) gives {prefix}.41,
// 00-50-C2-00-00-41 and press-41. extra goes after config, so it must start with a comma.
std::string Wmx(const std::string& last, const std::string& extra) {
  return R"({"family":"wmxos","ip":"{prefix}.)" + last + R"(","mac":"00-50-C2-00-00-)" + last +
         R"(","config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"HOSTNAME":"press-)" + last +
         R"("})" + extra + "}";
}

// Lower-case hex of each byte, high nibble first, so "{" becomes "7b". Reading through unsigned
// char keeps bytes above 0x7F from sign-extending.
std::string Hex(const std::string& text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    out += digits[c >> 4];
    out += digits[c & 0xF];
  }
  return out;
}

// True when any line recorded for controller sim contains the hex form of json. The match is on
// exact bytes, including member order and spacing.
bool RecordHas(const TNetnsSegment& segment, int sim, const std::string& json) {
  for (const auto& line : segment.SimRecord(sim)) {
    if (line.find(Hex(json)) != std::string::npos) return true;
  }
  return false;
}

class BroadcastOnASegment : public ::testing::Test {
 protected:
  // One host with six controllers. The xport one is at .20. The wmxos ones at .40 to .44 differ in
  // reply mode, in the odd JSON forms .43 sends, and in the error .44 returns.
  std::vector<testing::TControllerHost> Hosts() {
    testing::TControllerHost host;
    host.SimConfig =
        R"({"controllers":[{"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"},)" +
        Wmx("40", "") + "," + Wmx("41", R"(,"knobs":{"reply":"directed"})") + "," +
        Wmx("42", R"(,"knobs":{"reply":"limited"})") + "," +
        Wmx("43", R"(,"odd":{"valWrapped":true,"numbersAsStrings":true,"byteOrderMark":true,)"
                  R"("trailingBytes":true,"duplicateMembers":true,"idAsString":true})") +
        "," + Wmx("44", R"(,"error":{"message":"Locked","data":"unlock at the panel"})") + "]}";
    return {host};
  }
};

TEST_F(BroadcastOnASegment, OneSearchListsBothFamiliesHoweverTheyAnswer) {
  auto hosts = Hosts();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  // 815 is the id the writecfg and resetcfg requests must carry in the next test.
  program.State.WMXOSSessionID = 815;
  program.Search(0);
  const std::string p = segment->Prefix() + ".";
  // Both families appear in one list, ordered by address, and none is missing however it replied.
  EXPECT_EQ(program.Addresses(),
            (std::vector<std::string>{p + "20", p + "40", p + "41", p + "42", p + "43", p + "44"}));
  auto& t = program.Table;
  ASSERT_TRUE(t.Locate(p + "43"));
  EXPECT_EQ(t.AsString(TField::Type), "WMX-200") << "odd forms read as plain ones";
  // Despite the odd forms, the port still reads as an integer and DHCP as false.
  EXPECT_EQ(t.AsInteger(TField::LocalPort), 10001);
  EXPECT_FALSE(t.AsBoolean(TField::DHCP));
  EXPECT_EQ(t.AsString(TField::Hostname), "press-43");
  EXPECT_EQ(t.AsString(TField::Version), "2.1.4");
  EXPECT_EQ(t.AsString(TField::MACAddress), "00-50-C2-00-00-43");
  EXPECT_EQ(t.AsString(TField::State), "Ok");
  ASSERT_TRUE(t.Locate(p + "20"));
  EXPECT_EQ(t.AsString(TField::Type), "X5");
}

TEST_F(BroadcastOnASegment, UpdateAndResetReachTheControllerWithTheExactJson) {
  auto hosts = Hosts();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  program.State.WMXOSSessionID = 815;
  program.Search(0);
  const std::string p = segment->Prefix() + ".";

  auto& e = program.Editor;
  // These editor values become the writecfg params: Dhcp false as DHCP 0, RemoteHost as HOST, Port
  // as PORT, Protocol as ETHPROT.
  e.Dhcp = false;
  e.Addresses[TAddressField::IpAdr] = {10, 77, 1, 40};
  e.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
  e.Addresses[TAddressField::Gateway] = {10, 77, 1, 1};
  e.Addresses[TAddressField::RemoteHost] = {0, 0, 0, 0};
  e.Port = 10002;
  e.HostName = "press-new";
  e.ProtocolVisible = true;
  e.Protocol = 0;
  ASSERT_TRUE(program.Table.Locate(p + "40"));
  // BCUpdateZustand 1 starts the update for the row Locate selected. RunUntilIdle drives it until
  // nothing is left to do.
  program.State.BCUpdateZustand = 1;
  program.RunUntilIdle();
  EXPECT_TRUE(
      RecordHas(*segment, 0,
                R"({"jsonrpc":"2.0","method":"writecfg","params":{"DHCP":0,"IPADDR":"10.77.1.40",)"
                R"("MASK":"255.255.255.0","GATEWAY":"10.77.1.1","HOST":"0.0.0.0","PORT":10002,)"
                R"("HOSTNAME":"press-new","ETHPROT":0},"id":815})"));
  EXPECT_EQ(
      program.Prompt.Shown,
      std::vector<std::string>{"Message from controller with MAC-Adr.: 00-50-C2-00-00-40. "
                               "Writing successful!\n\rController restarts and takes about 30s."});
  // After a successful write, the row for .40 is no longer in the table.
  EXPECT_FALSE(program.Table.Contains(p + "40"));

  // A refused reset adds an error row and says so.
  program.Prompt.Shown.clear();
  ASSERT_TRUE(program.Table.Locate(p + "44"));
  // BCDefaultZustand 1 starts a reset for .44, whose simulator answers with an error.
  program.State.BCDefaultZustand = 1;
  program.RunUntilIdle();
  EXPECT_TRUE(RecordHas(*segment, 0, R"({"jsonrpc":"2.0","method":"resetcfg","id":815})"));
  EXPECT_EQ(program.Prompt.Shown, std::vector<std::string>{
                                      "Controller 00-50-C2-00-00-44 refused: Locked: unlock at "
                                      "the panel"});
  bool errorRow = false;
  // Scans every row for one in state Error; its message joins the controller's message and data
  // with ": ".
  for (std::size_t i = 0; i < program.Table.RecordCount(); ++i) {
    const auto& row = program.Table.Row(i);
    if (row.AsString(TField::State) == "Error") {
      errorRow = true;
      EXPECT_EQ(row.AsString(TField::Errormsg), "Locked: unlock at the panel");
      EXPECT_EQ(row.AsString(TField::MACAddress), "00-50-C2-00-00-44");
    }
  }
  EXPECT_TRUE(errorRow);
}

TEST(BroadcastScale, OneSearchListsAThousandControllers) {
  testing::TControllerHost many;
  // The simulator generates 1000 wmxos controllers, starting at {foreign}.1 and MAC
  // 00-50-C2-20-00-00.
  many.SimConfig =
      R"({"generate":[{"family":"wmxos","first":"{foreign}.1","count":1000,"firstMac":"00-50-C2-20-00-00"}]})";
  std::vector<testing::TControllerHost> hosts{many};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  program.Search(0);
  // The table must hold all 1000. A reply that was lost would leave fewer rows.
  EXPECT_EQ(program.Table.RecordCount(), 1000u) << "none lost";
}

}  // namespace
}  // namespace trelvix::wmxos
