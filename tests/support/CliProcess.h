// Runs the built trelvix-cli inside a network namespace, as a script would
// run it there: its arguments, a working directory and what it reads on
// standard input in; its exit code, standard output and error out.
#pragma once

#include <string>
#include <vector>

namespace trelvix::testing {

struct TCliRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

struct TCliCall {
  std::string Namespace;
  std::vector<std::string> Args;
  std::string WorkDir;  // empty: the test's own
  std::string Input;    // standard input; closed after it
};

TCliRun RunCli(const std::string& program, const TCliCall& call);

}  // namespace trelvix::testing
