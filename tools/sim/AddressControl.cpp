/*
 * Adds and removes an IPv4 address on one interface through a libnl route socket, which the
 * constructor opens and the destructor frees. Add and Remove both go through Change. Change builds
 * an rtnl address object, sends it, and counts "already present" or "already absent" as success.
 */
#include "sim/AddressControl.h"

#include <arpa/inet.h>
#include <netlink/errno.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <sys/socket.h>

#include "sim/SimConfig.h"

namespace trelvix::sim {

// If allocating or connecting fails, the socket stays null, and every later Change reports that
// instead of sending.
TAddressControl::TAddressControl(int ifindex) : FIfIndex(ifindex) {
  FSock = nl_socket_alloc();
  if (FSock && nl_connect(FSock, NETLINK_ROUTE) != 0) {
    nl_socket_free(FSock);
    FSock = nullptr;
  }
}

TAddressControl::~TAddressControl() {
  if (FSock) nl_socket_free(FSock);
}

bool TAddressControl::Add(const std::string& ip, int prefix, std::string* error) {
  return Change(true, ip, prefix, error);
}

bool TAddressControl::Remove(const std::string& ip, int prefix, std::string* error) {
  return Change(false, ip, prefix, error);
}

bool TAddressControl::Change(bool add, const std::string& ip, int prefix, std::string* error) {
  // error is written without a null check, so callers must pass one.
  if (!FSock) {
    *error = "no netlink socket";
    return false;
  }
  // ParseIp gives host order, while nl_addr_build takes the bytes in wire order, hence htonl. A
  // malformed address throws before anything is allocated.
  std::uint32_t local = htonl(ParseIp(ip));
  std::uint32_t broadcast = htonl(ParseIp(DirectedBroadcast(ip, prefix)));
  rtnl_addr* addr = rtnl_addr_alloc();
  nl_addr* localAddr = nl_addr_build(AF_INET, &local, sizeof local);
  nl_addr* broadcastAddr = nl_addr_build(AF_INET, &broadcast, sizeof broadcast);
  rtnl_addr_set_ifindex(addr, FIfIndex);
  rtnl_addr_set_family(addr, AF_INET);
  rtnl_addr_set_local(addr, localAddr);
  rtnl_addr_set_prefixlen(addr, prefix);
  int rc = 0;
  if (add) {
    rtnl_addr_set_broadcast(addr, broadcastAddr);
    rc = rtnl_addr_add(FSock, addr, 0);
    if (rc == -NLE_EXIST) rc = 0;
  } else {
    rc = rtnl_addr_delete(FSock, addr, 0);
    if (rc == -NLE_NOADDR || rc == -NLE_OBJ_NOTFOUND) rc = 0;
  }
  // Each reference is released whether the request succeeded or not.
  nl_addr_put(localAddr);
  nl_addr_put(broadcastAddr);
  rtnl_addr_put(addr);
  if (rc != 0) {
    *error = std::string(add ? "adding " : "removing ") + ip + ": " + nl_geterror(rc);
    return false;
  }
  return true;
}

}  // namespace trelvix::sim
