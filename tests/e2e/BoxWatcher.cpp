/*
 * A 5 ms timer looks at the active modal widget, and for each new visible QMessageBox it records
 * the icon, the text, whether a scroll area is inside, and the Save button's label. It then clicks
 * one button, using the next queued answer when there is one. FAnswered keeps a box from being
 * recorded or answered twice while it is still closing.
 */
#include "e2e/BoxWatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>

#include "gui/QtPrompt.h"

namespace trelvix::testing {

TBoxWatcher::TBoxWatcher() {
  FPoll.setInterval(5);
  QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
  FPoll.start();
}

void TBoxWatcher::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // A box stays the active one until its own loop has closed it; answer it once.
  if (!box || !box->isVisible() || box == FAnswered) return;
  FAnswered = box;
  QAbstractButton* choice = box->button(QMessageBox::Save);
  Seen.push_back({box->icon(), box->text().toStdString(),
                  box->findChild<QScrollArea*>() != nullptr,
                  choice ? choice->text().toStdString() : std::string()});
  const bool asks = box->button(QMessageBox::Cancel) != nullptr;
  // With no scripted answer: a plain message gets OK, a box with Cancel gets Cancel, and a box
  // with a Save choice gets OK. A false answer on a plain message still gives OK.
  bool yes = !asks && !choice;
  if (!Answers.empty()) {
    yes = Answers.front() || (!asks && !choice);
    Answers.pop_front();
  }
  if (choice) {
    (yes ? choice : box->button(QMessageBox::Ok))->click();
    return;
  }
  box->button(yes ? QMessageBox::Ok : QMessageBox::Cancel)->click();
}

std::vector<std::string> TBoxWatcher::Texts() const {
  std::vector<std::string> out;
  for (const auto& box : Seen) out.push_back(box.Text);
  return out;
}

// Passes the text through the same conversion the Qt prompt uses for display, so expectations can
// be compared with Seen.
std::string Displayed(const std::string& programText) {
  return gui::TQtPrompt::DisplayText(programText).toStdString();
}

}  // namespace trelvix::testing
