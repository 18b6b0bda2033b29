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

// Nothing when every value was taken and every field the write carries
// passes the editor's checks; otherwise why not, for the usage error. A
// rule's own message has then been shown through the prompt. A field the
// controller reported in a form that cannot be written back names the
// option that must give it. pcAddress: the adapter's own address.
std::optional<std::string> ApplyEditOptions(const TEditOptions& edits,
                                            devices::TPlainEditor& editor,
                                            program::TPrompt& prompt,
                                            const std::string& pcAddress);

}  // namespace trelvix::cli
