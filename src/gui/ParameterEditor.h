// The editor panel for the network parameters of the current row. It loads
// itself from the table whenever a row is added, rewritten, removed or
// selected, checks fields as they are left, and marks edits in `Changed`.
// The user's values stay in the controls; Apply and the update sequences
// read them through TEditorValues.
#pragma once

#include <QWidget>

#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "devices/RemotePortChoice.h"
#include "program/MainState.h"
#include "program/Prompt.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace trelvix::gui {

class TIpAddressEdit;

class TParameterEditor : public QWidget,
                         public devices::TEditorValues,
                         private devices::TDeviceTableObserver {
 public:
  TParameterEditor(devices::TDeviceTable& table, program::TMainState& state,
                   program::TPrompt& prompt, QWidget* parent = nullptr);
  ~TParameterEditor() override;

  // Loads the editor from the current row.
  void ShowSelectedDevice();
  // The start-up state of the controls that depend on the controller's family.
  void FormCreate();
  // False while the current row holds no settings to edit (a controller that
  // answered with an error): the fields are disabled and the error is shown.
  bool Editable() const { return FEditable; }

  // TEditorValues
  bool DhcpChecked() const override;
  std::string AddressText(devices::TAddressField field) const override;
  std::string ReportedNonAddress(devices::TAddressField field) const override;
  int LocalPort() const override;
  std::string RemotePortText() const override;
  std::string HostNameText() const override;
  void SetHostNameText(const std::string& text) override;
  int EthProtocolIndex() const override;
  bool EthProtocolVisible() const override;

  // Handlers, named after control and event.
  void CB_DhcpClick();
  void CB_ethProtocolChange();
  void SE_LocalportChange();
  void SE_LocalportExit();
  void ED_IpAdrExit();
  void ED_NetMaskExit();
  void ED_HostNameChange();
  void ED_HostNameExit();

  QCheckBox* CB_Dhcp;
  TIpAddressEdit* ED_IpAdr;
  TIpAddressEdit* ED_NetMask;
  TIpAddressEdit* ED_Gateway;
  TIpAddressEdit* ED_RemoteHost;
  QLabel* LB_LocalPort;
  QSpinBox* SE_Localport;
  QLabel* LB_Remoteport;
  QComboBox* CB_RemotePort;
  QLabel* LB_Hostname;
  QLineEdit* ED_HostName;
  QLabel* LB_ethProtocol;
  QComboBox* CB_ethProtocol;
  QPushButton* BT_Apply;
  QLabel* LB_Error;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void Connect();
  void MarkChanged() { FState.Changed = true; }
  // After a row is loaded: enables the fields, or disables them and shows the
  // row's error when it has no settings.
  void ShowEditable();
  // Every field at least as wide as the widest value it can hold, so none is cut.
  void FitFieldsToTheirTexts();
  void SetRemotePortEntries(const devices::TRemotePortChoice& choice);
  devices::TRemotePortChoice RemotePortEntries() const;
  TIpAddressEdit* Field(devices::TAddressField field) const;

  // TDeviceTableObserver: every table event reloads the editor.
  void AfterInsert(std::size_t) override { ShowSelectedDevice(); }
  void AfterPost(std::size_t) override { ShowSelectedDevice(); }
  void AfterDelete(std::size_t) override { ShowSelectedDevice(); }
  void AfterScroll() override { ShowSelectedDevice(); }

  devices::TDeviceTable& FTable;
  program::TMainState& FState;
  program::TPrompt& FPrompt;
  std::int32_t FRowLocalPort = 0;
  bool FEditable = true;
};

}  // namespace trelvix::gui
