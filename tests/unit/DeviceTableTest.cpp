/*
 * Exercises TDeviceTable, a cursor-based table of device rows, together with the free functions
 * beside it. Values are set and read on the current row, by field or by case-insensitive name;
 * texts are cut to widths counted in UTF-8 characters, and null is kept apart from empty. Append,
 * Locate, Delete, First, Next and MoveTo move the cursor, and SortByIpDword reorders rows stably
 * by the signed IpDword. The index behind Locate and Contains must agree with a plain scan.
 * Observers get insert, post, delete, reset and scroll events in a fixed order, and may leave
 * mid-notification.
 */
#include "devices/DeviceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/RowBuilder.h"

namespace trelvix::devices {
namespace {

using testing::Row;

// Walks the table; reading `field` of each row.
std::vector<std::string> Walk(TDeviceTable& table, TField field = TField::IpAdr) {
  // The walk moves the cursor and leaves the last row current, because Eof keeps that row.
  std::vector<std::string> values;
  for (table.First(); !table.Eof(); table.Next()) values.push_back(table.AsString(field));
  return values;
}

TEST(DeviceTableFields, TextsAreCutToTheirWidth) {
  const struct {
    TField field;
    std::size_t width;
  } cases[] = {
      {TField::IpAdr, 15},      {TField::MACAddress, 17}, {TField::Version, 16},
      {TField::ExtVersion, 30}, {TField::Type, 8},        {TField::Netmask, 15},
      {TField::Gateway, 15},    {TField::State, 20},      {TField::StoredIP, 15},
      {TField::RemoteHost, 15}, {TField::Hostname, 64},   {TField::Errormsg, 200},
  };
  TDeviceTable table;
  table.Append();
  // Each width is kept whole, and one character more is dropped; for example, IpAdr keeps 15 'h'
  // characters and cuts the trailing 9.
  for (const auto& c : cases) {
    SCOPED_TRACE(FieldDef(c.field).Name);
    const std::string full(c.width, 'h');
    table.SetString(c.field, full);
    EXPECT_EQ(table.AsString(c.field), full);
    table.SetString(c.field, full + "9");
    EXPECT_EQ(table.AsString(c.field), full);
  }
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DeviceTableFields, WidthsCountCharactersAndTextIsKeptAsUtf8) {
  const std::string e = "\xC3\xA9";             // e acute, two bytes
  const std::string euro = "\xE2\x82\xAC";      // three bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // four bytes
  // Type has width 8: seven digits plus a euro sign make 8 characters and stay, while eight digits
  // plus one make 9 and the euro goes whole. Version has width 16: 'WMX-OS: ' is 8 characters and
  // five pairs add 10, so four pairs are kept. A byte starting no valid sequence counts as one
  // character and reads back as the two-byte UTF-8 of its own value, so E9 reads as C3 A9.
  const struct {
    const char* why;
    TField field;
    std::string stored;
    std::string read;
  } cases[] = {
      {"64 characters stay whole", TField::Hostname, Repeat(e, 64), Repeat(e, 64)},
      {"65 are cut to 64", TField::Hostname, Repeat(e, 65), Repeat(e, 64)},
      {"cut after a whole character", TField::Type, "1234567" + euro, "1234567" + euro},
      {"never inside one", TField::Type, "12345678" + euro, "12345678"},
      {"four-byte characters", TField::Errormsg, Repeat(clef, 201), Repeat(clef, 200)},
      {"a mix", TField::Version, "WMX-OS: " + Repeat(e + euro, 5),
       "WMX-OS: " + Repeat(e + euro, 4)},
      {"a byte of no UTF-8 is its own character", TField::Type, "\xE9\xFC", e + "\xC3\xBC"},
      {"so is the start of a cut sequence", TField::Type, "ab\xC3", "ab\xC3\x83"},
  };
  TDeviceTable table;
  table.Append();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    table.SetString(c.field, c.stored);
    EXPECT_EQ(table.AsString(c.field), c.read);
  }
}

TEST(DeviceTableFields, BytesAreKeptWholeUpTo240) {
  // A repeating pattern is used so that both the kept length and the byte order are checked: 120
  // bytes stay whole, and 241 are cut to the first 240.
  std::vector<std::uint8_t> record(241);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 7);
  TDeviceTable table;
  table.Append();
  table.SetBytes(TField::Setup0, std::span(record).first(120));
  EXPECT_EQ(table.AsBytes(TField::Setup0), std::vector(record.begin(), record.begin() + 120));
  table.SetBytes(TField::Setup0, record);
  EXPECT_EQ(table.AsBytes(TField::Setup0), std::vector(record.begin(), record.begin() + 240));
}

TEST(DeviceTableFields, NamesAreFoundWithoutRegardToCase) {
  const char* declared[] = {"IpAdr",      "MACAddress", "Version",    "DHCP",       "LocalPort",
                            "RemotePort", "ExtVersion", "Type",       "Netmask",    "Gateway",
                            "State",      "StoredIP",   "Setup0",     "RemoteHost", "IpDword",
                            "Hostname",   "Errormsg",   "EthProtocol"};
  // Names are listed in TField order, so name i maps to field i. Unknown names, including one with
  // a trailing space or a plural, give nullopt, and the name-taking setters and getters throw
  // invalid_argument for them.
  ASSERT_EQ(std::size(declared), kFieldCount);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    EXPECT_EQ(FieldByName(declared[i]), static_cast<TField>(i)) << declared[i];
  }
  const struct {
    const char* name;
    TField field;
  } spelled[] = {{"NetMask", TField::Netmask},        {"MacAddress", TField::MACAddress},
                 {"StoredIp", TField::StoredIP},      {"Localport", TField::LocalPort},
                 {"Remoteport", TField::RemotePort},  {"IpDWord", TField::IpDword},
                 {"ETHPROTOCOL", TField::EthProtocol}};
  for (const auto& s : spelled) EXPECT_EQ(FieldByName(s.name), s.field) << s.name;
  for (const char* unknown : {"", "Net Mask", "IpAdr ", "Port", "Netmasks", "Setup"}) {
    EXPECT_EQ(FieldByName(unknown), std::nullopt) << '"' << unknown << '"';
  }

  TDeviceTable table;
  table.Append();
  table.SetString("NetMask", "255.255.255.0");
  table.SetInteger("Localport", 10001);
  EXPECT_EQ(table.AsString(TField::Netmask), "255.255.255.0");
  EXPECT_EQ(table.AsInteger("LOCALPORT"), 10001);
  EXPECT_THROW(table.SetString("Mask", "x"), std::invalid_argument);
  EXPECT_THROW(table.AsString("Mask"), std::invalid_argument);
}

TEST(DeviceTableFields, NullReadsAsEmptyZeroOrFalse) {
  TDeviceTable table;
  // Reading with no row is no error: the field counts as null and an integer reads as 0.
  EXPECT_TRUE(table.IsNull(TField::IpAdr)) << "an empty table has no values";
  EXPECT_EQ(table.AsInteger(TField::LocalPort), 0);
  table.Append();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const auto field = static_cast<TField>(i);
    SCOPED_TRACE(FieldDef(field).Name);
    EXPECT_TRUE(table.IsNull(field));
    EXPECT_EQ(table.AsString(field), "");
  }
  EXPECT_EQ(table.AsInteger(TField::EthProtocol), 0);
  EXPECT_FALSE(table.AsBoolean(TField::DHCP));
  EXPECT_TRUE(table.AsBytes(TField::Setup0).empty());

  // A value equal to what null reads as is still a value.
  table.SetInteger(TField::LocalPort, 0);
  table.SetBoolean(TField::DHCP, false);
  table.SetString(TField::Hostname, "");
  for (TField set : {TField::LocalPort, TField::DHCP, TField::Hostname}) {
    EXPECT_FALSE(table.IsNull(set));
  }
  EXPECT_EQ(table.AsString(TField::DHCP), "False");
  table.Clear(TField::LocalPort);
  EXPECT_TRUE(table.IsNull(TField::LocalPort));
}

TEST(DeviceTableFields, RefusesMixedKindsAndWritesWithoutARow) {
  TDeviceTable table;
  // With no current row, writes, Post and Delete throw logic_error, and MoveTo(0) throws
  // out_of_range. With a row, using the wrong type's setter or getter throws invalid_argument,
  // while AsString works for every type.
  EXPECT_THROW(table.SetString(TField::IpAdr, "10.0.0.1"), std::logic_error);
  EXPECT_THROW(table.Post(), std::logic_error);
  EXPECT_THROW(table.Delete(), std::logic_error);
  EXPECT_THROW(table.MoveTo(0), std::out_of_range);
  table.Append();
  table.SetInteger(TField::EthProtocol, -1);
  EXPECT_EQ(table.AsString(TField::EthProtocol), "-1") << "any field reads as display text";
  EXPECT_THROW(table.SetString(TField::LocalPort, "80"), std::invalid_argument);
  EXPECT_THROW(table.SetInteger(TField::Type, 5), std::invalid_argument);
  EXPECT_THROW(table.AsInteger(TField::IpAdr), std::invalid_argument);
  EXPECT_THROW(table.AsBytes(TField::DHCP), std::invalid_argument);
}

TEST(DeviceTableCursor, AppendDeleteAndLocateMoveTheCurrentRow) {
  TDeviceTable table;
  // RecNo is one-based, with 0 meaning no row, so the fourth appended row is 4. MoveTo takes a
  // zero-based index: MoveTo(0) is the first row.
  EXPECT_EQ(table.RecNo(), 0u);
  EXPECT_TRUE(table.Eof());
  for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4"})
    Row().Ip(ip).AppendTo(table);
  EXPECT_EQ(table.RecordCount(), 4u);
  EXPECT_EQ(table.RecNo(), 4u) << "the appended row is current";

  ASSERT_TRUE(table.Locate("10.0.0.2"));
  EXPECT_EQ(table.RecNo(), 2u);
  // Exact text only: no other spelling of the same address matches.
  for (const char* other : {"10.0.0.02", "10.0.0.2 ", "10.0.0.20", ""}) {
    EXPECT_FALSE(table.Locate(other)) << '"' << other << '"';
    EXPECT_FALSE(table.Contains(other));
  }
  EXPECT_EQ(table.AsString(TField::IpAdr), "10.0.0.2") << "a failed Locate stays put";

  // Delete makes the following row current. Deleting the last row makes the new last row current,
  // and deleting every row leaves RecNo at 0 with Eof set.
  table.Delete();
  EXPECT_EQ(table.AsString(TField::IpAdr), "10.0.0.3") << "the next row becomes current";
  ASSERT_TRUE(table.Locate("10.0.0.4"));
  table.Delete();
  EXPECT_EQ(table.AsString(TField::IpAdr), "10.0.0.3") << "the new last row becomes current";
  EXPECT_EQ(Walk(table), (std::vector<std::string>{"10.0.0.1", "10.0.0.3"}));

  table.Delete();
  table.Delete();
  EXPECT_EQ(table.RecordCount(), 0u);
  EXPECT_EQ(table.RecNo(), 0u);
  EXPECT_TRUE(table.Eof());
}

TEST(DeviceTableCursor, WalkEndsWithEofAndMoveToLeavesIt) {
  TDeviceTable table;
  table.First();
  EXPECT_TRUE(table.Eof()) << "nothing to walk";
  Row().Ip("10.0.0.1").AppendTo(table);
  Row().Ip("10.0.0.2").AppendTo(table);
  table.First();
  EXPECT_FALSE(table.Eof());
  table.Next();
  // Only a Next past the last row sets Eof; the cursor stays on that row, and MoveTo clears Eof.
  EXPECT_FALSE(table.Eof()) << "the last row is still a row";
  table.Next();
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), 2u) << "Eof leaves the last row current";
  table.MoveTo(0);
  EXPECT_FALSE(table.Eof());
  EXPECT_EQ(table.AsString(TField::IpAdr), "10.0.0.1");
}

TEST(DeviceTableSort, AscendingOnTheSignedIpDword) {
  const struct {
    std::vector<std::string> added;
    std::vector<std::string> sorted;
  } cases[] = {
      {{"10.0.0.5", "192.168.1.7", "192.168.1.20"}, {"192.168.1.7", "192.168.1.20", "10.0.0.5"}},
      {{"127.255.255.255", "0.0.0.1", "255.255.255.255", "128.0.0.0"},
       {"128.0.0.0", "255.255.255.255", "0.0.0.1", "127.255.255.255"}},
  };
  for (const auto& c : cases) {
    TDeviceTable table;
    for (const std::string& ip : c.added) Row().Ip(ip).AppendTo(table);
    table.MoveTo(0);
    table.SortByIpDword();
    EXPECT_EQ(table.AsString(TField::IpAdr), c.added[0]) << "the current row stays the same row";
    EXPECT_EQ(Walk(table), c.sorted);
  }
}

TEST(DeviceTableSort, EqualKeysKeepTheirOrderInALargeTable) {
  // Enough rows that a sort which is not stable shows it (small inputs hide it).
  TDeviceTable table;
  std::vector<std::string> expected;
  for (int octet = 0; octet < 3; ++octet) {
    for (int i = octet; i < 90; i += 3) expected.push_back(std::to_string(i));
  }
  // The MAC address tags each row, so that rows with equal addresses can be told apart.
  for (int i = 0; i < 90; ++i) {
    Row().Ip("10.0.0." + std::to_string(i % 3)).Mac(std::to_string(i)).AppendTo(table);
  }
  table.SortByIpDword();
  EXPECT_EQ(Walk(table, TField::MACAddress), expected);
}

// The IpAdr index against a plain scan, through a long mixed run of every operation
// that moves rows or rewrites addresses; few distinct addresses, so rows share them.
TEST(DeviceTableIndex, AgreesWithAScanThroughEveryChange) {
  std::mt19937 random(20240611);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::vector<std::string> ips = {"10.0.0.1", "10.0.0.2", "192.168.1.7", "172.16.0.9", ""};
  TDeviceTable table;
  int tag = 0;
  for (int step = 0; step < 3000; ++step) {
    // op 0 to 8 appends, and an empty table always appends. 9 to 12 locates and deletes, 13 to 15
    // rewrites the current address, 16 clears it, 17 and 18 sort, and 19 empties the table only on
    // every fifth step.
    const std::size_t op = pick(20);
    if (op < 9 || table.RecordCount() == 0) {
      table.Append();  // the address comes after Append, sometimes not at all
      if (op % 3) table.SetString(TField::IpAdr, ips[pick(ips.size())]);
      // IpDword is drawn from -3 to 3 so sorts meet many equal keys, and the MAC holds a unique
      // tag that tells the rows apart.
      table.SetInteger(TField::IpDword, static_cast<std::int32_t>(pick(7)) - 3);
      table.SetString(TField::MACAddress, std::to_string(tag++));
      table.Post();
    } else if (op < 13) {
      // A failed Locate leaves the cursor where it was, so Delete then removes whichever row is
      // current.
      table.Locate(ips[pick(ips.size())]);
      table.Delete();
    } else if (op < 16) {
      // This write and the Clear below are never posted, yet the checks run at once, so the index
      // must follow a write as soon as it is made.
      table.SetString(TField::IpAdr, ips[pick(ips.size())]);
    } else if (op < 17) {
      table.Clear(TField::IpAdr);
    } else if (op < 19) {
      table.SortByIpDword();
    } else if (step % 5 == 0) {
      table.Empty();
    }
    std::vector<std::string> scanned = Walk(table);
    std::vector<std::string> tags = Walk(table, TField::MACAddress);
    // For each address, Contains must match the scan, and Locate must land on the first row
    // holding it in table order. The MAC tag at that scan position identifies that row.
    for (const std::string& ip : ips) {
      const auto first = std::ranges::find(scanned, ip);
      ASSERT_EQ(table.Contains(ip), first != scanned.end()) << "step " << step << " " << ip;
      if (first == scanned.end()) continue;
      ASSERT_TRUE(table.Locate(ip));
      ASSERT_EQ(table.AsString(TField::MACAddress), tags[first - scanned.begin()])
          << "step " << step << ": Locate takes the first row in table order";
    }
  }
}

// Observer that logs every event with its row number. It can also run an action during scroll and
// before-delete, so tests can act in the middle of a notification.
struct TRecorder final : TDeviceTableObserver {
  std::vector<std::string> Events;
  std::function<void()> OnScroll;
  std::function<void()> OnBeforeDelete;
  void AfterInsert(std::size_t row) override { Events.push_back("Insert " + std::to_string(row)); }
  void AfterPost(std::size_t row) override { Events.push_back("Post " + std::to_string(row)); }
  void BeforeDelete(std::size_t row) override {
    Events.push_back("BeforeDelete " + std::to_string(row));
    if (OnBeforeDelete) OnBeforeDelete();
  }
  void AfterDelete(std::size_t row) override { Events.push_back("Delete " + std::to_string(row)); }
  void AfterReset() override { Events.push_back("Reset"); }
  void AfterScroll() override {
    Events.push_back("Scroll");
    if (OnScroll) OnScroll();
  }
};

TEST(DeviceTableEvents, EachOperationSendsItsEvents) {
  using V = std::vector<std::string>;
  const struct {
    const char* name;
    std::function<void(TDeviceTable&)> act;
    V events;
  } cases[] = {
      {"Append", [](TDeviceTable& t) { t.Append(); }, V{"Insert 3", "Scroll"}},
      {"Post", [](TDeviceTable& t) { t.Post(); }, V{"Post 1"}},
      {"Delete", [](TDeviceTable& t) { t.Delete(); }, V{"BeforeDelete 1", "Delete 1", "Scroll"}},
      {"Locate other", [](TDeviceTable& t) { t.Locate("10.0.0.3"); }, V{"Scroll"}},
      {"Locate current", [](TDeviceTable& t) { t.Locate("10.0.0.2"); }, V{}},
      {"Locate missing", [](TDeviceTable& t) { t.Locate("10.0.0.9"); }, V{}},
      {"Contains", [](TDeviceTable& t) { t.Contains("10.0.0.3"); }, V{}},
      {"First", [](TDeviceTable& t) { t.First(); }, V{"Scroll"}},
      {"Next", [](TDeviceTable& t) { t.Next(); }, V{"Scroll"}},
      {"MoveTo other", [](TDeviceTable& t) { t.MoveTo(0); }, V{"Scroll"}},
      {"MoveTo current", [](TDeviceTable& t) { t.MoveTo(1); }, V{}},
      {"Next at last", [](TDeviceTable& t) { t.Next(), t.Next(); }, V{"Scroll"}},
      {"Write", [](TDeviceTable& t) { t.SetString(TField::IpAdr, "10.0.0.8"); }, V{}},
      {"Sort", [](TDeviceTable& t) { t.SortByIpDword(); }, V{"Reset", "Scroll"}},
      {"Empty", [](TDeviceTable& t) { t.Empty(); }, V{"Reset", "Scroll"}},
  };
  for (const auto& c : cases) {
    TDeviceTable table;
    for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) Row().Ip(ip).AppendTo(table);
    table.Locate("10.0.0.2");
    TRecorder recorder;
    table.AddObserver(&recorder);
    c.act(table);
    EXPECT_EQ(recorder.Events, c.events) << c.name;
    table.RemoveObserver(&recorder);
  }
}

// A grid announces the removal while the row is still there; whatever a view does to
// its own cursor meanwhile, the row that was current goes and the next one follows.
TEST(DeviceTableEvents, DeleteAnnouncesTheRowWhileItIsThereAndKeepsItsOwnRule) {
  TDeviceTable table;
  for (const char* ip : {"10.0.0.1", "10.0.0.2", "10.0.0.3"}) Row().Ip(ip).AppendTo(table);
  table.Locate("10.0.0.1");
  TRecorder recorder;
  std::string seen;
  recorder.OnBeforeDelete = [&] {
    seen = std::to_string(table.RecordCount()) + " rows, " + table.AsString(TField::IpAdr) +
           (table.Notifying() ? ", notifying" : "");
    table.MoveTo(2);  // a view moving its cursor by itself
  };
  table.AddObserver(&recorder);
  table.Delete();
  EXPECT_EQ(seen, "3 rows, 10.0.0.1, notifying");
  EXPECT_FALSE(table.Notifying());
  EXPECT_EQ(table.RecordCount(), 2u);
  EXPECT_FALSE(table.Contains("10.0.0.1"));
  EXPECT_EQ(table.AsString(TField::IpAdr), "10.0.0.2");
  table.RemoveObserver(&recorder);
}

TEST(DeviceTableEvents, ObserversMayLeaveDuringANotification) {
  TDeviceTable table;
  TRecorder first, second, third;
  for (TRecorder* r : {&first, &second, &third}) table.AddObserver(r);
  // The first observer removes itself and the second inside its own scroll callback. The second is
  // skipped in this same notification while the third still runs, and later notifications reach
  // only the third.
  first.OnScroll = [&] { table.RemoveObserver(&first), table.RemoveObserver(&second); };
  table.First();
  EXPECT_EQ(first.Events.size(), 1u);
  EXPECT_TRUE(second.Events.empty()) << "removed before its turn";
  EXPECT_EQ(third.Events.size(), 1u);
  table.First();
  EXPECT_EQ(first.Events.size(), 1u);
  EXPECT_EQ(third.Events.size(), 2u);
}

TEST(DeviceFamily, XPortTypesAreXAndAtMostThreeCharacters) {
  const struct {
    const char* type;
    bool xport;
  } cases[] = {{"X5", true},
               {"XPT", true},
               {"X", true},
               {"XPRT", false},
               {"x5", false},
               {"AX", false},
               {"", false},
               {"5X", false},
               {"X\xC3\xA9", true},
               {"X\xC3\xA9\xC3\xA9", true},
               {"X\xC3\xA9\xC3\xA9\xC3\xA9", false},
               {"\xC3\x89X", false}};
  TDeviceTable table;
  // An XPort type begins with an uppercase X and has at most three UTF-8 characters, so X followed
  // by two e-acutes passes and X followed by three fails. A table with no row is never XPort.
  EXPECT_FALSE(IsXPortDevice(table)) << "no row";
  table.Append();
  for (const auto& c : cases) {
    table.SetString(TField::Type, c.type);
    EXPECT_EQ(IsXPortDevice(table), c.xport) << '"' << c.type << '"';
  }
}

TEST(IpDword, FirstOctetIsMostSignificantAndSigned) {
  const struct {
    const char* ip;
    std::int32_t value;
  } cases[] = {
      {"10.0.0.5", 0x0A000005}, {"192.168.1.7", static_cast<std::int32_t>(0xC0A80107u)},
      {"128.0.0.0", INT32_MIN}, {"127.255.255.255", INT32_MAX},
      {"0.0.0.0", 0},           {"not an address", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(IpDwordOf(c.ip), c.value) << c.ip;
}

TEST(Reachability, AddressMustShareTheAdapterSubnet) {
  const struct {
    const char* mask;
    const char* network;
    const char* ip;
    std::string_view state;
  } cases[] = {
      {"255.255.255.0", "192.168.1.255", "192.168.1.7", kStateOk},
      {"255.255.255.0", "192.168.1.255", "192.168.2.7", kStateUnreachable},
      {"255.255.255.0", "192.168.1.255", "10.0.0.5", kStateUnreachable},
      {"255.255.0.0", "192.168.255.255", "192.168.2.7", kStateOk},
      {"255.255.255.255", "192.168.1.20", "192.168.1.20", kStateOk},
      {"255.255.255.255", "192.168.1.20", "192.168.1.21", kStateUnreachable},
      {"0.0.0.0", "255.255.255.255", "10.0.0.5", kStateOk},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReachabilityState(c.mask, c.network, c.ip), c.state)
        << c.ip << " in " << c.network << "/" << c.mask;
  }
}

}  // namespace
}  // namespace trelvix::devices
