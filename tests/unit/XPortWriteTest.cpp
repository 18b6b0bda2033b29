// The XPort update and factory defaults, stepped tick by tick with a
// recording sender and replies handed to the dispatcher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "devices/DeviceTable.h"
#include "devices/FactoryDefaultsCommand.h"
#include "support/HexBytes.h"
#include "support/RowBuilder.h"
#include "support/SteppedCore.h"
#include "xport/XPortMessages.h"

namespace trelvix::xport {
namespace {

using devices::TAddressField;
using devices::TField;
using testing::FromHex;

// The address the controller answers at before the update, the address entered in the editor, and
// the MAC that QueryReply(0x20) reports.
const std::string kOld = "192.168.1.20";
const std::string kNew = "192.168.1.30";
const std::string kMac = "00-20-4A-00-00-20";

net::TBytes StoredRecord() {
  net::TBytes r(120);
  for (std::size_t i = 0; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(0x80 + i);
  const std::uint8_t ip[] = {192, 168, 1, 20};
  std::copy(std::begin(ip), std::end(ip), r.begin());
  r[6] = 8;
  return r;
}

// A device-query reply with zero version and type. Its last MAC byte (index 29) decides whether it
// matches kMac.
net::TBytes QueryReply(std::uint8_t lastMacByte) {
  net::TBytes d = FromHex(
      "00 00 00 F7 00 00 00 00 00 00 00 00 00 00 00 00"
      "00 00 00 00 00 00 00 00 00 20 4A 00 00 00");
  d.back() = lastMacByte;
  return d;
}

class Write : public ::testing::Test, protected testing::TSteppedCore {
 protected:
  void SetUp() override {
    table.Append();
    table.SetString(TField::IpAdr, kOld);
    table.SetString(TField::MACAddress, kMac);
    table.SetString(TField::Type, "X5");
    table.SetString(TField::State, "Ok");
    table.SetBytes(TField::Setup0, StoredRecord());
    table.Post();
    editor.Addresses[TAddressField::IpAdr] = {192, 168, 1, 30};
    editor.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
    editor.Addresses[TAddressField::Gateway] = {192, 168, 1, 1};
    editor.RemotePort = "0";
  }
  // Returns how many ticks ran, stopping at `limit` even if `done` never holds.
  int TicksUntil(const std::function<bool()>& done, int limit = 2000) {
    int ticks = 0;
    while (!done() && ticks < limit) {
      Tick();
      ++ticks;
    }
    return ticks;
  }
};

TEST_F(Write, StaticAddressChangeWritesThenFindsTheControllerAtItsNewAddress) {
  // Setting UpdateZustand to 1 starts the update; the first tick sends record zero to the old
  // address.
  state.UpdateZustand = 1;
  Tick();
  ASSERT_EQ(sender.Sent.size(), 1u);
  const auto& write = sender.Sent[0];
  EXPECT_EQ(write.Host, kOld);
  ASSERT_EQ(write.Bytes.size(), 124u);
  EXPECT_EQ(net::TBytes(write.Bytes.begin(), write.Bytes.begin() + 4), FromHex("00 00 00 FD"));
  const net::TBytes stored = StoredRecord();
  for (std::size_t i = 0; i < 120; ++i) {
    // Byte 3 (20 becomes 30), the gateway and bytes 20 to 27 come from the editor. Every other
    // byte, including mask byte 6 (8 either way) and bytes 28 and 29, is the stored record's.
    if (i == 3 || (i >= 12 && i <= 15) || (i >= 20 && i <= 27)) continue;  // changed by the editor
    EXPECT_EQ(write.Bytes[4 + i], stored[i]) << "byte " << i;
  }
  EXPECT_EQ(write.Bytes[4 + 3], 30);

  Deliver(net::TBytes{0, 0, 0, kRecordZeroAck}, "192.168.1.99");
  EXPECT_EQ(state.UpdateZustand, 2) << "an acknowledgement from elsewhere is no acknowledgement";
  // Only an acknowledgement from the written host counts. It removes the old row and starts the
  // search at the new address.
  Deliver(net::TBytes{0, 0, 0, kRecordZeroAck}, kOld);
  EXPECT_EQ(table.RecordCount(), 0u) << "the old row goes on the acknowledgement";
  EXPECT_EQ(state.SearchRepeat, 15);

  // 30 ticks with no answer show the spacing of the repeated queries to kNew.
  Tick(30);  // about two query cycles without an answer
  std::vector<int> queries = sender.TicksOf(kDeviceQuery, kNew);
  ASSERT_GE(queries.size(), 2u);
  EXPECT_EQ(queries[1] - queries[0], 12) << "a cycle is about 0.6 seconds";
  // A matching MAC from the new address moves the update to state 5, which then asks for the
  // extended version and the setup record in turn.
  Deliver(QueryReply(0x20), kNew);
  EXPECT_EQ(state.UpdateZustand, 5);
  Tick();
  EXPECT_EQ(sender.TicksOf(kExtVersionQuery, kNew).size(), 1u);
  net::TBytes ext(33, 0);
  ext[3] = kExtVersionReply;
  ext[16] = 'V';
  Deliver(ext, kNew);
  Tick();
  EXPECT_EQ(sender.TicksOf(kSetupRecordQuery, kNew).size(), 1u);
  Deliver(FromHex("00 00 00 D0 C0 A8 01 1E", 124), kNew);  // stored address 192.168.1.30
  EXPECT_EQ(state.UpdateZustand, 0);
  ASSERT_TRUE(table.Locate(kNew));
  EXPECT_EQ(table.AsString(TField::MACAddress), kMac);
  EXPECT_EQ(table.AsString(TField::ExtVersion), "Ext. Version: V");
  EXPECT_EQ(table.AsString(TField::StoredIP), kNew);
  EXPECT_TRUE(prompt.Shown.empty());
}

// The update ends by saying where the controller answers now, and when the
// program is idle again that controller's row is the selected one; a write
// that was not acknowledged leaves the selection on the written row.
TEST_F(Write, TheControllerFoundAgainIsNamedAndSelected) {
  // Runs once with the acknowledgement and once without; each pass starts from an emptied table.
  for (const bool acknowledged : {true, false}) {
    SCOPED_TRACE(acknowledged ? "acknowledged" : "not acknowledged");
    table.Empty();
    table.Conflicts().NoteController(kOld, kMac, adapter.IpAdr, adapter.MACAddress);
    testing::Row().Ip("192.168.1.99").Mac("00-20-4A-00-00-99").Type("X5").AppendTo(table);
    testing::Row().Ip(kOld).Mac(kMac).Type("X5").State("Ok").AppendTo(table);
    table.SetBytes(TField::Setup0, StoredRecord());
    table.Post();
    testing::Row().Ip("192.168.1.5").Mac("00-20-4A-00-00-05").Type("X5").AppendTo(table);
    // After sorting by address the rows are .5, .20 and .99, so the written row is record 2,
    // counting from 1.
    table.SortByIpDword();
    ASSERT_TRUE(table.Locate(kOld));
    view.Status.clear();
    state.UpdateZustand = 1;
    Tick();
    if (acknowledged) {
      Deliver(net::TBytes{0, 0, 0, kRecordZeroAck}, kOld);
      // A few ticks after the acknowledgement the new address is queried, and the matching reply
      // gives the status line.
      Tick(3);
      Deliver(QueryReply(0x20), kNew);
      Tick();
      EXPECT_EQ(view.Status, "Controller 00-20-4A-00-00-20 now answers at 192.168.1.30");
    }
    // Waits until the program is idle; the extra tick is the one in which the selection is set.
    TicksUntil([&] { return !state.Busy(); });
    Tick();
    EXPECT_EQ(table.AsString(TField::MACAddress), kMac);
    EXPECT_EQ(table.AsString(TField::IpAdr), acknowledged ? kNew : kOld);
    // Counting from 1, both .20 and .30 sort between .5 and .99, so the written row is record 2
    // either way.
    EXPECT_EQ(table.RecNo(), 2u) << "between .5 and .99";
    EXPECT_FALSE(table.Conflicts().MacInConflict(kMac)) << "a move is no second claim";
  }
}

// The technician was asked and chose to give the XPort the address of a listed
// WMX-OS controller: the XPort is read back into a row of its own, and the
// WMX-OS controller's row keeps what that controller said.
TEST_F(Write, ReadBackBesideAWmxOsRowAtTheNewAddressWritesOnlyTheXPortsOwnRow) {
  // A broadcast-search row already listed at the address that is about to be written.
  table.Append(devices::TRowSource::BroadcastSearch);
  table.SetString(TField::IpAdr, kNew);
  table.SetString(TField::MACAddress, "00-50-C2-00-00-30");
  table.SetString(TField::Type, "WMX-200");
  table.SetString(TField::ExtVersion, "WMX-Addr.: 30");
  table.SetString(TField::StoredIP, kNew);
  table.Post();
  ASSERT_TRUE(table.Locate(kOld));

  state.UpdateZustand = 1;
  Tick();
  Deliver(net::TBytes{0, 0, 0, kRecordZeroAck}, kOld);
  Tick(3);
  Deliver(QueryReply(0x20), kNew);
  Tick();
  net::TBytes ext(33, 0);
  ext[3] = kExtVersionReply;
  ext[16] = 'V';
  Deliver(ext, kNew);
  Tick();
  // The stored address .40 differs from .30, which shows that StoredIP comes from the read-back
  // record, not from the address that answered.
  Deliver(FromHex("00 00 00 D0 C0 A8 01 28", 124), kNew);  // stored address 192.168.1.40
  EXPECT_EQ(state.UpdateZustand, 0);

  ASSERT_EQ(table.RecordCount(), 2u);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(table.Row(i).AsString(TField::IpAdr), kNew);
  // The broadcast-search row is row 0 and the read-back XPort row is row 1.
  const devices::TDeviceRow& wmx = table.Row(0);
  const devices::TDeviceRow& xport = table.Row(1);
  EXPECT_EQ(wmx.AsString(TField::MACAddress), "00-50-C2-00-00-30");
  EXPECT_EQ(wmx.AsString(TField::ExtVersion), "WMX-Addr.: 30");
  EXPECT_EQ(wmx.AsString(TField::StoredIP), kNew);
  EXPECT_TRUE(wmx.IsNull(TField::Setup0));
  EXPECT_EQ(xport.AsString(TField::MACAddress), kMac);
  EXPECT_EQ(xport.AsString(TField::ExtVersion), "Ext. Version: V");
  EXPECT_EQ(xport.AsString(TField::StoredIP), "192.168.1.40");
  EXPECT_EQ(xport.Source(), devices::TRowSource::XPortSearch);
}

TEST_F(Write, SwitchingDhcpOnBroadcastsAndTakesOnlyTheWrittenMac) {
  // With DHCP, record bytes 0 to 3, 6 and 12 to 15 (message bytes 4 to 7, 10 and 16 to 19) are
  // written as zero.
  editor.Dhcp = true;
  state.UpdateZustand = 1;
  Tick();
  const auto& write = sender.Sent[0].Bytes;
  EXPECT_EQ(net::TBytes(write.begin() + 4, write.begin() + 8), FromHex("00 00 00 00"));
  EXPECT_EQ(write[4 + 6], 0);
  EXPECT_EQ(net::TBytes(write.begin() + 16, write.begin() + 20), FromHex("00 00 00 00"));
  Deliver(net::TBytes{0, 0, 0, kRecordZeroAck}, kOld);
  // With no fixed address to ask, the search broadcasts to the subnet.
  Tick();
  EXPECT_EQ(sender.TicksOf(kDeviceQuery, "192.168.1.255").size(), 1u) << "broadcast";
  // A reply from another MAC keeps state 4. Only kMac moves the update to 5 and takes the
  // replier's address as UpDateIpAddress.
  Deliver(QueryReply(0x21), "192.168.1.77");  // a new address, but another controller
  EXPECT_EQ(state.UpdateZustand, 4);
  Deliver(QueryReply(0x20), "192.168.1.78");
  EXPECT_EQ(state.UpdateZustand, 5);
  EXPECT_EQ(state.UpDateIpAddress, "192.168.1.78");
}

TEST_F(Write, UpdateEndsWithItsMessages) {
  state.UpdateZustand = 1;
  // With no acknowledgement the write times out after about 42 ticks. The timeout shows one prompt
  // and keeps the row.
  int ticks = TicksUntil([&] { return state.UpdateZustand == 0; });
  EXPECT_NEAR(ticks, 42, 2) << "about two seconds";
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Timeout updating " + kOld});
  EXPECT_EQ(table.RecordCount(), 1u) << "the row stays as it was";

  prompt.Shown.clear();
  // A non-contiguous mask is refused before anything is sent. The update skips to state 3 and
  // queries the entered address.
  editor.Addresses[TAddressField::NetMask] = {255, 255, 0, 255};
  sender.Sent.clear();
  state.UpdateZustand = 1;
  Tick();
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Invalid Netmask"});
  EXPECT_EQ(state.UpdateZustand, 3);
  Tick();
  EXPECT_EQ(sender.TicksOf(kRecordZeroWrite, kOld).size(), 0u) << "nothing written";
  EXPECT_EQ(sender.TicksOf(kDeviceQuery, kNew).size(), 1u) << "asked at the entered address";

  prompt.Shown.clear();
  // Without a stored record there is nothing to write over, so the update stops at once in state
  // 0.
  table.Clear(TField::Setup0);
  state.UpdateZustand = 1;
  Tick();
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Invalid Setup Record for " + kOld});
  EXPECT_EQ(state.UpdateZustand, 0);
}

void WriteFile(const std::string& path, net::TBytes bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A record file is the header byte 0x04, the letters R, E, C and F, the record number, then `size`
// bytes of `fill`. Record 0 takes 120 bytes and the others 126, the sizes of the message payloads.
net::TBytes RecordFile(int n, std::size_t size, std::uint8_t fill) {
  net::TBytes f{0x04, 'R', 'E', 'C', 'F', static_cast<std::uint8_t>(n)};
  f.resize(6 + size, fill);
  return f;
}

class Defaults : public Write {
 protected:
  QTemporaryDir folder;
  void SetUp() override {
    Write::SetUp();
    files.Folder = folder.path().toStdString();
    // Record n is filled with 0x10·n+1 (record 7 with 0x71), so each write shows which file it
    // came from.
    for (int n = 0; n <= 7; ++n) {
      WriteFile(Path(n),
                RecordFile(n, n == 0 ? 120 : 126, static_cast<std::uint8_t>(0x10 * n + 1)));
    }
  }
  std::string Path(int n) const { return files.Folder + "/" + SetupRecordFileName(n); }
  // Acknowledges each write as it goes out.
  void RunWithAcks() {
    TicksUntil([&] {
      if (state.DefaultZustand == 2 && !sender.Sent.empty()) {
        const auto& last = sender.Sent.back().Bytes;
        // Recovers the record number from the write header: the record-zero code means 0, and any
        // other code minus 0xC0 (C7 gives 7).
        int n = last[3] == kRecordZeroWrite ? 0 : last[3] - 0xC0;
        Deliver(net::TBytes{0, 0, 0, RecordAck(n)}, kOld);
      }
      // Stops when the run fails (state 0) or when all records are written (state 3 and up).
      return state.DefaultZustand == 0 || state.DefaultZustand >= 3;
    });
  }
};

TEST_F(Defaults, WritesRecordsSevenToZeroEachAfterTheLastAcknowledgement) {
  state.XPortSetupPageIndex = 9;
  state.DefaultZustand = 1;
  RunWithAcks();
  ASSERT_EQ(sender.Sent.size(), 8u);
  for (int i = 0; i < 7; ++i) {
    const auto& b = sender.Sent[static_cast<size_t>(i)].Bytes;
    EXPECT_EQ(b.size(), 130u);
    // Records 7 down to 1 go out in that order, with codes C7 down to C1. Each is sent only after
    // the last one is acknowledged.
    EXPECT_EQ(net::TBytes(b.begin(), b.begin() + 4),
              (net::TBytes{0x00, 0x01, 0x00, static_cast<std::uint8_t>(0xC7 - i)}));
    EXPECT_EQ(b[4], 0x10 * (7 - i) + 1) << "the file's bytes";
  }
  const auto& zero = sender.Sent[7].Bytes;
  ASSERT_EQ(zero.size(), 124u);
  const net::TBytes stored = StoredRecord();
  for (std::size_t i = 0; i < 120; ++i) {
    // In record zero the network bytes (0 to 3, 6, 12 to 15 and 20 to 27) come from the stored
    // record. Every other byte, including 28 and 29, comes from the file.
    const bool network = i <= 3 || i == 6 || (i >= 12 && i <= 15) || (i >= 20 && i <= 27);
    EXPECT_EQ(zero[4 + i], network ? stored[i] : 0x01) << "byte " << i;
  }
  EXPECT_EQ(state.DefaultZustand, 3);
  EXPECT_EQ(table.RecordCount(), 0u) << "the old row goes after the last acknowledgement";
}

// Each case spoils one record file. The records above it are already written, giving 7 − n sends
// before the failure message.
TEST_F(Defaults, FileFaultsStopWithTheirMessages) {
  const struct {
    int n;
    net::TBytes content;  // empty: no file
    std::string message;
  } cases[] = {
      {7, {}, "File SetupRecord7.REC not found"},
      {0, RecordFile(0, 121, 1), "Error reading " + Path(0) + "(File too short)"},
      {5, RecordFile(5, 125, 1), "Error reading " + Path(5) + "(File too short)"},
      {6,
       [] {
         net::TBytes f = RecordFile(6, 126, 1);
         f[0] = 5;
         return f;
       }(),
       "Error reading " + Path(6) + "(Header <> 04)"},
      {6,
       [] {
         net::TBytes f = RecordFile(6, 126, 1);
         f[2] = 'X';
         return f;
       }(),
       "Error reading " + Path(6) + "(Invalid Header)"},
      {3,
       [] {
         net::TBytes f = RecordFile(3, 126, 1);
         f[5] = 4;
         return f;
       }(),
       "Error reading " + Path(3) + "(Invalid Setup-Record No.)"},
  };
  for (const auto& c : cases) {
    // SetUp is run again to rewrite all eight files before the case spoils one of them.
    SetUp();
    if (c.content.empty()) {
      std::remove(Path(c.n).c_str());
    } else {
      WriteFile(Path(c.n), c.content);
    }
    prompt.Shown.clear();
    sender.Sent.clear();
    state.XPortSetupPageIndex = 9;
    state.DefaultZustand = 1;
    RunWithAcks();
    EXPECT_EQ(prompt.Shown, std::vector<std::string>{c.message});
    EXPECT_EQ(state.DefaultZustand, 0);
    EXPECT_EQ(sender.Sent.size(), static_cast<std::size_t>(7 - c.n))
        << "records above it stay written";
  }
}

TEST_F(Defaults, AWrongAcknowledgementIsIgnoredUntilTheTimeout) {
  state.XPortSetupPageIndex = 9;
  state.DefaultZustand = 1;
  Tick();
  // Record 7 is acknowledged, and the next tick sends record 6.
  Deliver(FromHex("00 00 00 B7"), kOld);  // record 7 acknowledged
  Tick();
  ASSERT_EQ(state.XPortSetupPageIndex, 7) << "record 6 is awaited";
  // A second acknowledgement for record 7 does not count for record 6, so the run waits in state 2
  // until the timeout.
  Deliver(FromHex("00 00 00 B7"), kOld);
  EXPECT_EQ(state.DefaultZustand, 2);
  TicksUntil([&] { return state.DefaultZustand == 0; });
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Timeout writing setup record 6"});
}

TEST_F(Defaults, CommandAsksFirstAndCancelChangesNothing) {
  prompt.Answers = {false};
  // The selected row is the XPort from SetUp. Cancel leaves DefaultZustand at 0; yes sets it to 1
  // and the page index to 9.
  devices::FactoryDefaults1Click(table, state, prompt);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"Factory Defaults for 192.168.1.20 "
                                                   "(00-20-4A-00-00-20)\r\r" +
                                                   std::string(devices::kXPortDefaultsQuestion)});
  EXPECT_EQ(state.DefaultZustand, 0);
  prompt.Answers = {true};
  devices::FactoryDefaults1Click(table, state, prompt);
  EXPECT_EQ(state.DefaultZustand, 1);
  EXPECT_EQ(state.XPortSetupPageIndex, 9);

  // The appended row becomes the selected one. Its type makes the command ask its own question and
  // start BCDefaultZustand instead.
  table.Append();
  table.SetString(TField::IpAdr, "192.168.1.40");
  table.SetString(TField::Type, "WMX-200");
  table.SetString(TField::ExtVersion, "WMX-Addr.: 192.168.1.40");
  table.SetString(TField::MACAddress, "00-50-C2-00-00-40");
  table.Post();
  // Resets the program state so the first run's DefaultZustand does not carry over.
  state = program::TMainState{};
  prompt.Shown.clear();
  prompt.Answers = {false};
  devices::FactoryDefaults1Click(table, state, prompt);
  EXPECT_EQ(prompt.Shown,
            std::vector<std::string>{
                "Factory Defaults for 192.168.1.40 (00-50-C2-00-00-40)\r\r"
                "Attention!\rThis will set the factory defaults of device: WMX-Addr.: "
                "192.168.1.40 (MAC-addr.: 00-50-C2-00-00-40)\r(The IP-addr. will "
                "be set to: 192.168.1.100)\r\rProceed?"});
  EXPECT_EQ(state.BCDefaultZustand, 0);
  prompt.Answers = {true};
  devices::FactoryDefaults1Click(table, state, prompt);
  EXPECT_EQ(state.BCDefaultZustand, 1);
}

// The records would go to an address this PC cannot reach: refused before any
// question, as Apply refuses the row; a WMX-OS row is reset by its MAC wherever it is.
TEST_F(Defaults, AnUnreachableXPortIsRefusedAsApplyRefusesIt) {
  const struct {
    const char* Type;
    const char* State;
    bool Refused;
  } cases[] = {
      {"X5", "Unreachable", true},
      {"X5", "Ok", false},
      {"WMX-200", "Unreachable", false},
  };
  // Each case shows exactly one prompt, either the refusal or the question. Only an XPort marked
  // Unreachable is refused, and then neither sequence starts.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + " " + c.State);
    table.SetString(TField::Type, c.Type);
    table.SetString(TField::State, c.State);
    table.Post();
    state = program::TMainState{};
    prompt.Shown.clear();
    prompt.Answers = {true};
    devices::FactoryDefaults1Click(table, state, prompt);
    ASSERT_EQ(prompt.Shown.size(), 1u);
    EXPECT_EQ(prompt.Shown[0] == "Device is unreachable, please assign temp. IP-Address first!",
              c.Refused)
        << prompt.Shown[0];
    EXPECT_EQ(state.DefaultZustand + state.BCDefaultZustand, c.Refused ? 0 : 1);
  }
}

}  // namespace
}  // namespace trelvix::xport

namespace trelvix::xport {
namespace {

// Only a regular file of the record's size is read: a FIFO would wait for a writer
// and a huge file would be read whole, either stalling the tick.
TEST(SetupRecordFileReading, OnlyARegularFileOfTheRecordsSizeIsRead) {
  QTemporaryDir folder;
  const std::string fifo = folder.path().toStdString() + "/SetupRecord7.REC";
  // A FIFO at the record's path is refused as not a regular file, without waiting for a writer.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto fromFifo = xport::ReadSetupRecordFile(fifo, 7);
  ASSERT_TRUE(std::holds_alternative<xport::TFileError>(fromFifo));
  EXPECT_EQ(std::get<xport::TFileError>(fromFifo).Reason, "Not a regular file");

  const std::string huge = folder.path().toStdString() + "/SetupRecord6.REC";
  std::ofstream(huge).close();
  // A sparse file of 2^40 bytes has the wrong size and is refused by its size, without being read.
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 40);  // sparse: no disk used
  const auto fromHuge = xport::ReadSetupRecordFile(huge, 6);
  ASSERT_TRUE(std::holds_alternative<xport::TFileError>(fromHuge));
  EXPECT_EQ(std::get<xport::TFileError>(fromHuge).Reason, "File too short");

  // A missing file yields an error whose reason is not empty.
  const auto missing = xport::ReadSetupRecordFile(folder.path().toStdString() + "/none", 6);
  ASSERT_TRUE(std::holds_alternative<xport::TFileError>(missing));
  EXPECT_FALSE(std::get<xport::TFileError>(missing).Reason.empty());
}

TEST(SetupRecordFilesLookup, SystemDataFolderFirstThenTheBareName) {
  QTemporaryDir system;
  const bool had = qEnvironmentVariableIsSet("XDG_DATA_DIRS");
  const QByteArray saved = qgetenv("XDG_DATA_DIRS");
  // Points XDG_DATA_DIRS at a temporary folder and restores the old value (or unsets it) at the
  // end.
  qputenv("XDG_DATA_DIRS", system.path().toUtf8());
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Files are looked for first under ZEL and the program's file name in the data folder.
  const QString folder = system.path() + "/ZEL/" + program;
  QDir().mkpath(folder);
  std::ofstream(folder.toStdString() + "/SetupRecord3.REC") << "x";
  TDataFolderRecordFiles files;
  EXPECT_EQ(files.Locate(3), folder.toStdString() + "/SetupRecord3.REC");
  // A number with no file in the data folder falls back to the bare file name.
  EXPECT_EQ(files.Locate(4), "SetupRecord4.REC");
  if (had) {
    qputenv("XDG_DATA_DIRS", saved);
  } else {
    qunsetenv("XDG_DATA_DIRS");
  }
}

}  // namespace
}  // namespace trelvix::xport
