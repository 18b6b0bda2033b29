#include "program/InstallLayout.h"

#include <filesystem>
#include <system_error>

namespace trelvix::program {
namespace {

// The build writes these from the install directories of the package, as paths
// relative to the folder the programs are installed in.
std::string Beside(const std::string& programDirectory, const char* relative) {
  return (std::filesystem::path(programDirectory) / relative).lexically_normal().string();
}

}  // namespace

std::string PackagedHelper(const std::string& programDirectory) {
  return Beside(programDirectory, TRELVIX_HELPER_FROM_PROGRAMS "/trelvix-arp");
}

std::string PackagedManual(const std::string& programDirectory) {
  return Beside(programDirectory, TRELVIX_DOC_FROM_PROGRAMS "/trelvix.pdf");
}

std::string ManualToOpen(const std::string& manualBesideProgram) {
  const std::string programDirectory =
      std::filesystem::path(manualBesideProgram).parent_path().string();
  return FirstExisting({manualBesideProgram, PackagedManual(programDirectory)});
}

std::string FirstExisting(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return paths.empty() ? std::string() : paths.front();
}

}  // namespace trelvix::program
