#include "gui/ScreenshotRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>

#include <cstring>
#include <stdexcept>

#include "gui/FieldTexts.h"
#include "gui/GridText.h"
#include "gui/MainFrm.h"

namespace trelvix::gui {

std::optional<TScreenshotOptions> ScreenshotOptions(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--screenshot") != 0) return std::nullopt;
  TScreenshotOptions options;
  options.File = QString::fromLocal8Bit(argv[2]);
  bool partGiven = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plan") == 0 && i + 1 < argc) {
      options.Plan = argv[++i];
    } else if (std::strcmp(argv[i], "--part") == 0 && i + 1 < argc) {
      const std::optional<TShotPart> part = ShotPartNamed(argv[++i]);
      if (!part) throw std::invalid_argument(std::string("no such part: ") + argv[i]);
      options.Part = *part;
      partGiven = true;
    } else if (std::strcmp(argv[i], "--apply") == 0) {
      options.Apply = true;
    } else {
      options.Address = argv[i];
    }
  }
  if (!options.Plan.empty() && !partGiven) options.Part = TShotPart::Plan;
  return options;
}

TScreenshotRun::TScreenshotRun(TMainFrm& window, TScreenshotOptions options)
    : FWindow(window), FOptions(std::move(options)) {
  QObject::connect(&FPoll, &QTimer::timeout, &FWindow, [this] { Poll(); });
  FPoll.start(250);
}

bool TScreenshotRun::Searched() const {
  return !FWindow.State.Busy() && FWindow.DG_DeviceList->isEnabled();
}

void TScreenshotRun::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  switch (FStep) {
    case TStep::Searching:
      if (!Searched() && !FLimit.hasExpired()) return;
      if (!FOptions.Address.empty()) FWindow.MD_XPort.Locate(FOptions.Address);
      if (FOptions.Plan.empty()) {
        Shoot();
        return;
      }
      FStep = TStep::Checking;
      // Not from within this poll: an error box would hold it up.
      QTimer::singleShot(0, &FWindow, [this] { FWindow.OpenPlan1Click(); });
      return;
    case TStep::Checking:
      // The plan's errors, if it has any, are the picture.
      if (box) {
        Shoot();
        return;
      }
      if (!Searched() && !FLimit.hasExpired()) return;
      if (!FOptions.Apply) {
        Shoot();
        return;
      }
      FStep = TStep::Applying;
      QTimer::singleShot(0, &FWindow, [this] { FWindow.ApplyPlan1Click(); });
      return;
    case TStep::Applying:
      if (!box) return;
      if (box->button(QMessageBox::Save)) {
        Shoot();
      } else if (box->button(QMessageBox::Cancel)) {
        box->button(QMessageBox::Ok)->click();
      }
      return;
    case TStep::Done:
      return;
  }
}

void TScreenshotRun::Shoot() {
  FStep = TStep::Done;
  FPoll.stop();
  ArrangeForPart(FWindow, FOptions.Part);
  // The window manager moves the window in its own time, and the frame it
  // drew is only known to the window after a move: so the window is placed
  // again once it is. The tip is shown once the grid stands where it will
  // be pictured.
  QTimer::singleShot(500, &FWindow, [this] {
    ArrangeForPart(FWindow, FOptions.Part);
    QTimer::singleShot(500, &FWindow, [this] {
      if (FOptions.Part == TShotPart::Conflict) FTip = ShowConflictTip(FWindow);
      QTimer::singleShot(500, &FWindow, [this] { Grab(); });
    });
  });
}

void TScreenshotRun::Grab() {
  QFile list(FOptions.File + ".txt");
  QString shown = GridText(*FWindow.DG_DeviceList->model()) + '\n' + FieldTexts(FWindow);
  if (!FTip.isEmpty()) shown += '\n' + FTip + '\n';
  const bool listed = list.open(QIODevice::WriteOnly) && list.write(shown.toUtf8()) >= 0;
  const QRect part = PartRect(FWindow, FOptions.Part);
  const QPixmap picture =
      FWindow.screen()->grabWindow(0, part.x(), part.y(), part.width(), part.height());
  const int code = picture.save(FOptions.File) && listed ? 0 : 1;
  // A box still up has a loop of its own; it goes first, then the program.
  if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
  QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

}  // namespace trelvix::gui
