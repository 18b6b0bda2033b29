// A write whose datagram the platform did not take (the link is down, the
// route is gone): nothing reached the controller, and the command says so at
// once instead of waiting for an answer that cannot come.
#pragma once

#include <string>

namespace trelvix::program {

// "Network-Error: <what> could not be sent to <to> (<the reason for code>)."
std::string NotSentText(const std::string& what, const std::string& to, int code);

}  // namespace trelvix::program
