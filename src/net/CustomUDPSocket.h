// The base of the UDP endpoint: holds the socket and its state, ties it to a
// notifier, builds and prints addresses, and reports socket failures through
// LastError and OnError rather than by raising.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/SocketApi.h"
#include "net/SocketNotifier.h"
#include "net/SocketTypes.h"

namespace trelvix::net {

class TUdpSocketThread;

// A port number outside 0..65535; the one failure the address builders raise.
class ERangeError : public std::out_of_range {
 public:
  ERangeError() : std::out_of_range("Range check error") {}
};

class TCustomUDPSocket {
 public:
  using TOnError = std::function<void(TCustomUDPSocket& Sender, int Error, const std::string& Msg)>;
  using TOnDataSent = std::function<void(TCustomUDPSocket& Sender, TSocket Socket)>;
  using TOnDataReceived =
      std::function<void(TCustomUDPSocket& Sender, int NumBytes, const std::string& RemoteHost,
                         const std::string& RemotePort)>;

  static constexpr int kMaxTeleLenLimit = 32768;

  // The factory makes the notification window; an empty factory means none.
  explicit TCustomUDPSocket(TSocketApi& api = PlatformSocketApi(),
                            TNotificationWindowFactory windowFactory = DefaultWindowFactory());
  virtual ~TCustomUDPSocket();
  TCustomUDPSocket(const TCustomUDPSocket&) = delete;
  TCustomUDPSocket& operator=(const TCustomUDPSocket&) = delete;

  static TNotificationWindowFactory DefaultWindowFactory();

  // Called by the owner once its properties are set: fixes the notification mode.
  virtual void Loaded();

  virtual bool Open();
  virtual void Close();

  // Window procedure of the notification window.
  void WndProc(TMessage& message);

  // Address records.
  bool GetSockAddr(const std::string& Host, const std::string& Port, TSockAddrIn& SockAddr);
  bool GetAnySockAddr(const std::string& Port, TSockAddrIn& SockAddr);
  bool GetBroadcastSockAddr(const std::string& Port, TSockAddrIn& SockAddr);
  std::string SockAddrToName(const TSockAddrIn& SockAddr);
  std::string SockAddrToAddress(const TSockAddrIn& SockAddr) const;
  std::string SockAddrToPort(const TSockAddrIn& SockAddr) const;
  std::string SocketToName(TSocket Socket);
  std::string SocketToAddress(TSocket Socket);
  std::string SocketToPort(TSocket Socket);
  std::string PeerToName(TSocket Socket);
  std::string PeerToAddress(TSocket Socket);
  std::string PeerToPort(TSocket Socket);

  // Properties.
  bool Active() const { return FActive; }
  void SetActive(bool value);
  int MaxTeleLen() const;
  void SetMaxTeleLen(int value);
  bool Threaded() const { return FThreaded; }
  void SetThreaded(bool value) { FThreaded = value; }
  std::intptr_t Handle() const;
  const std::string& Version() const { return FVersion; }
  const std::string& Description() const { return FDescription; }
  const std::string& SystemStatus() const { return FSystemStatus; }
  int MaxSockets() const { return FMaxSockets; }
  int MaxUDPSize() const { return FMaxUDPSize; }
  TSocket LocalSocket() const { return FLocalSocket; }
  TSocketState SocketState() const { return FSocketState; }
  int LastError() const { return FLastError; }
  std::string LocalHostAddress();
  std::string LocalHostName();
  TUdpSocketThread* UdpSocketThread() const { return FUdpSocketThread.get(); }

  void SetOnError(TOnError handler) { FOnError = std::move(handler); }
  void SetOnDataSent(TOnDataSent handler) { FOnDataSent = std::move(handler); }
  void SetOnDataReceived(TOnDataReceived handler) { FOnDataReceived = std::move(handler); }

 protected:
  virtual void ReadDataEventProc(TSocket Socket, int Error) = 0;
  void DataIsSendEventProc(TSocket Socket, int Error);

  void ReportSocketError(const std::string& step, int code);
  std::string SocketErrorText() const;

  // Ties every held socket to the thread (threaded mode) or the window; 0 or a code.
  int SelectNotifications();
  // Releases the socket (and any broadcast receivers) without a report.
  void CloseSocketSilently();
  void SocketClose();

  // One receive call on the endpoint's queue: a datagram held for the
  // receive handler first, then the bound socket, then the broadcast
  // receivers. `used` tells which socket the datagram came from; on failure
  // the result is -1 and `error` holds the code.
  int ReceiveFrom(void* buffer, int size, bool peek, TSockAddrIn& from, TSocket& used, int& error);
  // Takes the next datagram into FReadBuffer and holds it there as the head of
  // the queue, so the handler's read costs no second system call. Gives its
  // size, or -1 when there is none (an oversized one is dropped and reported).
  int HoldNextDatagram(TSockAddrIn& from);
  // A recv that takes one datagram off `socket`'s queue.
  int DiscardFrom(TSocket socket, void* buffer, int size);
  // The oversize report: Error 0, LastError untouched.
  void ReportOversize(unsigned long bytes);
  void SendWouldBlock();

  TSocketApi& FApi;
  TNotificationWindowFactory FWindowFactory;
  std::unique_ptr<TUdpSocketThread> FUdpSocketThread;
  std::string FVersion;
  std::string FDescription;
  std::string FSystemStatus;
  int FMaxSockets = 0;
  int FMaxUDPSize = 0;
  TReadBuffer FReadBuffer{};
  TSocket FLocalSocket = INVALID_SOCKET_HANDLE;
  // The bound socket first, then the broadcast receivers.
  std::vector<TSocket> FSockets;
  TSocketState FSocketState = TSocketState::ssNotStarted;
  int FLastError = 0;
  TOnError FOnError;
  int FMaxTeleLen = 0;
  bool FActive = false;
  TOnDataSent FOnDataSent;
  TOnDataReceived FOnDataReceived;
  bool FThreaded = false;
  std::unique_ptr<TSocketNotifier> FWindow;
  bool FNotificationsSelected = false;
  // The held head of the queue (in FReadBuffer); -1 when none is held.
  int FHeldSize = -1;
  TSockAddrIn FHeldFrom;

 private:
  TSocketNotifier* ActiveNotifier() const;
  bool BuildSockAddr(const std::string& Port, TSockAddrIn& SockAddr, bool reportFailure);
};

}  // namespace trelvix::net
