// The three broadcast sequences of the WMX-OS controllers (search, update,
// reset) and the handling of their replies, which turns an answering
// controller into a table row, removes a written controller's row or reports
// its error.
#pragma once

#include <optional>
#include <string>

#include "arp/ArpCache.h"
#include "devices/DeviceTable.h"
#include "devices/EditorValues.h"
#include "net/Datagram.h"
#include "program/AdapterSelection.h"
#include "program/DatagramSender.h"
#include "program/MainState.h"
#include "program/Prompt.h"
#include "program/SequenceHooks.h"
#include "program/ShellView.h"
#include "wmxos/ReplyFrame.h"

namespace trelvix::wmxos {

inline constexpr const char* kNoResponse =
    "Controller does NOT respond. Please check the network/power connection!";

// "Controller <MAC> refused: <why>": what the user is told of a refusal.
std::string RefusedText(const std::string& controllerMac, const std::string& why);
// An error member's text: "message: data", or what of the two there is.
std::string RefusalText(const TJson& error);
// How a controller answered a "writecfg" or "resetcfg": nothing when it took
// it (a result "OK"), else why it did not, as the user is told. An "error"
// member is a refusal whatever it holds, "OK" included.
std::optional<std::string> WriteRefusal(const TJson& replyObject);
// "(no answer within 1 s; the controller may still have taken the settings)"
// for a wait of waitMs: a lost answer does not mean the request was lost.
std::string NoAnswerWithinText(int waitMs);

// A text that does not read as a boolean, as the conversion reports it.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TBroadcastSequences {
 public:
  TBroadcastSequences(program::TMainState& state, devices::TDeviceTable& table,
                      program::TDatagramSender& sender, const program::TAdapterChoice& adapter,
                      program::TShellView& view, program::TPrompt& prompt,
                      const devices::TEditorValues& editor, arp::TArpCache* arp = nullptr)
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
  void HandleBroadcastReply(net::TDatagram datagram, const std::string& sender);

  // 0 when the request left, otherwise the sender's error code.
  int SendReadCfg();
  int SendResetCfg();
  // Nothing, and nothing sent, when the editor holds no whole settings;
  // otherwise 0 when the request left, or the sender's error code.
  std::optional<int> SendWriteCfg();

 private:
  void AddRowFromJson(const TJson& value, bool isError, const std::string& controllerMac,
                      const std::string& sender);
  // A controller that refused: its row carries the refusal's text and nothing else.
  void AddErrorRow(const std::string& text, const std::string& controllerMac,
                   const std::string& sender);
  // Appends the controller's row and fills what every reply gives: sender and MAC.
  void AppendControllerRow(const std::string& controllerMac, const std::string& sender);
  void RemoveWrittenRow();
  // One box, so a refusal is never taken for silence.
  void TellRefusal(const std::string& controllerMac, const std::string& why);
  void EndWaitWithoutReply(int& zustand);
  // The platform did not take the request (code): said at once, nothing to wait for.
  void EndUnsent(int& zustand, const std::string& what, int code);
  // The search is over: Search is enabled again and what it lost is told.
  void EndSearch();
  // Remembers which controller an update or reset went to, and its row.
  void AimAtCurrentRow();

  program::TMainState& FState;
  devices::TDeviceTable& FTable;
  program::TDatagramSender& FSender;
  const program::TAdapterChoice& FAdapter;
  program::TShellView& FView;
  program::TPrompt& FPrompt;
  const devices::TEditorValues& FEditor;
  arp::TArpCache* FArp;  // clears the adapter's neighbour entries; may be none
  std::string FTargetMac;
  std::string FTargetAddress;  // where the target's row was found
  std::size_t FTargetRow = 0;
};

}  // namespace trelvix::wmxos
