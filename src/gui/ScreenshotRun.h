// The window's picture for documentation and review, taken unattended:
//
//   trelvix --screenshot FILE [ADDRESS] [--part PART] [--plan PLAN [--apply]]
//
// waits until the first search has ended, selects the row of ADDRESS (the
// first row without one), and saves a picture of the main window with its
// frame, or of the PART named (gui/ScreenshotParts.h: window, network, table,
// editor, conflict, plan). With --plan it opens PLAN as File → Open
// commissioning plan does and pictures the preview (or the error box); with
// --apply as well it applies the plan, saying OK to the question, and
// pictures the report box at the end. The picture is cut from the screen, so
// a tip or box over the window is in it as the technician sees it. The grid's rows and, after a blank line, the entry
// fields' texts go beside the picture (FILE with ".txt" added), for a check of
// what the window showed.
#pragma once

#include <QDeadlineTimer>
#include <QString>
#include <QTimer>

#include <optional>
#include <string>

#include "gui/OpenFileDialog.h"
#include "gui/ScreenshotParts.h"

namespace trelvix::gui {

class TMainFrm;

struct TScreenshotOptions {
  QString File;
  std::string Address;
  std::string Plan;
  bool Apply = false;
  TShotPart Part = TShotPart::Window;
};

// Nothing unless the arguments ask for a picture; throws std::invalid_argument
// on a part of no known name.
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
  void Grab();

  TMainFrm& FWindow;
  TScreenshotOptions FOptions;
  TStep FStep = TStep::Searching;
  QDeadlineTimer FLimit{120000};
  QTimer FPoll;
  QString FTip;
};

}  // namespace trelvix::gui
