#pragma once
// The sign-in's one-shot HTTP listener on 127.0.0.1: a thin, move-only
// wrapper over the platform's TCP sockets.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace veskar::google {

// An open socket, closed when the object goes away.
class Socket {
 public:
  Socket() = default;
  explicit Socket(std::intptr_t handle) : handle_(handle) {}
  Socket(Socket&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  Socket& operator=(Socket&& other) noexcept {
    if (this != &other) {
      close();
      handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() { close(); }

  std::intptr_t handle() const { return handle_; }
  bool valid() const { return handle_ != kNone; }
  void close();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// An accepted browser connection, reading in blocking mode under a read
// time-out.
class LoopbackConnection {
 public:
  explicit LoopbackConnection(Socket socket) : socket_(std::move(socket)) {}

  // Switches the connection to blocking reads that give up after `timeout`
  // (at least one millisecond). False when the system refuses.
  bool setReadTimeout(std::chrono::milliseconds timeout);

  enum class ReadStatus { Data, Closed, TimedOut, Failed };
  struct ReadResult {
    ReadStatus status;
    std::size_t size = 0;
  };
  ReadResult read(unsigned char* buffer, std::size_t capacity);

  // Sends all of `bytes`; failures are ignored (the browser may be gone).
  void sendAll(std::string_view bytes);

 private:
  Socket socket_;
};

class LoopbackListener {
 public:
  // Bound to 127.0.0.1 on a port the system picks, accepting without blocking.
  static std::optional<LoopbackListener> open();

  std::uint16_t port() const { return port_; }

  enum class AcceptStatus { Accepted, NonePending, Failed };
  struct AcceptResult {
    AcceptStatus status;
    std::optional<LoopbackConnection> connection;
  };
  AcceptResult accept();

 private:
  LoopbackListener(Socket socket, std::uint16_t port) : socket_(std::move(socket)), port_(port) {}
  Socket socket_;
  std::uint16_t port_ = 0;
};

}  // namespace veskar::google
