// The values of `set` typed into the editor as a user would type them: each
// field's change and exit checks run with the window's own rules and
// messages. A value the window would throw back ends the command instead.
#pragma once

#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "devices/PlainEditor.h"
#include "program/Prompt.h"

namespace trelvix::cli {

// Nothing when every value was taken; otherwise why not, for the usage
// error. A rule's own message has then been shown through the prompt.
std::optional<std::string> ApplyEditOptions(const TEditOptions& edits,
                                            devices::TPlainEditor& editor,
                                            program::TPrompt& prompt);

}  // namespace trelvix::cli
