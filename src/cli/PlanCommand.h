// `trelvix-cli plan`: a plan file read, checked against a search and shown
// (and, asked for, applied), or a template written from a search. The plan
// folder judges; this only reads the file, shows, asks and exits.
#pragma once

#include <istream>
#include <ostream>

#include "cli/CliOptions.h"
#include "cli/CommandRunner.h"
#include "cli/TerminalOutput.h"
#include "program/AdapterSelection.h"

namespace trelvix::cli {

int RunPlanCommand(TCommandRunner& runner, const TCliOptions& options,
                   const program::TAdapterChoice& adapter, TTerminalOutput& err,
                   std::ostream& out, std::istream& in);

}  // namespace trelvix::cli
