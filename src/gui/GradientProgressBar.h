// A smooth progress bar whose filled part runs from one colour to another,
// with a count written over it where a run has one ("3 of 12").
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace trelvix::gui {

class TGradientProgressBar : public QWidget {
 public:
  explicit TGradientProgressBar(QWidget* parent = nullptr);
  int Position() const { return FPosition; }
  // Values outside 0..100 are held at the nearest end.
  void SetPosition(int percent);
  const QString& Text() const { return FText; }
  // Empty: the bar alone.
  void SetText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int FPosition = 0;
  QColor FFrom{41, 211, 49};
  QColor FTo{173, 239, 173};
  QString FText;
};

}  // namespace trelvix::gui
