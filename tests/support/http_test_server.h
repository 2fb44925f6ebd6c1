#pragma once
// A small HTTP server on 127.0.0.1 with fixed replies by request path, for network tests.
// Plain POSIX sockets, so that it shares nothing with the client under test.
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

struct HttpReply {
  std::vector<std::string> chunks;  // sent one after another, the connection closed after them
  int gap_ms = 0;                   // pause before each chunk after the first
  bool silent = false;              // accept, read the request, then send nothing until stopped
};

// A whole response: status line, Content-Length (unless omitted), the body.
HttpReply http_response(int status, const std::string& body, bool with_length = true);
HttpReply http_redirect(int status, const std::string& location);

class HttpTestServer {
 public:
  HttpTestServer();  // listens on a free port
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void add(const std::string& path, HttpReply reply);  // unknown paths get 404
  std::string url(const std::string& path) const;      // http://127.0.0.1:PORT + path
  int port() const { return port_; }
  int requests() const { return requests_; }  // request lines received so far

 private:
  void accept_loop();
  void serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::mutex mutex_;
  std::map<std::string, HttpReply> replies_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

}  // namespace fixture
