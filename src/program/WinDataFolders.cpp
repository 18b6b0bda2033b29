// The shared data folder on Windows: the common application data folder
// (C:\ProgramData), and the program's name from its module.
#include <filesystem>
#include <string>
#include <vector>

#include "program/DataFolders.h"

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <windows.h>

#include <shlobj.h>

namespace trelvix::program {

std::vector<std::string> SharedDataFolders() {
  wchar_t folder[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, folder, CSIDL_COMMON_APPDATA, FALSE)) return {};
  return {std::filesystem::path(folder).string()};
}

std::string RunningProgramFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).filename().string();
}

}  // namespace trelvix::program
