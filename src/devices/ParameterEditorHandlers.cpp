// Loading the editor from the current row, and what each control does when
// it changes or is left.
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "devices/HostNameRule.h"
#include "devices/IpAddressEdit.h"
#include "devices/ParameterEditor.h"

namespace trelvix::devices {
namespace {

constexpr const char* kIpZero =
    "Error IP-Address! 0.0.0.0 is NOT a valid address. Please change it!";
constexpr const char* kMaskZero = "Error netmask! 0.0.0.0 is NOT a valid mask. Please change it!";
constexpr const char* kLocalPortRange =
    "Error local port! Valid values are between 1024 and 65535.";

constexpr const char* kPortHints[] = {
    "Local UDP port that is opened for communication",
    "Local port that the TCP server opens to accept incoming connection",
    "Remote port that the TCP client connects to at the remote host",
};

}  // namespace

// Wires each control to its handler; the four address fields and the remote-port list only mark
// the editor changed, while the IP address and mask also check on exit through OnExit.
void TParameterEditor::Connect() {
  QObject::connect(CB_Dhcp, &QCheckBox::toggled, this, [this] { CB_DhcpClick(); });
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway, ED_RemoteHost}) {
    QObject::connect(field, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  }
  ED_IpAdr->OnExit = [this] { ED_IpAdrExit(); };
  ED_NetMask->OnExit = [this] { ED_NetMaskExit(); };
  QObject::connect(SE_Localport, &QSpinBox::valueChanged, this, [this] { SE_LocalportChange(); });
  // The spin box and the host-name field have no exit hook of their own, so their focus loss is
  // caught in eventFilter.
  SE_Localport->installEventFilter(this);
  QObject::connect(CB_RemotePort, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
  QObject::connect(ED_HostName, &QLineEdit::textChanged, this, [this] { ED_HostNameChange(); });
  ED_HostName->installEventFilter(this);
  QObject::connect(CB_ethProtocol, &QComboBox::currentIndexChanged, this,
                   [this] { CB_ethProtocolChange(); });
}

bool TParameterEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == SE_Localport) SE_LocalportExit();
    if (watched == ED_HostName) ED_HostNameExit();
  }
  // The filter never swallows the event: the watched widget still gets its focus-out.
  return QWidget::eventFilter(watched, event);
}

void TParameterEditor::ShowSelectedDevice() {
  // An empty table clears every control and leaves the remote-port list with "0" alone.
  if (FTable.RecordCount() == 0) {
    CB_Dhcp->setChecked(false);
    for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway, ED_RemoteHost}) field->clear();
    ED_HostName->clear();
    SE_Localport->setValue(0);
    SetRemotePortEntries({"0"}, 0);
    FState.Changed = false;
    return;
  }
  CB_Dhcp->setChecked(FTable.AsBoolean(TField::DHCP));
  // setChecked emits toggled only on a real change, so the enabled state of the address fields is
  // set here directly.
  CB_DhcpClick();  // the address fields follow the box even when it did not change
  ED_IpAdr->SetAddressText(FTable.AsString(TField::StoredIP));
  ED_NetMask->SetAddressText(FTable.AsString(TField::Netmask));
  ED_Gateway->SetAddressText(FTable.AsString(TField::Gateway));
  SE_Localport->setValue(FTable.AsInteger(TField::LocalPort));
  ED_RemoteHost->SetAddressText(FTable.AsString(TField::RemoteHost));
  ED_HostName->setText(QString::fromStdString(FTable.AsString(TField::Hostname)));
  FRowLocalPort = FTable.AsInteger(TField::LocalPort);
  FRowRemotePort = FTable.AsInteger(TField::RemotePort);

  const std::int32_t protocol = FTable.AsInteger(TField::EthProtocol);
  // A protocol outside -1..2 leaves the label, the list and its selection as the previous row left
  // them.
  if (protocol == -1) {
    LB_ethProtocol->hide();
    CB_ethProtocol->hide();
    CB_ethProtocol->setCurrentIndex(0);
  } else if (protocol >= 0 && protocol <= 2) {
    LB_ethProtocol->show();
    CB_ethProtocol->show();
    CB_ethProtocol->setCurrentIndex(protocol);
  }

  if (IsXPortDevice(FTable)) {
    LB_LocalPort->setText("Local Port:");
    CB_RemotePort->show();
    LB_Remoteport->show();
    ED_HostName->hide();
    LB_Hostname->hide();
    const QString local = QString::number(SE_Localport->value());
    // With local 10001 and row remote 10001 the list is ("10001","0") on the first entry; row
    // remote 0 selects "0"; local port 0 leaves only "0".
    SetRemotePortEntries({local, "0"}, 0);
    if (SE_Localport->value() == 0) {
      SetRemotePortEntries({"0"}, 0);
    } else if (FRowRemotePort != FRowLocalPort) {
      CB_RemotePort->setCurrentIndex(1);
    }
  } else {
    LB_LocalPort->setText("Port");
    CB_RemotePort->hide();
    LB_Remoteport->hide();
    ED_HostName->show();
    LB_Hostname->show();
  }
  // Loading fires the controls' change handlers, which mark the editor changed, so the flag is
  // cleared last.
  FState.Changed = false;
}

void TParameterEditor::CB_DhcpClick() {
  const bool fixed = !CB_Dhcp->isChecked();
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway}) field->setEnabled(fixed);
  MarkChanged();
}

void TParameterEditor::CB_ethProtocolChange() {
  const int index = CB_ethProtocol->currentIndex();
  if (index >= 0 && index <= 2) SE_Localport->setToolTip(kPortHints[index]);
  MarkChanged();
}

void TParameterEditor::SE_LocalportChange() {
  const QString local = QString::number(SE_Localport->value());
  // With the local port selected the list is rebuilt around the new port; with "0" selected only
  // the first entry's text follows, e.g. 5000 gives ("5000","0") still on "0".
  if (CB_RemotePort->currentIndex() == 0 && SE_Localport->value() > 0) {
    SetRemotePortEntries({local, "0"}, 0);
  } else if (CB_RemotePort->currentIndex() == 1) {
    const QSignalBlocker quiet(CB_RemotePort);
    CB_RemotePort->setItemText(0, local);
  }
  MarkChanged();
}

void TParameterEditor::SE_LocalportExit() {
  // Only the lower bound is checked here; a port typed as 80 brings the message and the row's
  // stored local port back.
  if (SE_Localport->value() >= 1024) return;
  FPrompt.Message(kLocalPortRange);
  SE_Localport->setValue(FRowLocalPort);
}

void TParameterEditor::ED_IpAdrExit() {
  if (!CB_Dhcp->isChecked() && ED_IpAdr->AddressText() == "0.0.0.0") FPrompt.Message(kIpZero);
}

void TParameterEditor::ED_NetMaskExit() {
  if (!CB_Dhcp->isChecked() && ED_NetMask->AddressText() == "0.0.0.0") FPrompt.Message(kMaskZero);
}

void TParameterEditor::ED_HostNameChange() {
  // Restoring the row's name goes through setText, which fires textChanged and runs this handler
  // again.
  if (ED_HostName->text().size() > 64) {
    FPrompt.Message(kHostNameFieldTooLong);
    ED_HostName->setText(QString::fromStdString(FTable.AsString(TField::Hostname)));
  }
  MarkChanged();
}

void TParameterEditor::ED_HostNameExit() {
  // A name failing HostNameError, such as "-plc" or one with capitals, is reported and replaced by
  // the row's name.
  if (auto error = HostNameError(ED_HostName->text().toStdString())) {
    FPrompt.Message(*error);
    ED_HostName->setText(QString::fromStdString(FTable.AsString(TField::Hostname)));
  }
}

}  // namespace trelvix::devices
