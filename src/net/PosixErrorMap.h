// Turns the POSIX socket layer's error numbers into the endpoint's error codes.
#pragma once

namespace trelvix::net {

// errno value -> code of SocketErrors.h. An errno with no counterpart keeps
// its own value, which then reads as "Not a Winsock error".
int CodeFromErrno(int errnoValue);

// getaddrinfo/getnameinfo result (EAI_*) -> one of the four name-lookup codes.
// EAI_SYSTEM is passed on as the errno it stands for.
int CodeFromLookupError(int eaiValue, int errnoValue);

}  // namespace trelvix::net
