// Messages and confirmations on a terminal, and the progress line.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/TerminalPrompt.h"

namespace trelvix::cli {
namespace {

// Only y or yes counts as consent, in any case, with surrounding blanks, or even without a line
// end; an empty line, any other word, or no input at all is a no.
TEST(TerminalPrompt, ConfirmationsAreAnsweredOnStandardInput) {
  struct TCase {
    std::string Input;
    bool Ok;
  };
  const std::vector<TCase> cases{{"y\n", true},     {"yes\n", true}, {" YES \n", true},
                                 {"Y", true},       {"n\n", false},  {"\n", false},
                                 {"yess\n", false}, {"ok\n", false}, {"", false}};
  for (const auto& c : cases) {
    std::ostringstream err;
    std::istringstream in(c.Input);
    TTerminalOutput out(err, false);
    TTerminalPrompt prompt(out, in, false);
    EXPECT_EQ(prompt.Confirm("Apply?\n\rSure"), c.Ok) << c.Input;
    // rfind at 0 checks a prefix: the "\n\r" in the question prints as a single line break, and
    // "OK? [y/N] " follows it.
    EXPECT_EQ(err.str().rfind("Apply?\nSure\nOK? [y/N] ", 0), 0u) << c.Input;
  }
}

// With the third argument true, Confirm returns true without reading, prints "[OK: --yes]", and is
// not counted as a message.
TEST(TerminalPrompt, YesAnswersWithoutReadingAndMessagesAreCounted) {
  std::ostringstream err;
  std::istringstream in("n\n");
  TTerminalOutput out(err, false);
  TTerminalPrompt prompt(out, in, true);
  EXPECT_TRUE(prompt.Confirm("Proceed?"));
  EXPECT_EQ(prompt.MessageCount(), 0);
  // A carriage return inside a message prints as a line break.
  prompt.Message("File not found\r/opt/x.pdf");
  EXPECT_EQ(prompt.MessageCount(), 1);
  EXPECT_EQ(err.str(), "Proceed?\n[OK: --yes]\nFile not found\n/opt/x.pdf\n");
  std::string left;
  std::getline(in, left);
  EXPECT_EQ(left, "n") << "the answer was not read";
}

// Progress prints nothing when the output is not a terminal; on a terminal, the next Line starts
// with "\r" so the bar is overwritten.
TEST(TerminalOutput, ProgressOnlyOnATerminalAndClearedBeforeALine) {
  std::ostringstream pipe;
  TTerminalOutput piped(pipe, false);
  piped.Progress(50);
  piped.Line("done");
  EXPECT_EQ(pipe.str(), "done\n");

  std::ostringstream tty;
  TTerminalOutput terminal(tty, true);
  terminal.Progress(50);
  EXPECT_NE(tty.str().find("50%"), std::string::npos);
  terminal.Line("done");
  const std::string text = tty.str();
  EXPECT_EQ(text.substr(text.size() - 6), "\rdone\n") << "the bar was wiped first";
}

}  // namespace
}  // namespace trelvix::cli
