/*
 * Reads each screen's available area and the window's frame margins from Qt. PlaceOnScreen then
 * chooses a client rectangle, which is applied only when it differs from the current one.
 */
#include "gui/WindowOnScreen.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <vector>

#include "gui/WindowPlacement.h"

namespace trelvix::gui {
namespace {

TScreenRect FromQt(const QRect& r) {
  return {r.x(), r.y(), r.width(), r.height()};
}

}  // namespace

void KeepOnScreen(QWidget& window) {
  if (!window.isWindow() || window.isMaximized() || window.isFullScreen()) return;
  std::vector<TScreenRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {  // the primary comes first
    areas.push_back(FromQt(screen->availableGeometry()));
  }
  const QRect client = window.geometry();
  const QRect outer = window.frameGeometry();
  // Each margin is the gap between frame and client on that side. For example, a frame top at 100
  // with the client top at 130 gives a Top margin of 30.
  const TFrameMargins frame{client.left() - outer.left(), client.top() - outer.top(),
                            outer.right() - client.right(), outer.bottom() - client.bottom()};
  const TScreenRect placed =
      PlaceOnScreen(FromQt(client), frame, {window.minimumWidth(), window.minimumHeight()}, areas);
  // An unchanged rectangle is left alone, so no needless setGeometry is issued.
  if (placed == FromQt(client)) return;
  window.setGeometry(placed.Left, placed.Top, placed.Width, placed.Height);
}

}  // namespace trelvix::gui
