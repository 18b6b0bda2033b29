/*
 * Builds the one-line message for a write datagram the platform refused, naming the reason for its
 * socket error code.
 */
#include "program/SendFailure.h"

#include "net/SocketErrors.h"

namespace trelvix::program {

std::string NotSentText(const std::string& what, const std::string& to, int code) {
  return "Network-Error: " + what + " could not be sent to " + to + " (" +
         std::string(net::SocketErrorText(code)) + ").";
}

}  // namespace trelvix::program
