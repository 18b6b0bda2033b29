// The parts of the window the documentation pictures: each part's rectangle
// lies within the window, holds the widgets it is named for whole, and the
// narrow ones fit a page's text width; the conflict's tip names every MAC
// address at the shared address.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

#include <string>
#include <vector>

#include "devices/AddressConflicts.h"
#include "devices/DeviceColumns.h"
#include "e2e/SimControllers.h"
#include "e2e/WindowOnSegment.h"
#include "gui/IpAddressEdit.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "gui/ScreenshotParts.h"

namespace trelvix::testing {
namespace {

using gui::TShotPart;

// The widget's rectangle in screen coordinates, its top-left mapped through mapToGlobal and kept
// at its own size, so widgets with different parents can be compared in one system with the part's
// rectangle and the window's frame.
QRect OnScreen(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// Names match exactly: "Table" with a capital letter and the empty string both give no part, while
// every lower-case name gives its own part.
TEST(WindowScreenshotParts, PartsAreKnownByTheirNamesOnly) {
  const struct {
    const char* name;
    std::optional<TShotPart> part;
  } cases[] = {{"window", TShotPart::Window}, {"network", TShotPart::Network},
               {"table", TShotPart::Table},   {"editor", TShotPart::Editor},
               {"editor-right", TShotPart::EditorRight},
               {"conflict", TShotPart::Conflict}, {"plan", TShotPart::Plan},
               {"Table", std::nullopt},       {"", std::nullopt}};
  // The name is streamed into the failure message so a mismatch says which case failed.
  for (const auto& c : cases) EXPECT_EQ(gui::ShotPartNamed(c.name), c.part) << c.name;
}

TEST(WindowScreenshotParts, EachPartLiesInTheWindowAndHoldsItsWidgetsWhole) {
  // An XPort and a WMX-OS controller at one address: two rows, both marked.
  std::vector<TControllerHost> hosts = Segment({XPort(21), Wmx(40), Wmx(41), XPort(42)});
  // The single WMX-OS host from a second list is appended, so two controllers share address 21 and
  // the list reads 21, 21, 40, 41, 42.
  hosts.push_back(Segment({Wmx(21)}).front());
  TRELVIX_REQUIRE_SEGMENT(segment, hosts);
  const std::string p = segment->Prefix();
  TWindowOnSegment app(*segment);
  ASSERT_TRUE(app.WaitIdle());
  gui::TMainFrm& w = app.Window();
  ASSERT_EQ(app.Addresses(), Hosts(p, {21, 21, 40, 41, 42}));
  // Both rows at 21 make a single conflict, so the status line must read the text for a count of
  // one.
  ASSERT_EQ(app.StatusLine(), devices::ConflictStatusText(1));

  QTableView& grid = *w.DG_DeviceList;
  const struct {
    TShotPart part;
    std::vector<const QWidget*> holds;
    bool narrow;
  } cases[] = {
      {TShotPart::Network, {w.menuBar(), w.ED_Network, w.BT_SearchAll, w.ED_Filter}, true},
      {TShotPart::Table, {grid.horizontalHeader(), grid.viewport()}, true},
      {TShotPart::Editor,
       {w.Editor->ED_IpAdr, w.Editor->ED_NetMask, w.Editor->ED_Gateway, w.Editor->ED_RemoteHost,
        w.BT_Apply},
       false},
      {TShotPart::EditorRight,
       {w.Editor->LB_LocalPort, w.Editor->SE_Localport, w.Editor->CB_RemotePort, w.BT_Apply},
       true},
      {TShotPart::Conflict, {w.menuBar(), &grid, w.StatusBar1}, true},
      {TShotPart::Window, {w.menuBar(), &grid, w.BT_Apply, w.StatusBar1}, false},
  };
  // Each part is arranged and the window settled before anything is measured, so every case
  // measures the layout made for its own part.
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.part));
    gui::ArrangeForPart(w, c.part);
    app.Glance();
    const QRect part = gui::PartRect(w, c.part);
    EXPECT_TRUE(w.frameGeometry().contains(part));
    // Only the parts marked narrow are held to the page width; Editor and Window may be wider.
    if (c.narrow) {
      EXPECT_LE(part.width(), gui::kPartWidthLimit);
    }
    for (const QWidget* widget : c.holds) {
      EXPECT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
      // The whole on-screen rectangle must fit, so a widget cut off at the part's edge fails even
      // if most of it shows.
      EXPECT_TRUE(part.contains(OnScreen(*widget))) << widget->objectName().toStdString();
    }
    if (c.part == TShotPart::EditorRight) {
      // The EditorRight picture must not reach into the remote host field at all.
      EXPECT_FALSE(part.intersects(OnScreen(*w.Editor->ED_RemoteHost)));
    }
    if (c.part == TShotPart::Table || c.part == TShotPart::Conflict) {
      // Every row in view, none below the grid's edge.
      const QRect last = grid.visualRect(grid.model()->index(grid.model()->rowCount() - 1, 0));
      EXPECT_TRUE(grid.viewport()->rect().contains(last));
      // The columns that tell the families apart are in the picture.
      for (devices::TDeviceColumn column :
           {devices::TDeviceColumn::MACAddress, devices::TDeviceColumn::Version}) {
        // A negative position means the section starts left of the viewport; together with the
        // right edge check, each of these columns must be wholly in view.
        const int at = grid.horizontalHeader()->sectionViewportPosition(static_cast<int>(column));
        EXPECT_GE(at, 0);
        EXPECT_LE(at + grid.columnWidth(static_cast<int>(column)), grid.viewport()->width());
      }
    }
  }

  // The tip is taken after the loop, with the window left arranged for the last case.
  const std::string tip = gui::ShowConflictTip(w).toStdString();
  EXPECT_NE(tip.find("IP address " + p + ".21 is used by more than one device"),
            std::string::npos)
      << tip;
  EXPECT_NE(tip.find("00-20-4A-00-00-21"), std::string::npos) << tip;
  EXPECT_NE(tip.find("00-50-C2-00-00-21"), std::string::npos) << tip;
  // Address .40 has a single controller, so the tip must not name it.
  EXPECT_EQ(tip.find(p + ".40"), std::string::npos) << tip;
}

}  // namespace
}  // namespace trelvix::testing
