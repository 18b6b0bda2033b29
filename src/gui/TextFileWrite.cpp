/*
 * Writes the text through a QSaveFile, which replaces the target only on commit. On any failure,
 * the file's error string is returned.
 */
#include "gui/TextFileWrite.h"

#include <QSaveFile>

namespace trelvix::gui {

std::optional<std::string> WriteTextFile(const std::string& path, const std::string& text) {
  QSaveFile file(QString::fromStdString(path));
  // A short write fails before commit, so the old file stays intact.
  const bool written = file.open(QIODevice::WriteOnly) &&
                       file.write(text.data(), static_cast<qint64>(text.size())) ==
                           static_cast<qint64>(text.size()) &&
                       file.commit();
  if (written) return std::nullopt;
  return file.errorString().toStdString();
}

}  // namespace trelvix::gui
