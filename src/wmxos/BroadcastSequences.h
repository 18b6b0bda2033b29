// The three broadcast sequences of the WMX-OS controllers (search, update,
// reset) and the handling of their replies, which turns an answering
// controller into a table row, removes a written controller's row or reports
// its error.
#pragma once

#include <optional>
#include <string>

#include "devices/ArpCache.h"
#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "shell/AdapterSelection.h"
#include "shell/DatagramSender.h"
#include "shell/MainState.h"
#include "shell/Prompt.h"
#include "shell/SequenceHooks.h"
#include "shell/ShellView.h"
#include "wmxos/ReplyFrame.h"

namespace trelvix::wmxos {

inline constexpr const char* kNoResponse =
    "Controller does NOT respond. Please check the network/power connection!";

// A text that does not read as a boolean, as the conversion reports it.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBroadcastSequences {
 public:
  TBroadcastSequences(shell::TMainState& state, devices::TDeviceTable& table,
                      shell::TDatagramSender& sender, const shell::TAdapterChoice& adapter,
                      shell::TShellView& view, shell::TPrompt& prompt,
                      const devices::TEditorValues& editor, devices::TArpCache* arp = nullptr)
      : FState(state),
        FTable(table),
        FSender(sender),
        FAdapter(adapter),
        FView(view),
        FPrompt(prompt),
        FEditor(editor),
        FArp(arp) {}

  void BCSearchStep();
  void BCUpdateStep();
  void BCDefaultStep();
  void HandleBroadcastReply(shell::TDatagram datagram, const std::string& sender);

  // 0 when the request left, otherwise the sender's error code.
  int SendReadCfg();
  void SendResetCfg();
  void SendWriteCfg();

 private:
  void AddRowFromJson(const TJson& value, bool isError, const std::string& controllerMac,
                      const std::string& sender);
  // A controller that refused: its row carries the refusal's text and nothing else.
  void AddErrorRow(const std::string& text, const std::string& controllerMac,
                   const std::string& sender);
  // Appends the controller's row and fills what every reply gives: sender and MAC.
  void AppendControllerRow(const std::string& controllerMac, const std::string& sender);
  void RemoveWrittenRow();
  void EndWaitWithoutReply(int& zustand);
  // The search is over: Search is enabled again and what it lost is told.
  void EndSearch();
  // Remembers which controller an update or reset went to, and its row.
  void AimAtCurrentRow();

  shell::TMainState& FState;
  devices::TDeviceTable& FTable;
  shell::TDatagramSender& FSender;
  const shell::TAdapterChoice& FAdapter;
  shell::TShellView& FView;
  shell::TPrompt& FPrompt;
  const devices::TEditorValues& FEditor;
  devices::TArpCache* FArp;  // clears the adapter's neighbour entries; may be none
  std::string FTargetMac;
  std::size_t FTargetRow = 0;
};

}  // namespace trelvix::wmxos
