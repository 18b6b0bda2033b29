#include "devices/FactoryDefaultsCommand.h"

#include "devices/ApplyCommand.h"
#include "devices/ConflictGuard.h"

namespace trelvix::devices {

std::string FactoryDefaultsQuestion(const TDeviceTable& table) {
  // The question alone does not say which controller is meant; the person must
  // see it before saying OK, as the Apply confirmation shows it.
  const std::string controller = "Factory Defaults for " + table.AsString(TField::IpAdr) + " (" +
                                 table.AsString(TField::MACAddress) + ")\r\r";
  if (IsXPortDevice(table)) return controller + kXPortDefaultsQuestion;
  return controller + "Attention!\rThis will set the factory defaults of device: " +
         table.AsString(TField::ExtVersion) + " (MAC-addr.: " + table.AsString(TField::MACAddress) +
         ")" + "\r" + "(The IP-addr. will be set to: 192.168.1.100)" + "\r" + "\r" + "Proceed?";
}

void FactoryDefaults1Click(const TDeviceTable& table, program::TMainState& state,
                           program::TPrompt& prompt) {
  if (table.RecordCount() == 0 || table.AsString(TField::IpAdr).empty()) return;
  if (const auto refusal = ConflictRefusal(table, TGuardedCommand::FactoryDefaults)) {
    prompt.Message(*refusal);
    return;
  }
  const bool xport = IsXPortDevice(table);
  // The records go to the address the controller answered from, which this PC
  // cannot reach outside its subnet: refused as Apply refuses it.
  if (xport && table.AsString(TField::State) != kStateOk) {
    prompt.Message(kApplyUnreachable);
    return;
  }
  if (!prompt.ConfirmWarning(FactoryDefaultsQuestion(table))) return;
  state.WriteOutcome = program::TWriteOutcome::Running;
  if (xport) {
    state.XPortSetupPageIndex = 9;
    state.DefaultZustand = 1;
  } else {
    state.BCDefaultZustand = 1;
  }
}

}  // namespace trelvix::devices
