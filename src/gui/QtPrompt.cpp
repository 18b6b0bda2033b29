#include "gui/QtPrompt.h"

#include <QApplication>
#include <QMessageBox>

#include "program/PromptText.h"

namespace trelvix::gui {

QString TQtPrompt::DisplayText(const std::string& text) {
  // The program's texts, paths and controller texts alike, are UTF-8.
  const std::string shown = program::PromptDisplayText(text);
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

void TQtPrompt::Message(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok, FParent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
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
  return box.exec() == QMessageBox::Ok;
}

}  // namespace trelvix::gui
