// How a prompt text is shown: its "\r", "\n\r" and "\r\n" become line
// breaks. The texts themselves keep them, as the program wrote them.
#pragma once

#include <string>

namespace trelvix::program {

std::string PromptDisplayText(const std::string& text);

}  // namespace trelvix::program
