/*
 * Checks that errno values and getaddrinfo (EAI_*) failures map onto the Winsock-style codes from
 * SocketErrors. Several errno values share one code, and an unmapped errno reads as no Winsock
 * error.
 */
#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>

#include "net/PosixErrorMap.h"
#include "net/SocketErrors.h"

namespace trelvix::net {
namespace {

TEST(CodeFromErrno, SocketErrnosMapOntoTheirCodes) {
  // The map is many-to-one. EAGAIN and EWOULDBLOCK, which may be the same number on Linux, both
  // give WSAEWOULDBLOCK, and EPERM folds into WSAEACCES.
  const struct {
    int errnoValue;
    int code;
  } cases[] = {
      {EAGAIN, WSAEWOULDBLOCK},
      {EWOULDBLOCK, WSAEWOULDBLOCK},
      {EMSGSIZE, WSAEMSGSIZE},
      {ENOTCONN, WSAENOTCONN},
      {EADDRINUSE, WSAEADDRINUSE},
      {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
      {EACCES, WSAEACCES},
      {EPERM, WSAEACCES},
      {EBADF, WSAEBADF},
      {ENOTSOCK, WSAENOTSOCK},
      {EMFILE, WSAEMFILE},
      {EINVAL, WSAEINVAL},
      {ENETUNREACH, WSAENETUNREACH},
      {EHOSTUNREACH, WSAEHOSTUNREACH},
      {ECONNREFUSED, WSAECONNREFUSED},
      {ENOBUFS, WSAENOBUFS},
      {EAFNOSUPPORT, WSAEAFNOSUPPORT},
      {EINTR, WSAEINTR},
  };
  for (const auto& c : cases) {
    // The errno is streamed so that a failing case shows which entry broke.
    EXPECT_EQ(CodeFromErrno(c.errnoValue), c.code) << "errno " << c.errnoValue;
  }
}

TEST(CodeFromErrno, UnknownErrnoReadsAsNoWinsockError) {
  // Only the text of the code is checked, not its number, so any code that SocketErrorText treats
  // as unknown passes.
  int code = CodeFromErrno(ENOEXEC);
  EXPECT_EQ(SocketErrorText(code), "Not a Winsock error");
}

TEST(CodeFromLookupError, NameLookupFailuresGiveTheHostCodes) {
  EXPECT_EQ(CodeFromLookupError(EAI_NONAME, 0), WSAHOST_NOT_FOUND);
  EXPECT_EQ(CodeFromLookupError(EAI_AGAIN, 0), WSATRY_AGAIN);
  EXPECT_EQ(CodeFromLookupError(EAI_FAIL, 0), WSANO_RECOVERY);
  EXPECT_EQ(CodeFromLookupError(EAI_NODATA, 0), WSANO_DATA);
  // EAI_SYSTEM defers to the errno passed as the second argument, so ENOBUFS must give the same
  // code CodeFromErrno gives it. The other cases pass 0 there.
  EXPECT_EQ(CodeFromLookupError(EAI_SYSTEM, ENOBUFS), WSAENOBUFS);
}

}  // namespace
}  // namespace trelvix::net
