// What a technician does with the list a search found, through the window's own
// widgets: exports it to a file, copies a row for a spreadsheet, and filters the
// grid down to the controllers they look for.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/CliProcess.h"
#include "support/QtPump.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using gui::TMainFrm;
using V = std::vector<std::string>;

// Reads the whole file in binary mode so its bytes are compared as written; a file that does not
// exist yet yields an empty string, which the export loop takes as not yet written.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// std::getline yields no part after a final separator, so "a\nb\n" splits into two parts while
// "a,,b" keeps its empty middle part; an empty text gives no parts.
V Split(const std::string& text, char separator) {
  V out;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) out.push_back(part);
  return out;
}

QAction* MenuItem(QMenu* menu, const char* name) {
  for (QAction* a : menu->actions()) {
    if (a->objectName() == name) return a;
  }
  return nullptr;
}

// Each file type is exported through the File menu and checked field by field, and is then
// compared byte for byte with what the command line prints.
TEST(WindowListTools, ExportWritesTheListInTheChosenFileTypeAsTheCommandLineWritesIt) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  ASSERT_EQ(app.Addresses(), Hosts(p, {20, 40}));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  // Pairs the file type the window is told was picked with the file name and the --format value
  // that gives the same output on the command line.
  struct TCase {
    const char* FileType;
    const char* Name;
    const char* CliFormat;
  };
  // Holds each written text until the window is closed, because the command line runs only after
  // that.
  std::vector<std::pair<std::string, std::string>> exported;  // format, file
  for (const TCase& c : {TCase{gui::kCsvFileType, "list.csv", "csv"},
                         TCase{gui::kJsonFileType, "list.json", "json"}}) {
    SCOPED_TRACE(c.Name);
    const std::string path = dir.filePath(c.Name).toStdString();
    // The dialog hands this choice back the next time it is asked, so the export goes to this path
    // in this type.
    app.SaveDialog.Answer = gui::TSaveChoice{path, c.FileType};
    // Counted before the export; the same count afterwards shows that the file was filled from the
    // grid's rows without asking the controllers again.
    const std::size_t wireBefore = Received(*segment).size();
    app.ChooseMenu(w.MenuFile, "ExportDeviceList1");
    // Pumps the event loop until the file has content, since nothing else tells the test when the
    // write has ended.
    ASSERT_TRUE(PumpUntil([&] { return !FileText(path).empty(); }));
    EXPECT_EQ(Received(*segment).size(), wireBefore) << "exporting sends nothing";
    EXPECT_EQ(app.StatusLine(), "2 devices exported to " + path);
    const std::string written = FileText(path);
    if (std::string(c.CliFormat) == "csv") {
      const V lines = Split(written, '\n');
      // A header plus one line per controller; the final newline adds no part, because Split drops
      // it.
      ASSERT_EQ(lines.size(), 3u) << written;
      EXPECT_EQ(lines[0],
                "IP address,State,Stored IP,DHCP,Netmask,Gateway,MAC address,Version,"
                "Additional information,Type,Port,RemoteHost,Error message");
      EXPECT_EQ(Split(lines[1], ',').at(0), p + ".20");
      // Index 6 is the MAC address column in the header above, with IP address at 0; the second
      // data row is the controller at host 40.
      EXPECT_EQ(Split(lines[2], ',').at(6), "00-50-C2-00-00-40");
    } else {
      const auto rows = nlohmann::json::parse(written);
      ASSERT_EQ(rows.size(), 2u) << written;
      EXPECT_EQ(rows[0]["IpAdr"], p + ".20");
      EXPECT_EQ(rows[1]["Hostname"], "press-40");
      EXPECT_EQ(rows[1]["DHCP"], false);
    }
    exported.push_back({c.CliFormat, written});
  }
  EXPECT_EQ(app.SaveDialog.Asked, 2);
  // gtest builds the message after << only when the expectation fails, so front() is read only
  // when a box was seen.
  EXPECT_TRUE(app.Boxes.Seen.empty()) << app.Boxes.Texts().front();

  // The same controllers listed by the command line in the same segment give the same
  // bytes; it needs the port the window holds.
  app.Close();
  for (const auto& [format, written] : exported) {
    SCOPED_TRACE(format);
    // Runs the command line search in the segment's PC namespace with the format the window
    // exported; its standard output must equal the file's bytes.
    const TCliRun cli = RunCli(
        TRELVIX_CLI_PATH, TCliCall{segment->PcNamespace(), {"search", "--format", format}, "", ""});
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    EXPECT_EQ(written, cli.Out);
  }
  // The window's search at start and one by each command line run.
  EXPECT_EQ(Requests(*segment, "readcfg").size(), 3u);
}

TEST(WindowListTools, ACancelledExportWritesNothingAndAnUnwritableFileIsReported) {
  auto hosts = Segment({XPort(20)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());

  app.SaveDialog.Answer.reset();
  app.ChooseMenu(w.MenuFile, "ExportDeviceList1");
  // Waits only for the question; the Glance then gives the window's ticks time for anything a
  // cancel might still start.
  ASSERT_TRUE(PumpUntil([&] { return app.SaveDialog.Asked == 1; }));
  app.Glance();
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_EQ(app.StatusLine(), "");
  EXPECT_TRUE(app.Boxes.Seen.empty());

  // The folder "missing" is never created, so the file cannot be opened and the window must show a
  // box instead of a status line.
  const std::string path = dir.filePath("missing/list.csv").toStdString();
  app.SaveDialog.Answer = gui::TSaveChoice{path, gui::kCsvFileType};
  app.ChooseMenu(w.MenuFile, "ExportDeviceList1");
  ASSERT_TRUE(PumpUntil([&] { return !app.Boxes.Seen.empty(); }));
  // rfind(text, 0) == 0 is a prefix test: the message must start with the path, and the system's
  // reason after the colon is left unchecked.
  EXPECT_EQ(app.Boxes.Seen.front().Text.rfind(
                Displayed("The device list could not be written to " + path + ": "), 0),
            0u)
      << app.Boxes.Seen.front().Text;
  EXPECT_EQ(app.StatusLine(), "");
}

TEST(WindowListTools, CtrlCInTheGridCopiesTheSelectedRowWithTheTitlesSeparatedByTabs) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QApplication::clipboard()->clear();

  // With the grid showing hosts 20 and 40 in that order, row 1 is the controller at host 40.
  app.ClickRow(1);
  ASSERT_EQ(app.CurrentRow(), 1);
  app.Key(w.DG_DeviceList, Qt::Key_C, Qt::ControlModifier);
  const V lines = Split(QApplication::clipboard()->text().toStdString(), '\n');
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            "IP address\tState\tStored IP\tDHCP\tNetmask\tGateway\tMAC address\tVersion\t"
            "Additional information\tType\tPort\tRemoteHost\tError message");
  // The line ends in a tab followed by nothing: the Error message column is empty but keeps its
  // place.
  EXPECT_EQ(lines[1], p + ".40\tOk\t" + p + ".40\tfalse\t255.255.255.0\t" + p +
                          ".1\t00-50-C2-00-00-40\t2.1.4\tWMX-Addr.: 40\tWMX-200\t10001\t0.0.0.0\t");
  EXPECT_TRUE(app.Boxes.Seen.empty());
}

TEST(WindowListTools, TheFilterShowsMatchingRowsAndCommandsActOnTheVisibleRow) {
  auto hosts = Segment({XPort(20), XPort(21), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  ASSERT_EQ(app.CurrentRow(), 0);

  // Ctrl+F from the grid puts the cursor into the filter.
  app.Key(w.DG_DeviceList, Qt::Key_F, Qt::ControlModifier);
  ASSERT_EQ(QApplication::focusWidget(), w.ED_Filter);
  QTest::keyClicks(w.ED_Filter, "c2-00");  // the WMX-OS controller's MAC address, other case
  app.Glance();
  // Only host 40's MAC address contains the text, which matches regardless of case.
  EXPECT_EQ(app.Addresses(), Hosts(p, {40}));
  EXPECT_EQ(app.CurrentRow(), 0);
  EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".40") << "the hidden row gave way";
  EXPECT_EQ(w.MD_XPort.RecordCount(), 3u) << "the table keeps every row";

  app.DoubleClickRow(0);
  // The double click acts on the visible row, so the opener records host 40's page and not host
  // 20's.
  EXPECT_EQ(app.Opener.Opened, V{"url http://" + p + ".40"});

  // A new search keeps the filter, and the visible row is current again.
  const std::size_t readcfg = Requests(*segment, "readcfg").size();
  app.Click(w.BT_SearchAll);
  ASSERT_TRUE(app.WaitDone());
  EXPECT_EQ(Requests(*segment, "readcfg").size(), readcfg + 1);
  EXPECT_EQ(w.ED_Filter->text().toStdString(), "c2-00");
  EXPECT_EQ(app.Addresses(), Hosts(p, {40}));
  ASSERT_TRUE(PumpUntil([&] { return app.CurrentRow() == 0; }));
  EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".40");

  // With a change waiting, Apply is there until no row is visible.
  app.TypeInto(w.Editor->ED_HostName, "press-41");
  EXPECT_TRUE(w.BT_Apply->isEnabled());
  // Typing "x" after "c2-00" gives "c2-00x", which no row contains.
  w.ED_Filter->setFocus(Qt::MouseFocusReason);
  QTest::keyClicks(w.ED_Filter, "x");
  app.Glance();
  EXPECT_TRUE(app.Addresses().empty());
  // With no visible row, the pending change has no row to act on, so Apply and the row commands
  // below are disabled.
  EXPECT_FALSE(w.BT_Apply->isEnabled());
  EXPECT_FALSE(MenuItem(w.MenuSetup, "WEBSetup1")->isEnabled());
  EXPECT_FALSE(MenuItem(w.MenuSpecial, "FactoryDefaults1")->isEnabled());
  EXPECT_FALSE(w.CopyRow1->isEnabled());

  // Esc clears the filter: every row is back, the current one still selected.
  app.Key(w.ED_Filter, Qt::Key_Escape);
  app.Glance();
  EXPECT_EQ(w.ED_Filter->text().toStdString(), "");
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 21, 40}));
  // Row 2 is host 40 in the unfiltered order 20, 21, 40: the same controller that was current
  // under the filter.
  EXPECT_EQ(app.CurrentRow(), 2);
  EXPECT_TRUE(w.BT_Apply->isEnabled());
  EXPECT_TRUE(MenuItem(w.MenuSetup, "WEBSetup1")->isEnabled());
  EXPECT_TRUE(app.Boxes.Seen.empty()) << app.Boxes.Texts().front();
}

}  // namespace
}  // namespace trelvix::testing
