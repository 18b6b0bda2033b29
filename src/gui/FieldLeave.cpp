#include "gui/FieldLeave.h"

#include <QFocusEvent>
#include <QWidget>

namespace trelvix::gui {

bool LeavesField(const QFocusEvent& event, const QWidget& field) {
  if (field.isHidden()) return false;
  switch (event.reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
      return false;
    default:
      // Tab, Backtab, a click, a shortcut, or the program moving the focus
      // to another control.
      return true;
  }
}

}  // namespace trelvix::gui
