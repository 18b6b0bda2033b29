// Where the main window may stand: wholly inside the usable part of one screen.
// A placement that fits there is kept. One that does not (a first placement made
// for a larger desktop, or one saved under another monitor set-up) is moved onto
// the screen that holds most of it, the primary screen when none does, and made
// smaller only as far as it must, never below the window's minimum size.
#pragma once

#include <vector>

namespace trelvix::gui {

struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;

  int Right() const { return Left + Width; }  // first column past the rectangle
  int Bottom() const { return Top + Height; }
  bool operator==(const TScreenRect&) const = default;
};

// What the window manager draws around the client area (title bar, borders).
struct TFrameMargins {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

struct TWindowSize {
  int Width = 0;
  int Height = 0;
};

// client: the window without its frame. areas: each screen's available area
// (the desktop less panels and docks), the primary screen first. Returns the
// client rectangle to use; with no screens at all the placement is kept.
TScreenRect PlaceOnScreen(const TScreenRect& client, const TFrameMargins& frame,
                          const TWindowSize& minimum, const std::vector<TScreenRect>& areas);

}  // namespace trelvix::gui
