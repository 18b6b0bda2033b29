// Applies the placement rule of WindowPlacement.h to a top-level widget, with
// the screens and frame the platform reports.
#pragma once

class QWidget;

namespace trelvix::gui {

// Moves (and if it must, shrinks) the window so that it stands wholly on a
// screen; a maximised or full-screen window is the window system's to place.
void KeepOnScreen(QWidget& window);

}  // namespace trelvix::gui
