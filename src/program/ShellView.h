// What the cyclic driver needs of the window: the controls that follow the
// busy/idle state, the progress bar, the status line and the timer. The Qt
// main window implements it; the command-line front end and the tests have
// their own.
#pragma once

#include <string>

namespace trelvix::program {

class TShellView {
 public:
  virtual ~TShellView() = default;
  virtual void SetProgress(int percent) = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  virtual void SetBusyCursor(bool busy) = 0;
  virtual void SetMenusEnabled(bool enabled) = 0;
  virtual void SetApplyEnabled(bool enabled) = 0;
  virtual void SetSearchEnabled(bool enabled) = 0;
  virtual void SetGridEnabled(bool enabled) = 0;
  virtual void RepaintGrid() = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
};

}  // namespace trelvix::program
