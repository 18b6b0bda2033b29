// Every message box the program puts up, as the person in front of it sees it:
// its icon and text. Each is answered the moment it is up, with the next answer
// the test has scripted, or else as a careful person would (OK to a message,
// Cancel to a question, OK beside a further choice), so that a box no test
// expected is seen and not obeyed.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <string>
#include <vector>

namespace trelvix::testing {

struct TShownBox {
  QMessageBox::Icon Icon;
  std::string Text;  // as displayed
  // Its text scrolls in a frame instead of stretching the box.
  bool Scrolls = false;
  // The choice beside OK, when it offers one ("Save report...").
  std::string Choice;
  bool operator==(const TShownBox&) const = default;
};

class TBoxWatcher {
 public:
  TBoxWatcher();

  std::vector<TShownBox> Seen;
  // true: OK, false: Cancel (on a box without Cancel, OK). On a box that
  // offers a further choice beside OK: true takes it, false is OK.
  std::deque<bool> Answers;

  // The texts of Seen, for compact expectations.
  std::vector<std::string> Texts() const;

 private:
  void Poll();
  QTimer FPoll;
  QPointer<QMessageBox> FAnswered;
};

// A program text as the box displays it.
std::string Displayed(const std::string& programText);

}  // namespace trelvix::testing
