#include <fcntl.h>
#include <io.h>

#include <cerrno>

#include "cli/StandardStreams.h"

namespace trelvix::cli {

// The run-time library keeps descriptors 0 to 2 for a program started without
// them, and a write there fails: nothing to reserve.
void ReserveStandardStreams() {}

// The run-time library's text mode would write each line end as CR LF.
void KeepOutputLineEnds() {
  ::_setmode(1, _O_BINARY);
}

int CloseStandardOutput() {
  return ::_close(1) == 0 ? 0 : errno;
}

}  // namespace trelvix::cli
