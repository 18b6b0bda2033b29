// Offers each received datagram to the sequences waiting for a reply, in a
// fixed order of twelve tests. The tests are independent, and each sees what
// the earlier ones changed; none moves its sequence into a state that a later
// test of the same call accepts, so a datagram moves a sequence one state at most.
#pragma once

#include <string>

#include "shell/MainState.h"
#include "shell/SequenceHooks.h"

namespace trelvix::devices {
class TDeviceTable;
}

namespace trelvix::shell {

class TDatagramDispatcher {
 public:
  TDatagramDispatcher(TMainState& state, devices::TDeviceTable& table, TSequenceHooks& hooks)
      : FState(state), FTable(table), FHooks(hooks) {}

  void DispatchDatagram(TDatagram datagram, const std::string& sender);

 private:
  // A device query reply (30 bytes) carrying the MAC of the written controller.
  bool IsWrittenController(TDatagram datagram) const;

  TMainState& FState;
  devices::TDeviceTable& FTable;
  TSequenceHooks& FHooks;
};

// The acknowledgement code of the setup record that page index p is writing
// (record p - 1): 0xFB for record 0, 0xB0 + n for record n.
int PageAcknowledgement(int pageIndex);

}  // namespace trelvix::shell
