#include "gui/GridColumnWidths.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

#include "devices/DeviceColumns.h"

namespace trelvix::gui {
namespace {

const devices::TDeviceColumnDef& Column(int column) {
  return devices::kDeviceColumns.at(static_cast<std::size_t>(column));
}

int TitleWidth(const QTableView& grid, int column) {
  // The header measures with the title's own (bold) font and its style's margins.
  return grid.horizontalHeader()->sectionSizeHint(column);
}

// The cell as the grid's delegate would size it, from a stand-in index that
// holds the sample text; the grid itself may have no rows yet.
int ContentWidth(const QTableView& grid, int column) {
  const std::string_view sample = Column(column).WidestSample;
  if (sample.empty()) return 0;
  QStandardItemModel samples(1, 1);
  samples.setItem(
      0, 0,
      new QStandardItem(QString::fromLatin1(sample.data(), static_cast<qsizetype>(sample.size()))));
  QStyleOptionViewItem option;
  option.initFrom(&grid);
  option.state &= ~QStyle::State_HasFocus;
  option.font = grid.font();
  option.fontMetrics = grid.fontMetrics();
  option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  option.textElideMode = grid.textElideMode();
  option.widget = &grid;
  QAbstractItemDelegate* delegate = grid.itemDelegateForColumn(column);
  if (delegate == nullptr) delegate = grid.itemDelegate();
  const int width = delegate->sizeHint(option, samples.index(0, 0)).width();
  return grid.showGrid() ? width + 1 : width;
}

}  // namespace

int NeededColumnWidth(const QTableView& grid, int column) {
  return std::max(TitleWidth(grid, column), ContentWidth(grid, column));
}

int StartColumnWidth(const QTableView& grid, int column) {
  return std::max(Column(column).DefaultWidth, NeededColumnWidth(grid, column));
}

void SetStartColumnWidths(QTableView& grid) {
  for (int c = 0; c < devices::kDeviceColumnCount; ++c) {
    grid.setColumnWidth(c, StartColumnWidth(grid, c));
  }
}

}  // namespace trelvix::gui
