// Runs the built trelvix-cli inside a network namespace, as a script would
// run it there: its arguments, a working directory and what it reads on
// standard input in; its exit code, standard output and error out.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace trelvix::testing {

struct TCliRun {
  int ExitCode = -1;  // -1 when a signal ended it
  int Signal = 0;     // the signal that ended it, 0 when it exited
  std::string Out;
  std::string Err;
};

// The program while it runs, as a watch sees it.
struct TCliWatch {
  pid_t Pid = -1;
  const std::string& Out;
  const std::string& Err;
  int InputFd = -1;
  // Types on its standard input.
  void Type(const std::string& text) const;
};

struct TCliCall {
  std::string Namespace;
  std::vector<std::string> Args;
  std::string WorkDir;  // empty: the test's own
  std::string Input;    // standard input; closed after it unless there is a watch
};

// What else a test may set around the run.
struct TCliAround {
  // Instead of a pipe the test reads: a file to open for writing
  // ("/dev/full"), or "-" for a stream the program starts without.
  std::string OutFile;
  std::string ErrFile;
  // Called each time the program wrote something, and about every 50 ms, until
  // it ends; standard input stays open for it. For a test that acts while the
  // program runs: types an answer, signals it.
  std::function<void(const TCliWatch&)> Watch;
};

TCliRun RunCli(const std::string& program, const TCliCall& call, const TCliAround& around = {});

}  // namespace trelvix::testing
