/*
 * Serves scripted answers over real loopback sockets. One thread accepts connections and starts
 * another for each, which reads the request head, records it, picks the next answer and sends it.
 * The script, its position and the records are shared with the test under m_. Waiting threads wake
 * at short intervals to look at ende_, which is how the destructor gets them to finish.
 */
#include "tests/support/httpserver/HttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace kavro::test {
namespace {

std::string statusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

// send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a client that has hung
// up into an error instead of a SIGPIPE that would end the test program.
void allesSenden(int fd, const std::string& text) {
  std::size_t gesendet = 0;
  while (gesendet < text.size()) {
    const ssize_t n = ::send(fd, text.data() + gesendet, text.size() - gesendet, MSG_NOSIGNAL);
    if (n <= 0) return;
    gesendet += static_cast<std::size_t>(n);
  }
}

}  // namespace

HttpTestServer::HttpTestServer() {
  lauscher_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (lauscher_ < 0) throw std::runtime_error("socket");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t l = sizeof a;
  if (::bind(lauscher_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lauscher_, 8) != 0 ||
      ::getsockname(lauscher_, reinterpret_cast<sockaddr*>(&a), &l) != 0) {
    ::close(lauscher_);
    throw std::runtime_error("bind/listen");
  }
  // Port 0 in bind let the kernel choose; getsockname has put the chosen one into a.
  port_ = ntohs(a.sin_port);
  annehmer_ = std::thread([this] { annehmen(); });
}

HttpTestServer::~HttpTestServer() {
  ende_ = true;
  // The accepting thread goes first because it alone adds to bediener_; after that the vector can
  // be walked without a lock.
  annehmer_.join();
  for (auto& t : bediener_) t.join();
  ::close(lauscher_);
}

std::string HttpTestServer::adresse() const { return "127.0.0.1:" + std::to_string(port_); }

void HttpTestServer::antworten(std::vector<HttpAntwort> antworten) {
  std::lock_guard lock(m_);
  antworten_ = std::move(antworten);
  // A new script starts from its first answer, while the recorded requests stay.
  naechste_ = 0;
}

std::vector<std::string> HttpTestServer::anfragen() const {
  std::lock_guard lock(m_);
  return anfragen_;
}

std::vector<std::string> HttpTestServer::letzteKopfzeilen() const {
  std::lock_guard lock(m_);
  return kopf_;
}

void HttpTestServer::annehmen() {
  while (!ende_) {
    pollfd p{lauscher_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(lauscher_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    bediener_.emplace_back([this, fd] { bedienen(fd); });
  }
}

void HttpTestServer::bedienen(int fd) {
  // Read until the blank line that ends the request head.
  std::string kopf;
  while (!ende_ && kopf.find("\r\n\r\n") == std::string::npos && kopf.size() < 65536) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    char puffer[4096];
    const ssize_t n = ::recv(fd, puffer, sizeof puffer, 0);
    if (n <= 0) break;
    kopf.append(puffer, static_cast<std::size_t>(n));
  }
  HttpAntwort antwort;
  {
    std::lock_guard lock(m_);
    std::vector<std::string> zeilen;
    std::size_t anfang = 0;
    // Stops at the blank line, where the next line break lies right at anfang.
    for (std::size_t e; (e = kopf.find("\r\n", anfang)) != std::string::npos && e != anfang; anfang = e + 2)
      zeilen.push_back(kopf.substr(anfang, e - anfang));
    if (!zeilen.empty()) {
      anfragen_.push_back(zeilen.front());
      kopf_.assign(zeilen.begin() + 1, zeilen.end());
    }
    // With two scripted answers the connections get 0, 1, 1 and so on.
    antwort = antworten_[std::min(naechste_, antworten_.size() - 1)];
    ++naechste_;
  }
  if (antwort.haengen) {
    while (!ende_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else {
    allesSenden(fd, "HTTP/1.0 " + std::to_string(antwort.status) + " " + statusText(antwort.status) +
                        "\r\nContent-Type: " + antwort.contentType + "\r\nContent-Length: " +
                        std::to_string(antwort.body.size()) + "\r\nConnection: close\r\n\r\n" + antwort.body);
  }
  ::shutdown(fd, SHUT_RDWR);
  ::close(fd);
}

}  // namespace kavro::test
