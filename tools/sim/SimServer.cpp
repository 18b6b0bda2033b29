/*
 * Runs the simulated controllers on one network interface. Start puts every controller address on
 * the interface, binds a UDP socket to the configured port and, when the kernel allows it, opens a
 * raw packet socket. RunOnce waits on both sockets and then runs the due timers. Each datagram,
 * once our own broadcast echoes are dropped, is logged and handed to every controller it is
 * addressed to. Replies go out from that controller's address, either at once or through the timer
 * queue. Address changes, whether from writes or from TCP connection attempts, go through Move,
 * which keeps the interface's addresses in step with the addresses the devices hold.
 */
#include "sim/SimServer.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

namespace trelvix::sim {
namespace {

// This size is requested for both the receive buffer and the send buffer, so that a burst of
// broadcast requests and flooded replies is not dropped while timers run.
constexpr int kQueueBytes = 8 * 1024 * 1024;

// Lower-case hex with two digits per byte and no separators, so {0x0A, 0xFF} becomes "0aff".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (auto b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

}  // namespace

TSimServer::TSimServer(TSimConfig config) : FConfig(std::move(config)) {
  for (const auto& x : FConfig.XPorts) FXPorts.emplace_back(x);
  for (const auto& w : FConfig.Wmxs) FWmxs.emplace_back(w);
  // Default time points lie at the clock's epoch, so no controller starts out deaf.
  FXPortDeafUntil.resize(FXPorts.size());
  FWmxDeafUntil.resize(FWmxs.size());
  IndexAddresses();
}

TSimServer::~TSimServer() {
  if (FUdp >= 0) ::close(FUdp);
  if (FPacket >= 0) ::close(FPacket);
}

void TSimServer::IndexAddresses() {
  FOwnAddresses.clear();
  // The map counts users per address, so two controllers that share one address give it a count of
  // 2. Move removes an address only after its count has dropped to zero.
  for (const auto& x : FXPorts) ++FOwnAddresses[ParseIp(x.State().Ip)];
  for (const auto& w : FWmxs) ++FOwnAddresses[ParseIp(w.State().Ip)];
}

bool TSimServer::IsOwnAddress(std::uint32_t ip) const {
  return FOwnAddresses.count(ip) != 0;
}

bool TSimServer::Start(std::string* error) {
  // if_nametoindex returns 0 for an unknown interface name.
  FIfIndex = static_cast<int>(::if_nametoindex(FConfig.Interface.c_str()));
  if (FIfIndex == 0) {
    *error = "no interface " + FConfig.Interface;
    return false;
  }
  FAddresses = std::make_unique<TAddressControl>(FIfIndex);
  // A device that moves to a new address in a subnet it already holds (a
  // temporary one, say) keeps the new one: without promotion the kernel drops
  // every other address of a subnet together with its first.
  std::ofstream("/proc/sys/net/ipv4/conf/" + FConfig.Interface + "/promote_secondaries") << "1";
  // AddAddress skips an address already put on the interface, so controllers that share an address
  // add it only once.
  for (const auto& x : FXPorts) {
    if (!AddAddress(x.State().Ip, x.State().Prefix, error)) return false;
  }
  for (const auto& w : FWmxs) {
    if (!AddAddress(w.State().Ip, w.State().Prefix, error)) return false;
  }

  FUdp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int on = 1;
  int queue = kQueueBytes;
  ::setsockopt(FUdp, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(FUdp, IPPROTO_IP, IP_PKTINFO, &on, sizeof on);
  // The FORCE variants can go past the system's buffer limit but need privilege. Without it, the
  // plain option is used, and the kernel caps that at its limit.
  if (::setsockopt(FUdp, SOL_SOCKET, SO_RCVBUFFORCE, &queue, sizeof queue) != 0) {
    ::setsockopt(FUdp, SOL_SOCKET, SO_RCVBUF, &queue, sizeof queue);
  }
  if (::setsockopt(FUdp, SOL_SOCKET, SO_SNDBUFFORCE, &queue, sizeof queue) != 0) {
    ::setsockopt(FUdp, SOL_SOCKET, SO_SNDBUF, &queue, sizeof queue);
  }
  // The zero-filled address binds to every local address, so the socket hears unicasts to each
  // controller as well as broadcasts.
  sockaddr_in any{};
  any.sin_family = AF_INET;
  any.sin_port = htons(static_cast<std::uint16_t>(FConfig.Port));
  if (::bind(FUdp, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
    *error =
        std::string("bind to port ") + std::to_string(FConfig.Port) + ": " + std::strerror(errno);
    return false;
  }

  // Connection requests for addresses the interface does not hold yet are
  // seen only below IP: that is how a device server hears its new address.
  FPacket = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_IP));
  // The packet socket is optional. Without it, RunOnce polls only the UDP socket and no address is
  // taken from connection attempts.
  if (FPacket >= 0) {
    sockaddr_ll ll{};
    ll.sll_family = AF_PACKET;
    ll.sll_protocol = htons(ETH_P_IP);
    ll.sll_ifindex = FIfIndex;
    ::bind(FPacket, reinterpret_cast<sockaddr*>(&ll), sizeof ll);
    packet_mreq promisc{};
    promisc.mr_ifindex = FIfIndex;
    // Promiscuous mode is needed because the frames of interest are addressed to the controllers'
    // MACs, not to this interface's own MAC.
    promisc.mr_type = PACKET_MR_PROMISC;
    ::setsockopt(FPacket, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &promisc, sizeof promisc);
  }

  if (!FConfig.RecordPath.empty()) {
    // The record file is opened for appending, so repeated runs add to one file.
    FRecord.open(FConfig.RecordPath, std::ios::app);
    if (!FRecord) {
      *error = "cannot write " + FConfig.RecordPath;
      return false;
    }
  }
  return true;
}

void TSimServer::RunOnce(int timeoutMs) {
  if (!FTimers.empty()) {
    // duration_cast truncates toward zero, and the +1 keeps poll from waking just before the timer
    // is due. A timer due in 2.7 ms gives 2 + 1 = 3 ms. An overdue timer gives a negative value,
    // which is clamped to 0.
    auto untilDue = std::chrono::duration_cast<std::chrono::milliseconds>(FTimers.begin()->first -
                                                                          TClock::now());
    timeoutMs = std::max(0, std::min<int>(timeoutMs, static_cast<int>(untilDue.count()) + 1));
  }
  pollfd fds[2] = {{FUdp, POLLIN, 0}, {FPacket, POLLIN, 0}};
  int ready = ::poll(fds, FPacket >= 0 ? 2 : 1, timeoutMs);
  if (ready > 0 && (fds[0].revents & POLLIN)) ReceiveDatagrams();
  if (ready > 0 && FPacket >= 0 && (fds[1].revents & POLLIN)) ReceiveFrames();
  RunDue();
}

void TSimServer::ReceiveDatagrams() {
  std::vector<std::uint8_t> buffer(65536);
  // MSG_DONTWAIT makes recvmsg fail once the queue is empty, so the loop drains every queued
  // datagram in one call.
  for (;;) {
    sockaddr_in from{};
    iovec iov{buffer.data(), buffer.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n = ::recvmsg(FUdp, &msg, MSG_DONTWAIT);
    if (n < 0) return;
    std::uint32_t to = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
        in_pktinfo info;
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        // IP_PKTINFO reports the destination address of the packet, which tells a broadcast apart
        // from a unicast to one particular controller.
        to = ntohl(info.ipi_addr.s_addr);
      }
    }
    TEndpoint sender{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
    // Broadcast replies of our own controllers come back to us; they are no requests.
    // A PC that holds one of our controllers' addresses is heard all the same.
    std::vector<std::uint8_t> bytes(buffer.begin(), buffer.begin() + n);
    // An echo is dropped only when the sender is a controller address and its bytes match a send
    // recorded in FEchoes.
    if (IsOwnAddress(sender.Ip) && FEchoes.TakeEcho(bytes, TClock::now())) continue;
    OnDatagram(bytes, sender, to);
  }
}

void TSimServer::OnDatagram(const std::vector<std::uint8_t>& bytes, TEndpoint from,
                            std::uint32_t to) {
  Record(bytes, from, to);
  // A destination that is not a controller address, such as a broadcast, reaches every controller.
  // A destination that is a controller address reaches only the controllers holding it.
  const bool toEveryone = !IsOwnAddress(to);
  const auto now = TClock::now();
  for (size_t i = 0; i < FXPorts.size(); ++i) {
    const TXPortState& s = FXPorts[i].State();
    if (now < FXPortDeafUntil[i] || (!toEveryone && ParseIp(s.Ip) != to)) continue;
    TSpeaker speaker{s.Ip, s.Prefix, s.Knobs};
    TDeviceAnswer answer = FXPorts[i].Handle(bytes);
    // Answer returns the epoch when there is no address change, which leaves the controller
    // hearing at once.
    FXPortDeafUntil[i] = Answer(speaker, answer, from);
  }
  for (size_t i = 0; i < FWmxs.size(); ++i) {
    const TWmxState& s = FWmxs[i].State();
    if (now < FWmxDeafUntil[i] || (!toEveryone && ParseIp(s.Ip) != to)) continue;
    TSpeaker speaker{s.Ip, s.Prefix, s.Knobs};
    TDeviceAnswer answer = FWmxs[i].Handle(bytes);
    FWmxDeafUntil[i] = Answer(speaker, answer, from);
  }
}

TSimServer::TClock::time_point TSimServer::Answer(const TSpeaker& speaker,
                                                  const TDeviceAnswer& answer,
                                                  TEndpoint requester) {
  TEndpoint to = requester;
  // In the two broadcast modes only the address changes; the requester's port is kept.
  if (speaker.Knobs.Mode == TReplyMode::DirectedBroadcast) {
    to.Ip = ParseIp(DirectedBroadcast(speaker.Ip, speaker.Prefix));
  } else if (speaker.Knobs.Mode == TReplyMode::LimitedBroadcast) {
    to.Ip = 0xFFFFFFFFu;
  }
  const int copies = speaker.Knobs.AnswerTwice ? 2 : 1;
  const int delay = speaker.Knobs.DelayMs + answer.ExtraDelayMs;
  for (const auto& reply : answer.Replies) {
    for (int c = 0; c < copies; ++c) {
      if (delay > 0) {
        // The lambda copies the reply, the source address and the target, so a delayed send does
        // not depend on the answer that goes out of scope.
        Later(delay, [this, ip = speaker.Ip, to, reply] { Send(ip, to, reply); });
      } else {
        Send(speaker.Ip, to, reply);
      }
    }
  }
  if (!answer.Change) return {};
  // The acknowledgement goes out first; then the device restarts and comes
  // back under its new address.
  const int restart = delay + speaker.Knobs.RestartDelayMs;
  // With equal due times the multimap keeps insertion order, so replies scheduled at the same
  // delay still run before this move.
  Later(restart, [this, change = *answer.Change] { Move(change); });
  return TClock::now() + std::chrono::milliseconds(restart);
}

void TSimServer::Send(const std::string& fromIp, TEndpoint to,
                      const std::vector<std::uint8_t>& bytes) {
  sockaddr_in dest{};
  dest.sin_family = AF_INET;
  dest.sin_port = htons(to.Port);
  dest.sin_addr.s_addr = htonl(to.Ip);
  iovec iov{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
  msghdr msg{};
  msg.msg_name = &dest;
  msg.msg_namelen = sizeof dest;
  msg.msg_iov = &iov;
  msg.msg_iovlen = 1;
  msg.msg_control = control;
  msg.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&msg);
  c->cmsg_level = IPPROTO_IP;
  c->cmsg_type = IP_PKTINFO;
  c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
  in_pktinfo info{};
  // ipi_spec_dst chooses the source address of the packet, so each reply leaves from its own
  // controller's address.
  info.ipi_ifindex = FIfIndex;  // also lets a controller outside the PC's subnet answer on-link
  info.ipi_spec_dst.s_addr = htonl(ParseIp(fromIp));
  std::memcpy(CMSG_DATA(c), &info, sizeof info);
  // The send is recorded before sendmsg, so the looped-back copy of a broadcast is recognised in
  // ReceiveDatagrams whenever it arrives.
  FEchoes.Sent(bytes, TClock::now());
  if (::sendmsg(FUdp, &msg, 0) < 0) {
    std::fprintf(stderr, "trelvix-sim: send from %s to %s: %s\n", fromIp.c_str(),
                 IpText(to.Ip).c_str(), std::strerror(errno));
  }
}

bool TSimServer::AddAddress(const std::string& ip, int prefix, std::string* error) {
  // An address already present is not added again and keeps the prefix it was first given.
  auto [it, added] = FPrefixOnInterface.emplace(ParseIp(ip), prefix);
  return !added || FAddresses->Add(ip, prefix, error);
}

void TSimServer::Later(int delayMs, std::function<void()> action) {
  // Entries are keyed by due time, and RunDue takes them in that order.
  FTimers.emplace(TClock::now() + std::chrono::milliseconds(delayMs), std::move(action));
}

void TSimServer::RunDue() {
  while (!FTimers.empty() && FTimers.begin()->first <= TClock::now()) {
    // The action is moved out and erased before it runs, so an action that calls Later or Move
    // changes the map only after this entry has been removed.
    auto action = std::move(FTimers.begin()->second);
    FTimers.erase(FTimers.begin());
    action();
  }
}

void TSimServer::Move(const TAddressChange& change) {
  std::string error;
  // The new address is added before the old one is removed, so a controller's address is never
  // missing from the interface in between.
  if (!change.NewIp.empty() && !AddAddress(change.NewIp, change.Prefix, &error)) {
    std::fprintf(stderr, "trelvix-sim: %s\n", error.c_str());
  }
  // Counts are rebuilt from the addresses the devices hold now, which decides whether any
  // controller still needs the old address.
  IndexAddresses();
  if (!change.OldIp.empty() && change.OldIp != change.NewIp &&
      !IsOwnAddress(ParseIp(change.OldIp))) {
    // Only addresses that this process added are removed, with the prefix they were added with.
    auto prefix = FPrefixOnInterface.find(ParseIp(change.OldIp));
    if (prefix != FPrefixOnInterface.end()) {
      if (!FAddresses->Remove(change.OldIp, prefix->second, &error)) {
        std::fprintf(stderr, "trelvix-sim: %s\n", error.c_str());
      }
      FPrefixOnInterface.erase(prefix);
    }
  }
}

void TSimServer::ReceiveFrames() {
  std::uint8_t frame[2048];
  for (;;) {
    ssize_t n = ::recv(FPacket, frame, sizeof frame, MSG_DONTWAIT);
    if (n < 0) return;
    // Ethernet (14) + IPv4 (ihl * 4) + TCP: a SYN without ACK to port 1.
    if (n < 14 + 20 + 20 || frame[12] != 0x08 || frame[13] != 0x00) continue;
    const std::uint8_t* ip = frame + 14;
    size_t ihl = static_cast<size_t>(ip[0] & 0x0F) * 4;
    // The IPv4 version, TCP as protocol 6, and an IP header that fits together with a 20-byte TCP
    // header within the frame.
    if ((ip[0] >> 4) != 4 || ip[9] != 6 || 14 + ihl + 20 > static_cast<size_t>(n)) continue;
    const std::uint8_t* tcp = ip + ihl;
    const bool syn = (tcp[13] & 0x12) == 0x02;
    if (!syn || tcp[2] != 0 || tcp[3] != 1) continue;
    TMac dstMac;
    std::memcpy(dstMac.data(), frame, 6);
    std::uint32_t dstIp =
        static_cast<std::uint32_t>(ip[16]) << 24 | ip[17] << 16 | ip[18] << 8 | ip[19];
    for (auto& device : FXPorts) {
      TXPortState& s = device.MutableState();
      if (s.Mac != dstMac || ParseIp(s.Ip) == dstIp || s.Knobs.Silent) continue;
      TAddressChange change{s.Ip, IpText(dstIp), s.Prefix};
      s.Ip = change.NewIp;
      Move(change);
    }
  }
}

void TSimServer::Record(const std::vector<std::uint8_t>& bytes, TEndpoint from, std::uint32_t to) {
  if (!FRecord.is_open()) return;
  // Wall-clock seconds since the epoch, written with six decimals.
  auto now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch());
  FRecord << std::fixed << std::setprecision(6) << "{\"time\":" << now.count() << ",\"sender\":\""
          << IpText(from.Ip) << ':' << from.Port << "\",\"receiver\":\"" << IpText(to)
          << "\",\"bytes\":\"" << Hex(bytes) << "\"}\n";
  // Each line is flushed at once, so the record is complete up to the last datagram even if the
  // process is killed.
  FRecord.flush();
}

}  // namespace trelvix::sim
