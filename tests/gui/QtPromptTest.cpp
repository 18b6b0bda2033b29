// The prompt's real message boxes, answered the ways a user answers them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <functional>

#include "gui/QtPrompt.h"
#include "support/ModalDriver.h"

namespace trelvix::gui {
namespace {

// The hook fires once the box is modal, records its icon, buttons and text, then answers; only the
// OK button makes Confirm return true.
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
    // If the modal is not a message box it is closed, so Confirm returns and the test reports a
    // failure instead of hanging.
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
    // The "\r" in the question is shown as a line break.
    EXPECT_EQ(text.toStdString(), "Apply new Network configuration?\nSecond line");
  }
}

// DisplayText decodes the std::string as UTF-8, here two-, three- and four-byte sequences, and
// turns "\n\r" into one newline.
TEST(QtPrompt, TextsAreUtf8) {
  const struct {
    std::string text;
    QString shown;
  } cases[] = {
      {"File /home/m\xC3\xBCller/Ger\xC3\xA4te/SetupRecord1.REC not found",
       QString::fromUtf16(u"File /home/m\u00FCller/Ger\u00E4te/SetupRecord1.REC not found")},
      {"Error reading C:\\\xE6\x97\xA5\xE6\x9C\xAC\\SetupRecord0.REC(File too short)",
       QString::fromUtf16(u"Error reading C:\\\u65E5\u672C\\SetupRecord0.REC(File too short)")},
      {"'\xF0\x9D\x84\x9E' is not a valid boolean value\n\rnext",
       QString::fromUtf16(u"'\U0001D11E' is not a valid boolean value\nnext")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TQtPrompt::DisplayText(c.text), c.shown) << c.text;
  }
  QString shown;
  // Closed right after its text is read, so Message returns.
  testing::WhenNextModal([&](QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) shown = box->text();
    modal->close();
  });
  TQtPrompt prompt;
  prompt.Message(cases[0].text);
  EXPECT_EQ(shown, cases[0].shown) << "the box shows what DisplayText gives";
}

}  // namespace
}  // namespace trelvix::gui
