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
  return editor.AddressText(field) == "0.0.0.0";
}

std::string ConfirmText(const TDeviceTable& table) {
  return "Apply new Network configuration to " + table.AsString(TField::IpAdr) + " (" +
         table.AsString(TField::MACAddress) + ")";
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

void BT_ApplyClick(TEditorValues& editor, const TDeviceTable& table, program::TMainState& state,
                   program::TPrompt& prompt, const std::function<void()>& clearStatus) {
  clearStatus();
  if (const auto refusal = ConflictRefusal(table, TGuardedCommand::Apply)) {
    prompt.Message(*refusal);
    return;
  }
  if ((IsZero(editor, TAddressField::NetMask) || IsZero(editor, TAddressField::IpAdr)) &&
      !editor.DhcpChecked()) {
    prompt.Message(kApplyZeroAddress);
    return;
  }
  const int protocol = editor.EthProtocolIndex();
  const bool remoteHostSet = !IsZero(editor, TAddressField::RemoteHost);
  if (protocol == kTcpClient && !remoteHostSet) {
    prompt.Message(kApplyM1);
    return;
  }
  if (protocol == kUdp && remoteHostSet && !prompt.Confirm(kApplyM2)) return;

  if (IsXPortDevice(table)) {
    if (table.AsString(TField::State) != kStateOk) {
      prompt.Message(kApplyUnreachable);
      return;
    }
    if (!AddressFree(editor, table, prompt)) return;
    if (prompt.Confirm(ConfirmText(table))) Start(state, state.UpdateZustand);
    return;
  }

  if (protocol == kTcpServer && remoteHostSet && !prompt.Confirm(kApplyM3)) return;
  const std::string type = Lower(TrimBlanks(table.AsString(TField::Type)));
  const std::string host = Lower(editor.HostNameText());
  if (host == "wmx-" + type || host == "wmx-panel") {
    if (prompt.Confirm(kApplyM4)) {
      std::string mac = table.AsString(TField::MACAddress);
      mac.erase(std::remove(mac.begin(), mac.end(), '-'), mac.end());
      editor.SetHostNameText("wm-" + Lower(mac));
    }
  }
  if (!AddressFree(editor, table, prompt)) return;
  if (prompt.Confirm(ConfirmText(table))) Start(state, state.BCUpdateZustand);
}

}  // namespace trelvix::devices
