// Every message box and confirmation of the program goes through this, so a
// test can script the answers and read the exact texts. Texts keep their
// carriage returns as given; only the display turns them into line breaks.
#pragma once

#include <string>

namespace trelvix::program {

class TPrompt {
 public:
  virtual ~TPrompt() = default;
  virtual void Message(const std::string& text) = 0;
  // OK gives true; anything else (Cancel, closing the box) false.
  virtual bool Confirm(const std::string& text) = 0;
  // A confirmation of what cannot be undone (a reset to factory defaults): the box
  // warns instead of asking. Where nothing is drawn it is a confirmation like any other.
  virtual bool ConfirmWarning(const std::string& text) { return Confirm(text); }
  // A message with one choice beside OK ("Save report..."): true when the
  // person takes it. Where no such choice can be offered, the message alone.
  virtual bool MessageWithChoice(const std::string& text, const std::string& choice) {
    (void)choice;
    Message(text);
    return false;
  }
};

}  // namespace trelvix::program
