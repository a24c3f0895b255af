/*
 * Turns the text of an FTP LIST reply into entries. FtpListeLesen cuts it into lines and offers
 * each first to unixZeile, then to dosZeile; a line neither accepts goes to Unlesbar. Both parsers
 * build an entry from blank-separated words and hand it to aufnehmen, which sorts it by
 * FtpNameSicher into Eintraege or Verworfen. Nothing here keeps state between calls, and the
 * current time is passed in.
 */
#include "exchange/FtpListe.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <optional>

namespace kavro::exchange {

namespace {

using namespace std::chrono;

// The text is a view into the line, so a Wort must not outlive it.
struct Wort {
  std::string_view text;
  std::size_t ende = 0;  // index just past the word in the line
};

// Stops after hoechstens words, so the rest of the line, with the blanks inside a file name, stays
// unsplit. Runs of blanks count as one gap, and trailing blanks add no word.
std::vector<Wort> woerter(std::string_view zeile, std::size_t hoechstens) {
  std::vector<Wort> w;
  std::size_t i = 0;
  while (i < zeile.size() && w.size() < hoechstens) {
    while (i < zeile.size() && zeile[i] == ' ') ++i;
    const std::size_t anfang = i;
    while (i < zeile.size() && zeile[i] != ' ') ++i;
    if (i > anfang) w.push_back({zeile.substr(anfang, i - anfang), i});
  }
  return w;
}

bool ziffern(std::string_view t) {
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

template <typename T>
std::optional<T> zahl(std::string_view t) {
  // from_chars would accept "-5" for a signed type; the digit test rules that out. A number too
  // large for T gives nothing instead of a wrapped value.
  if (!ziffern(t)) return std::nullopt;
  T n{};
  const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || p != t.data() + t.size()) return std::nullopt;
  return n;
}

std::optional<unsigned> monat(std::string_view t) {
  static constexpr std::array<std::string_view, 12> namen = {"jan", "feb", "mar", "apr", "may", "jun",
                                                             "jul", "aug", "sep", "oct", "nov", "dec"};
  if (t.size() != 3) return std::nullopt;
  std::string klein(t);
  for (char& c : klein) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (unsigned i = 0; i < namen.size(); ++i)
    if (namen[i] == klein) return i + 1;
  return std::nullopt;
}

// "HH:MM" as minutes of the day.
std::optional<int> uhrzeit(std::string_view t) {
  const auto dp = t.find(':');
  if (dp == std::string_view::npos) return std::nullopt;
  const auto h = zahl<int>(t.substr(0, dp));
  const auto m = zahl<int>(t.substr(dp + 1));
  if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
  return *h * 60 + *m;
}

std::optional<sys_seconds> zeitpunkt(int jahr, unsigned mon, unsigned tag, int minuten) {
  const year_month_day d{year{jahr}, month{mon}, day{tag}};
  // Refuses days the calendar lacks, such as 30 February, which the separate number checks let
  // through.
  if (!d.ok()) return std::nullopt;
  return sys_seconds{sys_days{d}} + minutes{minuten};
}

// A refused name still counts as a line that was read: the parsers return true after this call, so
// the line does not also land in Unlesbar.
void aufnehmen(FtpListe& liste, FtpEintrag e) {
  if (!FtpNameSicher(e.Name)) {
    liste.Verworfen.push_back(std::move(e.Name));
    return;
  }
  liste.Eintraege.push_back(std::move(e));
}

// "-rw-r--r-- 1 owner group 1500 Dec 14 19:30 name": the size, month, day
// and time-or-year are found as a group, so that a missing group or owner
// does not shift them. The name starts one blank after the time or year.
bool unixZeile(std::string_view zeile, sys_seconds jetzt, FtpListe& liste) {
  if (zeile.size() < 10 || std::string_view("-dlbcps").find(zeile[0]) == std::string_view::npos) return false;
  const std::vector<Wort> w = woerter(zeile, 9);
  // Slides along the words until size, month and day stand side by side. In the sample line above,
  // "Dec" is word 5 and 1500 word 4, counted from 0; without a group they are words 4 and 3.
  // Starting at 2 keeps the permission word from being tried as the size.
  for (std::size_t i = 2; i + 2 < w.size(); ++i) {
    const auto mon = monat(w[i].text);
    const auto groesse = zahl<std::int64_t>(w[i - 1].text);
    const auto tag = zahl<unsigned>(w[i + 1].text);
    if (!mon || !groesse || !tag) continue;
    const std::string_view letztes = w[i + 2].text;
    std::optional<sys_seconds> zeit;
    if (const auto minuten = uhrzeit(letztes)) {
      // No year: the newest such date that is not later than tomorrow.
      const int diesesJahr = static_cast<int>(year_month_day{floor<days>(jetzt)}.year());
      zeit = zeitpunkt(diesesJahr, *mon, *tag, *minuten);
      // If now is 3 January 2026, "Dec 14 19:30" first becomes December 2026, which is past
      // tomorrow, and so is moved to 2025. A time up to a day ahead keeps the current year.
      if (zeit && *zeit > jetzt + days{1}) zeit = zeitpunkt(diesesJahr - 1, *mon, *tag, *minuten);
    } else if (const auto jahr = zahl<int>(letztes); jahr && letztes.size() == 4) {
      zeit = zeitpunkt(*jahr, *mon, *tag, 0);
    }
    if (!zeit) return false;
    // Exactly one blank is skipped, so further leading blanks stay part of the name.
    const std::size_t nameAnfang = w[i + 2].ende + 1;
    if (nameAnfang > zeile.size()) return false;
    FtpEintrag e;
    e.Name = std::string(zeile.substr(nameAnfang));
    e.Groesse = *groesse;
    e.Zeit = *zeit;
    e.Art = zeile[0] == 'd' ? FtpArt::Ordner : zeile[0] == '-' ? FtpArt::Datei : FtpArt::Andere;
    if (e.Art == FtpArt::Andere) return true;  // links and devices are never shown, whatever their name
    aufnehmen(liste, std::move(e));
    return true;
  }
  return false;
}

// "12-14-26  07:30PM  <DIR>  name" or "12-14-2026  19:30  1500  name".
bool dosZeile(std::string_view zeile, FtpListe& liste) {
  const std::vector<Wort> w = woerter(zeile, 3);
  if (w.size() < 3) return false;
  const std::string_view datum = w[0].text;
  if (datum.size() < 8 || datum[2] != '-' || datum[5] != '-') return false;
  const auto mon = zahl<unsigned>(datum.substr(0, 2));
  const auto tag = zahl<unsigned>(datum.substr(3, 2));
  auto jahr = zahl<int>(datum.substr(6));
  if (!mon || !tag || !jahr) return false;
  // Two-digit years: 26 becomes 2026, 69 becomes 2069, 70 becomes 1970.
  if (datum.size() == 8) *jahr += *jahr < 70 ? 2000 : 1900;
  std::string_view zeitText = w[1].text;
  int zusatz = 0;
  if (zeitText.size() > 2) {
    std::string ampm(zeitText.substr(zeitText.size() - 2));
    for (char& c : ampm) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ampm == "AM" || ampm == "PM") {
      zeitText.remove_suffix(2);
      zusatz = ampm == "PM" ? 12 * 60 : 0;
    }
  }
  auto minuten = uhrzeit(zeitText);
  if (!minuten) return false;
  // AM leaves zusatz at 0, so the shortened text is what shows that a suffix was there. 07:30PM is
  // 450 + 720 = 1170 minutes, or 19:30; 12:30AM goes from 750 to 30; 12:30PM loses 720 and gets it
  // back. An hour of 13 or more with a suffix is refused.
  if (zusatz != 0 || w[1].text.size() != zeitText.size()) {
    if (*minuten >= 13 * 60) return false;
    if (*minuten >= 12 * 60) *minuten -= 12 * 60;  // 12:xxAM is just after midnight
    *minuten += zusatz;
  }
  const auto zeit = zeitpunkt(*jahr, *mon, *tag, *minuten);
  if (!zeit) return false;
  FtpEintrag e;
  e.Zeit = *zeit;
  if (w[2].text == "<DIR>") {
    e.Art = FtpArt::Ordner;
  } else if (const auto groesse = zahl<std::int64_t>(w[2].text)) {
    e.Art = FtpArt::Datei;
    e.Groesse = *groesse;
  } else {
    return false;
  }
  std::size_t anfang = w[2].ende;
  while (anfang < zeile.size() && zeile[anfang] == ' ') ++anfang;
  e.Name = std::string(zeile.substr(anfang));
  aufnehmen(liste, std::move(e));
  return true;
}

// Calls f with views into text, without the LF or CR LF. Empty lines are skipped, and a last line
// without LF still counts.
template <typename F>
void zeilenweise(std::string_view text, F&& f) {
  std::size_t anfang = 0;
  while (anfang < text.size()) {
    std::size_t ende = text.find('\n', anfang);
    if (ende == std::string_view::npos) ende = text.size();
    std::string_view zeile = text.substr(anfang, ende - anfang);
    if (!zeile.empty() && zeile.back() == '\r') zeile.remove_suffix(1);
    if (!zeile.empty()) f(zeile);
    anfang = ende + 1;
  }
}

}  // namespace

bool FtpNameSicher(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and names with
    // UTF-8 letters would be refused as control characters.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F || c == '/' || c == '\\';
  });
}

FtpListe FtpListeLesen(std::string_view text, sys_seconds jetzt) {
  FtpListe liste;
  zeilenweise(text, [&](std::string_view zeile) {
    if (zeile.substr(0, 6) == "total ") return;
    // A parser that returns false has added nothing to liste, so trying the second one cannot
    // enter a line twice.
    if (unixZeile(zeile, jetzt, liste) || dosZeile(zeile, liste)) return;
    liste.Unlesbar.emplace_back(zeile);
  });
  return liste;
}

}  // namespace kavro::exchange
