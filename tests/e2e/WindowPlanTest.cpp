// A commissioning plan as a technician handles it in the window: File → Open
// commissioning plan, the preview in the grid, Apply plan with its one
// question, the count on the progress bar, Cancel, the report box and its
// file, and Close plan; checked on the wire of the simulated controllers and
// on what the window shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "arp/MacAddressText.h"
#include "devices/DeviceColumns.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/DeviceListModel.h"
#include "gui/GradientProgressBar.h"
#include "gui/MainFrm.h"
#include "support/QtPump.h"
#include "support/SimWire.h"

namespace trelvix::testing {
namespace {

using gui::TMainFrm;
using V = std::vector<std::string>;

// The number of device columns; it is also the index the Planned column takes while a plan is
// open.
constexpr int kPlanned = devices::kDeviceColumnCount;
constexpr int kIp = 0;
constexpr int kGateway = 5;
// Separates a cell's present value from its planned one.
constexpr const char* kArrow = " \u2192 ";

// The family picks the fixed first five groups and the host number is appended in decimal, so
// Mac("xport", 20) gives "00-20-4A-00-00-20".
std::string Mac(const std::string& family, int host) {
  return (family == "xport" ? "00-20-4A-00-00-" : "00-50-C2-00-00-") + std::to_string(host);
}

std::string WithKnobs(std::string controller, const std::string& knobs) {
  // Inserts before the last character, so {"a":1} with {"b":2} becomes {"a":1,"knobs":{"b":2}};
  // the text must end in the closing brace of an object.
  controller.insert(controller.size() - 1, R"(,"knobs":)" + knobs);
  return controller;
}

std::string Write(const QTemporaryDir& folder, const std::string& name, const std::string& text) {
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  // Binary mode keeps a byte order mark, NUL bytes and line ends exactly as given; the stream is
  // closed at the end of the statement.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What reached the simulator from `from` on, in order: "write <address>" for
// an XPort's record 0, "write <MAC>" for a "writecfg", "query" for a
// broadcast device query, "readcfg" for a search's request.
V Wire(const TNetnsSegment& segment, std::size_t from = 0) {
  V out;
  const auto bytes = Received(segment);
  // Both lists are read index by index, so receivers[i] is taken as the place the i-th datagram
  // went to; from skips what came before.
  const auto receivers = Receivers(segment);
  for (std::size_t i = from; i < bytes.size(); ++i) {
    const std::string& d = bytes[i];
    // Datagrams are told apart by length and leading bytes; any that fit no pattern become "other"
    // instead of being dropped, so the result keeps one entry per datagram.
    if (d.size() == 124 && d.compare(0, 4, std::string("\0\0\0\xFD", 4)) == 0) {
      out.push_back("write " + receivers[i]);
    } else if (d == std::string("\0\0\0\xF6", 4)) {
      out.push_back("query");
    } else if (d.size() > 14 && d[0] == 0x02 && Contains(d, "\"writecfg\"")) {
      // The target's MAC address is read from the six bytes starting at offset 7, which the size
      // check above keeps in range.
      const auto* mac = reinterpret_cast<const std::uint8_t*>(d.data() + 7);
      out.push_back("write " + arp::MacAddressText(std::span<const std::uint8_t, 6>(mac, 6)));
    } else if (d.size() > 14 && d[0] == 0x02 && Contains(d, "\"readcfg\"")) {
      out.push_back("readcfg");
    } else {
      out.push_back("other");
    }
  }
  return out;
}

// A multiset ignores order but keeps counts, so a plan's search equals a lone search only if it
// sent the same kinds equally often.
std::multiset<std::string> Kinds(const V& wire) { return {wire.begin(), wire.end()}; }

long Writes(const V& wire) {
  // Counts both record writes and writecfg writes, since each label begins with "write ".
  return std::count_if(wire.begin(), wire.end(),
                       [](const std::string& w) { return w.rfind("write ", 0) == 0; });
}

// The row the grid shows a controller in, by its MAC address.
int RowOf(TWindowOnSegment& app, const std::string& mac) {
  // Column 6 holds the MAC address; the result is -1 when no row shows that controller.
  const V macs = app.Column(6);
  const auto at = std::find(macs.begin(), macs.end(), mac);
  return at == macs.end() ? -1 : static_cast<int>(at - macs.begin());
}

std::string Cell(TWindowOnSegment& app, const std::string& mac, int column) {
  const int row = RowOf(app, mac);
  // "(no row)" puts a missing controller into the failure message instead of throwing from at().
  return row < 0 ? "(no row)" : app.Column(column).at(static_cast<std::size_t>(row));
}

// Opens the plan through File → Open commissioning plan and waits for its
// search and check to end.
void OpenPlan(TWindowOnSegment& app, const std::string& path) {
  // The open dialog returns this path when the window asks for a file.
  app.OpenDialog.Answer = path;
  app.ChooseMenu(app.Window().MenuFile, "OpenPlan1");
  ASSERT_TRUE(app.WaitDone());
}

// A search by the Search button: what the plan's own search may send, and nothing more.
V SearchAlone(TWindowOnSegment& app, const TNetnsSegment& segment) {
  // Counted first, so only this search's datagrams are classified.
  const std::size_t from = Received(segment).size();
  app.Click(app.Window().BT_SearchAll);
  EXPECT_TRUE(app.WaitDone());
  return Wire(segment, from);
}

TEST(WindowPlan, APlanWithErrorsIsListedInOneScrollingBoxAndNothingIsSentBeyondTheSearch) {
  auto hosts = Segment({XPort(20), XPort(21), Wmx(40), Wmx(41)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir folder;

  // A binary file is refused unread: no search, one box, nothing else.
  const std::string binary = Write(folder, "photo.csv", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  std::size_t from = Received(*segment).size();
  OpenPlan(app, binary);
  EXPECT_EQ(app.Boxes.Texts(), V{Displayed("not a plan file")});
  // Refused before its search, so the simulator received nothing.
  EXPECT_EQ(Received(*segment).size(), from);

  // Each line's error, and more lines than a box holds on a laptop screen.
  std::string text = "MAC address;IP address;Host name\n" + Mac("xport", 20) + ";" + p + "1;\n" +
                     Mac("wmxos", 40) + ";" + p + "70;Press_40\n" + Mac("xport", 20) + ";" + p +
                     "72;\n";
  for (int i = 0; i < 25; ++i) text += "00-20-4A-00-09-" + std::to_string(10 + i) + ";;\n";
  const std::string plan = Write(folder, "plan.csv", text);
  // A lone search first, to learn what one search sends in this segment.
  const V search = SearchAlone(app, *segment);
  from = Received(*segment).size();
  // Cleared so that the box from the binary file does not count here.
  app.Boxes.Seen.clear();
  OpenPlan(app, plan);

  EXPECT_EQ(Kinds(Wire(*segment, from)), Kinds(search)) << "the plan sent nothing beyond its search";
  ASSERT_EQ(app.Boxes.Seen.size(), 1u) << "one box for all errors";
  const TShownBox& box = app.Boxes.Seen.front();
  // A prefix test: the summary opens the box and the per-line errors follow it.
  EXPECT_EQ(box.Text.rfind(Displayed("The plan has 28 errors; nothing was sent."), 0), 0u) << box.Text;
  for (const std::string& line :
       V{"line 3, " + Mac("wmxos", 40) + ": Error hostname! Hostname contains illegal characters.",
        "line 4, " + Mac("xport", 20) + ": The MAC address is planned twice (first on line 2).",
        "line 5, 00-20-4A-00-09-10: not found", "line 29, 00-20-4A-00-09-34: not found",
        "line 2, " + Mac("xport", 20) + ": "}) {
    EXPECT_TRUE(Contains(box.Text, Displayed(line))) << line << "\n--\n" << box.Text;
  }
  EXPECT_TRUE(box.Scrolls) << "28 errors scroll in their box";
  // A plan with errors leaves the grid without the Planned column and leaves Apply plan disabled.
  EXPECT_EQ(w.DG_DeviceList->model()->columnCount(), kPlanned) << "no Planned column";
  EXPECT_EQ(app.StatusLine(), "");
  EXPECT_FALSE(w.BT_ApplyPlan->isEnabled());
}

TEST(WindowPlan, AValidPlanShowsEachChangeInItsCellAndColourAndCountsInTheStatusLine) {
  auto hosts = Segment({XPort(20), XPort(21), Wmx(40), Wmx(41)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir folder;
  // Kept to show that Close plan restores the addresses as they were.
  const V before = app.Column(kIp);

  // An export as a spreadsheet saves it: semicolons, a column the plan ignores,
  // a line that changes nothing, the XPort at .21 not in the plan.
  const std::string plan =
      Write(folder, "line.csv",
            "\xEF\xBB\xBF" "IP address;State;MAC address;Gateway;Host name\n" + p + "60;Ok;" +
                Mac("xport", 20) + ";;\n" + p + "40;Ok;" + Mac("wmxos", 40) + ";" + p +
                "254;line-40\n" + p + "41;Ok;" + Mac("wmxos", 41) + ";" + p + "1;press-41\n");
  const V search = SearchAlone(app, *segment);
  const std::size_t from = Received(*segment).size();
  OpenPlan(app, plan);
  EXPECT_EQ(Kinds(Wire(*segment, from)), Kinds(search)) << "a preview sends nothing";
  EXPECT_TRUE(app.Boxes.Seen.empty()) << app.Boxes.Texts().front();

  // Host 20 changes its address (1) and host 40 its gateway and host name (2), giving 3 changes to
  // 2 controllers; host 41's values match, so it is unchanged; host 21 is not in the plan.
  EXPECT_EQ(app.StatusLine(), "Plan: 3 changes to 2 controllers, 1 unchanged, 0 not found");
  QAbstractItemModel* grid = w.DG_DeviceList->model();
  ASSERT_EQ(grid->columnCount(), kPlanned + 1);
  EXPECT_EQ(grid->headerData(kPlanned, Qt::Horizontal).toString().toStdString(), "Planned");
  // The Planned column stays last in the model but is moved to visual position 1.
  EXPECT_EQ(w.DG_DeviceList->horizontalHeader()->visualIndex(kPlanned), 1)
      << "beside the address, in sight";
  struct TExpected {
    std::string Mac;
    int Column;
    std::string Text;
    bool Planned;  // in the plan's colour
  };
  // Each cell's text and whether it has the plan colour: the changed cells and the Planned cell of
  // a changed controller have it, the rest do not.
  for (const TExpected& e : std::vector<TExpected>{
           {Mac("xport", 20), kIp, p + "20" + kArrow + p + "60", true},
           {Mac("xport", 20), kPlanned, "change", true},
           {Mac("wmxos", 40), kIp, p + "40", false},
           {Mac("wmxos", 40), kGateway, p + "1" + kArrow + p + "254", true},
           {Mac("wmxos", 40), kPlanned, std::string("change: Host name press-40") + kArrow + "line-40", true},
           {Mac("wmxos", 41), kGateway, p + "1", false},
           {Mac("wmxos", 41), kPlanned, "unchanged", false},
           {Mac("xport", 21), kIp, p + "21", false},
           {Mac("xport", 21), kPlanned, "", false},
       }) {
    SCOPED_TRACE(e.Mac + " column " + std::to_string(e.Column));
    EXPECT_EQ(Cell(app, e.Mac, e.Column), e.Text);
    // Scrolled into view because the colour is read from a screen grab of the viewport.
    w.DG_DeviceList->scrollTo(grid->index(RowOf(app, e.Mac), e.Column));
    const QColor colour = app.CellColour(RowOf(app, e.Mac), e.Column);
    EXPECT_EQ(colour == gui::TDeviceListModel::PlanColour(), e.Planned) << colour.name().toStdString();
  }
  // The plan's colour is none of the State colours, nor the conflict mark.
  for (const QColor& other : {QColor(0, 128, 0), QColor(255, 140, 0), QColor(255, 0, 0),
                              QColor(128, 0, 128)}) {
    EXPECT_NE(gui::TDeviceListModel::PlanColour(), other);
  }

  // Keyboard: Tab goes from Search to Apply plan; the entries have their mnemonics.
  EXPECT_TRUE(w.BT_ApplyPlan->isEnabled());
  // Made active first so that the Tab is handled by this window's focus chain.
  QApplication::setActiveWindow(&w);
  app.Key(w.BT_SearchAll, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), w.BT_ApplyPlan);
  EXPECT_EQ(w.BT_ApplyPlan->text().toStdString(), "App&ly plan");
  EXPECT_EQ(w.OpenPlan1->text().toStdString(), "&Open commissioning plan...");
  EXPECT_EQ(w.ApplyPlan1->text().toStdString(), "&Apply plan");
  EXPECT_EQ(w.ClosePlan1->text().toStdString(), "&Close plan");

  // Close plan: the grid as it was, nothing sent.
  const std::size_t open = Received(*segment).size();
  app.ChooseMenu(w.MenuFile, "ClosePlan1");
  app.Glance();
  EXPECT_EQ(grid->columnCount(), kPlanned);
  EXPECT_EQ(app.Column(kIp), before);
  // Host 20's address cell loses the plan colour along with its arrow.
  EXPECT_NE(app.CellColour(RowOf(app, Mac("xport", 20)), kIp), gui::TDeviceListModel::PlanColour());
  EXPECT_EQ(app.StatusLine(), "");
  EXPECT_FALSE(w.BT_ApplyPlan->isEnabled());
  EXPECT_EQ(Received(*segment).size(), open);
  EXPECT_TRUE(app.Boxes.Seen.empty());
}

TEST(WindowPlan, ApplyWritesEachChangedControllerOnceInDependencyOrderAndShowsTheVerifiedOutcomes) {
  auto hosts = Segment({XPort(20), XPort(21), Wmx(40), Wmx(41)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir folder;

  // The XPort at .20 takes the address of the one at .21, which moves on to .70.
  const std::string plan = Write(folder, "line.csv",
                                 "MAC address,IP address,Host name\n" + Mac("xport", 20) + "," +
                                     p + "21,\n" + Mac("xport", 21) + "," + p + "70,\n" +
                                     Mac("wmxos", 40) + "," + p + "71,line-40\n" +
                                     Mac("wmxos", 41) + ",,\n");
  OpenPlan(app, plan);
  ASSERT_EQ(app.StatusLine(), "Plan: 4 changes to 3 controllers, 1 unchanged, 0 not found");
  const std::size_t from = Received(*segment).size();
  const std::string report = folder.filePath("report.json").toStdString();
  app.SaveDialog.Answer = gui::TSaveChoice{report, gui::kJsonFileType};
  // Answers are used in the order the boxes appear: yes to the question, then the report box's
  // save choice.
  app.Boxes.Answers = {true, true};  // the question; the report box's "Save report..."
  app.Click(w.BT_ApplyPlan);
  ASSERT_TRUE(app.WaitDone());

  const V wire = Wire(*segment, from);
  // The position of the first match, or wire.size() when there is none, so a missing write fails
  // the order checks below.
  const auto at = [&](const std::string& what) {
    return std::find(wire.begin(), wire.end(), what) - wire.begin();
  };
  EXPECT_EQ(Writes(wire), 3) << "one write per changed controller";
  for (const std::string& write : V{"write " + p + "20", "write " + p + "21", "write " + Mac("wmxos", 40)}) {
    EXPECT_EQ(std::count(wire.begin(), wire.end(), write), 1) << write;
  }
  // .21 must be free before .20 can take it, so the write to .21 comes first even though its line
  // is second.
  EXPECT_LT(at("write " + p + "21"), at("write " + p + "20")) << ".21 moves before .20 takes it";
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "readcfg"), 1) << "one verifying search";
  // The verifying search follows every write.
  EXPECT_LT(std::max(at("write " + p + "20"), at("write " + Mac("wmxos", 40))), at("readcfg"));

  // PrintToString lists all the box texts when the count differs.
  ASSERT_EQ(app.Boxes.Seen.size(), 2u) << ::testing::PrintToString(app.Boxes.Texts());
  EXPECT_EQ(app.Boxes.Seen[0].Text, Displayed("Apply 4 changes to 3 controllers?"));
  EXPECT_EQ(app.Boxes.Seen[1].Text,
            Displayed("The plan has been applied.\r\r3 done\r0 written, not verified\r0 refused\r"
                      "0 no answer\r0 not sent"));
  EXPECT_EQ(app.Boxes.Seen[1].Choice, "Save report...");
  EXPECT_EQ(app.SaveDialog.Caption, "Save report");
  EXPECT_EQ(app.StatusLine(), "Report saved to " + report);

  // The grid is the verifying search's, each planned row with its outcome.
  EXPECT_EQ(app.Column(kIp), (V{p + "21", p + "41", p + "70", p + "71"}));
  EXPECT_EQ(Cell(app, Mac("xport", 20), kIp), p + "21");
  for (const std::string& mac : V{Mac("xport", 20), Mac("xport", 21), Mac("wmxos", 40)}) {
    EXPECT_EQ(Cell(app, mac, kPlanned), "done") << mac;
  }
  EXPECT_EQ(Cell(app, Mac("wmxos", 41), kPlanned), "") << "an unchanged line is not run";

  const auto saved = nlohmann::json::parse(FileText(report));
  EXPECT_EQ(saved["allDone"], true);
  EXPECT_EQ(saved["counts"]["done"], 3);
  ASSERT_EQ(saved["controllers"].size(), 3u);
  // The controller at .21 was written first, so it leads the report.
  EXPECT_EQ(saved["controllers"][0]["mac"], Mac("xport", 21)) << "in the order written";

  app.ChooseMenu(w.MenuFile, "ClosePlan1");
  app.Glance();
  EXPECT_EQ(w.DG_DeviceList->model()->columnCount(), kPlanned);
}

TEST(WindowPlan, CancelInTheMiddleStopsAfterTheWriteInFlightAndReportsWhatWasWritten) {
  // Each takes the address of the next, so the writes go one after another;
  // each acknowledgement comes late enough for a person to press Cancel.
  const std::string slow = R"({"writeDelayMs":600})";
  auto hosts = Segment({WithKnobs(Wmx(40), slow), WithKnobs(Wmx(41), slow),
                        WithKnobs(Wmx(42), slow)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir folder;
  // Host 40 takes 41's address, 41 takes 42's, and 42 moves to .80, so the writes must go 42, 41,
  // 40, each one after the one before it.
  const std::string plan = Write(folder, "chain.csv",
                                 "MAC address,IP address\n" + Mac("wmxos", 40) + "," + p + "41\n" +
                                     Mac("wmxos", 41) + "," + p + "42\n" + Mac("wmxos", 42) + "," +
                                     p + "80\n");
  OpenPlan(app, plan);
  ASSERT_EQ(app.StatusLine(), "Plan: 3 changes to 3 controllers, 0 unchanged, 0 not found");
  // Cancel is shown only while a plan is being applied.
  EXPECT_FALSE(w.BT_CancelPlan->isVisible());
  const std::size_t from = Received(*segment).size();

  app.Boxes.Answers = {true};
  app.ChooseMenu(w.MenuFile, "ApplyPlan1");
  // Waits up to ten seconds for the bar to read "1 of 3", so that Cancel is pressed after the run
  // has started.
  ASSERT_TRUE(PumpUntil([&] { return w.JvProgressBar1->Text() == "1 of 3"; }, 10000))
      << w.JvProgressBar1->Text().toStdString();
  EXPECT_TRUE(w.BT_CancelPlan->isVisible());
  EXPECT_FALSE(w.BT_ApplyPlan->isEnabled());
  app.Click(w.BT_CancelPlan);
  ASSERT_TRUE(app.WaitIdle());

  const V wire = Wire(*segment, from);
  EXPECT_EQ(Writes(wire), 2) << "the first, and the one in flight when Cancel was pressed";
  // Host 40's write, last in the chain, is never sent.
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "write " + Mac("wmxos", 40)), 0);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "readcfg"), 1) << "what was written is verified";
  ASSERT_EQ(app.Boxes.Seen.size(), 2u) << ::testing::PrintToString(app.Boxes.Texts());
  EXPECT_EQ(app.Boxes.Seen[1].Text,
            Displayed("The plan was cancelled. What was written is reported as such.\r\r"
                      "2 done\r0 written, not verified\r0 refused\r0 no answer\r1 not sent"));
  EXPECT_EQ(app.SaveDialog.Asked, 0) << "OK to the report box saves nothing";
  EXPECT_EQ(Cell(app, Mac("wmxos", 42), kPlanned), "done");
  EXPECT_EQ(Cell(app, Mac("wmxos", 41), kPlanned), "done");
  // Host 40 was never written, so it keeps its address and is marked not sent.
  EXPECT_EQ(Cell(app, Mac("wmxos", 40), kPlanned), "not sent: cancelled");
  EXPECT_EQ(Cell(app, Mac("wmxos", 40), kIp), p + "40");
  EXPECT_EQ(app.StatusLine(),
            "Report: 2 done, 0 written, not verified, 0 refused, 0 no answer, 1 not sent (cancelled)");
  // Both Cancel and the progress text are reset once the run ends.
  EXPECT_FALSE(w.BT_CancelPlan->isVisible());
  EXPECT_EQ(w.JvProgressBar1->Text(), "");

  // Closed with the report still shown, the window keeps the grid's layout
  // as the next start, without a plan, has its columns.
  app.Close();
  // A fresh view over a model with only the device columns takes the saved header state as the
  // next start would; the restore must succeed.
  QTableView next;
  QStandardItemModel columns(0, kPlanned);
  next.setModel(&columns);
  const QByteArray saved = QSettings("ZEL", "Trelvix").value("MainFrm/Columns").toByteArray();
  ASSERT_TRUE(next.horizontalHeader()->restoreState(saved));
  EXPECT_EQ(next.horizontalHeader()->count(), kPlanned);
  // Each visual position holds its own logical column, so the Planned column's move was not saved.
  for (int c = 0; c < kPlanned; ++c) EXPECT_EQ(next.horizontalHeader()->logicalIndex(c), c);
}

TEST(WindowPlan, AControllerThatNeverAcknowledgesIsReportedWithoutHoldingUpTheOthers) {
  auto hosts = Segment({WithKnobs(XPort(20), R"({"neverAck":true})"), XPort(21), Wmx(40)});
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix() + ".";
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  TMainFrm& w = app.Window();
  QTemporaryDir folder;
  const std::string plan = Write(folder, "line.csv",
                                 "MAC address,IP address,Host name\n" + Mac("xport", 20) + "," +
                                     p + "60,\n" + Mac("xport", 21) + "," + p + "61,\n" +
                                     Mac("wmxos", 40) + ",,line-40\n");
  OpenPlan(app, plan);
  const std::size_t from = Received(*segment).size();
  // Yes to the question, and no to the report box's save choice, so no report file is written.
  app.Boxes.Answers = {true, false};
  // Space presses the focused button: the keyboard route to Apply plan.
  app.Key(w.BT_ApplyPlan, Qt::Key_Space);
  ASSERT_TRUE(app.WaitDone());

  const V wire = Wire(*segment, from);
  EXPECT_EQ(std::count(wire.begin(), wire.end(), "write " + p + "20"), 1) << "no retry";
  // One write each to 20, 21 and 40.
  EXPECT_EQ(Writes(wire), 3);
  ASSERT_EQ(app.Boxes.Seen.size(), 2u) << ::testing::PrintToString(app.Boxes.Texts());
  EXPECT_TRUE(Contains(app.Boxes.Seen[1].Text, Displayed("2 done\r0 written, not verified\r0 refused\r1 no answer")))
      << app.Boxes.Seen[1].Text;
  EXPECT_EQ(Cell(app, Mac("xport", 20), kPlanned), "no answer: Timeout updating " + p + "20");
  // The tooltip repeats the cell's full text.
  EXPECT_EQ(app.ToolTipAt(RowOf(app, Mac("xport", 20)), kPlanned),
            "no answer: Timeout updating " + p + "20");
  EXPECT_EQ(Cell(app, Mac("xport", 21), kPlanned), "done");
  EXPECT_EQ(Cell(app, Mac("wmxos", 40), kPlanned), "done");
  EXPECT_EQ(Cell(app, Mac("xport", 21), kIp), p + "61");
  // It took the record without a word: the search finds it where the plan put
  // it, and the report still says that no acknowledgement came.
  EXPECT_EQ(Cell(app, Mac("xport", 20), kIp), p + "60");
}

}  // namespace
}  // namespace trelvix::testing
