// Setup-record files looked for in one folder a test made, then by bare name.
#pragma once

#include <string>

#include "xport/SetupRecordFiles.h"

namespace trelvix::testing {

class TFolderRecordFiles : public xport::TSetupRecordFiles {
 public:
  std::string Folder;
  std::string Locate(int n) const override {
    std::string path = Folder + "/" + xport::SetupRecordFileName(n);
    return !Folder.empty() && xport::FileExists(path) ? path : xport::SetupRecordFileName(n);
  }
};

}  // namespace trelvix::testing
