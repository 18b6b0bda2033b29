// Runs the thread's Windows message loop until a condition holds or a limit
// passes; the endpoint's notification window hears of its socket only while
// it runs. The same calls as QtPump.h, for the builds without Qt.
#pragma once

#include <functional>

namespace trelvix::testing {

// False when the limit passed first: assert on it.
bool PumpUntil(const std::function<bool()>& done, int limitMs = 3000);

// Lets the loop run for a while, for checks that something does NOT happen.
void PumpFor(int ms);

}  // namespace trelvix::testing
