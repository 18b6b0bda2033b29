// The start-up picture: frameless, on top, centred; opaque for 60 ticks of
// its 5 ms timer, then fading out over 255 ticks, after which it frees
// itself. It never blocks the main window.
#pragma once

#include <QTimer>
#include <QWidget>

namespace trelvix::gui {

class TSplashFrm : public QWidget {
 public:
  static constexpr int kOpaqueTicks = 60;

  // Creates a splash with no owner and shows it without waiting.
  static TSplashFrm* Execute();

  int TimCnt = 0;
  int Alpha() const { return FAlpha; }
  QTimer Timer1;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TSplashFrm();
  void Timer1Timer();

  int FAlpha = 255;
  QPixmap FPicture;
};

}  // namespace trelvix::gui
