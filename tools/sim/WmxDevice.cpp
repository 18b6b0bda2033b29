/*
 * Simulates a controller that speaks JSON-RPC inside frames made of a start byte, the sender's
 * MAC, the receiver's MAC, JSON text and an end byte. Handle checks the framing, parses the
 * request and answers readcfg sent to its own MAC or to the broadcast MAC with its config or a
 * configured error. It answers writecfg and resetcfg only when they are sent to its own MAC. A
 * successful write or reset updates the stored config and may return an address change, which the
 * caller carries out after the restart. The odd-form settings change how numbers, values, members
 * and frame bytes are encoded, and the knobs add delays, errors, missing acknowledgements and
 * extra replies under flooded MACs.
 */
#include "sim/SimDevice.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <string_view>
#include <utility>

namespace trelvix::sim {
namespace {

using nlohmann::json;

constexpr std::uint8_t kStartByte = 0x02;
constexpr std::uint8_t kEndByte = 0x03;
// The JSON text starts after the start byte and two 6-byte MACs: 1 + 6 + 6 = 13.
constexpr std::size_t kJsonAt = 13;
// Start byte, two MACs, the shortest object "{}" and the end byte.
constexpr std::size_t kShortestFrame = kJsonAt + 2 + 1;
constexpr TMac kBroadcastMac = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// What "resetcfg" leaves behind; ID and the versions belong to the hardware and stay.
constexpr std::pair<const char*, const char*> kFactory[] = {{"DHCP", "0"},
                                                            {"IPADDR", "192.168.1.100"},
                                                            {"MASK", "255.255.255.0"},
                                                            {"GATEWAY", "0.0.0.0"},
                                                            {"HOST", "0.0.0.0"},
                                                            {"PORT", "10001"},
                                                            {"HOSTNAME", ""},
                                                            {"ETHPROT", "0"},
                                                            {"ADDR", "192.168.1.100"}};

// Only these members are taken from writecfg params; any other member in the params is ignored.
constexpr const char* kWritableMembers[] = {"DHCP", "IPADDR", "MASK",     "GATEWAY",
                                            "HOST", "PORT",   "HOSTNAME", "ETHPROT"};

bool IsNumberMember(std::string_view name) {
  // Values of these members go out as bare JSON numbers when the stored text is an integer.
  return name == "DHCP" || name == "PORT" || name == "ETHPROT";
}

// Only text that is a JSON integer may go out bare; anything else stored in a
// numeric member is sent quoted rather than as broken JSON.
bool IsJsonInteger(std::string_view text) {
  // One leading minus sign is allowed. After it, "0" passes but "007" is rejected, and a lone "-"
  // is left empty and fails.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || (text.size() > 1 && text.front() == '0')) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void AppendString(std::string& out, std::string_view text) {
  static constexpr std::string_view kPlain = "\"\\\b\f\n\r\t";
  static constexpr std::string_view kEscaped = "\"\\bfnrt";
  out += '"';
  for (const char c : text) {
    // The escape letter sits at the same position as the character it replaces, so a newline at
    // index 4 of kPlain becomes "\n".
    if (const auto at = kPlain.find(c); at != std::string_view::npos) {
      out += '\\';
      out += kEscaped[at];
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;  // bytes from 0x80 up pass as the UTF-8 they are
    }
  }
  out += '"';
}

std::string ConfigValue(std::string_view name, const std::string& value, const TOddForms& odd) {
  std::string out;
  // For example, PORT "10001" goes out as 10001, or as "10001" with NumbersAsStrings, and
  // ValWrapped turns either into {"val":...}.
  if (IsNumberMember(name) && IsJsonInteger(value) && !odd.NumbersAsStrings) {
    out = value;
  } else {
    AppendString(out, value);
  }
  return odd.ValWrapped ? "{\"val\":" + out + "}" : out;
}

// Any value that differs will do; the reader must keep the last copy.
std::string WrongValue(std::string_view name, const std::string& value) {
  // Number members flip between "0" and "1". Any other value gets a tilde in front, so "" becomes
  // "~".
  if (IsNumberMember(name)) return value == "1" ? "0" : "1";
  return "~" + value;
}

std::string ConfigObject(const TWmxState& state) {
  std::string out = "{";
  auto member = [&](std::string_view name, const std::string& value) {
    // Every member except the first is preceded by a comma, since out holds only "{" until the
    // first member is written.
    if (out.size() > 1) out += ',';
    AppendString(out, name);
    out += ':';
    out += ConfigValue(name, value, state.Odd);
  };
  for (const char* name : kWmxMembers) {
    const auto it = state.Config.find(name);
    if (it == state.Config.end()) continue;
    // The wrong copy comes first, so a reader that keeps the last duplicate gets the stored value.
    if (state.Odd.DuplicateMembers) member(name, WrongValue(name, it->second));
    member(name, it->second);
  }
  return out + "}";
}

std::string ErrorObject(const TWmxState& state) {
  std::string out = "{\"code\":-32000,\"message\":";
  // This dereferences ErrorMessage, so callers use it only after checking that an error message is
  // set.
  AppendString(out, *state.ErrorMessage);
  out += ",\"data\":";
  AppendString(out, state.ErrorData);
  return out + "}";
}

// The request's id goes back in the form it came, unless the device is set to
// turn numbers into strings.
std::string IdText(const json& id, const TOddForms& odd) {
  std::string out;
  if (id.is_string()) {
    AppendString(out, id.get_ref<const std::string&>());
  } else if (odd.IdAsString) {
    // With IdAsString, a numeric id 7 goes back as "7".
    AppendString(out, id.dump());
  } else {
    out = id.dump();
  }
  return out;
}

TBytes Frame(const TMac& from, std::span<const std::uint8_t> to, const std::string& text,
             const TOddForms& odd) {
  TBytes frame{kStartByte};
  frame.insert(frame.end(), from.begin(), from.end());
  // The reply is addressed to the MAC taken from the request's sender field.
  frame.insert(frame.end(), to.begin(), to.end());
  if (odd.ByteOrderMark) frame.insert(frame.end(), {0xEF, 0xBB, 0xBF});
  frame.insert(frame.end(), text.begin(), text.end());
  if (odd.TrailingBytes) frame.insert(frame.end(), {'\r', '\n', '#'});
  frame.push_back(kEndByte);
  return frame;
}

const std::string* Find(const std::map<std::string, std::string>& config, const char* name) {
  const auto it = config.find(name);
  return it == config.end() ? nullptr : &it->second;
}

std::optional<int> PrefixOfMask(const TIpv4& mask) {
  const std::uint32_t value = std::uint32_t{mask[0]} << 24 | std::uint32_t{mask[1]} << 16 |
                              std::uint32_t{mask[2]} << 8 | mask[3];
  const std::uint32_t hostBits = ~value;
  if (value == 0 || (hostBits & (hostBits + 1)) != 0) return std::nullopt;
  return std::popcount(value);
}

// The controller restarts with what it was sent; with DHCP on it waits for a
// lease the simulator does not hand out, so it stays where it is.
std::optional<TAddressChange> ApplyWrite(TWmxState& state, const json& params) {
  for (const char* name : kWritableMembers) {
    const auto it = params.find(name);
    if (it == params.end()) continue;
    // String values are stored as they are and integers as their decimal text; values of any other
    // JSON type are ignored.
    if (it->is_string()) state.Config[name] = it->get<std::string>();
    if (it->is_number_integer()) state.Config[name] = it->dump();
  }
  // A positive HostNameLimit cuts the stored name to that many bytes. operator[] creates an empty
  // HOSTNAME if none exists.
  if (const std::size_t limit = static_cast<std::size_t>(state.Knobs.HostNameLimit); limit > 0) {
    std::string& name = state.Config["HOSTNAME"];
    if (name.size() > limit) name.resize(limit);
  }
  const std::string* dhcp = Find(state.Config, "DHCP");
  const std::string* ipText = Find(state.Config, "IPADDR");
  // The address moves only when DHCP is exactly "0" and IPADDR holds a parsable address.
  if (!dhcp || *dhcp != "0" || !ipText) return std::nullopt;
  const auto ip = ParseIpv4(*ipText);
  if (!ip) return std::nullopt;
  int prefix = state.Prefix;
  if (const std::string* maskText = Find(state.Config, "MASK")) {
    // A missing, unparsable or non-contiguous mask leaves the current prefix in place.
    if (const auto mask = ParseIpv4(*maskText)) prefix = PrefixOfMask(*mask).value_or(prefix);
  }
  auto change = MoveAddress(state.Ip, state.Prefix, Ipv4Text(*ip), prefix);
  // ADDR mirrors the address the controller holds after a change.
  if (change) state.Config["ADDR"] = state.Ip;
  return change;
}

std::optional<TAddressChange> ApplyReset(TWmxState& state) {
  // Only the factory members are overwritten; ID and the version members keep their values.
  for (const auto& [name, value] : kFactory) state.Config[name] = value;
  return MoveAddress(state.Ip, state.Prefix, "192.168.1.100", 24);
}

}  // namespace

TDeviceAnswer TWmxDevice::Handle(std::span<const std::uint8_t> frame) {
  TDeviceAnswer answer;
  // A silent controller, or a frame that is too short or lacks the start or end byte, gets no
  // reply.
  if (FState.Knobs.Silent || frame.size() < kShortestFrame || frame.front() != kStartByte ||
      frame.back() != kEndByte) {
    return answer;
  }
  const auto requester = frame.subspan(1, 6);
  const auto receiver = frame.subspan(7, 6);
  const bool toMe = std::equal(receiver.begin(), receiver.end(), FState.Mac.begin());
  const bool toAll = std::equal(receiver.begin(), receiver.end(), kBroadcastMac.begin());

  // Parsing without exceptions turns bad JSON into a discarded value, and the check below turns
  // that into silence.
  const json request = json::parse(frame.begin() + kJsonAt, frame.end() - 1, nullptr, false);
  if (request.is_discarded() || !request.is_object()) return answer;
  const auto method = request.find("method");
  const auto id = request.find("id");
  // Replies of other controllers cross the segment too; they carry no method.
  if (method == request.end() || !method->is_string()) return answer;
  // Only string or integer ids are answered; any other id gets no reply.
  if (id == request.end() || !(id->is_string() || id->is_number_integer())) return answer;

  std::string body;
  const auto& name = method->get_ref<const std::string&>();
  // ReadError gives an error reply only when an error message is set; otherwise the config is
  // returned.
  if (name == "readcfg" && (toMe || toAll) && !FState.Knobs.ForgeOnly) {
    body = FState.Knobs.ReadError && FState.ErrorMessage ? "\"error\":" + ErrorObject(FState)
                                                         : "\"result\":" + ConfigObject(FState);
  } else if ((name == "writecfg" || name == "resetcfg") && toMe) {
    const auto params = request.find("params");
    const bool isWrite = name == "writecfg";
    // The extra delay is set even on the paths below that end without a reply.
    answer.ExtraDelayMs = FState.Knobs.WriteDelayMs;
    if (isWrite && (params == request.end() || !params->is_object())) return answer;
    // A controller that takes a write and never answers it: the program must say so.
    if (FState.Knobs.NeverAck) return answer;
    if (FState.ErrorMessage) {
      body = "\"error\":" + ErrorObject(FState);
    } else if (FState.Knobs.ForgeOnly || FState.WriteResult != "OK") {
      std::string result;
      AppendString(result, FState.WriteResult);
      body = "\"result\":" + result;
    } else {
      answer.Change = isWrite ? ApplyWrite(FState, *params) : ApplyReset(FState);
      body = "\"result\":\"OK\"";
    }
  } else {
    return answer;
  }
  const std::string text =
      "{\"jsonrpc\":\"2.0\"," + body + ",\"id\":" + IdText(*id, FState.Odd) + "}";
  answer.Replies.push_back(Frame(FState.Mac, requester, text, FState.Odd));
  if (name == "readcfg") {
    TMac claimed = FState.Mac;
    // FloodMacs counts all replies, including the real one, so a value of 1 or less adds none.
    // With a MAC ending 00:FF and FloodMacs 3, the extra replies come from MACs ending 01:00 and
    // 01:01.
    for (int i = 1; i < FState.Knobs.FloodMacs; ++i) {
      // Counted on in the last two bytes, so every claim is another MAC address.
      const int low = claimed[5] + 1;
      claimed[5] = static_cast<std::uint8_t>(low);
      if (low > 0xFF) ++claimed[4];
      answer.Replies.push_back(Frame(claimed, requester, text, FState.Odd));
    }
  }
  return answer;
}

}  // namespace trelvix::sim
