// A folder of its own for one test, removed with everything in it at the end.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace trelvix::testing {

class TTempFolder {
 public:
  TTempFolder() {
    static std::atomic<unsigned> count{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (;;) {
      FPath = std::filesystem::temp_directory_path() /
              ("trelvix-test-" + std::to_string(stamp) + "-" + std::to_string(count++));
      if (std::filesystem::create_directory(FPath)) break;
    }
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  std::string Path() const { return FPath.string(); }

 private:
  std::filesystem::path FPath;
};

}  // namespace trelvix::testing
