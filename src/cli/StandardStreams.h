// Standard input, output and error as trelvix-cli's result depends on them: a
// list or message that could not be written leaves the user without what the
// exit code would vouch for, so it turns the code into a failure.
#pragma once

#include "cli/TerminalOutput.h"

namespace trelvix::cli {

// A standard stream the program was started without (closed) is opened on
// /dev/null for reading only: no file or socket the program opens takes its
// number, and a write to it still fails, as it would have. A platform file each.
void ReserveStandardStreams();

// Lists go out on standard output with the line ends the program writes, on
// every platform: a script reads the same bytes from the Windows program as
// from the Linux one. A platform file each.
void KeepOutputLineEnds();

// Closes standard output: 0, or the error a file system reports only now.
// A platform file each.
int CloseStandardOutput();

// After the command: standard output is flushed and closed, and a write to it
// or to standard error that failed makes `code` the refusal code, said on
// standard error while that still works.
int FinishOutput(int code, TTerminalOutput& err);

}  // namespace trelvix::cli
