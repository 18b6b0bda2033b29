// The prompt's real message boxes, answered the ways a user answers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <functional>

#include "shell/QtPrompt.h"
#include "support/ModalDriver.h"

namespace trelvix::shell {
namespace {

TEST(QtPrompt, ConfirmationsAskWithTheQuestionIconAndOnlyOkSaysYes) {
  const struct {
    const char* answer;
    std::function<void(QMessageBox*)> give;
    bool confirmed;
  } cases[] = {
      {"OK", [](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); }, true},
      {"Cancel", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, false},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text;
    testing::WhenNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) {
        ADD_FAILURE() << "no message box";
        modal->close();
        return;
      }
      icon = box->icon();
      buttons = box->standardButtons();
      text = box->text();
      c.give(box);
    });
    TQtPrompt prompt;
    EXPECT_EQ(prompt.Confirm("Apply new Network configuration?\rSecond line"), c.confirmed);
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(text.toStdString(), "Apply new Network configuration?\nSecond line");
  }
}

}  // namespace
}  // namespace trelvix::shell
