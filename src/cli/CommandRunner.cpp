#include "cli/CommandRunner.h"

#include <QEventLoop>

#include <algorithm>
#include <exception>

#include "arp/MacAddressText.h"
#include "cli/EditOptions.h"
#include "cli/ExitCodes.h"
#include "cli/WriteReport.h"
#include "devices/ApplyCommand.h"
#include "devices/ConflictGuard.h"
#include "devices/FactoryDefaultsCommand.h"
#include "devices/NetworkSettings.h"
#include "net/IpText.h"
#include "plan/PlanRunner.h"

namespace trelvix::cli {
namespace {

constexpr const char* kPort = "30718";
// Room left before the deadline for the command to say how the write ended.
constexpr std::chrono::milliseconds kDeadlineMargin{1000};
// A silent controller is not waited for beyond this, whatever the deadline.
constexpr int kLongestWriteWaitMs = 30000;

// The ARP cache as the temporary assignment changes it: an end from outside
// waits for a change under way, so that its flush removes an entry just made.
class THeldArpCache : public arp::TArpCache {
 public:
  THeldArpCache(arp::TArpCache& inner, TOutsideEnd& end) : FInner(inner), FEnd(end) {}
  arp::TArpResult Flush(int interfaceIndex) override {
    return FEnd.Hold([&] { return FInner.Flush(interfaceIndex); });
  }
  arp::TArpResult AddEntry(int interfaceIndex, const arp::TMacBytes& mac,
                           std::uint32_t address) override {
    return FEnd.Hold([&] { return FInner.AddEntry(interfaceIndex, mac, address); });
  }

 private:
  arp::TArpCache& FInner;
  TOutsideEnd& FEnd;
};

}  // namespace

int TCommandRunner::TWatchedSender::Send(std::span<const std::uint8_t> datagram,
                                         const std::string& host) {
  // A write refused before it went out (an invalid netmask) still asks for
  // the controller afterwards: those queries carry nothing.
  if (!FRunner.FSentReport || FRunner.FState.WriteOutcome != program::TWriteOutcome::Running) {
    return FInner.Send(datagram, host);
  }
  // Said before the datagram leaves, since an end may come the moment it has;
  // taken back when the platform refused it. Said anew for each datagram, so
  // that the words follow a write of several.
  const std::string report = FRunner.FSentReport();
  FRunner.FEnd.SetSent(report);
  const int code = FInner.Send(datagram, host);
  if (code == 0) {
    FRunner.FSentSoFar = report;
  } else {
    FRunner.FEnd.SetSent(FRunner.FSentSoFar);
  }
  return code;
}

TCommandRunner::TCommandRunner(const program::TAdapterChoice& adapter, TTerminalOutput& out,
                               std::istream& in, bool answerYes, TOutsideEnd& end)
    : FOut(out),
      FPrompt(out, in, answerYes),
      FView(out,
            [this](bool on) {
              if (on) {
                FTimer.start();
              } else {
                FTimer.stop();
              }
            }),
      FAdapter(adapter),
      FEnd(end) {
  FTimer.setInterval(program::kTimerIntervalMs);
  FCore.Assemble({FSender, FAdapter, FView, FPrompt, FEditor, FRecordFiles, FArp.get()});
  FEndpoint.SetOnDataReceived([this](net::TCustomUDPSocket&, int, const std::string&,
                                     const std::string&) { DataReceived(); });
}

TCommandRunner::~TCommandRunner() {
  FTimer.stop();
  FEndpoint.Close();
}

bool TCommandRunner::Open() {
  std::string failure;
  // Only the opening is reported; afterwards a failed send is a missing
  // reply, as in the window.
  FEndpoint.SetOnError(
      [&failure](net::TCustomUDPSocket&, int, const std::string& message) { failure = message; });
  FEndpoint.Close();
  FEndpoint.SetPort(kPort);
  FEndpoint.SetBindingIP(FAdapter.IpAdr);
  const bool open = FEndpoint.Open();
  FEndpoint.SetOnError(nullptr);
  if (!open) {
    FOut.Line("Cannot open UDP port " + std::string(kPort) + " on " + FAdapter.IpAdr +
              (failure.empty() ? std::string() : ": " + failure));
  }
  return open;
}

void TCommandRunner::DataReceived() {
  // As the window's message loop would show it in an error box.
  try {
    FCore.ReadAndDispatch(FEndpoint);
  } catch (const std::exception& e) {
    FPrompt.Message(e.what());
  }
}

void TCommandRunner::RunUntilIdle() {
  QEventLoop loop;
  // Done once a tick has found every sequence idle and so sorted the table.
  const auto tick = QObject::connect(&FTimer, &QTimer::timeout, &loop, [this, &loop] {
    FCore.Driver().Timer1Timer();
    if (!FState.Busy() && FCore.Driver().Idle()) loop.quit();
  });
  FTimer.start();
  loop.exec();
  FTimer.stop();
  QObject::disconnect(tick);
  FOut.Progress(0);
}

void TCommandRunner::Search() {
  FCore.Driver().BT_SearchAllClick();
  RunUntilIdle();
}

bool TCommandRunner::SelectTarget(const std::string& target) {
  const std::optional<arp::TMacBytes> mac = arp::ParseMacAddress(target);
  const std::string macText = mac ? arp::MacAddressText(*mac) : std::string();
  for (std::size_t i = 0; i < FTable.RecordCount(); ++i) {
    const devices::TDeviceRow& row = FTable.Row(i);
    if (row.AsString(devices::TField::IpAdr) == target ||
        (mac && row.AsString(devices::TField::MACAddress) == macText)) {
      // Which of the claimants is the controller cannot be told from here.
      if (auto why = devices::MacConflictText(FTable.Conflicts(),
                                              row.AsString(devices::TField::MACAddress))) {
        FOut.Line("trelvix-cli: " + *why);
        return false;
      }
      FTable.MoveTo(i);
      return true;
    }
  }
  FOut.Line("trelvix-cli: no controller " + target + " in the table");
  return false;
}

int TCommandRunner::BroadcastWriteWaitMs() const {
  if (!FDeadline) return program::kBroadcastWaitMs;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      *FDeadline - std::chrono::steady_clock::now() - kDeadlineMargin);
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(
      left.count(), program::kBroadcastWaitMs, kLongestWriteWaitMs));
}

int TCommandRunner::Set(const std::string& target, const TEditOptions& edits) {
  Search();
  if (!SelectTarget(target)) return kExitUsage;
  FEditor.ShowSelectedDevice();
  if (auto why = ApplyEditOptions(edits, FEditor, FPrompt, FAdapter.IpAdr)) {
    FOut.Line("trelvix-cli: " + *why);
    return kExitUsage;
  }
  const int before = FPrompt.MessageCount();
  FState.BroadcastWriteWaitMs = BroadcastWriteWaitMs();
  devices::BT_ApplyClick(FEditor, FTable, FState, FPrompt, [this] { FView.SetStatusText(""); },
                         FAdapter.IpAdr);
  // What the request carries: the editor's values as the sequence's first
  // step reads them. Taken now, for the editor follows the table, whose row
  // goes when the controller acknowledges.
  const std::string mac = FTable.AsString(devices::TField::MACAddress);
  const std::string address = FTable.AsString(devices::TField::IpAdr);
  const bool wmx = !devices::IsXPortDevice(FTable);
  const std::optional<devices::TNetworkSettings> settings = devices::NetworkSettingsOf(FEditor);
  return AwaitWrite(before, [mac, address, wmx, settings] {
    // Without whole settings Apply refused and nothing went out.
    return settings ? SentSettingsReport(mac, address, *settings, wmx) : std::string();
  });
}

int TCommandRunner::FactoryDefaults(const std::string& target) {
  Search();
  if (!SelectTarget(target)) return kExitUsage;
  const int before = FPrompt.MessageCount();
  FState.BroadcastWriteWaitMs = BroadcastWriteWaitMs();
  devices::FactoryDefaults1Click(FTable, FState, FPrompt);
  const std::string mac = FTable.AsString(devices::TField::MACAddress);
  const std::string address = FTable.AsString(devices::TField::IpAdr);
  if (!devices::IsXPortDevice(FTable)) {
    return AwaitWrite(before, [mac, address] {
      return SentResetReport(mac, address, devices::kWmxFactoryAddress);
    });
  }
  // Records 7 to 1 and then 0 go out one by one; the page index names the one
  // the last datagram carried, and stays at record 0 for the search after it.
  return AwaitWrite(before, [this, mac, address] {
    return SentDefaultRecordsReport(mac, address, FState.XPortSetupPageIndex - 1);
  });
}

int TCommandRunner::AwaitWrite(int messagesBefore, std::function<std::string()> sent) {
  if (FState.WriteOutcome != program::TWriteOutcome::Running) {
    // A refusal has said why; a Cancel has not.
    if (FPrompt.MessageCount() == messagesBefore) FOut.Line("Cancelled: nothing was sent.");
    return kExitRefused;
  }
  const std::string mac = FTable.AsString(devices::TField::MACAddress);
  const int beforeRun = FPrompt.MessageCount();
  FSentReport = std::move(sent);
  RunUntilIdle();
  FSentReport = nullptr;
  const bool told = FPrompt.MessageCount() > beforeRun;

  // The row the controller has now: read back after an XPort write, or the
  // error row a WMX-OS controller's refusal added beside the edited one.
  const devices::TDeviceRow* row = nullptr;
  for (std::size_t i = 0; i < FTable.RecordCount(); ++i) {
    const devices::TDeviceRow& r = FTable.Row(i);
    if (r.AsString(devices::TField::MACAddress) != mac) continue;
    if (!row || r.AsString(devices::TField::State) == devices::kStateError) row = &r;
  }
  switch (FState.WriteOutcome) {
    case program::TWriteOutcome::Done:
      // The status line has said where an XPort answers now, the box a WMX-OS success.
      return kExitDone;
    case program::TWriteOutcome::Refused:
      if (!told) {
        const std::string why = row ? row->AsString(devices::TField::Errormsg) : std::string();
        FOut.Line("Controller " + mac + " refused" + (why.empty() ? "." : ": " + why));
      }
      return kExitRefused;
    case program::TWriteOutcome::NoAnswer:
      if (!told) FOut.Line("Controller " + mac + " did not answer after the write.");
      return kExitRefused;
    default:
      FOut.Line("Controller " + mac + ": the command ended without a result.");
      return kExitRefused;
  }
}

plan::TRunReport TCommandRunner::RunPlan(std::vector<plan::TPlannedWrite> writes) {
  plan::TPlanRunner runner(FCore, FSender, FAdapter);
  runner.OnProgress([this](const plan::TRunProgress& progress) {
    if (progress.Total == 0) return;
    FOut.Progress(std::clamp(static_cast<int>(100 * progress.Ended / progress.Total), 1, 100));
  });
  // An end from outside names every write that went out, in the order they left.
  std::vector<std::string> sent;
  runner.OnSending([this, &runner, &sent](std::size_t index, bool leaving) {
    const plan::TPlannedWrite& write = runner.Writes()[index];
    if (leaving) {
      sent.push_back(SentSettingsReport(write.Mac, write.CurrentAddress, write.Settings,
                                        write.Family == plan::TFamily::WmxOs));
    } else {
      sent.pop_back();
    }
    std::string report;
    for (const std::string& line : sent) report += (report.empty() ? "" : "\n") + line;
    FEnd.SetSent(report);
  });
  // The search before has ended idle, so nothing keeps the run from starting.
  if (!runner.Start(std::move(writes))) {
    FOut.Line("trelvix-cli: the program is busy; the plan was not started.");
    return {};
  }
  RunUntilIdle();
  return runner.Report();
}

int TCommandRunner::TempIp(const std::string& mac, const std::string& ip, arp::TArpCache& arp,
                           devices::TPortOneConnector& connector) {
  // The window asks about the addresses of the list it shows; here the list
  // is found first. A MAC that is no MAC needs no list to be refused.
  if (arp::ParseMacAddress(mac)) Search();
  THeldArpCache held(arp, FEnd);
  switch (devices::AssignTempIp(mac, ip, FAdapter.AdapterIndex, held, connector, FPrompt,
                                &FTable)) {
    case devices::TTempIpOutcome::InvalidMac:
      return kExitUsage;
    case devices::TTempIpOutcome::ArpRefused:
      return kExitRefused;
    case devices::TTempIpOutcome::Cancelled:
      FOut.Line("Cancelled: nothing was sent.");
      return kExitRefused;
    case devices::TTempIpOutcome::Assigned:
      break;
  }
  Search();
  // The window leaves it to the technician's eye whether the controller
  // took the address; a script needs the answer in the exit code.
  const std::string macText = arp::MacAddressText(*arp::ParseMacAddress(mac));
  const std::string address = net::InetNtoa(net::InetAddr(ip));
  for (std::size_t i = 0; i < FTable.RecordCount(); ++i) {
    const devices::TDeviceRow& row = FTable.Row(i);
    if (row.AsString(devices::TField::MACAddress) == macText &&
        row.AsString(devices::TField::IpAdr) == address) {
      return kExitDone;
    }
  }
  FOut.Line("Controller " + macText + " does not answer at " + address + ".");
  return kExitRefused;
}

}  // namespace trelvix::cli
