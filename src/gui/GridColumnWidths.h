// The device grid's column widths at each start: each column gets its fixed
// width, or what its title and its widest usual content need in the grid's
// own fonts and style, whichever is larger. The user's widths of the last run
// are not kept; the column order is.
#pragma once

class QTableView;

namespace trelvix::gui {

// What column c needs so that neither its title (in the header's bold font)
// nor its widest usual content (in the grid's font, with the style's cell
// margins and the grid line) is cut.
int NeededColumnWidth(const QTableView& grid, int column);

int StartColumnWidth(const QTableView& grid, int column);

void SetStartColumnWidths(QTableView& grid);

}  // namespace trelvix::gui
