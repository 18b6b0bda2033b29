// The XPort update: writes the editor's values into a copy of the current
// row's setup record 0, waits for the acknowledgement, then looks for the
// controller at its new address and reads it back into a new row.
#pragma once

#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "program/DatagramSender.h"
#include "program/MainState.h"
#include "program/Prompt.h"
#include "xport/XPortSearch.h"

namespace trelvix::xport {

class TXPortUpdate {
 public:
  TXPortUpdate(program::TMainState& state, devices::TDeviceTable& table,
               program::TDatagramSender& sender, TXPortSearch& queries, program::TPrompt& prompt,
               const devices::TEditorValues& editor)
      : FState(state),
        FTable(table),
        FSender(sender),
        FQueries(queries),
        FPrompt(prompt),
        FEditor(editor) {}

  void XPortUpdateStep();

 private:
  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TDatagramSender& FSender;
  TXPortSearch& FQueries;
  program::TPrompt& FPrompt;
  const devices::TEditorValues& FEditor;
};

// Two seconds and one second in driver ticks.
inline constexpr int kTwoSecondsTicks = 2000 / program::kTimerIntervalMs;

}  // namespace trelvix::xport
