// One run of trelvix-cli after its command line was read: the adapter, the
// core, the command, and what goes to standard output.
#pragma once

#include <istream>
#include <ostream>

#include "cli/CliOptions.h"
#include "cli/TerminalOutput.h"

namespace trelvix::cli {

// Needs a QCoreApplication. Returns the exit code.
int RunCliProgram(const TCliOptions& options, TTerminalOutput& err, std::ostream& out,
                  std::istream& in);

}  // namespace trelvix::cli
