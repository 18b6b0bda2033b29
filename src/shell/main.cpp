// Program entry: the main window, which at its first show picks the adapter,
// binds the endpoint and starts searching; the program ends with the window.
//
// One option, for documentation and review: --screenshot FILE saves a picture
// of the main window a few seconds after start and ends the program.
#include <QApplication>
#include <QTimer>

#include <cstring>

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
  if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
    QString file = QString::fromLocal8Bit(argv[2]);
    QTimer::singleShot(3000, &window, [&window, file] {
      bool saved = window.grab().save(file);
      QCoreApplication::exit(saved ? 0 : 1);
    });
  }
  // Without a chosen adapter the window has queued the quit that ends this loop at once.
  window.show();
  return app.exec();
}
