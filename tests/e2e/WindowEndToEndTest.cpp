// The window as a technician drives it, on a segment of simulated controllers:
// every command given through the window's own widgets, checked on the wire
// (what the simulator received) and on what the person sees afterwards (the
// grid's rows and current row, the editor, and every message box).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "devices/DeviceColumns.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/FindMacDlg.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "support/CommandOutput.h"
#include "support/ModalDriver.h"
#include "support/QtPump.h"
#include "support/SetupRecordFixture.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using devices::TDeviceColumn;
using gui::TMainFrm;
using V = std::vector<std::string>;

// Adds one for each datagram whose length is exactly size and whose first head.size() bytes equal
// head; the bool converts to 0 or 1. With kDeviceQuery and size 4, only datagrams that are exactly
// the four query bytes count, not longer ones that merely begin with them.
int Count(const std::vector<std::string>& datagrams, const std::string& head, std::size_t size) {
  int n = 0;
  for (const auto& d : datagrams) n += d.size() == size && d.compare(0, head.size(), head) == 0;
  return n;
}

// The length 4 is given explicitly because the literal holds zero bytes, and the const char*
// constructor would stop at the first of them.
const std::string kDeviceQuery("\0\0\0\xF6", 4);

// Names the controller as it is found now and the address it is to take.
std::string Confirmation(const std::string& ip, const std::string& mac, const std::string& next) {
  // The expected Apply confirmation goes through Displayed so it compares equal with what the box
  // recorder holds. next is the new address, or "DHCP" when DHCP was switched on.
  return Displayed("Apply new Network configuration to " + ip + " (" + mac +
                   ")\n\rNew IP-Address: " + next);
}

// What the editor shows of the grid's current row.
std::string EditorAddress(TWindowOnSegment& app) {
  // The address the parameter editor shows. The tests compare it with the grid's current row to
  // check that the editor follows the selection.
  return app.Window().Editor->ED_IpAdr->text().toStdString();
}

// The controllers are given unsorted (.21, .40, .20), yet the grid lists them ascending. At
// start-up the PC sends four device queries and one readcfg for the single WMX-OS controller. A
// search from the button adds two device queries and one more readcfg.
TEST(WindowEndToEnd, StartUpAndTheSearchButtonListBothFamiliesWithTheFirstRowSelected) {
  auto hosts = Segment({XPort(21), Wmx(40), XPort(20)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 21, 40}));
  EXPECT_EQ(app.Column(static_cast<int>(TDeviceColumn::State)), (V{"Ok", "Ok", "Ok"}));
  EXPECT_EQ(app.CurrentRow(), 0);
  EXPECT_EQ(EditorAddress(app), p + ".20");
  EXPECT_EQ(w.ED_Network->text().toStdString(), p + ".255");
  EXPECT_FALSE(w.BT_Apply->isEnabled()) << "nothing was changed";
  // Two extra query rounds at start: four device queries in all.
  const int startQueries = Count(Received(*segment), kDeviceQuery, 4);
  EXPECT_EQ(startQueries, 4);
  EXPECT_EQ(Requests(*segment, "readcfg").size(), 1u);

  // Glance runs right after the click so the disabled, busy state can be seen before WaitIdle lets
  // the search finish.
  app.Click(w.BT_SearchAll);
  app.Glance();
  EXPECT_FALSE(w.DG_DeviceList->isEnabled()) << "busy while it searches";
  EXPECT_FALSE(w.BT_SearchAll->isEnabled());
  ASSERT_TRUE(app.WaitIdle());
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 21, 40}));
  EXPECT_EQ(app.CurrentRow(), 0);
  EXPECT_EQ(Count(Received(*segment), kDeviceQuery, 4), startQueries + 2);
  EXPECT_EQ(Requests(*segment, "readcfg").size(), 2u);
  // gtest evaluates the streamed message only on failure, so front() is read only when Seen has at
  // least one box.
  EXPECT_TRUE(app.Boxes.Seen.empty()) << app.Boxes.Texts().front();
}

TEST(WindowEndToEnd, ARowIsSelectedByClickAndByKeyboardAndTheEditorFollows) {
  auto hosts = Segment({XPort(20), XPort(21), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  // A click on row 1 moves the editor and also MD_XPort, the data the window holds for the current
  // row.
  app.ClickRow(1);
  EXPECT_EQ(app.CurrentRow(), 1);
  EXPECT_EQ(EditorAddress(app), p + ".21");
  EXPECT_EQ(w.MD_XPort.AsString(devices::TField::IpAdr), p + ".21");

  // Moving from an XPort row to a WMX-OS row shows the host name field and hides the remote port
  // box. Moving back up reverses both.
  app.Key(w.DG_DeviceList, Qt::Key_Down);
  EXPECT_EQ(app.CurrentRow(), 2);
  EXPECT_EQ(EditorAddress(app), p + ".40");
  EXPECT_TRUE(w.Editor->ED_HostName->isVisible()) << "a WMX-OS row shows its host name";
  EXPECT_EQ(w.Editor->ED_HostName->text().toStdString(), "press-40");
  EXPECT_FALSE(w.Editor->CB_RemotePort->isVisible());

  app.Key(w.DG_DeviceList, Qt::Key_Up);
  EXPECT_EQ(app.CurrentRow(), 1);
  EXPECT_FALSE(w.Editor->ED_HostName->isVisible());
  EXPECT_TRUE(w.Editor->CB_RemotePort->isVisible());
  EXPECT_TRUE(app.Boxes.Seen.empty());
}

// The controller takes the new address, its old row goes while the grid shows it,
// and it is found again there.
TEST(WindowEndToEnd, ApplyGivesAnXPortANewStaticAddressWhereverItsRowStands) {
  struct TCase {
    const char* Name;
    std::vector<int> Controllers;
    int Row;
    int NewHost;
    std::vector<int> After;
  };
  const TCase cases[] = {
      {"first of three", {20, 21, 22}, 0, 30, {21, 22, 30}},
      {"middle", {20, 21, 22}, 1, 31, {20, 22, 31}},
      {"last", {20, 21, 22}, 2, 32, {20, 21, 32}},
      {"only", {20}, 0, 30, {30}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> controllers;
    for (int h : c.Controllers) controllers.push_back(XPort(h));
    auto hosts = Segment(controllers);
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    const std::string p = segment->Prefix();
    // XPort() uses the host number both as the last octet of the IP and as the last MAC group. For
    // example, row 1 of {20,21,22} gives .21 and 00-20-4A-00-00-21.
    const std::string old = p + "." + std::to_string(c.Controllers[c.Row]);
    const std::string mac = "00-20-4A-00-00-" + std::to_string(c.Controllers[c.Row]);
    TWindowOnSegment app(*segment);
    ASSERT_TRUE(app.WaitIdle());
    TMainFrm& w = app.Window();

    app.ClickRow(c.Row);
    ASSERT_EQ(EditorAddress(app), old);
    app.TypeInto(w.Editor->ED_IpAdr, p + "." + std::to_string(c.NewHost));
    ASSERT_TRUE(w.BT_Apply->isEnabled());
    // This answers OK to the one confirmation box that Apply shows.
    app.Boxes.Answers = {true};
    app.Click(w.BT_Apply);
    ASSERT_TRUE(app.WaitDone()) << app.StatusLine();

    EXPECT_EQ(app.Boxes.Texts(),
              V{Confirmation(old, mac, p + "." + std::to_string(c.NewHost))});
    // The guard keeps Seen[0] from being read when no box appeared; the Texts comparison above
    // already reports that case.
    if (!app.Boxes.Seen.empty()) {
      EXPECT_EQ(app.Boxes.Seen[0].Icon, QMessageBox::Question);
    }
    const auto writes = RecordZeroWrites(*segment);
    ASSERT_EQ(writes.size(), 1u);
    // Bytes 4 to 7 of the single record-zero write must hold the new address in the form
    // AddressBytes produces.
    EXPECT_EQ(writes[0].substr(4, 4), AddressBytes(p + "." + std::to_string(c.NewHost)))
        << "the record carries the new address";
    EXPECT_EQ(app.Addresses(), Hosts(p, c.After));
    // The controller's row at its new address is the one selected, and the
    // status line says where it answers now.
    const std::string now = p + "." + std::to_string(c.NewHost);
    EXPECT_EQ(app.CurrentRow(), static_cast<int>(c.After.size()) - 1);
    EXPECT_EQ(EditorAddress(app), now);
    EXPECT_EQ(app.StatusLine(), "Controller " + mac + " now answers at " + now);
    EXPECT_FALSE(w.BT_Apply->isEnabled());
  }
}

TEST(WindowEndToEnd, ApplyWithDhcpSwitchedOnFindsTheControllerAtItsNewAddress) {
  auto hosts = Segment({XPort(20), XPort(21)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  app.ClickRow(1);
  // The click lands inside the checkbox's own rectangle, so it toggles the box like a person's
  // click. Once checked, the IP field is disabled.
  QTest::mouseClick(w.Editor->CB_Dhcp, Qt::LeftButton, {},
                    QPoint(w.Editor->CB_Dhcp->width() - 8, w.Editor->CB_Dhcp->height() / 2));
  app.Glance();
  ASSERT_TRUE(w.Editor->CB_Dhcp->isChecked());
  EXPECT_FALSE(w.Editor->ED_IpAdr->isEnabled());
  ASSERT_TRUE(w.BT_Apply->isEnabled());
  app.Boxes.Answers = {true};
  app.Click(w.BT_Apply);
  ASSERT_TRUE(app.WaitDone());

  EXPECT_EQ(app.Boxes.Texts(), V{Confirmation(p + ".21", "00-20-4A-00-00-21", "DHCP")});
  ASSERT_EQ(RecordZeroWrites(*segment).size(), 1u);
  // Every XPort() config names .77 as its dhcpIp, so the controller from .21 reappears at .77. The
  // list becomes {.20, .77} and row 1 stays current.
  EXPECT_EQ(app.Addresses(), Hosts(p, {20, 77}));
  EXPECT_EQ(app.CurrentRow(), 1) << "the controller at the address DHCP gave it";
  EXPECT_EQ(app.StatusLine(), "Controller 00-20-4A-00-00-21 now answers at " + p + ".77");
}

// A WMX-OS controller on the second-to-last row: it takes the write, refuses it
// (with an error or another result than "OK"), or never answers. Every outcome
// is said, and but for a success the written controller stays selected.
TEST(WindowEndToEnd, ApplyToAWmxOsControllerShowsItsAnswer) {
  // Boxes lists only what follows the confirmation. After and States are the grid afterwards, and
  // Selected is the row expected to be current.
  struct TCase {
    const char* Name;
    std::string Extra;
    V Boxes;  // after the confirmation
    std::vector<int> After;
    V States;
    int Selected;
  };
  const std::string ok = Displayed(
      "Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing successful!\n\r"
      "Controller restarts and takes about 30s.");
  const std::string silent =
      Displayed("Controller does NOT respond. Please check the network/power connection!\n\r"
                "(no answer within 1 s; the controller may still have taken the settings)");
  // On OK the restarting controller drops out of the list, so row 0 becomes current. The error
  // reply adds a second .40 row whose State is Error. Another result and no reply keep the three
  // rows, with .40 still selected.
  const TCase cases[] = {
      {"OK", "", {ok}, {20, 60}, {"Ok", "Ok"}, 0},
      {"error reply",
       R"(,"error":{"message":"Locked","data":"unlock at the panel"})",
       {Displayed("Controller 00-50-C2-00-00-40 refused: Locked: unlock at the panel")},
       {20, 40, 40, 60},
       {"Ok", "Ok", "Error", "Ok"},
       1},
      {"another result",
       R"(,"result":"FAIL")",
       {Displayed("Controller 00-50-C2-00-00-40 refused: FAIL")},
       {20, 40, 60},
       {"Ok", "Ok", "Ok"},
       1},
      {"no reply", R"(,"knobs":{"neverAck":true})", {silent}, {20, 40, 60}, {"Ok", "Ok", "Ok"}, 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Extra is appended inside the WMX-OS JSON, after its config object, so each case changes only
    // how that one controller answers.
    auto hosts = Segment({XPort(20), Wmx(40, c.Extra), XPort(60)});
    TRELVIX_REQUIRE_SEGMENT(segment, hosts);
    const std::string p = segment->Prefix();
    TWindowOnSegment app(*segment);
    ASSERT_TRUE(app.WaitIdle());
    TMainFrm& w = app.Window();

    app.ClickRow(1);
    ASSERT_EQ(EditorAddress(app), p + ".40");
    // Changing only the local port enables Apply. The write must then carry PORT 10002 with the
    // host name left as reported.
    app.TypeInto(w.Editor->SE_Localport, "10002");
    app.Boxes.Answers = {true};
    app.Click(w.BT_Apply);
    ASSERT_TRUE(app.WaitDone());

    // The address is unchanged, so the confirmation names .40 both as the current and as the new
    // address.
    V expected{Confirmation(p + ".40", "00-50-C2-00-00-40", p + ".40")};
    expected.insert(expected.end(), c.Boxes.begin(), c.Boxes.end());
    EXPECT_EQ(app.Boxes.Texts(), expected);
    const auto writes = Requests(*segment, "writecfg");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0]["params"]["PORT"], 10002);
    EXPECT_EQ(writes[0]["params"]["HOSTNAME"], "press-40");
    EXPECT_EQ(app.Addresses(), Hosts(p, c.After));
    EXPECT_EQ(app.Column(static_cast<int>(TDeviceColumn::State)), c.States);
    EXPECT_EQ(app.CurrentRow(), c.Selected);
    // The editor follows the selection: .20 when row 0 is current, .40 otherwise.
    EXPECT_EQ(EditorAddress(app), p + (c.Selected == 0 ? ".20" : ".40"));
  }
}

TEST(WindowEndToEnd, FactoryDefaultsResetBothFamilies) {
  auto hosts = Segment({XPort(10), XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  // The setup record files are written into a temporary folder, and the working directory is moved
  // there for the window's run.
  QTemporaryDir folder;
  WriteSetupRecordFiles(folder.path().toStdString());
  const auto home = std::filesystem::current_path();
  std::filesystem::current_path(folder.path().toStdString());
  // TBack's destructor restores the working directory on every way out of the test, including an
  // early return from a failed ASSERT.
  struct TBack {
    std::filesystem::path Home;
    ~TBack() { std::filesystem::current_path(Home); }
  } back{home};
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  app.ClickRow(1);
  app.Boxes.Answers = {true};
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  ASSERT_TRUE(app.WaitDone());
  std::vector<int> written;
  for (const auto& d : Received(*segment)) {
    if (d.size() == 130 && d.compare(0, 3, std::string("\0\x01\0", 3)) == 0) {
      written.push_back(static_cast<std::uint8_t>(d[3]) - 0xC0);
    }
  }
  EXPECT_EQ(written, (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(RecordZeroWrites(*segment).size(), 1u);
  EXPECT_EQ(app.Addresses(), Hosts(p, {10, 20, 40})) << "found again at its address";
  EXPECT_EQ(app.CurrentRow(), 1) << "the controller that was reset stays selected";
  EXPECT_EQ(app.StatusLine(), "Controller 00-20-4A-00-00-20 now answers at " + p + ".20");

  // The second reset goes to the WMX-OS row and is sent as one resetcfg. That controller then
  // drops out of the list, and row 0 becomes current.
  app.ClickRow(2);
  app.Boxes.Answers = {true};
  app.ChooseMenu(w.MenuSpecial, "FactoryDefaults1");
  ASSERT_TRUE(app.WaitDone());
  EXPECT_EQ(Requests(*segment, "resetcfg").size(), 1u);
  EXPECT_EQ(app.Addresses(), Hosts(p, {10, 20}));
  EXPECT_EQ(app.CurrentRow(), 0);

  // The XPort reset shows only its warning. The WMX-OS reset shows its warning and then the
  // controller's success message, so three boxes in all.
  const V expected{
      Displayed("Factory Defaults for " + p +
                ".20 (00-20-4A-00-00-20)\r\r"
                "Attention!\rThis will reset the XPort factory defaults, protocol to UDP\rand web "
                "password to mwz5 (NOT the Network-Parameters)!\rProceed?\r\rInfo!\rZEL default "
                "Network-Parameters are: IP=DHCP and Port=10001,\rwhich have to be set manually "
                "in the overview table."),
      Displayed("Factory Defaults for " + p +
                ".40 (00-50-C2-00-00-40)\r\r"
                "Attention!\rThis will set the factory defaults of device: WMX-Addr.: 40 "
                "(MAC-addr.: 00-50-C2-00-00-40)\r(The IP-addr. will be set to: "
                "192.168.1.100)\r\rProceed?"),
      Displayed("Message from controller with MAC-Adr.: 00-50-C2-00-00-40. Writing successful!\n\r"
                "Controller restarts and takes about 30s."),
  };
  EXPECT_EQ(app.Boxes.Texts(), expected);
  ASSERT_EQ(app.Boxes.Seen.size(), 3u);
  EXPECT_EQ(app.Boxes.Seen[0].Icon, QMessageBox::Warning);
  EXPECT_EQ(app.Boxes.Seen[1].Icon, QMessageBox::Warning);
}

// An XPort outside the PC's subnet gets a temporary address through the Find
// dialog, is found there, and closing the window leaves no entry behind.
TEST(WindowEndToEnd, TheFindDialogGivesATemporaryAddressAndClosingFlushesIt) {
  // The controller sits in the foreign subnet, so at start it is listed at its own address with
  // State Unreachable.
  TControllerHost host;
  host.Mac = "00:20:4a:aa:bb:09";
  host.Address = "{foreign}.9/24";
  host.SimConfig =
      R"({"controllers":[{"family":"xport","ip":"{foreign}.9","mac":"00-20-4A-AA-BB-09",)"
      R"("type":"X5"}]})";
  std::vector<TControllerHost> hosts{host};
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  const std::string foreign = segment->ForeignPrefix() + ".9";
  // With -d the neighbour table prints the proto field, which marks the entry the window added.
  auto neighbours = [&] {
    return CommandOutput("ip -n " + segment->PcNamespace() + " -4 -d neigh show dev eth0");
  };
  {
    TWindowOnSegment app(*segment);
    ASSERT_TRUE(app.WaitIdle());
    TMainFrm& w = app.Window();
    EXPECT_EQ(app.Addresses(), V{foreign});
    EXPECT_EQ(app.Column(static_cast<int>(TDeviceColumn::State)), V{"Unreachable"});

    // WhenModal registers the steps before ChooseMenu opens the dialog, because the dialog runs
    // modally and ChooseMenu returns only after it closes. The dialog comes prefilled with the MAC
    // and the prefix plus "."; End followed by "50" completes the address as .50.
    WhenModal(w.FindMacDlg(), [&] {
      gui::TFindMacDlg* dialog = w.FindMacDlg();
      EXPECT_EQ(dialog->MacText(), "00-20-4A-AA-BB-09");
      EXPECT_EQ(dialog->ED_IpAdr->text().toStdString(), p + ".");
      QTest::keyClick(dialog->ED_IpAdr, Qt::Key_End);
      QTest::keyClicks(dialog->ED_IpAdr, "50");
      QTest::mouseClick(dialog->Button2, Qt::LeftButton);
      // If the dialog is still shown, the test records a failure and rejects it, so the modal loop
      // ends instead of hanging.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        dialog->reject();
      }
    });
    app.ChooseMenu(w.MenuSearch, "FindMACAddress1");
    // The permanent entry for .50 with the controller's MAC must already exist once the dialog has
    // closed, before the search that follows is awaited.
    EXPECT_NE(neighbours().find(p + ".50 lladdr 00:20:4a:aa:bb:09 PERMANENT proto 84"),
              std::string::npos)
        << neighbours();
    ASSERT_TRUE(app.WaitDone());
    EXPECT_EQ(app.Addresses(), V{p + ".50"});
    EXPECT_EQ(app.Column(static_cast<int>(TDeviceColumn::State)), V{"Ok"});
    EXPECT_TRUE(app.Boxes.Seen.empty()) << app.Boxes.Texts().front();
    app.Close();
  }
  EXPECT_EQ(neighbours().find("proto 84"), std::string::npos) << neighbours();
}

TEST(WindowEndToEnd, WebSetupManualAndTheStatusLine) {
  auto hosts = Segment({XPort(20), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();

  // A double click opens the controller's web page through the recording Opener, and the WEBSetup1
  // menu item opens the same URL again.
  app.DoubleClickRow(1);
  EXPECT_EQ(app.Opener.Opened, V{"url http://" + p + ".40"});
  EXPECT_EQ(app.CurrentRow(), 1);
  app.ChooseMenu(w.MenuSetup, "WEBSetup1");
  EXPECT_EQ(app.Opener.Opened, (V{"url http://" + p + ".40", "url http://" + p + ".40"}));

  app.ChooseMenu(w.MenuHelp, "Manual1");
  // The expected message names the path ManualPath derives from the running test binary, where no
  // manual exists.
  const std::string manual =
      TMainFrm::ManualPath(QCoreApplication::applicationFilePath().toStdString());
  EXPECT_EQ(app.Boxes.Texts(), V{Displayed("File not found\r" + manual)});

  // A step's error is the one thing the program says in the status line.
  static_cast<program::TShellView&>(w).SetStatusText("Network-Error: example");
  ASSERT_EQ(app.StatusLine(), "Network-Error: example");
  // A click on the status line clears whatever it shows.
  app.ClickStatusLine();
  EXPECT_EQ(app.StatusLine(), "");
}

}  // namespace
}  // namespace trelvix::testing
