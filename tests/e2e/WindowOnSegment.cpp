/*
 * Starts the real main window inside a segment's PC network namespace and drives it as a person
 * would. The constructor enters the namespace, lists one adapter, and builds the real prompt, ARP
 * helper and connector. It hands these, with the recording opener and the answered dialogs, to the
 * window through a seams struct. Readers query the grid's model and view, and acts send QTest
 * mouse and key events to the window's widgets. Waiting is done by pumping the event loop, and
 * teardown drops the window before the namespace, so after Close the members that read the window
 * cannot be used.
 */
#include "e2e/WindowOnSegment.h"

#include <gtest/gtest.h>
#include <net/if.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "devices/HelperArpCache.h"
#include "devices/TcpPortOneConnector.h"
#include "gui/MainFrm.h"
#include "gui/QtPrompt.h"
#include "support/QtPump.h"

namespace trelvix::testing {

TWindowOnSegment::TWindowOnSegment(const TNetnsSegment& segment, const std::string& programPath)
    : FSegment(segment) {
  // Cleared first so that a column layout or answer stored by an earlier test cannot change this
  // start.
  QSettings("ZEL", "Trelvix").clear();
  // Entered before the ARP helper, connector and window are made, and left only after the window
  // is destroyed.
  FInside = std::make_unique<TInNamespace>(segment.PcNamespace());
  const int index = static_cast<int>(::if_nametoindex("eth0"));
  FLister.Listing.Adapters = {Adapter("eth0", index, segment.PcAddress(), segment.Netmask())};
  FPrompt = std::make_unique<gui::TQtPrompt>();
  FArp = std::make_unique<devices::THelperArpCache>(TRELVIX_ARP_PATH);
  FConnector = std::make_unique<devices::TTcpPortOneConnector>();
  // The seams point at members of this object, which outlive the window because the destructor and
  // Close drop the window first.
  gui::TMainFrmSeams seams;
  seams.Adapters = &FLister;
  seams.Prompt = FPrompt.get();
  seams.Opener = &Opener;
  seams.SaveDialog = &SaveDialog;
  seams.OpenDialog = &OpenDialog;
  seams.Arp = FArp.get();
  seams.Connector = FConnector.get();
  seams.ShowSplash = false;
  seams.ProgramPath = programPath;
  FWindow = std::make_unique<gui::TMainFrm>(seams);
  FWindow->show();
  QApplication::setActiveWindow(FWindow.get());
  (void)QTest::qWaitForWindowExposed(FWindow.get());
}

TWindowOnSegment::~TWindowOnSegment() {
  FWindow.reset();
  FInside.reset();
}

// A busy state, a disabled grid and an open modal box each count as not idle, so a pending
// question is never mistaken for the end of a sequence.
bool TWindowOnSegment::Idle() const {
  return !FWindow->State.Busy() && FWindow->DG_DeviceList->isEnabled() &&
         QApplication::activeModalWidget() == nullptr;
}

bool TWindowOnSegment::WaitIdle(int limitMs) {
  return PumpUntil([this] { return Idle(); }, limitMs);
}

bool TWindowOnSegment::WaitDone(int limitMs) {
  // The command only set a state; the grid goes busy at the next tick.
  Glance();
  return WaitIdle(limitMs);
}

// Reads the display text of the model the view shows, so under a filter only the visible rows are
// listed, top to bottom.
std::vector<std::string> TWindowOnSegment::Column(int column) const {
  std::vector<std::string> out;
  const QAbstractItemModel* model = FWindow->DG_DeviceList->model();
  for (int r = 0; r < model->rowCount(); ++r) {
    out.push_back(model->index(r, column).data().toString().toStdString());
  }
  return out;
}

std::vector<std::string> TWindowOnSegment::Addresses() const {
  return Column(0);
}

int TWindowOnSegment::CurrentRow() const {
  const QModelIndex current = FWindow->DG_DeviceList->currentIndex();
  return current.isValid() ? current.row() : -1;
}

std::string TWindowOnSegment::StatusLine() const {
  return FWindow->StatusBar1->text().toStdString();
}

std::string TWindowOnSegment::ToolTipAt(int row, int column) {
  // A tip fades out; the one of the cell before must be gone first.
  QToolTip::hideText();
  PumpUntil([] { return !QToolTip::isVisible(); }, 2000);
  QTableView* grid = FWindow->DG_DeviceList;
  const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
  QHelpEvent hover(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &hover);
  return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

QColor TWindowOnSegment::CellColour(int row, int column) const {
  QTableView* grid = FWindow->DG_DeviceList;
  const QRect cell = grid->visualRect(grid->model()->index(row, column));
  const QImage shot = grid->viewport()->grab().toImage();
  // Reads the pixel three pixels inside the cell's right edge at mid height; the cell must be in
  // view, so callers scroll to it first.
  return shot.pixelColor(cell.right() - 3, cell.center().y());
}

void TWindowOnSegment::ClickRow(int row) {
  QTableView* grid = FWindow->DG_DeviceList;
  grid->scrollTo(grid->model()->index(row, 0));
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TWindowOnSegment::DoubleClickRow(int row) {
  QTableView* grid = FWindow->DG_DeviceList;
  const QRect cell = grid->visualRect(grid->model()->index(row, 0));
  // A single click first makes the row current, and then the double click acts on it; unlike
  // ClickRow, this does not scroll the row into view.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

void TWindowOnSegment::Key(QWidget* widget, int key) {
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(widget, static_cast<Qt::Key>(key));
}

void TWindowOnSegment::Key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  widget->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(widget, static_cast<Qt::Key>(key), modifiers);
}

void TWindowOnSegment::TypeInto(QWidget* field, const std::string& text) {
  // Clicks four pixels in from the left edge, selects all and deletes it before typing, and leaves
  // with Tab so that the field's leave handling runs before the Glance.
  QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, QString::fromStdString(text));
  QTest::keyClick(field, Qt::Key_Tab);
  Glance();
}

void TWindowOnSegment::Glance() {
  // A person looks before the next click; the window's tick brings the controls in line.
  PumpFor(3 * program::kTimerIntervalMs);
}

void TWindowOnSegment::Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

void TWindowOnSegment::ClickStatusLine() {
  QTest::mouseClick(FWindow->StatusBar1, Qt::LeftButton);
}

void TWindowOnSegment::ChooseMenu(QMenu* menu, const char* item) {
  QMenuBar* bar = FWindow->menuBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
  PumpUntil([menu] { return menu->isVisible(); }, 2000);
  // findChild searches the menu's children; the loop below also finds an action that is in the
  // menu's action list without being its child.
  QAction* action = menu->findChild<QAction*>(item);
  if (!action) {
    for (QAction* a : menu->actions()) {
      if (a->objectName() == item) action = a;
    }
  }
  // ADD_FAILURE marks the test failed but lets it go on; hiding the menu keeps an open popup from
  // catching the next clicks.
  if (!menu->isVisible() || !action) {
    ADD_FAILURE() << "menu " << menu->title().toStdString() << " or its item " << item
                  << " cannot be reached";
    menu->hide();
    return;
  }
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

void TWindowOnSegment::Close() {
  FWindow->close();
  FWindow.reset();
}

}  // namespace trelvix::testing
