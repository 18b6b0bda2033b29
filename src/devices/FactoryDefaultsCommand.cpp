#include "devices/FactoryDefaultsCommand.h"

#include "devices/ConflictGuard.h"

namespace trelvix::devices {

void FactoryDefaults1Click(const TDeviceTable& table, program::TMainState& state,
                           program::TPrompt& prompt) {
  if (table.RecordCount() == 0 || table.AsString(TField::IpAdr).empty()) return;
  if (const auto refusal = ConflictRefusal(table, TGuardedCommand::FactoryDefaults)) {
    prompt.Message(*refusal);
    return;
  }
  if (IsXPortDevice(table)) {
    if (!prompt.ConfirmWarning(kXPortDefaultsQuestion)) return;
    state.XPortSetupPageIndex = 9;
    state.WriteOutcome = program::TWriteOutcome::Running;
    state.DefaultZustand = 1;
    return;
  }
  const std::string question =
      "Attention!\rThis will set the factory defaults of device: " +
      table.AsString(TField::ExtVersion) + " (MAC-addr.: " + table.AsString(TField::MACAddress) +
      ")" + "\r" + "(The IP-addr. will be set to: 192.168.1.100)" + "\r" + "\r" + "Proceed?";
  if (!prompt.ConfirmWarning(question)) return;
  state.WriteOutcome = program::TWriteOutcome::Running;
  state.BCDefaultZustand = 1;
}

}  // namespace trelvix::devices
