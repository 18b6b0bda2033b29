// The endpoint's receive queue as its callers see it: at most one datagram
// held for the receive handler, then whatever the sockets have queued.
#include <cstring>
#include <string>

#include "net/CustomUDPSocket.h"
#include "net/SocketErrors.h"

namespace trelvix::net {

int TCustomUDPSocket::ReceiveFrom(void* buffer, int size, bool peek, TSockAddrIn& from,
                                  TSocket& used, int& error) {
  TSocketNotifier* notifier = ActiveNotifier();
  error = 0;
  if (FHeldSize >= 0) {
    int n = FHeldSize;
    from = FHeldFrom;
    used = FLocalSocket;
    if (!peek) FHeldSize = -1;
    if (notifier) notifier->ReceiveCalled(true);
    if (n > size) {
      error = WSAEMSGSIZE;
      return -1;
    }
    if (n > 0 && buffer != FReadBuffer.data())
      std::memcpy(buffer, FReadBuffer.data(), static_cast<size_t>(n));
    return n;
  }

  int result = -1;
  if (FSockets.size() <= 1) {
    used = FLocalSocket;
    result = FApi.RecvFrom(used, buffer, size, peek, from);
  } else if (!FNotificationsSelected) {
    // A blocking endpoint waits for whichever socket gets a datagram first.
    int index = FApi.FirstReadable(FSockets, true);
    used = FSockets[index < 0 ? 0 : static_cast<size_t>(index)];
    result = FApi.RecvFrom(used, buffer, size, peek, from);
  } else {
    for (TSocket s : FSockets) {
      used = s;
      result = FApi.RecvFrom(s, buffer, size, peek, from);
      if (result >= 0 || FApi.LastError() != WSAEWOULDBLOCK) break;
    }
  }
  if (result < 0) error = FApi.LastError();
  if (notifier) notifier->ReceiveCalled(result >= 0 || error != WSAEWOULDBLOCK);
  return result;
}

int TCustomUDPSocket::HoldNextDatagram(TSockAddrIn& from) {
  // Offering the held datagram again is no receive call: a handler that
  // leaves it unread gets no further notification until one is made.
  if (FHeldSize >= 0) {
    from = FHeldFrom;
    return FHeldSize;
  }
  TSocketNotifier* notifier = ActiveNotifier();
  int result = -1;
  int fullSize = 0;
  for (TSocket s : FSockets) {
    result = FApi.RecvFrom(s, FReadBuffer.data(), kReadBufferSize, false, from, &fullSize);
    if (result >= 0 || FApi.LastError() != WSAEWOULDBLOCK) break;
  }
  int error = result < 0 ? FApi.LastError() : 0;
  // A datagram now held counts as received only once the handler reads it;
  // a handler that leaves it unread thus stops further notifications instead
  // of being offered the same datagram again and again.
  if (notifier && result <= 0) notifier->ReceiveCalled(result == 0 || error != WSAEWOULDBLOCK);
  if (result >= 0) {
    // An empty datagram is consumed here and never offered; left at the head
    // of the queue it would hide every datagram behind it.
    if (result > 0) {
      FHeldSize = result;
      FHeldFrom = from;
    }
    return result;
  }
  if (error == WSAEMSGSIZE) {
    ReportOversize(static_cast<unsigned long>(fullSize));
  } else if (error != WSAEWOULDBLOCK) {
    ReportSocketError("SocketReadFrom", error);
  }
  return -1;
}

int TCustomUDPSocket::DiscardFrom(TSocket socket, void* buffer, int size) {
  int result = FApi.Recv(socket, buffer, size);
  if (TSocketNotifier* notifier = ActiveNotifier()) notifier->ReceiveCalled(result >= 0);
  return result;
}

void TCustomUDPSocket::ReportOversize(unsigned long bytes) {
  if (!FOnError) return;
  FOnError(*this, 0,
           "SocketPeekBytesReceived: Empfangene Daten(" + std::to_string(bytes) +
               " byte) zu groß für den Buffer(" + std::to_string(kReadBufferSize) +
               " byte). Daten wurden verworfen");
}

}  // namespace trelvix::net
