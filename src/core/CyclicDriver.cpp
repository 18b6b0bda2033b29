#include "core/CyclicDriver.h"

#include <cmath>
#include <exception>
#include <utility>

#include "devices/DeviceTable.h"

namespace trelvix::core {
namespace {

int Percent(double passedFraction) {
  return static_cast<int>(std::lround(100.0 * passedFraction));
}

}  // namespace

void TCyclicDriver::Timer1Timer() {
  // Off while the tick runs, so that none starts while a step shows a box.
  FView.SetTimerEnabled(false);
  CountWaitsDown();
  UpdateBusyState();
  RunSteps();
  FView.SetTimerEnabled(true);
}

void TCyclicDriver::CountWaitsDown() {
  program::TMainState& s = FState;
  if (s.SearchTimeout > 0) {
    --s.SearchTimeout;
    FView.SetProgress(
        Percent(1.0 - static_cast<double>(s.SearchTimeout) / program::kTicksPerSecond));
  }
  if (s.BCSearchTimeout > 0) {
    s.BCSearchTimeout -= program::kTimerIntervalMs;
    FView.SetProgress(
        Percent(1.0 - static_cast<double>(s.BCSearchTimeout) / program::kBroadcastWaitMs));
  }
  if (s.BCUpdateTimeout > 0) {
    s.BCUpdateTimeout -= program::kTimerIntervalMs;
    FView.SetProgress(
        Percent(1.0 - static_cast<double>(s.BCUpdateTimeout) / s.BroadcastWriteWaitMs));
  }
  if (s.SearchTimeout == 0 && s.BCSearchTimeout == 0 && s.BCUpdateTimeout == 0) {
    FView.SetProgress(0);
  }
}

void TCyclicDriver::RunSteps() {
  struct TStep {
    void (program::TSequenceHooks::*Run)();
    int program::TMainState::*Zustand;
  };
  static constexpr TStep kSteps[] = {
      {&program::TSequenceHooks::BCSearchStep, &program::TMainState::BCSearchZustand},
      {&program::TSequenceHooks::BCUpdateStep, &program::TMainState::BCUpdateZustand},
      {&program::TSequenceHooks::BCDefaultStep, &program::TMainState::BCDefaultZustand},
      {&program::TSequenceHooks::XPortSearchStep, &program::TMainState::FSearchZustand},
      {&program::TSequenceHooks::XPortUpdateStep, &program::TMainState::UpdateZustand},
      {&program::TSequenceHooks::XPortDefaultsStep, &program::TMainState::DefaultZustand},
  };
  for (const TStep& step : kSteps) {
    std::string error;
    try {
      (FHooks.*step.Run)();
      continue;
    } catch (const std::exception& e) {
      error = e.what();
    } catch (...) {
      error = "unknown error";
    }
    // A step that raised would raise again at every tick and keep the program busy
    // for good: the error ends its sequence, and the tick.
    FState.*step.Zustand = 0;
    FState.EndWrite(program::TWriteOutcome::Refused);
    FView.SetStatusText("Network-Error: " + error);
    return;
  }
  StepAttached();
}

void TCyclicDriver::StepAttached() {
  if (!FAttached || FState.PlanZustand == 0) return;
  std::string error;
  try {
    FAttached->Step();
    return;
  } catch (const std::exception& e) {
    error = e.what();
  } catch (...) {
    error = "unknown error";
  }
  // As for the six: an error that would come back at every tick ends it.
  FState.PlanZustand = 0;
  FView.SetStatusText("Network-Error: " + error);
  FAttached->Abandon(error);
}

void TCyclicDriver::UpdateBusyState() {
  const bool idle = !FState.Busy();
  FView.SetBusyCursor(!idle);
  FView.SetMenusEnabled(idle);
  FView.SetApplyEnabled(idle && FTable.RecordCount() > 0 && FState.Changed);
  FView.SetSearchEnabled(idle);
  if (FIdle != idle) {
    FIdle = idle;
    FView.SetGridEnabled(idle);
    // Once per change to idle: the search has filled the table in reply order.
    if (idle) {
      FTable.SortByIpDword();
      SelectRowAfterIdle();
    }
    FView.RepaintGrid();
  }
}

void TCyclicDriver::SelectRowAfterIdle() {
  const program::TControllerAt wanted = std::exchange(FState.SelectAfterIdle, {});
  // The row at the controller's address first: a refusal adds a second row
  // with its MAC beside the written one, and a stranger may claim the MAC.
  std::optional<std::size_t> found;
  for (std::size_t i = 0; !wanted.Empty() && i < FTable.RecordCount(); ++i) {
    const devices::TDeviceRow& row = FTable.Row(i);
    if (row.AsString(devices::TField::MACAddress) != wanted.Mac) continue;
    if (row.AsString(devices::TField::IpAdr) == wanted.Address) {
      found = i;
      break;
    }
    if (!found) found = i;
  }
  if (found) {
    // First() tells the editor even when the row stays; so must this.
    FTable.First();
    FTable.MoveTo(*found);
  } else {
    FTable.First();
  }
}

void TCyclicDriver::BT_SearchAllClick() {
  FTable.Empty();
  FState.Shortfall = {};
  FState.BCSearchZustand = 3;
  FState.FSearchZustand = 1;
}

}  // namespace trelvix::core
