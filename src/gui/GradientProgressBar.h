// A smooth progress bar whose filled part runs from one colour to another.
#pragma once

#include <QColor>
#include <QWidget>

namespace trelvix::gui {

class TGradientProgressBar : public QWidget {
 public:
  explicit TGradientProgressBar(QWidget* parent = nullptr);
  int Position() const { return FPosition; }
  // Values outside 0..100 are held at the nearest end.
  void SetPosition(int percent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int FPosition = 0;
  QColor FFrom{41, 211, 49};
  QColor FTo{173, 239, 173};
};

}  // namespace trelvix::gui
