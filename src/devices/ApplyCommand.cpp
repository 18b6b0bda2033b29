#include "devices/ApplyCommand.h"

#include <algorithm>
#include <cctype>

#include "devices/ConflictGuard.h"
#include "devices/HostNameRule.h"

namespace trelvix::devices {
namespace {

constexpr int kUdp = 0;
constexpr int kTcpServer = 1;
constexpr int kTcpClient = 2;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsZero(const TEditorValues& editor, TAddressField field) {
  const std::optional<TOctets> address = editor.Address(field);
  return address && AddressValue(*address) == 0;
}

// False when the user would rather not give the controller an address that
// another listed controller answers from.
bool AddressFree(const TEditorValues& editor, const TDeviceTable& table, program::TPrompt& prompt) {
  const auto question = AddressTakenQuestion(editor, table);
  return !question || prompt.Confirm(*question);
}

void Start(program::TMainState& state, int& zustand) {
  state.WriteOutcome = program::TWriteOutcome::Running;
  zustand = 1;
}

}  // namespace

bool IsFactoryHostName(const std::string& name, const TDeviceTable& table) {
  const std::string type = Lower(TrimBlanks(table.AsString(TField::Type)));
  const std::string host = Lower(name);
  return host == "wmx-" + type || host == "wmx-panel";
}

std::string ApplyConfirmText(const TEditorValues& editor, const TDeviceTable& table) {
  const std::optional<TOctets> address = editor.Address(TAddressField::IpAdr);
  const std::string next =
      editor.DhcpChecked() ? std::string("DHCP") : address ? DottedAddress(*address) : "?";
  return "Apply new Network configuration to " + table.AsString(TField::IpAdr) + " (" +
         table.AsString(TField::MACAddress) + ")\n\rNew IP-Address: " + next;
}

void BT_ApplyClick(TEditorValues& editor, const TDeviceTable& table, program::TMainState& state,
                   program::TPrompt& prompt, const std::function<void()>& clearStatus,
                   const std::string& pcAddress) {
  clearStatus();
  if (const auto refusal = ConflictRefusal(table, TGuardedCommand::Apply)) {
    prompt.Message(*refusal);
    return;
  }
  const bool xport = IsXPortDevice(table);
  // Nothing typed can reach such a row, and its fields may hold nothing read
  // from it: it is refused as what it is before they are judged.
  if (xport && table.AsString(TField::State) != kStateOk) {
    prompt.Message(kApplyUnreachable);
    return;
  }
  const std::string typedName = editor.HostNameText();
  // A factory name is offered a replacement below; it is judged after that offer.
  const bool factoryName = !xport && IsFactoryHostName(typedName, table);
  if (const auto refusal =
          FirstFieldRefusal(editor, {pcAddress, !xport && !factoryName})) {
    prompt.Message(refusal->Message);
    return;
  }
  const int protocol = editor.EthProtocolIndex();
  const bool remoteHostSet = !IsZero(editor, TAddressField::RemoteHost);
  if (protocol == kTcpClient && !remoteHostSet) {
    prompt.Message(kApplyM1);
    return;
  }
  if (protocol == kUdp && remoteHostSet && !prompt.Confirm(kApplyM2)) return;

  if (xport) {
    if (!AddressFree(editor, table, prompt)) return;
    if (prompt.Confirm(ApplyConfirmText(editor, table))) Start(state, state.UpdateZustand);
    return;
  }

  if (protocol == kTcpServer && remoteHostSet && !prompt.Confirm(kApplyM3)) return;
  if (factoryName) {
    if (prompt.Confirm(kApplyM4)) {
      std::string mac = table.AsString(TField::MACAddress);
      mac.erase(std::remove(mac.begin(), mac.end(), '-'), mac.end());
      editor.SetHostNameText("wm-" + Lower(mac));
    }
    // The name kept is checked as any other.
    if (auto error = HostNameError(editor.HostNameText())) {
      prompt.Message(*error);
      editor.SetHostNameText(typedName);
      return;
    }
  }
  // The field shows what is sent: a name offered but not sent is taken back.
  if (!AddressFree(editor, table, prompt) ||
      !prompt.Confirm(ApplyConfirmText(editor, table))) {
    if (editor.HostNameText() != typedName) editor.SetHostNameText(typedName);
    return;
  }
  Start(state, state.BCUpdateZustand);
}

}  // namespace trelvix::devices
