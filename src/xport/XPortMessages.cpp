/*
 * Builds the XPort's byte-coded requests and reads fixed offsets of its replies. Each request has
 * four bytes with the code at index 3; record writes append the record's bytes after the four.
 * Replies are matched on length and the byte at index 3 alone. The text functions turn reply bytes
 * into the forms kept in the device table.
 */
#include "xport/XPortMessages.h"

#include "arp/MacAddressText.h"

#include <algorithm>

#include "devices/Utf8Text.h"

namespace trelvix::xport {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, std::uint8_t byte) {
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

net::TBytes Request(std::uint8_t code) {
  return {0, 0, 0, code};
}

net::TBytes RecordZeroWrite(std::span<const std::uint8_t> record) {
  net::TBytes message = Request(kRecordZeroWrite);
  message.insert(message.end(), record.begin(), record.end());
  return message;
}

net::TBytes RecordWrite(int n, std::span<const std::uint8_t> record) {
  // Record 3 gives 00 01 00 C3 followed by its 126 bytes.
  net::TBytes message{0x00, 0x01, 0x00, static_cast<std::uint8_t>(0xC0 + n)};
  message.insert(message.end(), record.begin(), record.end());
  return message;
}

std::uint8_t RecordAck(int n) {
  // Record 3 is acknowledged with B3; record 0 has its own code instead of B0.
  return n == 0 ? kRecordZeroAck : static_cast<std::uint8_t>(0xB0 + n);
}

bool IsReply(net::TDatagram d, std::size_t length, std::uint8_t code) {
  return d.size() == length && d[3] == code;
}

bool IsRecordZeroAck(net::TDatagram d) {
  return IsReply(d, kRecordAckLength, kRecordZeroAck);
}

bool AcknowledgesRecord(net::TDatagram d, int n) {
  // Unlike IsReply, a longer datagram with the right code also counts.
  return d.size() >= kRecordAckLength && d[3] == RecordAck(n);
}

std::string MacText(net::TDatagram reply) {
  // Needs at least 30 bytes, the device query reply's length, for bytes 24 to 29.
  return arp::MacAddressText(reply.subspan(24).first<6>());
}

std::string VersionText(net::TDatagram reply) {
  std::string text;
  // Byte 7 comes first: bytes 6 = 0x05 and 7 = 0x06 read "06.05".
  AppendHex(text, reply[7]);
  text += '.';
  AppendHex(text, reply[6]);
  return text;
}

std::string TypeText(net::TDatagram reply) {
  return devices::Latin1ToUtf8(reply.subspan(8, 2));
}

std::string ExtVersionText(net::TDatagram reply) {
  // The clamp keeps a reply shorter than 16 bytes from reaching past its end; it then yields just
  // the prefix.
  auto first = reply.begin() + std::min<std::size_t>(16, reply.size());
  auto end = std::find(first, reply.end(), std::uint8_t{0});
  return "Ext. Version: " + devices::Latin1ToUtf8(net::TDatagram(first, end));
}

}  // namespace trelvix::xport
