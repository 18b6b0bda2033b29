// The program without a front end, wired once for the window, trelvix-cli and
// the tests: the state, the device table, both families' sequences, the
// cyclic driver and the dispatcher of received datagrams.
//
// It is made in two steps because the front end's editor reads the table:
// the table exists first, the front end builds its editor on it, and then
// hands its parts in to have the sequences composed.
#pragma once

#include <memory>
#include <string>

#include "core/CyclicDriver.h"
#include "core/DatagramDispatcher.h"
#include "core/ProgramSequences.h"
#include "devices/DeviceTable.h"
#include "net/Datagram.h"
#include "program/MainState.h"

namespace trelvix::net {
class TUDPServer;
}

namespace trelvix::core {

// What a front end brings to the sequences.
struct TFrontEndParts {
  program::TDatagramSender& Sender;
  const program::TAdapterChoice& Adapter;
  program::TShellView& View;
  program::TPrompt& Prompt;
  const devices::TEditorValues& Editor;
  const xport::TSetupRecordFiles& RecordFiles;
  // Clears the adapter's neighbour entries when a search fills the table; may be absent.
  arp::TArpCache* Arp = nullptr;
};

class TProgramCore {
 public:
  // The state, with a fresh WMX-OS session id, and an empty table.
  TProgramCore();
  // Both steps at once, for a front end whose editor does not read the table.
  explicit TProgramCore(const TFrontEndParts& parts) : TProgramCore() { Assemble(parts); }
  TProgramCore(const TProgramCore&) = delete;
  TProgramCore& operator=(const TProgramCore&) = delete;

  // Composes both families' sequences from the front end's parts.
  void Assemble(const TFrontEndParts& parts);
  // Drives sequences made elsewhere (a test's recording hooks).
  void Assemble(program::TSequenceHooks& hooks, program::TShellView& view);

  program::TMainState& State() { return FState; }
  const program::TMainState& State() const { return FState; }
  devices::TDeviceTable& Table() { return FTable; }
  const devices::TDeviceTable& Table() const { return FTable; }
  TCyclicDriver& Driver() { return *FDriver; }
  program::TSequenceHooks& Sequences() { return *FHooks; }
  // Adds a sequence from above the core to the tick and the dispatcher, or
  // takes it away (null). Kept when the core is assembled again.
  void Attach(program::TAttachedSequence* sequence);

  // Reads the endpoint's next datagram and dispatches it. An error raised
  // while it is handled reaches the caller, which tells it its own way.
  void ReadAndDispatch(net::TUDPServer& endpoint);
  void Dispatch(net::TDatagram datagram, const std::string& sender);

 private:
  void AssembleDriver(program::TShellView& view);

  program::TMainState FState;
  devices::TDeviceTable FTable;
  std::unique_ptr<TProgramSequences> FOwnSequences;
  program::TSequenceHooks* FHooks = nullptr;
  std::unique_ptr<TCyclicDriver> FDriver;
  std::unique_ptr<TDatagramDispatcher> FDispatcher;
  program::TAttachedSequence* FAttached = nullptr;
};

}  // namespace trelvix::core
