// One planned write in its family's own exchange: the XPort's record-0 write
// to the controller's current address, acknowledged from that address only;
// the WMX-OS "writecfg" in the broadcast frame to the controller's MAC,
// answered from that MAC only. The codecs are the update sequences' own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "net/Datagram.h"
#include "plan/PlannedWrite.h"
#include "program/AdapterSelection.h"

namespace trelvix::plan {

struct TWriteDatagram {
  net::TBytes Bytes;
  std::string Host;
};

// The datagram, or why the program refuses to send it (the message the
// family's update shows for the same fault).
using TBuiltWrite = std::variant<TWriteDatagram, std::string>;

// setup0: the record the search read from the controller; every byte that
// is no network parameter goes back as it came.
TBuiltWrite BuildXPortWrite(const TPlannedWrite& write, std::span<const std::uint8_t> setup0);
TBuiltWrite BuildWmxWrite(const TPlannedWrite& write, const program::TAdapterChoice& adapter,
                          int sessionId);

// The record-0 acknowledgement, from the address the write went to.
bool AcknowledgesXPortWrite(const TPlannedWrite& write, net::TDatagram datagram,
                            const std::string& sender);

// A WMX-OS controller's answer to a write of this run.
struct TWmxAnswer {
  std::string ControllerMac;
  // Nothing when it took the write, else why not.
  std::optional<std::string> Refusal;
};
std::optional<TWmxAnswer> ReadWmxAnswer(net::TDatagram datagram,
                                        const program::TAdapterChoice& adapter, int sessionId);
// The answer is this write's: its MAC, from where the controller was found.
bool AnswersWmxWrite(const TPlannedWrite& write, const TWmxAnswer& answer,
                     const std::string& sender);

// What the user is told when the family's wait ran out.
std::string NoAnswerText(const TPlannedWrite& write);

}  // namespace trelvix::plan
