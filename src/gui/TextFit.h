// Widths that let a control show its widest text whole, in its own font and style.
#pragma once

#include <QString>

class QLineEdit;

namespace trelvix::gui {

// The width at which the line edit shows the text without scrolling it.
int LineEditWidthFor(const QLineEdit& edit, const QString& text);

// Keeps the line edit at least that wide.
void FitLineEditTo(QLineEdit& edit, const QString& widest);

}  // namespace trelvix::gui
