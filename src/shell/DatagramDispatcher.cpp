#include "shell/DatagramDispatcher.h"

#include "devices/DeviceTable.h"
#include "xport/XPortMessages.h"

namespace trelvix::shell {
namespace {

// An XPort reply is known by its exact length and the code byte at index 3.
bool IsKind(TDatagram d, size_t length, std::uint8_t code) {
  return d.size() == length && d[3] == code;
}

constexpr std::uint8_t kDeviceQueryReply = 0xF7;
constexpr std::uint8_t kExtVersionReply = 0xF5;
constexpr std::uint8_t kSetupRecordReply = 0xD0;
constexpr std::uint8_t kRecordZeroAck = 0xFB;

}  // namespace

bool TDatagramDispatcher::IsWrittenController(TDatagram d) const {
  return xport::MacText(d) == FState.WrittenMac;
}

int PageAcknowledgement(int pageIndex) {
  int record = pageIndex - 1;
  return record == 0 ? kRecordZeroAck : 0xB0 + record;
}

void TDatagramDispatcher::DispatchDatagram(TDatagram d, const std::string& sender) {
  TMainState& s = FState;

  // XPort search.
  if (s.FSearchZustand == 3 && IsKind(d, 30, kDeviceQueryReply)) {
    FHooks.DecodeDeviceQueryReply(d, sender);
  }
  if (s.FSearchZustand == 5 && IsKind(d, 33, kExtVersionReply)) {
    FHooks.DecodeExtVersionReply(d, sender);
  }
  if (s.FSearchZustand == 7 && IsKind(d, 124, kSetupRecordReply)) {
    FHooks.DecodeSetupRecordReply(d, sender);
  }

  // XPort update.
  if (s.UpdateZustand == 2 && IsKind(d, 4, kRecordZeroAck) && sender == s.WrittenIpAddress) {
    FTable.Delete();
    s.SearchRepeat = 15;
    s.UpdateZustand = 3;
  }
  if (s.UpdateZustand == 4 && IsKind(d, 30, kDeviceQueryReply) && IsWrittenController(d)) {
    // After DHCP was switched on the new address is unknown: the written
    // controller's own MAC tells it apart, wherever it answers from.
    if (s.UpDateIpAddress.empty() || s.UpDateIpAddress == sender) {
      if (s.UpDateIpAddress.empty()) s.UpDateIpAddress = sender;
      FHooks.DecodeDeviceQueryReply(d, sender);
      s.UpdateZustand = 5;
    }
  }
  if (s.UpdateZustand == 6 && IsKind(d, 33, kExtVersionReply) && sender == s.UpDateIpAddress) {
    FHooks.DecodeExtVersionReply(d, sender);
    s.UpdateZustand = 7;
  }
  if (s.UpdateZustand == 8 && IsKind(d, 124, kSetupRecordReply) && sender == s.UpDateIpAddress) {
    FHooks.DecodeSetupRecordReply(d, sender);
    s.UpdateZustand = 0;
    s.EndWrite(TWriteOutcome::Done);
  }

  // XPort factory defaults.
  if (s.DefaultZustand == 2 && d.size() >= 4 &&
      d[3] == PageAcknowledgement(s.XPortSetupPageIndex) && sender == s.WrittenIpAddress) {
    s.DefaultZustand = 1;
  }
  if (s.DefaultZustand == 4 && IsKind(d, 30, kDeviceQueryReply) && sender == s.DefaultIpAddress &&
      IsWrittenController(d)) {
    FHooks.DecodeDeviceQueryReply(d, sender);
    s.DefaultZustand = 5;
  }
  if (s.DefaultZustand == 6 && IsKind(d, 33, kExtVersionReply) && sender == s.DefaultIpAddress) {
    FHooks.DecodeExtVersionReply(d, sender);
    s.DefaultZustand = 7;
  }
  if (s.DefaultZustand == 8 && IsKind(d, 124, kSetupRecordReply) && sender == s.DefaultIpAddress) {
    FHooks.DecodeSetupRecordReply(d, sender);
    s.DefaultZustand = 0;
    s.EndWrite(TWriteOutcome::Done);
  }

  // Broadcast sequences: the frame's receiver MAC and the JSON-RPC id are
  // checked by the reply handler itself.
  if (s.BCSearchZustand == 2 || s.BCUpdateZustand == 2 || s.BCDefaultZustand == 2) {
    FHooks.HandleBroadcastReply(d, sender);
  }
}

}  // namespace trelvix::shell
