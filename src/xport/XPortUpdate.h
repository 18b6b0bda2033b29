// The XPort update: writes the editor's values into a copy of the current
// row's setup record 0, waits for the acknowledgement, then looks for the
// controller at its new address and reads it back into a new row.
#pragma once

#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "shell/DatagramSender.h"
#include "shell/MainState.h"
#include "shell/Prompt.h"
#include "xport/XPortSearch.h"

namespace trelvix::xport {

class TXPortUpdate {
 public:
  TXPortUpdate(shell::TMainState& state, devices::TDeviceTable& table,
               shell::TDatagramSender& sender, TXPortSearch& queries, shell::TPrompt& prompt,
               const devices::TEditorValues& editor)
      : FState(state),
        FTable(table),
        FSender(sender),
        FQueries(queries),
        FPrompt(prompt),
        FEditor(editor) {}

  void XPortUpdateStep();

 private:
  shell::TMainState& FState;
  devices::TDeviceTable& FTable;
  shell::TDatagramSender& FSender;
  TXPortSearch& FQueries;
  shell::TPrompt& FPrompt;
  const devices::TEditorValues& FEditor;
};

// Two seconds and one second in driver ticks.
inline constexpr int kTwoSecondsTicks = 2000 / shell::kTimerIntervalMs;

}  // namespace trelvix::xport
