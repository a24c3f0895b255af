/*
 * Gets the NIT table as XML, from nit.xml in the user data folder when the address is empty,
 * otherwise over HTTP from the given address. NitQuelleLesen only reads and reports its outcome in
 * a NitQuelle; NitAktualisieren then parses that, saves it, fills the table and marks the plan as
 * changed. NitGespeichertLaden takes the saved file alone and leaves the plan untouched.
 */
#include "planner/settings/NitLaden.h"

#include <curl/curl.h>
#include <pugixml.hpp>

#include <cctype>
#include <mutex>
#include <sstream>

#include "common/Log.h"
#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;

constexpr int kTextNichtGeoeffnet = 1883;
constexpr int kTextNitEingestellt = 1946;
constexpr const char* kNitDatei = "nit.xml";

// Shared by the two curl callbacks and NitQuelleLesen, on whose stack it lives during the
// transfer. abbrechen may be null, which means the transfer cannot be aborted by the caller.
struct Empfang {
  std::string text;
  std::size_t max = 0;
  bool zuGross = false;
  const std::atomic<bool>* abbrechen = nullptr;
};

std::size_t schreiben(char* daten, std::size_t groesse, std::size_t anzahl, void* ziel) {
  auto* e = static_cast<Empfang*>(ziel);
  const std::size_t n = groesse * anzahl;
  // Tested before appending, so text never grows beyond max; exactly max bytes are still accepted.
  if (e->text.size() + n > e->max) {
    e->zuGross = true;
    return 0;  // ends the transfer
  }
  e->text.append(daten, n);
  return n;
}

// Any result other than 0 makes curl stop with CURLE_ABORTED_BY_CALLBACK.
int fortschritt(void* ziel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* e = static_cast<Empfang*>(ziel);
  return e->abbrechen && e->abbrechen->load() ? 1 : 0;
}

// Accepts letters, digits, hyphens and dots only, in parts of 1 to 63 characters. As the address
// goes into the URL unescaped, this also keeps slashes, "@" and blanks out of it.
bool hostZeichenGueltig(std::string_view host) {
  if (host.empty() || host.size() > 253) return false;
  std::size_t anfang = 0;
  // With <= a trailing dot leads to one more, empty part, so "box." is refused.
  while (anfang <= host.size()) {
    const std::size_t punkt = host.find('.', anfang);
    const std::string_view teil = host.substr(anfang, punkt == std::string_view::npos ? std::string_view::npos : punkt - anfang);
    if (teil.empty() || teil.size() > 63 || teil.front() == '-' || teil.back() == '-') return false;
    for (const char c : teil) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return false;
    }
    if (punkt == std::string_view::npos) break;
    anfang = punkt + 1;
  }
  return true;
}

// Digits and dots only: then it must be a dotted IPv4 address.
bool sehtWieIPv4Aus(std::string_view host) {
  int punkte = 0;
  for (const char c : host) {
    if (c == '.') ++punkte;
    else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  // Without a dot, digits alone are treated as a host name. "10.0.0" counts as IPv4 and then fails
  // for having three parts, though it would pass as a host name.
  return punkte > 0;
}

// Expects digits and dots only, as sehtWieIPv4Aus ensures; std::stoi would throw on other text.
bool ipv4Gueltig(std::string_view host) {
  int teile = 0;
  std::size_t anfang = 0;
  while (true) {
    const std::size_t punkt = host.find('.', anfang);
    const std::string_view t = host.substr(anfang, punkt == std::string_view::npos ? std::string_view::npos : punkt - anfang);
    if (t.empty() || t.size() > 3) return false;
    if (std::stoi(std::string(t)) > 255) return false;
    ++teile;
    if (punkt == std::string_view::npos) break;
    anfang = punkt + 1;
  }
  return teile == 4;
}

}  // namespace

// One instance for the whole process, returned by reference, so changed limits apply to later
// fetches.
NitAbrufGrenzen& NitGrenzen() {
  static NitAbrufGrenzen grenzen;
  return grenzen;
}

// Empty until NitAktualisieren succeeds with a fetched table; a later success from the local file
// empties it again.
std::string& NitSitzungsAdresse() {
  static std::string adresse;
  return adresse;
}

bool NitAdresseGueltig(std::string_view adresse, std::string& grund) {
  std::string_view host = adresse;
  // The first colon separates the port, so an IPv6 address fails here: the rest of "::1" is not a
  // number.
  if (const std::size_t doppel = adresse.find(':'); doppel != std::string_view::npos) {
    host = adresse.substr(0, doppel);
    const std::string_view port = adresse.substr(doppel + 1);
    // At most five digits keep std::stoi within range, and the test of ok comes first below, so it
    // never sees an empty or non-numeric port.
    bool ok = !port.empty() && port.size() <= 5;
    for (const char c : port) ok = ok && std::isdigit(static_cast<unsigned char>(c));
    if (!ok || std::stoi(std::string(port)) < 1 || std::stoi(std::string(port)) > 65535) {
      grund = "invalid port in address \"" + std::string(adresse) + "\"";
      return false;
    }
  }
  const bool gueltig = sehtWieIPv4Aus(host) ? ipv4Gueltig(host) : hostZeichenGueltig(host);
  if (!gueltig) {
    grund = "not a host name or IPv4 address: \"" + std::string(adresse) + "\"";
    return false;
  }
  return true;
}

std::string NitUrl(std::string_view adresse) {
  return "http://" + std::string(adresse) + "/cgi-bin/xload.cgi?L=nittable.xml";
}

NitQuelle NitQuelleLesen(const std::string& adresse, const fs::path& dataUser, const std::atomic<bool>* abbrechen) {
  NitQuelle q;
  q.Adresse = adresse;
  if (adresse.empty()) {
    const fs::path datei = dataUser / kNitDatei;
    q.Quelle = datei.string();
    std::error_code ec;
    if (!fs::exists(datei, ec)) {
      // A missing file is not an error: Grund stays empty, and NitAktualisieren returns no message
      // and leaves the table empty.
      q.Fehlt = true;
      return q;
    }
    auto text = platform::readFile(datei);
    if (!text) {
      q.Grund = text.error().text;
      return q;
    }
    q.Text = std::move(text.value());
    q.Geladen = true;
    return q;
  }
  // Set before the address check so that a refused address still has its source in the message.
  q.Quelle = NitUrl(adresse);
  if (!NitAdresseGueltig(adresse, q.Grund)) return q;

  static std::once_flag init;
  // curl's global setup must run once before use; call_once also holds when several threads fetch
  // at the same time.
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) {
    q.Grund = "libcurl could not be started";
    return q;
  }
  const NitAbrufGrenzen& g = NitGrenzen();
  Empfang e;
  e.max = g.MaxBytes;
  e.abbrechen = abbrechen;
  char fehler[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, q.Quelle.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // An HTTP status of 400 or above becomes a failure, so an error page is not taken for the table.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  // Redirects are not followed, so the request goes only to the address that was checked.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http");
  // Keeps curl from using signals for timeouts, which matters in a program with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(g.Verbinden.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(g.Gesamt.count()));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &schreiben);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &e);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &fortschritt);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &e);
  // Progress calls are off by default; without this line fortschritt would not run and the abort
  // flag would have no effect.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, fehler);
  const CURLcode rc = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (rc == CURLE_OK) {
    q.Text = std::move(e.text);
    q.Geladen = true;
  } else if (e.zuGross) {
    q.Grund = "the answer is larger than " + std::to_string(g.MaxBytes) + " bytes";
  } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
    q.Grund = "aborted";
  } else {
    // The buffer holds the more precise text but can be empty, in which case the general text for
    // the code is used.
    q.Grund = fehler[0] ? fehler : curl_easy_strerror(rc);
  }
  return q;
}

// An empty result means success or a missing local file; otherwise it is the message to show.
std::string NitAktualisieren(NitTabelle& tabelle, const NitQuelle& quelle, const fs::path& dataUser) {
  const bool editierbar = quelle.Adresse.empty();
  // Cleared first, so after any failure the table is empty and shows no old entries. Only the
  // local file gives an editable table.
  tabelle.Leeren(editierbar);
  if (quelle.Fehlt) return {};
  std::string grund = quelle.Grund;
  pugi::xml_document doc;
  if (quelle.Geladen) {
    // Outside input: no DOCTYPE is processed, entities stay the five built-in ones.
    const pugi::xml_parse_result r = doc.load_buffer(quelle.Text.data(), quelle.Text.size(), pugi::parse_default);
    if (!r) grund = std::string(r.description()) + " (offset " + std::to_string(r.offset) + ")";
    else if (!doc.document_element()) grund = "no root element";
  }
  if (!grund.empty()) return quelle.Quelle + texts::GetTextSprache(kTextNichtGeoeffnet) + "\r\n" + grund;

  // The parsed document is written out again as UTF-8 instead of the received bytes. A fetched
  // table thus replaces nit.xml and is what NitGespeichertLaden reads next time.
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  std::error_code ec;
  fs::create_directories(dataUser, ec);
  (void)platform::writeFileAtomic(dataUser / kNitDatei, out.str());
  tabelle.AusDokument(doc, editierbar);

  auto& plan = exchange::Plan();
  // Reached only after a successful parse, so a failed attempt changes neither the session address
  // nor the plan.
  NitSitzungsAdresse() = quelle.Adresse;
  plan.bNitGeaendert = true;
  plan.SendenNoetig(texts::GetTextSprache(kTextNitEingestellt));
  return {};
}

bool NitGespeichertLaden(NitTabelle& tabelle, const fs::path& dataUser, bool editierbar) {
  tabelle.Leeren(editierbar);
  const NitQuelle quelle = NitQuelleLesen({}, dataUser);
  // A missing or unreadable file returns false without a log entry; only content that cannot be
  // parsed is logged.
  if (!quelle.Geladen) return false;
  pugi::xml_document doc;
  if (!doc.load_buffer(quelle.Text.data(), quelle.Text.size(), pugi::parse_default) || !doc.document_element()) {
    common::LogSchreiben("NIT: " + quelle.Quelle + " could not be read, the NIT page stays empty");
    return false;
  }
  tabelle.AusDokument(doc, editierbar);
  return true;
}

}  // namespace kavro::planner::settings
