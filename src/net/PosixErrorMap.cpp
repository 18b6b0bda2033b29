/*
 * Maps POSIX socket and name-lookup failures onto the endpoint's error codes, so the rest of the
 * program sees one set of codes on every platform. CodeFromLookupError covers getaddrinfo results
 * and hands EAI_SYSTEM to CodeFromErrno.
 */
#include "net/PosixErrorMap.h"

#include <netdb.h>

#include <cerrno>
#include <utility>

#include "net/SocketErrors.h"

namespace trelvix::net {
namespace {

// One row per errno that a socket call can give. EAGAIN and EWOULDBLOCK are
// the same number on Linux but need not be elsewhere, hence both rows.
constexpr std::pair<int, int> kErrnoCodes[] = {
    {EINTR, WSAEINTR},
    {EBADF, WSAEBADF},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EAGAIN, WSAEWOULDBLOCK},
    {EWOULDBLOCK, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEINPROGRESS},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {ESOCKTNOSUPPORT, WSAESOCKTNOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EPFNOSUPPORT, WSAEPFNOSUPPORT},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {EPIPE, WSAESHUTDOWN},
    {ETOOMANYREFS, WSAETOOMANYREFS},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {ELOOP, WSAELOOP},
    {ENAMETOOLONG, WSAENAMETOOLONG},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
    {ENOTEMPTY, WSAENOTEMPTY},
#ifdef EPROCLIM
    {EPROCLIM, WSAEPROCLIM},
#endif
    {EUSERS, WSAEUSERS},
    {EDQUOT, WSAEDQUOT},
    {ESTALE, WSAESTALE},
    {EREMOTE, WSAEREMOTE},
};

}  // namespace

// A linear search through the table, first match wins: EPERM gives WSAEACCES just as EACCES does.
// An errno that has no row is returned unchanged.
int CodeFromErrno(int errnoValue) {
  for (const auto& [e, code] : kErrnoCodes) {
    if (e == errnoValue) return code;
  }
  return errnoValue;
}

// Several EAI results share one code: a name that does not exist and, where defined, a name with
// no address of the family both give WSAHOST_NOT_FOUND.
int CodeFromLookupError(int eaiValue, int errnoValue) {
  switch (eaiValue) {
    case EAI_NONAME:
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
#endif
      return WSAHOST_NOT_FOUND;
    case EAI_AGAIN:
      return WSATRY_AGAIN;
#ifdef EAI_NODATA
    case EAI_NODATA:
      return WSANO_DATA;
#endif
    // EAI_SYSTEM means errno holds the cause, so the caller must pass errno as it stood right
    // after the lookup.
    case EAI_SYSTEM:
      return CodeFromErrno(errnoValue);
    // Any other EAI result is treated as a failure that a retry will not cure.
    default:
      return WSANO_RECOVERY;
  }
}

}  // namespace trelvix::net
