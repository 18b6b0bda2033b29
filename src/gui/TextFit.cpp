#include "gui/TextFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace trelvix::gui {

int LineEditWidthFor(const QLineEdit& edit, const QString& text) {
  // What the line edit itself adds around its text: its inner margin of two pixels
  // a side and the cursor behind the last character, then the style's frame.
  constexpr int kInnerMargin = 2;
  constexpr int kCursor = 1;
  const QMargins margins = edit.textMargins();
  const int inner = edit.fontMetrics().horizontalAdvance(text) + 2 * kInnerMargin + kCursor +
                    margins.left() + margins.right();
  QStyleOptionFrame option;
  option.initFrom(&edit);
  option.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  option.features = QStyleOptionFrame::None;
  const QSize contents(inner, edit.fontMetrics().height());
  return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &edit).width();
}

void FitLineEditTo(QLineEdit& edit, const QString& widest) {
  edit.setMinimumWidth(LineEditWidthFor(edit, widest));
}

}  // namespace trelvix::gui
