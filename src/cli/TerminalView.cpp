#include "cli/TerminalView.h"

namespace trelvix::cli {

void TTerminalView::SetStatusText(const std::string& text) {
  // The window's status line keeps one text; here each new one is a line.
  if (!text.empty() && text != FStatus) FOut.Line(text);
  FStatus = text;
}

}  // namespace trelvix::cli
