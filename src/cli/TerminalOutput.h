// Standard error as trelvix-cli writes it: whole lines of messages, and a
// progress line that is redrawn in place while a wait runs, only when the
// stream is a terminal. A message first clears a progress line it would tear.
// Messages carry texts of the controllers (error texts, host names,
// versions): their control characters are shown as blanks, so that none can
// move the cursor, retitle the terminal or clear what was said before.
#pragma once

#include <ostream>
#include <string>

namespace trelvix::cli {

class TTerminalOutput {
 public:
  TTerminalOutput(std::ostream& err, bool isTerminal) : FErr(err), FTerminal(isTerminal) {}

  void Line(const std::string& text);
  // Text without a line end, for a question that waits for its answer.
  void Ask(const std::string& text);
  // 1..100 draws the progress line; 0 takes it away.
  void Progress(int percent);
  // A write to the stream failed: the result of the run cannot stand as said.
  bool Failed() const { return FErr.fail(); }

 private:
  void ClearProgress();

  std::ostream& FErr;
  bool FTerminal;
  bool FProgressShown = false;
};

}  // namespace trelvix::cli
