// Where the installation keeps data that every user of the machine shares, and
// the running program's own file name: what the factory setup records are
// looked for by. One platform file per OS.
#pragma once

#include <string>
#include <vector>

namespace trelvix::program {

// The folders of data shared by all users, in the order to look in. The
// user's own data folder is not among them: factory data is the installation's.
std::vector<std::string> SharedDataFolders();

// The running program's file name ("trelvix", "trelvix.exe").
std::string RunningProgramFileName();

}  // namespace trelvix::program
