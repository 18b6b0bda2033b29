#include "gui/DeviceFilterModel.h"

#include "devices/RowFilter.h"
#include "gui/DeviceListModel.h"

namespace trelvix::gui {

TDeviceFilterModel::TDeviceFilterModel(TDeviceListModel& rows, QObject* parent)
    : QSortFilterProxyModel(parent), FRows(rows) {
  setSourceModel(&rows);
  // A row is added empty and filled when it is posted: it is judged again then.
  setDynamicSortFilter(true);
}

void TDeviceFilterModel::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  FFolded = devices::FoldCase(text.toStdString());
  invalidateRowsFilter();
}

bool TDeviceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
  if (sourceParent.isValid()) return false;
  return devices::RowMatches(FRows.RowAt(sourceRow), FFolded);
}

}  // namespace trelvix::gui
