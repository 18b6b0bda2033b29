// What a screen reader is told of the gradient progress bar: a progress bar
// with its percentage as value and the count written over it as text.
#pragma once

namespace trelvix::gui {

// Registers the bar's accessible interface with Qt; a second call does nothing.
void InstallProgressBarAccessible();

}  // namespace trelvix::gui
