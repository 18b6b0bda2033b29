/*
 * Builds the fixed-size dialog that takes a MAC address and a temporary IP address and hands both
 * to devices::AssignTempIp. Each showing proposes an address from the adapter's netmask and
 * network, then focuses the MAC field. Find first checks the typed address against the adapter's
 * own address and netmask. It then runs the assignment under a wait cursor. By the outcome, it
 * either closes with accept or moves the focus back to a field to correct. Cancel only rejects.
 */
#include "gui/FindMacDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "devices/AddressRules.h"
#include "gui/IpAddressEdit.h"

namespace trelvix::gui {
namespace {

// Six pairs of letters or digits, upper case, fixed "-"; an empty position
// is a blank, so the text keeps its 17 characters.
constexpr const char* kMacMask = ">nn-nn-nn-nn-nn-nn; ";

// The bold font starts from the label's inherited font, so its size and family follow the dialog.
QLabel* BoldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// The hourglass for as long as the assignment runs, however it ends.
class TBusyCursor {
 public:
  // processEvents lets the wait cursor appear before the blocking assignment starts, while user
  // input stays queued so no click reaches the dialog mid-run.
  TBusyCursor() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace

TFindMacDlg::TFindMacDlg(const program::TAdapterChoice& adapter, arp::TArpCache& arp,
                         devices::TPortOneConnector& connector, program::TPrompt& prompt,
                         QWidget* parent, const devices::TDeviceTable* listed)
    : QDialog(parent),
      FAdapter(adapter),
      FArp(arp),
      FConnector(connector),
      FPrompt(prompt),
      FListed(listed) {
  setObjectName("FindMacDlg");
  setWindowTitle("Find MAC-Address");
  setFixedSize(314, 157);

  auto* grid = new QGridLayout;
  auto* macLabel = BoldLabel("&MAC-Address:", this);
  ED_Mac = new QLineEdit(this);
  ED_Mac->setObjectName("ED_Mac");
  ED_Mac->setInputMask(kMacMask);
  ED_Mac->setMaxLength(17);
  macLabel->setBuddy(ED_Mac);
  auto* ipLabel = BoldLabel("Temp. &IP-Address:", this);
  ED_IpAdr = new TIpAddressEdit(this);
  ED_IpAdr->setObjectName("ED_IpAdr");
  ED_IpAdr->SetAddressText("0.0.0.0");
  ipLabel->setBuddy(ED_IpAdr);
  grid->addWidget(macLabel, 0, 0);
  grid->addWidget(ED_Mac, 0, 1);
  grid->addWidget(ipLabel, 1, 0);
  grid->addWidget(ED_IpAdr, 1, 1);

  Button2 = new QPushButton("&Find", this);
  Button2->setObjectName("Button2");
  // Find is the default button, so Enter in either field runs Button2Click; Cancel cannot become
  // default when it takes the focus.
  Button2->setDefault(true);
  Button1 = new QPushButton("&Cancel", this);
  Button1->setObjectName("Button1");
  Button1->setAutoDefault(false);
  QObject::connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  QObject::connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addStretch(1);
  column->addLayout(buttons);
  setTabOrder(ED_Mac, ED_IpAdr);
  setTabOrder(ED_IpAdr, Button2);
  setTabOrder(Button2, Button1);
}

std::string TFindMacDlg::MacText() const {
  // displayText keeps the blanks of empty positions; text() would drop them.
  return ED_Mac->displayText().toStdString();
}

void TFindMacDlg::SetMacText(const std::string& text) {
  ED_Mac->setText(QString::fromStdString(text));
}

void TFindMacDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TFindMacDlg::FormShow() {
  // When TempIpPrefix gives nothing, the field keeps what it held, including the address typed
  // last time.
  std::optional<std::string> prefix = devices::TempIpPrefix(FAdapter.NetMask, FAdapter.Network);
  if (prefix) ED_IpAdr->SetAddressText(*prefix);
  ED_Mac->setFocus();
}

void TFindMacDlg::Button2Click() {
  // A part not typed is never read as 0: nothing is touched for such an address.
  if (auto error = devices::TempAddressError(ED_IpAdr->AddressText(), FAdapter.IpAdr,
                                             FAdapter.NetMask)) {
    FPrompt.Message(*error);
    ED_IpAdr->setFocus();
    return;
  }
  devices::TTempIpOutcome outcome;
  {
    // The scope ends before the outcome is handled, so the cursor is restored before the focus
    // moves or the dialog closes.
    TBusyCursor busy;
    outcome = devices::AssignTempIp(MacText(), ED_IpAdr->AddressText(), FAdapter.AdapterIndex, FArp,
                                    FConnector, FPrompt, FListed);
  }
  // Outcomes other than these three leave the dialog open with the focus unchanged.
  if (outcome == devices::TTempIpOutcome::InvalidMac) ED_Mac->setFocus();
  // Another address is to be typed.
  if (outcome == devices::TTempIpOutcome::Cancelled) ED_IpAdr->setFocus();
  if (outcome == devices::TTempIpOutcome::Assigned) accept();
}

}  // namespace trelvix::gui
