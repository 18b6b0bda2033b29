// What a shell command prints, for tests that check the system with its own
// tools (iproute2) rather than with the code under test.
#pragma once

#include <cstdio>
#include <string>

namespace trelvix::testing {

inline std::string CommandOutput(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

}  // namespace trelvix::testing
