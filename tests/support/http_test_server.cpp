/*
 * Serves canned HTTP replies on the loopback address. One thread accepts connections and starts a
 * further thread for each, which reads the request's header, looks its path up in the reply table
 * and sends the chunks. Each connection carries one request and is then closed. The table is
 * shared under a mutex, and all waits are cut into short slices that watch the stop flag, so that
 * the destructor can join every thread.
 */
#include "http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace fixture {
namespace {

const char* reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
// a false result instead of a SIGPIPE that would end the process.
bool send_all(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Waits for readable data up to ms; false when the stop flag is raised or the peer went away.
bool wait_readable(int fd, const std::atomic<bool>& stopping, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // A hang-up also counts as ready; the recv that follows then returns 0 and the caller gives
    // up.
    if (::poll(&p, 1, 50) > 0) return true;
  }
  return false;
}

// The request's path, read up to the end of its header.
std::string read_request_path(int fd, const std::atomic<bool>& stopping) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos) {
    // The ten seconds apply to each wait for more bytes, not to the whole request.
    if (!wait_readable(fd, stopping, 10000)) return {};
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) return {};
    request.append(buf, static_cast<std::size_t>(n));
  }
  // "GET /a?b=1 HTTP/1.1" gives "/a?b=1", so the query is part of the path looked up. Without a
  // first space, npos + 1 wraps to 0 and the second search stays in range until the check below.
  const auto first = request.find(' ');
  const auto second = request.find(' ', first + 1);
  if (first == std::string::npos || second == std::string::npos) return {};
  return request.substr(first + 1, second - first - 1);
}

void pause(const std::atomic<bool>& stopping, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!stopping && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

HttpReply http_response(int status, const std::string& body, bool with_length) {
  std::string head = "HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\n";
  head += "Content-Type: application/json\r\nConnection: close\r\n";
  // Without a length the client knows the body's end only by the connection closing.
  if (with_length) head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  return HttpReply{{head + "\r\n" + body}};
}

HttpReply http_redirect(int status, const std::string& location) {
  return HttpReply{{"HTTP/1.1 " + std::to_string(status) + " " + reason(status) + "\r\nLocation: " +
                    location + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"}};
}

HttpTestServer::HttpTestServer() {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listen_fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads back which one.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(addr.sin_port);
  // Started last, once the socket and port are set, so a constructor that throws leaves no thread
  // running.
  acceptor_ = std::thread([this] { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
  // The order matters: the acceptor must be joined first, since it adds to connections_ while it
  // runs, and the listening socket is closed only when no thread polls it.
  stopping_ = true;
  acceptor_.join();
  for (auto& c : connections_) c.join();
  ::close(listen_fd_);
}

void HttpTestServer::add(const std::string& path, HttpReply reply) {
  std::lock_guard lock(mutex_);
  replies_[path] = std::move(reply);
}

std::string HttpTestServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::accept_loop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    connections_.emplace_back([this, fd] { serve(fd); });
  }
}

void HttpTestServer::serve(int fd) {
  const std::string path = read_request_path(fd, stopping_);
  if (!path.empty()) {
    // Counted before the lookup, so requests answered with 404 count too.
    ++requests_;
    HttpReply reply;
    {
      std::lock_guard lock(mutex_);
      const auto it = replies_.find(path);
      // The reply is copied so that the lock is released before the slow sending, and add() is not
      // held up by it.
      reply = it != replies_.end() ? it->second : http_response(404, "");
    }
    if (reply.silent) {
      while (!stopping_) pause(stopping_, 1000);
    } else {
      for (std::size_t i = 0; i < reply.chunks.size(); ++i) {
        // The gap comes between chunks only: three chunks with a gap of 100 ms take at least 200
        // ms.
        if (i > 0) pause(stopping_, reply.gap_ms);
        if (stopping_ || !send_all(fd, reply.chunks[i])) break;
      }
    }
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace fixture
