/*
 * Opens a TCP listener on the IPv4 loopback address and carries one browser exchange over POSIX
 * calls. `open` yields a non-blocking listener, so `accept` can be polled. An accepted client
 * becomes a `LoopbackConnection`, which needs `setReadTimeout` before `read` for reads to be
 * bounded in time. `Socket` owns each descriptor, so an early return or a dropped object closes
 * it.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "google/loopback_socket.h"

namespace veskar::google {

void Socket::close() {
  if (handle_ != kNone) {
    ::close(static_cast<int>(handle_));
    // Clearing the handle makes a second call harmless, which matters because the destructor calls
    // this again after an explicit close.
    handle_ = kNone;
  }
}

namespace {
int fd(const Socket& s) { return static_cast<int>(s.handle()); }
}  // namespace

std::optional<LoopbackListener> LoopbackListener::open() {
  Socket socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd(socket) < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free port; the number is known only after `bind`, hence the
  // `getsockname` below.
  address.sin_port = 0;
  if (::bind(fd(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return std::nullopt;
  if (::listen(fd(socket), SOMAXCONN) != 0) return std::nullopt;
  const int flags = ::fcntl(fd(socket), F_GETFL);
  if (flags < 0 || ::fcntl(fd(socket), F_SETFL, flags | O_NONBLOCK) != 0) return std::nullopt;
  socklen_t length = sizeof address;
  if (::getsockname(fd(socket), reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return LoopbackListener(std::move(socket), ntohs(address.sin_port));
}

LoopbackListener::AcceptResult LoopbackListener::accept() {
  while (true) {
    const int client = ::accept4(fd(socket_), nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) return {AcceptStatus::Accepted, LoopbackConnection(Socket(client))};
    switch (errno) {
      case EINTR:
        continue;
      case EAGAIN:
#if EWOULDBLOCK != EAGAIN
      case EWOULDBLOCK:
#endif
      // A peer that gave up before it was accepted is no connection at all.
      case ECONNABORTED:
      case EPROTO:
        return {AcceptStatus::NonePending, std::nullopt};
      default:
        return {AcceptStatus::Failed, std::nullopt};
    }
  }
}

bool LoopbackConnection::setReadTimeout(std::chrono::milliseconds timeout) {
  // A zero timeval would mean waiting forever, so the shortest wait is one millisecond.
  if (timeout < std::chrono::milliseconds(1)) timeout = std::chrono::milliseconds(1);
  const int flags = ::fcntl(fd(socket_), F_GETFL);
  if (flags < 0 || ::fcntl(fd(socket_), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  timeval tv{};
  tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
  // The remainder is converted to microseconds: 1500 ms gives 1 s and 500000 us.
  tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
  return ::setsockopt(fd(socket_), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 &&
         ::setsockopt(fd(socket_), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
}

LoopbackConnection::ReadResult LoopbackConnection::read(unsigned char* buffer, std::size_t capacity) {
  while (true) {
    const ssize_t n = ::recv(fd(socket_), buffer, capacity, 0);
    if (n > 0) return {ReadStatus::Data, static_cast<std::size_t>(n)};
    // Zero means an orderly close only if `capacity` is above zero, since an empty buffer also
    // yields 0.
    if (n == 0) return {ReadStatus::Closed};
    if (errno == EINTR) continue;
    // On a blocking socket these codes mean that SO_RCVTIMEO ran out.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return {ReadStatus::TimedOut};
    return {ReadStatus::Failed};
  }
}

void LoopbackConnection::sendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL: a browser that already left must not raise SIGPIPE.
    const ssize_t n = ::send(fd(socket_), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    // `send` may take only part of the bytes; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Finish our side so the reply is delivered before the close.
  ::shutdown(fd(socket_), SHUT_WR);
}

}  // namespace veskar::google
