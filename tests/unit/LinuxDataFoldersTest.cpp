// The shared data folders on Linux, from the XDG variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "program/DataFolders.h"

namespace trelvix::program {
namespace {

// Sets a variable for one scope and puts the old value back.
class TScopedVariable {
 public:
  // The old value is saved before the change so the destructor can restore it. A nullopt value
  // unsets the variable.
  TScopedVariable(const char* name, const std::optional<std::string>& value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that was unset before is unset again rather than set to an empty string.
  ~TScopedVariable() {
    if (FOld) {
      ::setenv(FName, FOld->c_str(), 1);
    } else {
      ::unsetenv(FName);
    }
  }

 private:
  const char* FName;
  // Empty when the variable was unset at construction.
  std::optional<std::string> FOld;
};

TEST(LinuxDataFolders, XdgDataDirsCleanedOnceEachAbsoluteOnlyWithoutTheUsersOwn) {
  // Unset or empty XDG_DATA_DIRS falls back to the two defaults. In the third case "/a/b/" and
  // "/a/b//c/../" both become /a/b, "/usr/share/" repeats /usr/share, and "rel/x" and the empty
  // entry are dropped.
  const struct {
    std::optional<std::string> dirs;
    std::optional<std::string> home;
    std::vector<std::string> folders;
  } cases[] = {
      {std::nullopt, "/h", {"/usr/local/share", "/usr/share"}},
      {"", "/h", {"/usr/local/share", "/usr/share"}},
      {"/a/b/:/usr/share:rel/x::/a/b//c/../:/usr/share/", "/h", {"/a/b", "/usr/share"}},
      {"/h:/x", "/h", {"/x"}},
      {"/h:/x", "/h/", {"/h", "/x"}},  // the user's folder is compared as written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dirs.value_or("(unset)"));
    TScopedVariable dirs("XDG_DATA_DIRS", c.dirs);
    TScopedVariable home("XDG_DATA_HOME", c.home);
    EXPECT_EQ(SharedDataFolders(), c.folders);
  }
}

TEST(LinuxDataFolders, UsersOwnFolderDefaultsToTheHomeFolder) {
  // With XDG_DATA_HOME unset, HOME plus .local/share stands in for it, so that entry is removed
  // from the list.
  TScopedVariable dirs("XDG_DATA_DIRS", "/srv/share:/home/tech/.local/share");
  TScopedVariable own("XDG_DATA_HOME", std::nullopt);
  TScopedVariable home("HOME", "/home/tech");
  EXPECT_EQ(SharedDataFolders(), std::vector<std::string>{"/srv/share"});
}

TEST(LinuxDataFolders, RunningProgramIsThisTestProgram) {
  // The expected name is the test binary's own, so renaming the test target breaks this check.
  EXPECT_EQ(RunningProgramFileName(), "unit_tests");
}

}  // namespace
}  // namespace trelvix::program
