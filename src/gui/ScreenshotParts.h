// The parts of the main window that documentation pictures, each a rectangle
// of the screen taken from the widgets it shows, so that a picture follows the
// layout instead of pixel positions fixed once.
//
// A part other than the whole window is printed at its own size within a
// page's text width: wider, it would be shrunk and its text with it. So for
// those parts the window is first made as narrow as that width allows and as
// low as its rows allow.
#pragma once

#include <QRect>
#include <QString>

#include <optional>
#include <string>

namespace trelvix::gui {

class TMainFrm;

enum class TShotPart {
  Window,    // the whole window with its frame
  Network,   // the title bar, menu bar and the bar with "Network:", Search and Filter
  Table,     // the grid: its titles and every row
  Editor,    // the editor of the selected row, Apply included
  EditorRight,  // the editor from its port fields on: ports, protocol, host name, Apply
  Conflict,  // the whole narrow window, with the tip over a shared address
  Plan,      // the whole narrow window, for a plan's preview or its report box
};

std::optional<TShotPart> ShotPartNamed(const std::string& name);

// The widest a part other than the whole window may be, frame included.
inline constexpr int kPartWidthLimit = 650;

// Sizes and places the window for the part, and centres a box that is up
// over it: the whole window at the size of its first start, the editor's part is as wide as
// the editor needs to show every field and Apply, the others as narrow as the
// limit above and the window's least width allow. The columns a narrow grid would
// push out of sight (the MAC address and the version, which tell the two
// families apart) are moved beside State, as a person can drag them.
void ArrangeForPart(TMainFrm& window, TShotPart part);

// Where the part is on the screen. The frame comes from the window system, so
// until a window manager has framed the window it is the window itself. A
// message box or tip that is up is included with the whole window's parts.
QRect PartRect(const TMainFrm& window, TShotPart part);

// Shows the conflict's tip over the last grid cell that marks a shared
// address, as when the pointer rests there, and returns its text; empty when
// no cell is marked.
QString ShowConflictTip(TMainFrm& window);

}  // namespace trelvix::gui
