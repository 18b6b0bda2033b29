/*
 * Tests of the main window built from TMainFrmSeams, whose adapter lister, prompt, opener,
 * sequence hooks, ARP and connector are recording objects, so each test reads back what the window
 * asked of them. Open() constructs and shows the window; during construction it picks an adapter,
 * asking through TAdapterAuswahlDlg when more than one is listed, so any answer must be scheduled
 * before Open. Tests then call Timer1Timer by hand and set the search states to move the window
 * between busy and idle, and check the grid, the menus, the cursor and the editor. The settings
 * are cleared in SetUp, so column order and placement saved by one test do not reach the next. The
 * datagram tests run the window and a controller in the network namespaces of a test segment.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <memory>

#include "gui/AdapterAuswahlDlg.h"
#include "gui/DesktopOpener.h"
#include "gui/DeviceListModel.h"
#include "gui/FindMacDlg.h"
#include "gui/GradientProgressBar.h"
#include "gui/GridColumnWidths.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "gui/QtPrompt.h"
#include "gui/SplashFrm.h"
#include "support/ModalDriver.h"
#include "support/NetnsSegment.h"
#include "support/PlainUdp.h"
#include "support/QtPump.h"
#include "support/RecordingArp.h"
#include "support/RecordingShell.h"
#include "support/RowBuilder.h"
#include "support/ScriptedPrompt.h"
#include "support/ShellSeams.h"

namespace trelvix::gui {
namespace {

using testing::Adapter;
using testing::Row;
using testing::TFixedLister;
using testing::TRecordingArp;
using testing::TRecordingConnector;
using testing::TRecordingHooks;
using testing::TRecordingOpener;
using testing::TScriptedPrompt;

// Answers the adapter dialog that the window puts up while it opens by
// clicking the named button; counts the dialogs it answered.
void AnswerDialogWith(const char* button, const std::shared_ptr<int>& answered) {
  // The callback runs when the next modal appears; anything that is not an adapter dialog with a
  // button of that object name is a failure and is closed, so Open does not block.
  testing::WhenNextModal([button, answered](QWidget* modal) {
    auto* dialog = dynamic_cast<TAdapterAuswahlDlg*>(modal);
    auto* b = dialog ? dialog->findChild<QPushButton*>(button) : nullptr;
    if (!b) {
      ADD_FAILURE() << "no adapter dialog with " << button;
      modal->close();
      return;
    }
    // Counted only when the button exists, so the count shows that a dialog was answered.
    ++*answered;
    b->click();
  });
}

// Records like TScriptedPrompt; with KeepOpenUntil set, a message stays "open" as a
// modal box does, running the event loop (so datagrams are still handled) until the
// condition holds.
class TModalPrompt : public TScriptedPrompt {
 public:
  // While it is empty, Message only records, like TScriptedPrompt.
  std::function<bool()> KeepOpenUntil;
  std::function<void()> WhileOpen;  // what happens while the box is up
  // Open counts the boxes currently inside Message; MostOpen keeps the highest count, which
  // reaches 2 if an error during the pumping below calls Message again.
  int Open = 0;
  int MostOpen = 0;

  void Message(const std::string& text) override {
    TScriptedPrompt::Message(text);
    if (!KeepOpenUntil) return;
    MostOpen = std::max(MostOpen, ++Open);
    // Runs before pumping, so what it sends arrives while the box is still up.
    if (WhileOpen) WhileOpen();
    // Keeps the event loop running, with a limit of 5000, until the condition holds.
    testing::PumpUntil(KeepOpenUntil, 5000);
    --Open;
  }
};

class MainWindow : public ::testing::Test {
 protected:
  TFixedLister lister;
  TModalPrompt prompt;
  TRecordingOpener opener;
  TRecordingHooks hooks;
  TRecordingArp arp;
  TRecordingConnector connector;
  std::unique_ptr<TMainFrm> window;
  // Shared with the dialog answers, which may outlive a failed test.
  std::shared_ptr<int> dialogsAnswered = std::make_shared<int>(0);

  void SetUp() override {
    // Cleared so that column order and window placement saved by earlier tests are not read back.
    QSettings("ZEL", "Trelvix").clear();
    // A single adapter means the window starts without the adapter dialog.
    lister.Listing.Adapters = {Adapter("lo", 1, "127.0.0.1", "255.0.0.0")};
  }
  void TearDown() override { window.reset(); }

  // Without a segment of its own the window binds a free port: this process shares
  // the host's loopback with any other test run.
  TMainFrm& Open(const std::string& port = "0") {
    TMainFrmSeams seams;
    seams.Adapters = &lister;
    seams.Prompt = &prompt;
    seams.Opener = &opener;
    seams.Sequences = &hooks;
    seams.Arp = &arp;
    seams.Connector = &connector;
    seams.ShowSplash = false;
    seams.Port = port;
    // Adapter choice and the start of the search happen here, so a dialog answer must be scheduled
    // before Open is called.
    window = std::make_unique<TMainFrm>(seams);
    window->show();
    return *window;
  }
};

TEST_F(MainWindow, OneAdapterStartsSearchingWithoutTheDialog) {
  TMainFrm& w = Open();
  EXPECT_EQ(w.windowTitle(), "Trelvix V4.0 Build 1");
  EXPECT_EQ(w.ED_Network->text(), "127.255.255.255");
  EXPECT_EQ(w.AdapterAuswahlDlg()->SG_Adapters->item(0, 0), nullptr) << "the dialog was not filled";
  EXPECT_FALSE(w.Terminated());
  EXPECT_EQ(w.State.FSearchZustand, 1);
  EXPECT_EQ(w.State.BCSearchZustand, 3);
  EXPECT_EQ(w.State.AdditionalScans, 2);
  EXPECT_GE(w.State.WMXOSSessionID, 0);
  EXPECT_LE(w.State.WMXOSSessionID, 65534);
  EXPECT_EQ(w.UDPServer1.BindingIP(), "127.0.0.1");
  EXPECT_EQ(w.UDPServer1.Port(), "0");
  // A default seams object carries the window's normal port.
  EXPECT_EQ(TMainFrmSeams().Port, "30718") << "the window's own port, unless a test moves it";
  EXPECT_TRUE(w.UDPServer1.Active());
  EXPECT_GE(w.minimumWidth(), 600);
  EXPECT_GE(w.minimumHeight(), 350);
}

// A second adapter brings up the dialog; Button1 cancels, which terminates the window, leaves
// index -1 and an empty network, and starts no search.
TEST_F(MainWindow, SeveralAdaptersAskAndCancelEndsTheProgram) {
  lister.Listing.Adapters.push_back(Adapter("eth9", 7, "10.1.2.3", "255.255.0.0"));
  AnswerDialogWith("Button1", dialogsAnswered);
  TMainFrm& w = Open();
  EXPECT_EQ(*dialogsAnswered, 1);
  EXPECT_TRUE(w.Terminated());
  EXPECT_EQ(w.AdapterAuswahlDlg()->AdapterIndex(), -1);
  EXPECT_EQ(w.AdapterAuswahlDlg()->Network(), "");
  EXPECT_EQ(w.State.FSearchZustand, 0) << "no search without an adapter";
  EXPECT_EQ(w.AdapterAuswahlDlg()->windowTitle(), "Choose Adapter");
  EXPECT_EQ(w.AdapterAuswahlDlg()->SG_Adapters->rowCount(), 2);
  EXPECT_TRUE(w.AdapterAuswahlDlg()->SG_Adapters->horizontalHeader()->isHidden());
}

// Button2 without a row click takes the first row, the loopback adapter with index 1, so the
// network stays 127.255.255.255.
TEST_F(MainWindow, OkWithoutAClickTakesTheFirstRow) {
  lister.Listing.Adapters.push_back(Adapter("eth9", 7, "10.1.2.3", "255.255.0.0"));
  AnswerDialogWith("Button2", dialogsAnswered);
  TMainFrm& w = Open();
  EXPECT_EQ(*dialogsAnswered, 1);
  EXPECT_FALSE(w.Terminated());
  EXPECT_EQ(w.AdapterAuswahlDlg()->AdapterIndex(), 1);
  EXPECT_EQ(w.ED_Network->text(), "127.255.255.255");
}

// The first tick after Open finds the search running: button, grid and all five menus are disabled
// and a busy cursor is set. With both search states set to 0 the next tick goes idle, enables them
// again, removes the cursor and sorts the rows.
TEST_F(MainWindow, ControlsFollowBusyAndIdle) {
  TMainFrm& w = Open();
  w.Timer1Timer();  // searching
  EXPECT_FALSE(w.BT_SearchAll->isEnabled());
  EXPECT_FALSE(w.DG_DeviceList->isEnabled());
  for (QMenu* m : {w.MenuFile, w.MenuSearch, w.MenuSetup, w.MenuSpecial, w.MenuHelp}) {
    EXPECT_FALSE(m->menuAction()->isEnabled()) << m->title().toStdString();
  }
  EXPECT_NE(QApplication::overrideCursor(), nullptr);

  Row().Ip("10.0.0.5").State("Unreachable").AppendTo(w.MD_XPort);
  Row().Ip("192.168.1.20").State("Ok").AppendTo(w.MD_XPort);
  Row().Ip("192.168.1.7").State("Error").AppendTo(w.MD_XPort);
  w.State.FSearchZustand = 0;
  w.State.BCSearchZustand = 0;
  w.Timer1Timer();
  EXPECT_TRUE(w.BT_SearchAll->isEnabled());
  EXPECT_TRUE(w.DG_DeviceList->isEnabled());
  for (QMenu* m : {w.MenuFile, w.MenuSearch, w.MenuSetup, w.MenuSpecial, w.MenuHelp}) {
    EXPECT_TRUE(m->menuAction()->isEnabled());
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(w.BT_Apply->isEnabled()) << "nothing was changed";
  // Sorted on the change to idle, first row selected in the grid.
  auto* model = w.DG_DeviceList->model();
  EXPECT_EQ(model->index(0, 0).data().toString(), "192.168.1.7");
  EXPECT_EQ(model->index(2, 0).data().toString(), "10.0.0.5");
  ASSERT_EQ(w.DG_DeviceList->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(w.DG_DeviceList->selectionModel()->selectedRows()[0].row(), 0);
  // The State colours, in the row order the user sees.
  const int state = static_cast<int>(devices::TDeviceColumn::State);
  // State colours: Error red, Ok green (0,128,0), Unreachable orange (255,140,0).
  EXPECT_EQ(model->index(0, state).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(255, 0, 0));
  EXPECT_EQ(model->index(1, state).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0, 128, 0));
  EXPECT_EQ(model->index(2, state).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(255, 140, 0));

  // A row the user selects becomes the table's current row.
  w.DG_DeviceList->selectRow(2);
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::IpAdr), "10.0.0.5");
}

// A controller that takes new settings loses its row while the grid shows it. The
// grid, the table and the editor must agree on the row that follows.
TEST_F(MainWindow, DeletingTheCurrentRowLeavesGridTableAndEditorOnTheFollowingRow) {
  struct TCase {
    int Rows;
    int Deleted;
    const char* Follows;  // StoredIP of the row that is current afterwards; "" none
  };
  const TCase cases[] = {{3, 0, "10.0.0.2"}, {3, 1, "10.0.0.3"}, {3, 2, "10.0.0.2"}, {1, 0, ""}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Rows) + " rows, deleting " + std::to_string(c.Deleted));
    TMainFrm& w = Open();
    auto& t = w.MD_XPort;
    for (int i = 1; i <= c.Rows; ++i) {
      const std::string ip = "10.0.0." + std::to_string(i);
      Row().Ip(ip).StoredIp(ip).Type("X5").AppendTo(t);
    }
    w.State.FSearchZustand = 0;
    w.State.BCSearchZustand = 0;
    // Selecting a grid row moves the table's current row only once the window is idle.
    w.Timer1Timer();  // idle: the grid takes the user's choice
    w.DG_DeviceList->selectRow(c.Deleted);
    // RecNo counts from 1, grid rows from 0.
    ASSERT_EQ(t.RecNo(), static_cast<std::size_t>(c.Deleted + 1));

    // Deleted on the table itself, so grid and editor must follow the table rather than the other
    // way round.
    ASSERT_NO_THROW(t.Delete());

    QTableView* grid = w.DG_DeviceList;
    EXPECT_EQ(grid->model()->rowCount(), c.Rows - 1);
    EXPECT_EQ(t.RecordCount(), static_cast<std::size_t>(c.Rows - 1));
    EXPECT_EQ(t.AsString(devices::TField::StoredIP), c.Follows);
    EXPECT_EQ(w.Editor->ED_IpAdr->text().toStdString(), c.Follows);
    // With no rows left there is no current grid index to compare.
    if (c.Rows > 1) {
      EXPECT_EQ(grid->currentIndex().row() + 1, static_cast<int>(t.RecNo()));
      EXPECT_EQ(grid->currentIndex().data().toString().toStdString(), c.Follows);
      ASSERT_EQ(grid->selectionModel()->selectedRows().size(), 1);
      EXPECT_EQ(grid->selectionModel()->selectedRows()[0].row() + 1, static_cast<int>(t.RecNo()));
    }
    EXPECT_TRUE(prompt.Shown.empty());
    // Each case gets a fresh window.
    window.reset();
  }
}

// With the timeout set to one second of ticks, the expectation holds 19 values from 5 to 95 in
// steps of 5, so each tick adds 5 percent.
TEST_F(MainWindow, ProgressBarCountsAWaitAndErrorsGoToTheStatusLine) {
  TMainFrm& w = Open();
  w.State.SearchTimeout = program::kTicksPerSecond;
  std::vector<int> shown;
  for (int i = 0; i < program::kTicksPerSecond - 1; ++i) {
    w.Timer1Timer();
    shown.push_back(w.Progress());
  }
  std::vector<int> expected;
  for (int p = 5; p < 100; p += 5) expected.push_back(p);
  EXPECT_EQ(shown, expected);

  // The recording hooks throw "socket gone" from the search step; the status line shows it with
  // the "Network-Error: " prefix, the bar returns to 0, and a click on the status bar clears the
  // text.
  hooks.ThrowIn = "XPortSearchStep";
  w.Timer1Timer();
  EXPECT_EQ(w.StatusText(), "Network-Error: socket gone");
  EXPECT_EQ(w.Progress(), 0);
  QTest::mouseClick(w.StatusBar1, Qt::LeftButton);
  EXPECT_EQ(w.StatusText(), "");
}

TEST_F(MainWindow, WebSetupAndManual) {
  TMainFrm& w = Open();
  // With an empty table nothing is opened; with a row, its address goes to the opener as an http
  // URL.
  w.WEBSetup1Click();
  EXPECT_TRUE(opener.Opened.empty()) << "an empty table opens nothing";
  Row().Ip("10.0.0.5").State("Unreachable").AppendTo(w.MD_XPort);
  w.WEBSetup1Click();
  EXPECT_EQ(opener.Opened, std::vector<std::string>{"url http://10.0.0.5"});

  // No manual lies beside the test binary, so the prompt gets "File not found", a \r and the path
  // ManualPath derives.
  w.Manual1Click();
  std::string expected =
      TMainFrm::ManualPath(QCoreApplication::applicationFilePath().toStdString());
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"File not found\r" + expected});
}

TEST_F(MainWindow, DoubleClickOnARowOpensItsWebPage) {
  TMainFrm& w = Open();
  Row().Ip("192.168.5.20").State("Unreachable").AppendTo(w.MD_XPort);
  w.State.FSearchZustand = 0;
  w.State.BCSearchZustand = 0;
  // Going idle enables the grid; the resize gives the first cell a place on screen to click.
  w.Timer1Timer();  // idle: the grid takes clicks again
  w.DG_DeviceList->resize(800, 300);
  QRect cell = w.DG_DeviceList->visualRect(w.DG_DeviceList->model()->index(0, 0));
  // A real double click: press and release, then the second press.
  QTest::mouseClick(w.DG_DeviceList->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(w.DG_DeviceList->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(opener.Opened, std::vector<std::string>{"url http://192.168.5.20"});
}

// With a single adapter, destroying the window flushes that adapter's interface 3; after a
// cancelled choice no interface was chosen and nothing is flushed.
TEST_F(MainWindow, EndingFlushesTheChosenInterfaceOnlyWhenOneWasChosen) {
  lister.Listing.Adapters = {Adapter("eth3", 3, "127.0.0.1", "255.0.0.0")};
  Open();
  window.reset();
  EXPECT_EQ(arp.Flushed, std::vector<int>{3});

  arp.Flushed.clear();
  lister.Listing.Adapters.push_back(Adapter("eth9", 9, "10.1.2.3", "255.255.0.0"));
  AnswerDialogWith("Button1", dialogsAnswered);
  Open();
  EXPECT_EQ(*dialogsAnswered, 1);
  window.reset();
  EXPECT_TRUE(arp.Flushed.empty()) << "after a cancel there is no interface to flush";
}

// The dialog opens with the MAC of the current row only for the X5 row; for the WMX-OS row the
// field stays empty. Cancel changes nothing; OK flushes and adds on the loopback adapter's index
// 1, connects once, empties the table and restarts the search in states 1 and 3.
TEST_F(MainWindow, AssignTempIpTakesTheMacOfAnXPortRowAndSearchesAfterOk) {
  TMainFrm& w = Open();
  auto& t = w.MD_XPort;
  Row().Ip("127.0.0.20").State("Ok").Type("X5").Mac("00-20-4A-00-00-20").AppendTo(t);
  Row().Ip("127.0.0.21").State("Ok").Type("WMX-OS").Mac("00-80-A3-00-00-21").AppendTo(t);
  auto answer = [&](const char* button) {
    testing::WhenModal(w.FindMacDlg(), [&w, button] {
      // The window's loopback adapter gives no prefix a controller could complete.
      w.FindMacDlg()->ED_IpAdr->SetAddressText("10.20.30.40");
      w.FindMacDlg()->findChild<QPushButton*>(button)->click();
      if (w.FindMacDlg()->isVisible()) {
        ADD_FAILURE() << button << " left the dialog open";
        w.FindMacDlg()->done(-1);
      }
    });
  };
  // Search state 0 before the clicks, so a restarted search shows as state 1.
  hooks.Calls.clear();
  w.State.FSearchZustand = 0;

  ASSERT_TRUE(t.Locate("127.0.0.20"));
  answer("Button1");
  w.FindMACAddress1Click();
  EXPECT_EQ(w.FindMacDlg()->MacText(), "00-20-4A-00-00-20");
  EXPECT_EQ(w.State.FSearchZustand, 0) << "Cancel starts no search";
  EXPECT_EQ(t.RecordCount(), 2u);

  ASSERT_TRUE(t.Locate("127.0.0.21"));
  answer("Button1");
  w.FindMACAddress1Click();
  EXPECT_EQ(w.FindMacDlg()->MacText(), "  -  -  -  -  -  ") << "no MAC of a row not selected";
  EXPECT_TRUE(arp.Calls.empty());

  ASSERT_TRUE(t.Locate("127.0.0.20"));
  answer("Button2");
  w.FindMACAddress1Click();
  EXPECT_EQ(arp.Calls, (std::vector<std::string>{"flush 1", "add 1"}));
  EXPECT_EQ(connector.Addresses.size(), 1u);
  EXPECT_EQ(w.State.FSearchZustand, 1) << "OK searches again";
  EXPECT_EQ(w.State.BCSearchZustand, 3);
  EXPECT_EQ(t.RecordCount(), 0u) << "the search starts from an empty table";
}

TEST_F(MainWindow, ReceivedDatagramsReachTheDispatcher) {
  // Needs a test segment with one controller; the window is opened in the PC's namespace on port
  // 30718 so it receives the segment's traffic there.
  TRELVIX_REQUIRE_SEGMENT(segment, 1);
  lister.Listing.Adapters = {Adapter("eth0", 2, segment->PcAddress(), segment->Netmask())};
  testing::TNetnsSegment::RunIn(segment->PcNamespace(), [&] { Open("30718"); });
  ASSERT_TRUE(window->UDPServer1.Active());
  window->State.FSearchZustand = 3;  // the XPort search waits for query replies

  std::unique_ptr<testing::TPlainUdp> controller;
  testing::TNetnsSegment::RunIn(segment->ControllerNamespace(0), [&] {
    controller = std::make_unique<testing::TPlainUdp>(segment->ControllerAddress(0), 30718);
  });
  // A 30-byte datagram that, per the check below, the window passes to DecodeDeviceQueryReply.
  std::string reply(30, '\0');
  reply[3] = static_cast<char>(0xF7);
  ASSERT_TRUE(controller->SendTo(segment->BroadcastAddress(), 30718, reply));
  // Waits until the last hook call starts with "Decode"; rfind at position 0 tests for that
  // prefix.
  ASSERT_TRUE(testing::PumpUntil(
      [&] { return !hooks.Calls.empty() && hooks.Calls.back().rfind("Decode", 0) == 0; }));
  // The hook is handed the sender's address.
  EXPECT_EQ(hooks.Calls.back(), "DecodeDeviceQueryReply " + segment->ControllerAddress(0));
}

// An error while a datagram is handled is shown, not thrown. Datagrams are still handled
// while its box is open, so a stranger on the segment could stack boxes: one box at a
// time, further errors in the status line.
TEST_F(MainWindow, AnErrorWhileADatagramIsHandledIsShownInOneBoxAtATime) {
  // The hook for this controller's decode throws, so each datagram it sends causes an error.
  TRELVIX_REQUIRE_SEGMENT(segment, 1);
  lister.Listing.Adapters = {Adapter("eth0", 2, segment->PcAddress(), segment->Netmask())};
  testing::TNetnsSegment::RunIn(segment->PcNamespace(), [&] { Open("30718"); });
  window->State.FSearchZustand = 3;
  hooks.ThrowIn = "DecodeDeviceQueryReply " + segment->ControllerAddress(0);
  std::unique_ptr<testing::TPlainUdp> controller;
  testing::TNetnsSegment::RunIn(segment->ControllerNamespace(0), [&] {
    controller = std::make_unique<testing::TPlainUdp>(segment->ControllerAddress(0), 30718);
  });
  std::string reply(30, '\0');
  reply[3] = static_cast<char>(0xF7);
  // The first box stays open until something reaches the status line; a second datagram is sent
  // while it is open, and its error must go to the status line instead of a second box, which also
  // ends the wait.
  prompt.KeepOpenUntil = [&] { return window->StatusText().size() > 0; };
  prompt.WhileOpen = [&] { EXPECT_TRUE(controller->SendTo(segment->PcAddress(), 30718, reply)); };
  ASSERT_TRUE(controller->SendTo(segment->PcAddress(), 30718, reply));
  // Done when exactly one box was shown and it has closed.
  ASSERT_TRUE(testing::PumpUntil([&] { return prompt.Shown.size() == 1 && prompt.Open == 0; }));
  EXPECT_EQ(prompt.MostOpen, 1);
  EXPECT_EQ(prompt.Shown, std::vector<std::string>{"socket gone"});
  EXPECT_EQ(window->StatusText(), "Network-Error: socket gone");

  // Once the box is closed, the next error has a box of its own again.
  prompt.KeepOpenUntil = nullptr;
  prompt.WhileOpen = nullptr;
  ASSERT_TRUE(controller->SendTo(segment->PcAddress(), 30718, reply));
  ASSERT_TRUE(testing::PumpUntil([&] { return prompt.Shown.size() == 2; }));
}

// \r, \r\n and \n\r each become one newline, and markup comes back unchanged.
TEST(QtPrompt, LineBreaksOfTheProgramsTextsBecomeNewlines) {
  EXPECT_EQ(TQtPrompt::DisplayText("File not found\r/opt/x.pdf"), "File not found\n/opt/x.pdf");
  EXPECT_EQ(TQtPrompt::DisplayText("a\r\nb\n\rc\rd"), "a\nb\nc\nd");
  EXPECT_EQ(TQtPrompt::DisplayText("<b>not bold</b>"), "<b>not bold</b>");
}

// Only the file name's last extension becomes .pdf: a dot in a folder name stays, a name without
// extension gets .pdf added, and "a.b.c" becomes "a.b.pdf".
TEST(ManualPath, OnlyTheFileNameLosesItsExtension) {
  EXPECT_EQ(TMainFrm::ManualPath("/opt/trelvix-4.0/bin/trelvix"),
            "/opt/trelvix-4.0/bin/trelvix.pdf");
  EXPECT_EQ(TMainFrm::ManualPath("C:/Program Files/Trelvix/Trelvix.exe"),
            "C:/Program Files/Trelvix/Trelvix.pdf");
  EXPECT_EQ(TMainFrm::ManualPath("/usr/bin/a.b.c"), "/usr/bin/a.b.pdf");
}

// Column 0 is moved to visual position 3 and column 1 widened to 333; after reopening, the order
// is kept but every width is reset to the larger of the column's default and what its contents
// need, so the 333 is gone.
TEST_F(MainWindow, ColumnOrderPersistsAndWidthsAreResetAtEveryStart) {
  {
    TMainFrm& w = Open();
    QHeaderView* header = w.DG_DeviceList->horizontalHeader();
    header->moveSection(header->visualIndex(0), 3);
    header->resizeSection(1, 333);
    w.close();
    window.reset();
  }
  TMainFrm& w = Open();
  QHeaderView* header = w.DG_DeviceList->horizontalHeader();
  EXPECT_EQ(header->visualIndex(0), 3) << "the moved column stays where it was put";
  for (int c = 0; c < devices::kDeviceColumnCount; ++c) {
    const int fixed = devices::kDeviceColumns[static_cast<size_t>(c)].DefaultWidth;
    EXPECT_EQ(header->sectionSize(c), std::max(fixed, NeededColumnWidth(*w.DG_DeviceList, c))) << c;
  }
}

// Rows as a search on a 192.168.177.x segment lists them, in whatever font the
// desktop has: no title, address, netmask, MAC address or state may be cut.
TEST_F(MainWindow, ColumnsShowTitlesAndContentsUncutInTheDesktopFont) {
  // For fonts of 7, 9 and 14 points, each column must be at least as wide as its title's and its
  // contents' size hints and never narrower than its default; the desktop font is put back
  // afterwards.
  const QFont desktop = QApplication::font();
  for (int points : {7, 9, 14}) {
    SCOPED_TRACE(points);
    QFont font = desktop;
    font.setPointSize(points);
    QApplication::setFont(font);
    TMainFrm& w = Open();
    Row()
        .Ip("192.168.177.221")
        .State("Unreachable")
        .StoredIp("192.168.177.221")
        .Netmask("255.255.255.0")
        .Gateway("192.168.177.254")
        .Mac("00-20-4A-0B-1C-2D")
        .Version("06.05")
        .ExtVersion("WMX-Addr.: 192.168.177.221")
        .Type("WMX-200")
        .LocalPort(10001)
        .RemoteHost("192.168.177.100")
        .AppendTo(w.MD_XPort);
    QAbstractItemView* grid = w.DG_DeviceList;
    QHeaderView* header = w.DG_DeviceList->horizontalHeader();
    for (int c = 0; c < devices::kDeviceColumnCount; ++c) {
      SCOPED_TRACE(devices::kDeviceColumns[static_cast<size_t>(c)].Title.data());
      EXPECT_LE(header->sectionSizeHint(c), header->sectionSize(c)) << "title cut";
      EXPECT_LE(grid->sizeHintForColumn(c), header->sectionSize(c)) << "content cut";
      EXPECT_GE(header->sectionSize(c),
                devices::kDeviceColumns[static_cast<size_t>(c)].DefaultWidth);
    }
    window.reset();
  }
  QApplication::setFont(desktop);
}

// Execute returns a splash that deletes itself; the QPointer turns null once it is gone. The
// opacity check runs only if the first tick seen is still within the opaque ticks, because pumping
// may already have gone past them.
TEST(Splash, StaysOpaqueThenFadesAndFreesItself) {
  QPointer<TSplashFrm> splash = TSplashFrm::Execute();
  ASSERT_FALSE(splash.isNull());
  EXPECT_TRUE(splash->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(splash->size(), QSize(470, 303));
  ASSERT_TRUE(testing::PumpUntil([&] { return splash && splash->TimCnt > 0; }));
  if (splash && splash->TimCnt <= TSplashFrm::kOpaqueTicks) {
    EXPECT_EQ(splash->Alpha(), 255);
  }
  ASSERT_TRUE(testing::PumpUntil([&] { return splash.isNull(); }, 10000));
}

}  // namespace
}  // namespace trelvix::gui
