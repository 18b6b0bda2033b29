/*
 * Runs one UDP endpoint's life over an injected socket API. The constructor starts the socket
 * layer and records its limits. Loaded then picks the notifier: the worker thread if Threaded was
 * set, otherwise the notification window. Open makes the socket and ties it to that notifier, and
 * Close or the destructor unties, drains and closes it. FSockets holds the bound socket and any
 * broadcast receivers, and FNotificationsSelected records whether the notifier must be untied
 * before they close. Failures go to LastError and to OnError with the step's name; only a port out
 * of range raises.
 */
#include "net/CustomUDPSocket.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "net/IpText.h"
#include "net/SocketErrors.h"
#include "net/UdpSocketThread.h"

namespace trelvix::net {
namespace {

// The IP protocol number of UDP; its name is looked up before a service name is resolved.
constexpr int kUdpProtocolNumber = 17;

// Port text as a number the way the platform's text-to-integer-with-default
// reads it: an optional sign and decimal digits, anything else (overflow of
// a 32-bit integer included) is 0.
std::int64_t PortNumber(const std::string& text) {
  std::int32_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars takes a minus but not a plus, so the plus is skipped here; "+" alone then leaves
  // nothing and gives 0.
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Trailing text also gives 0: "80x" gives 0, and "99999999999" overflows to 0. "-1" gives -1,
  // which the caller rejects as out of range.
  if (ec != std::errc{} || ptr != last || first == last) return 0;
  return value;
}

}  // namespace

// If the layer fails to start, the state stays ssNotStarted, no window is made and the destructor
// skips Cleanup. The report here only sets LastError, since no OnError handler can be set yet.
TCustomUDPSocket::TCustomUDPSocket(TSocketApi& api, TNotificationWindowFactory windowFactory)
    : FApi(api), FWindowFactory(std::move(windowFactory)) {
  TSocketLayerInfo info;
  FLastError = FApi.Startup(info);
  if (FLastError != 0) {
    ReportSocketError("Create Socket", FLastError);
    return;
  }
  FSocketState = TSocketState::ssClosed;
  FVersion = info.Version;
  // The layer's texts are cut to 256 and 128 characters.
  FDescription = info.Description.substr(0, 256);
  FSystemStatus = info.SystemStatus.substr(0, 128);
  FMaxSockets = info.MaxSockets;
  FMaxUDPSize = info.MaxUDPSize;
  // The window's procedure captures this, so the destructor drops the window explicitly before the
  // object goes.
  if (FWindowFactory) FWindow = FWindowFactory([this](TMessage& m) { WndProc(m); });
}

// Order matters: the socket closes while the notifier is still there to untie it. Then the thread
// stops and the window goes, so no notification reaches a half-destroyed object, and only after
// that is the layer cleaned up.
TCustomUDPSocket::~TCustomUDPSocket() {
  TCustomUDPSocket::Close();
  if (FUdpSocketThread) {
    FUdpSocketThread->ReleaseThread();
    FUdpSocketThread->WaitFor();
    FUdpSocketThread.reset();
  }
  FWindow.reset();
  // Close leaves the socket open when the state is not started or already closed, or when it stops
  // on an error; this releases it anyway.
  if (FLocalSocket != INVALID_SOCKET_HANDLE) CloseSocketSilently();
  // Cleanup is paired only with a Startup that succeeded.
  if (FSocketState != TSocketState::ssNotStarted && FApi.Cleanup() != 0) {
    ReportSocketError("Destroy", FApi.LastError());
  }
}

// Threaded mode makes the thread the notifier, since ActiveNotifier prefers it over the window.
// Otherwise a window is made here if the constructor made none, as after a failed start-up.
void TCustomUDPSocket::Loaded() {
  if (!FThreaded) {
    if (!FWindow && FWindowFactory) FWindow = FWindowFactory([this](TMessage& m) { WndProc(m); });
    return;
  }
  FUdpSocketThread = std::make_unique<TUdpSocketThread>(*this);
  FUdpSocketThread->Start();
}

// Null when neither exists, and then Open leaves the socket blocking.
TSocketNotifier* TCustomUDPSocket::ActiveNotifier() const {
  if (FUdpSocketThread) return FUdpSocketThread.get();
  return FWindow.get();
}

// The window object's address serves as the handle; -1 when there is no window.
std::intptr_t TCustomUDPSocket::Handle() const {
  return FWindow ? reinterpret_cast<std::intptr_t>(FWindow.get()) : -1;
}

// Every held socket is registered for read and write events and then made non-blocking. On any
// failure the registration is withdrawn with an empty set, FNotificationsSelected stays false and
// the code is returned.
int TCustomUDPSocket::SelectNotifications() {
  TSocketNotifier* notifier = ActiveNotifier();
  if (!notifier) return 0;
  int error = notifier->Select(FSockets, FD_READ | FD_WRITE);
  // Once tied, the socket must never block the thread that runs the notifications.
  for (size_t i = 0; error == 0 && i < FSockets.size(); ++i) {
    if (FApi.SetNonBlocking(FSockets[i]) != 0) error = FApi.LastError();
  }
  if (error != 0) {
    notifier->Select({}, 0);
    return error;
  }
  // This flag tells CloseSocketSilently to untie the notifier, and ReceiveFrom to try each socket
  // in turn instead of waiting.
  FNotificationsSelected = true;
  return 0;
}

// Open1 is a failed socket call; Open2 and Open3 are a failed tie to the thread or to the window.
bool TCustomUDPSocket::Open() {
  TSocket s = FApi.Socket();
  if (s == INVALID_SOCKET_HANDLE) {
    ReportSocketError("Open1", FApi.LastError());
    return false;
  }
  // Stored before tying, so that CloseSocketSilently closes it on a later failure.
  FLocalSocket = s;
  FSockets.assign(1, s);

  if (ActiveNotifier()) {
    int error = SelectNotifications();
    if (error != 0) {
      ReportSocketError(FUdpSocketThread ? "Open2" : "Open3", error);
      CloseSocketSilently();
      return false;
    }
  }

  // A failed size query closes the socket without a report. The size is then clamped, e.g. the
  // POSIX 65507 becomes 32768.
  int size = 0;
  if (FApi.MaxMessageSize(s, size) != 0) {
    FMaxTeleLen = 0;
    CloseSocketSilently();
    return false;
  }
  SetMaxTeleLen(size);
  FActive = true;
  return true;
}

// Undoes Open at any stage without a report, and drops a held datagram too.
void TCustomUDPSocket::CloseSocketSilently() {
  if (TSocketNotifier* notifier = ActiveNotifier(); notifier && FNotificationsSelected) {
    notifier->Select({}, 0);
  }
  FNotificationsSelected = false;
  FHeldSize = -1;
  for (TSocket s : FSockets) FApi.CloseSocket(s);
  FSockets.clear();
  FLocalSocket = INVALID_SOCKET_HANDLE;
  FActive = false;
}

// When SocketClose stops on an error, the socket stays valid and the state is kept, so a later
// Close tries again.
void TCustomUDPSocket::Close() {
  if (FSocketState == TSocketState::ssNotStarted || FSocketState == TSocketState::ssClosed) return;
  SocketClose();
  if (FLocalSocket == INVALID_SOCKET_HANDLE) FSocketState = TSocketState::ssClosed;
  FActive = false;
}

// Untying comes first so the drain below raises no notifications; if untying fails, nothing is
// closed.
void TCustomUDPSocket::SocketClose() {
  if (TSocketNotifier* notifier = ActiveNotifier()) {
    int error = notifier->Select({}, 0);
    if (error != 0) {
      ReportSocketError("SocketClose", error);
      return;
    }
  }
  FNotificationsSelected = false;
  // An unconnected UDP socket fails shutdown with WSAENOTCONN, which is expected and not reported.
  if (FApi.ShutdownSend(FLocalSocket) != 0 && FApi.LastError() != WSAENOTCONN) {
    ReportSocketError("SocketClose", FApi.LastError());
    return;
  }
  FHeldSize = -1;
  for (TSocket s : FSockets) {
    // Each queue is emptied by calling Recv until it returns zero or less.
    while (FApi.Recv(s, FReadBuffer.data(), kReadBufferSize) > 0) {
    }
  }
  // The broadcast receivers are ours alone; the caller only ever saw one socket.
  for (size_t i = 1; i < FSockets.size(); ++i) FApi.CloseSocket(FSockets[i]);
  if (FApi.CloseSocket(FLocalSocket) != 0) ReportSocketError("SocketClose", FApi.LastError());
  FSockets.clear();
  FLocalSocket = INVALID_SOCKET_HANDLE;
}

// Open also sets FActive on success; a failed Open leaves it false.
void TCustomUDPSocket::SetActive(bool value) {
  if (value) {
    FActive = Open();
  } else {
    FActive = false;
    Close();
  }
}

// Gives 0 in any state other than connected, listening or open, even after a size was set.
int TCustomUDPSocket::MaxTeleLen() const {
  switch (FSocketState) {
    case TSocketState::ssConnected:
    case TSocketState::ssListening:
    case TSocketState::ssOpen:
      return FMaxTeleLen;
    default:
      return 0;
  }
}

// Values above the limit become 32768; smaller values, negative ones included, are kept.
void TCustomUDPSocket::SetMaxTeleLen(int value) {
  FMaxTeleLen = value > kMaxTeleLenLimit ? kMaxTeleLenLimit : value;
}

// FLastError is set first because SocketErrorText reads it. The message is the step and the text
// joined by a colon, e.g. "Open1:" followed by the text for the code.
void TCustomUDPSocket::ReportSocketError(const std::string& step, int code) {
  FLastError = code;
  if (FOnError) FOnError(*this, code, step + ":" + SocketErrorText());
}

std::string TCustomUDPSocket::SocketErrorText() const {
  return std::string(net::SocketErrorText(FLastError));
}

// Session-end queries are answered 1; every other message outside socket notifications gets 0.
void TCustomUDPSocket::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      message.Result = 1;
      return;
    case WM_SOCKET_NOTIFY: {
      // Notifications that arrive after the state became closed are dropped.
      if (FSocketState == TSocketState::ssClosed) return;
      unsigned event = SelectEvent(message.LParam);
      int error = SelectError(message.LParam);
      auto socket = static_cast<TSocket>(message.WParam);
      // A read goes to the subclass and a write to OnDataSent. Any other event is reported only
      // when it carries an error.
      if (event == FD_READ) {
        ReadDataEventProc(socket, error);
      } else if (event == FD_WRITE) {
        DataIsSendEventProc(socket, error);
      } else if (error != 0) {
        ReportSocketError("WndProc", error);
      }
      return;
    }
    default:
      message.Result = 0;
      return;
  }
}

// A failed send notification is reported, and OnDataSent is then not called.
void TCustomUDPSocket::DataIsSendEventProc(TSocket Socket, int Error) {
  if (Error != 0) {
    ReportSocketError("DataIsSendEventProc", Error);
    return;
  }
  if (FOnDataSent) FOnDataSent(*this, Socket);
}

// Tells the notifier a send would block; without a notifier nothing happens.
void TCustomUDPSocket::SendWouldBlock() {
  if (TSocketNotifier* notifier = ActiveNotifier()) notifier->SendBlocked();
}

// Resets the record, then looks Port up as a UDP service name, reading it as a number only when no
// entry matches. "70000" or "-1" then raises ERangeError, and text that is neither a service nor a
// number gives port 0. A missing protocol name is reported only when reportFailure is set.
bool TCustomUDPSocket::BuildSockAddr(const std::string& Port, TSockAddrIn& SockAddr,
                                     bool reportFailure) {
  SockAddr = TSockAddrIn{};
  SockAddr.sin_family = kAfInet;
  std::string protocol;
  if (!FApi.ProtocolName(kUdpProtocolNumber, protocol)) {
    if (reportFailure) ReportSocketError("GetSockAddr", WSANO_DATA);
    return false;
  }
  std::uint16_t servicePort = 0;
  if (FApi.ServicePort(Port, protocol, servicePort)) {
    // The service entry already holds the port in network order, so it is not swapped.
    SockAddr.sin_port = servicePort;
    return true;
  }
  std::int64_t number = PortNumber(Port);
  if (number < 0 || number > 65535) throw ERangeError();
  SockAddr.sin_port = HostToNet16(static_cast<std::uint16_t>(number));
  return true;
}

bool TCustomUDPSocket::GetSockAddr(const std::string& Host, const std::string& Port,
                                   TSockAddrIn& SockAddr) {
  if (!BuildSockAddr(Port, SockAddr, true)) return false;
  std::uint32_t addr = InetAddr(Host);
  if (addr == INADDR_NONE_VALUE) {
    int error = FApi.HostByName(Host, addr);
    if (error != 0) {
      ReportSocketError("GetSockAddr", error);
      return false;
    }
  }
  SockAddr.sin_addr = addr;
  return true;
}

bool TCustomUDPSocket::GetAnySockAddr(const std::string& Port, TSockAddrIn& SockAddr) {
  if (!BuildSockAddr(Port, SockAddr, false)) return false;
  // 0 is the wildcard address, accepting datagrams on any local address.
  SockAddr.sin_addr = 0;
  return true;
}

bool TCustomUDPSocket::GetBroadcastSockAddr(const std::string& Port, TSockAddrIn& SockAddr) {
  if (!BuildSockAddr(Port, SockAddr, false)) return false;
  // All ones is the limited broadcast address 255.255.255.255.
  SockAddr.sin_addr = INADDR_NONE_VALUE;
  return true;
}

std::string TCustomUDPSocket::SockAddrToName(const TSockAddrIn& SockAddr) {
  return FApi.HostByAddr(SockAddr.sin_addr);
}

std::string TCustomUDPSocket::SockAddrToAddress(const TSockAddrIn& SockAddr) const {
  return InetNtoa(SockAddr.sin_addr);
}

std::string TCustomUDPSocket::SockAddrToPort(const TSockAddrIn& SockAddr) const {
  return std::to_string(NetToHost16(SockAddr.sin_port));
}

// This and the five readers below return an empty string for an invalid socket or a failed query,
// without a report.
std::string TCustomUDPSocket::SocketToName(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.SockName(Socket, a) != 0) return {};
  return SockAddrToName(a);
}

std::string TCustomUDPSocket::SocketToAddress(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.SockName(Socket, a) != 0) return {};
  return SockAddrToAddress(a);
}

std::string TCustomUDPSocket::SocketToPort(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.SockName(Socket, a) != 0) return {};
  return SockAddrToPort(a);
}

std::string TCustomUDPSocket::PeerToName(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.PeerName(Socket, a) != 0) return {};
  return SockAddrToName(a);
}

std::string TCustomUDPSocket::PeerToAddress(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.PeerName(Socket, a) != 0) return {};
  return SockAddrToAddress(a);
}

std::string TCustomUDPSocket::PeerToPort(TSocket Socket) {
  TSockAddrIn a;
  if (Socket == INVALID_SOCKET_HANDLE || FApi.PeerName(Socket, a) != 0) return {};
  return SockAddrToPort(a);
}

// The host name is read into 128 characters; a failed lookup of that name gives an empty string
// without a report.
std::string TCustomUDPSocket::LocalHostAddress() {
  std::string name;
  int error = FApi.HostName(name, 128);
  if (error != 0) {
    ReportSocketError("GetLocalHostAddr", error);
    return {};
  }
  std::uint32_t addr = 0;
  if (FApi.HostByName(name, addr) != 0) return {};
  return InetNtoa(addr);
}

// The buffer here is 256 characters.
std::string TCustomUDPSocket::LocalHostName() {
  std::string name;
  int error = FApi.HostName(name, 256);
  if (error != 0) {
    ReportSocketError("GetLocalHostName", error);
    return {};
  }
  return name;
}

}  // namespace trelvix::net
