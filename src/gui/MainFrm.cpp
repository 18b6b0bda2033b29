#include "gui/MainFrm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "arp/ArpCache.h"
#include "core/ProgramSequences.h"
#include "devices/ApplyCommand.h"
#include "devices/FactoryDefaultsCommand.h"
#include "devices/PlatformArpCache.h"
#include "devices/TcpPortOneConnector.h"
#include "gui/AdapterAuswahlDlg.h"
#include "gui/DeviceFilterModel.h"
#include "gui/DeviceListModel.h"
#include "gui/FindMacDlg.h"
#include "gui/GradientProgressBar.h"
#include "gui/GridColumnWidths.h"
#include "gui/OpenFileDialog.h"
#include "gui/OpenPlan.h"
#include "gui/ParameterEditor.h"
#include "gui/SaveFileDialog.h"
#include "gui/SplashFrm.h"
#include "gui/WindowOnScreen.h"
#include "program/DatagramSender.h"

namespace trelvix::gui {
namespace {

QSettings LayoutSettings() {
  return QSettings("ZEL", "Trelvix");
}

}  // namespace

TMainFrm::TMainFrm(TMainFrmSeams seams, QWidget* parent) : QMainWindow(parent), FSeams(seams) {
  setObjectName("MainFrm");
  setWindowTitle("Trelvix");
  FAdapterDlg = std::make_unique<TAdapterAuswahlDlg>(this);
  if (!FSeams.Arp) {
    FOwnArp = devices::MakePlatformArpCache(QCoreApplication::applicationDirPath().toStdString());
    FSeams.Arp = FOwnArp.get();
  }
  if (!FSeams.Connector) {
    FOwnConnector = std::make_unique<devices::TTcpPortOneConnector>();
    FSeams.Connector = FOwnConnector.get();
  }
  FFindMacDlg = std::make_unique<gui::TFindMacDlg>(FAdapterDlg->Result, *FSeams.Arp,
                                                   *FSeams.Connector, *FSeams.Prompt, this,
                                                   &MD_XPort);
  if (!FSeams.SaveDialog) {
    FOwnSaveDialog = std::make_unique<TQtSaveFileDialog>();
    FSeams.SaveDialog = FOwnSaveDialog.get();
  }
  if (!FSeams.OpenDialog) {
    FOwnOpenDialog = std::make_unique<TQtOpenFileDialog>();
    FSeams.OpenDialog = FOwnOpenDialog.get();
  }
  FModel = std::make_unique<gui::TDeviceListModel>(MD_XPort);
  FFilter = std::make_unique<gui::TDeviceFilterModel>(*FModel);
  BuildLayout();
  BuildMenus();
  MD_XPort.AddObserver(this);
  if (FSeams.Sequences) {
    FCore.Assemble(*FSeams.Sequences, *this);
  } else {
    FSender = std::make_unique<program::TEndpointSender>(UDPServer1);
    FCore.Assemble(
        {*FSender, FAdapterDlg->Result, *this, *FSeams.Prompt, *Editor, FRecordFiles, FSeams.Arp});
  }
  UDPServer1.SetOnDataReceived([this](net::TCustomUDPSocket&, int, const std::string&,
                                      const std::string&) { UDPServer1DataReceived(); });
  Timer1.setInterval(program::kTimerIntervalMs);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  FormCreate();
  Timer1.start();
}

TMainFrm::~TMainFrm() {
  if (!FLayoutSaved) SaveLayout();
  FormDestroy();
  SetBusyCursor(false);
  MD_XPort.RemoveObserver(this);
  // The editor and the grid watch the table; they go before the table does,
  // not later with the window's other children.
  delete takeCentralWidget();
}

void TMainFrm::FormCreate() {
  State.FSearchZustand = 0;
  State.UpdateZustand = 0;
  State.DefaultZustand = 0;
  State.BCSearchZustand = 0;
  State.BCUpdateZustand = 0;
  State.BCDefaultZustand = 0;
  Editor->FormCreate();
}

void TMainFrm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FShown) return;
  FShown = true;
  RestoreLayout();
  FormShow();
}

void TMainFrm::FormShow() {
  SetStartColumnWidths(*DG_DeviceList);
  if (!FAdapterDlg->Execute(*FSeams.Adapters, *FSeams.Prompt)) {
    // Quit once the event loop runs; a quit before it starts would be lost.
    FTerminated = true;
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return;
  }
  ED_Network->setText(QString::fromStdString(FAdapterDlg->Network()));
  UDPServer1.Close();
  UDPServer1.SetPort(FSeams.Port);
  UDPServer1.SetBindingIP(FAdapterDlg->IpAdr());
  UDPServer1.Open();
  State.AdditionalScans = 2;
  BT_SearchAllClick();
  setWindowTitle(QString("Trelvix V%1 Build %2").arg(kVersion).arg(kBuild));
  if (FSeams.ShowSplash) TSplashFrm::Execute();
}

void TMainFrm::closeEvent(QCloseEvent* event) {
  SaveLayout();
  QMainWindow::closeEvent(event);
}

void TMainFrm::FormDestroy() {
  UDPServer1.Close();
  if (FAdapterDlg && FAdapterDlg->AdapterIndex() >= 0) {
    FSeams.Arp->Flush(FAdapterDlg->AdapterIndex());
  }
}

void TMainFrm::RestoreLayout() {
  QSettings settings = LayoutSettings();
  settings.beginGroup("MainFrm");
  if (settings.contains("Geometry")) {
    restoreGeometry(settings.value("Geometry").toByteArray());
  } else {
    move(411, 386);
  }
  // Both the design-time spot and a placement saved under another monitor
  // set-up can leave the editor and Apply below the edge of a smaller screen.
  KeepOnScreen(*this);
  if (settings.contains("Columns")) {
    DG_DeviceList->horizontalHeader()->restoreState(settings.value("Columns").toByteArray());
  }
  settings.endGroup();
}

void TMainFrm::SaveLayout() {
  // Kept without the plan's column, which the next start lacks; the window is closing.
  TakePlanFromGrid();
  QSettings settings = LayoutSettings();
  settings.beginGroup("MainFrm");
  settings.setValue("Geometry", saveGeometry());
  settings.setValue("Columns", DG_DeviceList->horizontalHeader()->saveState());
  settings.endGroup();
  settings.sync();
  FLayoutSaved = true;
}

void TMainFrm::Timer1Timer() {
  FCore.Driver().Timer1Timer();
  PlanTick();
}

void TMainFrm::BT_SearchAllClick() {
  FCore.Driver().BT_SearchAllClick();
}

void TMainFrm::FactoryDefaults1Click() {
  if (FilterHidesAll()) return;
  devices::FactoryDefaults1Click(MD_XPort, State, *FSeams.Prompt);
}

void TMainFrm::BT_ApplyClick() {
  devices::BT_ApplyClick(*Editor, MD_XPort, State, *FSeams.Prompt, [this] { StatusBar1->clear(); },
                         FAdapterDlg->IpAdr());
}

void TMainFrm::UDPServer1DataReceived() {
  // An error raised while a datagram is handled is shown in an error box, as
  // the message loop would; it must not unwind through the event loop.
  try {
    FCore.ReadAndDispatch(UDPServer1);
  } catch (const std::exception& e) {
    ShowReceiveError(e.what());
  }
}

void TMainFrm::ShowReceiveError(const std::string& text) {
  // Datagrams are still handled while the box is up, so anyone on the segment could
  // stack one box on the next: while one is open, further errors go to the status line.
  if (FReceiveErrorShown) {
    SetStatusText("Network-Error: " + text);
    return;
  }
  FReceiveErrorShown = true;
  struct TClosed {
    bool& Shown;
    ~TClosed() { Shown = false; }
  } closed{FReceiveErrorShown};
  FSeams.Prompt->Message(text);
}

void TMainFrm::DispatchDatagram(net::TDatagram datagram, const std::string& sender) {
  FCore.Dispatch(datagram, sender);
}

}  // namespace trelvix::gui
