#include "net/WinNotificationWindow.h"

#include <utility>

// Windows headers last: they define as macros names that the program's own
// headers declare as constants.
#include <winsock2.h>

#include <windows.h>

namespace trelvix::net {
namespace {

constexpr wchar_t kWindowClass[] = L"TrelvixSocketWindow";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self =
      reinterpret_cast<TWinNotificationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  std::intptr_t result = 0;
  if (self && self->Handle(message, wParam, lParam, result)) return result;
  return ::DefWindowProcW(window, message, wParam, lParam);
}

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&WindowProcedure), &module);
  return module;
}

bool ClassRegistered() {
  static const bool registered = [] {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = WindowProcedure;
    c.hInstance = ThisModule();
    c.lpszClassName = kWindowClass;
    return ::RegisterClassExW(&c) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

TWinNotificationWindow::TWinNotificationWindow(TWindowProc proc) : FProc(std::move(proc)) {
  if (!ClassRegistered()) return;
  // A hidden top-level window rather than a message-only one: only a
  // top-level window is asked at log-off, and it must never refuse.
  HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, ThisModule(), nullptr);
  if (!window) return;
  ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  FWindow = reinterpret_cast<std::uintptr_t>(window);
}

TWinNotificationWindow::~TWinNotificationWindow() {
  if (!FWindow) return;
  HWND window = reinterpret_cast<HWND>(FWindow);
  ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  ::DestroyWindow(window);
}

int TWinNotificationWindow::Select(std::span<const TSocket> sockets, unsigned events) {
  HWND window = reinterpret_cast<HWND>(FWindow);
  if (events == 0 || sockets.empty()) {
    int error = 0;
    for (TSocket s : FSockets) {
      if (::WSAAsyncSelect(static_cast<SOCKET>(s), window, WM_SOCKET_NOTIFY, 0) != 0 &&
          error == 0) {
        error = ::WSAGetLastError();
      }
    }
    FSockets.clear();
    return error;
  }
  if (!window) return WSAEINVAL;
  const bool sameSender = !FSockets.empty() && FSockets.front() == sockets.front();
  for (TSocket s : sockets) {
    if (::WSAAsyncSelect(static_cast<SOCKET>(s), window, WM_SOCKET_NOTIFY,
                         static_cast<long>(events)) != 0) {
      return ::WSAGetLastError();
    }
  }
  FSockets.assign(sockets.begin(), sockets.end());
  if (!sameSender) {
    FReadAllowed = true;
    FReadPaused = false;
  }
  return 0;
}

void TWinNotificationWindow::ReceiveCalled(bool) {
  FReadAllowed = true;
  if (!FReadPaused || FSockets.empty()) return;
  // Winsock posted the notification already, while the handler still held a
  // datagram, and it was put aside; it is owed now.
  FReadPaused = false;
  ::PostMessageW(reinterpret_cast<HWND>(FWindow), WM_SOCKET_NOTIFY,
                 static_cast<WPARAM>(FSockets.front()), WSAMAKESELECTREPLY(FD_READ, 0));
}

void TWinNotificationWindow::SendBlocked() {
  // Winsock posts FD_WRITE again by itself once a send that would block can go.
}

bool TWinNotificationWindow::Handle(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                    std::intptr_t& result) {
  if (message != WM_SOCKET_NOTIFY && message != WM_QUERYENDSESSION && message != WM_ENDSESSION) {
    return false;
  }
  if (message == WM_SOCKET_NOTIFY && WSAGETSELECTEVENT(lParam) == FD_READ &&
      WSAGETSELECTERROR(lParam) == 0) {
    ++FReadMessages;
    if (!FReadAllowed) {
      FReadPaused = true;
      return true;
    }
    FReadAllowed = false;
  }
  TMessage m;
  m.Msg = message;
  m.WParam = wParam;
  m.LParam = lParam;
  FProc(m);
  result = m.Result;
  return true;
}

}  // namespace trelvix::net
