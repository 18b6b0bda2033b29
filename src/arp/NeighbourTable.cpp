/*
 * Lists, adds and deletes the IPv4 neighbour entries of one interface over rtnetlink, and maps
 * every failure to a TArpResult. Each public call opens its own TRoute socket. AddPermanent and
 * Flush first call List, which dumps the neighbours through CollectNeighbour. AddPermanent then
 * sends one tagged permanent entry. Flush sends one delete for each entry that FlushRemoves
 * accepts, all on one socket.
 */
#include "arp/NeighbourTable.h"

#include <linux/neighbour.h>
#include <linux/rtnetlink.h>
#include <netlink/addr.h>
#include <netlink/attr.h>
#include <netlink/errno.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/route/neighbour.h>
#include <netlink/socket.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace trelvix::arp {
namespace {

// Missing rights become kArpAccessDenied so that the caller can show the rights message; any other
// errno is returned negated, e.g. ENOENT becomes -ENOENT, which Flush compares against.
arp::TArpResult FromErrno(int error) {
  if (error == 0) return {};
  if (error == EPERM || error == EACCES) return {arp::kArpAccessDenied, std::strerror(error)};
  return {-error, std::strerror(error)};
}

// A failure inside the library, with no kernel errno behind it.
arp::TArpResult FromLibrary(int nlError) {
  // libnl codes are negative, hence the negations; any other library failure is reported as -EIO
  // with libnl's text.
  if (nlError == -NLE_PERM || nlError == -NLE_NOACCESS) {
    return {arp::kArpAccessDenied, std::strerror(EPERM)};
  }
  return {-EIO, nl_geterror(nlError)};
}

struct TSockDeleter {
  void operator()(nl_sock* s) const { nl_socket_free(s); }
};
struct TMsgDeleter {
  void operator()(nl_msg* m) const { nlmsg_free(m); }
};
struct TNeighDeleter {
  void operator()(rtnl_neigh* n) const { rtnl_neigh_put(n); }
};
struct TAddrDeleter {
  void operator()(nl_addr* a) const { nl_addr_put(a); }
};
using TSock = std::unique_ptr<nl_sock, TSockDeleter>;
using TMsg = std::unique_ptr<nl_msg, TMsgDeleter>;

// The kernel's own errno of a refused request; libnl would fold it into its
// coarser codes.
int KeepKernelError(sockaddr_nl*, nlmsgerr* error, void* arg) {
  *static_cast<int*>(arg) = -error->error;
  // Returning NL_STOP ends the wait with a negative code, and Request then reports the errno
  // stored here instead.
  return NL_STOP;
}

class TRoute {
 public:
  TRoute() : FSock(nl_socket_alloc()) {
    if (!FSock) {
      FOpen = FromLibrary(-NLE_NOMEM);
      return;
    }
    // The callback holds the address of FKernelError, so the object must stay where it was built
    // while requests run.
    nl_socket_modify_err_cb(FSock.get(), NL_CB_CUSTOM, KeepKernelError, &FKernelError);
    const int rc = nl_connect(FSock.get(), NETLINK_ROUTE);
    if (rc < 0) FOpen = FromLibrary(rc);
  }
  const arp::TArpResult& Opened() const { return FOpen; }
  nl_sock* Sock() const { return FSock.get(); }

  // Sends msg and waits for the kernel's answer.
  arp::TArpResult Request(nl_msg* msg) {
    // The stored errno is reset for each request, so that an errno from an earlier delete in
    // Flush's loop is not reported again.
    FKernelError = 0;
    int rc = nl_send_auto(FSock.get(), msg);
    if (rc >= 0) rc = nl_wait_for_ack(FSock.get());
    if (rc >= 0) return {};
    return FKernelError != 0 ? FromErrno(FKernelError) : FromLibrary(rc);
  }

 private:
  TSock FSock;
  arp::TArpResult FOpen;
  int FKernelError = 0;
};

struct TDump {
  int InterfaceIndex;
  std::vector<TNeighbour>* Out;
};

// Runs for each valid message of the dump. Returning NL_OK even for skipped messages keeps the
// dump going. A message is skipped when it is not RTM_NEWNEIGH, is too short for ndmsg, is not
// IPv4, belongs to another interface, cannot be parsed or lacks a four-byte destination.
int CollectNeighbour(nl_msg* msg, void* arg) {
  auto* dump = static_cast<TDump*>(arg);
  nlmsghdr* header = nlmsg_hdr(msg);
  if (header->nlmsg_type != RTM_NEWNEIGH) return NL_OK;
  if (!nlmsg_valid_hdr(header, sizeof(ndmsg))) return NL_OK;
  const auto* nd = static_cast<const ndmsg*>(nlmsg_data(header));
  if (nd->ndm_family != AF_INET || nd->ndm_ifindex != dump->InterfaceIndex) return NL_OK;
  nlattr* attributes[NDA_MAX + 1] = {};
  if (nlmsg_parse(header, sizeof(ndmsg), attributes, NDA_MAX, nullptr) < 0) return NL_OK;
  if (!attributes[NDA_DST] || nla_len(attributes[NDA_DST]) != 4) return NL_OK;
  TNeighbour entry;
  entry.InterfaceIndex = nd->ndm_ifindex;
  std::memcpy(&entry.Address, nla_data(attributes[NDA_DST]), 4);
  entry.State = nd->ndm_state;
  entry.Flags = nd->ndm_flags;
  // Without an NDA_PROTOCOL attribute, Protocol stays 0, so such an entry never counts as this
  // program's.
  if (attributes[NDA_PROTOCOL]) entry.Protocol = nla_get_u8(attributes[NDA_PROTOCOL]);
  dump->Out->push_back(entry);
  return NL_OK;
}

// Names one entry by interface and destination. A failed allocation or append returns an empty
// TMsg, which Flush reports as out of memory.
TMsg NeighbourMessage(int type, int flags, int interfaceIndex, std::uint32_t address) {
  TMsg msg(nlmsg_alloc_simple(type, flags));
  if (!msg) return msg;
  ndmsg nd{};
  nd.ndm_family = AF_INET;
  nd.ndm_ifindex = interfaceIndex;
  if (nlmsg_append(msg.get(), &nd, sizeof nd, NLMSG_ALIGNTO) < 0 ||
      nla_put(msg.get(), NDA_DST, 4, &address) < 0) {
    msg.reset();
  }
  return msg;
}

}  // namespace

bool FlushRemoves(const TNeighbour& entry) {
  // An administrator's static entry with Protocol 0 stays; so do the NOARP entries handled below.
  if (entry.Flags & NTF_PROXY) return false;
  if (entry.State & NUD_PERMANENT) return entry.Protocol == kTrelvixNeighbourProtocol;
  // Entries without ARP are the kernel's own (broadcast, multicast).
  return !(entry.State & NUD_NOARP);
}

arp::TArpResult TNeighbourTable::List(int interfaceIndex, std::vector<TNeighbour>& out) {
  TRoute route;
  if (!route.Opened().Ok()) return route.Opened();
  TDump dump{interfaceIndex, &out};
  // The dump asks for all interfaces, since ndm_ifindex is 0, and CollectNeighbour filters them.
  // The callback uses dump, which lives on this frame, only during the receive below. Entries are
  // appended to out, not put in place of what it holds.
  nl_socket_modify_cb(route.Sock(), NL_CB_VALID, NL_CB_CUSTOM, CollectNeighbour, &dump);
  ndmsg nd{};
  nd.ndm_family = AF_INET;
  int rc = nl_send_simple(route.Sock(), RTM_GETNEIGH, NLM_F_DUMP, &nd, sizeof nd);
  if (rc >= 0) rc = nl_recvmsgs_default(route.Sock());
  return rc >= 0 ? arp::TArpResult{} : FromLibrary(rc);
}

arp::TArpResult TNeighbourTable::AddPermanent(int interfaceIndex, const arp::TMacBytes& mac,
                                              std::uint32_t address) {
  std::vector<TNeighbour> present;
  arp::TArpResult listed = List(interfaceIndex, present);
  if (!listed.Ok()) return listed;
  // Only an untagged permanent entry blocks the add, as -EEXIST; a tagged or dynamic entry for the
  // address is replaced through NLM_F_REPLACE.
  for (const TNeighbour& entry : present) {
    if (entry.Address == address && (entry.State & NUD_PERMANENT) &&
        entry.Protocol != kTrelvixNeighbourProtocol) {
      return FromErrno(EEXIST);
    }
  }

  std::unique_ptr<rtnl_neigh, TNeighDeleter> neigh(rtnl_neigh_alloc());
  std::unique_ptr<nl_addr, TAddrDeleter> dst(nl_addr_build(AF_INET, &address, 4));
  std::unique_ptr<nl_addr, TAddrDeleter> lladdr(nl_addr_build(AF_LLC, mac.data(), mac.size()));
  if (!neigh || !dst || !lladdr) return FromLibrary(-NLE_NOMEM);
  rtnl_neigh_set_family(neigh.get(), AF_INET);
  rtnl_neigh_set_ifindex(neigh.get(), interfaceIndex);
  rtnl_neigh_set_dst(neigh.get(), dst.get());
  rtnl_neigh_set_lladdr(neigh.get(), lladdr.get());
  rtnl_neigh_set_state(neigh.get(), NUD_PERMANENT);
  nl_msg* raw = nullptr;
  int rc = rtnl_neigh_build_add_request(neigh.get(), NLM_F_CREATE | NLM_F_REPLACE, &raw);
  if (rc < 0) return FromLibrary(rc);
  TMsg msg(raw);
  // The tag is appended to the finished request so that later Flush and AddPermanent calls can
  // recognise the entry.
  rc = nla_put_u8(msg.get(), NDA_PROTOCOL, kTrelvixNeighbourProtocol);
  if (rc < 0) return FromLibrary(rc);

  TRoute route;
  if (!route.Opened().Ok()) return route.Opened();
  return route.Request(msg.get());
}

arp::TArpResult TNeighbourTable::Flush(int interfaceIndex) {
  std::vector<TNeighbour> present;
  arp::TArpResult listed = List(interfaceIndex, present);
  if (!listed.Ok()) return listed;
  TRoute route;
  if (!route.Opened().Ok()) return route.Opened();
  arp::TArpResult first;
  // first keeps only the first real failure, so a failed delete does not stop the remaining
  // entries from being tried.
  for (const TNeighbour& entry : present) {
    if (!FlushRemoves(entry)) continue;
    TMsg msg = NeighbourMessage(RTM_DELNEIGH, 0, interfaceIndex, entry.Address);
    if (!msg) return FromLibrary(-NLE_NOMEM);
    arp::TArpResult deleted = route.Request(msg.get());
    // An entry the kernel dropped meanwhile is as good as deleted.
    if (!deleted.Ok() && deleted.Code != -ENOENT && first.Ok()) first = deleted;
  }
  return first;
}

}  // namespace trelvix::arp
