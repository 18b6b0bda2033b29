// The program's six sequences and reply decoders behind the shell's hooks:
// the XPort search, and the sequences still to come, which until then leave
// their states as they are and drop their replies.
#pragma once

#include "shell/SequenceHooks.h"
#include "xport/XPortSearch.h"

namespace trelvix::shell {

class TProgramSequences : public TSequenceHooks {
 public:
  TProgramSequences(TMainState& state, devices::TDeviceTable& table, TDatagramSender& sender,
                    const TAdapterChoice& adapter, TShellView& view)
      : FXPortSearch(state, table, sender, adapter, view) {}

  void BCSearchStep() override {}
  void BCUpdateStep() override {}
  void BCDefaultStep() override {}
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
  void HandleBroadcastReply(TDatagram, const std::string&) override {}

 private:
  xport::TXPortSearch FXPortSearch;
};

}  // namespace trelvix::shell
