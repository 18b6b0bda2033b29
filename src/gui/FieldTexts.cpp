/*
 * Builds one name-tab-text line for each named line edit, spin box or combo box visible with the
 * window, in findChildren order. Every other widget is skipped, as are unnamed fields and the
 * inner editors of spin or combo boxes.
 */
#include "gui/FieldTexts.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>

namespace trelvix::gui {

QString FieldTexts(const QWidget& window) {
  QString text;
  for (const QWidget* field : window.findChildren<QWidget*>()) {
    if (field->objectName().isEmpty() || !field->isVisibleTo(&window)) continue;
    // A spin box's or combo box's own line edit shows what its owner shows.
    const QWidget* owner = field->parentWidget();
    // Without this skip, a named inner line edit would add a second line repeating its owner's
    // text.
    if (qobject_cast<const QAbstractSpinBox*>(owner) || qobject_cast<const QComboBox*>(owner)) {
      continue;
    }
    QString shown;
    if (const auto* edit = qobject_cast<const QLineEdit*>(field)) {
      shown = edit->text();
    } else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(field)) {
      shown = spin->text();
    } else if (const auto* combo = qobject_cast<const QComboBox*>(field)) {
      shown = combo->currentText();
    } else {
      continue;
    }
    text += field->objectName() + '\t' + shown + '\n';
  }
  return text;
}

}  // namespace trelvix::gui
