// The window's front end of commissioning plans. The plan folder reads,
// checks, orders, runs and reports; the window asks for the file, shows the
// preview and the outcomes in the grid, asks once before the run, counts it
// on the progress bar and offers the report as a file.
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <optional>
#include <string>

#include "devices/DeviceColumns.h"
#include "gui/AdapterAuswahlDlg.h"
#include "gui/DeviceListModel.h"
#include "gui/GradientProgressBar.h"
#include "gui/GridPlan.h"
#include "gui/MainFrm.h"
#include "gui/OpenFileDialog.h"
#include "gui/OpenPlan.h"
#include "gui/SaveFileDialog.h"
#include "gui/TextFileWrite.h"
#include "plan/PlanText.h"
#include "plan/RunReportFiles.h"
#include "program/DatagramSender.h"
#include "program/Prompt.h"

namespace trelvix::gui {
namespace {

// Each controller answers only its own write, but a burst of a whole line's
// writes at once is more than a small switch should have to queue.
constexpr std::size_t kWritesInFlight = 8;
// The Planned column's widest start: a long reason is read in its tooltip-free
// cell by widening the column, not by pushing the grid off the screen.
constexpr int kPlannedWidthLimit = 420;

std::string Counted(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The file's bytes, or why not: one too large is not read at all.
std::optional<std::string> ReadPlanBytes(const std::string& path, std::string& why) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    why = "The plan file could not be read: " + path;
    return std::nullopt;
  }
  if (static_cast<std::size_t>(file.size()) >= plan::kMaxPlanBytes) {
    why = plan::kPlanTooLarge;
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The window offers no interim address and no skipping: a plan it applies is
// whole and needs neither.
plan::TPlanContext PlanContext(const TAdapterAuswahlDlg& adapter) {
  return {adapter.IpAdr(), adapter.NetMask(), false, std::nullopt};
}

std::string ErrorsText(const std::vector<plan::TPlanIssue>& errors, bool checked) {
  std::string text;
  if (checked) {
    text = "The plan has " + Counted(errors.size(), "error", "errors") + "; nothing was sent.\r";
  }
  for (const plan::TPlanIssue& e : errors) text += "\r" + plan::PlanIssueLine(e);
  return checked ? text : text.substr(1);
}

std::string ReportText(const plan::TRunReport& report) {
  std::string text = report.Cancelled
                         ? "The plan was cancelled. What was written is reported as such."
                         : "The plan has been applied.";
  text += report.Searched ? "\r\r" : "\rNo verifying search was made.\r\r";
  for (plan::TOutcome o : {plan::TOutcome::Done, plan::TOutcome::WrittenNotVerified,
                           plan::TOutcome::Refused, plan::TOutcome::NoAnswer,
                           plan::TOutcome::NotSent}) {
    text += std::to_string(report.Count(o)) + " " + plan::OutcomeText(o) + "\r";
  }
  return text.substr(0, text.size() - 1);
}

}  // namespace

void TMainFrm::OpenPlan1Click() {
  if (State.Busy()) return;
  const std::optional<std::string> path = FSeams.OpenDialog->AskOpenPath(this);
  if (!path) return;
  std::string why;
  const std::optional<std::string> bytes = ReadPlanBytes(*path, why);
  if (!bytes) {
    FSeams.Prompt->Message(why);
    return;
  }
  plan::TPlanFile file = plan::ReadPlan(*bytes);
  // A file refused as a whole says so alone; no search is worth making for it.
  std::vector<plan::TPlanIssue> whole;
  for (const plan::TPlanIssue& e : file.Errors) {
    if (e.Line == 0) whole.push_back(e);
  }
  if (!whole.empty()) {
    FSeams.Prompt->Message(ErrorsText(whole, false));
    return;
  }
  ClosePlan1Click();
  FPlan = std::make_unique<TOpenPlan>();
  FPlan->File = std::move(file);
  StatusBar1->clear();
  UpdatePlanCommands();
  BT_SearchAllClick();
}

void TMainFrm::PlanTick() {
  if (!FPlan) return;
  if (FPlan->Phase == TPlanPhase::Searching && !State.Busy()) CheckOpenPlan();
  if (FPlan && FPlan->Phase == TPlanPhase::Running && !FPlan->Runner->Running()) {
    ShowPlanReport();
  }
}

void TMainFrm::CheckOpenPlan() {
  plan::TPlanCheck check = plan::CheckPlan(FPlan->File, MD_XPort, PlanContext(*FAdapterDlg));
  if (!check.Valid()) {
    // Gone before the box is up: the ticks go on while it is.
    ClosePlan1Click();
    FSeams.Prompt->Message(ErrorsText(check.Errors, true));
    return;
  }
  FPlan->Phase = TPlanPhase::Preview;
  FModel->SetPlan(PreviewOf(check));
  SetStatusText(plan::PlanSummary(check));
  FPlan->Check = std::move(check);
  QHeaderView* header = DG_DeviceList->horizontalHeader();
  const int planned = devices::kDeviceColumnCount;
  header->moveSection(header->visualIndex(planned), 1);
  // Wide enough for "current → planned"; the widths the person set come back with Close plan.
  for (int c = 0; c <= planned; ++c) {
    const QAbstractItemView& view = *DG_DeviceList;
    const int needed = std::min(view.sizeHintForColumn(c), kPlannedWidthLimit);
    if (needed <= DG_DeviceList->columnWidth(c)) continue;
    if (c < planned) FPlan->Widths.emplace(c, DG_DeviceList->columnWidth(c));
    DG_DeviceList->setColumnWidth(c, needed);
  }
  UpdatePlanCommands();
}

void TMainFrm::ApplyPlan1Click() {
  if (!FPlan || FPlan->Phase != TPlanPhase::Preview || State.Busy() || !FSender) return;
  // The editor may have written, or a search have run, since the preview:
  // the plan goes out as the table stands now.
  plan::TPlanCheck check = plan::CheckPlan(FPlan->File, MD_XPort, PlanContext(*FAdapterDlg));
  if (!check.Valid()) {
    ClosePlan1Click();
    FSeams.Prompt->Message(ErrorsText(check.Errors, true));
    return;
  }
  FModel->SetPlan(PreviewOf(check));
  SetStatusText(plan::PlanSummary(check));
  FPlan->Check = std::move(check);
  const plan::TPlanCheck& checked = *FPlan->Check;
  if (checked.Writes.empty()) {
    FSeams.Prompt->Message("Nothing to change.");
    return;
  }
  if (!FSeams.Prompt->Confirm("Apply " + std::to_string(checked.ChangedFields()) +
                              " changes to " + std::to_string(checked.ChangedControllers()) +
                              " controllers?")) {
    return;
  }
  FPlan->Runner = std::make_unique<plan::TPlanRunner>(FCore, *FSender, FAdapterDlg->Result);
  FPlan->Runner->OnProgress([this](const plan::TRunProgress& progress) {
    FPlan->Progress = progress;
    JvProgressBar1->SetText(QString("%1 of %2").arg(progress.Ended).arg(progress.Total));
    if (progress.Phase == plan::TRunPhase::Writing) {
      JvProgressBar1->SetPosition(
          progress.Total == 0 ? 0 : static_cast<int>(100 * progress.Ended / progress.Total));
    }
  });
  if (!FPlan->Runner->Start(checked.Writes, {kWritesInFlight})) {
    FPlan->Runner.reset();
    return;
  }
  FPlan->Phase = TPlanPhase::Running;
  FPlan->Cancelling = false;
  UpdatePlanCommands();
}

void TMainFrm::CancelPlanClick() {
  if (!FPlan || FPlan->Phase != TPlanPhase::Running || FPlan->Cancelling) return;
  FPlan->Runner->Cancel();
  FPlan->Cancelling = true;
  SetStatusText("Cancelled: the writes under way are waited for, no further one is sent.");
  UpdatePlanCommands();
}

void TMainFrm::ShowPlanReport() {
  FPlan->Report = FPlan->Runner->Report();
  FPlan->Runner.reset();
  FPlan->Phase = TPlanPhase::Reported;
  JvProgressBar1->SetText({});
  JvProgressBar1->SetPosition(0);
  const plan::TRunReport& report = *FPlan->Report;
  FModel->SetPlan(OutcomesOf(report));
  SetStatusText(plan::RunReportSummary(report));
  UpdatePlanCommands();
  if (FSeams.Prompt->MessageWithChoice(ReportText(report), "Save report...")) SavePlanReport();
}

void TMainFrm::SavePlanReport() {
  if (!FPlan || !FPlan->Report) return;
  const std::optional<TSaveChoice> choice =
      FSeams.SaveDialog->AskSavePath(this, {"Save report", "plan-report.csv"});
  if (!choice) return;
  const std::string text = plan::JsonReportFile(choice->Path)
                               ? plan::RunReportJson(*FPlan->Report)
                               : plan::RunReportCsv(*FPlan->Report);
  if (const auto failure = WriteTextFile(choice->Path, text)) {
    FSeams.Prompt->Message("The report could not be written to " + choice->Path + ": " + *failure);
    return;
  }
  SetStatusText("Report saved to " + choice->Path);
}

void TMainFrm::ClosePlan1Click() {
  if (!FPlan || FPlan->Phase == TPlanPhase::Running) return;
  const bool shown = FModel->HasPlan();
  TakePlanFromGrid();
  FPlan.reset();
  if (shown) StatusBar1->clear();
  UpdatePlanCommands();
}

void TMainFrm::TakePlanFromGrid() {
  if (!FPlan) return;
  FModel->SetPlan(std::nullopt);
  for (const auto& [column, width] : FPlan->Widths) DG_DeviceList->setColumnWidth(column, width);
  FPlan->Widths.clear();
}

void TMainFrm::UpdatePlanCommands() {
  const TPlanPhase phase = FPlan ? FPlan->Phase : TPlanPhase::Searching;
  const bool preview = FPlan && phase == TPlanPhase::Preview && FSender;
  const bool running = FPlan && phase == TPlanPhase::Running;
  BT_ApplyPlan->setEnabled(preview && !State.Busy());
  ApplyPlan1->setEnabled(preview);
  ClosePlan1->setEnabled(FPlan && (phase == TPlanPhase::Preview || phase == TPlanPhase::Reported));
  BT_CancelPlan->setVisible(running);
  BT_CancelPlan->setEnabled(running && !FPlan->Cancelling);
}

std::optional<int> TMainFrm::PlanProgress() const {
  if (!FPlan || FPlan->Phase != TPlanPhase::Running ||
      FPlan->Progress.Phase != plan::TRunPhase::Writing || FPlan->Progress.Total == 0) {
    return std::nullopt;
  }
  return static_cast<int>(100 * FPlan->Progress.Ended / FPlan->Progress.Total);
}

}  // namespace trelvix::gui
