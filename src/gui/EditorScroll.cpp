/*
 * Wraps a panel in a scroll area that scrolls only sideways and is as high as the panel's minimum
 * height, plus the horizontal bar while it shows. An event filter on that bar calls updateGeometry
 * on each show or hide, so the layout asks both size hints again.
 */
#include "gui/EditorScroll.h"

#include <QEvent>
#include <QScrollBar>

namespace trelvix::gui {

TEditorScroll::TEditorScroll(QWidget* panel, QWidget* parent) : QScrollArea(parent) {
  setObjectName("EditorScroll");
  setFrameShape(QFrame::NoFrame);
  // Tab goes from field to field; the area around them is no stop of its own.
  setFocusPolicy(Qt::NoFocus);
  setWidgetResizable(true);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setWidget(panel);
  horizontalScrollBar()->installEventFilter(this);
}

int TEditorScroll::Height() const {
  const QScrollBar* bar = horizontalScrollBar();
  // isVisibleTo counts the bar as shown when it would appear with this area, so the height is
  // right before the window itself is up.
  return widget()->minimumHeight() + (bar->isVisibleTo(this) ? bar->sizeHint().height() : 0);
}

QSize TEditorScroll::sizeHint() const {
  return {widget()->sizeHint().width(), Height()};
}

QSize TEditorScroll::minimumSizeHint() const {
  return {QScrollArea::minimumSizeHint().width(), Height()};
}

bool TEditorScroll::eventFilter(QObject* watched, QEvent* event) {
  if (watched == horizontalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    updateGeometry();
  }
  return QScrollArea::eventFilter(watched, event);
}

}  // namespace trelvix::gui
