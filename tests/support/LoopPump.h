// PumpUntil and PumpFor for the loop that delivers the endpoint's
// notifications: Qt's event loop, or on Windows the thread's message loop
// (the notification window is a window of its own there).
#pragma once

#if defined(_WIN32)
#include "support/WinPump.h"
#else
#include "support/QtPump.h"
#endif
