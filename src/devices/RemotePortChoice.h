// The remote-port choice of an XPort controller: the local port or "0", in a
// list of at most two entries. Its entries follow the local port as it is
// edited; the widget list and the plain editor both keep it by this rule.
#pragma once

#include <string>
#include <vector>

namespace trelvix::devices {

struct TRemotePortChoice {
  std::vector<std::string> Entries{"0"};
  int Selected = 0;

  // The selected entry's text; none selected reads as empty.
  std::string Text() const;
  bool operator==(const TRemotePortChoice&) const = default;
};

// The entries a row gives: its local port and "0" (only "0" for port 0),
// with "0" selected when the row's remote port differs from its local port.
TRemotePortChoice RemotePortChoiceOf(int localPort, int rowLocalPort, int rowRemotePort);

// After the local port changed: a selected first entry makes the list
// (local port, "0") again; a selected "0" only renames the first entry, so
// a remote port equal to the local port keeps following it.
TRemotePortChoice FollowLocalPort(TRemotePortChoice choice, int localPort);

}  // namespace trelvix::devices
