/*
 * Turns a planned write into the datagram its family expects and recognizes the replies. XPort
 * writes go as a re-encoded record 0 to the controller's current address. WMX-OS writes go as a
 * frame addressed by MAC, carrying the session id, sent to the adapter's network. Building yields
 * either bytes and a host or a message, and the answer checks tie a reply to its write by sender
 * and, for WMX-OS, by MAC.
 */
#include "plan/FamilyWrites.h"

#include <exception>

#include "wmxos/BroadcastFrame.h"
#include "wmxos/BroadcastSequences.h"
#include "wmxos/ReplyFrame.h"
#include "xport/SetupRecord.h"
#include "xport/XPortMessages.h"

namespace trelvix::plan {
namespace {

// The update's buffer for a "writecfg" frame.
constexpr std::size_t kWriteRequestBuffer = 300;

}  // namespace

TBuiltWrite BuildXPortWrite(const TPlannedWrite& write, std::span<const std::uint8_t> setup0) {
  // The size is checked before encoding; the message names the controller's address.
  if (setup0.size() != xport::kRecordZeroSize) {
    return "Invalid Setup Record for " + write.CurrentAddress;
  }
  const auto record = xport::EncodeSetupRecord(setup0, write.Settings);
  // Any failure of EncodeSetupRecord is reported with this netmask text.
  if (!record) return std::string("Invalid Netmask");
  return TWriteDatagram{xport::RecordZeroWrite(*record), write.CurrentAddress};
}

TBuiltWrite BuildWmxWrite(const TPlannedWrite& write, const program::TAdapterChoice& adapter,
                          int sessionId) {
  try {
    // The host is the adapter's network, not the controller's address; the controller is picked
    // out by its MAC inside the frame.
    return TWriteDatagram{
        wmxos::BuildFrame(adapter.MACAddress, write.Mac,
                          wmxos::WriteCfgJson(sessionId, write.Settings), kWriteRequestBuffer),
        adapter.Network};
  } catch (const std::exception& e) {
    // A frame that does not fit its buffer: the update would not send it either.
    return std::string(e.what());
  }
}

bool AcknowledgesXPortWrite(const TPlannedWrite& write, net::TDatagram datagram,
                            const std::string& sender) {
  return xport::IsRecordZeroAck(datagram) && sender == write.CurrentAddress;
}

std::optional<TWmxAnswer> ReadWmxAnswer(net::TDatagram datagram,
                                        const program::TAdapterChoice& adapter, int sessionId) {
  std::optional<wmxos::TReply> reply =
      wmxos::RecognizeReply(datagram, adapter.MACAddress, sessionId);
  // Nothing when RecognizeReply does not accept the datagram for this adapter's MAC and this
  // session.
  if (!reply) return std::nullopt;
  return TWmxAnswer{reply->ControllerMac, wmxos::WriteRefusal(reply->Object)};
}

bool AnswersWmxWrite(const TPlannedWrite& write, const TWmxAnswer& answer,
                     const std::string& sender) {
  return answer.ControllerMac == write.Mac && sender == write.CurrentAddress;
}

std::string NoAnswerText(const TPlannedWrite& write) {
  // XPort's timeout text names the address; WMX-OS uses its fixed text.
  if (write.Family == TFamily::XPort) return "Timeout updating " + write.CurrentAddress;
  return wmxos::kNoResponse;
}

}  // namespace trelvix::plan
