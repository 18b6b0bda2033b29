// trelvix-cli: the second front end, on the window's core without widgets.
#include <QCoreApplication>

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CliHelp.h"
#include "cli/CliOptions.h"
#include "cli/CliProgram.h"
#include "cli/ExitCodes.h"
#include "cli/OutsideEnd.h"
#include "cli/StandardStreams.h"
#include "cli/TerminalOutput.h"

int main(int argc, char** argv) {
  using namespace trelvix::cli;
  // The standard streams are settled first, before anything opens a file or writes output.
  ReserveStandardStreams();
  KeepOutputLineEnds();
  // Before Qt or the watch start threads of their own.
  TOutsideEnd::BlockSignals();
  // The progress bar is drawn only when standard error is a terminal.
  TTerminalOutput err(std::cerr, ::isatty(STDERR_FILENO) == 1);
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseCliOptions(args);
  if (const auto* usage = std::get_if<TUsageError>(&parsed)) {
    err.Line("trelvix-cli: " + usage->Text + "\n" + UsageLine(usage->Command));
    // Usage errors and help also exit through FinishOutput, so a failed write still changes the
    // code; neither creates the Qt application.
    return FinishOutput(kExitUsage, err);
  }
  const TCliOptions& options = std::get<TCliOptions>(parsed);
  if (options.Command == TCommand::Help) {
    std::cout << HelpText(options.HelpFor);
    return FinishOutput(kExitDone, err);
  }
  // Created only for a command that runs, once the options have parsed.
  QCoreApplication app(argc, argv);
  return FinishOutput(RunCliProgram(options, err, std::cout, std::cin), err);
}
