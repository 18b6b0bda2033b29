/*
 * Translates between setup record 0 and network settings. Four-byte addresses sit at fixed
 * offsets: IP at 0–3, gateway at 12–15 and remote host at 24–27. Byte 6 holds the netmask's
 * host-bit count, and the ports are little-endian at 20–21 and 22–23. DecodeSetupRecord reads
 * these fields into a settings value. EncodeSetupRecord overwrites only these bytes, and bytes
 * 28–29 when asked, in a copy of the record.
 */
#include "xport/SetupRecord.h"

namespace trelvix::xport {
namespace {

devices::TOctets Octets(std::span<const std::uint8_t> r, std::size_t at) {
  return {r[at], r[at + 1], r[at + 2], r[at + 3]};
}

void PutOctets(std::vector<std::uint8_t>& r, std::size_t at, const std::array<std::uint8_t, 4>& o) {
  for (std::size_t i = 0; i < 4; ++i) r[at + i] = o[i];
}

void PutPort(std::vector<std::uint8_t>& r, std::size_t at, int port) {
  // Low byte first: port 10001 (0x2711) is stored as 0x11, 0x27.
  r[at] = static_cast<std::uint8_t>(port & 0xFF);
  r[at + 1] = static_cast<std::uint8_t>((port >> 8) & 0xFF);
}

// Host bits of a netmask: the zero bits below its lowest one bit (32 for a
// zero mask); nothing when a zero bit stands above a one bit.
std::optional<int> HostBits(const std::array<std::uint8_t, 4>& o) {
  std::uint32_t mask =
      std::uint32_t{o[0]} << 24 | std::uint32_t{o[1]} << 16 | std::uint32_t{o[2]} << 8 | o[3];
  int n = 0;
  while (n < 32 && !(mask & (std::uint32_t{1} << n))) ++n;
  if (n < 32 && (mask | ((std::uint32_t{1} << n) - 1)) != 0xFFFFFFFFu) return std::nullopt;
  return n;
}

}  // namespace

devices::TNetworkSettings DecodeSetupRecord(std::span<const std::uint8_t> r) {
  devices::TNetworkSettings v;
  // DHCP is read from the IP bytes: bytes 0, 1 and 3 zero and byte 2 at most 7.
  v.Dhcp = r[0] == 0 && r[1] == 0 && r[3] == 0 && r[2] <= 7;
  const int hostBits = r[6];
  // Host bits 8 give 0xFFFFFF00, that is 255.255.255.0. A count of 0 or of 32 and above gives mask
  // 0, which also keeps the shift below 32 bits.
  std::uint32_t mask = hostBits >= 1 && hostBits <= 31 ? ~std::uint32_t{0} << hostBits : 0;
  v.NetMask = {static_cast<std::uint8_t>(mask >> 24), static_cast<std::uint8_t>(mask >> 16 & 0xFF),
               static_cast<std::uint8_t>(mask >> 8 & 0xFF), static_cast<std::uint8_t>(mask & 0xFF)};
  v.IpAddress = Octets(r, 0);
  v.LocalPort = r[20] + 256 * r[21];
  v.RemotePort = r[22] + 256 * r[23];
  v.Gateway = Octets(r, 12);
  v.RemoteHost = Octets(r, 24);
  return v;
}

bool IsNetworkParameterByte(std::size_t offset) {
  return offset <= 3 || offset == 6 || (offset >= 12 && offset <= 15) ||
         (offset >= 20 && offset <= 27);
}

std::optional<std::vector<std::uint8_t>> EncodeSetupRecord(
    std::span<const std::uint8_t> record, const devices::TNetworkSettings& settings) {
  std::vector<std::uint8_t> r(record.begin(), record.end());
  // With DHCP the IP address, host-bit count and gateway are zeroed. The ports and the remote host
  // below are written in both cases.
  if (settings.Dhcp) {
    PutOctets(r, 0, {0, 0, 0, 0});
    r[6] = 0;
    PutOctets(r, 12, {0, 0, 0, 0});
  } else {
    auto hostBits = HostBits(settings.NetMask);
    if (!hostBits) return std::nullopt;
    PutOctets(r, 0, settings.IpAddress);
    r[6] = static_cast<std::uint8_t>(*hostBits);
    PutOctets(r, 12, settings.Gateway);
  }
  PutPort(r, 20, settings.LocalPort);
  // With no remote port given, the local port is written there too.
  PutPort(r, 22, settings.RemotePort.value_or(settings.LocalPort));
  PutOctets(r, 24, settings.RemoteHost);
  if (settings.EthProtocolShown) {
    static constexpr std::uint8_t kModes[3][2] = {{0xCC, 0x01}, {0xC0, 0x00}, {0x05, 0x00}};
    const int index = settings.EthProtocolIndex;
    // An index outside 0 to 2, such as the hidden selector's -1, leaves bytes 28 and 29 as the
    // record had them.
    if (index >= 0 && index <= 2) {
      r[28] = kModes[index][0];
      r[29] = kModes[index][1];
    }
  }
  return r;
}

}  // namespace trelvix::xport
