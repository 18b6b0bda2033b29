#include "core/DatagramDispatcher.h"

#include "devices/DeviceTable.h"
#include "xport/XPortMessages.h"

namespace trelvix::core {
bool TDatagramDispatcher::IsWrittenController(net::TDatagram d) const {
  return xport::MacText(d) == FState.WrittenMac;
}

void TDatagramDispatcher::DispatchDatagram(net::TDatagram d, const std::string& sender) {
  program::TMainState& s = FState;

  // XPort search.
  if (s.FSearchZustand == 3 &&
      xport::IsReply(d, xport::kDeviceQueryReplyLength, xport::kDeviceQueryReply)) {
    FHooks.DecodeDeviceQueryReply(d, sender);
  }
  if (s.FSearchZustand == 5 &&
      xport::IsReply(d, xport::kExtVersionReplyLength, xport::kExtVersionReply)) {
    FHooks.DecodeExtVersionReply(d, sender);
  }
  if (s.FSearchZustand == 7 &&
      xport::IsReply(d, xport::kSetupRecordReplyLength, xport::kSetupRecordReply)) {
    FHooks.DecodeSetupRecordReply(d, sender);
  }

  // XPort update.
  if (s.UpdateZustand == 2 && xport::IsRecordZeroAck(d) && sender == s.WrittenIpAddress) {
    FTable.Delete();
    // It answers from its new address next; that is no second claim to its MAC.
    FTable.Conflicts().Forget(s.WrittenIpAddress, s.WrittenMac);
    s.SearchRepeat = 15;
    s.UpdateZustand = 3;
  }
  if (s.UpdateZustand == 4 &&
      xport::IsReply(d, xport::kDeviceQueryReplyLength, xport::kDeviceQueryReply) &&
      IsWrittenController(d)) {
    // After DHCP was switched on the new address is unknown: the written
    // controller's own MAC tells it apart, wherever it answers from.
    if (s.UpDateIpAddress.empty() || s.UpDateIpAddress == sender) {
      if (s.UpDateIpAddress.empty()) s.UpDateIpAddress = sender;
      FHooks.DecodeDeviceQueryReply(d, sender);
      s.UpdateZustand = 5;
    }
  }
  if (s.UpdateZustand == 6 &&
      xport::IsReply(d, xport::kExtVersionReplyLength, xport::kExtVersionReply) &&
      sender == s.UpDateIpAddress) {
    FHooks.DecodeExtVersionReply(d, sender);
    s.UpdateZustand = 7;
  }
  if (s.UpdateZustand == 8 &&
      xport::IsReply(d, xport::kSetupRecordReplyLength, xport::kSetupRecordReply) &&
      sender == s.UpDateIpAddress) {
    FHooks.DecodeSetupRecordReply(d, sender);
    s.UpdateZustand = 0;
    s.EndWrite(program::TWriteOutcome::Done);
  }

  // XPort factory defaults.
  if (s.DefaultZustand == 2 && xport::AcknowledgesRecord(d, s.XPortSetupPageIndex - 1) &&
      sender == s.WrittenIpAddress) {
    s.DefaultZustand = 1;
  }
  if (s.DefaultZustand == 4 &&
      xport::IsReply(d, xport::kDeviceQueryReplyLength, xport::kDeviceQueryReply) &&
      sender == s.DefaultIpAddress && IsWrittenController(d)) {
    FHooks.DecodeDeviceQueryReply(d, sender);
    s.DefaultZustand = 5;
  }
  if (s.DefaultZustand == 6 &&
      xport::IsReply(d, xport::kExtVersionReplyLength, xport::kExtVersionReply) &&
      sender == s.DefaultIpAddress) {
    FHooks.DecodeExtVersionReply(d, sender);
    s.DefaultZustand = 7;
  }
  if (s.DefaultZustand == 8 &&
      xport::IsReply(d, xport::kSetupRecordReplyLength, xport::kSetupRecordReply) &&
      sender == s.DefaultIpAddress) {
    FHooks.DecodeSetupRecordReply(d, sender);
    s.DefaultZustand = 0;
    s.EndWrite(program::TWriteOutcome::Done);
  }

  // Broadcast sequences: the frame's receiver MAC and the JSON-RPC id are
  // checked by the reply handler itself.
  if (s.BCSearchZustand == 2 || s.BCUpdateZustand == 2 || s.BCDefaultZustand == 2) {
    FHooks.HandleBroadcastReply(d, sender);
  }

  // An attached sequence checks its own replies.
  if (s.PlanZustand != 0 && FAttached) FAttached->OfferDatagram(d, sender);
}

}  // namespace trelvix::core
