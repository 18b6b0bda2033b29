#pragma once
// Lines of cells as a terminal shows a table: each column as wide as its
// widest cell, two spaces between columns, no blanks at a line's end.
#include <string>
#include <vector>

namespace trelvix::cli {

// Every line has as many cells as the first.
std::string AlignedColumns(const std::vector<std::vector<std::string>>& lines);

}  // namespace trelvix::cli
