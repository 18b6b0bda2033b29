#pragma once
// A text saved whole or not at all: the file is replaced only once every
// byte is written, so a full disk never leaves half a list behind.
#include <optional>
#include <string>

namespace trelvix::gui {

// Nothing when saved; otherwise the file system's reason.
std::optional<std::string> WriteTextFile(const std::string& path, const std::string& text);

}  // namespace trelvix::gui
