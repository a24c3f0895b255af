/*
 * Turns memory list lines into entries and back, and reads and writes the list files. Reading goes
 * from bytes through code page decoding and line splitting to the line parser, which stops at the
 * first bad line. Writing sorts a copy, formats each entry, encodes the whole text and only then
 * replaces the file. Sizes are held as whole thousandths of a megabyte, which matches the three
 * decimals in the text.
 */
#include "common/GeraeteSpeicherListe.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "common/DatenArraySortierung.h"
#include "common/DatenFehler.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::common {

namespace {

constexpr int kTextListenFehler = 1940;

// All are multiples of 256, and the format word is compared whole, so one with a non-zero low byte
// does not match.
constexpr std::array<std::int32_t, 13> kGrafikFormate{256,  512,  768,  3328, 3840, 4096, 4352,
                                                      4608, 4864, 5120, 5376, 5632, 7424};

std::string_view Trimmen(std::string_view s) {
  const auto a = s.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  const auto b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// A whole text as a (signed) integer.
std::optional<std::int64_t> Ganzzahl(std::string_view text) {
  text = Trimmen(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t wert = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), wert);
  if (text.empty() || fehler != std::errc{} || ende != text.data() + text.size()) return std::nullopt;
  return wert;
}

// Megabytes with "," or "." as decimal separator, as thousandths (kilobytes),
// cut after the third decimal.
std::optional<std::int64_t> Tausendstel(std::string_view text) {
  text = Trimmen(text);
  bool negativ = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negativ = text.front() == '-';
    text.remove_prefix(1);
  }
  const auto trenner = text.find_first_of(",.");
  const std::string_view ganz = text.substr(0, trenner);
  std::string_view bruch = trenner == std::string_view::npos ? std::string_view{} : text.substr(trenner + 1);
  // One side of the separator may be empty: ",5" and "5," are read, a lone "," is not.
  if (ganz.empty() && bruch.empty()) return std::nullopt;
  std::int64_t wert = 0;
  for (char c : ganz) {
    // The bound is tested before the multiplication, so the value stays near 10^13 at most and the
    // later factor of 1000 still fits 64 bits.
    if (c < '0' || c > '9' || wert > 1'000'000'000'000LL) return std::nullopt;
    wert = wert * 10 + (c - '0');
  }
  std::int64_t nachkomma = 0;
  // Digits after the third are checked but not counted, so "1,234x" fails while "1,2349" gives
  // 1234.
  for (std::size_t i = 0; i < bruch.size(); ++i) {
    const char c = bruch[i];
    if (c < '0' || c > '9') return std::nullopt;
    if (i < 3) nachkomma = nachkomma * 10 + (c - '0');
  }
  // Pads short fractions: "5" has become 5 and must end as 500.
  for (std::size_t i = bruch.size(); i < 3; ++i) nachkomma *= 10;
  const std::int64_t summe = wert * 1000 + nachkomma;
  return negativ ? -summe : summe;
}

platform::Error Fehler(std::string text) { return DatenFehler(FehlerListenZeile, std::move(text)); }

std::string Megabyte(std::int32_t kilobyte) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", kilobyte / 1000.0);
  std::string s(text);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

}  // namespace

// A text of exactly breite gets no blank at all, while one character less gets two: for width 6,
// "123456" stays 6 long and "12345" becomes 7.
std::string LinksAuffuellen(std::string_view text, std::size_t breite) {
  if (text.size() >= breite) return std::string(text);
  return std::string(breite - text.size() + 1, ' ') + std::string(text);
}

bool ListenFormatIstGrafik(std::int32_t formatWort) {
  return std::find(kGrafikFormate.begin(), kGrafikFormate.end(), formatWort) != kGrafikFormate.end();
}

// The "/", ":", "(", "fr,", "MB" and ")" are the marks GeraetespeicherZeileLesen searches for, so
// a change here needs the same change there.
std::string GeraetespeicherZeile(const DatenArray& e) {
  const std::uint16_t code = BildNrKodieren(e.GrafikFormat, e.SubNr, e.FrameRateCode);
  return LinksAuffuellen(std::to_string(e.BildNr), 6) + "/" + std::to_string(code) + ": (" +
         LinksAuffuellen(std::to_string(e.Frames), 7) + " fr," + LinksAuffuellen(Megabyte(e.Groesse), 9) +
         "MB:0000) " + e.Name;
}

platform::Result<DatenArray> GeraetespeicherZeileLesen(std::string_view zeile) {
  DatenArray e;
  const auto strich = zeile.find('/');
  const std::string_view nummerText = zeile.substr(0, strich);
  // An unreadable number becomes 0 instead of an error. GeraetespeicherAusArray later leaves such
  // an entry out, because its Nr is 0.
  const auto nummer = Ganzzahl(nummerText);
  e.BildNr = e.Nr = nummer ? static_cast<std::int32_t>(*nummer) : 0;

  const std::size_t nachStrich = strich == std::string_view::npos ? 0 : strich + 1;
  const auto doppelpunkt = zeile.find(':', nachStrich);
  const std::string_view code = Trimmen(zeile.substr(nachStrich, doppelpunkt == std::string_view::npos
                                                                     ? std::string_view::npos
                                                                     : doppelpunkt - nachStrich));
  const BildNrTeile teile = BildNrZerlegen(code);
  e.GrafikFormat = static_cast<std::uint16_t>(teile.Format);
  e.SubNr = teile.SubNr;
  e.FrameRateCode = teile.FrameRateCode;

  const auto klammer = zeile.find('(');
  const auto fr = zeile.find("fr,");
  // The order matters as well as the presence: with "fr," before the bracket, the length fr -
  // klammer - 1 below would wrap around.
  if (klammer == std::string_view::npos || fr == std::string_view::npos || fr < klammer)
    return Fehler("'" + std::string(zeile) + "': no frame count");
  const std::string_view framesText = Trimmen(zeile.substr(klammer + 1, fr - klammer - 1));
  const auto frames = Ganzzahl(framesText);
  // Parsing in 64 bits first lets a number beyond 32 bits be refused rather than cut.
  if (!frames || *frames < INT32_MIN || *frames > INT32_MAX)
    return Fehler("'" + std::string(framesText) + "' is not a valid integer value");
  e.Frames = static_cast<std::int32_t>(*frames);

  // Searching from behind "fr," keeps the length of the size text from going negative.
  const auto mb = zeile.find("MB", fr + 3);
  if (mb == std::string_view::npos) return Fehler("'" + std::string(zeile) + "': no size");
  const std::string_view groesseText = Trimmen(zeile.substr(fr + 3, mb - fr - 3));
  const auto groesse = Tausendstel(groesseText);
  if (!groesse || *groesse < INT32_MIN || *groesse > INT32_MAX)
    return Fehler("'" + std::string(groesseText) + "' is not a valid floating point value");
  e.Groesse = static_cast<std::int32_t>(*groesse);

  // The first ")" closes the bracket, so the name may hold brackets of its own, as in "Logo
  // (old)".
  const auto zu = zeile.find(')');
  e.Name = zu == std::string_view::npos ? std::string() : std::string(Trimmen(zeile.substr(zu + 1)));
  e.Grafik = ListenFormatIstGrafik(e.GrafikFormat);
  return e;
}

bool GerateSpeicherInArray(const std::vector<std::string>& zeilen, PDatenArray& ziel) {
  // Cleared before parsing, so the former entries are gone even when the first line fails. An
  // empty line has no frame count and therefore fails too.
  ziel.clear();
  for (const std::string& zeile : zeilen) {
    auto eintrag = GeraetespeicherZeileLesen(zeile);
    if (!eintrag) {
      texts::MsgBox(texts::GetTextSprache(kTextListenFehler) + "\r\n" + eintrag.error().text);
      return false;
    }
    ziel.push_back(std::move(eintrag.value()));
  }
  return true;
}

platform::Result<std::vector<std::string>> GeraetespeicherDateiLesen(const std::filesystem::path& datei) {
  auto bytes = platform::readFile(datei);
  if (!bytes) return bytes.error();
  const std::string text = platform::decodeToUtf8(bytes.value(), platform::CodePage::Cp1252);
  std::vector<std::string> zeilen;
  std::size_t anfang = 0;
  // A final line break adds no empty line, and a last line without one is still taken. Blank lines
  // in between are kept as empty strings.
  while (anfang < text.size()) {
    auto ende = text.find('\n', anfang);
    if (ende == std::string::npos) ende = text.size();
    std::string zeile = text.substr(anfang, ende - anfang);
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    zeilen.push_back(std::move(zeile));
    anfang = ende + 1;
  }
  return zeilen;
}

void GeraetespeicherDateiInArray(const std::filesystem::path& datei, PDatenArray& ziel) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(datei, ec)) return;
  auto zeilen = GeraetespeicherDateiLesen(datei);
  // An unreadable file is logged and leaves ziel as it was, unlike an unreadable line, which is
  // reported after ziel has been cleared.
  if (!zeilen) {
    LogSchreiben("Memory list " + datei.string() + " could not be read: " + zeilen.error().text);
    return;
  }
  GerateSpeicherInArray(zeilen.value(), ziel);
}

std::vector<std::string> GeraetespeicherAusArray(const PDatenArray& liste) {
  // Sorting a copy keeps the caller's order, and with it any index into the list.
  PDatenArray kopie = liste;
  DatenArraySortieren(kopie, "BildNr", false);
  std::vector<std::string> zeilen;
  for (const DatenArray& e : kopie)
    if (e.Nr != 0) zeilen.push_back(GeraetespeicherZeile(e));
  return zeilen;
}

platform::Result<void> GeraetespeicherDateiSchreiben(const std::filesystem::path& datei, const PDatenArray& liste) {
  std::string text;
  for (const std::string& zeile : GeraetespeicherAusArray(liste)) text += zeile + "\r\n";
  // Encoding the complete text before the write means that a name the code page lacks stops the
  // call while the file is still untouched.
  auto bytes = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
  if (!bytes) return bytes.error();
  return platform::writeFileAtomic(datei, bytes.value());
}

void GeraetespeicherSpeichern(const std::filesystem::path& ordner) {
  std::error_code ec;
  // An empty or missing folder ends the call silently; only a failed write is logged.
  if (ordner.empty() || !std::filesystem::is_directory(ordner, ec)) return;
  const auto datei = ordner / GeraetespeicherDatei;
  auto ergebnis = GeraetespeicherDateiSchreiben(datei, Zustand().Geraetespeicher);
  if (!ergebnis) LogSchreiben(datei.string() + " could not be written: " + ergebnis.error().text);
}

}  // namespace kavro::common
