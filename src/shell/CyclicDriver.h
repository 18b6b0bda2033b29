// The 50 ms tick that counts the waits down, keeps the controls in line with
// the busy or idle state and steps the six sequences in their fixed order,
// and the Search command that starts a full search.
#pragma once

#include "shell/MainState.h"
#include "shell/SequenceHooks.h"
#include "shell/ShellView.h"

namespace trelvix::devices {
class TDeviceTable;
}

namespace trelvix::shell {

class TCyclicDriver {
 public:
  TCyclicDriver(TMainState& state, devices::TDeviceTable& table, TSequenceHooks& hooks,
                TShellView& view)
      : FState(state), FTable(table), FHooks(hooks), FView(view) {}

  void Timer1Timer();
  void UpdateBusyState();
  void BT_SearchAllClick();

 private:
  void CountWaitsDown();
  void RunSteps();

  TMainState& FState;
  devices::TDeviceTable& FTable;
  TSequenceHooks& FHooks;
  TShellView& FView;
};

}  // namespace trelvix::shell
