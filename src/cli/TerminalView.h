// What the cyclic driver shows, on a terminal: the progress of a wait and a
// sequence's network error. There are no controls to enable; the grid's
// state is kept only because the driver sorts the table when it changes.
#pragma once

#include <functional>
#include <string>

#include "cli/TerminalOutput.h"
#include "program/ShellView.h"

namespace trelvix::cli {

class TTerminalView : public program::TShellView {
 public:
  TTerminalView(TTerminalOutput& out, std::function<void(bool)> setTimer)
      : FOut(out), FSetTimer(std::move(setTimer)) {}

  void SetProgress(int percent) override { FOut.Progress(percent); }
  void SetStatusText(const std::string& text) override;
  void SetBusyCursor(bool) override {}
  void SetMenusEnabled(bool) override {}
  void SetApplyEnabled(bool) override {}
  void SetSearchEnabled(bool) override {}
  void SetGridEnabled(bool) override {}
  void RepaintGrid() override {}
  void SetTimerEnabled(bool enabled) override {
    if (FSetTimer) FSetTimer(enabled);
  }

  // The last error a sequence step raised; empty when none.
  const std::string& StatusText() const { return FStatus; }

 private:
  TTerminalOutput& FOut;
  std::function<void(bool)> FSetTimer;
  std::string FStatus;
};

}  // namespace trelvix::cli
