#include "gui/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace trelvix::gui {
namespace {

TScreenRect WithFrame(const TScreenRect& client, const TFrameMargins& frame) {
  return {client.Left - frame.Left, client.Top - frame.Top, client.Width + frame.Left + frame.Right,
          client.Height + frame.Top + frame.Bottom};
}

bool Contains(const TScreenRect& area, const TScreenRect& r) {
  return r.Left >= area.Left && r.Top >= area.Top && r.Right() <= area.Right() &&
         r.Bottom() <= area.Bottom();
}

std::int64_t OverlapArea(const TScreenRect& a, const TScreenRect& b) {
  const std::int64_t w = std::min(a.Right(), b.Right()) - std::max(a.Left, b.Left);
  const std::int64_t h = std::min(a.Bottom(), b.Bottom()) - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// The primary screen (first) wins a tie, and takes a window that is on no screen.
const TScreenRect& HoldingMost(const TScreenRect& outer, const std::vector<TScreenRect>& areas) {
  const TScreenRect* best = &areas.front();
  std::int64_t bestOverlap = OverlapArea(outer, *best);
  for (const TScreenRect& area : areas) {
    const std::int64_t overlap = OverlapArea(outer, area);
    if (overlap > bestOverlap) {
      best = &area;
      bestOverlap = overlap;
    }
  }
  return *best;
}

// One axis: the length shrinks to the room there is, but not below the
// minimum; the start moves no further than needed. When even the minimum is
// too long, the start (title bar, left edge) is the part that stays visible.
void FitAxis(int& start, int& length, int frameBefore, int frameAfter, int minimum, int areaStart,
             int areaLength) {
  const int room = areaLength - frameBefore - frameAfter;
  length = std::min(length, std::max(room, minimum));
  const int outerLength = length + frameBefore + frameAfter;
  int outerStart = start - frameBefore;
  outerStart = std::max(areaStart, std::min(outerStart, areaStart + areaLength - outerLength));
  start = outerStart + frameBefore;
}

}  // namespace

TScreenRect PlaceOnScreen(const TScreenRect& client, const TFrameMargins& frame,
                          const TWindowSize& minimum, const std::vector<TScreenRect>& areas) {
  if (areas.empty()) return client;
  const TScreenRect outer = WithFrame(client, frame);
  for (const TScreenRect& area : areas) {
    if (Contains(area, outer)) return client;
  }
  const TScreenRect& area = HoldingMost(outer, areas);
  TScreenRect placed = client;
  FitAxis(placed.Left, placed.Width, frame.Left, frame.Right, minimum.Width, area.Left, area.Width);
  FitAxis(placed.Top, placed.Height, frame.Top, frame.Bottom, minimum.Height, area.Top,
          area.Height);
  return placed;
}

}  // namespace trelvix::gui
