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
#include "cli/TerminalOutput.h"

int main(int argc, char** argv) {
  using namespace trelvix::cli;
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = ParseCliOptions(args);
  if (const auto* usage = std::get_if<TUsageError>(&parsed)) {
    std::cerr << "trelvix-cli: " << usage->Text << "\n" << UsageLine(usage->Command) << "\n";
    return kExitUsage;
  }
  const TCliOptions& options = std::get<TCliOptions>(parsed);
  if (options.Command == TCommand::Help) {
    std::cout << HelpText(options.HelpFor);
    return kExitDone;
  }
  QCoreApplication app(argc, argv);
  TTerminalOutput err(std::cerr, ::isatty(STDERR_FILENO) == 1);
  return RunCliProgram(options, err, std::cout, std::cin);
}
