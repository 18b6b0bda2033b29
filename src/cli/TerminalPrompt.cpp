/*
 * Shows prompt messages and questions through the terminal output, counting the messages and
 * reading each answer as one line of standard input.
 */
#include "cli/TerminalPrompt.h"

#include <algorithm>
#include <cctype>

#include "program/PromptText.h"

namespace trelvix::cli {

void TTerminalPrompt::Message(const std::string& text) {
  ++FMessages;
  FOut.Line(program::PromptDisplayText(text));
}

bool TTerminalPrompt::Confirm(const std::string& text) {
  const std::string shown = program::PromptDisplayText(text);
  if (FAnswerYes) {
    FOut.Line(shown + "\n[OK: --yes]");
    return true;
  }
  FOut.Ask(shown + "\nOK? [y/N] ");
  std::string answer;
  // The end of input or a failed read counts as Cancel, with a line end so that the next message
  // starts on its own line.
  if (!std::getline(FIn, answer)) {
    FOut.Line("");
    return false;
  }
  return IsYes(answer);
}

bool TTerminalPrompt::IsYes(const std::string& answer) {
  // Whitespace anywhere is dropped and case ignored, so " Y e s " counts as yes.
  std::string word;
  for (char c : answer) {
    if (!std::isspace(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return word == "y" || word == "yes";
}

}  // namespace trelvix::cli
