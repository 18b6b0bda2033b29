/*
 * Runs one parsed command against a chosen network adapter and returns a process exit code.
 * Adapters are listed first, and the adapters command ends there; every other command needs
 * PickAdapter to settle on exactly one adapter. A TCommandRunner then opens on that adapter and
 * carries out search, set, factory-defaults, plan or temp-ip. Both the TOutsideEnd watch and the
 * runner's deadline come from --timeout, and the runner's deadline counts from the start of this
 * function.
 */
#include "cli/CliProgram.h"

#include <QCoreApplication>

#include "cli/AdapterPick.h"
#include "cli/CommandRunner.h"
#include "cli/DeviceListFormats.h"
#include "cli/ExitCodes.h"
#include "cli/OutsideEnd.h"
#include "cli/PlanCommand.h"
#include "devices/AddressRules.h"
#include "devices/DeviceListText.h"
#include "devices/PlatformArpCache.h"
#include "devices/TcpPortOneConnector.h"

namespace trelvix::cli {

int RunCliProgram(const TCliOptions& options, TTerminalOutput& err, std::ostream& out,
                  std::istream& in) {
  // Taken before adapter listing, so the runner's deadline includes the time spent listing.
  const auto started = std::chrono::steady_clock::now();
  TOutsideEnd end(std::chrono::seconds(options.TimeoutSeconds),
                  "trelvix-cli: no result after " + std::to_string(options.TimeoutSeconds) +
                      " s (--timeout); giving up.",
                  kExitRefused);
  // A listing problem is only reported; whatever rows came back are still used.
  const program::TAdapterListing listing = program::MakePlatformAdapterLister()->List();
  if (listing.Problem) err.Line(std::string(program::kProblemFindingAdapters));
  const std::vector<program::TAdapterRow> rows = program::AdapterRows(listing);

  if (options.Command == TCommand::Adapters) {
    if (rows.empty()) {
      err.Line(std::string(program::kNoAdaptersFound));
      return kExitRefused;
    }
    out << devices::PrintableLines(AdapterList(rows));
    return kExitDone;
  }

  // A pick problem prints the adapter list so the user can pass --adapter. A bare "no adapters"
  // ends with kExitRefused; the other problems end with kExitUsage.
  const auto picked = PickAdapter(rows, options.Adapter);
  if (const auto* problem = std::get_if<TPickProblem>(&picked)) {
    switch (*problem) {
      case TPickProblem::NoAdapters:
        err.Line(std::string(program::kNoAdaptersFound));
        return kExitRefused;
      case TPickProblem::NotNamed:
        err.Line("trelvix-cli: several adapter addresses; choose one with --adapter ADDR:");
        break;
      case TPickProblem::Unknown:
        err.Line("trelvix-cli: no adapter has the address " + *options.Adapter +
                 "; choose one of:");
        break;
    }
    err.Line(AdapterList(rows));
    return kExitUsage;
  }
  const program::TAdapterChoice& adapter = std::get<program::TAdapterChoice>(picked);

  if (options.Command == TCommand::TempIp) {
    // Judged on the adapter's subnet before the ARP cache is touched.
    if (auto error = devices::TempAddressError(options.Ip, adapter.IpAdr, adapter.NetMask)) {
      err.Line("trelvix-cli: " + *error);
      return kExitUsage;
    }
  }
  TCommandRunner runner(adapter, err, in, options.Yes, end);
  runner.SetDeadline(started + std::chrono::seconds(options.TimeoutSeconds));
  // When Open fails, nothing is printed here and the exit code is kExitRefused.
  if (!runner.Open()) return kExitRefused;
  switch (options.Command) {
    case TCommand::Search:
      runner.Search();
      out << FormatDeviceList(runner.Table(), options.Format);
      // The list is printed all the same; the status line has said what it lacks.
      return runner.State().Shortfall.Empty() ? kExitDone : kExitRefused;
    case TCommand::Set:
      return runner.Set(options.Target, options.Edits);
    case TCommand::FactoryDefaults:
      return runner.FactoryDefaults(options.Target);
    case TCommand::Plan:
      return RunPlanCommand(runner, options, adapter, err, out, in);
    case TCommand::TempIp: {
      const std::string folder = QCoreApplication::applicationDirPath().toStdString();
      const std::unique_ptr<arp::TArpCache> arp = devices::MakePlatformArpCache(folder);
      // The permanent entry must not outlive the run, however it ends: a
      // timeout or a signal flushes from the watch's thread, with its own cache.
      const std::shared_ptr<arp::TArpCache> undoArp = devices::MakePlatformArpCache(folder);
      // The closure holds its own copy of the shared_ptr, so undoArp stays alive as long as the
      // undo does, even after this scope ends.
      end.SetUndo([undoArp, index = adapter.AdapterIndex] { undoArp->Flush(index); });
      devices::TTcpPortOneConnector connector;
      const int code = runner.TempIp(options.Mac, options.Ip, *arp, connector);
      // The device table is printed only when temp-ip succeeds; the ARP entry is flushed either
      // way.
      if (code == kExitDone) out << FormatDeviceList(runner.Table(), options.Format);
      // The permanent entry goes when the run ends, as when the window closes.
      arp->Flush(adapter.AdapterIndex);
      return code;
    }
    default:
      return kExitUsage;
  }
}

}  // namespace trelvix::cli
