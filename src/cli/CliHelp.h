// What `trelvix-cli --help` and `trelvix-cli COMMAND --help` print.
#pragma once

#include <optional>
#include <string>

#include "cli/CliOptions.h"

namespace trelvix::cli {

// The overview without a command, else the command's own page.
std::string HelpText(std::optional<TCommand> command);

// The one-line synopsis shown with a usage error.
std::string UsageLine(std::optional<TCommand> command);

}  // namespace trelvix::cli
