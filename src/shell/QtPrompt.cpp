/*
 * Shows the shell's messages and confirmations in modal Qt message boxes titled with the
 * application name, as plain text with Qt line breaks.
 */
#include "shell/QtPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace trelvix::shell {

QString TQtPrompt::DisplayText(const std::string& text) {
  // Each byte is read as one Latin-1 character. CR LF, LF CR and a lone CR each become one LF, so
  // the "\n\r" the sequences put between lines is a single break.
  QString out = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  out.replace(QLatin1String("\n\r"), QLatin1String("\n"));
  out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return out;
}

void TQtPrompt::Message(const std::string& text) {
  QMessageBox box(QMessageBox::Information, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok, FParent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool TQtPrompt::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), DisplayText(text),
                  QMessageBox::Ok | QMessageBox::Cancel, FParent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Ok);
  // Cancel, or closing the box, counts as no.
  return box.exec() == QMessageBox::Ok;
}

}  // namespace trelvix::shell
