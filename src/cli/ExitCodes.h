// What trelvix-cli answers a script with.
#pragma once

namespace trelvix::cli {

inline constexpr int kExitDone = 0;     // the command did what was asked
inline constexpr int kExitRefused = 1;  // a controller or the platform refused, or no answer
inline constexpr int kExitUsage = 2;    // usage error or unknown TARGET

}  // namespace trelvix::cli
