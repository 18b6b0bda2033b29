/*
 * Runs the plan command in one of two ways. With a template source it searches and prints a CSV
 * template built from the search table, naming on standard error what was left out. Otherwise it
 * reads the plan file and stops early on issues about the file as a whole. It then searches,
 * checks the plan against the table and the adapter's context, and shows the preview. Only a valid
 * plan with --apply and writes to make goes on to a confirmation, the run, its report and an
 * optional report file, and each stop returns its own exit code.
 */
#include "cli/PlanCommand.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "cli/ExitCodes.h"
#include "cli/PlanFormats.h"
#include "cli/PlanReportFormats.h"
#include "cli/TerminalPrompt.h"
#include "plan/PlanCheck.h"
#include "plan/PlanFile.h"
#include "plan/PlanTemplate.h"

namespace trelvix::cli {
namespace {

// The file's bytes, or why not: one too large is not read at all.
std::optional<std::string> ReadFile(const std::string& path, TTerminalOutput& err) {
  // Opened at the end so that tellg gives the size before any byte is read; a missing or
  // unreadable file fails here.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    err.Line("trelvix-cli: cannot read the plan file " + path);
    return std::nullopt;
  }
  const std::streamoff size = file.tellg();
  // A negative tellg means the size could not be found; a size equal to the limit is refused as
  // well, and such a file is never read.
  if (size < 0 || static_cast<std::size_t>(size) >= plan::kMaxPlanBytes) {
    err.Line(plan::kPlanTooLarge);
    return std::nullopt;
  }
  // Sized first, then filled in one read from the start; a short read is reported as an error
  // rather than giving a cut-off plan.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  file.seekg(0);
  if (!file.read(bytes.data(), size)) {
    err.Line("trelvix-cli: cannot read the plan file " + path);
    return std::nullopt;
  }
  return bytes;
}

int Template(TCommandRunner& runner, const TCliOptions& options,
             const program::TAdapterChoice& adapter, TTerminalOutput& err, std::ostream& out) {
  // The template is built from the search's table, so the search has to run before
  // MakePlanTemplate reads it.
  runner.Search();
  const auto made = plan::MakePlanTemplate(
      runner.Table(),
      {*options.Plan.TemplateFrom, options.Edits.Mask, options.Edits.Gateway,
       options.Plan.HostNamePrefix},
      adapter.IpAdr, adapter.NetMask);
  // The maker gives either a reason or the template; a reason is a usage error and nothing goes to
  // standard output.
  if (const auto* why = std::get_if<std::string>(&made)) {
    err.Line("trelvix-cli: " + *why);
    return kExitUsage;
  }
  const plan::TPlanTemplate& t = std::get<plan::TPlanTemplate>(made);
  // What was left out goes to standard error, so standard output carries the CSV alone.
  for (const std::string& left : t.LeftOut) err.Line("Left out: " + left);
  out << t.Csv;
  return kExitDone;
}

}  // namespace

int RunPlanCommand(TCommandRunner& runner, const TCliOptions& options,
                   const program::TAdapterChoice& adapter, TTerminalOutput& err,
                   std::ostream& out, std::istream& in) {
  // A template request does not read the plan file at all.
  if (options.Plan.TemplateFrom) return Template(runner, options, adapter, err, out);

  const std::optional<std::string> bytes = ReadFile(options.Plan.File, err);
  if (!bytes) return kExitUsage;
  const plan::TPlanFile file = plan::ReadPlan(*bytes);
  // A file refused as a whole says so alone; no search is worth making for it.
  bool refused = false;
  for (const plan::TPlanIssue& e : file.Errors) {
    if (e.Line == 0) {
      err.Line(e.Text);
      refused = true;
    }
  }
  if (refused) return kExitUsage;

  // The check compares the plan with what the search found, so the search runs only for a file
  // that was not refused.
  runner.Search();
  plan::TPlanContext context{adapter.IpAdr, adapter.NetMask, options.Plan.SkipMissing,
                             options.Plan.Via};
  const plan::TPlanCheck check = plan::CheckPlan(file, runner.Table(), context);
  // Applied, the report is the command's list; the preview is what is asked about.
  if (options.Plan.Apply) {
    // With --apply the preview goes to standard error as a table whatever the format, which leaves
    // standard output to the run report.
    err.Line(FormatPlanPreview(check, TOutputFormat::Table));
  } else {
    out << FormatPlanPreview(check, options.Format);
  }
  for (const plan::TPlanIssue& w : check.Warnings) err.Line("warning: " + PlanIssueLine(w));
  for (const plan::TPlanIssue& e : check.Errors) err.Line(PlanIssueLine(e));
  if (check.NeedsVia) {
    err.Line("A free interim address given with --via ADDRESS breaks such a cycle.");
  }
  err.Line(PlanSummary(check));
  // An invalid plan stops here with or without --apply; one error reads "The plan has 1 error;
  // nothing was sent."
  if (!check.Valid()) {
    err.Line("The plan has " + std::to_string(check.Errors.size()) +
             (check.Errors.size() == 1 ? " error" : " errors") + "; nothing was sent.");
    return kExitUsage;
  }
  if (!options.Plan.Apply) return kExitDone;
  // A valid plan with no writes is success without any question.
  if (check.Writes.empty()) {
    err.Line("Nothing to change.");
    return kExitDone;
  }
  // --yes answers without reading standard input; any answer but y or yes, or the end of input,
  // cancels with the refusal code.
  TTerminalPrompt prompt(err, in, options.Yes);
  if (!prompt.Confirm("Apply " + std::to_string(check.ChangedFields()) + " changes to " +
                      std::to_string(check.ChangedControllers()) + " controllers?")) {
    err.Line("Cancelled: nothing was sent.");
    return kExitRefused;
  }
  const plan::TRunReport report = runner.RunPlan(check.Writes);
  out << FormatRunReport(report, options.Format);
  err.Line(RunReportSummary(report));
  // The report file's format follows its name, not --format; a failed flush makes the exit code a
  // refusal even though the run took place.
  if (options.Plan.Report) {
    std::ofstream file(*options.Plan.Report, std::ios::binary);
    file << FormatRunReport(report, ReportFileFormat(*options.Plan.Report));
    if (!file.flush()) {
      err.Line("trelvix-cli: cannot write the report to " + *options.Plan.Report);
      return kExitRefused;
    }
  }
  // Success needs every controller done and at least one controller in the report, so an empty
  // report counts as a refusal.
  return report.AllDone() && !report.Controllers.empty() ? kExitDone : kExitRefused;
}

}  // namespace trelvix::cli
