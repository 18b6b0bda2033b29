// A plan judged whole against a searched segment: the status of each line,
// every error with Apply's own message, and the writes it would make.
#include <gtest/gtest.h>

#include <string>

#include "devices/AddressRules.h"
#include "devices/ApplyCommand.h"
#include "devices/AddressConflicts.h"
#include "devices/DeviceListText.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "devices/NetworkSettings.h"
#include "plan/ControllerCheck.h"
#include "plan/PlanCheck.h"
#include "plan/PlanSegment.h"

namespace trelvix::plan {
namespace {

using devices::TField;

// One line per issue as line|MAC|text, so one comparison checks the whole list and a failure
// prints all of it.
std::string Listed(const std::vector<TPlanIssue>& issues) {
  std::string text;
  for (const TPlanIssue& e : issues) {
    text += std::to_string(e.Line) + "|" + e.Mac + "|" + e.Text + "\n";
  }
  return text;
}

// Each call builds a fresh segment, so no case sees another's conflict notes; the context defaults
// to the segment's PC on a /24 netmask.
TPlanCheck Check(const std::string& csv, TPlanContext context = SegmentContext()) {
  devices::TDeviceTable table;
  FillSegment(table);
  return CheckPlan(ReadPlan(csv), table, context);
}

std::string PcAddressRefusal() {
  return *devices::HostAddressError(devices::FieldLabel(devices::TAddressField::IpAdr),
                                    {10, 0, 0, 1}, devices::TOctets{255, 255, 255, 0},
                                    kPcAddress);
}

// Reading an exported list back as a plan must be a no-op: there is one plan entry per table
// record, including the unreachable and outside ones, each Unchanged, and nothing is written.
TEST(PlanCheck, AnExportedListIsAPlanThatChangesNothing) {
  devices::TDeviceTable table;
  FillSegment(table);
  const TPlanCheck check = CheckPlan(ReadPlan(devices::DeviceListCsv(table)), table,
                                     SegmentContext());
  EXPECT_EQ(Listed(check.Errors), "");
  ASSERT_EQ(check.Controllers.size(), table.RecordCount());
  for (const TControllerPlan& c : check.Controllers) {
    EXPECT_EQ(c.Status, TPlanStatus::Unchanged) << c.Mac;
  }
  EXPECT_TRUE(check.Writes.empty());
  EXPECT_EQ(check.ChangedControllers(), 0u);
}

TEST(PlanCheck, EachErrorWithItsMessage) {
  const std::string header =
      "MAC address,IP address,DHCP,Netmask,Gateway,Port,RemoteHost,Remote port,Host name,"
      "Protocol\n";
  const struct {
    std::string line;
    std::string error;
  } cases[] = {
      {std::string(kX1) + ",10.0.0.99", "The IP address 10.0.0.99 is used by the controller " +
                                            std::string(kOutside) +
                                            " (WMX-200), which is not in the plan."},
      {std::string(kX1) + ",10.0.0.1", PcAddressRefusal()},
      {std::string(kX1) + ",0.0.0.0", devices::kApplyZeroAddress},
      {std::string(kX1) + ",,,255.0.255.0", devices::kInvalidNetmask},
      {std::string(kX1) + ",,,,,80", devices::kLocalPortRange},
      {std::string(kX1) + ",,,,,,,1234",
       "\"Remote port\": it can only be the local port (10001) or 0"},
      {std::string(kX1) + ",,,,,,,,press-1", "\"Host name\" is not a setting of XPort controllers"},
      {std::string(kX1) + ",,,,,,,,,udp", "\"Protocol\" is not a setting of XPort controllers"},
      {std::string(kW3) + ",,,,,,,0", "\"Remote port\" is not a setting of WMX-OS controllers"},
      {std::string(kW3) + ",,,,,,,,Press_3", devices::kHostNameIllegal},
      {std::string(kW3) + ",,,,,,,," + std::string(65, 'a'), devices::kHostNameFieldTooLong},
      {std::string(kW3) + ",,,,,,,,,tcp-client", devices::kApplyM1},
      {std::string(kW3) + ",10.0.0.33,on", "\"IP address\" is not written while DHCP is on"},
      {std::string(kXFar) + ",172.16.0.6", devices::kApplyUnreachable},
      {"00-20-4A-00-00-42,10.0.0.42", kNotFound},
  };
  // Each case gets its own check, so the errors listed belong to that row alone.
  for (const auto& c : cases) {
    const TPlanCheck check = Check(header + c.line + "\n");
    // A MAC written with dashes is 17 characters, the first cell of each row.
    const std::string mac = c.line.substr(0, 17);
    EXPECT_EQ(Listed(check.Errors), "2|" + mac + "|" + c.error + "\n") << c.line;
    ASSERT_EQ(check.Controllers.size(), 1u);
    // An unknown MAC is the only case whose status is NotFound; every other refusal is Error.
    EXPECT_EQ(check.Controllers[0].Status,
              c.error == kNotFound ? TPlanStatus::NotFound : TPlanStatus::Error)
        << c.line;
    // No case may produce a write, since one error stops all writes.
    EXPECT_TRUE(check.Writes.empty()) << c.line;
  }
}

// Every error of the plan is listed, not the first alone, each on its line.
TEST(PlanCheck, ListsEveryErrorOfThePlan) {
  const TPlanCheck check = Check(std::string("MAC address,IP address,Host name\n") + kX1 +
                                 ",10.0.0.50,\n" + kX2 + ",10.0.0.50,\n" + kW3 +
                                 ",10.0.0.51,-bad\n" + kX1 + ",10.0.0.52,\n" +
                                 "00-20-4A-00-00-42,10.0.0.53,\n" + kW4 + ",10.0.0.0.1,\n");
  // Both duplicate-address lines name each other with MAC and line; the repeated MAC points back
  // to its first line; every error is present, not just the first.
  EXPECT_EQ(Listed(check.Errors),
            std::string("2|") + kX1 + "|The IP address 10.0.0.50 is planned for two controllers "
                                      "(also " + kX2 + " on line 3).\n" +
                "3|" + kX2 + "|The IP address 10.0.0.50 is planned for two controllers (also " +
                kX1 + " on line 2).\n" + "4|" + kW3 + "|" + devices::kHostNameIllegal + "\n" +
                "5|" + kX1 + "|The MAC address is planned twice (first on line 2).\n" +
                "6|00-20-4A-00-00-42|not found\n" + "7|" + kW4 +
                "|\"IP address\": '10.0.0.0.1' is not an IPv4 address\n");
  EXPECT_FALSE(check.Valid());
  EXPECT_TRUE(check.Writes.empty()) << "nothing is written from a plan with errors";
}

TEST(PlanCheck, AMissingControllerIsAWarningWhenSkipped) {
  TPlanContext context = SegmentContext();
  context.SkipMissing = true;
  const TPlanCheck check = Check(std::string("MAC address,IP address\n") + kX1 +
                                     ",10.0.0.61\n00-20-4A-00-00-42,10.0.0.62\n",
                                 context);
  EXPECT_EQ(Listed(check.Errors), "");
  EXPECT_EQ(Listed(check.Warnings), "3|00-20-4A-00-00-42|not found\n");
  ASSERT_EQ(check.Writes.size(), 1u);
  EXPECT_EQ(check.Writes[0].Mac, kX1);
}

TEST(PlanCheck, AControllerWhoseAddressIsSharedIsRefusedAsApplyRefusesIt) {
  devices::TDeviceTable table;
  FillSegment(table);
  table.Conflicts().NoteController("10.0.0.12", "00-20-4A-00-00-77", kPcAddress, kPcMac);
  const TPlanCheck check = CheckPlan(
      ReadPlan(std::string("MAC address,IP address\n") + kX2 + ",10.0.0.72\n"), table,
      SegmentContext());
  ASSERT_EQ(check.Errors.size(), 1u);
  // rfind with start position 0 returns 0 only when the text begins with the expected message, so
  // this is a prefix test that allows text after it.
  EXPECT_EQ(check.Errors[0].Text.rfind("The IP address 10.0.0.12 is used by more than one device "
                                       "(MAC addresses: 00-20-4A-00-00-02, 00-20-4A-00-00-77)",
                                       0),
            0u)
      << check.Errors[0].Text;
}

// What Apply would ask is no error: the preview says it as a warning.
TEST(PlanCheck, ApplysQuestionsBecomeWarnings) {
  // Four rows trigger warnings: a remote host with udp on kW3 and on kX1, a remote host with
  // tcp-server on kW4, and kOutside's host name. None of these is an error, so all four rows still
  // produce writes.
  const TPlanCheck check =
      Check(std::string("MAC address,RemoteHost,Protocol,Host name\n") + kW3 +
            ",10.0.0.9,udp,\n" + kW4 + ",10.0.0.9,tcp-server,\n" + kX1 + ",10.0.0.9,,\n" +
            "00-50-C2-00-00-09,,,wmx-wmx-200\n");
  EXPECT_EQ(Listed(check.Errors), "");
  EXPECT_EQ(Listed(check.Warnings),
            std::string("2|") + kW3 + "|" + devices::kApplyM2 + "\n3|" + kW4 + "|" +
                devices::kApplyM3 + "\n4|" + kX1 + "|" + devices::kApplyM2 + "\n5|" + kOutside +
                "|" + kFactoryNameWarning + "\n");
  EXPECT_EQ(check.Writes.size(), 4u);
}

// kW3 keeps its address, gets a new gateway and host name, and repeats its port; kW4 restates its
// current values with an empty Port cell, so it is Unchanged.
TEST(PlanCheck, ShowsEachFieldCurrentToPlannedAndCountsTheChanges) {
  const TPlanCheck check =
      Check(std::string("MAC address,IP address,Gateway,Host name,Port\n") + kW3 +
            ",10.0.0.13,10.0.0.254,line-3,10001\n" + kW4 + ",10.0.0.14,10.0.0.1,press-14,\n");
  ASSERT_TRUE(check.Valid()) << Listed(check.Errors);
  ASSERT_EQ(check.Controllers.size(), 2u);
  // The Fields order puts Port before Host name, not the header's column order, as the indexes
  // below show.
  const TControllerPlan& c = check.Controllers[0];
  EXPECT_EQ(c.Status, TPlanStatus::Change);
  EXPECT_EQ(c.Family, TFamily::WmxOs);
  ASSERT_EQ(c.Fields.size(), 4u);
  EXPECT_EQ(c.Fields[0].Current, "10.0.0.13");
  EXPECT_FALSE(c.Fields[0].Changed);
  EXPECT_EQ(c.Fields[1].Current, "10.0.0.1");
  EXPECT_EQ(c.Fields[1].Planned, "10.0.0.254");
  EXPECT_TRUE(c.Fields[1].Changed);
  EXPECT_FALSE(c.Fields[2].Changed) << "the port as it is";
  EXPECT_EQ(c.Fields[3].Current, "press-13");
  EXPECT_EQ(c.Fields[3].Planned, "line-3");
  EXPECT_EQ(check.Controllers[1].Status, TPlanStatus::Unchanged);
  // One controller has changed, with two changed fields, gateway and host name; unchanged fields
  // are not counted.
  EXPECT_EQ(check.ChangedControllers(), 1u);
  EXPECT_EQ(check.ChangedFields(), 2u);

  // The write carries the current values of the fields the plan leaves.
  ASSERT_EQ(check.Writes.size(), 1u);
  const devices::TNetworkSettings& s = check.Writes[0].Settings;
  EXPECT_EQ(s.IpAddress, (devices::TOctets{10, 0, 0, 13}));
  EXPECT_EQ(s.NetMask, (devices::TOctets{255, 255, 255, 0}));
  EXPECT_EQ(s.Gateway, (devices::TOctets{10, 0, 0, 254}));
  EXPECT_EQ(s.LocalPort, 10001);
  EXPECT_EQ(s.HostName, "line-3");
  EXPECT_EQ(s.EthProtocolIndex, 0);
  EXPECT_TRUE(s.EthProtocolShown);
  // The write is addressed to the controller at its current address, which here is also its
  // planned one.
  EXPECT_EQ(check.Writes[0].CurrentAddress, "10.0.0.13");
  // Expected pairs a field with its text; has looks only at the first entry for a field and is
  // false when the field is absent. DHCP is expected as the text "False".
  const auto& expected = check.Writes[0].Expected;
  const auto has = [&](TField field, const std::string& text) {
    for (const auto& [f, t] : expected) {
      if (f == field) return t == text;
    }
    return false;
  };
  EXPECT_TRUE(has(TField::Gateway, "10.0.0.254"));
  EXPECT_TRUE(has(TField::Hostname, "line-3"));
  EXPECT_TRUE(has(TField::IpAdr, "10.0.0.13"));
  EXPECT_TRUE(has(TField::DHCP, "False"));
}

// An XPort's remote port follows its local port unless the plan says 0, as
// in the editor; its connection mode is never written.
TEST(PlanCheck, AnXPortWriteKeepsTheEditorsRemotePortRule) {
  // kX1 has no Remote port cell, so its remote port follows the new local port 10005; kX2's
  // explicit 0 stays 0.
  const TPlanCheck check = Check(std::string("MAC address,Port,Remote port\n") + kX1 +
                                 ",10005,\n" + kX2 + ",10006,0\n");
  ASSERT_TRUE(check.Valid()) << Listed(check.Errors);
  ASSERT_EQ(check.Writes.size(), 2u);
  EXPECT_EQ(check.Writes[0].Settings.RemotePort, 10005);
  EXPECT_EQ(check.Writes[1].Settings.RemotePort, 0);
  EXPECT_FALSE(check.Writes[0].Settings.EthProtocolShown);
  EXPECT_EQ(check.Writes[0].Family, TFamily::XPort);
}

TEST(PlanCheck, AnXPortWhoseRecordTheSearchDidNotReadIsRefusedAsTheUpdateRefusesIt) {
  devices::TDeviceTable table;
  // An empty setup record replaces the 120-byte one XPortRow gives; Note is called again because
  // this table is built by hand.
  XPortRow(kX1, "10.0.0.11").Setup0({}).AppendTo(table);
  Note(table);
  const auto check = CheckPlan(
      ReadPlan(std::string("MAC address,IP address\n") + kX1 + ",10.0.0.21\n"), table,
      SegmentContext());
  EXPECT_EQ(Listed(check.Errors),
            std::string("2|") + kX1 + "|Invalid Setup Record for 10.0.0.11\n");
}

TEST(PlanCheck, TurningDhcpOffStoresTheAddressTheListShows) {
  devices::TDeviceTable table;
  XPortRow(kX1, "10.0.0.11").Dhcp(true).StoredIp("0.0.0.0").Gateway("0.0.0.0").AppendTo(table);
  Note(table);
  // Planning the shown address with DHCP still on matches the current state, so nothing changes.
  const auto unchanged = CheckPlan(
      ReadPlan(std::string("MAC address,IP address,DHCP\n") + kX1 + ",10.0.0.11,on\n"), table,
      SegmentContext());
  ASSERT_EQ(unchanged.Controllers.size(), 1u);
  EXPECT_EQ(unchanged.Controllers[0].Status, TPlanStatus::Unchanged);
  const auto fixed = CheckPlan(
      ReadPlan(std::string("MAC address,IP address,DHCP\n") + kX1 + ",10.0.0.11,off\n"), table,
      SegmentContext());
  ASSERT_TRUE(fixed.Valid()) << Listed(fixed.Errors);
  ASSERT_EQ(fixed.Writes.size(), 1u);
  EXPECT_FALSE(fixed.Writes[0].Settings.Dhcp);
  EXPECT_EQ(fixed.Writes[0].Settings.IpAddress, (devices::TOctets{10, 0, 0, 11}));
}

}  // namespace
}  // namespace trelvix::plan
