#include "core/ProgramCore.h"

#include <QRandomGenerator>

#include "net/SocketTypes.h"
#include "net/UDPServer.h"

namespace trelvix::core {

TProgramCore::TProgramCore() {
  // Each run its own id, so that replies meant for an earlier run are not taken.
  FState.WMXOSSessionID = static_cast<int>(QRandomGenerator::securelySeeded().bounded(65535));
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
