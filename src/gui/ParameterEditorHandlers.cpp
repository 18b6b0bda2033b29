// Loading the editor from the current row, and what each control does when
// it changes or is left.
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "devices/EditorFieldChecks.h"
#include "devices/HostNameRule.h"
#include "devices/SelectedDeviceValues.h"
#include "gui/FieldLeave.h"
#include "gui/IpAddressEdit.h"
#include "gui/ParameterEditor.h"

namespace trelvix::gui {
namespace {

// Indexed by the protocol list's current index: 0 UDP, 1 TCP Server, 2 TCP Client.
constexpr const char* kPortHints[] = {
    "Local UDP port that is opened for communication",
    "Local port that the TCP server opens to accept incoming connection",
    "Remote port that the TCP client connects to at the remote host",
};

}  // namespace

// Every change marks the editor changed; the IP address and netmask fields check themselves
// through OnExit, the spin box and host name through eventFilter's focus-out, and the gateway and
// remote host have no exit check.
void TParameterEditor::Connect() {
  QObject::connect(CB_Dhcp, &QCheckBox::toggled, this, [this] { CB_DhcpClick(); });
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway, ED_RemoteHost}) {
    QObject::connect(field, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  ED_IpAdr->OnExit = [this] { ED_IpAdrExit(); };
  ED_NetMask->OnExit = [this] { ED_NetMaskExit(); };
  // valueChanged also fires on setValue, so loading a row runs SE_LocalportChange;
  // ShowSelectedDevice clears Changed at its end for that reason.
  QObject::connect(SE_Localport, &QSpinBox::valueChanged, this, [this] { SE_LocalportChange(); });
  SE_Localport->installEventFilter(this);
  QObject::connect(CB_RemotePort, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
  QObject::connect(ED_HostName, &QLineEdit::textChanged, this, [this] { ED_HostNameChange(); });
  ED_HostName->installEventFilter(this);
  QObject::connect(CB_ethProtocol, &QComboBox::currentIndexChanged, this,
                   [this] { CB_ethProtocolChange(); });
}

// Runs the exit checks only for focus-outs that LeavesField accepts, and always passes the event
// on, so focus handling itself is never swallowed.
bool TParameterEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut &&
      LeavesField(*static_cast<QFocusEvent*>(event), *static_cast<QWidget*>(watched))) {
    if (watched == SE_Localport) SE_LocalportExit();
    if (watched == ED_HostName) ED_HostNameExit();
  }
  return QWidget::eventFilter(watched, event);
}

// Every setter below can fire a change handler that marks the editor changed, which is why Changed
// is cleared only as the last step of each branch.
void TParameterEditor::ShowSelectedDevice() {
  const devices::TSelectedDeviceValues v = devices::SelectedDeviceValues(FTable);
  if (FTable.RecordCount() == 0) {
    CB_Dhcp->setChecked(false);
    for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway, ED_RemoteHost}) {
      field->LoadRowValue({});
    }
    ED_HostName->clear();
    SE_Localport->setValue(v.LocalPort);
    // The empty-table branch reloads the remote-port list whatever the family; FRowLocalPort keeps
    // the previous row's port.
    SetRemotePortEntries(*v.RemotePort);
    ShowEditable();
    FState.Changed = false;
    return;
  }
  CB_Dhcp->setChecked(v.Dhcp);
  // CB_DhcpClick still sees the previous row's FEditable; ShowEditable at the end recomputes it
  // and re-applies the enabled state.
  CB_DhcpClick();  // the address fields follow the box even when it did not change
  ED_IpAdr->LoadRowValue(v.IpAdr);
  ED_NetMask->LoadRowValue(v.NetMask);
  ED_Gateway->LoadRowValue(v.Gateway);
  SE_Localport->setValue(v.LocalPort);
  ED_RemoteHost->LoadRowValue(v.RemoteHost);
  ED_HostName->setText(QString::fromStdString(v.HostName));
  // Kept so an invalid local port can be put back on leaving the spin box.
  FRowLocalPort = v.RowLocalPort;

  // Keep leaves the protocol list as the previous row set it; otherwise its visibility, index and
  // placeholder are set, and the placeholder shows only while no index is current.
  if (v.Protocol != devices::TProtocolShown::Keep) {
    LB_ethProtocol->setVisible(v.Protocol == devices::TProtocolShown::Show);
    CB_ethProtocol->setVisible(v.Protocol == devices::TProtocolShown::Show);
    CB_ethProtocol->setCurrentIndex(v.ProtocolIndex);
    CB_ethProtocol->setPlaceholderText(
        v.ProtocolReported.empty() ? QString()
                                   : QString::fromStdString(
                                         devices::ProtocolShownAs(v.ProtocolReported)));
  }

  if (*v.XPort) {
    LB_LocalPort->setText("L&ocal Port:");
    CB_RemotePort->show();
    LB_Remoteport->show();
    ED_HostName->hide();
    LB_Hostname->hide();
    SetRemotePortEntries(*v.RemotePort);
  } else {
    LB_LocalPort->setText("P&ort");
    CB_RemotePort->hide();
    LB_Remoteport->hide();
    ED_HostName->show();
    LB_Hostname->show();
  }
  ShowEditable();
  FState.Changed = false;
}

void TParameterEditor::CB_DhcpClick() {
  // The three address fields take input only with DHCP off and an editable row; the remote host
  // follows ShowEditable alone.
  const bool fixed = !CB_Dhcp->isChecked();
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway}) {
    field->setEnabled(fixed && FEditable);
  }
  MarkChanged();
}

void TParameterEditor::CB_ethProtocolChange() {
  const int index = CB_ethProtocol->currentIndex();
  // Skips -1, which means no current item, and any index past the hint table.
  if (index >= 0 && index <= 2) SE_Localport->setToolTip(kPortHints[index]);
  MarkChanged();
}

void TParameterEditor::SE_LocalportChange() {
  // SetRemotePortEntries blocks the list's signal, so the edit is marked here instead.
  SetRemotePortEntries(devices::FollowLocalPort(RemotePortEntries(), SE_Localport->value()));
  MarkChanged();
}

void TParameterEditor::SE_LocalportExit() {
  if (auto error = devices::LocalPortError(SE_Localport->value())) {
    FPrompt.Message(*error);
    // setValue fires valueChanged, so the remote-port list follows the restored port and the
    // editor stays marked changed.
    SE_Localport->setValue(FRowLocalPort);
  }
}

void TParameterEditor::ED_IpAdrExit() {
  if (auto error = devices::AddressExitError(devices::TAddressField::IpAdr, CB_Dhcp->isChecked(),
                                             ED_IpAdr->AddressText())) {
    // The check depends on the DHCP box; unlike the host name, the field keeps the text that
    // failed.
    FPrompt.Message(*error);
  }
}

void TParameterEditor::ED_NetMaskExit() {
  if (auto error = devices::AddressExitError(devices::TAddressField::NetMask, CB_Dhcp->isChecked(),
                                             ED_NetMask->AddressText())) {
    FPrompt.Message(*error);
  }
}

void TParameterEditor::ED_HostNameChange() {
  // Characters, not UTF-16 units: a character beyond the first plane is one as well.
  if (ED_HostName->text().toUcs4().size() > 64) {
    FPrompt.Message(devices::kHostNameFieldTooLong);
    // Restores the row's stored host name, not the text before the last keystroke.
    ED_HostName->setText(QString::fromStdString(FTable.AsString(devices::TField::Hostname)));
  }
  MarkChanged();
}

void TParameterEditor::ED_HostNameExit() {
  // Checked only on leaving the field; on an error the row's stored name replaces the whole text.
  if (auto error = devices::HostNameError(ED_HostName->text().toStdString())) {
    FPrompt.Message(*error);
    ED_HostName->setText(QString::fromStdString(FTable.AsString(devices::TField::Hostname)));
  }
}

}  // namespace trelvix::gui
