// Which rows a filter text keeps, and a row as a spreadsheet takes it from the clipboard.
#include <gtest/gtest.h>

#include "devices/DeviceListText.h"
#include "devices/RowFilter.h"
#include "support/RowBuilder.h"

namespace trelvix::devices {
namespace {

class RowFilter : public ::testing::Test {
 protected:
  TDeviceTable table;

  void SetUp() override {
    testing::Row()
        .Ip("192.168.1.20")
        .State("Unreachable")
        .Mac("00-20-4A-0B-1C-2D")
        .Type("X5")
        .Version("06.05")
        .ExtVersion("Ext. Version: V6.5")
        .Dhcp(true)
        .LocalPort(10001)
        .Hostname("press-20")
        .Errormsg("Ölpumpe gesperrt")
        .AppendTo(table);
  }
};

TEST_F(RowFilter, AnyColumnContainingTheTextWithoutRegardToCaseKeepsTheRow) {
  struct TCase {
    const char* Text;
    bool Kept;
  };
  const TCase cases[] = {
      {"", true},
      {"192.168", true},  // IP address
      {"unreach", true},  // State, other case
      {"0b-1c", true},    // MAC address, lower case
      {"x5", true},       // Type
      {"V6.5", true},     // Additional information
      {"10001", true},    // Port
      {"ÖLPUMPE", true},  // Error message, a Latin-1 letter in another case
      {"press", false},   // the host name has no column
      {"true", false},    // the DHCP column shows a check mark, no text
      {"192.168.1.21", false},
      {"unreachable!", false},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RowMatches(table.Row(0), FoldCase(c.Text)), c.Kept) << '"' << c.Text << '"';
  }
}

TEST(FoldCase, FoldsAsciiAndLatinCapitalsOnly) {
  EXPECT_EQ(FoldCase("AbC-ÄÖÜ-Þ×ß-Ω"), "abc-äöü-þ×ß-Ω");
}

TEST_F(RowFilter, ARowCopiedForASpreadsheetIsTitlesThenCellsSeparatedByTabs) {
  testing::Row()
      .Ip("10.0.0.5")
      .State("Error")
      .Dhcp(false)
      .Errormsg("Locked:\tpanel\r\nnow")
      .AppendTo(table);
  EXPECT_EQ(DeviceRowTabbed(table.Row(0)),
            "IP address\tState\tStored IP\tDHCP\tNetmask\tGateway\tMAC address\tVersion\t"
            "Additional information\tType\tPort\tRemoteHost\tError message\n"
            "192.168.1.20\tUnreachable\t\ttrue\t\t\t00-20-4A-0B-1C-2D\t06.05\t"
            "Ext. Version: V6.5\tX5\t10001\t\tÖlpumpe gesperrt\n");
  // A tab or line break in a controller's text would split the cell.
  EXPECT_EQ(DeviceRowTabbed(table.Row(1)).substr(DeviceRowTabbed(table.Row(1)).find('\n') + 1),
            "10.0.0.5\tError\t\tfalse\t\t\t\t\t\t\t\t\tLocked: panel  now\n");
}

}  // namespace
}  // namespace trelvix::devices
