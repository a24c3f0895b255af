/*
 * Keeps one logged-in FTP connection open for listing folder after folder. Verbinden prepares a
 * libcurl handle, logs in without a transfer and stores the handle in h_ on success; Listen reuses
 * it with a new URL and passes the reply to FtpListeLesen. Options set on the handle persist
 * between calls, so each step resets those the previous one changed. Trennen drops the handle.
 */
#include "exchange/FtpSitzung.h"

#include "common/Log.h"
#include "exchange/FtpCurl.h"

namespace kavro::exchange {

namespace {

std::size_t textSammeln(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  // libcurl may deliver a reply in several pieces, so each is appended. Returning any other count
  // than the one received would abort the transfer.
  static_cast<std::string*>(ziel)->append(daten, groesse * anzahl);
  return groesse * anzahl;
}

}  // namespace

struct FtpSitzung::Handle {
  CURL* curl = nullptr;
  // libcurl writes into this buffer through a stored pointer, so it lives beside the handle and
  // stays at the same address when ownership moves to h_.
  char fehler[CURL_ERROR_SIZE] = {};
  ~Handle() {
    // Closing the handle sends QUIT on the control connection.
    if (curl != nullptr) curl_easy_cleanup(curl);
  }
  platform::Result<void> ausfuehren() {
    // Cleared so that a failure without its own message does not show the text of an earlier one;
    // curl_easy_strerror then supplies a general text.
    fehler[0] = '\0';
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK) return {};
    std::string text = fehler[0] != '\0' ? std::string(fehler) : curl_easy_strerror(code);
    return platform::Error{kFtpFehlerBasis + static_cast<int>(code), text};
  }
};

FtpSitzung::FtpSitzung() : Jetzt([] { return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()); }) {
  FtpCurlStarten();
}

FtpSitzung::~FtpSitzung() = default;

bool FtpSitzung::Verbunden() const { return h_ != nullptr; }

platform::Result<void> FtpSitzung::Verbinden(const FtpZugang& zugang, const FtpZeiten& zeiten) {
  Trennen();
  // Checked here because FtpUrl would turn a port of 0 or less into 21.
  if (zugang.Port <= 0) {
    common::LogSchreiben("FTP: no port is set for " + zugang.Host + "; not connected");
    return platform::Error{kFtpFehlerBasis + CURLE_URL_MALFORMAT, "no port is set for " + zugang.Host};
  }
  auto h = std::make_unique<Handle>();
  h->curl = curl_easy_init();
  if (h->curl == nullptr) return platform::Error{kFtpFehlerBasis, "libcurl cannot be started"};
  zugang_ = zugang;
  zugang_.Ordner.clear();
  FtpOptionenSetzen(h->curl, zugang_, zeiten, h->fehler);
  // Connect, log in and stop: no listing is transferred.
  const std::string url = FtpUrl(zugang_, {});
  curl_easy_setopt(h->curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h->curl, CURLOPT_NOBODY, 1L);
  if (auto r = h->ausfuehren(); !r) {
    common::LogSchreiben("FTP: connecting to " + zugang_.Host + ":" + std::to_string(zugang_.Port) +
                         " failed: " + r.error().text);
    return r.error();
  }
  // Stored after the login succeeded, so a failed attempt leaves the session unconnected, even if
  // it was connected before.
  h_ = std::move(h);
  return {};
}

platform::Result<FtpListe> FtpSitzung::Listen(const std::string& pfad) {
  if (!h_) return platform::Error{kFtpFehlerBasis + CURLE_COULDNT_CONNECT, "not connected"};
  FtpZugang z = zugang_;
  z.Ordner = pfad;
  // A folder URL ends with "/": libcurl sends LIST for it.
  const std::string url = FtpUrl(z, {});
  std::string text;
  curl_easy_setopt(h_->curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h_->curl, CURLOPT_NOBODY, 0L);
  // A names-only listing would lack the type, size and date that FtpListeLesen needs.
  curl_easy_setopt(h_->curl, CURLOPT_DIRLISTONLY, 0L);
  curl_easy_setopt(h_->curl, CURLOPT_WRITEFUNCTION, &textSammeln);
  curl_easy_setopt(h_->curl, CURLOPT_WRITEDATA, &text);
  auto r = h_->ausfuehren();
  // text is local while the handle lives on, so the pointer to it must not stay behind.
  curl_easy_setopt(h_->curl, CURLOPT_WRITEDATA, nullptr);
  if (!r) {
    common::LogSchreiben("FTP: listing \"" + pfad + "\" on " + zugang_.Host + " failed: " + r.error().text);
    return r.error();
  }
  FtpListe liste = FtpListeLesen(text, Jetzt());
  // Control characters are written as hex, so that a name cannot break up the log line: a line
  // feed, 0x0A, appears as \x0A.
  for (const std::string& name : liste.Verworfen) {
    std::string sichtbar;
    for (const char c : name) {
      const auto u = static_cast<unsigned char>(c);
      if (u < 0x20 || u == 0x7F) {
        static constexpr char hex[] = "0123456789ABCDEF";
        sichtbar += "\\x";
        sichtbar += hex[u >> 4];
        sichtbar += hex[u & 15];
      } else {
        sichtbar += c;
      }
    }
    common::LogSchreiben("FTP: the name \"" + sichtbar + "\" in \"" + pfad + "\" is not shown (unsafe characters)");
  }
  for (const std::string& zeile : liste.Unlesbar)
    common::LogSchreiben("FTP: a listing line of \"" + pfad + "\" cannot be read: " + zeile.substr(0, 200));
  return liste;
}

void FtpSitzung::Trennen() { h_.reset(); }

}  // namespace kavro::exchange
