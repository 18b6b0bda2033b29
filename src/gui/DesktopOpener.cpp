#include "gui/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace trelvix::gui {

void TQtDesktopOpener::OpenDocument(const std::string& path) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TQtDesktopOpener::OpenUrl(const std::string& url) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace trelvix::gui
