/*
 * Draws a rounded, shaded card once into a pixmap and shapes a frameless top-level window to it.
 * Execute creates and shows the window, and showing starts the timer. Each tick counts up. Once
 * TimCnt passes kOpaqueTicks, each tick lowers the opacity by one of 255 steps until it reaches
 * zero. Then the timer stops and the window closes, which deletes it.
 */
#include "gui/SplashFrm.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace trelvix::gui {
namespace {

// Our own picture: a rounded card whose corners are transparent, so the
// window's shape follows it.
QPixmap MakePicture() {
  QPixmap picture(470, 303);
  // The transparent fill leaves the pixels outside the rounded card empty, and the mask cuts these
  // away.
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath card;
  card.addRoundedRect(QRectF(0, 0, 470, 303), 28, 28);
  QLinearGradient shade(0, 0, 0, 303);
  shade.setColorAt(0, QColor(41, 211, 49));
  shade.setColorAt(1, QColor(20, 90, 30));
  p.fillPath(card, shade);
  p.setPen(Qt::white);
  QFont title("Sans Serif", 40, QFont::Bold);
  p.setFont(title);
  p.drawText(QRect(0, 70, 470, 90), Qt::AlignCenter, "Trelvix");
  p.setFont(QFont("Sans Serif", 12));
  p.drawText(QRect(0, 170, 470, 40), Qt::AlignCenter, "Network controller configuration");
  p.drawText(QRect(0, 240, 470, 30), Qt::AlignCenter, "V4.0");
  return picture;
}

}  // namespace

TSplashFrm::TSplashFrm()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("SplashFrm");
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  FPicture = MakePicture();
  setFixedSize(FPicture.size());
  // The mask is built from the picture's transparent pixels, so the window takes the card's shape.
  setMask(FPicture.mask());
  Timer1.setInterval(5);
  QObject::connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    // With no primary screen, the window keeps its initial position.
    move(screen->geometry().center() - rect().center());
  }
}

TSplashFrm* TSplashFrm::Execute() {
  auto* splash = new TSplashFrm();
  splash->TimCnt = 0;
  splash->show();
  return splash;
}

void TSplashFrm::showEvent(QShowEvent*) {
  Timer1.start();
}

void TSplashFrm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, FPicture);
}

void TSplashFrm::Timer1Timer() {
  ++TimCnt;
  if (TimCnt <= kOpaqueTicks) return;
  // At a nominal 5 ms a tick, the card stays opaque for 60 ticks (about 300 ms) and then fades
  // over 255 ticks (about 1.3 s). For example, FAlpha 128 gives an opacity of about 0.5.
  if (FAlpha > 0) {
    --FAlpha;
    setWindowOpacity(FAlpha / 255.0);
    return;
  }
  Timer1.stop();
  // WA_DeleteOnClose makes close delete the widget, so the pointer Execute returned must not be
  // used after this.
  close();
}

}  // namespace trelvix::gui
