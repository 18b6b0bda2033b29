/*
 * Writes the horizontal header titles as one tab-separated line, then each row's DisplayRole texts
 * the same way, each line ending in a newline. A model without rows gives the header line alone.
 */
#include "gui/GridText.h"

#include <QStringList>

namespace trelvix::gui {

QString GridText(const QAbstractItemModel& model) {
  QString text;
  QStringList cells;
  for (int column = 0; column < model.columnCount(); ++column)
    cells << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  text += cells.join('\t') + '\n';
  for (int row = 0; row < model.rowCount(); ++row) {
    cells.clear();
    for (int column = 0; column < model.columnCount(); ++column)
      cells << model.index(row, column).data(Qt::DisplayRole).toString();
    text += cells.join('\t') + '\n';
  }
  return text;
}

}  // namespace trelvix::gui
