/*
 * Checks PlaceOnScreen, which moves a window's client rectangle, and shrinks it if needed, so that
 * the whole window, frame included, lies in one available screen area. The frame margins are added
 * around the client rectangle, and the size never drops below the minimum. A window spread over
 * two areas ends up on the one that holds more of it, and a window with no known area is left as
 * it is.
 */
#include "gui/WindowPlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace trelvix::gui {

// Declared in the gui namespace so that googletest finds it by argument lookup and prints
// rectangles readably in failures.
void PrintTo(const TScreenRect& r, std::ostream* os) {
  *os << r.Left << "," << r.Top << " " << r.Width << "x" << r.Height;
}

namespace {

// A title bar and thin borders, as most window managers draw them.
constexpr TFrameMargins kFrame{4, 28, 4, 4};
constexpr TWindowSize kMinimum{600, 350};
// A 1366 x 768 laptop with a 28 px panel at the bottom, and a 1920 x 1080
// monitor (30 px panel) either on its own or to the laptop's right.
constexpr TScreenRect kLaptop{0, 0, 1366, 740};
constexpr TScreenRect kDesktop{0, 0, 1920, 1050};
// Starts where the laptop ends, at x = 1366.
constexpr TScreenRect kRightMonitor{1366, 0, 1920, 1050};

struct TCase {
  const char* What;
  TScreenRect Client;
  std::vector<TScreenRect> Areas;
  TScreenRect Expected;
};

// Worked numbers: on the desktop, the lowest top is 1050 - 4 - 596 = 450. On the laptop, the left
// edge is 1366 - 4 - 964 = 398 and the top 740 - 4 - 596 = 140. Shrinking gives 1366 - 8 = 1358 by
// 740 - 32 = 708, placed at 4,28. A panel at 32 puts the top at 32 + 28 = 60. On the 640 x 360
// area, the width is 632, but the height stays at the minimum of 350 with its top kept at 28.
TEST(WindowPlacement, WholeWindowEndsOnOneScreen) {
  const TCase cases[] = {
      {"fits as is", {415, 414, 964, 596}, {kDesktop}, {415, 414, 964, 596}},
      {"too low: moves up just enough", {104, 628, 964, 596}, {kDesktop}, {104, 450, 964, 596}},
      {"first placement on a laptop: too low and too far right",
       {415, 414, 964, 596},
       {kLaptop},
       {398, 140, 964, 596}},
      {"too wide and too high: shrinks to the available area",
       {100, 100, 1600, 900},
       {kLaptop},
       {4, 28, 1358, 708}},
      {"shrinks no further than the minimum; the title bar stays visible",
       {50, 50, 964, 596},
       {{0, 0, 640, 360}},
       {4, 28, 632, 350}},
      {"restored right of a monitor that no longer exists",
       {2500, 100, 964, 596},
       {kLaptop},
       {398, 100, 964, 596}},
      {"restored left of the primary screen, on a monitor that no longer exists",
       {-1500, 200, 964, 596},
       {kLaptop},
       {4, 140, 964, 596}},
      {"spread over two screens, most on the right one",
       {1004, 100, 964, 596},
       {kLaptop, kRightMonitor},
       {1370, 100, 964, 596}},
      {"spread over two screens, most on the primary",
       {804, 100, 964, 596},
       {kLaptop, kRightMonitor},
       {398, 100, 964, 596}},
      {"wholly on the second screen stays",
       {2000, 300, 964, 596},
       {kLaptop, kRightMonitor},
       {2000, 300, 964, 596}},
      {"under a panel at the top of the screen: moves below it",
       {100, 10, 800, 500},
       {{0, 32, 1366, 736}},
       {100, 60, 800, 500}},
      {"no screen known: kept", {411, 386, 964, 596}, {}, {411, 386, 964, 596}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(PlaceOnScreen(c.Client, kFrame, kMinimum, c.Areas), c.Expected);
  }
}

}  // namespace
}  // namespace trelvix::gui
