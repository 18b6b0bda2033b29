#include "core/ProgramCore.h"

#include <random>

#include "net/SocketTypes.h"
#include "net/UDPServer.h"

namespace trelvix::core {

TProgramCore::TProgramCore() {
  // Each run its own id, so that replies meant for an earlier run are not taken.
  // The system's random source, not a seeded sequence: two runs started in the
  // same instant must not share an id.
  std::random_device source;
  FState.WMXOSSessionID = std::uniform_int_distribution<int>(0, 65534)(source);
}

void TProgramCore::Assemble(const TFrontEndParts& parts) {
  FOwnSequences =
      std::make_unique<TProgramSequences>(FState, FTable, parts.Sender, parts.Adapter, parts.View,
                                          parts.Prompt, parts.Editor, parts.RecordFiles, parts.Arp);
  FHooks = FOwnSequences.get();
  AssembleDriver(parts.View);
}

void TProgramCore::Assemble(program::TSequenceHooks& hooks, program::TShellView& view) {
  FOwnSequences.reset();
  FHooks = &hooks;
  AssembleDriver(view);
}

void TProgramCore::AssembleDriver(program::TShellView& view) {
  FDriver = std::make_unique<TCyclicDriver>(FState, FTable, *FHooks, view);
  FDispatcher = std::make_unique<TDatagramDispatcher>(FState, FTable, *FHooks);
  Attach(FAttached);
}

void TProgramCore::Attach(program::TAttachedSequence* sequence) {
  FAttached = sequence;
  if (FDriver) FDriver->Attach(sequence);
  if (FDispatcher) FDispatcher->Attach(sequence);
}

void TProgramCore::ReadAndDispatch(net::TUDPServer& endpoint) {
  net::TReadBuffer buffer;
  net::TSockAddrIn from;
  const int n = endpoint.ReadBuffer(buffer, static_cast<int>(buffer.size()), from);
  if (n <= 0) return;
  Dispatch(net::TDatagram(buffer.data(), static_cast<std::size_t>(n)),
           endpoint.SockAddrToAddress(from));
}

void TProgramCore::Dispatch(net::TDatagram datagram, const std::string& sender) {
  FDispatcher->DispatchDatagram(datagram, sender);
}

}  // namespace trelvix::core
