// The plan's apply-and-verify, timed on a live segment: runs inside the PC's
// namespace (bench/plan-apply.sh makes it), searches, gives every controller
// found a new address and gateway (and a WMX-OS one a host name), runs the
// plan with its one verifying search, and prints how long that took and how
// many controllers were verified. Exit 0 only when every one was.
//
//   plan_apply_run ADAPTER_IP NETMASK BROADCAST XPORT_TO WMXOS_TO GATEWAY NAME_PREFIX
//   (XPORT_TO, WMXOS_TO: the first new address of each family, counted on in MAC order)
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "core/ProgramCore.h"
#include "devices/AddressOctets.h"
#include "devices/PlainEditor.h"
#include "net/UDPServer.h"
#include "plan/PlanRunner.h"
#include "program/Prompt.h"
#include "program/ShellView.h"
#include "xport/SetupRecord.h"
#include "xport/SetupRecordFiles.h"

namespace {

using namespace trelvix;
using devices::TField;

// Prints every non-empty status text on stderr, so a run shows its progress there; all other view
// calls are empty.
class TQuietView : public program::TShellView {
 public:
  void SetProgress(int) override {}
  void SetStatusText(const std::string& text) override {
    if (!text.empty()) std::cerr << text << "\n";
  }
  void SetBusyCursor(bool) override {}
  void SetMenusEnabled(bool) override {}
  void SetApplyEnabled(bool) override {}
  void SetSearchEnabled(bool) override {}
  void SetGridEnabled(bool) override {}
  void RepaintGrid() override {}
  void SetTimerEnabled(bool) override {}
};

class TLoggingPrompt : public program::TPrompt {
 public:
  void Message(const std::string& text) override { std::cerr << text << "\n"; }
  // Answers yes to every question, so no step of the run is declined.
  bool Confirm(const std::string&) override { return true; }
};

std::uint32_t Value(const std::string& dotted) {
  return devices::AddressValue(*devices::ParseAddress(dotted));
}

// The reverse of Value: the most significant byte becomes the first octet.
devices::TOctets Octets(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

}  // namespace

int main(int argc, char** argv) {
  // The program name plus seven arguments make eight.
  if (argc != 8) {
    std::cerr << "usage: plan_apply_run ADAPTER_IP NETMASK BROADCAST XPORT_TO WMXOS_TO GATEWAY "
                 "NAME_PREFIX\n";
    return 2;
  }
  QCoreApplication app(argc, argv);
  const std::string gateway = argv[6];
  const std::string namePrefix = argv[7];

  net::TUDPServer endpoint;
  program::TEndpointSender sender(endpoint);
  // The adapter is built from the first three arguments; argv[1] is also the address the endpoint
  // binds to below.
  program::TAdapterChoice adapter{1, argv[1], argv[2], argv[3], "02-00-00-00-00-01"};
  TQuietView view;
  TLoggingPrompt prompt;
  // The editor needs the core's table, so the core is constructed first and assembled only once
  // the editor exists.
  core::TProgramCore core;
  devices::TPlainEditor editor(core.Table());
  xport::TDataFolderRecordFiles files("trelvix");
  core.Assemble({sender, adapter, view, prompt, editor, files});
  endpoint.SetOnDataReceived(
      [&](net::TCustomUDPSocket&, int, const std::string&, const std::string&) {
        core.ReadAndDispatch(endpoint);
      });
  endpoint.SetPort("30718");
  endpoint.SetBindingIP(adapter.IpAdr);
  if (!endpoint.Open()) {
    std::cerr << "cannot open the endpoint on " << adapter.IpAdr << "\n";
    return 1;
  }

  // The driver at its own pace, as the front ends run it.
  const auto runUntilIdle = [&] {
    do {
      QDeadlineTimer tick(program::kTimerIntervalMs);
      while (!tick.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      core.Driver().Timer1Timer();
    } while (core.State().Busy());
    core.Driver().Timer1Timer();
  };
  using TClock = std::chrono::steady_clock;
  const auto seconds = [](TClock::time_point from) {
    return std::chrono::duration<double>(TClock::now() - from).count();
  };

  const auto searchStart = TClock::now();
  core.Driver().Timer1Timer();
  core.Driver().BT_SearchAllClick();
  runUntilIdle();
  const double searchSeconds = seconds(searchStart);

  // Every controller found, in MAC order, its family's next new address.
  const devices::TDeviceTable& table = core.Table();
  // Sorts row indexes instead of rows, leaving the table as it is. MACs are compared as text,
  // which matches numeric order as long as every MAC is written in the same fixed-width form.
  std::vector<std::size_t> rows(table.RecordCount());
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = i;
  std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
    return table.Row(a).AsString(TField::MACAddress) < table.Row(b).AsString(TField::MACAddress);
  });
  std::uint32_t nextXPort = Value(argv[4]);
  std::uint32_t nextWmx = Value(argv[5]);
  std::vector<plan::TPlannedWrite> writes;
  for (std::size_t r : rows) {
    const devices::TDeviceRow& row = table.Row(r);
    plan::TPlannedWrite w;
    w.Mac = row.AsString(TField::MACAddress);
    w.CurrentAddress = row.AsString(TField::IpAdr);
    const std::vector<std::uint8_t> setup0 = row.AsBytes(TField::Setup0);
    // A row with a first setup record is treated as an XPort and keeps its decoded settings,
    // changing only the address. Any other row is treated as WMX-OS, with DHCP off and its mask,
    // remote host and port taken from the row.
    if (!setup0.empty()) {
      w.Family = plan::TFamily::XPort;
      w.Settings = xport::DecodeSetupRecord(setup0);
      w.Settings.IpAddress = Octets(nextXPort++);
    } else {
      w.Family = plan::TFamily::WmxOs;
      w.Settings.Dhcp = false;
      w.Settings.IpAddress = Octets(nextWmx++);
      w.Settings.NetMask = *devices::ParseAddress(row.AsString(TField::Netmask));
      w.Settings.RemoteHost = *devices::ParseAddress(row.AsString(TField::RemoteHost));
      w.Settings.LocalPort = row.AsInteger(TField::LocalPort);
      // The number is the position among all writes, XPorts included, so with prefix "wmx" the
      // fifth write is named "wmx005". The 16-byte buffer cuts a name at 15 characters.
      char name[16];
      std::snprintf(name, sizeof name, "%s%03zu", namePrefix.c_str(), writes.size() + 1);
      w.Settings.HostName = name;
      w.Expected.push_back({TField::Hostname, w.Settings.HostName});
    }
    // Every controller gets the same gateway, and its new address and gateway are both listed as
    // values the verifying search must find.
    w.Settings.Gateway = *devices::ParseAddress(gateway);
    w.Expected.push_back({TField::IpAdr, devices::DottedAddress(w.Settings.IpAddress)});
    w.Expected.push_back({TField::Gateway, gateway});
    writes.push_back(std::move(w));
  }
  const std::size_t planned = writes.size();

  plan::TPlanRunner runner(core, sender, adapter);
  double writtenSeconds = 0;
  const auto applyStart = TClock::now();
  // Records the time of each Verifying report, so writtenSeconds holds the time of the last one;
  // the verifying time printed below is the rest of the apply time.
  runner.OnProgress([&](const plan::TRunProgress& p) {
    if (p.Phase == plan::TRunPhase::Verifying) writtenSeconds = seconds(applyStart);
  });
  // Start refuses while a sequence is still running; the run then ends with status 1.
  if (!runner.Start(std::move(writes))) {
    std::cerr << "the program was busy\n";
    return 1;
  }
  runUntilIdle();
  const double applySeconds = seconds(applyStart);

  const plan::TRunReport& report = runner.Report();
  // Lists each controller that did not finish as Done, with its outcome and the reason given.
  for (const auto& c : report.Controllers) {
    if (c.Outcome != plan::TOutcome::Done) {
      std::cerr << c.Mac << ": " << plan::OutcomeText(c.Outcome) << ": " << c.Reason << "\n";
    }
  }
  std::printf("search before the plan: %.2f s, %zu controllers\n", searchSeconds, planned);
  std::printf("plan applied and verified: %.2f s (writes %.2f s, verifying search %.2f s), "
              "%zu done, %zu not\n",
              applySeconds, writtenSeconds, applySeconds - writtenSeconds,
              report.Count(plan::TOutcome::Done), planned - report.Count(plan::TOutcome::Done));
  // Prints the same results as KEY=value lines, so a script can read them.
  std::printf("PLAN_SECONDS=%.3f\nPLAN_DONE=%zu\n", applySeconds,
              report.Count(plan::TOutcome::Done));
  // A run that found no controllers also exits 1, even though no write failed.
  return report.AllDone() && planned > 0 ? 0 : 1;
}
