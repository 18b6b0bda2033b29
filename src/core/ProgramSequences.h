// The program's six sequences and reply decoders behind the shell's hooks.
#pragma once

#include "net/Datagram.h"
#include "program/SequenceHooks.h"
#include "wmxos/BroadcastSequences.h"
#include "xport/XPortDefaults.h"
#include "xport/XPortSearch.h"
#include "xport/XPortUpdate.h"

namespace trelvix::core {

// Each hook forwards to one of four members. The three reply decoders all go to the XPort search
// object, so the update and factory-default sequences rely on its decoding of the replies they
// wait for.
class TProgramSequences : public program::TSequenceHooks {
 public:
  // FXPortUpdate and FXPortDefaults are given FXPortSearch by reference, and members are built in
  // declaration order, so FXPortSearch must stay declared first or they would receive an object
  // not yet constructed. The arp cache may be null and goes only to the search and broadcast
  // sequences.
  TProgramSequences(program::TMainState& state, devices::TDeviceTable& table,
                    program::TDatagramSender& sender, const program::TAdapterChoice& adapter,
                    program::TShellView& view, program::TPrompt& prompt,
                    const devices::TEditorValues& editor, const xport::TSetupRecordFiles& files,
                    arp::TArpCache* arp = nullptr)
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
  // Called by the dispatcher for XPort search, update and factory-default replies alike, so
  // changes to this decoding reach all three sequences.
  void DecodeDeviceQueryReply(net::TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeDeviceQueryReply(d, sender);
  }
  void DecodeExtVersionReply(net::TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeExtVersionReply(d, sender);
  }
  void DecodeSetupRecordReply(net::TDatagram d, const std::string& sender) override {
    FXPortSearch.DecodeSetupRecordReply(d, sender);
  }
  void HandleBroadcastReply(net::TDatagram d, const std::string& sender) override {
    FBroadcast.HandleBroadcastReply(d, sender);
  }

 private:
  // Must stay the first member: the two members below are built on it.
  xport::TXPortSearch FXPortSearch;
  xport::TXPortUpdate FXPortUpdate;
  xport::TXPortDefaults FXPortDefaults;
  wmxos::TBroadcastSequences FBroadcast;
};

}  // namespace trelvix::core
