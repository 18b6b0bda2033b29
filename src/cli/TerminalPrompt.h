// The program's messages and confirmations on a terminal: a message is a
// line on standard error, a confirmation is asked there and answered on
// standard input (y or yes is OK, anything else Cancel), or answered OK at
// once when the user said --yes.
#pragma once

#include <istream>
#include <string>

#include "cli/TerminalOutput.h"
#include "program/Prompt.h"

namespace trelvix::cli {

class TTerminalPrompt : public program::TPrompt {
 public:
  TTerminalPrompt(TTerminalOutput& out, std::istream& in, bool answerYes)
      : FOut(out), FIn(in), FAnswerYes(answerYes) {}

  void Message(const std::string& text) override;
  bool Confirm(const std::string& text) override;

  // How many messages were shown, so a caller can tell a refusal from a cancel.
  int MessageCount() const { return FMessages; }

  static bool IsYes(const std::string& answer);

 private:
  TTerminalOutput& FOut;
  std::istream& FIn;
  bool FAnswerYes;
  int FMessages = 0;
};

}  // namespace trelvix::cli
