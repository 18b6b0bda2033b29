// The XPort update and factory defaults of the real program core against a
// trelvix-sim controller: what the controller holds afterwards, and where
// the program finds it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <string>

#include "devices/DeviceTable.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"
#include "xport/SetupRecordFiles.h"

namespace trelvix::xport {
namespace {

using devices::TAddressField;
using devices::TField;
using testing::TNetnsSegment;
using testing::TProgramOnSegment;

// Lower-case hex, high nibble first, two digits per byte. For example, {0x00, 0xC1} gives "00c1".
// This matches the simulator record's byte text searched below.
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

// One XPort at {prefix}.20 on a single host. Each test builds its own segment from it.
std::vector<testing::TControllerHost> OneXPort() {
  testing::TControllerHost host;
  host.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"}]})";
  return {host};
}

TEST(XPortWriteOnASegment, UpdateChangesOnlyTheEditedBytesAndFindsTheNewAddress) {
  auto hosts = OneXPort();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  program.Search(0);
  const std::string old = segment->Prefix() + ".20";
  const std::string now = segment->Prefix() + ".30";
  ASSERT_TRUE(program.Table.Locate(old));
  const std::vector<std::uint8_t> before = program.Table.AsBytes(TField::Setup0);
  ASSERT_EQ(before.size(), 120u);

  auto& e = program.Editor;
  // Keeps the first three octets of the stored IP and changes only the last to 30. The gateway
  // stays in the same /24 as .1.
  e.Addresses[TAddressField::IpAdr] = {before[0], before[1], before[2], 30};
  e.Addresses[TAddressField::NetMask] = {255, 255, 255, 0};
  e.Addresses[TAddressField::Gateway] = {before[0], before[1], before[2], 1};
  e.Addresses[TAddressField::RemoteHost] = {0, 0, 0, 0};
  e.Port = 10002;
  e.RemotePort = "0";
  // Setting the update state to 1 and running until idle is what performs the update and the
  // search that follows it.
  program.State.UpdateZustand = 1;
  program.RunUntilIdle();

  EXPECT_EQ(program.Addresses(), std::vector<std::string>{now});
  ASSERT_TRUE(program.Table.Locate(now));
  const std::vector<std::uint8_t> after = program.Table.AsBytes(TField::Setup0);
  ASSERT_EQ(after.size(), 120u);
  for (std::size_t i = 0; i < 120; ++i) {
    // Byte 3 is the last IP octet, 12 to 15 hold the gateway, and 20 to 23 hold both ports. The
    // netmask written equals the one held, so its bytes must stay unchanged too.
    const bool edited = i == 3 || (i >= 12 && i <= 15) || (i >= 20 && i <= 23);
    if (!edited) {
      EXPECT_EQ(after[i], before[i]) << "byte " << i;
    }
  }
  EXPECT_EQ(after[3], 30);
  EXPECT_EQ(after[15], 1);
  // Ports are stored low byte first: 10002 is 0x12 + 256 * 0x27.
  EXPECT_EQ(after[20] + 256 * after[21], 10002);
  EXPECT_EQ(after[22] + 256 * after[23], 0);
  EXPECT_TRUE(program.Prompt.Shown.empty());
}

TEST(XPortWriteOnASegment, FactoryDefaultsWriteTheFilesAndKeepTheNetworkParameters) {
  auto hosts = OneXPort();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TProgramOnSegment program(*segment);
  QTemporaryDir folder;
  program.Files.Folder = folder.path().toStdString();
  std::vector<std::vector<std::uint8_t>> records(8);
  for (int n = 0; n <= 7; ++n) {
    auto& r = records[static_cast<size_t>(n)];
    // Record 0 is 120 bytes and records 1 to 7 are 126. Each is filled with 0x11*n+3 (n=2 gives
    // 0x25), so a match on the wire identifies the record. Each file is a six-byte header ending
    // in n, followed by those bytes.
    r.assign(n == 0 ? 120 : 126, static_cast<std::uint8_t>(0x11 * n + 3));
    std::vector<std::uint8_t> file{0x04, 'R', 'E', 'C', 'F', static_cast<std::uint8_t>(n)};
    file.insert(file.end(), r.begin(), r.end());
    std::ofstream(program.Files.Folder + "/" + SetupRecordFileName(n), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
  program.Search(0);
  const std::string address = segment->Prefix() + ".20";
  ASSERT_TRUE(program.Table.Locate(address));
  const std::vector<std::uint8_t> before = program.Table.AsBytes(TField::Setup0);

  program.State.XPortSetupPageIndex = 9;
  program.State.DefaultZustand = 1;
  program.RunUntilIdle();
  EXPECT_TRUE(program.Prompt.Shown.empty());

  // Records 1 to 7 reached the controller as the files hold them...
  std::string wire;
  // The record's lines are joined, so the hex search below can match anywhere in them.
  for (const auto& line : segment->SimRecord(0)) wire += line;
  for (int n = 1; n <= 7; ++n) {
    // A write is 00 01 00 then C0+n, then the record. For example, n=7 starts 00 01 00 C7.
    std::vector<std::uint8_t> write{0x00, 0x01, 0x00, static_cast<std::uint8_t>(0xC0 + n)};
    write.insert(write.end(), records[static_cast<size_t>(n)].begin(),
                 records[static_cast<size_t>(n)].end());
    EXPECT_NE(wire.find(Hex(write)), std::string::npos) << "record " << n;
  }
  // ... and record 0 is the file's with the controller's own network bytes.
  ASSERT_TRUE(program.Table.Locate(address)) << "listed again";
  const std::vector<std::uint8_t> now = program.Table.AsBytes(TField::Setup0);
  ASSERT_EQ(now.size(), 120u);
  for (std::size_t i = 0; i < 120; ++i) {
    // The network bytes (0 to 3, 6, 12 to 15 and 20 to 27) keep the controller's own values. Every
    // other byte comes from file 0, whose fill is 0x03.
    const bool network = i <= 3 || i == 6 || (i >= 12 && i <= 15) || (i >= 20 && i <= 27);
    EXPECT_EQ(now[i], network ? before[i] : records[0][i]) << "byte " << i;
  }
}

}  // namespace
}  // namespace trelvix::xport
