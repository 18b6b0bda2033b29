// A sequence that a layer above the core adds to the program: stepped by the
// same tick after the six, offered every received datagram after the twelve
// tests, and counted as busy through its own state field, so that the front
// ends disable their commands and wait for it as they do for the others.
#pragma once

#include <string>

#include "net/Datagram.h"

namespace trelvix::program {

class TAttachedSequence {
 public:
  virtual ~TAttachedSequence() = default;
  // One step per tick while its state field (PlanZustand) is not 0.
  virtual void Step() = 0;
  // Every datagram received while its state field is not 0.
  virtual void OfferDatagram(net::TDatagram datagram, const std::string& sender) = 0;
  // A step raised: the driver has set the state field to 0 and shows `why`;
  // the sequence ends what it had under way.
  virtual void Abandon(const std::string& why) = 0;
};

}  // namespace trelvix::program
