/*
 * Plans the change for one controller row. It types the row's planned values into the device
 * editor, recording each field's current and planned values and whether it changes. If something
 * changes and nothing failed, it runs Apply's refusal checks in Apply's order. It then reads the
 * settings back from the editor and lists the values the table should show after the write. The
 * result is Error, Unchanged or Change. The editor is changed as a side effect, and it must show
 * the row's device before any typing.
 */
#include "plan/ControllerCheck.h"

#include "devices/ApplyCommand.h"
#include "devices/ConflictGuard.h"
#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "devices/Utf8Text.h"
#include "xport/XPortMessages.h"

namespace trelvix::plan {
namespace {

using devices::TAddressField;
using devices::TField;

// These match the editor's protocol index and are compared with EthProtocolIndex below.
constexpr int kUdp = 0;
constexpr int kTcpServer = 1;
constexpr int kTcpClient = 2;
// The host-name field holds no more than this; longer is thrown back.
constexpr std::size_t kHostNameFieldLength = 64;

std::string Title(TPlanField field) {
  return "\"" + std::string(PlanFieldTitle(field)) + "\"";
}

// When both texts parse, the values are compared, so different texts for one address count as
// equal; otherwise the text must match exactly.
bool SameAddress(const std::string& a, const std::string& b) {
  const auto x = devices::ParseAddress(a);
  const auto y = devices::ParseAddress(b);
  return x && y ? *x == *y : a == b;
}

// A protocol index without a name is shown as its number.
std::string ProtocolText(int index) {
  const std::string_view name = ProtocolName(index);
  return name.empty() ? std::to_string(index) : std::string(name);
}

std::string Bool(bool on) {
  return on ? "on" : "off";
}

// Writes one row's planned values into the editor field by field, adding notes and errors to the
// plan.
class TRowTyping {
 public:
  TRowTyping(const TPlannedValues& v, devices::TPlainEditor& editor, TControllerPlan& out)
      : FValues(v), FEditor(editor), FOut(out), FTable(editor.Table()) {}

  // Family checks run first. Any error returns before the editor is touched, so a rejected row
  // leaves the editor as it was.
  void Run() {
    const bool xport = devices::IsXPortDevice(FTable);
    const TPlannedValues& v = FValues;
    if (xport && v.HostName) Lacks(TPlanField::HostName, "XPort");
    if (xport && v.Protocol) Lacks(TPlanField::Protocol, "XPort");
    if (!xport && v.RemotePort) Lacks(TPlanField::RemotePort, "WMX-OS");
    if (!xport && v.Protocol && !FEditor.EthProtocolVisible()) {
      Error(Title(TPlanField::Protocol) + ": this controller has no protocol to choose");
    }
    if (!FOut.Errors.empty()) return;

    const bool rowDhcp = FTable.AsBoolean(TField::DHCP);
    // DHCP is set before any address, because the DHCP state read next decides whether addresses
    // may be written.
    if (v.Dhcp) {
      const bool changed = *v.Dhcp != rowDhcp;
      Note(TPlanField::Dhcp, Bool(rowDhcp), Bool(*v.Dhcp), changed);
      if (changed) FEditor.SetDhcp(*v.Dhcp);
    }
    // This reads the editor after any DHCP change. For example, a row on DHCP whose plan turns
    // DHCP off gets false here, so its addresses are written.
    const bool dhcp = FEditor.DhcpChecked();
    if (v.IpAddress) {
      const std::string shown = FTable.AsString(TField::IpAdr);
      // The address the list shows is the controller's value, unless the
      // plan turns DHCP off: then the address it has from DHCP is to be stored.
      const bool same = SameAddress(*v.IpAddress, FEditor.AddressText(TAddressField::IpAdr)) ||
                        (SameAddress(*v.IpAddress, shown) && dhcp == rowDhcp);
      Address(TPlanField::IpAddress, TAddressField::IpAdr, shown, *v.IpAddress, !same, dhcp);
    }
    if (v.Netmask) {
      const std::string row = FTable.AsString(TField::Netmask);
      Address(TPlanField::Netmask, TAddressField::NetMask, row, *v.Netmask,
              !SameAddress(*v.Netmask, row), dhcp);
    }
    if (v.Gateway) {
      const std::string row = FTable.AsString(TField::Gateway);
      Address(TPlanField::Gateway, TAddressField::Gateway, row, *v.Gateway,
              !SameAddress(*v.Gateway, row), dhcp);
    }
    if (v.RemoteHost) {
      const std::string row = FTable.AsString(TField::RemoteHost);
      // Passing false lets a remote host be written even while DHCP is on.
      Address(TPlanField::RemoteHost, TAddressField::RemoteHost, row, *v.RemoteHost,
              !SameAddress(*v.RemoteHost, row), false);
    }
    if (v.LocalPort) {
      const int row = FTable.AsInteger(TField::LocalPort);
      Note(TPlanField::LocalPort, std::to_string(row), std::to_string(*v.LocalPort),
           row != *v.LocalPort);
      if (row != *v.LocalPort) FEditor.SetLocalPort(*v.LocalPort);
    }
    if (v.RemotePort) {
      const int row = FTable.AsInteger(TField::RemotePort);
      const bool changed = row != *v.RemotePort;
      Note(TPlanField::RemotePort, std::to_string(row), std::to_string(*v.RemotePort), changed);
      // A remote port the editor cannot select becomes an error. The planned value is still noted
      // as a change.
      if (changed && !FEditor.SelectRemotePort(std::to_string(*v.RemotePort))) {
        Error(Title(TPlanField::RemotePort) + ": it can only be the local port (" +
              std::to_string(FEditor.LocalPort()) + ") or 0");
      }
    }
    if (v.HostName) {
      const std::string row = FTable.AsString(TField::Hostname);
      const bool changed = *v.HostName != row;
      Note(TPlanField::HostName, row, *v.HostName, changed);
      // Length is counted in characters, not bytes: 64 characters are accepted and 65 are refused.
      if (changed && devices::CharacterCount(*v.HostName) > kHostNameFieldLength) {
        Error(devices::kHostNameFieldTooLong);
      } else if (changed) {
        FEditor.SetHostNameText(*v.HostName);
      }
    }
    if (v.Protocol) {
      const int row = FTable.AsInteger(TField::EthProtocol);
      const bool changed = row != *v.Protocol;
      Note(TPlanField::Protocol, ProtocolText(row), ProtocolText(*v.Protocol), changed);
      if (changed) FEditor.SetEthProtocolIndex(*v.Protocol);
    }
  }

 private:
  void Lacks(TPlanField field, const char* family) {
    Error(Title(field) + " is not a setting of " + family + " controllers");
  }
  void Error(std::string text) { FOut.Errors.push_back(std::move(text)); }
  void Note(TPlanField field, std::string current, std::string planned, bool changed) {
    FOut.Fields.push_back({field, std::move(current), std::move(planned), changed});
  }
  // The field is always noted. A change under DHCP becomes an error and is not typed.
  void Address(TPlanField field, TAddressField editorField, const std::string& current,
               const std::string& planned, bool changed, bool dhcp) {
    Note(field, current, planned, changed);
    if (!changed) return;
    if (dhcp) {
      Error(Title(field) + " is not written while DHCP is on");
      return;
    }
    FEditor.SetAddressText(editorField, planned);
  }

  const TPlannedValues& FValues;
  devices::TPlainEditor& FEditor;
  TControllerPlan& FOut;
  const devices::TDeviceTable& FTable;
};

// An address the editor cannot give counts as not zero, so a remote host is then treated as set.
bool IsZero(const devices::TEditorValues& editor, TAddressField field) {
  const auto address = editor.Address(field);
  return address && devices::AddressValue(*address) == 0;
}

// Apply's checks in Apply's order; the first refusal is the one it would show.
std::optional<std::string> ApplyRefusal(devices::TPlainEditor& editor,
                                        const TPlanContext& context, TControllerPlan& out) {
  const devices::TDeviceTable& table = editor.Table();
  // Each check returns the first refusal at once, so later checks and warnings are skipped.
  if (auto refusal = devices::ConflictRefusal(table, devices::TGuardedCommand::Apply)) {
    return refusal;
  }
  const bool xport = devices::IsXPortDevice(table);
  // An XPort device is refused unless its State reads as OK.
  if (xport && table.AsString(TField::State) != devices::kStateOk) {
    return std::string(devices::kApplyUnreachable);
  }
  // The factory-name test applies only to WMX-OS controllers.
  const bool factoryName = !xport && devices::IsFactoryHostName(editor.HostNameText(), table);
  if (auto refusal = devices::FirstFieldRefusal(editor, {context.PcAddress, !xport && !factoryName})) {
    return refusal->Message;
  }
  // The update writes the record the search read back; without it, it refuses.
  if (xport && table.AsBytes(TField::Setup0).size() != xport::kRecordZeroSize) {
    return "Invalid Setup Record for " + table.AsString(TField::IpAdr);
  }
  const int protocol = editor.EthProtocolIndex();
  const bool remoteHostSet = !IsZero(editor, TAddressField::RemoteHost);
  // A TCP client needs a remote host and is refused without one. UDP with a remote host, and a
  // WMX-OS TCP server with one, only add warnings.
  if (protocol == kTcpClient && !remoteHostSet) return std::string(devices::kApplyM1);
  if (protocol == kUdp && remoteHostSet) out.Warnings.push_back(devices::kApplyM2);
  if (!xport && protocol == kTcpServer && remoteHostSet) {
    out.Warnings.push_back(devices::kApplyM3);
  }
  if (factoryName) {
    // Apply would offer another name; the plan writes the one it gives, as
    // Apply does when its offer is declined: judged as any other.
    if (auto error = devices::HostNameError(editor.HostNameText())) return error;
    // The warning is added only after the name has passed HostNameError.
    out.Warnings.push_back(kFactoryNameWarning);
  }
  return std::nullopt;
}

std::string DhcpText(bool on) {
  return on ? "True" : "False";
}

// Lists the field and value pairs the table should show after the write. Addresses are listed only
// with DHCP off, and the host name and protocol only for WMX-OS.
void Expect(TControllerPlan& out, const devices::TNetworkSettings& s, bool xport) {
  auto& e = out.Expected;
  e.emplace_back(TField::DHCP, DhcpText(s.Dhcp));
  if (!s.Dhcp) {
    e.emplace_back(TField::IpAdr, devices::DottedAddress(s.IpAddress));
    e.emplace_back(TField::StoredIP, devices::DottedAddress(s.IpAddress));
    e.emplace_back(TField::Netmask, devices::DottedAddress(s.NetMask));
    e.emplace_back(TField::Gateway, devices::DottedAddress(s.Gateway));
  }
  e.emplace_back(TField::LocalPort, std::to_string(s.LocalPort));
  e.emplace_back(TField::RemoteHost, devices::DottedAddress(s.RemoteHost));
  if (xport) {
    // With no remote port, the local port is expected: for example, LocalPort 10001 lists "10001".
    e.emplace_back(TField::RemotePort, std::to_string(s.RemotePort.value_or(s.LocalPort)));
    return;
  }
  e.emplace_back(TField::Hostname, s.HostName);
  // The protocol is expected only when the editor shows it and its index is 0, 1 or 2.
  if (s.EthProtocolShown && s.EthProtocolIndex >= 0 && s.EthProtocolIndex <= 2) {
    e.emplace_back(TField::EthProtocol, std::to_string(s.EthProtocolIndex));
  }
}

}  // namespace

void CheckController(const TPlanRow& row, devices::TPlainEditor& editor,
                     const TPlanContext& context, TControllerPlan& out) {
  const devices::TDeviceTable& table = editor.Table();
  const bool xport = devices::IsXPortDevice(table);
  out.Family = xport ? TFamily::XPort : TFamily::WmxOs;
  out.CurrentAddress = table.AsString(TField::IpAdr);
  // This must come before typing, so the editor starts from the selected device's values.
  editor.ShowSelectedDevice();
  TRowTyping(row.Values, editor, out).Run();
  bool changed = false;
  for (const TFieldPlan& f : out.Fields) changed = changed || f.Changed;
  // Errors win over changes: a row with both is reported as Error.
  if (!out.Errors.empty()) {
    out.Status = TPlanStatus::Error;
    return;
  }
  if (!changed) {
    out.Status = TPlanStatus::Unchanged;
    return;
  }
  // Warnings added by these checks stay in the plan even when nothing refuses.
  if (auto refusal = ApplyRefusal(editor, context, out)) {
    out.Errors.push_back(*refusal);
    out.Status = TPlanStatus::Error;
    return;
  }
  out.Settings = devices::NetworkSettingsOf(editor);
  // Settings the editor cannot give turn a planned change into an error.
  if (!out.Settings) {
    out.Errors.push_back(devices::kEditorNotWritable);
    out.Status = TPlanStatus::Error;
    return;
  }
  Expect(out, *out.Settings, xport);
  out.Status = TPlanStatus::Change;
}

}  // namespace trelvix::plan
