// The main window: owns the device table and its grid, the endpoint, the
// 50 ms timer, the sequence states and the adapter selection, and is the
// only thing that knows about widgets.
#pragma once

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "core/ProgramCore.h"
#include "devices/DeviceTable.h"
#include "net/Datagram.h"
#include "net/UDPServer.h"
#include "program/MainState.h"
#include "program/ShellView.h"
#include "xport/SetupRecordFiles.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace trelvix::arp {
class TArpCache;
}  // namespace trelvix::arp

namespace trelvix::devices {
class TPortOneConnector;
}  // namespace trelvix::devices

namespace trelvix::program {
class TAdapterLister;
class TDatagramSender;
class TPrompt;
class TSequenceHooks;
}  // namespace trelvix::program

namespace trelvix::gui {

class TAdapterAuswahlDlg;
class TDesktopOpener;
class TDeviceFilterModel;
class TDeviceListModel;
class TFindMacDlg;
class TGradientProgressBar;
class TOpenFileDialog;
class TParameterEditor;
class TSaveFileDialog;
struct TOpenPlan;

// What the window works with but does not make itself, so tests can hand in their own.
struct TMainFrmSeams {
  program::TAdapterLister* Adapters = nullptr;
  program::TPrompt* Prompt = nullptr;
  TDesktopOpener* Opener = nullptr;
  // None: a QFileDialog.
  TSaveFileDialog* SaveDialog = nullptr;
  TOpenFileDialog* OpenDialog = nullptr;
  // None: trelvix-arp beside the program, and a TCP connect to port 1.
  arp::TArpCache* Arp = nullptr;
  devices::TPortOneConnector* Connector = nullptr;
  program::TSequenceHooks* Sequences = nullptr;
  bool ShowSplash = true;
  // The endpoint's own port. Controllers answer to 30718; a test that has no segment
  // of its own binds a free port instead, so that runs side by side do not collide.
  std::string Port = "30718";
  // Where the program runs from, beside which its manual lies; empty: the
  // running executable. Tests that place a manual give a folder of their own.
  std::string ProgramPath;
};

class TMainFrm : public QMainWindow,
                 public program::TShellView,
                 private devices::TDeviceTableObserver {
 public:
  static constexpr int kBuild = 1;
  static constexpr const char* kVersion = "4.0";
  // The window's size at its first start, before the user sizes it.
  static constexpr int kStartWidth = 964;
  static constexpr int kStartHeight = 596;

  explicit TMainFrm(TMainFrmSeams seams, QWidget* parent = nullptr);
  ~TMainFrm() override;

 private:
  // Declared first: the state and table below are its own.
  core::TProgramCore FCore;

 public:
  // State and parts other code (and tests) reach.
  program::TMainState& State = FCore.State();
  devices::TDeviceTable& MD_XPort = FCore.Table();
  net::TUDPServer UDPServer1;
  QTimer Timer1;
  TAdapterAuswahlDlg* AdapterAuswahlDlg() const { return FAdapterDlg.get(); }
  TFindMacDlg* FindMacDlg() const { return FFindMacDlg.get(); }
  bool Terminated() const { return FTerminated; }

  // Handlers.
  void BT_SearchAllClick();
  void BT_ApplyClick();
  void FactoryDefaults1Click();
  void FindMACAddress1Click();
  void Exit1Click();
  void Manual1Click();
  void WEBSetup1Click();
  void StatusBar1Click();
  void ExportDeviceList1Click();
  void CopyRow1Click();
  // A commissioning plan: read and checked against a search, previewed in the
  // grid, applied (and cancelled) with a report at the end, closed.
  void OpenPlan1Click();
  void ApplyPlan1Click();
  void CancelPlanClick();
  void ClosePlan1Click();
  // The grid shows the rows where any column contains the text, without regard to case.
  void SetFilterText(const std::string& text);
  // Rows the filter leaves in view.
  int VisibleRows() const;
  // Rows are listed but the filter shows none of them.
  bool FilterHidesAll() const;
  void Timer1Timer();
  void DispatchDatagram(net::TDatagram datagram, const std::string& sender);
  std::string StatusText() const;
  int Progress() const;

  // The manual's expected path: the executable's path without the file
  // name's own extension, plus ".pdf".
  static std::string ManualPath(const std::string& executablePath);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildLayout();
  void BuildMenus();
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void RestoreLayout();
  void SaveLayout();
  void UDPServer1DataReceived();
  void ShowReceiveError(const std::string& text);
  void SyncSelectionFromTable();
  // Commands act on the selected visible row: when the filter hides the current row,
  // the first visible row becomes current (once idle, so no sequence loses its row).
  void KeepCurrentRowVisible();
  void UpdateRowCommands();
  // The plan's part of a tick: its check once its search has ended, its
  // report once its run has.
  void PlanTick();
  void CheckOpenPlan();
  void ShowPlanReport();
  void SavePlanReport();
  void UpdatePlanCommands();
  // The grid without the plan's column and widths, as the next start has it.
  void TakePlanFromGrid();
  // While a plan's writes go out, the bar counts them instead of a wait.
  std::optional<int> PlanProgress() const;
  // The grid's selection follows the table's current row.
  void AfterScroll() override { SyncSelectionFromTable(); }

  // TShellView
  void SetProgress(int percent) override;
  void SetStatusText(const std::string& text) override;
  void SetBusyCursor(bool busy) override;
  void SetMenusEnabled(bool enabled) override;
  void SetApplyEnabled(bool enabled) override;
  void SetSearchEnabled(bool enabled) override;
  void SetGridEnabled(bool enabled) override;
  void RepaintGrid() override;
  void SetTimerEnabled(bool enabled) override;

  TMainFrmSeams FSeams;
  xport::TDataFolderRecordFiles FRecordFiles;
  std::unique_ptr<program::TDatagramSender> FSender;
  std::unique_ptr<TDeviceListModel> FModel;
  std::unique_ptr<TDeviceFilterModel> FFilter;
  std::unique_ptr<TSaveFileDialog> FOwnSaveDialog;
  std::unique_ptr<TAdapterAuswahlDlg> FAdapterDlg;
  std::unique_ptr<arp::TArpCache> FOwnArp;
  std::unique_ptr<devices::TPortOneConnector> FOwnConnector;
  std::unique_ptr<TFindMacDlg> FFindMacDlg;
  std::unique_ptr<TOpenFileDialog> FOwnOpenDialog;
  std::unique_ptr<TOpenPlan> FPlan;
  bool FShown = false;
  bool FLayoutSaved = false;
  bool FTerminated = false;
  bool FBusyCursor = false;
  bool FReceiveErrorShown = false;
  // What the driver last asked of Apply; no visible row overrides it.
  bool FApplyWanted = false;

 public:
  // Controls, named as the program knows them.
  QLineEdit* ED_Network = nullptr;
  QPushButton* BT_SearchAll = nullptr;
  QPushButton* BT_ApplyPlan = nullptr;
  QPushButton* BT_CancelPlan = nullptr;
  QPushButton* BT_Apply = nullptr;
  QLineEdit* ED_Filter = nullptr;
  QTableView* DG_DeviceList = nullptr;
  QAction* CopyRow1 = nullptr;
  QAction* OpenPlan1 = nullptr;
  QAction* ApplyPlan1 = nullptr;
  QAction* ClosePlan1 = nullptr;
  QWidget* EditorPanel = nullptr;
  TParameterEditor* Editor = nullptr;
  TGradientProgressBar* JvProgressBar1 = nullptr;
  QLabel* StatusBar1 = nullptr;
  QMenu* MenuFile = nullptr;
  QMenu* MenuSearch = nullptr;
  QMenu* MenuSetup = nullptr;
  QMenu* MenuSpecial = nullptr;
  QMenu* MenuHelp = nullptr;
};

}  // namespace trelvix::gui
