// The installed Windows programs, run by Wine inside the PC namespace of a
// segment of trelvix-sim controllers, set against the Linux programs on the
// same segment: what they print, what goes over the wire, and what the window
// lists and leaves in the registry.
//
// scripts/windows-program-tests.sh installs the programs into a Wine prefix
// and runs this with TRELVIX_WINDOWS_PROGRAM set to their folder and
// WINEPREFIX to the prefix, whose display driver is Wine's null driver.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/CliProcess.h"
#include "support/NetnsSegment.h"
#include "support/SetupRecordFixture.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

constexpr const char* kXPort20 =
    R"({"family":"xport","ip":"{prefix}.20","mac":"00-20-4A-00-00-20","type":"X5"})";
constexpr const char* kXPort21 =
    R"({"family":"xport","ip":"{prefix}.21","mac":"00-20-4A-00-00-21","type":"X5"})";
constexpr const char* kWmx40 =
    R"({"family":"wmxos","ip":"{prefix}.40","mac":"00-50-C2-00-00-40",)"
    R"("config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.40",)"
    R"("MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-40",)"
    R"("DHCP":0,"ETHPROT":0}})";
constexpr const char* kWmx41 =
    R"({"family":"wmxos","ip":"{prefix}.41","mac":"00-50-C2-00-00-41",)"
    R"("config":{"ID":"WMX-200","VERS":"2.1.4","PORT":10001,"IPADDR":"{prefix}.41",)"
    R"("MASK":"255.255.255.0","GATEWAY":"{prefix}.1","HOST":"0.0.0.0","HOSTNAME":"press-41",)"
    R"("DHCP":0,"ETHPROT":0}})";
constexpr const char* kWmxLocked =
    R"({"family":"wmxos","ip":"{prefix}.44","mac":"00-50-C2-00-00-44","config":{"ID":"WMX-200"},)"
    R"("error":{"message":"Locked","data":"unlock at the panel"}})";

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Both families in the PC's subnet, a controller that answers with an error,
// and an XPort outside the subnet that answers but cannot be reached.
std::vector<TControllerHost> MixedSegment() {
  TControllerHost local;
  local.SimConfig = std::string(R"({"controllers":[)") + kXPort20 + "," + kXPort21 + "," + kWmx40 +
                    "," + kWmx41 + "," + kWmxLocked + "]}";
  TControllerHost foreign;
  foreign.Address = "{foreign}.9/24";
  foreign.Mac = "00:20:4a:aa:bb:09";
  foreign.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09","type":"X5"}]})";
  return {local, foreign};
}

// Wine answers adapter queries from its prefix's server process: a server
// still running from before would list the namespace it started in. The
// next Wine program starts a new one in the namespace it runs in.
void EndWineServer() {
  // Without a server running there is nothing to end, and that is fine too.
  const int ended = std::system("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1");
  static_cast<void>(ended);
}

class WineProgramSegment : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = Env("TRELVIX_WINDOWS_PROGRAM");
    if (Folder.empty() || Env("WINEPREFIX").empty()) {
      GTEST_SKIP() << "TRELVIX_WINDOWS_PROGRAM and WINEPREFIX are not set "
                      "(scripts/windows-program-tests.sh sets them)";
    }
    EndWineServer();
  }
  void TearDown() override { EndWineServer(); }

  TCliRun WindowsCli(const TNetnsSegment& segment, std::vector<std::string> args,
                     const std::string& workDir = "") const {
    args.insert(args.begin(), Folder + "/trelvix-cli.exe");
    TCliRun run = RunCli("/usr/bin/wine", TCliCall{segment.PcNamespace(), args, workDir, ""});
    return run;
  }
  static TCliRun LinuxCli(const TNetnsSegment& segment, std::vector<std::string> args,
                          const std::string& workDir = "") {
    return RunCli(TRELVIX_CLI_PATH, TCliCall{segment.PcNamespace(), std::move(args), workDir, ""});
  }

  std::string Folder;
};

TEST_F(WineProgramSegment, AdaptersListsThePcsAdapter) {
  auto hosts = MixedSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const TCliRun run = WindowsCli(*segment, {"adapters"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_NE(run.Out.find(segment->PcAddress()), std::string::npos) << run.Out;
  // Only the namespace's one adapter with an address; the machine's own are not in it.
  EXPECT_EQ(run.Out.find("10.0."), std::string::npos) << run.Out;
}

// The controllers the PC can reach. The one outside its subnet is left out:
// Wine pins the program's socket to the adapter, and Linux then sends to an
// address with no route as if it were on the link, so under Wine its record
// is read, which neither Windows nor Linux can do.
TEST_F(WineProgramSegment, SearchPrintsTheSameBytesAsTheLinuxProgram) {
  auto hosts = MixedSegment();
  hosts.pop_back();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  for (const char* format : {"json", "csv"}) {
    SCOPED_TRACE(format);
    const TCliRun windows = WindowsCli(*segment, {"search", "--format", format});
    const TCliRun linux = LinuxCli(*segment, {"search", "--format", format});
    ASSERT_EQ(windows.ExitCode, 0) << windows.Err;
    ASSERT_EQ(linux.ExitCode, 0) << linux.Err;
    EXPECT_EQ(windows.Out, linux.Out);
    if (std::string(format) == "json") {
      const auto rows = nlohmann::json::parse(windows.Out);
      ASSERT_EQ(rows.size(), 5u) << windows.Out;
      std::vector<std::string> types;
      for (const auto& row : rows) types.push_back(row["Type"].get<std::string>());
      EXPECT_EQ(types, (std::vector<std::string>{"X5", "X5", "WMX-200", "WMX-200", "WMX-200"}));
    }
  }
}

// The same edit by each program on two controllers alike but for their
// addresses: the datagrams differ only where the addresses do.
TEST_F(WineProgramSegment, SetSendsWhatTheLinuxProgramSends) {
  auto hosts = MixedSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";

  const TCliRun windowsXPort = WindowsCli(*segment, {"set", "00-20-4a-00-00-20", "--port",
                                                     "10002", "--remote-port", "0", "--yes"});
  EXPECT_EQ(windowsXPort.ExitCode, 0) << windowsXPort.Err;
  const TCliRun linuxXPort = LinuxCli(*segment, {"set", "00-20-4a-00-00-21", "--port", "10002",
                                                 "--remote-port", "0", "--yes"});
  EXPECT_EQ(linuxXPort.ExitCode, 0) << linuxXPort.Err;
  const auto writes = RecordZeroWrites(*segment);
  ASSERT_EQ(writes.size(), 2u);
  std::string expected = writes[1];
  expected[4 + 3] = 20;  // the record holds the controller's own address
  EXPECT_EQ(writes[0], expected);

  const TCliRun windowsWmx = WindowsCli(*segment, {"set", p + "40", "--hostname", "press-new",
                                                   "--yes"});
  EXPECT_EQ(windowsWmx.ExitCode, 0) << windowsWmx.Err;
  const TCliRun linuxWmx = LinuxCli(*segment, {"set", p + "41", "--hostname", "press-new",
                                               "--yes"});
  EXPECT_EQ(linuxWmx.ExitCode, 0) << linuxWmx.Err;
  auto requests = Requests(*segment, "writecfg");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0]["params"]["HOSTNAME"], "press-new");
  requests[1]["params"]["IPADDR"] = p + "40";
  EXPECT_EQ(requests[0].dump(), requests[1].dump());
}

TEST_F(WineProgramSegment, FactoryDefaultsWritesRecordsSevenToZero) {
  auto hosts = MixedSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  QTemporaryDir folder;
  WriteSetupRecordFiles(folder.path().toStdString());
  const TCliRun run = WindowsCli(*segment, {"factory-defaults", segment->Prefix() + ".20", "--yes"},
                                 folder.path().toStdString());
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  std::vector<int> written;
  for (const auto& d : Received(*segment)) {
    if (d.size() == 130 && d.compare(0, 3, std::string("\0\x01\0", 3)) == 0) {
      const int n = static_cast<std::uint8_t>(d[3]) - 0xC0;
      EXPECT_EQ(d.substr(4), std::string(126, static_cast<char>(0x11 * n + 3))) << n;
      written.push_back(n);
    }
  }
  EXPECT_EQ(written, (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(RecordZeroWrites(*segment).size(), 1u) << "record 0 last";
}

// What a screenshot run left beside its picture: the grid, a blank line, the
// entry fields.
struct TShownText {
  std::vector<std::string> GridLines;
  std::string Fields;
};

TShownText ReadShownText(const std::string& file) {
  std::ifstream in(file);
  TShownText shown;
  std::string line;
  while (std::getline(in, line) && !line.empty()) shown.GridLines.push_back(line);
  std::stringstream rest;
  rest << in.rdbuf();
  shown.Fields = rest.str();
  return shown;
}

// The window on Wine's X11 driver and a virtual screen: its start-up search
// lists every controller, it shows the grid and the fields the Linux window
// shows on the same segment, and its placement is in the registry once it
// closed.
TEST_F(WineProgramSegment, TheWindowShowsWhatTheLinuxWindowShowsAndKeepsItsPlacement) {
  auto hosts = MixedSegment();
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string shot = Env("TRELVIX_WINDOWS_SCREENSHOT").empty()
                               ? ::testing::TempDir() + "windows-main-window.png"
                               : Env("TRELVIX_WINDOWS_SCREENSHOT");
  std::remove(shot.c_str());
  std::remove((shot + ".txt").c_str());
  std::string windowsShot = "Z:" + shot;
  for (char& c : windowsShot) c = c == '/' ? '\\' : c;

  auto wine = [&](std::vector<std::string> args) {
    return RunCli("/usr/bin/wine", TCliCall{segment->PcNamespace(), std::move(args), "", ""});
  };
  const std::string drivers = "HKCU\\Software\\Wine\\Drivers";
  ASSERT_EQ(wine({"reg", "add", drivers, "/v", "Graphics", "/d", "x11", "/f"}).ExitCode, 0);
  // Wine's GDI leaves the text of Qt's line edits undrawn with Qt's native
  // font engine (the fields hold it, the picture shows them empty); Qt's own
  // FreeType engine draws through Wine as the native engine does on Windows.
  const TCliRun window = RunCli(
      "/usr/bin/xvfb-run",
      TCliCall{segment->PcNamespace(),
               {"-a", "-s", "-screen 0 1366x768x24", "/usr/bin/wine", Folder + "/trelvix.exe",
                "-platform", "windows:fontengine=freetype", "--screenshot", windowsShot,
                segment->Prefix() + ".20"},
               "",
               ""});
  EndWineServer();
  const TCliRun placement =
      wine({"reg", "query", "HKCU\\Software\\ZEL\\Trelvix\\MainFrm"});
  wine({"reg", "add", drivers, "/v", "Graphics", "/d", "null", "/f"});
  EXPECT_EQ(window.ExitCode, 0) << window.Err;

  QTemporaryDir linuxHome;
  ASSERT_TRUE(linuxHome.isValid());
  const std::string linuxShot = linuxHome.path().toStdString() + "/linux.png";
  const TCliRun linuxWindow = RunCli(
      "/usr/bin/env",
      TCliCall{segment->PcNamespace(),
               {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + linuxHome.path().toStdString(),
                TRELVIX_GUI_PATH, "--screenshot", linuxShot, segment->Prefix() + ".20"},
               "",
               ""});
  ASSERT_EQ(linuxWindow.ExitCode, 0) << linuxWindow.Err;

  const TShownText windows = ReadShownText(shot + ".txt");
  const TShownText linux = ReadShownText(linuxShot + ".txt");
  // The network, the selected controller in the editor, every field as on Linux.
  EXPECT_NE(windows.Fields.find("ED_Network\t" + segment->Prefix() + ".255\n"), std::string::npos)
      << windows.Fields;
  EXPECT_NE(windows.Fields.find("ED_IpAdr\t" + segment->Prefix() + ".20\n"), std::string::npos)
      << windows.Fields;
  EXPECT_EQ(windows.Fields, linux.Fields);
  // Every row as on Linux, but for the controller outside the subnet: Wine
  // pins its sockets to the adapter, and Linux then sends to an address with
  // no route as if it were on the link, so the Windows program under Wine
  // reads a record that Windows and Linux cannot reach.
  ASSERT_EQ(linux.GridLines.size(), 7u) << ::testing::PrintToString(linux.GridLines);
  ASSERT_EQ(windows.GridLines.size(), linux.GridLines.size())
      << ::testing::PrintToString(windows.GridLines);
  for (std::size_t i = 0; i < linux.GridLines.size(); ++i) {
    if (linux.GridLines[i].find("Unreachable") != std::string::npos) {
      EXPECT_EQ(windows.GridLines[i].substr(0, windows.GridLines[i].find("Unreachable")),
                linux.GridLines[i].substr(0, linux.GridLines[i].find("Unreachable")));
      continue;
    }
    EXPECT_EQ(windows.GridLines[i], linux.GridLines[i]);
  }
  std::ifstream picture(shot, std::ios::binary);
  EXPECT_TRUE(picture.good()) << shot;

  EXPECT_EQ(placement.ExitCode, 0) << placement.Err;
  EXPECT_NE(placement.Out.find("Geometry"), std::string::npos) << placement.Out;
  EXPECT_NE(placement.Out.find("Columns"), std::string::npos) << placement.Out;
}

}  // namespace
}  // namespace trelvix::testing
