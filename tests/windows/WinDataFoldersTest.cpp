// The shared data folder on Windows and the setup-record files below it.
#include "program/DataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "xport/SetupRecordFiles.h"

namespace trelvix::program {
namespace {

TEST(WinDataFolders, CommonApplicationDataFolderIsTheSharedFolder) {
  const std::vector<std::string> folders = SharedDataFolders();
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_TRUE(std::filesystem::path(folders[0]).is_absolute()) << folders[0];
  EXPECT_TRUE(std::filesystem::is_directory(folders[0])) << folders[0];
}

TEST(WinDataFolders, RunningProgramIsThisTestProgram) {
  EXPECT_EQ(RunningProgramFileName(), "unit_tests.exe");
}

TEST(WinDataFolders, RecordsAreLookedForBelowTheSharedFolderThenByBareName) {
  // A program name of the test's own, so that no installation's records are touched.
  const std::string program =
      "trelvix-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
  const std::filesystem::path vendor = std::filesystem::path(SharedDataFolders().at(0)) / "ZEL";
  const std::filesystem::path folder = vendor / program;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "SetupRecord3.REC") << "x";
  xport::TDataFolderRecordFiles files(program);
  EXPECT_EQ(std::filesystem::path(files.Locate(3)), folder / "SetupRecord3.REC");
  EXPECT_EQ(files.Locate(4), "SetupRecord4.REC");
  std::filesystem::remove_all(folder);
  if (std::filesystem::is_empty(vendor)) std::filesystem::remove(vendor);
}

}  // namespace
}  // namespace trelvix::program
