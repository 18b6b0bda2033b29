#include "gui/ScreenshotParts.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <utility>

#include "devices/DeviceColumns.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"

namespace trelvix::gui {
namespace {

QRect OnScreen(const QWidget& widget) {
  return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

const QScrollArea* EditorArea(const TMainFrm& window) {
  for (const QWidget* w = window.EditorPanel; w != nullptr; w = w->parentWidget()) {
    if (const auto* area = qobject_cast<const QScrollArea*>(w)) return area;
  }
  return nullptr;
}

// The MAC address and the version, which tell the families apart, next to
// the State; the order is the header's own, as a drag leaves it.
void ColumnsBesideState(QHeaderView& header) {
  using devices::TDeviceColumn;
  int after = header.visualIndex(static_cast<int>(TDeviceColumn::State));
  for (TDeviceColumn c : {TDeviceColumn::MACAddress, TDeviceColumn::Version}) {
    const int from = header.visualIndex(static_cast<int>(c));
    header.moveSection(from, from > after ? after + 1 : after);
    after = header.visualIndex(static_cast<int>(c));
  }
}

// The grid's height with every row in view and no empty space below them.
int GridHeightForRows(const QTableView& grid, int viewportWidth) {
  const QHeaderView& columns = *grid.horizontalHeader();
  const int scrollBar =
      columns.length() > viewportWidth ? grid.horizontalScrollBar()->sizeHint().height() : 0;
  return columns.height() + grid.verticalHeader()->length() + scrollBar + 2 * grid.frameWidth();
}

}  // namespace

std::optional<TShotPart> ShotPartNamed(const std::string& name) {
  static constexpr std::array<std::pair<const char*, TShotPart>, 7> kNames{{
      {"window", TShotPart::Window},
      {"network", TShotPart::Network},
      {"table", TShotPart::Table},
      {"editor", TShotPart::Editor},
      {"editor-right", TShotPart::EditorRight},
      {"conflict", TShotPart::Conflict},
      {"plan", TShotPart::Plan},
  }};
  for (const auto& [text, part] : kNames) {
    if (name == text) return part;
  }
  return std::nullopt;
}

void ArrangeForPart(TMainFrm& window, TShotPart part) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  // The frame at the screen's corner, wholly on it; the client area is placed,
  // the window manager puts its frame around it.
  const QPoint corner = client.topLeft() - frame.topLeft();
  if (part == TShotPart::Window) {
    window.setGeometry(corner.x(), corner.y(), TMainFrm::kStartWidth, TMainFrm::kStartHeight);
    return;
  }
  if (part == TShotPart::Table || part == TShotPart::Conflict) {
    ColumnsBesideState(*window.DG_DeviceList->horizontalHeader());
  }
  int width = std::max({kPartWidthLimit - (frame.width() - client.width()), window.minimumWidth(),
                        window.minimumSizeHint().width()});
  if (part == TShotPart::Editor || part == TShotPart::EditorRight) {
    const QScrollArea* area = EditorArea(window);
    const int frameWidth = area != nullptr ? 2 * area->frameWidth() : 0;
    width = std::max(width, window.EditorPanel->minimumSizeHint().width() + frameWidth);
  }
  QTableView& grid = *window.DG_DeviceList;
  const int viewportWidth = grid.viewport()->width() + (width - client.width());
  const int grow = GridHeightForRows(grid, viewportWidth) - grid.height();
  const int height = std::max(window.minimumHeight(), client.height() + grow);
  window.setGeometry(corner.x(), corner.y(), width, height);
  // A box that is up stays where it came up, over the window as it stood then.
  if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box != &window) {
    const QRect boxFrame = box->frameGeometry();
    const QPoint centre(corner.x() + width / 2, corner.y() + height / 2);
    box->move(centre - QPoint(boxFrame.width() / 2, boxFrame.height() / 2));
  }
}

QRect PartRect(const TMainFrm& window, TShotPart part) {
  const QRect frame = window.frameGeometry();
  switch (part) {
    case TShotPart::Network: {
      const QRect bar = OnScreen(*window.ED_Network->parentWidget());
      return {frame.topLeft(), QPoint(frame.right(), bar.bottom())};
    }
    case TShotPart::Table:
      return OnScreen(*window.DG_DeviceList);
    case TShotPart::Editor: {
      const QScrollArea* area = EditorArea(window);
      return area != nullptr ? OnScreen(*area) : OnScreen(*window.EditorPanel);
    }
    case TShotPart::EditorRight: {
      // A WMX-OS controller's editor is too wide to print readably whole;
      // what sets it apart from an XPort's begins at the port fields.
      QRect editor = PartRect(window, TShotPart::Editor);
      const int margin = 6;
      editor.setLeft(window.Editor->LB_LocalPort->mapToGlobal(QPoint(0, 0)).x() - margin);
      return editor;
    }
    case TShotPart::Window:
    case TShotPart::Conflict:
    case TShotPart::Plan:
      break;
  }
  QRect whole = frame;
  if (const QWidget* box = QApplication::activeModalWidget()) whole |= box->frameGeometry();
  for (const QWidget* top : QApplication::topLevelWidgets()) {
    if (top->isVisible() && top->inherits("QTipLabel")) whole |= top->frameGeometry();
  }
  return whole;
}

QString ShowConflictTip(TMainFrm& window) {
  QTableView& grid = *window.DG_DeviceList;
  const QAbstractItemModel& model = *grid.model();
  const int column = static_cast<int>(devices::TDeviceColumn::IpAdr);
  // The last one, so that the tip hangs below every marked row, not over one.
  for (int row = model.rowCount() - 1; row >= 0; --row) {
    const QModelIndex cell = model.index(row, column);
    // The tip of a shared address begins with it; one that begins otherwise is
    // a MAC address heard from several addresses.
    if (!model.data(cell, Qt::ToolTipRole).toString().startsWith("IP address ")) continue;
    grid.scrollTo(cell);
    const QPoint at = grid.visualRect(cell).center();
    QHelpEvent hover(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &hover);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  return {};
}

}  // namespace trelvix::gui
