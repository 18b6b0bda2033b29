/*
 * Carries out a plan's writes as a sequence attached to the program core, driven by Step on each
 * tick and by OfferDatagram for answers. Start resets the per-write state and sets PlanZustand to
 * writing. Each writing tick times out unanswered writes, gives up those whose predecessors
 * failed, and sends ready writes within the window. Once nothing is pending or in flight, the
 * settle time passes and the core's search is repeated until every acknowledged write's expected
 * values are found or the verify time runs out. Finish then builds one result per MAC, and a
 * PlanZustand of 0 means no run.
 */
#include "plan/PlanRunner.h"

#include <algorithm>
#include <variant>

#include "plan/FamilyWrites.h"
#include "plan/PlanVerification.h"
#include "program/SendFailure.h"
#include "xport/XPortUpdate.h"

namespace trelvix::plan {
namespace {

// Values of PlanZustand; 0 means no run, which is what Running tests.
constexpr int kWriting = 1;
constexpr int kVerifying = 2;

bool Failed(TOutcome outcome) { return outcome != TOutcome::Done; }

}  // namespace

// Pending and InFlight reach the default and read as NotSent.
TOutcome TPlanRunner::OutcomeOf(TWriteState state) {
  switch (state) {
    case TWriteState::Refused:
      return TOutcome::Refused;
    case TWriteState::NoAnswer:
      return TOutcome::NoAnswer;
    case TWriteState::Acknowledged:
      return TOutcome::Done;
    default:
      return TOutcome::NotSent;
  }
}

// Example: 3 ended writes of 10 gives "3 of 10".
std::string ProgressText(const TRunProgress& progress) {
  return std::to_string(progress.Ended) + " of " + std::to_string(progress.Total);
}

TPlanRunner::TPlanRunner(core::TProgramCore& core, program::TDatagramSender& sender,
                         const program::TAdapterChoice& adapter)
    : FCore(core), FSender(sender), FAdapter(adapter) {
  FCore.Attach(this);
}

TPlanRunner::~TPlanRunner() {
  FCore.Attach(nullptr);
  // Leaves PlanZustand at 0, the value that means no plan run.
  FCore.State().PlanZustand = 0;
}

bool TPlanRunner::Start(std::vector<TPlannedWrite> writes, TRunOptions options) {
  program::TMainState& state = FCore.State();
  if (state.Busy()) return false;
  FWrites = std::move(writes);
  FRuns.assign(FWrites.size(), {});
  FOptions = options;
  // A window of 0 would send nothing, and SendReady would then end every write as a circular wait.
  FOptions.Window = std::max<std::size_t>(FOptions.Window, 1);
  FReport = {};
  FCancelled = false;
  FTick = 0;
  // Cleared so the settle deadline is worked out afresh for this run.
  FSettledAt.reset();
  // The record an XPort write changes is the one the search read; after an
  // interim write the controller answers elsewhere, so its MAC finds the row.
  const devices::TDeviceTable& table = FCore.Table();
  // For each XPort write, the first non-empty Setup0 found under its MAC is kept, unless a row
  // whose address equals CurrentAddress is found. That row's record replaces it and ends the
  // search.
  for (std::size_t i = 0; i < FWrites.size(); ++i) {
    if (FWrites[i].Family != TFamily::XPort) continue;
    for (std::size_t r = 0; r < table.RecordCount(); ++r) {
      const devices::TDeviceRow& row = table.Row(r);
      if (row.AsString(devices::TField::MACAddress) != FWrites[i].Mac) continue;
      std::vector<std::uint8_t> record = row.AsBytes(devices::TField::Setup0);
      if (record.empty()) continue;
      const bool here = row.AsString(devices::TField::IpAdr) == FWrites[i].CurrentAddress;
      if (FRuns[i].Setup0.empty() || here) FRuns[i].Setup0 = std::move(record);
      if (here) break;
    }
  }
  // Set before Tell, so a progress callback already sees the run as Running.
  state.PlanZustand = kWriting;
  Tell(TRunPhase::Writing);
  return true;
}

void TPlanRunner::Cancel() { FCancelled = true; }

bool TPlanRunner::Running() const { return FCore.State().PlanZustand != 0; }

void TPlanRunner::Step() {
  ++FTick;
  program::TMainState& state = FCore.State();
  if (state.PlanZustand == kVerifying) {
    // Waits while either search is still underway before judging the last one.
    if (state.FSearchZustand != 0 || state.BCSearchZustand != 0) return;
    if (FTick < FVerifyUntil && AwaitsVerification()) {
      Search();
      return;
    }
    Finish();
    return;
  }
  // TimeOut runs first, so a write that has just timed out blocks its followers in this same tick.
  // GiveUpBlocked runs before SendReady, so the circular-wait check there never meets a write
  // whose predecessor failed.
  TimeOut();
  GiveUpBlocked();
  SendReady();
  // Acknowledgements arrive between ticks; the count is told once per tick.
  if (Ended() != FToldEnded) Tell(TRunPhase::Writing);
  const bool open = std::any_of(FRuns.begin(), FRuns.end(), [](const TWriteRun& r) {
    return r.State == TWriteState::Pending || r.State == TWriteState::InFlight;
  });
  if (open) return;
  const bool anyWritten = std::any_of(FRuns.begin(), FRuns.end(), [](const TWriteRun& r) {
    return r.State == TWriteState::Acknowledged;
  });
  // With nothing acknowledged there is nothing to verify. Finish runs with Searched false, and
  // each controller's outcome comes from its failed writes.
  if (!anyWritten) {
    Finish();
    return;
  }
  // Fixed once, on the first tick everything has ended. With SettleMs 0, verifying begins in that
  // same tick.
  if (!FSettledAt) FSettledAt = FTick + FOptions.SettleMs / program::kTimerIntervalMs;
  if (FTick >= *FSettledAt) Verify();
}

void TPlanRunner::TimeOut() {
  for (std::size_t i = 0; i < FRuns.size(); ++i) {
    if (FRuns[i].State == TWriteState::InFlight && FTick >= FRuns[i].Deadline) {
      End(i, TWriteState::NoAnswer, NoAnswerText(FWrites[i]));
    }
  }
}

// A write's predecessors are its After list plus every earlier write with the same MAC. A
// predecessor index that is out of range or points at the write itself ends it as not in the plan.
// Each pass is repeated until nothing changes. Example: if C comes before B in index order, C
// waits for B and B waits for a refused A, the first pass ends only B and the second pass ends C.
void TPlanRunner::GiveUpBlocked() {
  const auto failed = [this](std::size_t j) {
    const TWriteState s = FRuns[j].State;
    return s == TWriteState::Refused || s == TWriteState::NoAnswer || s == TWriteState::NotSent;
  };
  // A write given up may block others in turn, wherever they stand.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < FRuns.size(); ++i) {
      if (FRuns[i].State != TWriteState::Pending) continue;
      // After Cancel every pending write ends this way, so nothing further is sent.
      if (FCancelled) {
        End(i, TWriteState::NotSent, "cancelled");
        changed = true;
        continue;
      }
      std::vector<std::size_t> before = FWrites[i].After;
      // A controller's second write (after an interim address) follows its first.
      for (std::size_t j = 0; j < i; ++j) {
        if (FWrites[j].Mac == FWrites[i].Mac) before.push_back(j);
      }
      for (std::size_t j : before) {
        if (j >= FRuns.size() || j == i) {
          End(i, TWriteState::NotSent, "waits for a write that is not in the plan");
        } else if (failed(j)) {
          End(i, TWriteState::NotSent,
              "waits for " + FWrites[j].Mac + " (" + OutcomeText(OutcomeOf(FRuns[j].State)) + ")");
        } else {
          continue;
        }
        changed = true;
        // Stops after the first blocking predecessor, so each write keeps one reason.
        break;
      }
    }
  }
}

// A write is ready only when all its predecessors are acknowledged; a pending or in-flight
// predecessor holds it back.
bool TPlanRunner::Ready(std::size_t index) const {
  if (FRuns[index].State != TWriteState::Pending) return false;
  for (std::size_t j : FWrites[index].After) {
    if (j >= FRuns.size() || FRuns[j].State != TWriteState::Acknowledged) return false;
  }
  for (std::size_t j = 0; j < index; ++j) {
    if (FWrites[j].Mac == FWrites[index].Mac && FRuns[j].State != TWriteState::Acknowledged) {
      return false;
    }
  }
  return true;
}

void TPlanRunner::SendReady() {
  bool sent = false;
  // Writes go out in index order until the window is full.
  for (std::size_t i = 0; i < FRuns.size() && InFlight() < FOptions.Window; ++i) {
    if (!Ready(i)) continue;
    Send(i);
    sent = true;
  }
  // With nothing sent and nothing in flight, every predecessor of a pending write is either
  // acknowledged or pending. Failed ones were ended by GiveUpBlocked, and a write with all
  // predecessors acknowledged would have been sent. So each chain of waits loops back.
  if (sent || InFlight() > 0) return;
  // Nothing in flight and nothing can leave: what is left waits in a circle.
  for (std::size_t i = 0; i < FRuns.size(); ++i) {
    if (FRuns[i].State == TWriteState::Pending) {
      End(i, TWriteState::NotSent, "waits for a write that waits for it");
    }
  }
}

void TPlanRunner::Send(std::size_t index) {
  const TPlannedWrite& write = FWrites[index];
  const program::TMainState& state = FCore.State();
  // XPort writes use the Setup0 gathered in Start. A build that returns text is refused without
  // anything going out.
  const TBuiltWrite built = write.Family == TFamily::XPort
                                ? BuildXPortWrite(write, FRuns[index].Setup0)
                                : BuildWmxWrite(write, FAdapter, state.WMXOSSessionID);
  if (const auto* why = std::get_if<std::string>(&built)) {
    End(index, TWriteState::Refused, *why);
    return;
  }
  const TWriteDatagram& datagram = std::get<TWriteDatagram>(built);
  if (FOnSending) FOnSending(index, true);
  // A nonzero code means the platform did not send the datagram. The refusal names the XPort's
  // address, or the MAC when the write is broadcast.
  if (const int code = FSender.Send(datagram.Bytes, datagram.Host); code != 0) {
    if (FOnSending) FOnSending(index, false);
    const std::string to = write.Family == TFamily::XPort ? write.CurrentAddress
                                                          : "the controller " + write.Mac;
    End(index, TWriteState::Refused, program::NotSentText("The new settings", to, code));
    return;
  }
  FRuns[index].State = TWriteState::InFlight;
  // The WMX wait is converted from milliseconds to ticks by integer division, which drops a
  // partial tick.
  const int waitTicks = write.Family == TFamily::XPort
                            ? xport::kTwoSecondsTicks
                            : state.BroadcastWriteWaitMs / program::kTimerIntervalMs;
  FRuns[index].Deadline = FTick + waitTicks;
}

void TPlanRunner::OfferDatagram(net::TDatagram datagram, const std::string& sender) {
  // Answers count only while writing; during verifying they are ignored here.
  if (FCore.State().PlanZustand != kWriting) return;
  std::optional<TWmxAnswer> answer;
  bool answerRead = false;
  // Each datagram ends at most one write: the first in-flight write it answers.
  for (std::size_t i = 0; i < FRuns.size(); ++i) {
    if (FRuns[i].State != TWriteState::InFlight) continue;
    const TPlannedWrite& write = FWrites[i];
    if (write.Family == TFamily::XPort) {
      if (!AcknowledgesXPortWrite(write, datagram, sender)) continue;
      End(i, TWriteState::Acknowledged, "");
      return;
    }
    // The WMX answer is parsed at most once per datagram and reused for every WMX write tested.
    if (!answerRead) {
      answer = ReadWmxAnswer(datagram, FAdapter, FCore.State().WMXOSSessionID);
      answerRead = true;
    }
    if (!answer || !AnswersWmxWrite(write, *answer, sender)) continue;
    if (answer->Refusal) {
      End(i, TWriteState::Refused, *answer->Refusal);
    } else {
      End(i, TWriteState::Acknowledged, "");
    }
    return;
  }
}

// Apart from Send setting InFlight, every state change passes through here.
void TPlanRunner::End(std::size_t index, TWriteState state, std::string reason) {
  FRuns[index].State = state;
  FRuns[index].Reason = std::move(reason);
}

void TPlanRunner::Verify() {
  FReport.Searched = true;
  FCore.State().PlanZustand = kVerifying;
  // The verify deadline counts from this first search and is not extended by later repeats.
  FVerifyUntil = FTick + FOptions.VerifyWithinMs / program::kTimerIntervalMs;
  Search();
}

void TPlanRunner::Search() {
  FCore.Driver().BT_SearchAllClick();
  Tell(TRunPhase::Verifying);
}

bool TPlanRunner::AwaitsVerification() const {
  // Only a controller's last write says what it should hold in the end.
  for (std::size_t i = 0; i < FWrites.size(); ++i) {
    // A write with empty Expected is skipped.
    if (FWrites[i].Expected.empty() || FRuns[i].State != TWriteState::Acknowledged) continue;
    const auto found = FindPlanned(FCore.Table(), FWrites[i].Mac, FWrites[i].Expected);
    // Not found, or found with differences, means another search is still worth making.
    if (!found || !found->empty()) return true;
  }
  return false;
}

// Pending writes end as not sent and in-flight writes as unanswered, both with the given reason.
// Searched false makes every fully acknowledged controller read as written but not verified.
void TPlanRunner::Abandon(const std::string& why) {
  for (std::size_t i = 0; i < FRuns.size(); ++i) {
    if (FRuns[i].State == TWriteState::Pending) End(i, TWriteState::NotSent, why);
    if (FRuns[i].State == TWriteState::InFlight) End(i, TWriteState::NoAnswer, why);
  }
  FReport.Searched = false;
  Finish();
}

// Gives one result per distinct MAC, in the order of its first write. The first write of that MAC
// that was not acknowledged sets the outcome and reason, and later failures are ignored. The
// expected values come from the last of its writes that has any.
void TPlanRunner::Finish() {
  FCore.State().PlanZustand = 0;
  FReport.Cancelled = FCancelled;
  FReport.Controllers.clear();
  const devices::TDeviceTable& table = FCore.Table();
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < FWrites.size(); ++i) {
    const std::string& mac = FWrites[i].Mac;
    if (std::find(seen.begin(), seen.end(), mac) != seen.end()) continue;
    seen.push_back(mac);
    TControllerResult result{mac, FWrites[i].Family, FWrites[i].CurrentAddress,
                             TOutcome::Done, "", {}};
    const TExpected* expected = nullptr;
    for (std::size_t j = i; j < FWrites.size(); ++j) {
      if (FWrites[j].Mac != mac) continue;
      if (!FWrites[j].Expected.empty()) expected = &FWrites[j].Expected;
      const TWriteState s = FRuns[j].State;
      if (s == TWriteState::Acknowledged || Failed(result.Outcome)) continue;
      result.Outcome = OutcomeOf(s);
      result.Reason = FRuns[j].Reason;
    }
    // Only a controller whose every write was acknowledged is judged by the search.
    if (!Failed(result.Outcome)) {
      const auto found = FReport.Searched
                             ? FindPlanned(table, mac, expected ? *expected : TExpected{})
                             : std::nullopt;
      if (!FReport.Searched) {
        result.Outcome = TOutcome::WrittenNotVerified;
        result.Reason = "the run ended before its verifying search";
      } else if (!found) {
        result.Outcome = TOutcome::WrittenNotVerified;
        result.Reason = "not found by the verifying search";
      } else if (const auto from = AddressesOf(table, mac); from.size() > 1) {
        // A second device answering with the MAC could show the planned values
        // as well as the controller: neither can be told to be the one written.
        result.Outcome = TOutcome::WrittenNotVerified;
        std::string list;
        for (const std::string& a : from) list += (list.empty() ? "" : ", ") + a;
        result.Reason =
            "the MAC address answers from " + list + ": which is the controller cannot be told";
      } else if (!found->empty()) {
        result.Outcome = TOutcome::WrittenNotVerified;
        result.Differences = *found;
        result.Reason = DifferencesText(*found);
      }
    }
    FReport.Controllers.push_back(std::move(result));
  }
  Tell(TRunPhase::Finished);
}

// Stores the ended count it reports, so Step reports again only when that count has moved.
void TPlanRunner::Tell(TRunPhase phase) {
  FToldEnded = Ended();
  if (FOnProgress) FOnProgress({phase, FToldEnded, FWrites.size()});
}

std::size_t TPlanRunner::InFlight() const {
  return static_cast<std::size_t>(std::count_if(FRuns.begin(), FRuns.end(), [](const TWriteRun& r) {
    return r.State == TWriteState::InFlight;
  }));
}

// Counts acknowledged, refused, unanswered and not-sent writes.
std::size_t TPlanRunner::Ended() const {
  return static_cast<std::size_t>(std::count_if(FRuns.begin(), FRuns.end(), [](const TWriteRun& r) {
    return r.State != TWriteState::Pending && r.State != TWriteState::InFlight;
  }));
}

}  // namespace trelvix::plan
