/*
 * Keeps the editor's values without widgets: it registers with the table, reloads from
 * SelectedDeviceValues on every table event, and applies edits to plain fields.
 */
#include "devices/PlainEditor.h"

#include <utility>

#include "devices/SelectedDeviceValues.h"

namespace trelvix::devices {

TPlainEditor::TPlainEditor(TDeviceTable& table) : FTable(table) {
  FTable.AddObserver(this);
}

TPlainEditor::~TPlainEditor() {
  // Unregistering here stops the table from calling this editor after it is destroyed.
  FTable.RemoveObserver(this);
}

void TPlainEditor::ShowSelectedDevice() {
  const TSelectedDeviceValues v = SelectedDeviceValues(FTable);
  FDhcp = v.Dhcp;
  Load(TAddressField::IpAdr, v.IpAdr);
  Load(TAddressField::NetMask, v.NetMask);
  Load(TAddressField::Gateway, v.Gateway);
  Load(TAddressField::RemoteHost, v.RemoteHost);
  // The widget's port field reports its change to the remote-port list.
  SetLocalPort(v.LocalPort);
  FHostName = v.HostName;
  FRowLocalPort = v.RowLocalPort;
  // Keep leaves visibility, index and reported text as the previous row set them; an absent family
  // or remote-port choice likewise keeps the old one.
  if (v.Protocol != TProtocolShown::Keep) {
    FProtocolVisible = v.Protocol == TProtocolShown::Show;
    FProtocol = v.ProtocolIndex;
    FProtocolReported = v.ProtocolReported;
  }
  if (v.XPort) FXPort = *v.XPort;
  if (v.RemotePort) FRemotePort = *v.RemotePort;
}

void TPlainEditor::Load(TAddressField field, const std::string& rowText) {
  const TAddressShown shown = AddressShown(rowText);
  Field(field) = {shown.Text, shown.Reported};
}

void TPlainEditor::SetAddressText(TAddressField field, const std::string& text) {
  Field(field).Text = text;
}

void TPlainEditor::SetLocalPort(int port) {
  // Matches the spin box, which signals only a changed value; an equal port leaves the remote-port
  // list untouched.
  if (port == FLocalPort) return;  // no change, no change handler
  FLocalPort = port;
  FRemotePort = FollowLocalPort(FRemotePort, port);
}

bool TPlainEditor::SelectRemotePort(const std::string& text) {
  // The first entry with exactly this text is selected, e.g. "0" in ("10001","0") selects index 1.
  for (std::size_t i = 0; i < FRemotePort.Entries.size(); ++i) {
    if (FRemotePort.Entries[i] == text) {
      FRemotePort.Selected = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

std::string TPlainEditor::AddressText(TAddressField field) const {
  return Field(field).Text;
}

std::string TPlainEditor::ReportedNonAddress(TAddressField field) const {
  return Field(field).Reported;
}

TPlainEditor::TAddressEntry& TPlainEditor::Field(TAddressField field) {
  // The non-const overload reuses the const switch and drops const from its result.
  return const_cast<TAddressEntry&>(std::as_const(*this).Field(field));
}

const TPlainEditor::TAddressEntry& TPlainEditor::Field(TAddressField field) const {
  switch (field) {
    case TAddressField::IpAdr:
      return FIpAdr;
    case TAddressField::NetMask:
      return FNetMask;
    case TAddressField::Gateway:
      return FGateway;
    case TAddressField::RemoteHost:
      // RemoteHost, and any value outside the listed ones, reach the return after the switch.
      break;
  }
  return FRemoteHost;
}

}  // namespace trelvix::devices
