// Plain types that the endpoint shares with its socket layer and its notifiers.
#pragma once

#include <array>
#include <cstdint>

namespace trelvix::net {

// A socket handle as the endpoint keeps it; all bits set means "no socket".
using TSocket = std::uintptr_t;
inline constexpr TSocket INVALID_SOCKET_HANDLE = ~TSocket{0};

inline constexpr std::uint16_t kAfInet = 2;

// The IPv4 socket address record as the socket layer lays it out: family,
// port and address in network byte order, eight zero bytes (16 bytes in all).
struct TSockAddrIn {
  std::uint16_t sin_family = 0;
  std::uint16_t sin_port = 0;
  std::uint32_t sin_addr = 0;
  std::array<std::uint8_t, 8> sin_zero{};
};
static_assert(sizeof(TSockAddrIn) == 16);

enum class TSocketState { ssNotStarted, ssClosed, ssConnected, ssListening, ssOpen };

inline constexpr int kReadBufferSize = 2048;
using TReadBuffer = std::array<std::uint8_t, kReadBufferSize>;

}  // namespace trelvix::net
