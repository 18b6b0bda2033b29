// What the technician sees selected is what a command acts on, and what the
// window shows is so: the highlight stays on the current row, confirmations name
// the controller, an unreachable XPort gets no factory defaults, the temporary
// address dialog offers only the selected XPort's MAC, an error row offers nothing
// to edit, Tab leaves the grid, and a desktop without a browser or PDF viewer
// still tells where to go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "devices/DeviceColumns.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/DesktopOpener.h"
#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/ModalDriver.h"
#include "support/QtPump.h"
#include "support/SetupRecordFixture.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using devices::TDeviceColumn;
using gui::TMainFrm;
using V = std::vector<std::string>;

// The rows the grid shows highlighted.
std::vector<int> Highlighted(TMainFrm& w) {
  std::vector<int> rows;
  // Rows come in the selection model's order; the tests compare against a single row, so the order
  // does not matter there.
  for (const QModelIndex& i : w.DG_DeviceList->selectionModel()->selectedRows()) {
    rows.push_back(i.row());
  }
  return rows;
}

// The receiver MAC of every frame carrying the method: start byte, the sender's
// MAC, the receiver's MAC, then the JSON text.
V FrameReceivers(const TNetnsSegment& segment, const std::string& method) {
  V out;
  for (const std::string& d : Received(segment)) {
    // A frame needs at least 14 bytes (start byte, two 6-byte MACs and some text), and anything
    // not starting with 0x02 is skipped.
    if (d.size() < 14 || d[0] != 0x02) continue;
    if (d.find("\"method\":\"" + method + "\"") == std::string::npos) continue;
    // Eighteen bytes hold six two-digit pairs, five dashes and the terminating null.
    char text[18];
    // Offset 7 skips the start byte and the sender's 6-byte MAC, landing on the receiver's.
    const auto* m = reinterpret_cast<const unsigned char*>(d.data() + 7);
    std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4],
                  m[5]);
    out.emplace_back(text);
  }
  return out;
}

// The setup-record writes (records 1 to 7, then record 0) the controllers received.
int RecordWrites(const TNetnsSegment& segment) {
  int n = 0;
  // Each received datagram of exactly 130 or 124 bytes counts once; the comparison adds 0 or 1.
  for (const std::string& d : Received(segment)) n += d.size() == 130 || d.size() == 124;
  return n;
}

// Runs the window in a folder holding the setup-record files, so Factory
// Defaults would find what it writes.
struct TInRecordFolder {
  QTemporaryDir Folder;
  // Initialised after Folder and before the constructor body, so it keeps the working directory
  // from before the change.
  std::filesystem::path Home = std::filesystem::current_path();
  TInRecordFolder() {
    WriteSetupRecordFiles(Folder.path().toStdString());
    std::filesystem::current_path(Folder.path().toStdString());
  }
  // The destructor body runs before Folder is destroyed, so the working directory is moved out of
  // the temporary folder before that folder is removed.
  ~TInRecordFolder() { std::filesystem::current_path(Home); }
};

TEST(WindowSelection, AClickBelowTheRowsKeepsTheControllerThatFactoryDefaultsNamesAndResets) {
  auto hosts = Segment({XPort(20), Wmx(40), Wmx(41)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTableView* grid = w.DG_DeviceList;

  // Rows are sorted by address (.20, .40, .41), so row 2 is the controller at .41.
  app.ClickRow(2);
  ASSERT_EQ(Highlighted(w), std::vector<int>{2});
  const QRect last = grid->visualRect(grid->model()->index(2, 0));
  // Forty pixels below the last row's bottom edge, in the viewport's empty area.
  const QPoint below(last.center().x(), last.bottom() + 40);
  ASSERT_TRUE(grid->viewport()->rect().contains(below));
  // Both preconditions make sure the click lands inside the grid but on no row.
  ASSERT_FALSE(grid->indexAt(below).isValid()) << "empty grid below the rows";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, below);
  app.Glance();
  EXPECT_EQ(Highlighted(w), std::vector<int>{2}) << "the highlight stays on the current row";
  // A Ctrl-click on the already selected row would normally deselect it in a multi-selection view;
  // here it must stay selected.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, last.center());
  EXPECT_EQ(Highlighted(w), std::vector<int>{2}) << "Ctrl and a click do not take it away";
  EXPECT_EQ(app.CurrentRow(), 2);
  EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".41");

  // One yes, for the single confirmation Factory Defaults asks.
  app.Boxes.Answers = {true};
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  ASSERT_TRUE(app.WaitDone());
  ASSERT_FALSE(app.Boxes.Seen.empty());
  EXPECT_EQ(app.Boxes.Texts()[0],
            Displayed("Factory Defaults for " + p +
                      ".41 (00-50-C2-00-00-41)\r\rAttention!\rThis "
                      "will set the factory defaults of device: WMX-Addr.: 41 (MAC-addr.: "
                      "00-50-C2-00-00-41)\r(The IP-addr. will be set to: 192.168.1.100)\r\r"
                      "Proceed?"));
  // Only the frames carrying resetcfg are looked at, and their receivers must be exactly the .41
  // controller's MAC.
  EXPECT_EQ(FrameReceivers(*segment, "resetcfg"), V{"00-50-C2-00-00-41"})
      << "the highlighted controller, and no other, is reset";
  // After the reset the list holds only .20 and .40.
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 40}));
}

TEST(WindowSelection, FactoryDefaultsRefuseAnUnreachableXPortAsApplyDoesAndSendNothing) {
  TControllerHost host;
  host.Mac = "00:20:4a:aa:bb:09";
  // The host sits on the segment's foreign prefix, so the program sees it but cannot reach it at
  // its own address.
  host.Address = "{foreign}.9/24";
  host.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09",)"
      R"("type":"X5"}]})";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TInRecordFolder records;
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  ASSERT_EQ(app.Column(static_cast<int>(TDeviceColumn::State)), V{"Unreachable"});
  // The datagram count before the command, to show later that nothing more arrived.
  const std::size_t heard = Received(*segment).size();

  // Two yes answers are queued so that a confirmation, had one been asked, would have gone ahead;
  // only the refusal box is expected.
  app.Boxes.Answers = {true, true};
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  app.WaitDone();
  EXPECT_EQ(app.Boxes.Texts(),
            V{Displayed("Device is unreachable, please assign temp. IP-Address first!")});
  EXPECT_EQ(Received(*segment).size(), heard) << "nothing was sent";
  EXPECT_EQ(RecordWrites(*segment), 0);
  // The state field stays 0, so no defaults run was started.
  EXPECT_EQ(w.State.DefaultZustand, 0);
  EXPECT_EQ(app.Addresses(), V{segment->ForeignPrefix() + ".9"}) << "the row stays";
}

TEST(WindowSelection, TheTemporaryAddressDialogOffersOnlyTheSelectedXPortsMac) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  // Selects the row, opens the temporary address dialog from the menu, reads the MAC it offers and
  // cancels it; "(no dialog)" stays if the dialog never shows.
  const auto macOffered = [&](int row) {
    app.ClickRow(row);
    std::string shown = "(no dialog)";
    // The handler is registered before the menu is chosen, because the dialog is modal and would
    // block until closed.
    WhenModal(w.FindMacDlg(), [&] {
      shown = w.FindMacDlg()->MacText();
      QTest::mouseClick(w.FindMacDlg()->Button1, Qt::LeftButton);  // Cancel
    });
    app.ChooseMenu(w.MenuSearch, "FindMACAddress1");
    // Waits for the Cancel click to hide the dialog, so the next call starts from a closed one.
    PumpUntil([&] { return !w.FindMacDlg()->isVisible(); });
    return shown;
  };
  EXPECT_EQ(macOffered(0), "00-20-4A-00-00-20");
  // A WMX-OS row gives the empty MAC mask rather than the XPort's MAC from the row before.
  EXPECT_EQ(macOffered(1), "  -  -  -  -  -  ") << "a WMX-OS row offers no MAC, not the last one";
  // Row 0 again, after the WMX-OS row, still offers the XPort's own MAC.
  EXPECT_EQ(macOffered(0), "00-20-4A-00-00-20");
  EXPECT_TRUE(app.Boxes.Seen.empty());
}

TEST(WindowSelection, AnErrorRowOffersNothingToEditAndASearchNeverShowsPortAndProtocolTogether) {
  // A controller that refuses every write: its answer adds an Error row.
  auto hosts = Segment(
      {XPort(20), Wmx(44, R"(,"error":{"message":"Locked","data":"unlock at the panel"})")});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  gui::TParameterEditor& e = *w.Editor;
  app.ClickRow(1);
  app.TypeInto(e.SE_Localport, "10002");
  // Three yes answers are queued for whatever confirmations Apply asks.
  app.Boxes.Answers = {true, true, true};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());
  // Exactly one write must have gone out before the Error row is inspected.
  ASSERT_EQ(Requests(*segment, "writecfg").size(), 1u);
  const V states = app.Column(static_cast<int>(TDeviceColumn::State));
  const auto error = std::find(states.begin(), states.end(), "Error");
  ASSERT_NE(error, states.end());
  // The box count now, to show later that the error row raised no new box.
  const std::size_t boxes = app.Boxes.Seen.size();

  app.ClickRow(static_cast<int>(error - states.begin()));
  EXPECT_TRUE(e.LB_Error->isVisible());
  EXPECT_EQ(e.LB_Error->text().toStdString(), "Controller error: Locked: unlock at the panel");
  // Every one of these inputs must be disabled on the Error row.
  for (QWidget* input : std::initializer_list<QWidget*>{e.CB_Dhcp, e.ED_IpAdr, e.ED_RemoteHost,
                                                        e.SE_Localport, e.ED_HostName}) {
    EXPECT_FALSE(input->isEnabled()) << input->objectName().toStdString();
  }
  // The port field is blank instead of showing 0.
  EXPECT_EQ(e.SE_Localport->text().trimmed().toStdString(), "") << "no port 0";
  EXPECT_FALSE(e.CB_ethProtocol->isVisible()) << "no UDP";
  app.TypeInto(e.SE_Localport, "5000");
  // Alt+A is pressed on the grid; Apply must be disabled, no box may appear and no write may go
  // out.
  app.Key(w.DG_DeviceList, Qt::Key_A, Qt::AltModifier);
  app.Glance();
  EXPECT_FALSE(w.BT_Apply->isEnabled());
  EXPECT_EQ(app.Boxes.Seen.size(), boxes) << app.Boxes.Texts().back();
  EXPECT_EQ(Requests(*segment, "writecfg").size(), 1u) << "nothing more was written";

  // Back on the XPort row, the error label hides and the inputs are editable with its address
  // again.
  app.ClickRow(0);
  EXPECT_FALSE(e.LB_Error->isVisible());
  EXPECT_TRUE(e.ED_IpAdr->isEnabled());
  EXPECT_EQ(e.ED_IpAdr->text().toStdString(), p + ".20");

  // While the search fills the rows, the editor shows either family's controls, never both.
  bool together = false;
  // Called on every pump while the search runs; it records any moment both family controls are
  // visible and ends the wait once the window is idle.
  const auto look = [&] {
    together |= e.CB_RemotePort->isVisible() && e.CB_ethProtocol->isVisible();
    return app.Idle();
  };
  app.Click(w.BT_SearchAll);
  // Pumping three timer intervals lets the search get going, so the wait below watches a search in
  // progress.
  PumpFor(3 * program::kTimerIntervalMs);
  ASSERT_FALSE(app.Idle()) << "searching";
  // Gives the search up to 60000 ms to finish.
  ASSERT_TRUE(PumpUntil(look, 60000));
  EXPECT_FALSE(together) << "Remote Port and Protocol were shown together";
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 44}));
}

TEST(WindowSelection, TabLeavesTheGridForTheEditorAndShiftTabKeepsTheFirstRow) {
  auto hosts = Segment({XPort(20), Wmx(40), XPort(21)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTableView* grid = w.DG_DeviceList;

  // Sorted by address the rows are .20, .21, .40, so row 1 is the XPort at .21.
  app.ClickRow(1);
  ASSERT_EQ(app.CurrentRow(), 1);
  QTest::keyClick(grid, Qt::Key_Tab);
  // Focus must move into the editor while the row and its values stay as they were.
  EXPECT_TRUE(w.Editor->isAncestorOf(QApplication::focusWidget()))
      << "Tab reaches the editor below the grid";
  EXPECT_EQ(app.CurrentRow(), 1);
  EXPECT_EQ(Highlighted(w), std::vector<int>{1});
  EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".21");

  app.ClickRow(0);
  // Shift+Tab on row 0 must move focus off the grid without jumping the selection to the last row.
  QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_NE(QApplication::focusWidget(), grid);
  EXPECT_EQ(app.CurrentRow(), 0) << "Shift+Tab on row 1 does not select the last row";
  EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), p + ".20");

  // Arrow keys still move the current row after the Tab handling.
  app.Key(grid, Qt::Key_Down);
  EXPECT_EQ(app.CurrentRow(), 1) << "the arrows still move from row to row";
  EXPECT_TRUE(app.Boxes.Seen.empty());
}

TEST(WindowSelection, WithoutABrowserOrPdfViewerTheAddressOrFileIsShownToOpenByHand) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  // The manual where the program looks for it first, beside the program: in a
  // folder of this test's own, for other tests find no manual beside theirs.
  const QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A program path inside the test's temporary folder; ManualPath gives the manual's place beside
  // it.
  const std::string program = folder.path().toStdString() + "/trelvix";
  const std::string manual = TMainFrm::ManualPath(program);
  QFile placed(QString::fromStdString(manual));
  // An empty file is enough; only its presence at that path matters.
  ASSERT_TRUE(placed.open(QIODevice::WriteOnly));
  placed.close();
  TWindowOnSegment app(*segment, program);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  // From here the opener reports that no handler exists, so each page or file opening should fall
  // back to a box showing the address or path.
  app.Opener.NoHandler = true;

  // Row 1 is the controller at .40; the double-click and the web setup menu both try its page,
  // then the help menu tries the manual.
  app.DoubleClickRow(1);
  app.ChooseMenu(w.MenuSetup, "WEBSetup1");
  app.ChooseMenu(w.MenuHelp, "Manual1");
  EXPECT_EQ(app.Opener.Opened,
            (V{"url http://" + p + ".40", "url http://" + p + ".40", "doc " + manual}));
  const std::string noBrowser = Displayed(gui::kNoBrowser + ("http://" + p + ".40"));
  // One box for each failed opening, in the same order as the attempts.
  EXPECT_EQ(app.Boxes.Texts(),
            (V{noBrowser, noBrowser, Displayed(gui::kNoDocumentViewer + manual)}));

  app.Opener.NoHandler = false;
  app.DoubleClickRow(0);
  // With a handler again, opening row 0's page adds no fourth box.
  EXPECT_EQ(app.Boxes.Seen.size(), 3u) << "a page that opens needs no box";
}

}  // namespace
}  // namespace trelvix::testing
