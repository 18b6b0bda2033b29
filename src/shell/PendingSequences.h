// The six sequences and the reply decoders before the XPort and broadcast
// services are part of the program: every step leaves its state as it is and
// every reply is dropped. The window, the driver and the dispatcher run
// unchanged on top; the services replace this as they arrive.
#pragma once

#include "shell/SequenceHooks.h"

namespace trelvix::shell {

class TPendingSequences : public TSequenceHooks {
 public:
  void BCSearchStep() override {}
  void BCUpdateStep() override {}
  void BCDefaultStep() override {}
  void XPortSearchStep() override {}
  void XPortUpdateStep() override {}
  void XPortDefaultsStep() override {}
  void DecodeDeviceQueryReply(TDatagram, const std::string&) override {}
  void DecodeExtVersionReply(TDatagram, const std::string&) override {}
  void DecodeSetupRecordReply(TDatagram, const std::string&) override {}
  void HandleBroadcastReply(TDatagram, const std::string&) override {}
};

}  // namespace trelvix::shell
