#include "cli/StandardStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/ExitCodes.h"

namespace trelvix::cli {

int FinishOutput(int code, TTerminalOutput& err) {
  errno = 0;
  std::cout.flush();
  bool failed = !std::cout || std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
  int why = errno;
  // A file system may report a failed write only when the file is closed.
  // The stream stays, empty, for whatever flushes it at exit.
  if (!failed) {
    why = CloseStandardOutput();
    failed = why != 0;
  }
  if (failed) {
    err.Line("trelvix-cli: cannot write to standard output" +
             (why != 0 ? ": " + std::string(std::strerror(why)) : std::string()));
  }
  if (failed || err.Failed() || std::ferror(stderr) != 0) return kExitRefused;
  return code;
}

}  // namespace trelvix::cli
