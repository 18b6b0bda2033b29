// Carries a checked and ordered plan out: each controller's write in its
// family's own exchange, several in flight at once, each waiting for the
// writes it comes after; then one search of both families, which alone
// decides that a controller is done. A sequence of the program core, stepped
// by its tick and offered its datagrams, so a front end runs it as it runs a
// search, and a test steps it tick by tick.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ProgramCore.h"
#include "plan/PlannedWrite.h"
#include "plan/RunReport.h"
#include "program/AdapterSelection.h"
#include "program/AttachedSequence.h"
#include "program/DatagramSender.h"

namespace trelvix::plan {

struct TRunOptions {
  // Writes in flight at once. Each controller answers only its own, so more
  // cost nothing but a burst on the wire; a window keeps that burst small.
  std::size_t Window = 16;
  // How long the verifying search waits after the last write has ended, for
  // controllers that restart before they answer at their new address.
  int SettleMs = 0;
  // How long verifying may go on. A controller restarts after its write and
  // answers at its new address only later (a WMX-OS controller takes about
  // 30 s), so the search is repeated while a written controller is not yet
  // found with every planned value, until this much time has passed since
  // the first verifying search began. 0: one search.
  int VerifyWithinMs = 45000;
};

enum class TRunPhase { Writing, Verifying, Finished };

// "k of N": writes ended (acknowledged, refused, unanswered or given up) of
// all the plan's writes.
struct TRunProgress {
  TRunPhase Phase = TRunPhase::Writing;
  std::size_t Ended = 0;
  std::size_t Total = 0;
};

// "k of N", as the progress bar shows it.
std::string ProgressText(const TRunProgress& progress);

class TPlanRunner : public program::TAttachedSequence {
 public:
  // Attaches itself to the core for as long as it lives. The sender and the
  // adapter are those the core's sequences were assembled with.
  TPlanRunner(core::TProgramCore& core, program::TDatagramSender& sender,
              const program::TAdapterChoice& adapter);
  ~TPlanRunner() override;
  TPlanRunner(const TPlanRunner&) = delete;
  TPlanRunner& operator=(const TPlanRunner&) = delete;

  // The run starts at the next tick. The core's table must hold the search
  // the plan was checked against (an XPort's record comes from its row).
  // False, and nothing started, while the program is busy.
  bool Start(std::vector<TPlannedWrite> writes, TRunOptions options = {});
  // No further write leaves; those in flight are waited for, and what was
  // acknowledged is still verified.
  void Cancel();
  bool Running() const;
  void OnProgress(std::function<void(const TRunProgress&)> callback) {
    FOnProgress = std::move(callback);
  }
  // Told with true just before a write's datagram leaves (an end from
  // outside may come the moment it has), and with false when the platform
  // then refused it, so a front end can always say what went out.
  void OnSending(std::function<void(std::size_t index, bool leaving)> callback) {
    FOnSending = std::move(callback);
  }
  const std::vector<TPlannedWrite>& Writes() const { return FWrites; }
  // Complete once the run is no longer Running.
  const TRunReport& Report() const { return FReport; }

  void Step() override;
  void OfferDatagram(net::TDatagram datagram, const std::string& sender) override;
  void Abandon(const std::string& why) override;

 private:
  enum class TWriteState { Pending, InFlight, Acknowledged, Refused, NoAnswer, NotSent };
  struct TWriteRun {
    TWriteState State = TWriteState::Pending;
    std::string Reason;
    int Deadline = 0;  // tick at which an unanswered write has waited its time
    std::vector<std::uint8_t> Setup0;
  };

  // A write's own outcome, before the verifying search has its say.
  static TOutcome OutcomeOf(TWriteState state);
  void TimeOut();
  void GiveUpBlocked();
  void SendReady();
  void Send(std::size_t index);
  bool Ready(std::size_t index) const;
  void End(std::size_t index, TWriteState state, std::string reason);
  void Verify();
  void Search();
  bool AwaitsVerification() const;
  void Finish();
  void Tell(TRunPhase phase);
  std::size_t InFlight() const;
  std::size_t Ended() const;

  core::TProgramCore& FCore;
  program::TDatagramSender& FSender;
  const program::TAdapterChoice& FAdapter;
  std::function<void(const TRunProgress&)> FOnProgress;
  std::function<void(std::size_t, bool)> FOnSending;
  std::vector<TPlannedWrite> FWrites;
  std::vector<TWriteRun> FRuns;
  TRunOptions FOptions;
  TRunReport FReport;
  bool FCancelled = false;
  int FTick = 0;
  std::size_t FToldEnded = 0;
  std::optional<int> FSettledAt;  // tick at which the verifying search may begin
  int FVerifyUntil = 0;  // tick after which no further verifying search begins
};

}  // namespace trelvix::plan
