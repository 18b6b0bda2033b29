/*
 * Shows the program's prompts as modal QMessageBox dialogs over FParent; each text passes through
 * PromptDisplayText, is decoded as UTF-8 and shown as plain text, and a long text gets a scroll
 * area. Message only informs, MessageWithChoice reports whether the renamed second button was
 * pressed, and Confirm and ConfirmWarning report OK over Cancel.
 */
#include "gui/QtPrompt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

#include "program/PromptText.h"

namespace trelvix::gui {
namespace {

// A box of more lines than this would reach past a laptop's screen and hide
// its buttons: its text scrolls instead.
constexpr int kScrollLines = 20;

// Uses QMessageBox's own label, found by its object name; when the label or grid is missing, or
// the text has fewer than 20 line breaks, the box stays as built. At 20 breaks, 21 lines, the
// label's cell is read before removal so the scroll area takes exactly its place.
void ScrollLongText(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>("qt_msgbox_label");
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!label || !grid || box.text().count('\n') < kScrollLines) return;
  int row = 0;
  int column = 0;
  int rows = 0;
  int columns = 0;
  grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
  grid->removeWidget(label);
  auto* scroll = new QScrollArea(&box);
  scroll->setObjectName("MessageScroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(label);
  scroll->setFocusPolicy(Qt::StrongFocus);
  // The label's width plus the scroll bar's, so the text never scrolls sideways; the height shows
  // 20 lines.
  scroll->setMinimumWidth(label->sizeHint().width() +
                          scroll->verticalScrollBar()->sizeHint().width());
  scroll->setFixedHeight(label->fontMetrics().lineSpacing() * kScrollLines);
  grid->addWidget(scroll, row, column, rows, columns);
}

}  // namespace

QString TQtPrompt::DisplayText(const std::string& text) {
  // The program's texts, paths and controller texts alike, are UTF-8.
  const std::string shown = program::PromptDisplayText(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void TQtPrompt::Message(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok, FParent);
  box.setTextFormat(Qt::PlainText);
  ScrollLongText(box);
  box.exec();
}

bool TQtPrompt::MessageWithChoice(const std::string& text, const std::string& choice) {
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok | QMessageBox::Save, FParent);
  box.setTextFormat(Qt::PlainText);
  // The Save role only tells this button apart; exec returns it when the renamed button is
  // pressed.
  box.button(QMessageBox::Save)->setText(DisplayText(choice));
  // Ok as the default, so Enter never picks the choice.
  box.setDefaultButton(QMessageBox::Ok);
  ScrollLongText(box);
  return box.exec() == QMessageBox::Save;
}

bool TQtPrompt::Confirm(const std::string& text) {
  return Ask(QMessageBox::Question, text);
}

bool TQtPrompt::ConfirmWarning(const std::string& text) {
  return Ask(QMessageBox::Warning, text);
}

bool TQtPrompt::Ask(QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok | QMessageBox::Cancel, FParent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  ScrollLongText(box);
  // Anything but OK, such as Cancel or closing the box, gives false.
  return box.exec() == QMessageBox::Ok;
}

}  // namespace trelvix::gui
