/*
 * A selected cell that has its own background gets that background painted first, and then the
 * cell is drawn on it as if unselected. Every other cell goes to the base delegate unchanged.
 */
#include "gui/StateCellDelegate.h"

#include <QPainter>

namespace trelvix::gui {

void TStateCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QVariant background = index.data(Qt::BackgroundRole);
  if (!background.isValid() || !(option.state & QStyle::State_Selected)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem plain(option);
  // Clearing the flag stops the style from painting its selection colour over the cell's own
  // colour.
  plain.state &= ~QStyle::State_Selected;
  painter->fillRect(option.rect, background.value<QBrush>());
  QStyledItemDelegate::paint(painter, plain, index);
}

}  // namespace trelvix::gui
