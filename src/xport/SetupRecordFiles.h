// The factory-default setup records, one file per record number:
// "SetupRecord" + n + ".REC", a 6-byte header (0x04, "RECF", n) and the
// record's bytes. Looked for in the program's folder below the system-wide
// application data folders, then under the bare name in the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace trelvix::xport {

class TSetupRecordFiles {
 public:
  virtual ~TSetupRecordFiles() = default;
  // The name to read record n from: a full path where the file was found in
  // a data folder, else the bare name.
  virtual std::string Locate(int n) const = 0;
};

// The shared data folders of the platform, below "ZEL/<program>/".
// The folder is named after the running program unless a front end names
// the program whose installation it shares.
class TDataFolderRecordFiles : public TSetupRecordFiles {
 public:
  explicit TDataFolderRecordFiles(std::string programName = {})
      : FProgramName(std::move(programName)) {}
  std::string Locate(int n) const override;

 private:
  std::string FProgramName;
};

std::string SetupRecordFileName(int n);

// The record's bytes (120 for record 0, 126 otherwise), or the reason the
// file is refused: "File too short" (for any wrong size), "Header <> 04",
// "Invalid Header", "Invalid Setup-Record No." or the system's own text.
struct TFileError {
  std::string Reason;
};
std::variant<std::vector<std::uint8_t>, TFileError> ReadSetupRecordFile(const std::string& name,
                                                                        int n);

bool FileExists(const std::string& name);

}  // namespace trelvix::xport
