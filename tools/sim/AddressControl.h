// Brings controller addresses onto the simulator's interface and takes them
// off again, over rtnetlink, as a device does when it restarts with a new
// address.
#pragma once

#include <string>

struct nl_sock;

namespace trelvix::sim {

class TAddressControl {
 public:
  explicit TAddressControl(int ifindex);
  ~TAddressControl();
  TAddressControl(const TAddressControl&) = delete;
  TAddressControl& operator=(const TAddressControl&) = delete;

  // Both are quiet about an address that is already there, or already gone.
  bool Add(const std::string& ip, int prefix, std::string* error);
  bool Remove(const std::string& ip, int prefix, std::string* error);

 private:
  bool Change(bool add, const std::string& ip, int prefix, std::string* error);

  int FIfIndex;
  ::nl_sock* FSock = nullptr;
};

}  // namespace trelvix::sim
