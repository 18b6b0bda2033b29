// The main window's own fields: the states of the six sequences, their wait
// counters and helpers, the JSON-RPC session id and the editor flag. One
// plain struct, so the sequences and the driver work on it without widgets.
#pragma once

#include <string>

#include "program/QueryPacer.h"
#include "program/SearchShortfall.h"

namespace trelvix::program {

// How the update or reset that a command started ended. The window tells the
// user through its messages and the table; a front end without them, which
// must answer with one result, reads this.
enum class TWriteOutcome {
  None,     // no command started one
  Running,  // started, not ended yet
  Done,     // the controller took it (and was read back, for an XPort)
  Refused,  // the controller or the program refused it
  NoAnswer  // the controller did not answer in time
};

// A controller by where it answers and its MAC address.
struct TControllerAt {
  std::string Mac;
  std::string Address;
  bool Empty() const { return Mac.empty(); }
};

// The driver's period, and the waits derived from it.
inline constexpr int kTimerIntervalMs = 50;
inline constexpr int kTicksPerSecond = 1000 / kTimerIntervalMs;
inline constexpr int kBroadcastWaitMs = 1000;

struct TMainState {
  int FSearchZustand = 0;
  int SearchTimeout = 0;  // ticks
  int SearchRepeat = 0;
  int UpdateZustand = 0;
  int UpdateTimeout = 0;
  int DefaultZustand = 0;
  int DefaultTimeout = 0;
  int AdditionalScans = 0;
  int XPortSetupPageIndex = 0;
  std::string UpDateIpAddress;
  std::string DefaultIpAddress;
  int BCSearchZustand = 0;
  int BCSearchTimeout = 0;  // milliseconds
  int BCUpdateZustand = 0;
  int BCUpdateTimeout = 0;  // milliseconds, shared by the broadcast update and reset
  int BCDefaultZustand = 0;
  // A sequence attached from above the core (a commissioning plan's run).
  int PlanZustand = 0;
  int WMXOSSessionID = 0;
  bool Changed = false;

  // The XPort controller an update or factory defaults wrote to: its address
  // then and its MAC. Only it may acknowledge the write, and only a device
  // query reply carrying its MAC is taken for it when it is looked for again.
  std::string WrittenIpAddress;
  std::string WrittenMac;

  // The XPort search's queries of its current wait, sent a share per tick.
  TQueryPacer SearchQueries;
  // What the running search could not send; told when it ends.
  TSearchShortfall Shortfall;

  // How long a WMX-OS update or reset waits for its answer. The window keeps
  // the second a controller takes; a front end with a deadline of its own
  // may wait up to it, so that a slow controller's answer still counts.
  int BroadcastWriteWaitMs = kBroadcastWaitMs;

  // The controller a write went to, whose row is selected when the program is
  // idle again (the first row when it has none); set by the write sequences,
  // taken by the driver.
  TControllerAt SelectAfterIdle;

  TWriteOutcome WriteOutcome = TWriteOutcome::None;
  // The first end counts: a refusal is not undone by the read-back after it.
  void EndWrite(TWriteOutcome outcome) {
    if (WriteOutcome == TWriteOutcome::Running) WriteOutcome = outcome;
  }

  // Any of the six sequences, or an attached one, not idle.
  bool Busy() const {
    return FSearchZustand != 0 || UpdateZustand != 0 || DefaultZustand != 0 ||
           BCSearchZustand != 0 || BCUpdateZustand != 0 || BCDefaultZustand != 0 ||
           PlanZustand != 0;
  }
};

// The search's queries leave over the first half of their wait, so the last
// of them still have half a second for their replies.
inline constexpr int kQuerySpreadTicks = kTicksPerSecond / 2;

}  // namespace trelvix::program
