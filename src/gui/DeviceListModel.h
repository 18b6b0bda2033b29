// The device table as the read-only grid DG_DeviceList shows it: thirteen of the
// table's fields as columns, the DHCP flag as a check state and the State column
// coloured. Model row r is table row r; the model follows the table's events, so a
// view stays right while the search fills and reorders the table.
#pragma once

#include <QAbstractTableModel>
#include <QColor>

#include <optional>
#include <vector>

#include "devices/DeviceColumns.h"
#include "devices/DeviceTable.h"
#include "gui/GridPlan.h"

namespace trelvix::gui {

// The table must outlive the model.
class TDeviceListModel final : public QAbstractTableModel, private devices::TDeviceTableObserver {
 public:
  explicit TDeviceListModel(devices::TDeviceTable& table, QObject* parent = nullptr);
  ~TDeviceListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // DisplayRole: the field as text (none for DHCP); CheckStateRole: DHCP when set;
  // BackgroundRole: State "Ok", "Unreachable" or "Error" as a QBrush. A row whose
  // address more than one device answered from has its address cell marked
  // (DecorationRole, BackgroundRole, ForegroundRole) and, in every cell, a
  // ToolTipRole naming the MAC addresses heard there (a few, the rest counted);
  // a row whose MAC address answered from more than one address has its MAC
  // cell marked alike and the tooltip names those addresses. With a plan, a
  // last column "Planned" and, in the plan's rows, each cell the plan changes
  // as its text says, in the plan's colour; the Planned cell's tip says it whole.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  // Horizontal: the column title, in a bold font.
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // The row as the view knows it; valid until the model next tells of a change.
  const devices::TDeviceRow& RowAt(int row) const {
    return *FRows.at(static_cast<std::size_t>(row));
  }
  // Adds the Planned column, shows another plan in it, or (nothing) takes it away.
  void SetPlan(std::optional<TGridPlan> plan);
  bool HasPlan() const { return FPlan.has_value(); }
  // Apart from the State colours and the conflict mark: a plan is not yet a state.
  static QColor PlanColour() { return {170, 210, 255}; }

 private:
  void AfterInsert(std::size_t row) override;
  void AfterPost(std::size_t row) override;
  void BeforeDelete(std::size_t row) override;
  void AfterDelete(std::size_t row) override;
  void AfterReset() override;
  void TakeRows();
  // The plan's column, and the cells of its rows it changes.
  bool PlanShows(const devices::TDeviceRow& row, int column) const;
  QVariant PlanData(const devices::TDeviceRow& row, int column, int role) const;

  devices::TDeviceTable& FTable;
  // The rows as the view last heard of them. Insertions and resets are told after
  // the fact, so between such a change and its begin/end signals the model still
  // answers from this list; the table keeps removed rows alive until then.
  std::vector<const devices::TDeviceRow*> FRows;
  std::optional<TGridPlan> FPlan;
};

}  // namespace trelvix::gui
