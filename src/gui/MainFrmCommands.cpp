// The main window's small commands and the controls the driver keeps in
// line with the busy or idle state.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

#include "devices/DeviceListText.h"
#include "gui/DesktopOpener.h"
#include "gui/FindMacDlg.h"
#include "gui/GradientProgressBar.h"
#include "gui/MainFrm.h"
#include "gui/ParameterEditor.h"
#include "gui/SaveFileDialog.h"
#include "gui/TextFileWrite.h"
#include "program/InstallLayout.h"
#include "program/Prompt.h"

namespace trelvix::gui {

std::string TMainFrm::ManualPath(const std::string& executablePath) {
  // Only the file name's own extension goes: a dot in a folder name is no
  // extension, and an executable without one keeps its whole name.
  std::string::size_type slash = executablePath.find_last_of('/');
  std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::string::size_type dot = executablePath.find_last_of('.');
  std::string base = executablePath;
  if (dot != std::string::npos && dot > nameStart) base = executablePath.substr(0, dot);
  return base + ".pdf";
}

void TMainFrm::Exit1Click() {
  close();
}

void TMainFrm::Manual1Click() {
  const std::string program = FSeams.ProgramPath.empty()
                                  ? QCoreApplication::applicationFilePath().toStdString()
                                  : FSeams.ProgramPath;
  const std::string path = program::ManualToOpen(ManualPath(program));
  // A link counts when its target exists; QFileInfo follows it.
  if (QFileInfo::exists(QString::fromStdString(path))) {
    if (!FSeams.Opener->OpenDocument(path)) FSeams.Prompt->Message(kNoDocumentViewer + path);
  } else {
    FSeams.Prompt->Message("File not found\r" + path);
  }
}

void TMainFrm::WEBSetup1Click() {
  if (MD_XPort.RecordCount() == 0 || FilterHidesAll()) return;
  std::string address = MD_XPort.AsString(devices::TField::IpAdr);
  if (address.empty()) return;
  const std::string url = "http://" + address;
  if (!FSeams.Opener->OpenUrl(url)) FSeams.Prompt->Message(kNoBrowser + url);
}

void TMainFrm::FindMACAddress1Click() {
  // Only the selected XPort row's MAC: a MAC left from a row selected before
  // would give the address to a controller nobody pointed at.
  std::string mac;
  if (MD_XPort.RecordCount() > 0 && !FilterHidesAll() && devices::IsXPortDevice(MD_XPort)) {
    mac = MD_XPort.AsString(devices::TField::MACAddress);
  }
  FFindMacDlg->SetMacText(mac);
  if (FFindMacDlg->exec() == QDialog::Accepted) BT_SearchAllClick();
}

void TMainFrm::ExportDeviceList1Click() {
  const std::optional<TSaveChoice> choice = FSeams.SaveDialog->AskSavePath(this, {});
  if (!choice) return;
  // The whole table, whatever the filter hides: the file is the list the search found.
  const std::string text = choice->FileType == kJsonFileType ? devices::DeviceListJson(MD_XPort)
                                                             : devices::DeviceListCsv(MD_XPort);
  if (const auto failure = WriteTextFile(choice->Path, text)) {
    FSeams.Prompt->Message("The device list could not be written to " + choice->Path + ": " + *failure);
    return;
  }
  SetStatusText(std::to_string(MD_XPort.RecordCount()) + " devices exported to " + choice->Path);
}

void TMainFrm::CopyRow1Click() {
  if (MD_XPort.RecordCount() == 0 || FilterHidesAll()) return;
  const std::string text = devices::DeviceRowTabbed(MD_XPort.Row(MD_XPort.RecNo() - 1));
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TMainFrm::StatusBar1Click() {
  StatusBar1->clear();
}

std::string TMainFrm::StatusText() const {
  return StatusBar1->text().toStdString();
}

int TMainFrm::Progress() const {
  return JvProgressBar1->Position();
}

void TMainFrm::SetProgress(int percent) {
  JvProgressBar1->SetPosition(PlanProgress().value_or(percent));
}

void TMainFrm::SetStatusText(const std::string& text) {
  StatusBar1->setText(QString::fromStdString(text));
}

void TMainFrm::SetBusyCursor(bool busy) {
  if (busy == FBusyCursor) return;
  FBusyCursor = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void TMainFrm::SetMenusEnabled(bool enabled) {
  for (QMenu* menu : {MenuFile, MenuSearch, MenuSetup, MenuSpecial, MenuHelp}) {
    menu->menuAction()->setEnabled(enabled);
  }
}

void TMainFrm::SetApplyEnabled(bool enabled) {
  FApplyWanted = enabled;
  BT_Apply->setEnabled(enabled && !FilterHidesAll() && Editor->Editable());
}

void TMainFrm::SetSearchEnabled(bool enabled) {
  BT_SearchAll->setEnabled(enabled);
  UpdatePlanCommands();
}

void TMainFrm::SetGridEnabled(bool enabled) {
  DG_DeviceList->setEnabled(enabled);
}

void TMainFrm::RepaintGrid() {
  DG_DeviceList->viewport()->update();
}

void TMainFrm::SetTimerEnabled(bool enabled) {
  if (enabled) {
    Timer1.start();
  } else {
    Timer1.stop();
  }
}

}  // namespace trelvix::gui
