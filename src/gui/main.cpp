// Program entry: the main window, which at its first show picks the adapter,
// binds the endpoint and starts searching; the program ends with the window.
//
// One option, for documentation and review: --screenshot FILE [ADDRESS]
// waits until the first search has ended, selects the row of ADDRESS (the
// first row without one), saves a picture of the screen with the main window
// on it and ends. The grid's rows and, after a blank line, the entry fields'
// texts go beside the picture (FILE with ".txt" added), for a check of what
// the window showed.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <cstring>

#include "gui/DesktopOpener.h"
#include "gui/FieldTexts.h"
#include "gui/GridText.h"
#include "gui/MainFrm.h"
#include "gui/QtPrompt.h"
#include "program/AdapterListing.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Trelvix");
  using namespace trelvix::gui;
  using trelvix::program::MakePlatformAdapterLister;

  auto adapters = MakePlatformAdapterLister();
  TQtPrompt prompt;
  TQtDesktopOpener opener;
  TMainFrmSeams seams;
  seams.Adapters = adapters.get();
  seams.Prompt = &prompt;
  seams.Opener = &opener;
  TMainFrm window(seams);
  QTimer poll;
  if (argc >= 3 && std::strcmp(argv[1], "--screenshot") == 0) {
    QString file = QString::fromLocal8Bit(argv[2]);
    std::string address = argc >= 4 ? argv[3] : "";
    QDeadlineTimer limit(60000);
    QObject::connect(&poll, &QTimer::timeout, &window, [&window, &poll, file, address, limit] {
      const bool searched = !window.State.Busy() && window.DG_DeviceList->isEnabled();
      if (!searched && !limit.hasExpired()) return;
      poll.stop();
      if (!address.empty()) window.MD_XPort.Locate(address);
      QTimer::singleShot(300, &window, [&window, file] {
        // The whole screen, as the technician sees it: a picture of the widget
        // alone would look complete even with Apply below the screen's edge.
        QFile list(file + ".txt");
        const QString shown =
            GridText(*window.DG_DeviceList->model()) + '\n' + FieldTexts(window);
        const bool listed = list.open(QIODevice::WriteOnly) && list.write(shown.toUtf8()) >= 0;
        QCoreApplication::exit(window.screen()->grabWindow(0).save(file) && listed ? 0 : 1);
      });
    });
    poll.start(250);
  }
  // Without a chosen adapter the window has queued the quit that ends this loop at once.
  window.show();
  return app.exec();
}
