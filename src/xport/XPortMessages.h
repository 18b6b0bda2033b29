// The XPort's byte-coded configuration messages: the requests the program
// sends, how a reply is recognised (exact length and the code byte at index
// 3, nothing else), and the text forms its bytes take in the device table.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "net/Datagram.h"

namespace trelvix::xport {

inline constexpr std::uint8_t kDeviceQuery = 0xF6;
inline constexpr std::uint8_t kDeviceQueryReply = 0xF7;
inline constexpr std::uint8_t kExtVersionQuery = 0xF4;
inline constexpr std::uint8_t kExtVersionReply = 0xF5;
inline constexpr std::uint8_t kSetupRecordQuery = 0xE0;
inline constexpr std::uint8_t kSetupRecordReply = 0xD0;
inline constexpr std::uint8_t kRecordZeroWrite = 0xFD;
inline constexpr std::uint8_t kRecordZeroAck = 0xFB;

inline constexpr std::size_t kDeviceQueryReplyLength = 30;
inline constexpr std::size_t kExtVersionReplyLength = 33;
inline constexpr std::size_t kSetupRecordReplyLength = 124;
inline constexpr std::size_t kRecordAckLength = 4;
inline constexpr std::size_t kRecordZeroSize = 120;
inline constexpr std::size_t kRecordSize = 126;  // records 1 to 7

// 00 00 00 <code>
net::TBytes Request(std::uint8_t code);
// 00 00 00 FD + the 120 bytes of record 0.
net::TBytes RecordZeroWrite(std::span<const std::uint8_t> record);
// 00 01 00 (C0 + n) + the 126 bytes of record n (n = 1 to 7).
net::TBytes RecordWrite(int n, std::span<const std::uint8_t> record);
// The acknowledgement code of a write of record n.
std::uint8_t RecordAck(int n);

// A reply of the given length (exactly) and code.
bool IsReply(net::TDatagram datagram, std::size_t length, std::uint8_t code);
// The acknowledgement of a record-0 write by the update: exactly four bytes, code FB.
bool IsRecordZeroAck(net::TDatagram datagram);
// The acknowledgement of a write of record n. The factory-defaults writes
// have always taken any reply of at least four bytes with that code.
bool AcknowledgesRecord(net::TDatagram datagram, int n);

// Text forms of the device query reply's bytes, as the table keeps them: a
// text byte is a character code 0 to 255, written as UTF-8 here.
std::string MacText(net::TDatagram reply);      // bytes 24..29, "00-20-4A-0B-1C-2D"
std::string VersionText(net::TDatagram reply);  // byte 7, ".", byte 6, two hex digits each
std::string TypeText(net::TDatagram reply);     // bytes 8 and 9 as character codes
// "Ext. Version: " + bytes 16.. up to the first zero byte or the end.
std::string ExtVersionText(net::TDatagram reply);

}  // namespace trelvix::xport
