/*
 * Draws a framed bar whose filled share, shaded from FFrom to FTo left to right, is the position
 * in percent, with the text centred over the whole frame. Setters repaint only on a real change. A
 * position change also notifies accessibility clients when one is active.
 */
#include "gui/GradientProgressBar.h"

#include <QAccessible>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

#include "gui/ProgressBarAccessible.h"

namespace trelvix::gui {

TGradientProgressBar::TGradientProgressBar(QWidget* parent) : QWidget(parent) {
  setObjectName("JvProgressBar1");
  InstallProgressBarAccessible();
}

void TGradientProgressBar::SetPosition(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == FPosition) return;
  FPosition = percent;
  update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent changed(this, FPosition);
    QAccessible::updateAccessibility(&changed);
  }
}

void TGradientProgressBar::SetText(const QString& text) {
  if (text == FText) return;
  FText = text;
  update();
}

void TGradientProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  QRect frame = rect().adjusted(0, 0, -1, -1);
  p.setPen(palette().mid().color());
  p.setBrush(palette().base());
  p.drawRect(frame);
  if (FPosition > 0) {
    QRect filled = frame.adjusted(1, 1, 0, 0);
    // Integer division rounds down: at 33 percent of a 199-pixel inner width the fill is 65
    // pixels.
    filled.setWidth(filled.width() * FPosition / 100);
    QLinearGradient gradient(filled.topLeft(), filled.topRight());
    gradient.setColorAt(0, FFrom);
    gradient.setColorAt(1, FTo);
    p.fillRect(filled, gradient);
  }
  if (FText.isEmpty()) return;
  // Both gradient ends are light: the text colour of the base reads on them.
  p.setPen(palette().text().color());
  p.drawText(frame, Qt::AlignCenter, FText);
}

}  // namespace trelvix::gui
