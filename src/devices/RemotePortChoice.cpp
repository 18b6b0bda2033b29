/*
 * Builds and updates the XPort remote-port list, whose text is the selected entry.
 */
#include "devices/RemotePortChoice.h"

namespace trelvix::devices {

std::string TRemotePortChoice::Text() const {
  if (Selected < 0 || Selected >= static_cast<int>(Entries.size())) return {};
  return Entries[static_cast<std::size_t>(Selected)];
}

TRemotePortChoice RemotePortChoiceOf(int localPort, int rowLocalPort, int rowRemotePort) {
  // Ports (10001, 10001, 0) give ("10001","0") with "0" selected; equal row ports select the local
  // port.
  if (localPort == 0) return {{"0"}, 0};
  return {{std::to_string(localPort), "0"}, rowRemotePort != rowLocalPort ? 1 : 0};
}

TRemotePortChoice FollowLocalPort(TRemotePortChoice choice, int localPort) {
  const std::string local = std::to_string(localPort);
  // With local port 0 and the first entry selected, the choice stays as it was.
  if (choice.Selected == 0 && localPort > 0) return {{local, "0"}, 0};
  if (choice.Selected == 1 && !choice.Entries.empty()) choice.Entries[0] = local;
  return choice;
}

}  // namespace trelvix::devices
