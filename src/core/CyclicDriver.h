// The 50 ms tick that counts the waits down, keeps the controls in line with
// the busy or idle state and steps the six sequences in their fixed order,
// and the Search command that starts a full search.
#pragma once

#include <optional>

#include "program/AttachedSequence.h"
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
  // What the last tick found: no sequence running, and the table sorted for it.
  bool Idle() const { return FIdle.value_or(false); }
  // Stepped after the six while PlanZustand is not 0; none when null.
  void Attach(program::TAttachedSequence* sequence) { FAttached = sequence; }

 private:
  void CountWaitsDown();
  void RunSteps();
  void StepAttached();
  // The row of the controller a write went to, or else the first.
  void SelectRowAfterIdle();

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TSequenceHooks& FHooks;
  program::TShellView& FView;
  program::TAttachedSequence* FAttached = nullptr;
  // Unknown until the first tick, which sets the controls whichever it finds;
  // from then on only a change does, and a change to idle sorts the table.
  std::optional<bool> FIdle;
};

}  // namespace trelvix::core
