// The window's picture for documentation and review, taken unattended:
//
//   trelvix --screenshot FILE [ADDRESS] [--plan PLAN [--apply]]
//
// waits until the first search has ended, selects the row of ADDRESS (the
// first row without one), and saves a picture of the screen with the main
// window on it. With --plan it fills the screen with the window, opens PLAN
// as File → Open commissioning plan does and pictures the preview (or the
// error box); with --apply as
// well it applies the plan, saying OK to the question, and pictures the
// report box at the end. The grid's rows and, after a blank line, the entry
// fields' texts go beside the picture (FILE with ".txt" added), for a check of
// what the window showed.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>

#include "gui/OpenFileDialog.h"

namespace trelvix::gui {

class TMainFrm;

struct TScreenshotOptions {
  QString File;
  std::string Address;
  std::string Plan;
  bool Apply = false;
};

// Nothing unless the arguments ask for a picture.
std::optional<TScreenshotOptions> ScreenshotOptions(int argc, char** argv);

// The plan the arguments name, as if the person had picked it.
class TGivenOpenDialog : public TOpenFileDialog {
 public:
  std::string Path;
  std::optional<std::string> AskOpenPath(QWidget*) override { return Path; }
};

class TScreenshotRun {
 public:
  TScreenshotRun(TMainFrm& window, TScreenshotOptions options);

 private:
  enum class TStep { Searching, Checking, Applying, Done };
  void Poll();
  bool Searched() const;
  void Shoot();

  TMainFrm& FWindow;
  TScreenshotOptions FOptions;
  TStep FStep = TStep::Searching;
  QDeadlineTimer FLimit{120000};
  QTimer FPoll;
};

}  // namespace trelvix::gui
