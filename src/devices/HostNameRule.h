// The rules a controller's host name must meet, checked when the field is left.
#pragma once

#include <optional>
#include <string>

namespace trelvix::devices {

inline constexpr const char* kHostNameEmpty =
    "Error hostname! Hostname must not be empty or just blanks.";
inline constexpr const char* kHostNameTooLong =
    "Error hostname! Hostname is only allowed to be max. 15 characters long.";
inline constexpr const char* kHostNameIllegal =
    "Error hostname! Hostname contains illegal characters. \rOnly a-z, 0-9, \".\" and \"-\" "
    "allowed. \"-\" ist NOT allowed as first character!";
inline constexpr const char* kHostNameFieldTooLong =
    "Hostname too long, only 64 characters allowed!\rHostname is reset to initial value.";

// The message of the first rule the typed name breaks (blanks around it do
// not count), or nothing when it passes.
std::optional<std::string> HostNameError(const std::string& typed);

// Leading and trailing blanks (spaces) removed, as the checks see a text.
std::string TrimBlanks(const std::string& text);

}  // namespace trelvix::devices
