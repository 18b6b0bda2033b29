// The plan a technician starts from: consecutive addresses in MAC order,
// taken addresses passed over, and a text that reads back as a valid plan.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "plan/PlanCheck.h"
#include "plan/PlanSegment.h"
#include "plan/PlanTemplate.h"

namespace trelvix::plan {
namespace {

// Unlike the plan-check helper, this omits the MAC and gives only line and text.
std::string Listed(const std::vector<TPlanIssue>& issues) {
  std::string text;
  for (const TPlanIssue& e : issues) text += std::to_string(e.Line) + "|" + e.Text + "\n";
  return text;
}

TEST(PlanTemplate, GivesConsecutiveAddressesInMacOrderAndReadsBackValid) {
  devices::TDeviceTable table;
  FillSegment(table);
  // The request gives the first address, netmask, gateway and host-name prefix; the result is
  // either a template or an error text.
  const auto made = MakePlanTemplate(
      table, {"10.0.0.98", "255.255.255.0", "10.0.0.1", "line-"}, kPcAddress, "255.255.255.0");
  ASSERT_TRUE(std::holds_alternative<TPlanTemplate>(made)) << std::get<std::string>(made);
  const TPlanTemplate& t = std::get<TPlanTemplate>(made);
  EXPECT_EQ(t.Csv,
            "MAC address,Type,IP address,Netmask,Gateway,Host name\n"
            "00-20-4A-00-00-01,X5,10.0.0.98,255.255.255.0,10.0.0.1,\n"
            "00-20-4A-00-00-02,X5,10.0.0.99,255.255.255.0,10.0.0.1,\n"
            "00-50-C2-00-00-03,WMX-200,10.0.0.100,255.255.255.0,10.0.0.1,line-3\n"
            "00-50-C2-00-00-04,WMX-200,10.0.0.101,255.255.255.0,10.0.0.1,line-4\n"
            "00-50-C2-00-00-09,WMX-200,10.0.0.102,255.255.255.0,10.0.0.1,line-5\n");
  // The unreachable kXFar gets no row; it is listed with its address and the reason.
  EXPECT_EQ(t.LeftOut, (std::vector<std::string>{std::string(kXFar) + " (172.16.0.5): unreachable"}));

  const TPlanCheck check = CheckPlan(ReadPlan(t.Csv), table, SegmentContext());
  EXPECT_EQ(Listed(check.Errors), "");
  // All five listed controllers change address, so the template read back writes each of them.
  EXPECT_EQ(check.Writes.size(), 5u);
}

// Addresses that stay taken are passed over: this PC's, a controller's that
// is left out; and one that would close a cycle of exchanged addresses.
TEST(PlanTemplate, PassesOverTakenAddressesAndNeverMakesACycle) {
  devices::TDeviceTable table;
  XPortRow(kX1, "10.0.0.4").AppendTo(table);
  XPortRow(kX2, "10.0.0.3").AppendTo(table);
  XPortRow(kXFar, "10.0.0.5", "Unreachable").AppendTo(table);
  WmxRow(kW3, "10.0.0.40").AppendTo(table);
  Note(table);
  const auto made = MakePlanTemplate(table, {"10.0.0.1", {}, {}, {}}, kPcAddress, "255.255.255.0");
  ASSERT_TRUE(std::holds_alternative<TPlanTemplate>(made)) << std::get<std::string>(made);
  EXPECT_EQ(std::get<TPlanTemplate>(made).Csv,
            "MAC address,Type,IP address\n"
            "00-20-4A-00-00-01,X5,10.0.0.2\n"
            "00-20-4A-00-00-02,X5,10.0.0.3\n"
            "00-50-C2-00-00-03,WMX-200,10.0.0.4\n");
  const TPlanCheck check =
      CheckPlan(ReadPlan(std::get<TPlanTemplate>(made).Csv), table, SegmentContext());
  EXPECT_EQ(Listed(check.Errors), "");

  const auto swapped = MakePlanTemplate(table, {"10.0.0.3", {}, {}, {}}, kPcAddress,
                                        "255.255.255.0");
  ASSERT_TRUE(std::holds_alternative<TPlanTemplate>(swapped));
  EXPECT_EQ(std::get<TPlanTemplate>(swapped).Csv,
            "MAC address,Type,IP address\n"
            "00-20-4A-00-00-01,X5,10.0.0.3\n"
            "00-20-4A-00-00-02,X5,10.0.0.6\n"
            "00-50-C2-00-00-03,WMX-200,10.0.0.7\n")
      << "10.0.0.4 would swap the two XPorts; 10.0.0.5 stays with the unreachable one";
  EXPECT_EQ(Listed(CheckPlan(ReadPlan(std::get<TPlanTemplate>(swapped).Csv), table,
                             SegmentContext())
                       .Errors),
            "");
}

TEST(PlanTemplate, SaysWhyItCannotBeMade) {
  devices::TDeviceTable table;
  FillSegment(table);
  const struct {
    TTemplateRequest request;
    std::string why;
  } cases[] = {
      {{"10.0.0.252", {}, {}, {}}, "Too few addresses from 10.0.0.252 in its subnet for 5 controllers."},
      {{"10.0.0", {}, {}, {}}, "The first address '10.0.0' is not an IPv4 address."},
      {{"10.0.0.20", "255.0.255.0", {}, {}}, "The netmask '255.0.255.0' is no netmask."},
      {{"10.0.0.20", {}, "10.0.0", {}}, "The gateway '10.0.0' is not an IPv4 address."},
      {{"10.0.0.20", {}, {}, "Line_"},
       "Host name prefix: Error hostname! Hostname contains illegal characters. \rOnly a-z, 0-9, "
       "\".\" and \"-\" allowed. \"-\" ist NOT allowed as first character!"},
  };
  for (const auto& c : cases) {
    const auto made = MakePlanTemplate(table, c.request, kPcAddress, "255.255.255.0");
    ASSERT_TRUE(std::holds_alternative<std::string>(made)) << c.why;
    EXPECT_EQ(std::get<std::string>(made), c.why);
  }
}

}  // namespace
}  // namespace trelvix::plan
