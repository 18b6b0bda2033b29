// Offers each received datagram to the sequences waiting for a reply, in a
// fixed order of twelve tests. The tests are independent, and each sees what
// the earlier ones changed; none moves its sequence into a state that a later
// test of the same call accepts, so a datagram moves a sequence one state at most.
#pragma once

#include <string>

#include "net/Datagram.h"
#include "program/AttachedSequence.h"
#include "program/MainState.h"
#include "program/SequenceHooks.h"

namespace trelvix::devices {
class TDeviceTable;
}

namespace trelvix::core {

class TDatagramDispatcher {
 public:
  TDatagramDispatcher(program::TMainState& state, devices::TDeviceTable& table,
                      program::TSequenceHooks& hooks)
      : FState(state), FTable(table), FHooks(hooks) {}

  void DispatchDatagram(net::TDatagram datagram, const std::string& sender);
  // Offered every datagram after the twelve tests while PlanZustand is not 0.
  void Attach(program::TAttachedSequence* sequence) { FAttached = sequence; }

 private:
  // A device query reply carrying the MAC of the written controller.
  bool IsWrittenController(net::TDatagram datagram) const;

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TSequenceHooks& FHooks;
  program::TAttachedSequence* FAttached = nullptr;
};

// The acknowledgement code of the setup record that page index p is writing
// (record p - 1): 0xFB for record 0, 0xB0 + n for record n.
}  // namespace trelvix::core
