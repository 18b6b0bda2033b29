#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/StandardStreams.h"

namespace trelvix::cli {

void ReserveStandardStreams() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number is this one.
    [[maybe_unused]] const int opened = ::open("/dev/null", O_RDONLY);
  }
}

// POSIX streams never change line ends.
void KeepOutputLineEnds() {}

int CloseStandardOutput() {
  return ::close(STDOUT_FILENO) == 0 ? 0 : errno;
}

}  // namespace trelvix::cli
