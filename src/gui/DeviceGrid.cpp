#include "gui/DeviceGrid.h"

namespace trelvix::gui {

TDeviceGrid::TDeviceGrid(QWidget* parent) : QTableView(parent) {
  // The arrow keys move between rows; Tab goes on to the next control, as it
  // does everywhere else in the window, so the editor can be reached by keyboard.
  setTabKeyNavigation(false);
}

QItemSelectionModel::SelectionFlags TDeviceGrid::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  if (!index.isValid()) return QItemSelectionModel::NoUpdate;
  const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
  if (flags.testAnyFlags(QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
    return QItemSelectionModel::NoUpdate;
  }
  return flags;
}

}  // namespace trelvix::gui
