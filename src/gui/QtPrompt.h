// The prompt as modal message boxes. Texts are shown as plain text only, so
// that nothing a controller sends can turn into markup.
#pragma once

#include <QMessageBox>
#include <QString>

#include "program/Prompt.h"

class QWidget;

namespace trelvix::gui {

class TQtPrompt : public program::TPrompt {
 public:
  explicit TQtPrompt(QWidget* parent = nullptr) : FParent(parent) {}
  void Message(const std::string& text) override;
  bool Confirm(const std::string& text) override;
  bool ConfirmWarning(const std::string& text) override;
  // The choice is the box's Save button, named as given, beside OK.
  bool MessageWithChoice(const std::string& text, const std::string& choice) override;

  // The program's texts break lines with "\r", "\r\n" or "\n\r"; the display wants "\n".
  static QString DisplayText(const std::string& text);

 private:
  bool Ask(QMessageBox::Icon icon, const std::string& text);
  QWidget* FParent;
};

}  // namespace trelvix::gui
