// When losing the input focus counts as leaving a field, so that its exit
// check runs: only when the focus goes on to another control of the window.
// A menu that opens, another window that becomes active, or one of the
// program's own message boxes borrows the focus and gives it back; checking
// then would judge a half-typed value, reset it, or stack a second box on
// the first. A field the program hides (the editor loading a row of the other
// family) loses the focus too, but the user did not leave it.
#pragma once

class QFocusEvent;
class QWidget;

namespace trelvix::gui {

bool LeavesField(const QFocusEvent& event, const QWidget& field);

}  // namespace trelvix::gui
