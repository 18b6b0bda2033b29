// Program entry: the main window, which at its first show picks the adapter,
// binds the endpoint and starts searching; the program ends with the window.
#include <QApplication>

#include "shell/AdapterListing.h"
#include "shell/DesktopOpener.h"
#include "shell/MainFrm.h"
#include "shell/QtPrompt.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trelvix");
  using namespace trelvix::shell;

  auto adapters = MakePlatformAdapterLister();
  TQtPrompt prompt;
  TQtDesktopOpener opener;
  TMainFrmSeams seams;
  seams.Adapters = adapters.get();
  seams.Prompt = &prompt;
  seams.Opener = &opener;
  TMainFrm window(seams);
  // Without a chosen adapter the window has queued the quit that ends this loop at once.
  window.show();
  return app.exec();
}
