// How the editor's fields show: whether they take input (a row that holds no
// settings, a controller that answered with an error, shows its error rather than
// values nobody read), and widths that keep every value whole.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "gui/IpAddressEdit.h"
#include "gui/ParameterEditor.h"
#include "gui/TextFit.h"

namespace trelvix::gui {

void TParameterEditor::ShowEditable() {
  FEditable =
      FTable.RecordCount() == 0 || FTable.AsString(devices::TField::State) != devices::kStateError;
  for (QWidget* field : std::initializer_list<QWidget*>{
           CB_Dhcp, ED_RemoteHost, SE_Localport, CB_RemotePort, ED_HostName, CB_ethProtocol}) {
    field->setEnabled(FEditable);
  }
  const bool fixed = !CB_Dhcp->isChecked();
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway}) {
    field->setEnabled(fixed && FEditable);
  }
  // The row has no port and no protocol: the field shows none rather than 0, and
  // the protocol list, which would read "UDP", goes.
  SE_Localport->setSpecialValueText(FEditable ? QString() : QStringLiteral(" "));
  if (!FEditable) {
    LB_ethProtocol->hide();
    CB_ethProtocol->hide();
  }
  const QString error = QString::fromStdString(FTable.AsString(devices::TField::Errormsg));
  LB_Error->setText(FEditable ? QString() : "Controller error: " + error);
  LB_Error->setToolTip(FEditable ? QString() : error);
  LB_Error->setVisible(!FEditable);
}

void TParameterEditor::FitFieldsToTheirTexts() {
  for (TIpAddressEdit* field : {ED_IpAdr, ED_NetMask, ED_Gateway, ED_RemoteHost}) {
    FitLineEditTo(*field, QStringLiteral("255.255.255.255"));
  }
  // Fifteen characters at most; the suggested unique name is one of the widest.
  FitLineEditTo(*ED_HostName, QStringLiteral("wm-001a2b3c4d5e"));
}

}  // namespace trelvix::gui
