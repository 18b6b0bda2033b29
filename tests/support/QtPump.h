// Runs the Qt event loop of the test thread until a condition holds or a
// limit passes; the endpoint's notifications arrive only while it runs.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

namespace trelvix::testing {

inline bool PumpUntil(const std::function<bool()>& done, int limitMs = 3000) {
  QDeadlineTimer deadline(limitMs);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Lets the loop run for a while, for checks that something does NOT happen.
inline void PumpFor(int ms) {
  QDeadlineTimer deadline(ms);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace trelvix::testing
