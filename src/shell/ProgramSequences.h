// The program's six sequences and reply decoders behind the shell's hooks:
// the XPort search, the three broadcast sequences, and the XPort update and
// factory defaults still to come, which until then leave their states as
// they are.
#pragma once

#include "shell/SequenceHooks.h"
#include "wmxos/BroadcastSequences.h"
#include "xport/XPortSearch.h"

namespace trelvix::shell {

class TProgramSequences : public TSequenceHooks {
 public:
  TProgramSequences(TMainState& state, devices::TDeviceTable& table, TDatagramSender& sender,
                    const TAdapterChoice& adapter, TShellView& view, TPrompt& prompt,
                    const devices::TEditorValues& editor)
      : FXPortSearch(state, table, sender, adapter, view),
        FBroadcast(state, table, sender, adapter, view, prompt, editor) {}

  void BCSearchStep() override { FBroadcast.BCSearchStep(); }
  void BCUpdateStep() override { FBroadcast.BCUpdateStep(); }
  void BCDefaultStep() override { FBroadcast.BCDefaultStep(); }
  void XPortSearchStep() override { FXPortSearch.XPortSearchStep(); }
  void XPortUpdateStep() override {}
  void XPortDefaultsStep() override {}
  void DecodeDeviceQueryReply(TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeDeviceQueryReply(d, sender);
  }
  void DecodeExtVersionReply(TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeExtVersionReply(d, sender);
  }
  void DecodeSetupRecordReply(TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeSetupRecordReply(d, sender);
  }
  void HandleBroadcastReply(TDatagram d, const std::string& sender) override {
    FBroadcast.HandleBroadcastReply(d, sender);
  }

 private:
  xport::TXPortSearch FXPortSearch;
  wmxos::TBroadcastSequences FBroadcast;
};

}  // namespace trelvix::shell
