/*
 * Tests TCyclicDriver, whose timer handler turns the timer off, steps the six sequences in a fixed
 * order through the hooks, updates progress and view state, then turns the timer back on. The
 * recording hooks and view capture the order of calls, timer switches, status text, progress
 * values and which controls are enabled. A step that throws ends that tick and resets only its own
 * sequence. The switch from busy to idle sorts the table once and makes the first row current.
 */
#include <gtest/gtest.h>

#include "core/CyclicDriver.h"
#include "devices/DeviceTable.h"
#include "support/RecordingShell.h"
#include "support/RowBuilder.h"

namespace trelvix::core {
namespace {

using testing::TRecordingHooks;
using testing::TRecordingView;

using testing::Row;

class Driver : public ::testing::Test {
 protected:
  program::TMainState state;
  devices::TDeviceTable table;
  TRecordingHooks hooks;
  TRecordingView view;
  // The driver is declared last so that the state, table, hooks and view it refers to are built
  // before it.
  TCyclicDriver driver{state, table, hooks, view};
};

TEST_F(Driver, TickStepsTheSixSequencesInOrderWithTheTimerOff) {
  // Runs inside every step and checks that the timer was switched off before the step ran.
  hooks.OnCall = [&](const std::string&) {
    ASSERT_FALSE(view.TimerSwitches.empty());
    EXPECT_FALSE(view.TimerSwitches.back()) << "no tick may start while a step runs";
  };
  driver.Timer1Timer();
  EXPECT_EQ(hooks.Calls,
            (std::vector<std::string>{"BCSearchStep", "BCUpdateStep", "BCDefaultStep",
                                      "XPortSearchStep", "XPortUpdateStep", "XPortDefaultsStep"}));
  // Each tick switches the timer exactly once off and once on, in that order.
  EXPECT_EQ(view.TimerSwitches, (std::vector<bool>{false, true}));
}

TEST_F(Driver, StepThatThrowsEndsTheTickAndShowsNetworkError) {
  // The third step throws: the steps after it are skipped, the status shows "Network-Error: " plus
  // the message, and the timer is still switched back on.
  hooks.ThrowIn = "BCDefaultStep";
  driver.Timer1Timer();
  EXPECT_EQ(hooks.Calls.back(), "BCDefaultStep");
  EXPECT_EQ(hooks.Calls.size(), 3u);
  EXPECT_EQ(view.Status, "Network-Error: socket gone");
  EXPECT_TRUE(view.TimerSwitches.back()) << "the next tick runs normally";
  hooks.ThrowIn.clear();
  driver.Timer1Timer();
  // 3 calls from the failed tick plus 6 from a full tick make 9.
  EXPECT_EQ(hooks.Calls.size(), 9u);
  EXPECT_EQ(view.Status, "Network-Error: socket gone") << "kept until the user clears it";
}

// A step that raises would raise at every tick: the error ends its own sequence, so
// the program becomes idle again, and a write it was running counts as refused.
TEST_F(Driver, AStepThatRaisesEndsItsOwnSequenceOnly) {
  const struct {
    const char* Step;
    // A pointer to member selects which sequence counter each case starts at 1 and then checks.
    int program::TMainState::*Zustand;
  } cases[] = {
      {"BCSearchStep", &program::TMainState::BCSearchZustand},
      {"BCUpdateStep", &program::TMainState::BCUpdateZustand},
      {"BCDefaultStep", &program::TMainState::BCDefaultZustand},
      {"XPortSearchStep", &program::TMainState::FSearchZustand},
      {"XPortUpdateStep", &program::TMainState::UpdateZustand},
      {"XPortDefaultsStep", &program::TMainState::DefaultZustand},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Step);
    program::TMainState s;
    s.*c.Zustand = 1;
    // For every sequence but the broadcast search, a queued search (3) is set so the test can show
    // it survives another sequence's failure.
    s.BCSearchZustand = s.BCSearchZustand ? s.BCSearchZustand : 3;  // a queued search stays
    s.WriteOutcome = program::TWriteOutcome::Running;
    TRecordingHooks h;
    TRecordingView v;
    TCyclicDriver d{s, table, h, v};
    h.ThrowIn = c.Step;
    d.Timer1Timer();
    EXPECT_EQ(s.*c.Zustand, 0);
    // A write still Running when its step raises is recorded as Refused.
    EXPECT_EQ(s.WriteOutcome, program::TWriteOutcome::Refused);
    EXPECT_EQ(v.Status, "Network-Error: socket gone");
    if (c.Zustand != &program::TMainState::BCSearchZustand) {
      EXPECT_EQ(s.BCSearchZustand, 3) << "the other sequences go on";
    }
  }
}

// Search counts in ticks (kTicksPerSecond) and the broadcast waits count in milliseconds
// (kBroadcastWaitMs). Each reaches 0 in 20 ticks, moving the bar 5 percent per tick.
TEST_F(Driver, WaitsShowFiveToHundredPercent) {
  struct {
    int* counter;
    int start;
    int ticks;
  } waits[] = {{&state.SearchTimeout, program::kTicksPerSecond, 20},
               {&state.BCSearchTimeout, program::kBroadcastWaitMs, 20},
               {&state.BCUpdateTimeout, program::kBroadcastWaitMs, 20}};
  for (auto& wait : waits) {
    view.ProgressSet.clear();
    *wait.counter = wait.start;
    for (int i = 0; i < wait.ticks; ++i) driver.Timer1Timer();
    std::vector<int> expected;
    for (int p = 5; p <= 100; p += 5) expected.push_back(p);
    expected.push_back(0);  // the last tick also finds every wait at 0
    EXPECT_EQ(view.ProgressSet, expected);
    EXPECT_EQ(*wait.counter, 0);
  }
}

// Apply is enabled only when the table has a row and the settings have Changed; an empty table or
// Changed false disables it.
TEST_F(Driver, IdleTickEnablesEverythingAndClearsTheBar) {
  table.Empty();
  state.Changed = true;
  driver.Timer1Timer();
  EXPECT_EQ(view.Progress, 0);
  EXPECT_TRUE(view.MenusEnabled);
  EXPECT_TRUE(view.SearchEnabled);
  EXPECT_TRUE(view.Grid);
  EXPECT_FALSE(view.BusyCursor);
  EXPECT_FALSE(view.ApplyEnabled) << "nothing to apply to in an empty table";
  Row().Ip("10.0.0.5").AppendTo(table);
  driver.Timer1Timer();
  EXPECT_TRUE(view.ApplyEnabled);
  state.Changed = false;
  driver.Timer1Timer();
  EXPECT_FALSE(view.ApplyEnabled);
}

TEST_F(Driver, BusyDisablesAndTheChangeToIdleSortsOnce) {
  driver.Timer1Timer();  // idle: grid enabled
  // The click empties the table at once and queues both searches: the XPort search at 1 and the
  // broadcast search at 3.
  driver.BT_SearchAllClick();
  EXPECT_EQ(table.RecordCount(), 0u) << "the table is emptied at once";
  EXPECT_EQ(state.FSearchZustand, 1);
  EXPECT_EQ(state.BCSearchZustand, 3);
  EXPECT_TRUE(view.SearchEnabled) << "the button follows at the next tick";

  driver.Timer1Timer();
  EXPECT_TRUE(view.BusyCursor);
  EXPECT_FALSE(view.MenusEnabled);
  EXPECT_FALSE(view.SearchEnabled);
  EXPECT_FALSE(view.Grid);

  for (const char* ip : {"10.0.0.5", "192.168.1.20", "192.168.1.7"}) Row().Ip(ip).AppendTo(table);
  state.FSearchZustand = 0;
  state.BCSearchZustand = 0;
  driver.Timer1Timer();
  EXPECT_TRUE(view.Grid);
  std::vector<std::string> order;
  for (std::size_t i = 0; i < table.RecordCount(); ++i) {
    order.push_back(table.Row(i).AsString(devices::TField::IpAdr));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"192.168.1.7", "192.168.1.20", "10.0.0.5"}));
  EXPECT_EQ(table.RecNo(), 1u) << "the first row is current";

  // Staying idle: no second sort.
  Row().Ip("1.1.1.1").AppendTo(table);
  // An unchanged repaint count and the appended row still at index 3 show that staying idle does
  // not sort again.
  int repaints = view.Repaints;
  driver.Timer1Timer();
  EXPECT_EQ(table.Row(3).AsString(devices::TField::IpAdr), "1.1.1.1");
  EXPECT_EQ(view.Repaints, repaints);
}

}  // namespace
}  // namespace trelvix::core
