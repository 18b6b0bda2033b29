// Acts on a modal dialog once it is really up: a zero-time timer may fire
// before exec() has shown it, and a test that then finds no dialog would
// leave it open and hang.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace trelvix::testing {

inline void WhenModal(QDialog* dialog, std::function<void()> act) {
  auto* poll = new QTimer(dialog);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, dialog, [dialog, poll, act = std::move(act)] {
    if (QApplication::activeModalWidget() != dialog || !dialog->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start();
}

// The same for a box the code under test makes for itself: acts on the next
// modal widget that is up, whichever it is.
inline void WhenNextModal(std::function<void(QWidget*)> act) {
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, qApp, [poll, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act(modal);
  });
  poll->start();
}

}  // namespace trelvix::testing
