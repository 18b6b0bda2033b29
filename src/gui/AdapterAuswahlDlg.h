// The modal choice of the network adapter address when the machine has
// several, and the selection's result for the rest of the program.
#pragma once

#include <QDialog>

#include "program/AdapterSelection.h"

class QTableWidget;
class QPushButton;

namespace trelvix::gui {

class TAdapterAuswahlDlg : public QDialog, public program::TAdapterChooser {
 public:
  explicit TAdapterAuswahlDlg(QWidget* parent = nullptr);

  // Runs the whole selection; true when an adapter address was chosen.
  bool Execute(program::TAdapterLister& lister, program::TPrompt& prompt);

  std::optional<std::size_t> Choose(const std::vector<program::TAdapterRow>& rows) override;

  // The result, valid for the whole run.
  program::TAdapterChoice Result;
  std::int32_t AdapterIndex() const { return Result.AdapterIndex; }
  const std::string& IpAdr() const { return Result.IpAdr; }
  const std::string& NetMask() const { return Result.NetMask; }
  const std::string& Network() const { return Result.Network; }
  const std::string& MACAddress() const { return Result.MACAddress; }

  QTableWidget* SG_Adapters;
  QPushButton* Button1;  // "&Cancel"
  QPushButton* Button2;  // "&Ok"
};

}  // namespace trelvix::gui
