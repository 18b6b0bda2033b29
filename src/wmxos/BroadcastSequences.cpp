#include "wmxos/BroadcastSequences.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "devices/NetworkSettings.h"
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

void TBroadcastSequences::SendResetCfg() {
  FSender.Send(BuildFrame(FAdapter.MACAddress, FTable.AsString(devices::TField::MACAddress),
                          ResetCfgJson(FState.WMXOSSessionID), kShortRequestBuffer),
               FAdapter.Network);
}

bool TBroadcastSequences::SendWriteCfg() {
  const std::optional<devices::TNetworkSettings> settings = devices::NetworkSettingsOf(FEditor);
  if (!settings) return false;  // Apply refused such an editor; nothing is made up for a field
  FSender.Send(BuildFrame(FAdapter.MACAddress, FTable.AsString(devices::TField::MACAddress),
                          WriteCfgJson(FState.WMXOSSessionID, *settings), kWriteRequestBuffer),
               FAdapter.Network);
  return true;
}

void TBroadcastSequences::AimAtCurrentRow() {
  FTargetMac = FTable.AsString(devices::TField::MACAddress);
  FTargetRow = FTable.RecNo() == 0 ? 0 : FTable.RecNo() - 1;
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
  FPrompt.Message(kNoResponse);
}

void TBroadcastSequences::BCUpdateStep() {
  if (FState.BCUpdateZustand == 1) {
    AimAtCurrentRow();
    // A request that cannot be built leaves the state at 1.
    if (!SendWriteCfg()) {
      FState.BCUpdateZustand = 0;
      FState.EndWrite(program::TWriteOutcome::Refused);
      FView.SetSearchEnabled(true);
      FPrompt.Message(devices::kEditorNotWritable);
      return;
    }
    FState.BCUpdateZustand = 2;
    FState.BCUpdateTimeout = program::kBroadcastWaitMs;
  } else if (FState.BCUpdateZustand == 2 && FState.BCUpdateTimeout <= 0) {
    EndWaitWithoutReply(FState.BCUpdateZustand);
  }
}

void TBroadcastSequences::BCDefaultStep() {
  if (FState.BCDefaultZustand == 1) {
    AimAtCurrentRow();
    SendResetCfg();
    FState.BCDefaultZustand = 2;
    FState.BCUpdateTimeout = program::kBroadcastWaitMs;
  } else if (FState.BCDefaultZustand == 2 && FState.BCUpdateTimeout <= 0) {
    EndWaitWithoutReply(FState.BCDefaultZustand);
  }
}

void TBroadcastSequences::HandleBroadcastReply(net::TDatagram datagram, const std::string& sender) {
  const bool updateWaits = FState.BCUpdateZustand == 2 || FState.BCDefaultZustand == 2;
  if (FState.BCSearchZustand != 2 && !updateWaits) return;
  std::optional<TReply> reply =
      RecognizeReply(datagram, FAdapter.MACAddress, FState.WMXOSSessionID);
  if (!reply) return;

  // One session id serves every request of the run, so only the controller
  // the update or reset went to may end its wait: a late answer from another
  // must neither end it nor be taken for its success.
  const bool fromTarget = updateWaits && reply->ControllerMac == FTargetMac;
  if (fromTarget) {
    FState.BCUpdateTimeout = 0;
    FState.BCUpdateZustand = 0;
    FState.BCDefaultZustand = 0;
  }

  const TJson* value = GetJsonMember(reply->Object, "error");
  const bool isError = value != nullptr;
  if (!value) value = GetJsonMember(reply->Object, "result");
  // An "error" member is a refusal whatever it holds, "OK" included.
  const bool ok = !isError && value && (value->is_string() || value->is_number()) &&
                  JsonValueText(*value) == "OK";
  if (fromTarget) {
    FState.EndWrite(ok ? program::TWriteOutcome::Done : program::TWriteOutcome::Refused);
  }
  if (!value) return;
  if (value->is_object()) {
    AddRowFromJson(*value, isError, reply->ControllerMac, sender);
  } else if (isError) {
    AddErrorRow(JsonValueText(*value), reply->ControllerMac, sender);
  } else if (ok && fromTarget) {
    RemoveWrittenRow();
    FPrompt.Message("Message from controller with MAC-Adr.: " + reply->ControllerMac +
                    ". Writing successful!\n\rController restarts and takes about 30s.");
  }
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
  FView.RepaintGrid();
}

}  // namespace trelvix::wmxos
