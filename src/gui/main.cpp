// Program entry: the main window, which at its first show picks the adapter,
// binds the endpoint and starts searching; the program ends with the window.
// One option, for documentation and review: --screenshot (gui/ScreenshotRun.h).
#include <QApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "gui/DesktopOpener.h"
#include "gui/MainFrm.h"
#include "gui/QtPrompt.h"
#include "gui/ScreenshotRun.h"
#include "program/AdapterListing.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trelvix");
  using namespace trelvix::gui;
  using trelvix::program::MakePlatformAdapterLister;

  auto adapters = MakePlatformAdapterLister();
  TQtPrompt prompt;
  TQtDesktopOpener opener;
  TGivenOpenDialog givenPlan;
  TMainFrmSeams seams;
  seams.Adapters = adapters.get();
  seams.Prompt = &prompt;
  seams.Opener = &opener;
  std::optional<TScreenshotOptions> shot;
  try {
    shot = ScreenshotOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "trelvix: %s\n", e.what());
    return 2;
  }
  if (shot && !shot->Plan.empty()) {
    givenPlan.Path = shot->Plan;
    seams.OpenDialog = &givenPlan;
  }
  TMainFrm window(seams);
  std::unique_ptr<TScreenshotRun> run;
  if (shot) run = std::make_unique<TScreenshotRun>(window, *shot);
  // Without a chosen adapter the window has queued the quit that ends this loop at once.
  window.show();
  return app.exec();
}
