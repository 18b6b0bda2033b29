#include "cli/CommandRunner.h"

#include <QEventLoop>

#include <exception>

#include "arp/MacAddressText.h"
#include "cli/EditOptions.h"
#include "cli/ExitCodes.h"
#include "devices/ApplyCommand.h"
#include "devices/FactoryDefaultsCommand.h"
#include "net/IpText.h"

namespace trelvix::cli {
namespace {

constexpr const char* kPort = "30718";

}  // namespace

TCommandRunner::TCommandRunner(const program::TAdapterChoice& adapter, TTerminalOutput& out,
                               std::istream& in, bool answerYes)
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
      FAdapter(adapter) {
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
      FTable.MoveTo(i);
      return true;
    }
  }
  FOut.Line("trelvix-cli: no controller " + target + " in the table");
  return false;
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
  devices::BT_ApplyClick(FEditor, FTable, FState, FPrompt, [this] { FView.SetStatusText(""); },
                         FAdapter.IpAdr);
  return AwaitWrite(before);
}

int TCommandRunner::FactoryDefaults(const std::string& target) {
  Search();
  if (!SelectTarget(target)) return kExitUsage;
  const int before = FPrompt.MessageCount();
  devices::FactoryDefaults1Click(FTable, FState, FPrompt);
  return AwaitWrite(before);
}

int TCommandRunner::AwaitWrite(int messagesBefore) {
  if (FState.WriteOutcome != program::TWriteOutcome::Running) {
    // A refusal has said why; a Cancel has not.
    if (FPrompt.MessageCount() == messagesBefore) FOut.Line("Cancelled: nothing was sent.");
    return kExitRefused;
  }
  const std::string mac = FTable.AsString(devices::TField::MACAddress);
  const int beforeRun = FPrompt.MessageCount();
  RunUntilIdle();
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
      if (!told && row) {
        FOut.Line("Controller " + mac + " answers at " + row->AsString(devices::TField::IpAdr) +
                  ".");
      }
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

int TCommandRunner::TempIp(const std::string& mac, const std::string& ip, arp::TArpCache& arp,
                           devices::TPortOneConnector& connector) {
  switch (devices::AssignTempIp(mac, ip, FAdapter.AdapterIndex, arp, connector, FPrompt)) {
    case devices::TTempIpOutcome::InvalidMac:
      return kExitUsage;
    case devices::TTempIpOutcome::ArpRefused:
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
