#include "xport/SetupRecordFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace trelvix::xport {

std::string SetupRecordFileName(int n) {
  return "SetupRecord" + std::to_string(n) + ".REC";
}

bool FileExists(const std::string& name) {
  return QFileInfo(QString::fromStdString(name)).isFile();
}

std::string TDataFolderRecordFiles::Locate(int n) const {
  const std::string bare = SetupRecordFileName(n);
  // The program's own file name without its extension names its folder.
  QString program = QString::fromStdString(FProgramName);
  if (program.isEmpty()) {
    program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (int dot = program.lastIndexOf('.'); dot > 0) program.truncate(dot);
  }
  const QString relative = "ZEL/" + program + "/" + QString::fromStdString(bare);
  // The system-wide folders only: factory records are the installation's, not a user's.
  const QString own = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    if (folder == own) continue;
    const QString path = folder + "/" + relative;
    if (QFileInfo(path).isFile()) return path.toStdString();
  }
  return bare;
}

std::variant<std::vector<std::uint8_t>, TFileError> ReadSetupRecordFile(const std::string& name,
                                                                        int n) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return TFileError{std::strerror(errno)};
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  if (file.bad()) return TFileError{std::strerror(errno)};
  const std::size_t recordSize = n == 0 ? 120 : 126;
  if (bytes.size() != recordSize + 6) return TFileError{"File too short"};
  if (bytes[0] != 0x04) return TFileError{"Header <> 04"};
  if (bytes[1] != 'R' || bytes[2] != 'E' || bytes[3] != 'C' || bytes[4] != 'F') {
    return TFileError{"Invalid Header"};
  }
  if (bytes[5] != n) return TFileError{"Invalid Setup-Record No."};
  return std::vector<std::uint8_t>(bytes.begin() + 6, bytes.end());
}

}  // namespace trelvix::xport
