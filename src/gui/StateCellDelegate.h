// Paints a cell's own background colour also in the selected row, so the
// State colours stay readable on the row the user works on.
#pragma once

#include <QStyledItemDelegate>

namespace trelvix::gui {

class TStateCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace trelvix::gui
