/*
 * Writes to standard error, drawing a one-line progress bar in place with carriage returns only on
 * a terminal; every message first clears a bar that is shown.
 */
#include "cli/TerminalOutput.h"

#include <algorithm>

#include "devices/DeviceListText.h"

namespace trelvix::cli {
namespace {

constexpr int kBarWidth = 30;

}  // namespace

void TTerminalOutput::ClearProgress() {
  if (!FProgressShown) return;
  // "waiting [" plus 30 cells plus "] 100% " is 46 characters, kBarWidth + 16, so the blanks wipe
  // even a full bar.
  FErr << '\r' << std::string(kBarWidth + 16, ' ') << '\r';
  FProgressShown = false;
}

void TTerminalOutput::Line(const std::string& text) {
  ClearProgress();
  FErr << devices::PrintableLines(text) << '\n' << std::flush;
}

void TTerminalOutput::Ask(const std::string& text) {
  ClearProgress();
  FErr << devices::PrintableLines(text) << std::flush;
}

void TTerminalOutput::Progress(int percent) {
  if (!FTerminal) return;
  if (percent <= 0) {
    ClearProgress();
    FErr << std::flush;
    return;
  }
  // E.g. 50% fills 15 of the 30 cells; a value above 100 fills the bar but is still printed as
  // given.
  const int filled = std::clamp(percent, 0, 100) * kBarWidth / 100;
  FErr << "\rwaiting [" << std::string(static_cast<std::size_t>(filled), '#')
       << std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') << "] " << percent << "% "
       << std::flush;
  FProgressShown = true;
}

}  // namespace trelvix::cli
