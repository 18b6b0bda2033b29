// The parameter editor without widgets: the values the window's editor would
// hold after loading a row and the user's edits, for a front end that has no
// window. Loading and the remote-port rule are the widget editor's own, and
// it follows the same table events, so what a row leaves as it was (an
// unknown protocol, the family of an empty table) is what the window leaves.
#pragma once

#include <string>

#include "devices/AddressOctets.h"
#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "devices/RemotePortChoice.h"

namespace trelvix::devices {

class TPlainEditor : public TEditorValues, private TDeviceTableObserver {
 public:
  explicit TPlainEditor(TDeviceTable& table);
  ~TPlainEditor();
  TPlainEditor(const TPlainEditor&) = delete;
  TPlainEditor& operator=(const TPlainEditor&) = delete;

  // Loads the current row, as ShowSelectedDevice does.
  void ShowSelectedDevice();

  // Edits, each as the matching control's change handler takes it.
  void SetDhcp(bool on) { FDhcp = on; }
  void SetAddressText(TAddressField field, const std::string& text);
  // What the protocol list shows when the row's protocol is none of its entries.
  const std::string& ProtocolReported() const { return FProtocolReported; }
  void SetLocalPort(int port);
  // Picks an entry of the remote-port list; false when it holds no such text.
  bool SelectRemotePort(const std::string& text);
  void SetEthProtocolIndex(int index) { FProtocol = index; }

  // What the current family shows: the remote-port list for an XPort row,
  // the host-name field otherwise.
  bool XPortControls() const { return FXPort; }
  const TRemotePortChoice& RemotePortChoice() const { return FRemotePort; }
  std::int32_t RowLocalPort() const { return FRowLocalPort; }
  const TDeviceTable& Table() const { return FTable; }

  // TEditorValues
  bool DhcpChecked() const override { return FDhcp; }
  std::string AddressText(TAddressField field) const override;
  std::string ReportedNonAddress(TAddressField field) const override;
  int LocalPort() const override { return FLocalPort; }
  std::string RemotePortText() const override { return FRemotePort.Text(); }
  std::string HostNameText() const override { return FHostName; }
  void SetHostNameText(const std::string& text) override { FHostName = text; }
  int EthProtocolIndex() const override { return FProtocol; }
  bool EthProtocolVisible() const override { return FProtocolVisible; }

 private:
  // Every table event reloads the editor, as in the window.
  void AfterInsert(std::size_t) override { ShowSelectedDevice(); }
  void AfterPost(std::size_t) override { ShowSelectedDevice(); }
  void AfterDelete(std::size_t) override { ShowSelectedDevice(); }
  void AfterScroll() override { ShowSelectedDevice(); }

  struct TAddressEntry {
    std::string Text;
    std::string Reported;  // the row's value when it was no address
  };
  void Load(TAddressField field, const std::string& rowText);
  TAddressEntry& Field(TAddressField field);
  const TAddressEntry& Field(TAddressField field) const;

  TDeviceTable& FTable;
  // The editor's state at program start: no family shown, "UDP" hidden.
  bool FDhcp = false;
  TAddressEntry FIpAdr;
  TAddressEntry FNetMask;
  TAddressEntry FGateway;
  TAddressEntry FRemoteHost;
  int FLocalPort = 0;
  std::string FHostName;
  std::int32_t FRowLocalPort = 0;
  TRemotePortChoice FRemotePort;
  int FProtocol = 0;
  bool FProtocolVisible = false;
  std::string FProtocolReported;
  bool FXPort = false;
};

}  // namespace trelvix::devices
