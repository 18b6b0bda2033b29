// The dialog of the temporary IP assignment: a controller's MAC and the
// address it is to take. Made once and reused, so both fields keep what
// was typed last time.
#pragma once

#include <QDialog>

#include <string>

#include "devices/TempIpAssignment.h"
#include "program/AdapterSelection.h"

class QLineEdit;
class QPushButton;

namespace trelvix::gui {

class TIpAddressEdit;

class TFindMacDlg : public QDialog {
 public:
  TFindMacDlg(const program::TAdapterChoice& adapter, arp::TArpCache& arp,
              devices::TPortOneConnector& connector, program::TPrompt& prompt,
              QWidget* parent = nullptr, const devices::TDeviceTable* listed = nullptr);

  // The MAC field's text: always 17 characters, an empty position a blank.
  std::string MacText() const;
  void SetMacText(const std::string& text);

  void FormShow();
  void Button2Click();

  QLineEdit* ED_Mac;
  TIpAddressEdit* ED_IpAdr;
  QPushButton* Button2;  // "&Find"
  QPushButton* Button1;  // "&Cancel"

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const program::TAdapterChoice& FAdapter;
  arp::TArpCache& FArp;
  devices::TPortOneConnector& FConnector;
  program::TPrompt& FPrompt;
  // The controllers found, whose addresses are asked about before one is taken.
  const devices::TDeviceTable* FListed;
};

}  // namespace trelvix::gui
