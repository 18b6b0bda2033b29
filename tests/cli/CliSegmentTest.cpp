// trelvix-cli as a script runs it, inside the PC namespace of a segment of
// trelvix-sim controllers: what it prints, what it exits with, and what the
// controllers receive, set against the program core driven as the window
// drives it.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "devices/AddressOctets.h"
#include "devices/ApplyCommand.h"
#include "devices/DeviceTable.h"
#include "support/CliProcess.h"
#include "support/CommandOutput.h"
#include "support/NetnsSegment.h"
#include "support/ProgramCore.h"
#include "support/SetupRecordFixture.h"
#include "support/SimWire.h"
#include "xport/SetupRecordFiles.h"

namespace trelvix::cli {
namespace {

using devices::TAddressField;
using devices::TField;
using testing::Received;
using testing::RecordZeroWrites;
using testing::Requests;
using testing::TCliCall;
using testing::TCliRun;
using testing::TControllerHost;
using testing::TNetnsSegment;
using testing::TProgramOnSegment;

// Controller descriptions in the simulator's JSON form. "{prefix}" stands for the segment's own
// subnet, since the tests expect this XPort at segment->Prefix() + ".20" and on the PC's subnet;
// "{foreign}" in later cases names another subnet.
constexpr const char* kXPort20 =
    R"({"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"})";
// A complete WMX-OS configuration, so every address member is one that LoadRow and the command
// line can parse back; HOSTNAME "press-40" is what the search test reads in rows[1].
constexpr const char* kWmx40 =
    R"({"family":"wmxos","ip":"{prefix}.40","mac":"00-50-C2-00-00-40",)"
    R"("config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.40",)"
    R"("MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-40",)"
    R"("DHCP":0,"ETHPROT":0}})";
// Only ID and HOSTNAME are reported, plus an error object; the refusal case expects its message
// and data joined as "Locked: unlock at the panel".
constexpr const char* kWmxLocked =
    R"({"family":"wmxos","ip":"{prefix}.44","mac":"00-50-C2-00-00-44",)"
    R"("config":{"ID":"WMX-200","HOSTNAME":"press-44"},)"
    R"("error":{"message":"Locked","data":"unlock at the panel"}})";

// Puts every description into one "controllers" array of a single host, so they all share one
// namespace; SharedAddressSegment appends a second host to put a controller apart.
std::vector<TControllerHost> Controllers(const std::vector<std::string>& controllers) {
  std::string list;
  // A comma is placed only between entries: {"a","b"} gives "a,b", one entry gives no comma, and
  // an empty list gives "[]".
  for (const auto& c : controllers) list += (list.empty() ? "" : ",") + c;
  TControllerHost host;
  host.SimConfig = R"({"controllers":[)" + list + "]}";
  return {host};
}

// Runs the binary at TRELVIX_CLI_PATH inside the segment's PC namespace, so the command sees only
// the simulated controllers; workDir and input are passed through as given.
TCliRun Cli(const TNetnsSegment& segment, std::vector<std::string> args,
            const std::string& workDir = "", const std::string& input = "") {
  return testing::RunCli(TRELVIX_CLI_PATH,
                         TCliCall{segment.PcNamespace(), std::move(args), workDir, input});
}

// The row's values as the window's editor loads them, for the fake editor.
void LoadRow(TProgramOnSegment& program) {
  // The address fields are dereferenced without a check, so the located row must hold addresses
  // that ParseAddress accepts, which the full kWmx40 and XPort rows used here do.
  auto& e = program.Editor;
  const auto& t = program.Table;
  e.Dhcp = t.AsBoolean(TField::DHCP);
  e.Addresses[TAddressField::IpAdr] = *devices::ParseAddress(t.AsString(TField::StoredIP));
  e.Addresses[TAddressField::NetMask] = *devices::ParseAddress(t.AsString(TField::Netmask));
  e.Addresses[TAddressField::Gateway] = *devices::ParseAddress(t.AsString(TField::Gateway));
  e.Addresses[TAddressField::RemoteHost] = *devices::ParseAddress(t.AsString(TField::RemoteHost));
  e.Port = t.AsInteger(TField::LocalPort);
  e.HostName = t.AsString(TField::Hostname);
  // A negative EthProtocol hides the protocol, and the clamp keeps the editor's value at zero: -1
  // gives ProtocolVisible false and Protocol 0, while 0 gives true and 0.
  e.ProtocolVisible = t.AsInteger(TField::EthProtocol) >= 0;
  e.Protocol = std::max(0, t.AsInteger(TField::EthProtocol));
}

// Apply as the window's button runs it, every confirmation answered OK.
void ApplyAsTheWindow(TProgramOnSegment& program) {
  // Four OK answers are queued for the confirmations BT_ApplyClick may ask, so the window's path
  // never stops at a question.
  program.Prompt.Answers.assign(4, true);
  // The window's own adapter address is passed along with the editor, the table, the state and the
  // prompt.
  devices::BT_ApplyClick(program.Editor, program.Table, program.State, program.Prompt, [] {},
                         program.Adapter.IpAdr);
  // Apply's exchanges run on the event loop, so the test waits until it is idle before reading
  // what the simulator received.
  program.RunUntilIdle();
}

// The JSON from the command line is compared field by field with the table the program builds from
// a search of the same segment.
TEST(CliSearch, JsonListsBothFamiliesWithTheFieldsTheWindowShows) {
  auto hosts = Controllers({kXPort20, kWmx40, kWmxLocked});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const TCliRun run = Cli(*segment, {"search", "--format", "json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto rows = nlohmann::json::parse(run.Out);

  // A second search, made by the program core on the same segment, gives the rows the window would
  // show.
  TProgramOnSegment program(*segment);
  program.Search(0);
  // Rows are matched by index, so the command line must list the controllers in the same order as
  // the table.
  ASSERT_EQ(rows.size(), program.Table.RecordCount());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& json = rows[i];
    const auto& row = program.Table.Row(i);
    // Setup0, the raw record, is the one field the JSON leaves out, hence kFieldCount - 1 members
    // in each row.
    EXPECT_EQ(json.size(), devices::kFieldCount - 1) << "every field but the raw record";
    for (const auto& def : devices::kFieldDefs) {
      const auto field = *devices::FieldByName(def.Name);
      if (field == TField::Setup0) continue;
      const std::string name(def.Name);
      ASSERT_TRUE(json.contains(name)) << name;
      // A null field must be JSON null, a Boolean or Integer field must keep its JSON type, and
      // every other field is compared as text.
      if (row.IsNull(field)) {
        EXPECT_TRUE(json[name].is_null()) << name;
      } else if (def.Type == devices::TFieldType::Boolean) {
        EXPECT_EQ(json[name], row.AsBoolean(field)) << name;
      } else if (def.Type == devices::TFieldType::Integer) {
        EXPECT_EQ(json[name], row.AsInteger(field)) << name;
      } else {
        EXPECT_EQ(json[name], row.AsString(field)) << name;
      }
    }
  }
  const std::string p = segment->Prefix() + ".";
  // The table's order is pinned to .20, .40, .44, so the spot checks below name their rows by
  // index.
  EXPECT_EQ(program.Addresses(), (std::vector<std::string>{p + "20", p + "40", p + "44"}));
  EXPECT_EQ(rows[0]["Type"], "X5");
  EXPECT_EQ(rows[1]["Hostname"], "press-40");
  EXPECT_EQ(rows[2]["MACAddress"], "00-50-C2-00-00-44");
}

// Two controllers alike but for their addresses: the command line edits the
// one, the core as the window drives it makes the same edit on the other.
TEST(CliSet, ChangesAnXPortAddressWithTheBytesTheWindowSends) {
  // Two XPorts alike but for their addresses and MACs; the command line edits .20 and the program
  // edits .21, so their record 0 writes can be compared byte for byte.
  auto hosts = Controllers(
      {kXPort20, R"({"family":"xport","ip":"{prefix}.21","mac":"00-20-4A-00-00-21","type":"X5"})"});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  // The MAC is given in lower case, and "--yes" answers the confirmation without stdin.
  const TCliRun run = Cli(*segment, {"set", "00-20-4a-00-00-20", "--ip", p + "30", "--port",
                                     "10002", "--remote-port", "0", "--yes"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("Apply new Network configuration to " + p + "20 (00-20-4A-00-00-20)"),
            std::string::npos)
      << run.Err;
  // After the write the command reports that the controller answers at its new address, .30.
  EXPECT_NE(run.Err.find("answers at " + p + "30"), std::string::npos) << run.Err;

  TProgramOnSegment program(*segment);
  program.Search(0);
  // The program takes the other controller, so the two writes go to different devices.
  ASSERT_TRUE(program.Table.Locate(p + "21"));
  LoadRow(program);
  program.Editor.Addresses[TAddressField::IpAdr] = *devices::ParseAddress(p + "31");
  program.Editor.Port = 10002;
  program.Editor.RemotePort = "0";
  ApplyAsTheWindow(program);
  EXPECT_TRUE(program.Table.Contains(p + "31"));

  // The command line's write comes first and the program's second, the order in which the test ran
  // them.
  const auto writes = RecordZeroWrites(*segment);
  ASSERT_EQ(writes.size(), 2u);
  std::string expected = writes[1];
  // Bytes 4 to 7 of record 0 hold the address, so byte 7 is its last octet: the program wrote .31
  // and the command line .30, and setting that byte to 30 must make the records equal.
  expected[4 + 3] = 30;  // the only difference: the address asked for
  EXPECT_EQ(writes[0], expected);
}

TEST(CliSet, ChangesAWmxHostNameWithTheJsonTheWindowSends) {
  std::string other = kWmx40;
  // Every "40" becomes "41", which moves the IP, the MAC, IPADDR and HOSTNAME together; no other
  // member of kWmx40 contains "40", and the search resumes at the replaced "41", which never
  // matches.
  for (std::size_t at = other.find("40"); at != std::string::npos; at = other.find("40", at)) {
    other.replace(at, 2, "41");
  }
  auto hosts = Controllers({kWmx40, other});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  // No "--yes" here; the "y" on stdin answers the confirmation.
  const TCliRun run = Cli(*segment, {"set", p + "40", "--hostname", "press-new"}, "", "y\n");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("Writing successful!\nController restarts"), std::string::npos) << run.Err;

  TProgramOnSegment program(*segment);
  program.Search(0);
  ASSERT_TRUE(program.Table.Locate(p + "41"));
  LoadRow(program);
  program.Editor.HostName = "press-new";
  ApplyAsTheWindow(program);

  // Both writes are kept in order, the command line's first and the program's second.
  auto requests = Requests(*segment, "writecfg");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["params"]["HOSTNAME"], "press-new");
  EXPECT_EQ(requests[0]["params"]["IPADDR"], p + "40");
  // Once IPADDR is overwritten, the whole request, method and every parameter included, must be
  // identical text.
  requests[1]["params"]["IPADDR"] = p + "40";  // the only difference: the controller's own
  EXPECT_EQ(requests[0].dump(), requests[1].dump());
}

// Three controllers that cannot be written: one on a foreign subnet, one whose simulator never
// acknowledges, and one that returns an error object.
TEST(CliSet, ARefusalOrMissingAnswerExitsOneWithTheProgramsMessage) {
  struct TCase {
    std::string Controller;
    std::string Target;
    std::vector<std::string> Values;
    std::string Message;
  };
  const std::vector<TCase> cases{
      {R"({"family":"xport","ip":"{foreign}.21","mac":"00-20-4A-00-00-21","type":"X5"})",
       "00-20-4A-00-00-21",
       {"--dhcp", "on"},
       "Device is unreachable, please assign temp. IP-Address first!"},
      {R"({"family":"xport","ip":"{prefix}.22","mac":"00-20-4A-00-00-22","type":"X5",)"
       R"("knobs":{"neverAck":true}})",
       "00-20-4A-00-00-22",
       {"--port", "10002"},
       "Timeout updating {prefix}.22"},
      {kWmxLocked, "00-50-C2-00-00-44", {"--dhcp", "on"}, "refused: Locked: unlock at the panel"},
  };
  // Each case gets a segment of its own, so one controller's state does not leak into the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    auto hosts = Controllers({c.Controller});
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    std::vector<std::string> args{"set", c.Target, "--yes"};
    args.insert(args.end(), c.Values.begin(), c.Values.end());
    const TCliRun run = Cli(*segment, args);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    std::string message = c.Message;
    // Only the first "{prefix}" is replaced; eight characters are the length of the placeholder.
    if (auto at = message.find("{prefix}"); at != std::string::npos) {
      message.replace(at, 8, segment->Prefix());
    }
    EXPECT_NE(run.Err.find(message), std::string::npos) << run.Err;
  }
}

TEST(CliSet, CancelledConfirmationSendsNothing) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  // "n" on stdin declines the confirmation, so the command must stop before any write.
  const TCliRun run =
      Cli(*segment, {"set", segment->Prefix() + ".20", "--port", "10002"}, "", "n\n");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Cancelled"), std::string::npos) << run.Err;
  // An empty list shows that no record 0 reached the controller.
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
}

// Two XPort controllers at .50, the second in a namespace of its own, and a
// WMX-OS controller at .60 beside the first XPort at .20.
std::vector<TControllerHost> SharedAddressSegment() {
  // The first host holds .20, .50 (MAC ...50), .40 and .60; the second host holds another .50 with
  // MAC ...51, so two devices share .50.
  auto hosts = Controllers(
      {kXPort20, R"({"family":"xport","ip":"{prefix}.50","mac":"00-20-4A-00-00-50","type":"X5"})",
       kWmx40, R"({"family":"wmxos","ip":"{prefix}.60","mac":"00-50-C2-00-00-60"})"});
  // Controllers returns a one-element vector, and its single host is taken as the second
  // namespace.
  hosts.push_back(Controllers(
      {R"({"family":"xport","ip":"{prefix}.50","mac":"00-20-4A-00-00-51","type":"X5"})"})[0]);
  return hosts;
}

TEST(CliConflict, ASearchNamesTheOtherMacAddressesInEveryFormAndExitsZero) {
  auto hosts = SharedAddressSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  const TCliRun json = Cli(*segment, {"search", "--format", "json"});
  ASSERT_EQ(json.ExitCode, 0) << json.Err;
  // The warning goes to stderr and counts addresses, not devices: one address shared by two
  // controllers gives "1 IP address", and the exit code stays 0.
  EXPECT_NE(json.Err.find("Address conflict: 1 IP address is used by more than one device."),
            std::string::npos)
      << json.Err;
  const auto rows = nlohmann::json::parse(json.Out);
  ASSERT_EQ(rows.size(), 4u) << json.Out;
  for (const auto& row : rows) {
    SCOPED_TRACE(row["IpAdr"].get<std::string>());
    // Only rows at the shared address carry OtherMACs; every other row must not have the member at
    // all.
    if (row["IpAdr"] != p + "50") {
      EXPECT_FALSE(row.contains("OtherMACs"));
      continue;
    }
    // Each .50 row must name the other device's MAC and never its own.
    const std::string other =
        row["MACAddress"] == "00-20-4A-00-00-50" ? "00-20-4A-00-00-51" : "00-20-4A-00-00-50";
    EXPECT_EQ(row["OtherMACs"], nlohmann::json::array({other}));
  }

  for (const char* format : {"csv", "table"}) {
    SCOPED_TRACE(format);
    const TCliRun run = Cli(*segment, {"search", "--format", format});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // In csv and table output the first line is the header, which must show the extra column.
    const std::string header = run.Out.substr(0, run.Out.find('\n'));
    EXPECT_NE(header.find("Other MAC addresses"), std::string::npos) << header;
    const std::size_t at = run.Out.find(p + "50");
    ASSERT_NE(at, std::string::npos);
    // The line runs from the first .50 entry to the end of that line.
    const std::string line = run.Out.substr(at, run.Out.find('\n', at) - at);
    // find differs from rfind only when the prefix occurs at least twice, so the line holds its
    // own MAC and the other one.
    EXPECT_NE(line.find("00-20-4A-00-00-5"), line.rfind("00-20-4A-00-00-5"))
        << "the row's own MAC address and the other one: " << line;
  }
}

TEST(CliConflict, WritesToASharedAddressAreRefusedAndTakingAnotherOnesAddressNeedsYes) {
  auto hosts = SharedAddressSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  // Both write commands must be refused at the shared address, even with "--yes".
  for (const auto& command :
       std::vector<std::vector<std::string>>{{"set", p + "50", "--port", "10002", "--yes"},
                                             {"factory-defaults", p + "50", "--yes"}}) {
    SCOPED_TRACE(command[0]);
    const TCliRun run = Cli(*segment, command);
    EXPECT_EQ(run.ExitCode, 1) << run.Err;
    EXPECT_NE(run.Err.find("The IP address " + p + "50 is used by more than one device"),
              std::string::npos)
        << run.Err;
  }
  // Neither a record 0 (124 bytes) nor a factory-defaults page (130 bytes) went out.
  for (int sim = 0; sim < 2; ++sim) {
    // Sizes 124 and 130 mark record 0 and factory-defaults pages; any other datagram, a query for
    // example, may still arrive.
    for (const std::string& d : Received(*segment, sim)) {
      EXPECT_TRUE(d.size() != 124 && d.size() != 130) << "a write reached controller " << sim;
    }
  }

  const std::string question =
      "The IP address " + p + "60 is already used by the controller 00-50-C2-00-00-60";
  // Without "--yes" and with nothing on stdin, the question about taking .60 gets no answer, which
  // counts as no and gives exit 1.
  const TCliRun asked = Cli(*segment, {"set", p + "20", "--ip", p + "60"});
  EXPECT_EQ(asked.ExitCode, 1);
  EXPECT_NE(asked.Err.find(question), std::string::npos) << asked.Err;
  EXPECT_TRUE(RecordZeroWrites(*segment).empty()) << "no answer is no";

  // With "--yes" the same change goes out although .60 is already taken.
  const TCliRun confirmed = Cli(*segment, {"set", p + "20", "--ip", p + "60", "--yes"});
  EXPECT_EQ(confirmed.ExitCode, 0) << confirmed.Err;
  const auto writes = RecordZeroWrites(*segment);
  ASSERT_EQ(writes.size(), 1u);
  // Bytes 4 to 7 of the one record 0 carry the new address, .60.
  EXPECT_EQ(writes[0].substr(4, 4), testing::AddressBytes(p + "60"));
}

TEST(CliFactoryDefaults, WritesTheSetupRecordFilesOfTheWorkingDirectory) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  QTemporaryDir folder;
  // The record files go into a temporary folder, which becomes the command's working directory.
  testing::WriteSetupRecordFiles(folder.path().toStdString());
  const TCliRun run = Cli(*segment, {"factory-defaults", segment->Prefix() + ".20", "--yes"},
                          folder.path().toStdString());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Err.find("This will reset the XPort factory defaults"), std::string::npos);

  // Records 7 down to 1 as the files hold them, then record 0.
  std::vector<int> written;
  for (const auto& d : Received(*segment)) {
    // Only 130-byte pages that begin with the three bytes shown are counted; byte 3 minus 0xC0
    // gives the record number.
    if (d.size() == 130 && d.compare(0, 3, std::string("\0\x01\0", 3)) == 0) {
      const int n = static_cast<std::uint8_t>(d[3]) - 0xC0;
      // The test's files fill each record with 0x11 * n + 3, so record 7 must arrive as 126 bytes
      // of 0x7A and record 1 as 126 bytes of 0x14.
      EXPECT_EQ(d.substr(4), std::string(126, static_cast<char>(0x11 * n + 3))) << n;
      written.push_back(n);
    }
  }
  // The pages must arrive from record 7 down to record 1, with no record left out or sent twice.
  EXPECT_EQ(written, (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  // After them exactly one record 0 is written.
  EXPECT_EQ(RecordZeroWrites(*segment).size(), 1u);
}

TEST(CliFactoryDefaults, OutcomesOfBothFamilies) {
  struct TCase {
    std::string Controller;
    std::string Target;
    int Exit;
    std::string Message;
  };
  const std::vector<TCase> cases{
      // No files in the working directory: the first record is missing.
      {kXPort20, "00-20-4A-00-00-20", 1, "File SetupRecord7.REC not found"},
      {kWmx40, "00-50-C2-00-00-40", 0,
       "Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing successful!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Target);
    auto hosts = Controllers({c.Controller});
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    // A fresh empty folder for each case keeps the files of one run out of the next.
    QTemporaryDir empty;
    const TCliRun run =
        Cli(*segment, {"factory-defaults", c.Target, "--yes"}, empty.path().toStdString());
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Err;
    EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
  }
}

// The window refuses it as Apply does, and the command line shares the command.
TEST(CliFactoryDefaults, AnUnreachableXPortIsRefusedAndNothingIsSent) {
  TControllerHost host;
  // The controller's host sits on the foreign subnet, so the PC cannot reach it at its own
  // address.
  host.Address = "{foreign}.9/24";
  host.Mac = "00:20:4a:aa:bb:09";
  host.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09","type":"X5"}]})";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  QTemporaryDir folder;
  testing::WriteSetupRecordFiles(folder.path().toStdString());
  const TCliRun run = Cli(*segment, {"factory-defaults", "00-20-4A-AA-BB-09", "--yes"},
                          folder.path().toStdString());
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find(devices::kApplyUnreachable), std::string::npos) << run.Err;
  // With "--yes" given, the absence of the question shows that the refusal came first.
  EXPECT_EQ(run.Err.find("Proceed?"), std::string::npos) << "refused before the question";
  // No 124-byte record 0 and no 130-byte page may have been sent.
  for (const std::string& d : Received(*segment)) {
    EXPECT_TRUE(d.size() != 124 && d.size() != 130) << "a setup record was written";
  }
}

TEST(CliTempIp, BringsAnUnreachableControllerIntoTheTableAsOk) {
  TControllerHost host;
  host.Address = "{foreign}.9/24";
  host.Mac = "00:20:4a:aa:bb:09";
  host.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09","type":"X5"}]})";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);

  // A search first lists the controller as Unreachable, the state temp-ip has to change.
  const TCliRun before = Cli(*segment, {"search", "--format", "json"});
  ASSERT_EQ(before.ExitCode, 0) << before.Err;
  const auto listed = nlohmann::json::parse(before.Out);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]["State"], "Unreachable");

  // The temporary address lies on the PC's own subnet, where the controller can be reached.
  const std::string temporary = segment->Prefix() + ".50";
  const TCliRun run =
      Cli(*segment, {"temp-ip", "00-20-4a-aa-bb-09", temporary, "--format", "json"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto rows = nlohmann::json::parse(run.Out);
  ASSERT_EQ(rows.size(), 1u);
  // The row now shows the temporary address, the Ok state and the MAC in upper-case dash form,
  // although the MAC was given in lower case.
  EXPECT_EQ(rows[0]["IpAdr"], temporary);
  EXPECT_EQ(rows[0]["State"], "Ok");
  EXPECT_EQ(rows[0]["MACAddress"], "00-20-4A-AA-BB-09");

  // A MAC no controller has: the entry is made, nobody takes the address.
  const std::string nobody = segment->Prefix() + ".60";
  // The address entry is made for any valid MAC, but no controller answers, so the command exits
  // 1.
  const TCliRun missed = Cli(*segment, {"temp-ip", "00-20-4A-00-00-99", nobody});
  EXPECT_EQ(missed.ExitCode, 1) << missed.Err;
  EXPECT_NE(missed.Err.find("Controller 00-20-4A-00-00-99 does not answer at " + nobody + "."),
            std::string::npos)
      << missed.Err;
}

// Exit code 2 covers malformed arguments and values that fail the program's checks, all found
// before anything is sent.
TEST(CliUsage, ErrorsExitTwo) {
  auto hosts = Controllers({kXPort20, kWmx40});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  struct TCase {
    std::vector<std::string> Args;
    std::string Says;
  };
  const std::vector<TCase> cases{
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"search", "--format", "xml"}, "--format is table, json or csv"},
      {{"set", p + "20"}, "set needs at least one value"},
      {{"set", p + "20", "--port", "70000"}, "--port needs a port number"},
      {{"search", "--adapter", "192.0.2.99"}, "no adapter has the address 192.0.2.99"},
      {{"temp-ip", "00-20-4A-AA-BB-GG", p + "50"}, "Invalid MAC address"},
      {{"set", p + "99", "--port", "10002"}, "no controller " + p + "99 in the table"},
      {{"set", p + "20", "--port", "80"},
       "Error local port! Valid values are between 1024 and 65535."},
      {{"set", p + "20", "--remote-port", "7"}, "--remote-port can only be the local port"},
      {{"set", p + "20", "--hostname", "node-1"}, "--hostname is set on WMX-OS controllers only"},
      {{"set", p + "40", "--hostname", "Press"},
       "Error hostname! Hostname contains illegal characters."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Says);
    const TCliRun run = Cli(*segment, c.Args);
    // Each message only has to appear somewhere in stderr.
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
  // After every case, neither family has received a write.
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());

  // A second address on the PC's adapter: the choice is the user's.
  ASSERT_EQ(std::system(("ip -n " + segment->PcNamespace() + " addr add " +
                         segment->ForeignPrefix() + ".1/24 dev eth0")
                            .c_str()),
            0);
  // With two addresses and no "--adapter", the search exits 2 and lists both addresses to choose
  // from.
  const TCliRun several = Cli(*segment, {"search"});
  EXPECT_EQ(several.ExitCode, 2);
  EXPECT_NE(several.Err.find(segment->PcAddress()), std::string::npos) << several.Err;
  EXPECT_NE(several.Err.find(segment->ForeignPrefix() + ".1"), std::string::npos) << several.Err;
  // Naming the PC's address picks the adapter, and the search finds the controllers again.
  const TCliRun named = Cli(*segment, {"search", "--adapter", segment->PcAddress()});
  EXPECT_EQ(named.ExitCode, 0) << named.Err;
  EXPECT_NE(named.Out.find(p + "40"), std::string::npos) << named.Out;
}

// A name with tabs around it once passed the check, outgrew the request and kept
// the program busy for good; it is refused before anything is sent.
TEST(CliSet, AHostNameWithTabsAroundItIsRefusedBeforeAnythingIsSent) {
  auto hosts = Controllers({kXPort20, kWmx40});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  // 25 tabs on each side plus "abc" make 53 characters, far over the 15 the program allows.
  const std::string tabs(25, '\t');
  const TCliRun run =
      Cli(*segment, {"set", segment->Prefix() + ".40", "--hostname", tabs + "abc" + tabs, "--yes"});
  EXPECT_EQ(run.ExitCode, 2) << run.Err;
  // The tabs count as the characters they are.
  EXPECT_NE(run.Err.find("Error hostname! Hostname is only allowed to be max. 15 characters long."),
            std::string::npos)
      << run.Err;
  // The command also names the option it refused.
  EXPECT_NE(run.Err.find("--hostname is not taken"), std::string::npos) << run.Err;
  // Nothing was sent to the WMX-OS controller.
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());
}

// A WMX-OS controller at a host number whose reported configuration has one
// member replaced (the value as JSON text).
std::string WmxReporting(int host, const std::string& member, const std::string& value) {
  // The host number sets the IP's last octet, the hostname and the MAC's last group, so host 41
  // gives .41, press-41 and 00-50-C2-00-00-41; the tests use two-digit hosts to keep the MAC's
  // form.
  const std::string h = std::to_string(host);
  nlohmann::json config = nlohmann::json::parse(
      R"({"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.)" + h +
      R"(","MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-)" +
      h + R"(","DHCP":0,"ETHPROT":0})");
  // value is parsed as JSON text: a string needs its quotes, as in "\"fe80::1\"", while "255"
  // becomes a number.
  config[member] = nlohmann::json::parse(value);
  return R"({"family":"wmxos","ip":"{prefix}.)" + h + R"(","mac":"00-50-C2-00-00-)" + h +
         R"(","config":)" + config.dump() + "}";
}

// Asked only for a port, the program writes back no value it cannot read as
// the controller reported it: the command refuses and names the option that
// must give it. A protocol it does not know is left out of the write, so the
// controller keeps its own.
TEST(CliSet, AReportedValueThatIsNoAddressIsNeverWrittenBackFromAGuess) {
  const struct {
    int Host;
    std::string Member;
    std::string Value;
    std::string Option;
  } cases[] = {
      {41, "IPADDR", R"("192.168.77.300")", "--ip"},
      {42, "IPADDR", R"("-1.2.3.4.5")", "--ip"},
      {43, "HOST", R"("999.999.999.999")", "--remote-host"},
      {44, "GATEWAY", R"("fe80::1")", "--gateway"},
      {45, "MASK", "255", "--mask"},
  };
  std::vector<std::string> controllers;
  // Hosts 41 to 45 each report one member that is not an IPv4 address.
  for (const auto& c : cases) controllers.push_back(WmxReporting(c.Host, c.Member, c.Value));
  // Host 46 reports protocol 7, a value the program does not know.
  controllers.push_back(WmxReporting(46, "ETHPROT", "7"));
  auto hosts = Controllers(controllers);
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  for (const auto& c : cases) {
    SCOPED_TRACE(c.Member + " " + c.Value);
    const std::string mac = "00-50-C2-00-00-" + std::to_string(c.Host);
    // Only the port is asked for, so the other values would have to come from what the controller
    // reported.
    const TCliRun run = Cli(*segment, {"set", mac, "--port", "5001", "--yes"});
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(c.Option + " is needed"), std::string::npos) << run.Err;
    // A string value is shown without its JSON quotes, and a number as its text: "255" shows as
    // "the controller reported \"255\"".
    const std::string shown = nlohmann::json::parse(c.Value).is_string()
                                  ? nlohmann::json::parse(c.Value).get<std::string>()
                                  : c.Value;
    EXPECT_NE(run.Err.find("the controller reported \"" + shown + "\""), std::string::npos)
        << run.Err;
  }
  EXPECT_TRUE(Requests(*segment, "writecfg").empty()) << "nothing was written";

  // Given the value, the write goes out with it.
  const TCliRun given = Cli(*segment, {"set", "00-50-C2-00-00-45", "--port", "5001", "--mask",
                                       "255.255.255.0", "--yes"});
  EXPECT_EQ(given.ExitCode, 0) << given.Err;
  // An unknown protocol does not stop the write.
  const TCliRun unknown = Cli(*segment, {"set", "00-50-C2-00-00-46", "--port", "5001", "--yes"});
  EXPECT_EQ(unknown.ExitCode, 0) << unknown.Err;
  const auto writes = Requests(*segment, "writecfg");
  // The refused cases wrote nothing, so these two are the only writes, in the order they were run.
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0]["params"]["MASK"], "255.255.255.0");
  EXPECT_EQ(writes[1]["params"]["PORT"], 5001);
  EXPECT_EQ(writes[1]["params"]["IPADDR"], p + "46");
  // ETHPROT is left out so the controller keeps protocol 7, while PORT and the reported IPADDR go
  // out.
  EXPECT_FALSE(writes[1]["params"].contains("ETHPROT")) << writes[1].dump();
}

// Addresses no controller can own, masks with gaps, negative parts and
// options that would be dropped are usage errors before anything is sent.
TEST(CliSet, ImpossibleValuesAreUsageErrorsAndNothingIsSent) {
  auto hosts = Controllers({kXPort20, kWmx40});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  const struct {
    std::string Target;
    std::vector<std::string> Values;
    std::string Says;
  } cases[] = {
      {p + "20", {"--ip", "255.255.255.255"}, "is the broadcast address"},
      {p + "20", {"--ip", "127.0.0.1"}, "is a loopback address"},
      {p + "20", {"--ip", "224.0.0.1"}, "is a multicast address"},
      {p + "20", {"--ip", "0.0.0.1"}, "is not a device address"},
      {p + "20", {"--ip", p + "0"}, "is the network address of its subnet"},
      {p + "40", {"--ip", p + "255"}, "is the broadcast address of its subnet"},
      {p + "20", {"--ip", segment->PcAddress()}, "is this PC's own address"},
      {p + "20", {"--ip", p + "-1"}, "--ip needs an IPv4 address"},
      {p + "40", {"--mask", "255.255.255.-0"}, "--mask needs an IPv4 address"},
      {p + "40", {"--mask", "255.0.255.0"}, "is not a netmask"},
      {p + "40", {"--dhcp", "on", "--ip", p + "30"}, "cannot be given with --dhcp on"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Says);
    std::vector<std::string> args{"set", c.Target, "--yes"};
    args.insert(args.end(), c.Values.begin(), c.Values.end());
    // "--yes" comes before the values, so the order of options on the command line does not
    // matter.
    const TCliRun run = Cli(*segment, args);
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
  EXPECT_TRUE(RecordZeroWrites(*segment).empty());
  EXPECT_TRUE(Requests(*segment, "writecfg").empty());
}

// A MAC in colon form names its controller; a host name is written as it was
// checked, without the blanks around it.
TEST(CliSet, AColonMacIsAMacAndAHostNameIsWrittenAsChecked) {
  auto hosts = Controllers({kXPort20, kWmx40});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  // A colon MAC in lower case selects the XPort at .20.
  const TCliRun xport = Cli(*segment, {"set", "00:20:4a:00:00:20", "--port", "10002", "--yes"});
  EXPECT_EQ(xport.ExitCode, 0) << xport.Err;
  const auto records = RecordZeroWrites(*segment);
  ASSERT_EQ(records.size(), 1u);
  // 10002 is 0x2712, written low byte first, so record bytes 24 and 25 are 0x12 and 0x27.
  EXPECT_EQ(records[0].substr(4 + 20, 2), std::string("\x12\x27", 2)) << "port 10002";

  const TCliRun wmx =
      Cli(*segment, {"set", "00:50:C2:00:00:40", "--hostname", " abc ", "--yes"});
  EXPECT_EQ(wmx.ExitCode, 0) << wmx.Err;
  const auto writes = Requests(*segment, "writecfg");
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0]["params"]["HOSTNAME"], "abc");
}

// An address that is no address is a usage error, not a refusal of the ARP cache.
TEST(CliTempIp, AnAddressThatCannotBeAssignedIsAUsageError) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  const struct {
    std::string Ip;
    std::string Says;
  } cases[] = {
      {p + "-50", "temp-ip needs an IPv4 address"},
      {p, "temp-ip needs an IPv4 address"},
      {p + "255", "Temp. IP-Address: " + p + "255 is the broadcast address of its subnet"},
      {segment->PcAddress(), "is this PC's own address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Ip);
    const TCliRun run = Cli(*segment, {"temp-ip", "00-20-4A-AA-BB-09", c.Ip});
    EXPECT_EQ(run.ExitCode, 2) << run.Err;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
    // None of these may get as far as the ARP entry, whose refusal would mention ARP.
    EXPECT_EQ(run.Err.find("ARP"), std::string::npos) << run.Err;
  }
  // No PERMANENT neighbour entry remains, so no static entry was added for the refused addresses.
  const std::string neighbours = testing::CommandOutput("ip -n " + segment->PcNamespace() +
                                                        " -4 neigh show dev eth0");
  EXPECT_EQ(neighbours.find("PERMANENT"), std::string::npos) << neighbours;
}

TEST(CliDeadline, ACommandThatRunsOutOfTimeExitsOneAndSaysSo) {
  auto hosts = Controllers({kXPort20});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  // A search takes several seconds; one is not enough.
  const auto start = std::chrono::steady_clock::now();
  // A one-second limit ends the search before it can finish.
  const TCliRun run = Cli(*segment, {"search", "--timeout", "1"});
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_NE(run.Err.find("trelvix-cli: no result after 1 s (--timeout); giving up."),
            std::string::npos)
      << run.Err;
  // stdout stays empty, since an unfinished search prints no partial table.
  EXPECT_TRUE(run.Out.empty()) << "no table from a search that did not end";
  // Under four seconds shows the command stopped at its deadline rather than after the whole
  // search.
  EXPECT_LT(took, std::chrono::seconds(4)) << "it gave up instead of finishing the search";
}

}  // namespace
}  // namespace trelvix::cli
