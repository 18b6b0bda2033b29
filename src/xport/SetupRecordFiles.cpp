#include "xport/SetupRecordFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "program/DataFolders.h"

namespace trelvix::xport {

std::string SetupRecordFileName(int n) {
  return "SetupRecord" + std::to_string(n) + ".REC";
}

bool FileExists(const std::string& name) {
  std::error_code error;
  return std::filesystem::is_regular_file(name, error);
}

std::string TDataFolderRecordFiles::Locate(int n) const {
  const std::string bare = SetupRecordFileName(n);
  // The program's own file name without its extension names its folder.
  std::string program = FProgramName;
  if (program.empty()) {
    program = program::RunningProgramFileName();
    if (const std::size_t dot = program.rfind('.'); dot != std::string::npos && dot > 0) {
      program.resize(dot);
    }
  }
  const std::string relative = "ZEL/" + program + "/" + bare;
  for (const std::string& folder : program::SharedDataFolders()) {
    const std::string path = folder + "/" + relative;
    if (FileExists(path)) return path;
  }
  return bare;
}

std::variant<std::vector<std::uint8_t>, TFileError> ReadSetupRecordFile(const std::string& name,
                                                                        int n) {
  const std::size_t recordSize = n == 0 ? 120 : 126;
  // Opening a FIFO waits for a writer, and reading a huge file takes its size in memory:
  // either would stall the tick. Only a regular file of the record's size is read.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(name, error);
  if (error) return TFileError{error.message()};
  if (!std::filesystem::is_regular_file(status)) return TFileError{"Not a regular file"};
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error) return TFileError{error.message()};
  if (size != recordSize + 6) return TFileError{"File too short"};
  std::ifstream file(name, std::ios::binary);
  if (!file) return TFileError{std::strerror(errno)};
  std::vector<std::uint8_t> bytes(recordSize + 6);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (file.bad()) return TFileError{std::strerror(errno)};
  // The file changed between the look and the read.
  if (static_cast<std::size_t>(file.gcount()) != bytes.size()) return TFileError{"File too short"};
  if (bytes[0] != 0x04) return TFileError{"Header <> 04"};
  if (bytes[1] != 'R' || bytes[2] != 'E' || bytes[3] != 'C' || bytes[4] != 'F') {
    return TFileError{"Invalid Header"};
  }
  if (bytes[5] != n) return TFileError{"Invalid Setup-Record No."};
  return std::vector<std::uint8_t>(bytes.begin() + 6, bytes.end());
}

}  // namespace trelvix::xport
