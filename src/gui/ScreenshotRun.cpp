#include "gui/ScreenshotRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>

#include <cstring>

#include "gui/FieldTexts.h"
#include "gui/GridText.h"
#include "gui/MainFrm.h"

namespace trelvix::gui {

std::optional<TScreenshotOptions> ScreenshotOptions(int argc, char** argv) {
  if (argc < 3 || std::strcmp(argv[1], "--screenshot") != 0) return std::nullopt;
  TScreenshotOptions options;
  options.File = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--plan") == 0 && i + 1 < argc) {
      options.Plan = argv[++i];
    } else if (std::strcmp(argv[i], "--apply") == 0) {
      options.Apply = true;
    } else {
      options.Address = argv[i];
    }
  }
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
      // A plan's changes reach across the grid: the whole screen shows more of them.
      FWindow.setGeometry(FWindow.screen()->availableGeometry());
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
  QTimer::singleShot(300, &FWindow, [this] {
    // The whole screen, as the technician sees it: a picture of the widget
    // alone would look complete even with Apply below the screen's edge.
    QFile list(FOptions.File + ".txt");
    const QString shown = GridText(*FWindow.DG_DeviceList->model()) + '\n' + FieldTexts(FWindow);
    const bool listed = list.open(QIODevice::WriteOnly) && list.write(shown.toUtf8()) >= 0;
    const int code = FWindow.screen()->grabWindow(0).save(FOptions.File) && listed ? 0 : 1;
    // A box still up has a loop of its own; it goes first, then the program.
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
  });
}

}  // namespace trelvix::gui
