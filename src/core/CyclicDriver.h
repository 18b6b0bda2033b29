// The 50 ms tick that counts the waits down, keeps the controls in line with
// the busy or idle state and steps the six sequences in their fixed order,
// and the Search command that starts a full search.
#pragma once

#include "program/MainState.h"
#include "program/SequenceHooks.h"
#include "program/ShellView.h"

namespace trelvix::devices {
class TDeviceTable;
}

namespace trelvix::core {

class TCyclicDriver {
 public:
  TCyclicDriver(program::TMainState& state, devices::TDeviceTable& table,
                program::TSequenceHooks& hooks, program::TShellView& view)
      : FState(state), FTable(table), FHooks(hooks), FView(view) {}

  void Timer1Timer();
  void UpdateBusyState();
  void BT_SearchAllClick();

 private:
  void CountWaitsDown();
  void RunSteps();

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TSequenceHooks& FHooks;
  program::TShellView& FView;
};

}  // namespace trelvix::core
