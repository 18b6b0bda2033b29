/*
 * Converts IPv4 addresses between dotted text and network byte order.
 */
#include "net/IpText.h"

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <arpa/inet.h>
#endif

namespace trelvix::net {

std::uint32_t InetAddr(std::string_view text) {
  // inet_addr needs a terminated string; addresses are short.
  char buf[64];
  // Text of 64 characters or more cannot fit with its terminator and reads as no address.
  if (text.size() >= sizeof buf) return INADDR_NONE_VALUE;
  text.copy(buf, text.size());
  buf[text.size()] = '\0';
  return ::inet_addr(buf);
}

std::string InetNtoa(std::uint32_t addrNet) {
  std::uint32_t h = NetToHost32(addrNet);
  char buf[16];
  char* p = buf;
  for (int shift = 24; shift >= 0; shift -= 8) {
    unsigned octet = (h >> shift) & 0xFFu;
    if (octet >= 100) *p++ = static_cast<char>('0' + octet / 100);
    if (octet >= 10) *p++ = static_cast<char>('0' + octet / 10 % 10);
    *p++ = static_cast<char>('0' + octet % 10);
    if (shift) *p++ = '.';
  }
  return std::string(buf, p);
}

}  // namespace trelvix::net
