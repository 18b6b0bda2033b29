#include <io.h>

#include <cerrno>

#include "cli/StandardStreams.h"

namespace trelvix::cli {

// The run-time library keeps descriptors 0 to 2 for a program started without
// them, and a write there fails: nothing to reserve.
void ReserveStandardStreams() {}

int CloseStandardOutput() {
  return ::_close(1) == 0 ? 0 : errno;
}

}  // namespace trelvix::cli
