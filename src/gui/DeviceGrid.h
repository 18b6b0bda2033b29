// The device grid's own behaviour as a control: a row, once selected, stays
// selected until another row is chosen, and Tab leaves the grid.
#pragma once

#include <QTableView>

namespace trelvix::gui {

class TDeviceGrid final : public QTableView {
 public:
  explicit TDeviceGrid(QWidget* parent = nullptr);

 protected:
  // Every command acts on the table's current row, so the grid never shows "no
  // row" while one is current: a click below the last row, or Ctrl with a
  // click or Space on the selected row, keeps it selected.
  QItemSelectionModel::SelectionFlags selectionCommand(
      const QModelIndex& index, const QEvent* event = nullptr) const override;
};

}  // namespace trelvix::gui
