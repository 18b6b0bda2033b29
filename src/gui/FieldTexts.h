#pragma once
// The texts a window's named entry fields show, one "name<TAB>text" line a
// field in the order they were made: what a person reads off the window
// beside the grid, for a check that cannot see the screen.
#include <QString>
#include <QWidget>

namespace trelvix::gui {

QString FieldTexts(const QWidget& window);

}  // namespace trelvix::gui
