#include "wmxos/BroadcastSequences.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "devices/NetworkSettings.h"
#include "program/SendFailure.h"
#include "wmxos/BroadcastFrame.h"

namespace trelvix::wmxos {
namespace {

constexpr std::size_t kShortRequestBuffer = 100;
constexpr std::size_t kWriteRequestBuffer = 300;
const std::string kBroadcastMac;  // an empty text addresses every controller

}  // namespace

int TBroadcastSequences::SendReadCfg() {
  return FSender.Send(BuildFrame(FAdapter.MACAddress, kBroadcastMac,
                                 ReadCfgJson(FState.WMXOSSessionID), kShortRequestBuffer),
                      FAdapter.Network);
}

int TBroadcastSequences::SendResetCfg() {
  return FSender.Send(BuildFrame(FAdapter.MACAddress, FTable.AsString(devices::TField::MACAddress),
                          ResetCfgJson(FState.WMXOSSessionID), kShortRequestBuffer),
               FAdapter.Network);
}

std::optional<int> TBroadcastSequences::SendWriteCfg() {
  const std::optional<devices::TNetworkSettings> settings = devices::NetworkSettingsOf(FEditor);
  if (!settings) return std::nullopt;  // Apply refused such an editor; nothing is made up for a field
  return FSender.Send(BuildFrame(FAdapter.MACAddress, FTable.AsString(devices::TField::MACAddress),
                                 WriteCfgJson(FState.WMXOSSessionID, *settings), kWriteRequestBuffer),
                      FAdapter.Network);
}

void TBroadcastSequences::AimAtCurrentRow() {
  FTargetMac = FTable.AsString(devices::TField::MACAddress);
  FTargetAddress = FTable.AsString(devices::TField::IpAdr);
  FTargetRow = FTable.RecNo() == 0 ? 0 : FTable.RecNo() - 1;
  // Whatever the answer, the technician comes back to this controller; after
  // an "OK" its row is gone and the first row is taken.
  FState.SelectAfterIdle = {FTargetMac, FTargetAddress};
}

void TBroadcastSequences::BCSearchStep() {
  if (FState.BCSearchZustand == 1) {
    // One refused request would cost every WMX-OS controller of the segment,
    // so it is tried again each tick until the platform takes it.
    // When the neighbour table is full, the XPort queries just before filled
    // it; the ARP helper clears their entries, or else they go stale in time.
    program::TSearchShortfall& shortfall = FState.Shortfall;
    const auto makeRoom = [this] {
      if (FArp) FArp->Flush(FAdapter.AdapterIndex);
    };
    if (!shortfall.BroadcastDone(program::TLostBroadcast::ReadCfg, SendReadCfg(), makeRoom)) return;
    if (shortfall.Lost(program::TLostBroadcast::ReadCfg)) {
      EndSearch();
      return;
    }
    FState.BCSearchZustand = 2;
    FState.BCSearchTimeout = program::kBroadcastWaitMs;
  } else if (FState.BCSearchZustand == 2 && FState.BCSearchTimeout <= 0) {
    EndSearch();
  }
}

void TBroadcastSequences::EndSearch() {
  FState.BCSearchZustand = 0;
  FView.SetSearchEnabled(true);
  devices::TellSearchEnd(FView, FState.Shortfall, FTable.Conflicts());
}

void TBroadcastSequences::EndWaitWithoutReply(int& zustand) {
  zustand = 0;
  FState.EndWrite(program::TWriteOutcome::NoAnswer);
  FView.SetSearchEnabled(true);
  // The request may have arrived and its answer been lost: say how long was waited.
  FPrompt.Message(std::string(kNoResponse) + "\n\r" + NoAnswerWithinText(FState.BroadcastWriteWaitMs));
}

void TBroadcastSequences::EndUnsent(int& zustand, const std::string& what, int code) {
  zustand = 0;
  FState.EndWrite(program::TWriteOutcome::Refused);
  FView.SetSearchEnabled(true);
  FPrompt.Message(program::NotSentText(what, "the controller " + FTargetMac, code));
}

void TBroadcastSequences::BCUpdateStep() {
  if (FState.BCUpdateZustand == 1) {
    AimAtCurrentRow();
    // A request that throws while it is built leaves the state at 1; an editor
    // without whole settings ends the update with nothing sent.
    const std::optional<int> sent = SendWriteCfg();
    if (!sent) {
      FState.BCUpdateZustand = 0;
      FState.EndWrite(program::TWriteOutcome::Refused);
      FView.SetSearchEnabled(true);
      FPrompt.Message(devices::kEditorNotWritable);
      return;
    }
    if (*sent != 0) {
      EndUnsent(FState.BCUpdateZustand, "The new settings", *sent);
      return;
    }
    FState.BCUpdateZustand = 2;
    FState.BCUpdateTimeout = FState.BroadcastWriteWaitMs;
  } else if (FState.BCUpdateZustand == 2 && FState.BCUpdateTimeout <= 0) {
    EndWaitWithoutReply(FState.BCUpdateZustand);
  }
}

void TBroadcastSequences::BCDefaultStep() {
  if (FState.BCDefaultZustand == 1) {
    AimAtCurrentRow();
    if (const int code = SendResetCfg(); code != 0) {
      EndUnsent(FState.BCDefaultZustand, "The reset to factory defaults", code);
      return;
    }
    FState.BCDefaultZustand = 2;
    FState.BCUpdateTimeout = FState.BroadcastWriteWaitMs;
  } else if (FState.BCDefaultZustand == 2 && FState.BCUpdateTimeout <= 0) {
    EndWaitWithoutReply(FState.BCDefaultZustand);
  }
}

void TBroadcastSequences::HandleBroadcastReply(net::TDatagram datagram, const std::string& sender) {
  const bool searchWaits = FState.BCSearchZustand == 2;
  const bool updateWaits = FState.BCUpdateZustand == 2 || FState.BCDefaultZustand == 2;
  if (!searchWaits && !updateWaits) return;
  std::optional<TReply> reply =
      RecognizeReply(datagram, FAdapter.MACAddress, FState.WMXOSSessionID);
  if (!reply) return;

  const TJson* value = GetJsonMember(reply->Object, "error");
  const bool isError = value != nullptr;
  if (!value) value = GetJsonMember(reply->Object, "result");
  const bool isObject = value && value->is_object();

  // One session id serves every request of the run, and the request went out
  // by broadcast with its id in it: only the controller the update or reset
  // went to, answering from where it was found, may end its wait. Any other
  // answer to it is noise; only a configuration still counts as the search's.
  const bool fromTarget =
      updateWaits && reply->ControllerMac == FTargetMac && sender == FTargetAddress;
  if (!fromTarget && !searchWaits && (isError || !isObject)) return;
  if (fromTarget) {
    FState.BCUpdateTimeout = 0;
    FState.BCUpdateZustand = 0;
    FState.BCDefaultZustand = 0;
  }

  const std::optional<std::string> refusal = WriteRefusal(reply->Object);
  if (fromTarget) {
    FState.EndWrite(refusal ? program::TWriteOutcome::Refused : program::TWriteOutcome::Done);
  }
  if (!value) {
    if (fromTarget) TellRefusal(reply->ControllerMac, *refusal);
    return;
  }
  if (isObject) {
    AddRowFromJson(*value, isError, reply->ControllerMac, sender);
    if (fromTarget) TellRefusal(reply->ControllerMac, *refusal);
  } else if (isError) {
    AddErrorRow(JsonValueText(*value), reply->ControllerMac, sender);
    if (fromTarget) TellRefusal(reply->ControllerMac, *refusal);
  } else if (!refusal && fromTarget) {
    RemoveWrittenRow();
    FPrompt.Message("Message from controller with MAC-Adr.: " + reply->ControllerMac +
                    ". Writing successful!\n\rController restarts and takes about 30s.");
  } else if (fromTarget) {
    TellRefusal(reply->ControllerMac, *refusal);
  }
}

void TBroadcastSequences::TellRefusal(const std::string& controllerMac, const std::string& why) {
  FPrompt.Message(RefusedText(controllerMac, why));
}

void TBroadcastSequences::AddRowFromJson(const TJson& value, bool isError,
                                         const std::string& controllerMac,
                                         const std::string& sender) {
  using devices::TField;
  if (isError) {
    AddErrorRow(GetJsonText(value, "message") + ": " + GetJsonText(value, "data"), controllerMac,
                sender);
    return;
  }
  AppendControllerRow(controllerMac, sender);
  FTable.SetString(TField::State,
                   devices::ReachabilityState(FAdapter.NetMask, FAdapter.Network, sender));
  FTable.SetString(TField::Type, GetJsonText(value, "ID"));
  FTable.SetInteger(TField::LocalPort, TextToInteger(GetJsonText(value, "PORT")));
  // A DHCP value that reads as no boolean leaves the field empty; the row is
  // completed all the same and the conversion error reported afterwards.
  const std::string dhcp = GetJsonText(value, "DHCP");
  const std::optional<bool> dhcpValue = TextToBoolean(dhcp);
  if (dhcpValue) FTable.SetBoolean(TField::DHCP, *dhcpValue);
  FTable.SetString(TField::Netmask, GetJsonText(value, "MASK"));
  FTable.SetString(TField::Version, GetJsonText(value, "VERS"));
  if (FTable.AsString(TField::Version).empty()) {
    FTable.SetString(TField::Version, "WMX-OS: " + GetJsonText(value, "OSVERS"));
  }
  FTable.SetString(TField::ExtVersion, "WMX-Addr.: " + GetJsonText(value, "ADDR"));
  FTable.SetString(TField::StoredIP, GetJsonText(value, "IPADDR"));
  FTable.SetString(TField::Gateway, GetJsonText(value, "GATEWAY"));
  FTable.SetString(TField::RemoteHost, GetJsonText(value, "HOST"));
  FTable.SetString(TField::Hostname, GetJsonText(value, "HOSTNAME"));
  FTable.SetInteger(TField::EthProtocol, TextToInteger(GetJsonText(value, "ETHPROT")));
  FTable.Post();
  if (!dhcpValue) throw EConvertError("'" + dhcp + "' is not a valid boolean value");
}

void TBroadcastSequences::AppendControllerRow(const std::string& controllerMac,
                                              const std::string& sender) {
  using devices::TField;
  FTable.Conflicts().NoteController(sender, controllerMac, FAdapter.IpAdr, FAdapter.MACAddress);
  FTable.Append(devices::TRowSource::BroadcastSearch);
  FTable.SetString(TField::IpAdr, sender);
  FTable.SetInteger(TField::IpDword, devices::IpDwordOf(sender));
  FTable.SetString(TField::MACAddress, controllerMac);
}

void TBroadcastSequences::AddErrorRow(const std::string& text, const std::string& controllerMac,
                                      const std::string& sender) {
  using devices::TField;
  AppendControllerRow(controllerMac, sender);
  FTable.SetString(TField::State, devices::kStateError);
  FTable.SetString(TField::Errormsg, text);
  FTable.Post();
}

void TBroadcastSequences::RemoveWrittenRow() {
  // Rows are only appended while the program is busy, so the written row is
  // still where it was when the request left, whatever replies added since.
  if (FTargetRow >= FTable.RecordCount()) return;
  FTable.MoveTo(FTargetRow);
  FTable.Delete();
  FTable.Conflicts().Forget(FTargetAddress, FTargetMac);
  FView.RepaintGrid();
}

std::string RefusalText(const TJson& error) {
  if (!error.is_object()) return JsonValueText(error);
  const std::string message = GetJsonText(error, "message");
  const std::string data = GetJsonText(error, "data");
  if (data.empty()) return message;
  return message.empty() ? data : message + ": " + data;
}

std::optional<std::string> WriteRefusal(const TJson& replyObject) {
  const TJson* value = GetJsonMember(replyObject, "error");
  const bool isError = value != nullptr;
  if (!value) value = GetJsonMember(replyObject, "result");
  if (!value) return "no result";
  if (value->is_object()) {
    return isError ? RefusalText(*value) : "a configuration instead of \"OK\"";
  }
  const bool text = value->is_string() || value->is_number();
  if (!isError && text && JsonValueText(*value) == "OK") return std::nullopt;
  return JsonValueText(*value);
}

std::string RefusedText(const std::string& controllerMac, const std::string& why) {
  return "Controller " + controllerMac + " refused: " + why;
}

std::string NoAnswerWithinText(int waitMs) {
  const int tenths = (waitMs + 50) / 100;
  std::string seconds = std::to_string(tenths / 10);
  if (tenths % 10 != 0) seconds += "." + std::to_string(tenths % 10);
  return "(no answer within " + seconds + " s; the controller may still have taken the settings)";
}

}  // namespace trelvix::wmxos
