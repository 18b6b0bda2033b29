// The shared data folders on Linux: the XDG data directories, read as the
// desktop's own libraries read them.
#include "program/DataFolders.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace trelvix::program {
namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// "/a/b//c/../" -> "/a/b": the form the list is compared and de-duplicated in.
std::string CleanPath(const std::string& path) {
  std::string clean = std::filesystem::path(path).lexically_normal().string();
  if (clean.size() > 1 && clean.back() == '/') clean.pop_back();
  return clean;
}

std::string UserDataFolder() {
  const std::string own = Environment("XDG_DATA_HOME");
  if (!own.empty()) return own;
  const std::string home = Environment("HOME");
  return (home.empty() ? "/" : home) + "/.local/share";
}

}  // namespace

std::vector<std::string> SharedDataFolders() {
  std::vector<std::string> folders;
  const std::string list = Environment("XDG_DATA_DIRS");
  if (list.empty()) {
    folders = {"/usr/local/share", "/usr/share"};
  } else {
    // Only absolute paths count, each once: some setups list a folder twice.
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      const std::string entry(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
      if (entry.empty() || entry.front() != '/') continue;
      const std::string clean = CleanPath(entry);
      if (std::find(folders.begin(), folders.end(), clean) == folders.end()) {
        folders.push_back(clean);
      }
    }
  }
  const std::string own = UserDataFolder();
  std::erase(folders, own);
  return folders;
}

std::string RunningProgramFileName() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error).filename().string();
}

}  // namespace trelvix::program
