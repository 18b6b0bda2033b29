#include "sim/SimDevice.h"

#include <algorithm>

namespace trelvix::sim {
namespace {

constexpr std::size_t kHeaderSize = 4;
constexpr std::size_t kRecord0Size = 120;
constexpr std::size_t kRecordSize = 126;
constexpr std::size_t kExtVersionAt = 16;
constexpr std::size_t kExtVersionMax = 17;

// Requests carry 00 00 00 <code>; only the writes of records 1..7 put 01 in byte 1.
bool HasHeader(std::span<const std::uint8_t> request, std::uint8_t byte1, std::uint8_t code) {
  return request[0] == 0 && request[1] == byte1 && request[2] == 0 && request[3] == code;
}

TBytes Reply(std::size_t size, std::uint8_t code) {
  TBytes reply(size, 0);
  reply[3] = code;
  return reply;
}

TBytes DeviceQueryReply(const TXPortState& state) {
  TBytes reply = Reply(30, 0xF7);
  reply[6] = state.VersionLow;
  reply[7] = state.VersionHigh;
  for (std::size_t i = 0; i < 2 && i < state.Type.size(); ++i) {
    reply[8 + i] = static_cast<std::uint8_t>(state.Type[i]);
  }
  std::copy(state.Mac.begin(), state.Mac.end(), reply.begin() + 24);
  return reply;
}

TBytes ExtVersionReply(const TXPortState& state) {
  TBytes reply = Reply(kExtVersionAt + kExtVersionMax, 0xF5);
  // The field has no room for a terminator once the text fills it; a longer
  // text is simply cut, as the firmware's fixed buffer does.
  const std::size_t length = std::min(state.ExtVersion.size(), kExtVersionMax);
  for (std::size_t i = 0; i < length; ++i) {
    reply[kExtVersionAt + i] = static_cast<std::uint8_t>(state.ExtVersion[i]);
  }
  return reply;
}

TBytes SetupRecordReply(const TXPortState& state) {
  TBytes reply = Reply(kHeaderSize + kRecord0Size, 0xD0);
  std::copy(state.Record0.begin(), state.Record0.end(), reply.begin() + kHeaderSize);
  return reply;
}

// What the controller comes up with after its restart: the stored address,
// or the DHCP lease when record 0 asks for one.
std::optional<TAddressChange> TakeAddressFromRecord0(TXPortState& state) {
  const auto& r = state.Record0;
  std::string ip = state.Ip;
  int prefix = state.Prefix;
  const bool dhcp = r[0] == 0 && r[1] == 0 && r[3] == 0 && r[2] <= 7;
  if (dhcp) {
    // Without a lease on offer the simulated DHCP answer is "keep what you had".
    if (!state.DhcpIp.empty()) ip = state.DhcpIp;
  } else {
    ip = Ipv4Text({r[0], r[1], r[2], r[3]});
    // Byte 6 counts host bits; 0 and 32 or more leave the netmask undefined,
    // so the interface keeps the prefix it has.
    if (r[6] >= 1 && r[6] <= 31) prefix = 32 - r[6];
  }
  return MoveAddress(state.Ip, state.Prefix, ip, prefix);
}

}  // namespace

TDeviceAnswer TXPortDevice::Handle(std::span<const std::uint8_t> request) {
  TDeviceAnswer answer;
  // A silent device hears nothing either, so writes to it are lost as well.
  if (FState.Knobs.Silent || request.size() < kHeaderSize) return answer;
  const std::uint8_t code = request[3];
  const bool ack = !FState.Knobs.NeverAck;

  if (request.size() == kHeaderSize && HasHeader(request, 0, code)) {
    if (code == 0xF6) answer.Replies.push_back(DeviceQueryReply(FState));
    if (code == 0xF4) answer.Replies.push_back(ExtVersionReply(FState));
    if (code == 0xE0) answer.Replies.push_back(SetupRecordReply(FState));
  } else if (request.size() == kHeaderSize + kRecord0Size && HasHeader(request, 0, 0xFD)) {
    std::copy(request.begin() + kHeaderSize, request.end(), FState.Record0.begin());
    if (ack) answer.Replies.push_back(Reply(kHeaderSize, 0xFB));
    answer.Change = TakeAddressFromRecord0(FState);
  } else if (request.size() == kHeaderSize + kRecordSize && code >= 0xC1 && code <= 0xC7 &&
             HasHeader(request, 1, code)) {
    const int n = code - 0xC0;
    FState.Records[n].assign(request.begin() + kHeaderSize, request.end());
    if (ack) answer.Replies.push_back(Reply(kHeaderSize, static_cast<std::uint8_t>(0xB0 + n)));
  }
  return answer;
}

}  // namespace trelvix::sim
