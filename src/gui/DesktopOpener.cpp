/*
 * Hands a path (as a file URL) or an address text (as given) to QDesktopServices and returns
 * whether it opened.
 */
#include "gui/DesktopOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace trelvix::gui {

bool TQtDesktopOpener::OpenDocument(const std::string& path) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

bool TQtDesktopOpener::OpenUrl(const std::string& url) {
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace trelvix::gui
