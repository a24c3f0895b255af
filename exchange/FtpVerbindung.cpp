/*
 * Runs single FTP operations through libcurl's easy interface, a fresh handle for each. An
 * operation builds an Aufruf from account, time-outs and URL, adds its own options and calls
 * ausfuehren, which blocks until libcurl is done. Meanwhile callbacks collect the server's replies
 * in the Aufruf and, for a name listing, the received text in a local string. A failure comes back
 * as a platform::Error, its code the libcurl code above kFtpFehlerBasis.
 */
#include "exchange/FtpVerbindung.h"

#include "exchange/FtpCurl.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

namespace kavro::exchange {

namespace {

constexpr const char* kSektion = "FTP";

struct CurlLoeschen {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using CurlZeiger = std::unique_ptr<CURL, CurlLoeschen>;

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct DateiSchliessen {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// libcurl hands over the data in pieces of any size, so a name can be split between two calls;
// NamenListen cuts the lines only once the whole text is there. A return value other than the byte
// count would make libcurl abort the transfer.
std::size_t textSammeln(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  static_cast<std::string*>(ziel)->append(daten, groesse * anzahl);
  return groesse * anzahl;
}

// What the server answered on the control connection.
struct Antworten {
  std::string Anmeldung;   // every line of code 230 (also "230-..." lines)
  // The server's last reply when it was a refusal (code 4xx or 5xx). A
  // refusal the server answered and then went on (the "500" to the TLS
  // probe of a server without TLS) is no reason for a later failure.
  std::string Ablehnung;
};

// The server's replies arrive line by line.
std::size_t antwortSammeln(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  // The data has no terminating zero, so its length comes from the two size arguments alone.
  std::string_view zeile(daten, groesse * anzahl);
  while (!zeile.empty() && (zeile.back() == '\r' || zeile.back() == '\n')) zeile.remove_suffix(1);
  auto& a = *static_cast<Antworten*>(ziel);
  // "230-Welcome" and then "230 Logged in" are joined to "230-Welcome\r\n230 Logged in". A
  // continuation line that does not repeat the code is left out.
  if (zeile.substr(0, 3) == "230") {
    if (!a.Anmeldung.empty()) a.Anmeldung += "\r\n";
    a.Anmeldung += zeile;
  }
  const auto ziffer = [&](std::size_t i) { return zeile[i] >= '0' && zeile[i] <= '9'; };
  // The latest line with a reply code decides: "500 ..." is kept as the refusal, a "331 ..." after
  // it clears it again. A line without three digits at its start, or with a fourth character other
  // than a blank or "-", changes nothing.
  if (zeile.size() >= 3 && ziffer(0) && ziffer(1) && ziffer(2) && (zeile.size() == 3 || zeile[3] == ' ' || zeile[3] == '-'))
    a.Ablehnung = zeile[0] == '4' || zeile[0] == '5' ? std::string(zeile) : std::string();
  return groesse * anzahl;
}

// One easy handle per call, set up for the account (FtpOptionenSetzen).
class Aufruf {
 public:
  // A handle that could not be created is not reported here: the operations test handle() before
  // they set options, and ausfuehren turns it into the error.
  Aufruf(const FtpZugang& z, const FtpZeiten& t, const std::string& url) : handle_(curl_easy_init()) {
    // Emptied first, because ausfuehren takes a non-empty buffer as a message from libcurl.
    fehlerPuffer_[0] = '\0';
    if (!handle_) return;
    FtpOptionenSetzen(handle_.get(), z, t, fehlerPuffer_);
    // libcurl copies string options, so the caller's URL may be a temporary.
    curl_easy_setopt(handle_.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle_.get(), CURLOPT_HEADERFUNCTION, &antwortSammeln);
    curl_easy_setopt(handle_.get(), CURLOPT_HEADERDATA, &antworten_);
  }
  CURL* handle() const { return handle_.get(); }
  const Antworten& antworten() const { return antworten_; }

  // A failure names the server's refusal as it answered ("452 ... No space
  // left on device") when it refused; else what the client found (no
  // answer in time, no connection).
  platform::Result<void> ausfuehren() {
    if (!handle_) return platform::Error{kFtpFehlerBasis, "libcurl cannot be started"};
    const CURLcode code = curl_easy_perform(handle_.get());
    if (code == CURLE_OK) return {};
    std::string text = fehlerPuffer_[0] != '\0' ? std::string(fehlerPuffer_) : curl_easy_strerror(code);
    if (!antworten_.Ablehnung.empty()) text = antworten_.Ablehnung;
    // A libcurl time-out, code 28, comes back as 9028.
    return platform::Error{kFtpFehlerBasis + static_cast<int>(code), text};
  }

 private:
  CurlZeiger handle_;
  char fehlerPuffer_[CURL_ERROR_SIZE];
  Antworten antworten_;
};

// Percent-encodes one path part: "a b#1" becomes "a%20b%231". A slash is encoded too, so a path
// has to be split before it comes here. If libcurl returns nothing, the part is used unescaped.
std::string escapen(const std::string& teil) {
  char* e = curl_easy_escape(nullptr, teil.c_str(), static_cast<int>(teil.size()));
  if (e == nullptr) return teil;
  std::string t(e);
  curl_free(e);
  return t;
}

}  // namespace

// curl_global_init has to be done before handles are used; call_once also makes threads that
// arrive meanwhile wait until it has finished.
void FtpCurlStarten() {
  static std::once_flag einmal;
  std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Sets what all transfers of an account share. The error buffer must hold CURL_ERROR_SIZE bytes
// and stay valid while the handle may write to it, since libcurl keeps only the pointer.
void FtpOptionenSetzen(CURL* c, const FtpZugang& z, const FtpZeiten& t, char* fehlerPuffer) {
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerPuffer);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
  curl_easy_setopt(c, CURLOPT_USERNAME, z.Benutzer.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, z.Passwort.c_str());
  curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
  // Keeps libcurl from using signals for its time-outs, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.Verbinden.count()));
  // A server that accepts the connection and then stays silent: its
  // greeting and every reply are waited for no longer than a connect.
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(t.Verbinden.count()));
  // Limits the whole operation, connecting included, so a large upload over a slow line also has
  // to finish within it.
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(t.Uebertragen.count()));
  curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // "-" selects active mode on the machine's default address; without this option libcurl works
  // passively.
  if (!z.Passiv) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
}

std::string FtpUrl(const FtpZugang& z, const std::string& name) {
  std::string host = z.Host;
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string u = "ftp://" + host + ":" + std::to_string(z.Port > 0 ? z.Port : 21) + "/";
  // Each folder of the path escaped on its own; the slashes stay.
  std::size_t anfang = 0;
  const std::string& ordner = z.Ordner;
  while (anfang < ordner.size()) {
    std::size_t ende = ordner.find('/', anfang);
    if (ende == std::string::npos) ende = ordner.size();
    // Empty parts are dropped, so leading, doubled and trailing slashes do not matter and the path
    // stays relative to the login folder.
    if (ende > anfang) u += escapen(ordner.substr(anfang, ende - anfang)) + "/";
    anfang = ende + 1;
  }
  return u + escapen(name);
}

FtpZeiten FtpZeitenAusEinstellungen(const platform::IniFile* einstellungen) {
  FtpZeiten t;
  if (einstellungen == nullptr) return t;
  // 0 stands for a missing entry and fails the test below, so the default of FtpZeiten stays.
  // libcurl would not read a 0 as "no waiting" but as its own default or no limit.
  const int verbinden = einstellungen->readInteger(kSektion, "VerbindenTimeout", 0);
  const int uebertragen = einstellungen->readInteger(kSektion, "UebertragenTimeout", 0);
  if (verbinden > 0) t.Verbinden = std::chrono::seconds(verbinden);
  if (uebertragen > 0) t.Uebertragen = std::chrono::seconds(uebertragen);
  return t;
}

// The global set-up runs here, before a method can create its handle.
FtpVerbindung::FtpVerbindung(FtpZugang zugang, FtpZeiten zeiten) : zugang_(std::move(zugang)), zeiten_(zeiten) {
  FtpCurlStarten();
}

std::string FtpVerbindung::url(const std::string& name) const { return FtpUrl(zugang_, name); }

platform::Result<std::string> FtpVerbindung::Anmelden() const {
  Aufruf a(zugang_, zeiten_, url({}));
  // Connect and log in only: no transfer follows.
  if (a.handle() != nullptr) curl_easy_setopt(a.handle(), CURLOPT_CONNECT_ONLY, 1L);
  if (auto r = a.ausfuehren(); !r) return r.error();
  return a.antworten().Anmeldung;
}

platform::Result<std::vector<std::string>> FtpVerbindung::NamenListen() const {
  Aufruf a(zugang_, zeiten_, url({}));
  std::string text;
  if (a.handle() != nullptr) {
    // Asks for bare names (NLST) instead of the detailed listing.
    curl_easy_setopt(a.handle(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(a.handle(), CURLOPT_WRITEFUNCTION, &textSammeln);
    curl_easy_setopt(a.handle(), CURLOPT_WRITEDATA, &text);
  }
  if (auto r = a.ausfuehren(); !r) return r.error();
  std::vector<std::string> namen;
  std::size_t anfang = 0;
  // "a.txt\r\n\r\nb" gives "a.txt" and "b": both kinds of line end are accepted, empty lines are
  // skipped and a last line without an end still counts.
  while (anfang < text.size()) {
    std::size_t ende = text.find('\n', anfang);
    if (ende == std::string::npos) ende = text.size();
    std::string name = text.substr(anfang, ende - anfang);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) namen.push_back(std::move(name));
    anfang = ende + 1;
  }
  return namen;
}

platform::Result<void> FtpVerbindung::Hochladen(const std::filesystem::path& datei, const std::string& name) const {
  // Opened before anything is sent, so an unreadable file fails without contact to the server.
  std::unique_ptr<std::FILE, DateiSchliessen> f(std::fopen(datei.c_str(), "rb"));
  if (!f) return platform::Error{kFtpFehlerBasis + CURLE_READ_ERROR, "cannot read " + datei.string()};
  std::error_code ec;
  const auto groesse = std::filesystem::file_size(datei, ec);
  Aufruf a(zugang_, zeiten_, url(name));
  if (a.handle() != nullptr) {
    curl_easy_setopt(a.handle(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(a.handle(), CURLOPT_READDATA, f.get());
    // If the size cannot be determined the upload still runs: libcurl then reads until the end of
    // the file.
    if (!ec) curl_easy_setopt(a.handle(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(groesse));
  }
  return a.ausfuehren();
}

platform::Result<void> FtpVerbindung::Loeschen(const std::string& name) const {
  // The name goes unescaped into a raw command line. A CR or LF in it would end DELE and begin
  // another command, and a slash would name a file in some other folder.
  if (name.empty() || name.find_first_of("\r\n/") != std::string::npos)
    return platform::Error{kFtpFehlerBasis + CURLE_BAD_FUNCTION_ARGUMENT, "no file name: " + name};
  Aufruf a(zugang_, zeiten_, url({}));
  struct Liste {
    curl_slist* l = nullptr;
    // libcurl does not copy the list, so it has to outlive ausfuehren; the destructor frees it on
    // return.
    ~Liste() { curl_slist_free_all(l); }
  } befehle;
  const std::string dele = "DELE " + name;
  befehle.l = curl_slist_append(nullptr, dele.c_str());
  if (a.handle() != nullptr) {
    // The command alone: no listing, no transfer.
    curl_easy_setopt(a.handle(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(a.handle(), CURLOPT_QUOTE, befehle.l);
  }
  return a.ausfuehren();
}

}  // namespace kavro::exchange
