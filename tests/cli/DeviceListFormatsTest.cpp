// The device table in the three forms trelvix-cli prints.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/DeviceListFormats.h"
#include "devices/Utf8Text.h"
#include "support/RowBuilder.h"
#include "support/XPortTextCases.h"

namespace trelvix::cli {
namespace {

using devices::TField;

class DeviceListFormats : public ::testing::Test {
 protected:
  devices::TDeviceTable table;

  void SetUp() override {
    // An XPort row with a record, and a WMX-OS row that refused, with texts
    // that need quoting and one that must not break a line.
    testing::Row()
        .Ip("10.0.0.20")
        .State("Ok")
        .Mac("00-20-4A-00-00-20")
        .Version("06.05")
        .ExtVersion("Ext. Version: V6, \"beta\"")
        .Type("X5")
        .Dhcp(false)
        .StoredIp("10.0.0.20")
        .Netmask("255.255.255.0")
        .Gateway("10.0.0.1")
        .RemoteHost("0.0.0.0")
        .LocalPort(10001)
        .RemotePort(0)
        .EthProtocol(-1)
        .Setup0(std::vector<std::uint8_t>(120, 0))
        .AppendTo(table);
    testing::Row()
        .Ip("10.0.0.44")
        .Mac("00-50-C2-00-00-44")
        .State("Error")
        .Errormsg("Locked:\rpanel")
        .AppendTo(table);
  }
};

TEST_F(DeviceListFormats, JsonKeysAreTheFieldNamesWithNullForUnset) {
  const auto rows = nlohmann::json::parse(DeviceListJson(table));
  ASSERT_EQ(rows.size(), 2u);
  const auto expected0 = nlohmann::json::parse(R"({
    "IpAdr": "10.0.0.20", "State": "Ok", "StoredIP": "10.0.0.20", "DHCP": false,
    "Netmask": "255.255.255.0", "Gateway": "10.0.0.1", "MACAddress": "00-20-4A-00-00-20",
    "Version": "06.05", "ExtVersion": "Ext. Version: V6, \"beta\"", "Type": "X5",
    "LocalPort": 10001, "RemotePort": 0, "RemoteHost": "0.0.0.0", "Hostname": null,
    "Errormsg": null, "EthProtocol": -1, "IpDword": 167772180})");
  EXPECT_EQ(rows[0], expected0);
  EXPECT_EQ(rows[1]["DHCP"], nullptr);
  EXPECT_EQ(rows[1]["LocalPort"], nullptr);
  EXPECT_EQ(rows[1]["Errormsg"], "Locked:\rpanel");
  // Keys in the order of the field list, as a reader sees them.
  std::vector<std::string> keys;
  const auto ordered = nlohmann::ordered_json::parse(DeviceListJson(table));
  for (const auto& item : ordered[0].items()) {
    keys.push_back(item.key());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"IpAdr", "State", "StoredIP", "DHCP", "Netmask",
                                            "Gateway", "MACAddress", "Version", "ExtVersion",
                                            "Type", "LocalPort", "RemotePort", "RemoteHost",
                                            "Hostname", "Errormsg", "EthProtocol", "IpDword"}));
  EXPECT_EQ(DeviceListJson(devices::TDeviceTable()), "[]\n");
}

TEST_F(DeviceListFormats, CsvHasTheGridsColumnsAndTitles) {
  EXPECT_EQ(DeviceListCsv(table),
            "IP address,State,Stored IP,DHCP,Netmask,Gateway,MAC address,Version,"
            "Additional information,Type,Port,RemoteHost,Error message\n"
            "10.0.0.20,Ok,10.0.0.20,false,255.255.255.0,10.0.0.1,00-20-4A-00-00-20,06.05,"
            "\"Ext. Version: V6, \"\"beta\"\"\",X5,10001,0.0.0.0,\n"
            "10.0.0.44,Error,,,,,00-50-C2-00-00-44,,,,,,Locked: panel\n");
}

TEST_F(DeviceListFormats, TableAlignsTheColumnsOnePerLine) {
  // Each column as wide as its widest cell, two blanks between columns.
  EXPECT_EQ(DeviceListTable(table),
            "IP address  State  Stored IP  DHCP  Netmask        Gateway   MAC address        "
            "Version  Additional information    Type  Port   RemoteHost  Error message\n"
            "10.0.0.20   Ok     10.0.0.20  [ ]   255.255.255.0  10.0.0.1  00-20-4A-00-00-20  "
            "06.05    Ext. Version: V6, \"beta\"  X5    10001  0.0.0.0\n"
            "10.0.0.44   Error" +
                std::string(2 + 9 + 2 + 4 + 2 + 13 + 2 + 8 + 2, ' ') + "00-50-C2-00-00-44" +
                std::string(2 + 7 + 2 + 24 + 2 + 4 + 2 + 5 + 2 + 10 + 2, ' ') + "Locked: panel\n");
  EXPECT_EQ(FormatDeviceList(table, TOutputFormat::Table), DeviceListTable(table));
  EXPECT_EQ(FormatDeviceList(table, TOutputFormat::Csv), DeviceListCsv(table));
}

TEST_F(DeviceListFormats, ASharedAddressNamesTheOtherMacAddressesInEveryForm) {
  table.Conflicts().NoteController("10.0.0.20", "00-20-4A-00-00-20", "10.0.0.1", "02-00");
  table.Conflicts().NoteController("10.0.0.20", "00-20-4A-00-00-21", "10.0.0.1", "02-00");
  table.Conflicts().NoteController("10.0.0.44", "00-50-C2-00-00-44", "10.0.0.1", "02-00");

  const auto rows = nlohmann::json::parse(DeviceListJson(table));
  EXPECT_EQ(rows[0]["OtherMACs"], nlohmann::json::array({"00-20-4A-00-00-21"}));
  EXPECT_FALSE(rows[1].contains("OtherMACs")) << "a row whose address is its own";

  const std::string csv = DeviceListCsv(table);
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "IP address,State,Stored IP,DHCP,Netmask,Gateway,MAC address,Version,"
            "Additional information,Type,Port,RemoteHost,Error message,Other MAC addresses");
  EXPECT_NE(csv.find(",0.0.0.0,,00-20-4A-00-00-21\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find(",Locked: panel,\n"), std::string::npos) << csv;

  const std::string text = DeviceListTable(table);
  const std::string head = text.substr(0, text.find('\n'));
  EXPECT_EQ(head.substr(head.size() - 19), "Other MAC addresses");
  const std::string first =
      text.substr(head.size() + 1, text.find('\n', head.size() + 1) - head.size() - 1);
  EXPECT_EQ(first.find("00-20-4A-00-00-21"), head.find("Other MAC addresses")) << text;
}

// The lines of a text, and the character (not byte) at which the last `part` begins in a line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}
std::size_t ColumnOf(const std::string& line, const std::string& part) {
  const std::size_t at = line.rfind(part);
  return at == std::string::npos ? at : devices::CharacterCount(line.substr(0, at));
}

TEST(DeviceListText, XPortTextBytesPrintAsTheirCharactersInEveryForm) {
  testing::TSteppedCore core;
  const auto& cases = testing::XPortTextCases();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    testing::AnswerSearch(core, cases[i], "192.168.1." + std::to_string(20 + i),
                          static_cast<std::uint8_t>(i));
  }
  const nlohmann::json rows = nlohmann::json::parse(DeviceListJson(core.table));
  const std::string csv = DeviceListCsv(core.table);
  const std::vector<std::string> lines = Lines(DeviceListTable(core.table));
  ASSERT_EQ(rows.size(), cases.size());
  ASSERT_EQ(lines.size(), cases.size() + 1);
  const std::size_t typeColumn = ColumnOf(lines[0], "Type");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Why);
    EXPECT_EQ(rows[i]["Type"], cases[i].Type);
    EXPECT_EQ(rows[i]["ExtVersion"], cases[i].ExtVersion);
    EXPECT_NE(csv.find("," + cases[i].ExtVersion + "," + cases[i].Type + ","), std::string::npos);
    // Aligned by characters: the texts before the Type take more bytes than
    // places, and every row's Type still stands under its title.
    EXPECT_EQ(ColumnOf(lines[i + 1], cases[i].Type), typeColumn) << lines[i + 1];
  }
}

TEST(DeviceListText, ControlCharactersOfEitherRangeBecomeBlanks) {
  devices::TDeviceTable table;
  table.Append();
  // U+0085 is what an XPort byte 0x85 becomes; a terminal may take it for a line end.
  table.SetString(TField::Errormsg,
                  "a\rb\xC2\x85"
                  "c\x7F"
                  "d\xC2\xA0"
                  "e");
  table.Post();
  const std::string line = Lines(DeviceListTable(table)).at(1);
  const std::string shown =
      "a b c d\xC2\xA0"
      "e";  // a no-break space is no control
  EXPECT_TRUE(line.ends_with(" " + shown)) << line;
}

// What a spreadsheet would run or a terminal would obey arrives in texts the
// controllers fill; a cell keeps the text and loses the power.
TEST(SpreadsheetCell, ControlsBecomeBlanksAndFormulasBecomeText) {
  struct TCase {
    std::string Text, Cell;
  };
  const std::vector<TCase> cases{
      {"press-40", "press-40"},
      {"", ""},
      {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
      {"+cmd|' /C calc'!A0", "'+cmd|' /C calc'!A0"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1:A2)", "'@SUM(A1:A2)"},
      {"\t=1+1", "' =1+1"},   // a tab first: still a formula once the tab is gone
      {"\r=1+1", "' =1+1"},
      {"  =1", "'  =1"},
      {"-", "'-"},
      {"-1", "-1"},           // plain numbers read as themselves and run nothing
      {"+5", "+5"},
      {"-12.5", "-12.5"},
      {"10001", "10001"},
      {"-1.", "'-1."},
      {"1=1", "1=1"},         // only the first character makes a formula
      {"a\x1B]0;x\x07" "b", "a ]0;x b"},
      {"Locked:\r\npanel", "Locked:  panel"},
      {"a\xC2\x9B" "2Jb", "a 2Jb"},  // U+009B, the one-character CSI
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(devices::SpreadsheetCell(c.Text), c.Cell) << c.Text;
  }
}

TEST(PrintableLines, KeepsLineEndsAndBlanksEveryOtherControl) {
  EXPECT_EQ(devices::PrintableLines("refused: \x1B]0;x\x07\x1B[2JWriting successful!\nnext"),
            "refused:  ]0;x  [2JWriting successful!\nnext");
  EXPECT_EQ(devices::PrintableLines("a\rb\tc\x7F" "d"), "a b c d");
}

TEST_F(DeviceListFormats, CsvDefusesEveryCellAndJsonEscapesEveryControl) {
  testing::Row()
      .Ip("10.0.0.45")
      .Mac("00-50-C2-00-00-45")
      .State("Error")
      .Errormsg("=cmd\x1B[2J\x07\xC2\x85" "end")
      .AppendTo(table);
  const std::string csv = DeviceListCsv(table);
  EXPECT_TRUE(csv.ends_with(",'=cmd [2J  end\n")) << csv;
  EXPECT_EQ(csv.find_first_of("\x1B\x07\r"), std::string::npos);

  const std::string json = DeviceListJson(table);
  EXPECT_NE(json.find(R"("Errormsg": "=cmd\u001b[2J\u0007\u0085end")"), std::string::npos)
      << json;
  EXPECT_EQ(json.find_first_of("\x1B\x07\x7F"), std::string::npos);
  EXPECT_EQ(json.find("\xC2\x85"), std::string::npos);
  // The reader gets the controller's text back whole.
  EXPECT_EQ(nlohmann::json::parse(json)[2]["Errormsg"], "=cmd\x1B[2J\x07\xC2\x85" "end");
}

}  // namespace
}  // namespace trelvix::cli
