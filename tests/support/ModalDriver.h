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

}  // namespace trelvix::testing
