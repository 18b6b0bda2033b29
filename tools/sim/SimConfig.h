// What one simulator process plays: its controllers, read from a small JSON
// file, and where it records the wire.
#pragma once

#include <string>
#include <vector>

#include "sim/SimDevice.h"

namespace trelvix::sim {

struct TSimConfig {
  std::string Interface = "eth0";
  std::string RecordPath;  // empty: record nothing
  int Port = 30718;
  std::vector<TXPortState> XPorts;
  std::vector<TWmxState> Wmxs;
};

// Parses the configuration text; throws std::runtime_error with a readable
// reason on anything it cannot use.
//
//   {"interface": "eth0", "record": "/tmp/wire.jsonl",
//    "controllers": [
//      {"family": "xport", "ip": "10.0.0.5", "prefix": 24, "mac": "00-20-4A-00-00-05",
//       "type": "X5", "version": "06.05", "extVersion": "V6.5.0.1",
//       "record0": "<240 hex digits>", "dhcpIp": "10.0.0.77", "knobs": {...}},
//      {"family": "wmxos", "ip": "10.0.0.6", "mac": "...",
//       "config": {"ID": "WMX-200", "VERS": "2.1", "PORT": 10001, ...},
//       "error": {"message": "...", "data": "..."}, "result": "FAIL",
//       "odd": {"valWrapped": true},
//       "knobs": {...}}],
//    "generate": [{"family": "xport", "first": "10.0.1.1", "count": 2000,
//                  "firstMac": "00-20-4A-10-00-00", "offset": 0}]}
//
// A generated run starts `offset` addresses after `first` and counts on
// across octet boundaries; every other member applies to each controller.
//
// knobs: silent, delayMs, reply ("unicast" | "directed" | "limited"),
// answerTwice, neverAck, restartDelayMs, forgeOnly (WMX-OS: a host on the
// segment that answers no "readcfg" but every "writecfg"/"resetcfg" sent to
// its "mac", taking the id from the request, and keeps nothing), floodMacs
// (WMX-OS: answers "readcfg" that many times, from as many made-up MACs),
// writeDelayMs (WMX-OS: answers to writes and resets only, that much later),
// hostNameLimit (WMX-OS: keeps that many characters of a written host name),
// readError (WMX-OS: answers "readcfg" with its "error" as well).
TSimConfig ParseSimConfig(const std::string& text);

// A record 0 that a factory-fresh controller at this address would hold.
std::array<std::uint8_t, 120> DefaultRecord0(const std::string& ip, int prefix);

// Address arithmetic on dotted text.
std::uint32_t ParseIp(const std::string& text);  // host order; throws when malformed
std::string IpText(std::uint32_t hostOrder);
std::string DirectedBroadcast(const std::string& ip, int prefix);

}  // namespace trelvix::sim
