/*
 * Provides the same loopback listener and connection over Winsock, with errors read from
 * `WSAGetLastError` instead of `errno`. `open` starts Winsock before it creates a socket, and the
 * other operations rely on that having happened. The listener is non-blocking and is polled
 * through `accept`; `setReadTimeout` then has to run on the accepted connection before `read` can
 * wait for data.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

#include "google/loopback_socket.h"

#pragma comment(lib, "ws2_32.lib")

namespace veskar::google {

namespace {
SOCKET sock(const Socket& s) { return static_cast<SOCKET>(s.handle()); }

// `call_once` runs WSAStartup a single time even when threads race here. Its outcome is kept, so a
// failed start is reported again on later calls and not retried.
bool winsockReady() {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    WSADATA data{};
    ready = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  });
  return ready;
}
}  // namespace

void Socket::close() {
  if (handle_ != kNone) {
    ::closesocket(static_cast<SOCKET>(handle_));
    handle_ = kNone;
  }
}

std::optional<LoopbackListener> LoopbackListener::open() {
  if (!winsockReady()) return std::nullopt;
  // The no-inherit flag keeps child processes from receiving the listening socket and holding the
  // port open.
  const SOCKET raw = ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_NO_HANDLE_INHERIT);
  if (raw == INVALID_SOCKET) return std::nullopt;
  Socket socket(static_cast<std::intptr_t>(raw));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  if (::bind(sock(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
  if (::listen(sock(socket), SOMAXCONN) != 0) return std::nullopt;
  u_long nonBlocking = 1;
  if (::ioctlsocket(sock(socket), FIONBIO, &nonBlocking) != 0) return std::nullopt;
  int length = sizeof address;
  if (::getsockname(sock(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return LoopbackListener(std::move(socket), ntohs(address.sin_port));
}

LoopbackListener::AcceptResult LoopbackListener::accept() {
  const SOCKET client = ::accept(sock(socket_), nullptr, nullptr);
  if (client != INVALID_SOCKET) {
    return {AcceptStatus::Accepted, LoopbackConnection(Socket(static_cast<std::intptr_t>(client)))};
  }
  switch (::WSAGetLastError()) {
    case WSAEWOULDBLOCK:
    // A client that reset its connection while still queued leaves the listener usable, so the
    // caller may simply poll again.
    case WSAECONNRESET:
    case WSAEINTR:
      return {AcceptStatus::NonePending, std::nullopt};
    default:
      return {AcceptStatus::Failed, std::nullopt};
  }
}

bool LoopbackConnection::setReadTimeout(std::chrono::milliseconds timeout) {
  // Zero would switch the time-out off, so it is raised to one millisecond.
  if (timeout < std::chrono::milliseconds(1)) timeout = std::chrono::milliseconds(1);
  // Accepted sockets inherit the listener's non-blocking mode, under which
  // SO_RCVTIMEO does nothing: switch back to blocking reads.
  u_long nonBlocking = 0;
  if (::ioctlsocket(sock(socket_), FIONBIO, &nonBlocking) != 0) return false;
  // Winsock takes these time-outs as a DWORD of milliseconds, not as a timeval.
  const DWORD ms = static_cast<DWORD>(timeout.count());
  return ::setsockopt(sock(socket_), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) == 0 &&
         ::setsockopt(sock(socket_), SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms) == 0;
}

LoopbackConnection::ReadResult LoopbackConnection::read(unsigned char* buffer, std::size_t capacity) {
  const int n = ::recv(sock(socket_), reinterpret_cast<char*>(buffer), static_cast<int>(capacity), 0);
  if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
  if (n == 0) return {ReadStatus::Closed};
  return {::WSAGetLastError() == WSAETIMEDOUT ? ReadStatus::TimedOut : ReadStatus::Failed};
}

void LoopbackConnection::sendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = ::send(sock(socket_), bytes.data(), static_cast<int>(bytes.size()), 0);
    // Any error ends the sending, with no retry; the shutdown below still runs.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::shutdown(sock(socket_), SD_SEND);
}

}  // namespace veskar::google
