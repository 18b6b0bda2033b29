// The program's core on a QCoreApplication, wired as the window wires it:
// the endpoint bound to the chosen adapter, the device table, the six
// sequences, the cyclic driver on a 50 ms timer and the datagram
// dispatcher, with the terminal in place of message boxes and controls.
// Each command runs the very sequences the window's buttons start.
#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <istream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/CliOptions.h"
#include "cli/OutsideEnd.h"
#include "cli/TerminalOutput.h"
#include "cli/TerminalPrompt.h"
#include "cli/TerminalView.h"
#include "core/ProgramCore.h"
#include "devices/DeviceTable.h"
#include "devices/PlainEditor.h"
#include "devices/PlatformArpCache.h"
#include "devices/TempIpAssignment.h"
#include "plan/PlannedWrite.h"
#include "plan/RunReport.h"
#include "net/UDPServer.h"
#include "program/AdapterSelection.h"
#include "program/DatagramSender.h"
#include "program/MainState.h"
#include "xport/SetupRecordFiles.h"

namespace trelvix::cli {

class TCommandRunner {
 public:
  TCommandRunner(const program::TAdapterChoice& adapter, TTerminalOutput& out, std::istream& in,
                 bool answerYes, TOutsideEnd& end);
  ~TCommandRunner();

  // When the command must have ended (--timeout). A WMX-OS answer to a write
  // counts until shortly before it, not only within the window's second.
  void SetDeadline(std::chrono::steady_clock::time_point at) { FDeadline = at; }

  // Binds the endpoint to the adapter's address and port 30718.
  bool Open();

  // One full search, as the Search button starts it; ends idle and sorted.
  void Search();
  // Search, find TARGET, load its row, type the edits, Apply.
  int Set(const std::string& target, const TEditOptions& edits);
  // Search, find TARGET, Factory Defaults.
  int FactoryDefaults(const std::string& target);
  // A search, so that an address a listed controller answers from is asked
  // about; the temporary address; then a search when it was assigned.
  int TempIp(const std::string& mac, const std::string& ip, arp::TArpCache& arp,
             devices::TPortOneConnector& connector);

  // A checked plan's writes, in their order, and the one search that
  // verifies them; after the search the plan was checked against.
  plan::TRunReport RunPlan(std::vector<plan::TPlannedWrite> writes);

  const devices::TDeviceTable& Table() const { return FTable; }
  const program::TMainState& State() const { return FState; }

 private:
  void RunUntilIdle();
  // Makes TARGET's row current; false (and says so) when no row matches, or
  // when its MAC address answers from more than one address.
  bool SelectTarget(const std::string& target);
  // Runs what a command started and turns its end into an exit code. From
  // the first datagram that leaves, an end from outside says `sent()`.
  int AwaitWrite(int messagesBefore, std::function<std::string()> sent);
  void DataReceived();
  // The WMX-OS write's wait: what is left of the deadline, within bounds.
  int BroadcastWriteWaitMs() const;

  // The sequences' sender: tells the command which of its datagrams left.
  class TWatchedSender : public program::TDatagramSender {
   public:
    TWatchedSender(program::TDatagramSender& inner, TCommandRunner& runner)
        : FInner(inner), FRunner(runner) {}
    int Send(std::span<const std::uint8_t> datagram, const std::string& host) override;

   private:
    program::TDatagramSender& FInner;
    TCommandRunner& FRunner;
  };

  TTerminalOutput& FOut;
  TTerminalPrompt FPrompt;
  QTimer FTimer;
  TTerminalView FView;
  program::TAdapterChoice FAdapter;
  std::optional<std::chrono::steady_clock::time_point> FDeadline;
  core::TProgramCore FCore;
  program::TMainState& FState = FCore.State();
  devices::TDeviceTable& FTable = FCore.Table();
  net::TUDPServer FEndpoint;
  program::TEndpointSender FEndpointSender{FEndpoint};
  TWatchedSender FSender{FEndpointSender, *this};
  TOutsideEnd& FEnd;
  // While a write is awaited: what went out, in words; and what had gone out
  // before the datagram being sent.
  std::function<std::string()> FSentReport;
  std::string FSentSoFar;
  devices::TPlainEditor FEditor{FTable};
  // The window's installation folder holds the factory records for both front ends.
  xport::TDataFolderRecordFiles FRecordFiles{"trelvix"};
  // The ARP cache as the window changes it (on Linux the helper beside the
  // program, else where the package put it): a search that fills the
  // neighbour table has it cleared for its broadcast.
  std::unique_ptr<arp::TArpCache> FArp =
      devices::MakePlatformArpCache(QCoreApplication::applicationDirPath().toStdString());
};

}  // namespace trelvix::cli
