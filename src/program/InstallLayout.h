// Where the package puts what the programs use besides themselves. In a build
// tree everything sits beside the programs; an installed program finds the
// ARP helper and the manual in the package's own folders instead, named
// relative to the program's folder so that any install prefix works.
#pragma once

#include <string>
#include <vector>

namespace trelvix::program {

// The installed ARP helper, for a program in programDirectory.
std::string PackagedHelper(const std::string& programDirectory);

// The installed manual, for a program in programDirectory.
std::string PackagedManual(const std::string& programDirectory);

// The manual to open: manualBesideProgram when it exists (a build tree), else
// the package's, else manualBesideProgram again, for the message that it is missing.
std::string ManualToOpen(const std::string& manualBesideProgram);

// The first path that names an existing file (a link counts when its target
// exists), else the first path: what a message about a missing file names.
std::string FirstExisting(const std::vector<std::string>& paths);

}  // namespace trelvix::program
