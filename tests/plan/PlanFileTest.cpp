// Reading a plan file: the forms spreadsheets save, every error of the form
// with its line, and the limits on what is read at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plan/PlanFile.h"

namespace trelvix::plan {
namespace {

// Same line|MAC|text form as in the plan checks, built from the file's own errors.
std::string Issues(const TPlanFile& plan) {
  std::string text;
  for (const TPlanIssue& e : plan.Errors) {
    text += std::to_string(e.Line) + "|" + e.Mac + "|" + e.Text + "\n";
  }
  return text;
}

// Every case must yield the same two rows. MACs with colons or lower case come back dashed and
// upper case; titles match regardless of case and surrounding spaces; blank lines and a row of
// empty cells are skipped; and a last line without a line break is still read.
TEST(PlanFile, ReadsTheFormsSpreadsheetsSave) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"comma, LF", "MAC address,IP address,Host name\n00-20-4A-00-00-01,10.0.0.21,\n"
                    "00-50-C2-00-00-03,10.0.0.23,press-23\n"},
      {"semicolon, CRLF, BOM",
       "\xEF\xBB\xBFMAC address;IP address;Host name\r\n00-20-4A-00-00-01;10.0.0.21;\r\n"
       "00-50-C2-00-00-03;10.0.0.23;press-23\r\n"},
      {"quoted, titles in other case, colon MAC, blank lines",
       "\n\"mac ADDRESS\",\" IP address \",\"Host name\"\n\n\"00:20:4a:00:00:01\",\"10.0.0.21\",\"\"\n"
       ",,\n\"00-50-C2-00-00-03\",10.0.0.23,\"press-23\""},
  };
  for (const auto& c : cases) {
    const TPlanFile plan = ReadPlan(c.bytes);
    EXPECT_EQ(Issues(plan), "") << c.name;
    ASSERT_EQ(plan.Rows.size(), 2u) << c.name;
    EXPECT_EQ(plan.Rows[0].Mac, "00-20-4A-00-00-01") << c.name;
    EXPECT_EQ(plan.Rows[0].Values.IpAddress, "10.0.0.21") << c.name;
    EXPECT_FALSE(plan.Rows[0].Values.HostName) << c.name << ": an empty cell plans nothing";
    EXPECT_EQ(plan.Rows[1].Mac, "00-50-C2-00-00-03") << c.name;
    EXPECT_EQ(plan.Rows[1].Values.HostName, "press-23") << c.name;
  }
}

// A quoted cell holds separators, doubled quotes and line breaks; each row
// keeps the line of the file it starts on.
TEST(PlanFile, QuotedCellsSpanLinesAndRowsKeepTheirFileLines) {
  const std::string bytes =
      "State;MAC address;Version;Host name\n"
      "\"Ok;\n\"\"quoted\"\"\";00-50-C2-00-00-03;\"a,b\";press-3\n"
      "Ok;00-50-C2-00-00-04;\"'=1+1\";\"press-4\"\n";
  const TPlanFile plan = ReadPlan(bytes);
  EXPECT_EQ(Issues(plan), "");
  ASSERT_EQ(plan.Rows.size(), 2u);
  EXPECT_EQ(plan.Rows[0].Line, 2);
  EXPECT_EQ(plan.Rows[1].Line, 4);
  EXPECT_EQ(plan.Rows[1].Values.HostName, "press-4");
}

TEST(PlanFile, ParsesEachSettableColumn) {
  const TPlanFile plan = ReadPlan(
      "MAC address,IP address,DHCP,Netmask,Gateway,Port,RemoteHost,Remote port,Host name,"
      "Protocol\n"
      "00-50-C2-00-00-03,10.0.0.023,off,255.255.255.0,10.0.0.1,10002,10.0.0.9,0,press-3,"
      "TCP-Server\n"
      "00-50-C2-00-00-04,,Yes,,,,,,,udp\n"
      "00-50-C2-00-00-05,,1,,,,,,,tcp-client\n");
  ASSERT_EQ(Issues(plan), "");
  ASSERT_EQ(plan.Rows.size(), 3u);
  TPlannedValues full;
  full.IpAddress = "10.0.0.23";
  full.Dhcp = false;
  full.Netmask = "255.255.255.0";
  full.Gateway = "10.0.0.1";
  full.LocalPort = 10002;
  full.RemoteHost = "10.0.0.9";
  full.RemotePort = 0;
  full.HostName = "press-3";
  full.Protocol = 1;
  EXPECT_EQ(plan.Rows[0].Values, full);
  EXPECT_EQ(plan.Rows[1].Values.Dhcp, true);
  EXPECT_EQ(plan.Rows[1].Values.Protocol, 0);
  EXPECT_EQ(plan.Rows[2].Values.Dhcp, true);
  EXPECT_EQ(plan.Rows[2].Values.Protocol, 2);
}

TEST(PlanFile, ListsEveryErrorOfTheFormWithItsLine) {
  const struct {
    std::string bytes;
    std::string issues;
  } cases[] = {
      {"", "0||The plan has no header line.\n"},
      {"\n , \n\n", "0||The plan has no header line.\n"},
      {"IP address,Host name\n10.0.0.1,a\n", "1||The header has no \"MAC address\" column.\n"},
      {"MAC address,Colour,IP address,Colour2\n",
       "1||Unknown column \"Colour\".\n1||Unknown column \"Colour2\".\n"},
      {"MAC address,IP address,ip ADDRESS\n", "1||The column \"IP address\" appears twice.\n"},
      {"MAC address,IP address,Port,DHCP,Protocol\n"
       "00-20-4A-00-00-01,10.0.0,70000,maybe,tcp\n"
       "00-20-4A-00-00-02,10.0.0.22,10001,on,udp,extra\n"
       "00-20-4A-00-00-0G,10.0.0.23\n"
       ",10.0.0.24\n",
       "2|00-20-4A-00-00-01|\"IP address\": '10.0.0' is not an IPv4 address\n"
       "2|00-20-4A-00-00-01|\"Port\": '70000' is not a port number 0..65535\n"
       "2|00-20-4A-00-00-01|\"DHCP\": 'maybe' is not yes, no, on, off, 1 or 0\n"
       "2|00-20-4A-00-00-01|\"Protocol\": 'tcp' is not udp, tcp-server or tcp-client\n"
       "3|00-20-4A-00-00-02|The line has more cells than the header (5).\n"
       "4|00-20-4A-00-00-0G|\"MAC address\": '00-20-4A-00-00-0G' is not a MAC address\n"
       "5||no MAC address\n"},
      {"MAC address,Host name\n00-50-C2-00-00-03,\"press\n", 
       "2|00-50-C2-00-00-03|The line's form: a quoted cell is not closed.\n"},
      {"MAC address,Host name\n00-50-C2-00-00-03,\"press\"x\n",
       "2|00-50-C2-00-00-03|The line's form: text after a quoted cell's closing quote.\n"},
  };
  for (const auto& c : cases) {
    const TPlanFile plan = ReadPlan(c.bytes);
    EXPECT_EQ(Issues(plan), c.issues) << c.bytes;
    EXPECT_TRUE(plan.Rows.empty()) << c.bytes;
  }
}

// The first string is given length 31 so that it keeps its embedded NUL, 12 + 17 characters and
// then the NUL and a line break. Each case gets this one line-0 error and nothing else.
TEST(PlanFile, ABinaryFileIsNotAPlanFileAndNothingElse) {
  const std::string cases[] = {
      std::string("MAC address\n00-20-4A-00-00-01\0\n", 31),
      "MAC address\nPr\xFC" "fstand\n",  // Latin-1, not UTF-8
      "\x89PNG\r\n\x1A\n",
      "MAC address\n\xED\xA0\x80\n",  // a surrogate
      "MAC address\n\xC0\xAF\n",      // overlong
  };
  for (const std::string& bytes : cases) {
    const TPlanFile plan = ReadPlan(bytes);
    EXPECT_EQ(Issues(plan), "0||not a plan file\n");
    EXPECT_TRUE(plan.Rows.empty());
  }
}

// 100000 line breaks exceed the line limit, while 99998 after a header do not. A file of
// kMaxPlanBytes bytes is refused on size before its lines are read.
TEST(PlanFile, RefusesAHugeFileWithAClearMessage) {
  std::string tooLong(100000, '\n');
  EXPECT_EQ(Issues(ReadPlan(tooLong)), std::string("0||") + kPlanTooLong + "\n");
  std::string justBelow = "MAC address" + std::string(99998, '\n');
  EXPECT_EQ(Issues(ReadPlan(justBelow)), "") << "fewer lines are read";

  std::string big(kMaxPlanBytes, 'a');
  EXPECT_EQ(Issues(ReadPlan(big)), std::string("0||") + kPlanTooLarge + "\n");
  // One line of a million cells, under both limits: counted, not kept.
  std::string wide = "MAC address\n00-20-4A-00-00-01" + std::string(1000000, ',') + "\n";
  // The million commas are counted only against the header's single column, so one error is
  // reported for that row.
  EXPECT_EQ(Issues(ReadPlan(wide)),
            "2|00-20-4A-00-00-01|The line has more cells than the header (1).\n");
  // 2000 commas make 2001 columns, over the 1000-column limit.
  std::string wideHeader = "MAC address" + std::string(2000, ',') + "\n";
  EXPECT_EQ(Issues(ReadPlan(wideHeader)), "1||The header has more than 1000 columns.\n");
}

// A leading apostrophe is taken back before "=" and, after spaces, before "-"; before plain text,
// or when it stands alone, it stays.
TEST(PlanFile, TakesBackWhatTheExportDefused) {
  EXPECT_EQ(UndefusedCell("'=HYPERLINK(1)"), "=HYPERLINK(1)");
  EXPECT_EQ(UndefusedCell(" ' -x"), " -x");
  EXPECT_EQ(UndefusedCell("'plain"), "'plain");
  EXPECT_EQ(UndefusedCell("'"), "'");
}

}  // namespace
}  // namespace trelvix::plan
