// The installed programs find the ARP helper and the manual where the package
// puts them, and a build tree keeps using the ones beside its programs.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "devices/HelperArpCache.h"
#include "gui/MainFrm.h"
#include "program/InstallLayout.h"

namespace trelvix::testing {
namespace {

struct TLayoutCase {
  const char* Name;
  std::vector<std::string> Files;  // below the root of a fake file system
  std::string Helper;              // what the program in usr/bin runs
  std::string Manual;              // what Help > Manual opens or names as missing
};

const TLayoutCase kLayouts[] = {
    {"BuildTree",
     {"usr/bin/trelvix-arp", "usr/bin/trelvix.pdf"},
     "usr/bin/trelvix-arp",
     "usr/bin/trelvix.pdf"},
    {"Package",
     {"usr/libexec/trelvix/trelvix-arp", "usr/share/doc/trelvix/trelvix.pdf"},
     "usr/libexec/trelvix/trelvix-arp",
     "usr/share/doc/trelvix/trelvix.pdf"},
    {"BesideComesFirst",
     {"usr/bin/trelvix-arp", "usr/bin/trelvix.pdf", "usr/libexec/trelvix/trelvix-arp",
      "usr/share/doc/trelvix/trelvix.pdf"},
     "usr/bin/trelvix-arp",
     "usr/bin/trelvix.pdf"},
    // A message about a missing file names the place a build tree uses.
    {"Neither", {}, "usr/bin/trelvix-arp", "usr/bin/trelvix.pdf"},
    // Only a file counts: a folder of that name is no helper and no manual.
    {"FoldersAreNoFiles",
     {"usr/bin/trelvix-arp/x", "usr/bin/trelvix.pdf/x", "usr/libexec/trelvix/trelvix-arp",
      "usr/share/doc/trelvix/trelvix.pdf"},
     "usr/libexec/trelvix/trelvix-arp",
     "usr/share/doc/trelvix/trelvix.pdf"},
};

class InstallLayout : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(InstallLayout, ProgramsFindHelperAndManual) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const std::filesystem::path base = root.path().toStdString();
  std::filesystem::create_directories(base / "usr/bin");
  for (const std::string& file : GetParam().Files) {
    std::filesystem::create_directories((base / file).parent_path());
    std::ofstream(base / file) << "x";
  }
  const std::string programs = (base / "usr/bin").string();

  EXPECT_EQ(devices::THelperArpCache::HelperFor(programs), (base / GetParam().Helper).string());
  EXPECT_EQ(program::ManualToOpen(gui::TMainFrm::ManualPath(programs + "/trelvix")),
            (base / GetParam().Manual).string());
}

INSTANTIATE_TEST_SUITE_P(Layouts, InstallLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace trelvix::testing
