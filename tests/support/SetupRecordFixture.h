// Setup-record files SetupRecord0.REC to SetupRecord7.REC in a folder, each
// filled with a byte of its own so that a test can tell on the wire which
// file a write came from (record n holds 0x11 * n + 3).
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "xport/SetupRecordFiles.h"

namespace trelvix::testing {

inline void WriteSetupRecordFiles(const std::string& folder) {
  for (int n = 0; n <= 7; ++n) {
    std::vector<std::uint8_t> file{0x04, 'R', 'E', 'C', 'F', static_cast<std::uint8_t>(n)};
    file.resize(6 + (n == 0 ? 120 : 126), static_cast<std::uint8_t>(0x11 * n + 3));
    std::ofstream(folder + "/" + xport::SetupRecordFileName(n), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
  }
}

}  // namespace trelvix::testing
