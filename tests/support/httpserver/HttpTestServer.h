#pragma once
// A tiny HTTP/1.0 server for tests: listens on 127.0.0.1 at a port the
// kernel picks, answers each connection on its own thread with the next
// scripted answer (the last one repeats), records each request line, and on
// demand accepts a request but never answers (a stalled peer) until it is
// stopped. Nothing listens beyond loopback.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavro::test {

struct HttpAntwort {
  int status = 200;
  std::string body;
  std::string contentType = "text/xml";
  bool haengen = false;  // read the request, then answer nothing
};

class HttpTestServer {
 public:
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t port() const { return port_; }
  // "127.0.0.1:<port>"
  std::string adresse() const;
  void antworten(std::vector<HttpAntwort> antworten);
  // The request lines ("GET /path HTTP/1.1"), in order of arrival.
  std::vector<std::string> anfragen() const;
  // Other header lines of the last request (without the request line).
  std::vector<std::string> letzteKopfzeilen() const;

 private:
  void annehmen();
  void bedienen(int fd);

  int lauscher_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> ende_{false};
  mutable std::mutex m_;
  std::vector<HttpAntwort> antworten_{HttpAntwort{}};
  std::size_t naechste_ = 0;
  std::vector<std::string> anfragen_;
  std::vector<std::string> kopf_;
  std::vector<std::thread> bediener_;
  std::thread annehmer_;
};

}  // namespace kavro::test
