/*
 * Reads the simulator's JSON configuration into TSimConfig, and supplies the IPv4 text and
 * arithmetic helpers used elsewhere. ParseSimConfig parses the text and reads the top-level
 * members. It then reads each listed controller by its family. Finally it expands each "generate"
 * entry by copying it with a counted-on IP and MAC and passing each copy through the same readers.
 * Errors from nlohmann's accessors are rethrown as std::runtime_error with a "config: " prefix, so
 * a caller catches only one type.
 */
#include "sim/SimConfig.h"

#include <arpa/inet.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace trelvix::sim {
namespace {

using nlohmann::json;

std::runtime_error Bad(const std::string& what) {
  return std::runtime_error("config: " + what);
}

TMac MacOrThrow(const std::string& text) {
  auto mac = ParseMac(text);
  if (!mac) throw Bad("not a MAC address: " + text);
  return *mac;
}

// Members left out keep TKnobs' defaults, and a "knobs" value that is not an object gives all
// defaults. Only an unknown "reply" is refused.
TKnobs ReadKnobs(const json& j) {
  TKnobs k;
  if (!j.is_object()) return k;
  k.Silent = j.value("silent", false);
  k.DelayMs = j.value("delayMs", 0);
  k.AnswerTwice = j.value("answerTwice", false);
  k.NeverAck = j.value("neverAck", false);
  k.RestartDelayMs = j.value("restartDelayMs", 0);
  k.ForgeOnly = j.value("forgeOnly", false);
  k.FloodMacs = j.value("floodMacs", 0);
  k.WriteDelayMs = j.value("writeDelayMs", 0);
  k.HostNameLimit = j.value("hostNameLimit", 0);
  k.ReadError = j.value("readError", false);
  std::string mode = j.value("reply", "unicast");
  if (mode == "unicast") {
    k.Mode = TReplyMode::Unicast;
  } else if (mode == "directed") {
    k.Mode = TReplyMode::DirectedBroadcast;
  } else if (mode == "limited") {
    k.Mode = TReplyMode::LimitedBroadcast;
  } else {
    throw Bad("reply must be unicast, directed or limited, not " + mode);
  }
  return k;
}

// Two hex digits per byte, first pair first: "0a0b…" gives r[0] = 0x0a and r[1] = 0x0b.
std::array<std::uint8_t, 120> RecordFromHex(const std::string& hex) {
  if (hex.size() != 240) throw Bad("record0 needs 240 hex digits");
  std::array<std::uint8_t, 120> r{};
  for (size_t i = 0; i < 120; ++i)
    r[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
  return r;
}

TXPortState ReadXPort(const json& j) {
  TXPortState s;
  s.Ip = j.at("ip").get<std::string>();
  // Called only so that a malformed address throws; the number is not kept.
  ParseIp(s.Ip);
  s.Prefix = j.value("prefix", 24);
  s.Mac = MacOrThrow(j.at("mac").get<std::string>());
  s.Type = j.value("type", s.Type);
  // Both halves are read as hex, not decimal: "06.05" gives 0x06 and 0x05, and "10.20" gives 0x10
  // and 0x20.
  std::string version = j.value("version", "06.05");
  if (version.size() != 5 || version[2] != '.') throw Bad("version must look like 06.05");
  s.VersionHigh = static_cast<std::uint8_t>(std::stoi(version.substr(0, 2), nullptr, 16));
  s.VersionLow = static_cast<std::uint8_t>(std::stoi(version.substr(3, 2), nullptr, 16));
  s.ExtVersion = j.value("extVersion", s.ExtVersion);
  // Without record0, the record is derived from ip and prefix, so it matches the address the
  // controller answers from.
  s.Record0 = j.contains("record0") ? RecordFromHex(j["record0"].get<std::string>())
                                    : DefaultRecord0(s.Ip, s.Prefix);
  s.DhcpIp = j.value("dhcpIp", "");
  s.Knobs = ReadKnobs(j.value("knobs", json::object()));
  return s;
}

// Config values are kept as text: strings as they are, integers in decimal (10001 becomes
// "10001"), booleans as "1" or "0", and anything else as its JSON dump.
std::string ValueText(const json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  return v.dump();
}

TWmxState ReadWmx(const json& j) {
  TWmxState s;
  s.Ip = j.at("ip").get<std::string>();
  ParseIp(s.Ip);
  s.Prefix = j.value("prefix", 24);
  s.Mac = MacOrThrow(j.at("mac").get<std::string>());
  // Prefix 0 is handled apart because shifting a 32-bit value by 32 is undefined. Example: /24
  // gives 0xFFFFFF00, written as 255.255.255.0.
  std::uint32_t mask = s.Prefix == 0 ? 0 : ~std::uint32_t{0} << (32 - s.Prefix);
  s.Config = {{"ID", "WMX-200"},
              {"VERS", "2.1.4"},
              {"OSVERS", "WMX-OS 4.2"},
              {"ADDR", s.Ip},
              {"DHCP", "0"},
              {"IPADDR", s.Ip},
              {"MASK", IpText(mask)},
              {"GATEWAY", "0.0.0.0"},
              {"HOST", "0.0.0.0"},
              {"PORT", "10001"},
              {"HOSTNAME", "wm-" + MacText(s.Mac)},
              {"ETHPROT", "0"}};
  if (j.contains("config")) {
    // Members from "config" overwrite the defaults by name, and names not among the defaults are
    // added.
    for (const auto& [name, value] : j["config"].items()) s.Config[name] = ValueText(value);
  }
  if (j.contains("error")) {
    s.ErrorMessage = j["error"].value("message", "error");
    s.ErrorData = j["error"].value("data", "");
  }
  // A controller that declines a write with a result other than "OK".
  s.WriteResult = j.value("result", std::string("OK"));
  if (j.contains("odd")) {
    const json& o = j["odd"];
    s.Odd.NumbersAsStrings = o.value("numbersAsStrings", false);
    s.Odd.ValWrapped = o.value("valWrapped", false);
    s.Odd.ByteOrderMark = o.value("byteOrderMark", false);
    s.Odd.TrailingBytes = o.value("trailingBytes", false);
    s.Odd.DuplicateMembers = o.value("duplicateMembers", false);
    s.Odd.IdAsString = o.value("idAsString", false);
  }
  s.Knobs = ReadKnobs(j.value("knobs", json::object()));
  return s;
}

void Generate(const json& g, TSimConfig& config) {
  std::string family = g.at("family").get<std::string>();
  std::uint32_t first = ParseIp(g.at("first").get<std::string>()) + g.value("offset", 0u);
  int count = g.at("count").get<int>();
  TMac mac = MacOrThrow(g.value("firstMac", "00-20-4A-00-00-00"));
  std::uint64_t macValue = 0;
  // The six MAC bytes become one 48-bit number, first byte highest, so MACs carry as they count:
  // …-00-FF plus 1 is …-01-00.
  for (auto b : mac) macValue = macValue << 8 | b;
  for (int i = 0; i < count; ++i) {
    // Each copy keeps every member of the entry, including family, first and count, which the
    // readers ignore. Only ip and mac are replaced.
    json one = g;
    one["ip"] = IpText(first + static_cast<std::uint32_t>(i));
    std::uint64_t m = macValue + static_cast<std::uint64_t>(i);
    TMac next;
    for (int b = 5; b >= 0; --b, m >>= 8)
      next[static_cast<size_t>(b)] = static_cast<std::uint8_t>(m & 0xFF);
    one["mac"] = MacText(next);
    if (family == "xport") {
      config.XPorts.push_back(ReadXPort(one));
    } else if (family == "wmxos") {
      config.Wmxs.push_back(ReadWmx(one));
    } else {
      throw Bad("family must be xport or wmxos, not " + family);
    }
  }
}

}  // namespace

std::uint32_t ParseIp(const std::string& text) {
  in_addr a{};
  if (::inet_pton(AF_INET, text.c_str(), &a) != 1) throw Bad("not an IPv4 address: " + text);
  return ntohl(a.s_addr);
}

std::string IpText(std::uint32_t hostOrder) {
  return std::to_string(hostOrder >> 24) + "." + std::to_string(hostOrder >> 16 & 0xFF) + "." +
         std::to_string(hostOrder >> 8 & 0xFF) + "." + std::to_string(hostOrder & 0xFF);
}

std::string DirectedBroadcast(const std::string& ip, int prefix) {
  std::uint32_t mask = prefix <= 0 ? 0 : ~std::uint32_t{0} << (32 - prefix);
  return IpText((ParseIp(ip) & mask) | ~mask);
}

std::array<std::uint8_t, 120> DefaultRecord0(const std::string& ip, int prefix) {
  std::array<std::uint8_t, 120> r{};
  std::uint32_t a = ParseIp(ip);
  // Bytes 0 to 3 hold the address, first octet first.
  for (int i = 0; i < 4; ++i)
    r[static_cast<size_t>(i)] = static_cast<std::uint8_t>(a >> (24 - 8 * i));
  // Byte 6 holds the number of host bits, 32 - prefix, so 8 for /24.
  r[6] = static_cast<std::uint8_t>(32 - prefix);
  r[20] = 0x11;  // local port 10001
  r[21] = 0x27;
  r[22] = 0x11;  // remote port 10001
  r[23] = 0x27;
  r[28] = 0xCC;  // UDP
  r[29] = 0x01;
  // The rest stands for the device's other settings; a pattern makes any
  // byte that a writer disturbs stand out.
  for (size_t i = 30; i < r.size(); ++i) r[i] = static_cast<std::uint8_t>(0xA0 + i);
  return r;
}

TSimConfig ParseSimConfig(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    throw Bad(e.what());
  }
  TSimConfig config;
  // Errors built by Bad pass through untouched, since std::runtime_error is not a json::exception.
  try {
    config.Interface = j.value("interface", config.Interface);
    config.RecordPath = j.value("record", "");
    config.Port = j.value("port", config.Port);
    for (const json& c : j.value("controllers", json::array())) {
      std::string family = c.at("family").get<std::string>();
      if (family == "xport") {
        config.XPorts.push_back(ReadXPort(c));
      } else if (family == "wmxos") {
        config.Wmxs.push_back(ReadWmx(c));
      } else {
        throw Bad("family must be xport or wmxos, not " + family);
      }
    }
    for (const json& g : j.value("generate", json::array())) Generate(g, config);
  } catch (const json::exception& e) {
    throw Bad(e.what());
  }
  return config;
}

}  // namespace trelvix::sim
