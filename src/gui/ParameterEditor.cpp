// The editor panel's controls, their places, and what they give the readers
// of TEditorValues.
#include "gui/ParameterEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <iterator>

#include "gui/IpAddressEdit.h"

namespace trelvix::gui {
namespace {

// Creates a label owned by parent, with a bold copy of the font it inherits; an & in the text
// becomes an Alt shortcut only once the label gets a buddy.
QLabel* BoldLabel(const char* name, const char* text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Creates an address field owned by parent, findable by its object name, with the hint as its
// tooltip.
TIpAddressEdit* AddressField(const char* name, const char* hint, QWidget* parent) {
  auto* field = new TIpAddressEdit(parent);
  field->setObjectName(name);
  field->setToolTip(hint);
  return field;
}

}  // namespace

// The order matters: BuildLayout creates the controls that FitFieldsToTheirTexts and Connect then
// use, and the table observer is added last, so table events reach only a fully built editor. The
// current row is not loaded here; that happens on the first table event or a call to
// ShowSelectedDevice.
TParameterEditor::TParameterEditor(devices::TDeviceTable& table, program::TMainState& state,
                                   program::TPrompt& prompt, QWidget* parent)
    : QWidget(parent), FTable(table), FState(state), FPrompt(prompt) {
  setObjectName("EditorPanel");
  // The panel's height does not follow the window, whatever its grid would prefer.
  setFixedHeight(102);
  BuildLayout();
  FitFieldsToTheirTexts();
  Connect();
  FTable.AddObserver(this);
}

// Without this the table would keep calling the observer methods of a destroyed editor.
TParameterEditor::~TParameterEditor() {
  FTable.RemoveObserver(this);
}

void TParameterEditor::BuildLayout() {
  CB_Dhcp = new QCheckBox("Enable &DHCP", this);
  CB_Dhcp->setObjectName("CB_Dhcp");
  CB_Dhcp->setLayoutDirection(Qt::RightToLeft);  // caption left of the box
  QFont bold = CB_Dhcp->font();
  bold.setBold(true);
  CB_Dhcp->setFont(bold);
  CB_Dhcp->setToolTip("Switch DHCP on/off");
  ED_IpAdr = AddressField("ED_IpAdr", "Fixed IP-Address of device", this);
  ED_NetMask = AddressField("ED_NetMask", "Fixed netmask of device", this);
  ED_Gateway = AddressField("ED_Gateway", "Fixed gateway address of device", this);
  ED_RemoteHost = AddressField(
      "ED_RemoteHost",
      "Fixed remote host address. If set to 0.0.0.0 the controller sends messages to the IP "
      "address of the last received message",
      this);

  LB_LocalPort = BoldLabel("LB_LocalPort", "L&ocal Port:", this);
  SE_Localport = new QSpinBox(this);
  SE_Localport->setObjectName("SE_Localport");
  // Covers every 16-bit port; the edit's maximum length of 5 is the digit count of 65535.
  SE_Localport->setRange(0, 65535);
  SE_Localport->findChild<QLineEdit*>()->setMaxLength(5);

  LB_Remoteport = BoldLabel("LB_Remoteport", "R&emote Port:", this);
  CB_RemotePort = new QComboBox(this);
  CB_RemotePort->setObjectName("CB_RemotePort");
  CB_RemotePort->setEditable(false);
  // Two entries at most; FormCreate's tip says the remote port is the local port or 0, and Qt
  // drops items added past the maximum. The placeholder "0" shows while no entry is current.
  CB_RemotePort->setMaxCount(2);
  CB_RemotePort->setPlaceholderText("0");
  CB_RemotePort->setBackgroundRole(QPalette::Button);

  LB_Hostname = BoldLabel("LB_Hostname", "De&v.-/Hostname:", this);
  ED_HostName = new QLineEdit(this);
  ED_HostName->setObjectName("ED_HostName");
  ED_HostName->setPlaceholderText("e.g. wm-<MAC-Addr.>");
  ED_HostName->setToolTip(
      "Allowed are max. 15 characters and only:  a-z,0-9, '.','-'. The hyphen is NOT allowed in "
      "the beginning.");

  LB_ethProtocol = BoldLabel("LB_ethProtocol", "Protocol:", this);
  CB_ethProtocol = new QComboBox(this);
  CB_ethProtocol->setObjectName("CB_ethProtocol");
  // The item order, UDP at 0, TCP Server at 1, TCP Client at 2, is the index order of kPortHints
  // in the handlers.
  CB_ethProtocol->addItems({"UDP", "TCP Server", "TCP Client"});
  CB_ethProtocol->setCurrentIndex(0);
  CB_ethProtocol->setToolTip("Chose the ethernet protocol");

  BT_Apply = new QPushButton("&Apply", this);
  BT_Apply->setObjectName("BT_Apply");
  BT_Apply->setEnabled(false);
  BT_Apply->setToolTip("Apply the new settings to the device");

  LB_Error = new QLabel(this);
  LB_Error->setObjectName("LB_Error");
  LB_Error->setTextFormat(Qt::PlainText);  // the controller's own text
  // A long text is cut at the panel's edge (its tip holds it whole) rather than
  // widening the window.
  LB_Error->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Stays hidden until ShowEditable finds the row in the error state.
  LB_Error->hide();

  // Each label names its field to a screen reader and, with its letter, takes
  // Alt+letter there. The protocol list has none: "O", its only letter not
  // taken by a menu or a button, is the local port's.
  auto* ipLabel = BoldLabel("Label2", "&IP-Address:", this);
  auto* maskLabel = BoldLabel("Label3", "&Netmask:", this);
  auto* gatewayLabel = BoldLabel("Label5", "&Gateway:", this);
  auto* remoteHostLabel = BoldLabel("Label6", "Re&mote Host:", this);
  ipLabel->setBuddy(ED_IpAdr);
  maskLabel->setBuddy(ED_NetMask);
  gatewayLabel->setBuddy(ED_Gateway);
  remoteHostLabel->setBuddy(ED_RemoteHost);
  LB_LocalPort->setBuddy(SE_Localport);
  LB_Remoteport->setBuddy(CB_RemotePort);
  LB_Hostname->setBuddy(ED_HostName);
  LB_ethProtocol->setBuddy(CB_ethProtocol);

  // Columns 0 to 7 hold label and field pairs, column 8 takes all spare width, and so the Apply
  // button in column 9 stays at the right edge.
  auto* grid = new QGridLayout(this);
  grid->addWidget(CB_Dhcp, 0, 0, 1, 2);
  grid->addWidget(ipLabel, 1, 0);
  grid->addWidget(ED_IpAdr, 1, 1);
  grid->addWidget(maskLabel, 2, 0);
  grid->addWidget(ED_NetMask, 2, 1);
  grid->addWidget(gatewayLabel, 1, 2);
  grid->addWidget(ED_Gateway, 1, 3);
  grid->addWidget(remoteHostLabel, 2, 2);
  grid->addWidget(ED_RemoteHost, 2, 3);
  grid->addWidget(LB_LocalPort, 1, 4);
  grid->addWidget(SE_Localport, 1, 5);
  // The remote-port list and the host name share one place.
  grid->addWidget(LB_Remoteport, 2, 4);
  grid->addWidget(CB_RemotePort, 2, 5);
  // Both pairs share row 2, columns 4 and 5; ShowSelectedDevice shows one pair and hides the other
  // by the row's XPort flag, so they never overlap on screen.
  grid->addWidget(LB_Hostname, 2, 4);
  grid->addWidget(ED_HostName, 2, 5);
  grid->addWidget(LB_ethProtocol, 1, 6);
  grid->addWidget(CB_ethProtocol, 1, 7);
  // The error text spans row 0 from column 2 across seven columns, beside the DHCP box.
  grid->addWidget(LB_Error, 0, 2, 1, 7);
  grid->setColumnStretch(8, 1);
  grid->addWidget(BT_Apply, 2, 9, Qt::AlignRight | Qt::AlignBottom);

  // The pairs stand in columns that belong together (address over netmask,
  // gateway over remote host, local over remote port), so Tab goes down each
  // column before the next; hidden fields are passed over.
  QWidget* const order[] = {CB_Dhcp,       ED_IpAdr,     ED_NetMask,    ED_Gateway,
                            ED_RemoteHost, SE_Localport, CB_RemotePort, ED_HostName,
                            CB_ethProtocol, BT_Apply};
  // Chains each control to the next, so Tab follows the array from the DHCP box to Apply.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Resets the remote-port list from a default choice and hides the controls whose use depends on
// the controller's family, until ShowSelectedDevice shows the right ones for a row.
void TParameterEditor::FormCreate() {
  SetRemotePortEntries(devices::TRemotePortChoice{});
  for (QWidget* w : std::initializer_list<QWidget*>{CB_RemotePort, LB_Remoteport, ED_HostName,
                                                    LB_Hostname, LB_ethProtocol, CB_ethProtocol}) {
    w->hide();
  }
  // The same text as kPortHints[0], the UDP hint, matching the protocol list's start at index 0.
  SE_Localport->setToolTip("Local UDP port that is opened for communication");
  CB_RemotePort->setToolTip(
      "Remote UDP port, which can only be set to the local port or 0. 0 means telegrams are sent "
      "back to the port of the last received telegram");
}

// The blocker keeps currentIndexChanged from reaching MarkChanged while the list is refilled, so a
// reload is not counted as an edit; a Selected of -1 leaves no entry current and shows the
// placeholder.
void TParameterEditor::SetRemotePortEntries(const devices::TRemotePortChoice& choice) {
  const QSignalBlocker quiet(CB_RemotePort);
  CB_RemotePort->clear();
  for (const std::string& entry : choice.Entries) {
    CB_RemotePort->addItem(QString::fromStdString(entry));
  }
  CB_RemotePort->setCurrentIndex(choice.Selected);
}

// Reads back the shown entries and current index, so a new choice can be derived from what the
// list holds now.
devices::TRemotePortChoice TParameterEditor::RemotePortEntries() const {
  devices::TRemotePortChoice choice{{}, CB_RemotePort->currentIndex()};
  for (int i = 0; i < CB_RemotePort->count(); ++i) {
    choice.Entries.push_back(CB_RemotePort->itemText(i).toStdString());
  }
  return choice;
}

// RemoteHost leaves the switch and falls through to the final return, as does any value outside
// the enumerators, so every call returns a field.
TIpAddressEdit* TParameterEditor::Field(devices::TAddressField field) const {
  switch (field) {
    case devices::TAddressField::IpAdr:
      return ED_IpAdr;
    case devices::TAddressField::NetMask:
      return ED_NetMask;
    case devices::TAddressField::Gateway:
      return ED_Gateway;
    case devices::TAddressField::RemoteHost:
      break;
  }
  return ED_RemoteHost;
}

bool TParameterEditor::DhcpChecked() const {
  return CB_Dhcp->isChecked();
}

std::string TParameterEditor::AddressText(devices::TAddressField field) const {
  return Field(field)->AddressText();
}

std::string TParameterEditor::ReportedNonAddress(devices::TAddressField field) const {
  return Field(field)->ReportedNonAddress();
}

// Always within the spin box's range of 0 to 65535.
int TParameterEditor::LocalPort() const {
  return SE_Localport->value();
}

// Empty while no entry is current; the placeholder "0" is not part of the current text.
std::string TParameterEditor::RemotePortText() const {
  return CB_RemotePort->currentText().toStdString();
}

std::string TParameterEditor::HostNameText() const {
  return ED_HostName->text().toStdString();
}

void TParameterEditor::SetHostNameText(const std::string& text) {
  ED_HostName->setText(QString::fromStdString(text));
}

int TParameterEditor::EthProtocolIndex() const {
  return CB_ethProtocol->currentIndex();
}

// isHidden reports an explicit hide, so the answer holds even before the window itself is shown.
bool TParameterEditor::EthProtocolVisible() const {
  return !CB_ethProtocol->isHidden();
}

}  // namespace trelvix::gui
