// The editor panel in a window narrower than the panel: the panel keeps every
// field and label whole and scrolls sideways, instead of squeezing addresses to
// their last digits.
#pragma once

#include <QScrollArea>

namespace trelvix::gui {

class TEditorScroll final : public QScrollArea {
 public:
  // The panel keeps a fixed height; the area is as high as it, plus the scroll
  // bar while one is shown.
  explicit TEditorScroll(QWidget* panel, QWidget* parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Height() const;
};

}  // namespace trelvix::gui
