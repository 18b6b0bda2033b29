// The controllers as they look from the inside: what each one answers to a
// request, and what it keeps. Plain C++, no sockets; the server in
// SimServer moves the bytes. Written from the device's side, on its own
// byte handling, so a mistake in the program's codecs is not mirrored here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace trelvix::sim {

using TBytes = std::vector<std::uint8_t>;
using TMac = std::array<std::uint8_t, 6>;

// Where a controller sends its replies.
enum class TReplyMode { Unicast, DirectedBroadcast, LimitedBroadcast };

// The faults real devices have, per controller.
struct TKnobs {
  bool Silent = false;  // answers nothing at all
  int DelayMs = 0;      // every reply leaves this much later
  TReplyMode Mode = TReplyMode::Unicast;
  bool AnswerTwice = false;  // every reply is sent twice
  bool NeverAck = false;     // writes are never acknowledged (XPort: kept; WMX-OS: ignored)
  int RestartDelayMs = 0;    // after a write that changes the address
  // WMX-OS: not a controller but a host that forges the answers to writes
  // meant for the MAC it claims; silent to "readcfg", so no search lists it.
  bool ForgeOnly = false;
  // WMX-OS: a host that answers "readcfg" this many times, each time in the
  // name of another made-up MAC address counted on from its own.
  int FloodMacs = 0;
  // WMX-OS: answers to "writecfg" and "resetcfg" leave this much later, on
  // top of DelayMs; a search still hears the controller in time.
  int WriteDelayMs = 0;
  // WMX-OS: takes a written host name cut to this many characters (0: whole),
  // and says "OK" all the same, as firmware with a shorter field does.
  int HostNameLimit = 0;
  // WMX-OS: answers "readcfg" with its "error" too, as a controller whose
  // configuration cannot be read; a search lists it as an error row.
  bool ReadError = false;
};

// A new address the controller takes (after a write or a reset), which the
// server must bring onto the interface.
struct TAddressChange {
  std::string OldIp;
  std::string NewIp;  // empty: the controller drops off the network
  int Prefix = 24;
};

struct TXPortState {
  std::string Ip;
  int Prefix = 24;
  TMac Mac{};
  std::uint8_t VersionHigh = 0x06;  // goes into reply byte 7
  std::uint8_t VersionLow = 0x05;   // goes into reply byte 6
  std::string Type = "X5";          // two characters, bytes 8 and 9
  std::string ExtVersion = "V6.5.0.1";
  std::array<std::uint8_t, 120> Record0{};
  // Records 1 to 7 as last written (126 bytes each), empty until written.
  std::array<TBytes, 8> Records;
  // The address a DHCP server would hand out, taken when record 0 asks for DHCP.
  std::string DhcpIp;
  TKnobs Knobs;
};

// How a WMX-OS controller bends its JSON, for the program's tolerance tests.
struct TOddForms {
  bool NumbersAsStrings = false;  // "PORT":"10001" instead of 10001
  bool ValWrapped = false;        // every value as {"val": ...}
  bool ByteOrderMark = false;     // EF BB BF before the object
  bool TrailingBytes = false;     // junk between the object and the end byte
  bool DuplicateMembers = false;  // a first, wrong copy of each member before the right one
  bool IdAsString = false;        // "id":"815"
};

struct TWmxState {
  std::string Ip;
  int Prefix = 24;
  TMac Mac{};
  // The configuration members in the order the controller writes them:
  // ID, VERS, OSVERS, ADDR, DHCP, IPADDR, MASK, GATEWAY, HOST, PORT, HOSTNAME, ETHPROT.
  // Numbers are kept as text and written as JSON numbers (DHCP, PORT, ETHPROT).
  std::map<std::string, std::string> Config;
  // When set, "writecfg" and "resetcfg" fail with this error object.
  std::optional<std::string> ErrorMessage;
  std::string ErrorData;
  // The "result" of a write that is not an error: "OK" takes it, anything else declines it.
  std::string WriteResult = "OK";
  TOddForms Odd;
  TKnobs Knobs;
};

// Order of the configuration members in a "readcfg" result.
inline constexpr std::array<const char*, 12> kWmxMembers = {
    "ID",   "VERS",    "OSVERS", "ADDR", "DHCP",     "IPADDR",
    "MASK", "GATEWAY", "HOST",   "PORT", "HOSTNAME", "ETHPROT"};

struct TDeviceAnswer {
  std::vector<TBytes> Replies;  // in order; empty when the request is not for this device
  std::optional<TAddressChange> Change;
  int ExtraDelayMs = 0;  // on top of the knobs' DelayMs
};

class TXPortDevice {
 public:
  explicit TXPortDevice(TXPortState state) : FState(std::move(state)) {}
  // A datagram on port 30718 that reached this controller.
  TDeviceAnswer Handle(std::span<const std::uint8_t> request);
  const TXPortState& State() const { return FState; }
  TXPortState& MutableState() { return FState; }

 private:
  TXPortState FState;
};

class TWmxDevice {
 public:
  explicit TWmxDevice(TWmxState state) : FState(std::move(state)) {}
  // A broadcast frame that reached this controller; answers only frames
  // addressed to its MAC (or the broadcast MAC, for "readcfg").
  TDeviceAnswer Handle(std::span<const std::uint8_t> frame);
  const TWmxState& State() const { return FState; }
  TWmxState& MutableState() { return FState; }

 private:
  TWmxState FState;
};

// "00-20-4A-0B-1C-2D" (or ':' separated) -> bytes; nullopt when malformed.
std::optional<TMac> ParseMac(const std::string& text);
std::string MacText(const TMac& mac);

// The devices' own address handling, first octet first.
using TIpv4 = std::array<std::uint8_t, 4>;
// Four decimal numbers 0..255 joined by '.'; nullopt for anything else.
std::optional<TIpv4> ParseIpv4(const std::string& text);
std::string Ipv4Text(const TIpv4& ip);
// Takes the new address into ip/prefix; what to report, or nullopt when the
// controller stays where it is.
std::optional<TAddressChange> MoveAddress(std::string& ip, int& prefix, const std::string& newIp,
                                          int newPrefix);

}  // namespace trelvix::sim
