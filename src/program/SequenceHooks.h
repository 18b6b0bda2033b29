// What the driver and the datagram dispatcher call of the six sequences and
// of the reply decoders. The XPort and broadcast services implement it; the
// shell only knows when to call which.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "net/Datagram.h"

namespace trelvix::program {

class TSequenceHooks {
 public:
  virtual ~TSequenceHooks() = default;

  // One step each, in the driver's fixed order.
  virtual void BCSearchStep() = 0;
  virtual void BCUpdateStep() = 0;
  virtual void BCDefaultStep() = 0;
  virtual void XPortSearchStep() = 0;
  virtual void XPortUpdateStep() = 0;
  virtual void XPortDefaultsStep() = 0;

  // Reply decoders the dispatcher hands accepted datagrams to.
  virtual void DecodeDeviceQueryReply(net::TDatagram datagram, const std::string& sender) = 0;
  virtual void DecodeExtVersionReply(net::TDatagram datagram, const std::string& sender) = 0;
  virtual void DecodeSetupRecordReply(net::TDatagram datagram, const std::string& sender) = 0;
  virtual void HandleBroadcastReply(net::TDatagram datagram, const std::string& sender) = 0;
};

}  // namespace trelvix::program
