// The program's six sequences and reply decoders behind the shell's hooks.
#pragma once

#include "shell/SequenceHooks.h"
#include "wmxos/BroadcastSequences.h"
#include "xport/XPortDefaults.h"
#include "xport/XPortSearch.h"
#include "xport/XPortUpdate.h"

namespace trelvix::shell {

// Forwards each shell hook to one of four services built on the same state, table and sender; all
// three reply decoders go to the XPort search, and broadcast replies go to the broadcast service.
class TProgramSequences : public TSequenceHooks {
 public:
  // The prompt reaches update, defaults and broadcast. The editor values reach only update and
  // broadcast, and the setup record files only defaults. The ARP cache pointer may stay null and
  // goes only to search and broadcast.
  TProgramSequences(TMainState& state, devices::TDeviceTable& table, TDatagramSender& sender,
                    const TAdapterChoice& adapter, TShellView& view, TPrompt& prompt,
                    const devices::TEditorValues& editor, const xport::TSetupRecordFiles& files,
                    devices::TArpCache* arp = nullptr)
      : FXPortSearch(state, table, sender, adapter, view, arp),
        FXPortUpdate(state, table, sender, FXPortSearch, prompt, editor),
        FXPortDefaults(state, table, sender, FXPortSearch, prompt, files),
        FBroadcast(state, table, sender, adapter, view, prompt, editor, arp) {}

  void BCSearchStep() override { FBroadcast.BCSearchStep(); }
  void BCUpdateStep() override { FBroadcast.BCUpdateStep(); }
  void BCDefaultStep() override { FBroadcast.BCDefaultStep(); }
  void XPortSearchStep() override { FXPortSearch.XPortSearchStep(); }
  void XPortUpdateStep() override { FXPortUpdate.XPortUpdateStep(); }
  void XPortDefaultsStep() override { FXPortDefaults.XPortDefaultsStep(); }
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
  // Must stay declared first: members are built in declaration order, and the update and defaults
  // services receive this one in their constructors.
  xport::TXPortSearch FXPortSearch;
  xport::TXPortUpdate FXPortUpdate;
  xport::TXPortDefaults FXPortDefaults;
  wmxos::TBroadcastSequences FBroadcast;
};

}  // namespace trelvix::shell
