#include "cli/EditOptions.h"

#include "devices/ApplyCommand.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "devices/Utf8Text.h"

namespace trelvix::cli {
namespace {

using devices::TAddressField;
using devices::TField;

// The change handler's limit on what the host-name field holds.
constexpr std::size_t kHostNameFieldLength = 64;

void TypeAddress(devices::TPlainEditor& editor, TAddressField field,
                 const std::optional<std::string>& value, program::TPrompt& prompt) {
  if (!value) return;
  editor.SetAddressText(field, *value);
  // Leaving the field only informs; Apply checks again and refuses.
  if (auto error =
          devices::AddressExitError(field, editor.DhcpChecked(), editor.AddressText(field))) {
    prompt.Message(*error);
  }
}

struct TFieldOption {
  devices::TEditorField Field;
  const char* Option;
  bool (*Given)(const TEditOptions&);
};

constexpr TFieldOption kFieldOptions[] = {
    {devices::TEditorField::IpAdr, "--ip", [](const TEditOptions& e) { return !!e.Ip; }},
    {devices::TEditorField::NetMask, "--mask", [](const TEditOptions& e) { return !!e.Mask; }},
    {devices::TEditorField::Gateway, "--gateway",
     [](const TEditOptions& e) { return !!e.Gateway; }},
    {devices::TEditorField::RemoteHost, "--remote-host",
     [](const TEditOptions& e) { return !!e.RemoteHost; }},
    {devices::TEditorField::LocalPort, "--port", [](const TEditOptions& e) { return !!e.Port; }},
    {devices::TEditorField::HostName, "--hostname",
     [](const TEditOptions& e) { return !!e.Hostname; }},
};

// Why the command ends for a field that fails its check: a value given is
// not taken; a value kept from the row needs an option, as it is never
// written back in a form the program would have to guess at.
std::string RefusedField(const devices::TFieldRefusal& refusal, const TEditOptions& edits) {
  for (const TFieldOption& f : kFieldOptions) {
    if (f.Field != refusal.Field) continue;
    if (f.Given(edits)) return std::string(f.Option) + " is not taken";
    return std::string(f.Option) +
           " is needed: the controller's value cannot be written back as it is";
  }
  return "the values are not taken";
}

}  // namespace

std::optional<std::string> ApplyEditOptions(const TEditOptions& edits,
                                            devices::TPlainEditor& editor,
                                            program::TPrompt& prompt,
                                            const std::string& pcAddress) {
  if (edits.Dhcp) editor.SetDhcp(*edits.Dhcp);
  TypeAddress(editor, TAddressField::IpAdr, edits.Ip, prompt);
  TypeAddress(editor, TAddressField::NetMask, edits.Mask, prompt);
  TypeAddress(editor, TAddressField::Gateway, edits.Gateway, prompt);
  TypeAddress(editor, TAddressField::RemoteHost, edits.RemoteHost, prompt);

  if (edits.Port) {
    editor.SetLocalPort(*edits.Port);
    if (auto error = devices::LocalPortError(editor.LocalPort())) {
      prompt.Message(*error);
      return "--port " + std::to_string(*edits.Port) + " is not taken";
    }
  }
  if (edits.RemotePort) {
    if (!editor.XPortControls()) return "--remote-port is set on XPort controllers only";
    if (!editor.SelectRemotePort(std::to_string(*edits.RemotePort))) {
      return "--remote-port can only be the local port (" + std::to_string(editor.LocalPort()) +
             ") or 0";
    }
  }
  if (edits.Hostname) {
    if (editor.XPortControls()) return "--hostname is set on WMX-OS controllers only";
    if (devices::CharacterCount(*edits.Hostname) > kHostNameFieldLength) {
      prompt.Message(devices::kHostNameFieldTooLong);
      return "--hostname is not taken";
    }
    if (auto error = devices::HostNameError(*edits.Hostname)) {
      prompt.Message(*error);
      return "--hostname is not taken";
    }
    editor.SetHostNameText(*edits.Hostname);
  }
  if (edits.Protocol) {
    if (!editor.EthProtocolVisible())
      return "--protocol: this controller has no protocol to choose";
    editor.SetEthProtocolIndex(*edits.Protocol);
  }
  // A row Apply refuses as it is (an unreachable XPort) is left to Apply; so
  // is a factory host name, which Apply first offers to replace.
  const devices::TDeviceTable& table = editor.Table();
  if (devices::IsXPortDevice(table) && table.AsString(TField::State) != devices::kStateOk) {
    return std::nullopt;
  }
  const bool checkName =
      !editor.XPortControls() && !devices::IsFactoryHostName(editor.HostNameText(), table);
  if (auto refusal = devices::FirstFieldRefusal(editor, {pcAddress, checkName})) {
    prompt.Message(refusal->Message);
    return RefusedField(*refusal, edits);
  }
  return std::nullopt;
}

}  // namespace trelvix::cli
