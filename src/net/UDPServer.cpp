/*
 * Opens a UDP endpoint, sends datagrams through it and receives them into either the endpoint's
 * fixed read buffer or a buffer the caller supplies. Open runs these steps in order: create the
 * socket through the base, allow broadcast, bind, enlarge the receive queue, add broadcast
 * receivers and select notifications again. If a step after the socket exists fails, the socket is
 * closed and Open returns false. Sends that would block call SendWouldBlock so the notifier can
 * watch for write readiness again. A datagram too big for FReadBuffer is drained and reported as
 * oversize instead of staying queued.
 */
#include "net/UDPServer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "net/IpText.h"
#include "net/SocketErrors.h"

namespace trelvix::net {
namespace {

// Counts every would-block result within one Write call and is never reset after a send succeeds,
// so the limit is on the total, not on a run in a row.
constexpr int kMaxWouldBlockRetries = 100;

// Negative sizes become 0, and sizes past the span shrink to its length. For example, Size 3000
// with a 2048-byte span gives 2048, and Size -5 gives 0.
int Clamp(int size, size_t available) {
  return static_cast<int>(std::min<size_t>(static_cast<size_t>(std::max(size, 0)), available));
}

}  // namespace

TUDPServer::~TUDPServer() {
  TUDPServer::Close();
}

bool TUDPServer::Open() {
  // Open only starts from the closed state; an endpoint that is already open or never started gets
  // false.
  if (FSocketState != TSocketState::ssClosed) return false;
  TSockAddrIn local;
  if (!GetAnySockAddr(FPort, local)) return false;
  if (!TCustomUDPSocket::Open()) return false;

  if (FApi.SetBroadcast(FLocalSocket) != 0) {
    ReportSocketError("Open4", FApi.LastError());
    CloseSocketSilently();
    return false;
  }

  // An address that is no dotted IPv4 address reads as all ones, which no
  // adapter owns, so it cannot be bound even where the platform would let it.
  local.sin_addr = InetAddr(FBindingIP);
  // Both a refused address and a bind call that fails set bindError, so the two paths share one
  // report and one cleanup.
  int bindError = 0;
  if (local.sin_addr == INADDR_NONE_VALUE) {
    bindError = WSAEADDRNOTAVAIL;
  } else if (FApi.Bind(FLocalSocket, local) != 0) {
    bindError = FApi.LastError();
  }
  if (bindError != 0) {
    ReportSocketError("Open5", bindError);
    CloseSocketSilently();
    return false;
  }
  // Best effort: a smaller queue is accepted, and nothing is checked.
  FApi.EnlargeReceiveBuffer(FLocalSocket, kReceiveBufferBytes);

  // The bound port as the platform gave it (port 0 lets it choose).
  TSockAddrIn bound = local;
  FApi.SockName(FLocalSocket, bound);
  int receiverError = 0;
  // Every receiver returned is used, even when the call also reports an error. Receivers go after
  // the sockets FSockets already holds, so the first socket in the list stays the same.
  for (TSocket receiver : FApi.OpenBroadcastReceivers(bound, receiverError)) {
    FApi.EnlargeReceiveBuffer(receiver, kReceiveBufferBytes);
    FSockets.push_back(receiver);
  }
  // Notifications are selected again only when more than one socket is held and notifications were
  // already selected, so the new receivers get read watches too.
  if (FSockets.size() > 1 && FNotificationsSelected) {
    if (int error = SelectNotifications(); error != 0) {
      // The tag tells the modes apart: Open2 when the worker thread is in use, Open3 for window
      // mode.
      ReportSocketError(FUdpSocketThread ? "Open2" : "Open3", error);
      CloseSocketSilently();
      return false;
    }
  }
  // Unicast still works without them, so the endpoint opens; the report tells
  // that replies sent to a broadcast address will not arrive.
  if (receiverError != 0) ReportSocketError("Open6", receiverError);

  FSocketState = TSocketState::ssListening;
  return true;
}

void TUDPServer::Close() {
  TCustomUDPSocket::Close();
}

void TUDPServer::Write(const std::string& Data, const std::string& RemoteHost,
                       const std::string& RemotePort) {
  TSockAddrIn to;
  if (!GetSockAddr(RemoteHost, RemotePort, to)) return;
  // Empty data sends nothing, but it returns only after the address has been resolved.
  if (Data.empty()) return;
  size_t sent = 0;
  int wouldBlocks = 0;
  while (sent < Data.size()) {
    // Each pass sends only the part that has not gone yet. A would-block retries the same
    // remainder.
    int r = FApi.SendTo(FLocalSocket, Data.data() + sent, static_cast<int>(Data.size() - sent), to);
    if (r < 0) {
      if (FApi.LastError() == WSAEWOULDBLOCK) {
        SendWouldBlock();
        if (++wouldBlocks > kMaxWouldBlockRetries) return;
        continue;
      }
      ReportSocketError("SocketWriteTo", FApi.LastError());
      return;
    }
    // A send that moved no bytes ends the loop, so it cannot spin.
    if (r == 0) return;
    sent += static_cast<size_t>(r);
  }
}

int TUDPServer::WriteBuffer(const void* Buffer, int Size, const std::string& RemoteHost,
                            const std::string& RemotePort) {
  TSockAddrIn to;
  // Returns -1 when resolution fails, copying FLastError into FSendError. A send that fails
  // returns 0, so callers can tell the two cases apart.
  if (!GetSockAddr(RemoteHost, RemotePort, to)) {
    FSendError = FLastError;
    return -1;
  }
  int r = FApi.SendTo(FLocalSocket, Buffer, Size, to);
  FSendError = r >= 0 ? 0 : FApi.LastError();
  if (r >= 0) return r;
  if (FSendError == WSAEWOULDBLOCK) {
    SendWouldBlock();
  } else {
    ReportSocketError("SocketWriteBufferTo", FSendError);
  }
  return 0;
}

int TUDPServer::WriteBuffer(std::span<const std::uint8_t> Buffer, int Size,
                            const std::string& RemoteHost, const std::string& RemotePort) {
  return WriteBuffer(Buffer.data(), Clamp(Size, Buffer.size()), RemoteHost, RemotePort);
}

int TUDPServer::SocketReadFrom(TSockAddrIn& SockAddr, bool peek, TSocket& used) {
  int error = 0;
  int r = ReceiveFrom(FReadBuffer.data(), kReadBufferSize, peek, SockAddr, used, error);
  if (r >= 0) return r;
  if (error == WSAEMSGSIZE) {
    // The datagram did not fit into FReadBuffer. The socket it came from is checked so that it can
    // be drained.
    SocketPeekBytesReceived(used);
  } else if (error != WSAEWOULDBLOCK) {
    ReportSocketError("SocketReadFrom", error);
  }
  return -1;
}

void TUDPServer::SocketPeekBytesReceived(TSocket socket) {
  unsigned long waiting = 0;
  if (FApi.BytesWaiting(socket, waiting) != 0) {
    if (FApi.LastError() != WSAEWOULDBLOCK) {
      ReportSocketError("SocketPeekBytesReceived - ioctlsocket", FApi.LastError());
    }
    return;
  }
  // Draining happens only when more bytes are waiting than FReadBuffer holds. For example, 5000
  // waiting bytes allocate 5000 bytes, discard them and report 5000 as the oversize.
  if (waiting <= static_cast<unsigned long>(kReadBufferSize)) return;
  std::vector<std::uint8_t> discard(waiting);
  if (DiscardFrom(socket, discard.data(), static_cast<int>(waiting)) < 0) {
    if (FApi.LastError() != WSAEWOULDBLOCK) {
      ReportSocketError("SocketPeekBytesReceived - recv", FApi.LastError());
    }
    return;
  }
  ReportOversize(waiting);
}

std::string TUDPServer::Read(TSockAddrIn& SockAddr) {
  TSocket used;
  int n = SocketReadFrom(SockAddr, false, used);
  // A failed read and a zero-length datagram both give an empty string.
  return n > 0 ? std::string(FReadBuffer.begin(), FReadBuffer.begin() + n) : std::string();
}

std::string TUDPServer::Peek(TSockAddrIn& SockAddr) {
  TSocket used;
  int n = SocketReadFrom(SockAddr, true, used);
  return n > 0 ? std::string(FReadBuffer.begin(), FReadBuffer.begin() + n) : std::string();
}

int TUDPServer::SocketReadBufferFrom(void* Buffer, int Size, TSockAddrIn& SockAddr) {
  TSocket used;
  int error = 0;
  int r = ReceiveFrom(Buffer, Size, false, SockAddr, used, error);
  if (r >= 0) return r;
  if (error != WSAEWOULDBLOCK) ReportSocketError("SocketReadBufferFrom", error);
  // A failure returns 0, the same as an empty datagram. Would-block failures are not reported.
  return 0;
}

int TUDPServer::ReadBuffer(void* Buffer, int Size, TSockAddrIn& SockAddr) {
  return SocketReadBufferFrom(Buffer, Size, SockAddr);
}

int TUDPServer::ReadBuffer(std::span<std::uint8_t> Buffer, int Size, TSockAddrIn& SockAddr) {
  return SocketReadBufferFrom(Buffer.data(), Clamp(Size, Buffer.size()), SockAddr);
}

int TUDPServer::ReadBuffer(void* Buffer, int Size, const std::string& RemoteHost,
                           const std::string& RemotePort) {
  TSockAddrIn from;
  // The resolved host and port are passed on as the address argument. Resolution failure is the
  // only case that returns -1.
  if (!GetSockAddr(RemoteHost, RemotePort, from)) return -1;
  return SocketReadBufferFrom(Buffer, Size, from);
}

int TUDPServer::ReadBuffer(std::span<std::uint8_t> Buffer, int Size, const std::string& RemoteHost,
                           const std::string& RemotePort) {
  return ReadBuffer(Buffer.data(), Clamp(Size, Buffer.size()), RemoteHost, RemotePort);
}

void TUDPServer::ReadDataEventProc(TSocket, int Error) {
  // A non-zero Error comes from the notification itself. It is reported, and nothing is read.
  if (Error != 0) {
    ReportSocketError("ReadDataEventProc", Error);
    return;
  }
  if (!FOnDataReceived) return;
  // The datagram is taken off the socket but held as the head of the
  // endpoint's queue, so to the handler it is still waiting to be read.
  TSockAddrIn from;
  int n = HoldNextDatagram(from);
  // The handler runs only when a datagram with at least one byte is held.
  if (n <= 0) return;
  // The handler gets the sender's address as dotted text and its port converted from network byte
  // order into decimal text.
  FOnDataReceived(*this, n, InetNtoa(from.sin_addr), std::to_string(NetToHost16(from.sin_port)));
}

}  // namespace trelvix::net
