/*
 * Holds the settings object of the process and the rules that other teletext code builds on: FLOF
 * rows, page numbers, number and date texts, character mapping, addresses, file copies and program
 * runs. The text parsers share allDigits and digitsValue and answer bad input with an empty
 * result. Several functions depend on the settings, so the same page number or character can give
 * another result after a settings change. The manager functions keep their state there as well.
 */
#include "teletext/ZtDef.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace kavro::teletext {

// Created on the first call and alive from then on, so the reference can be kept. Callers write
// through it, and a change is seen everywhere at once.
ZtSettings& ztSettings() {
  static ZtSettings settings;
  return settings;
}

void InitZtDef() {
  const std::filesystem::path ordner = platform::userConfigDir();
  // Without a configuration directory the name stays relative and is resolved against the current
  // directory.
  ztSettings().IniDatei = ordner.empty() ? std::filesystem::path("KavroW.INI") : ordner / "KavroW.INI";
  ztSettings().MischFormel.clear();
}

// --- FLOF templates ---------------------------------------------------------

namespace {

// Row 24 of the four layouts in order 0 (red "+", green "-", yellow ">>",
// cyan "<<"); control bytes: 1 red, 2 green, 3 yellow, 6 cyan, 4 blue,
// 0x1D new background.
constexpr std::array<std::string_view, 4> kFlofOrder0{
    "\x01\x1d\x06  +    \x02\x1d\x04  -    \x03\x1d\x04  >>   \x06\x1d\x04  <<   ",
    "\x01\x1d\x06+ \x02\x1d\x04- \x03\x1d\x04     >>     \x06\x1d\x04    <<      ",
    "\x01    +    \x02    -    \x03    >>   \x06    <<   ",
    "\x01 + \x02 - \x03       >>      \x06      <<       ",
};

// The copy loop reads 40 characters from each row, so a row of another length must not compile. A
// hex escape takes in all hex digits that follow it, so a digit or a letter A to F placed right
// behind one would change the count.
static_assert(kFlofOrder0[0].size() == 40 && kFlofOrder0[1].size() == 40 && kFlofOrder0[2].size() == 40 &&
              kFlofOrder0[3].size() == 40);

// Indexed by order, layout and column. Layout 0 is left out of the loop and stays all zero; its
// zero fourth byte is what DecodeTafel takes as "no FLOF layout".
std::array<std::array<FlofZeilenBytes, 5>, 2> buildFlofTemplates() {
  std::array<std::array<FlofZeilenBytes, 5>, 2> t{};
  for (std::size_t layout = 1; layout <= 4; ++layout) {
    const std::string_view row = kFlofOrder0[layout - 1];
    for (std::size_t i = 0; i < 40; ++i) {
      const auto c = static_cast<std::uint8_t>(row[i]);
      t[0][layout][i] = c;
      // Order 1 exchanges "+" with "-" and ">>" with "<<".
      std::uint8_t swapped = c;
      if (c == '+') swapped = '-';
      else if (c == '-') swapped = '+';
      else if (c == '<') swapped = '>';
      else if (c == '>') swapped = '<';
      t[1][layout][i] = swapped;
    }
  }
  return t;
}

}  // namespace

const FlofZeilenBytes& FlofVorlage(int layout, int order) {
  static const auto templates = buildFlofTemplates();
  // An unknown layout gets the empty row of layout 0 instead of an index outside the table.
  if (layout < 0 || layout > 4) layout = 0;
  return templates[order >= 1 ? 1 : 0][static_cast<std::size_t>(layout)];
}

FlofVorgabe MakeFlofRow(int layout, int order) {
  FlofVorgabe v;
  v.zeile = FlofVorlage(layout, order);
  for (int i = 0; i < 6; ++i) {
    // Slot 0 gets page 1 with sub-page 0x81, slot 5 page 6 with sub-page 0x86.
    v.links[i] = FlofLinkSlot{static_cast<std::uint16_t>(i + 1), static_cast<std::uint8_t>(0x80 + i + 1)};
  }
  // Uses the same test as FlofVorlage, so the links move together with the exchanged signs: with
  // order 1, slot 0 holds page 2 with sub-page 0x82.
  if (order >= 1) {
    std::swap(v.links[0], v.links[1]);
    std::swap(v.links[2], v.links[3]);
    std::swap(v.links[4], v.links[5]);
  }
  return v;
}

const std::array<FlofFeld, 4>& FlofFelder(int layout) {
  // Each pair is the first column and the width of a field's text behind its control bytes. In
  // layout 1 three control bytes come first, so the red text covers columns 3 to 9 and the green
  // one starts at 13. A change to a row template has to be repeated here.
  static constexpr std::array<std::array<FlofFeld, 4>, 4> felder{{
      {{{3, 7}, {13, 7}, {23, 7}, {33, 7}}},
      {{{3, 2}, {8, 2}, {13, 12}, {28, 12}}},
      {{{1, 9}, {11, 9}, {21, 9}, {31, 9}}},
      {{{1, 3}, {5, 3}, {9, 15}, {25, 15}}},
  }};
  // Unlike FlofVorlage, this clamps: layout 0 yields the fields of layout 1.
  return felder[static_cast<std::size_t>(std::clamp(layout, 1, 4) - 1)];
}

// --- Page numbers -----------------------------------------------------------

std::string PageNrToStr(PageKey key) {
  const std::uint8_t sub = KeySub(key);
  char buf[16];
  if (sub == 0) {
    // The blanks make up for the missing sub-page, so that three-digit pages fill seven characters
    // in all three forms.
    std::snprintf(buf, sizeof buf, "%u    ", static_cast<unsigned>(KeyPage(key)));
  } else if (sub & 0x80) {
    // Bit 7 of the sub-page selects the colon form with only the low ten bits of the key as the
    // page. The remainder keeps the sub-page at two digits: 127 prints as 27.
    std::snprintf(buf, sizeof buf, "%u:%02u ", static_cast<unsigned>(key & 0x3FF), (sub & 0x7Fu) % 100);
  } else {
    std::snprintf(buf, sizeof buf, "%u.%02u ", static_cast<unsigned>(KeyPage(key)), (sub & 0x7Fu) % 100);
  }
  return buf;
}

namespace {

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal digits to a value; false on overflow beyond `limit`.
bool digitsValue(std::string_view s, long long limit, long long& out) {
  long long v = 0;
  for (char c : s) {
    v = v * 10 + (c - '0');
    // Checked after each digit, so a very long number stops early and cannot overflow `v`. On
    // failure `out` keeps its old value.
    if (v > limit) return false;
  }
  out = v;
  return true;
}

}  // namespace

std::optional<PageNr> StrToPageNr(std::string_view text) {
  const std::string t = TrimStr(text);
  const std::string_view s(t);
  const std::size_t dot = s.find('.');
  // Without a dot, `dot` is npos and the whole text is the page part.
  const std::string_view pagePart = s.substr(0, dot);
  long long page = 0;
  long long sub = 0;
  if (!allDigits(pagePart) || !digitsValue(pagePart, 100000, page)) return std::nullopt;
  if (dot != std::string_view::npos) {
    const std::string_view subPart = s.substr(dot + 1);
    // A dot needs one or two digits behind it: "100." is refused, while "100.5" and "100.05" both
    // give sub-page 5.
    if (!allDigits(subPart) || subPart.size() > 2 || !digitsValue(subPart, 99, sub)) return std::nullopt;
  }
  if (page < 100 || page >= 1000) return std::nullopt;
  // Pages 190 to 199 depend on a setting, so it must be loaded before such numbers are parsed.
  if (page >= 190 && page <= 199 && !ztSettings().Tafel19xErlaubt) return std::nullopt;
  return PageNr{static_cast<std::uint16_t>(page), static_cast<std::uint8_t>(sub)};
}

// --- Texts and numbers ------------------------------------------------------

std::string RTrimStr(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

// Strips blanks only; a tab stays and makes the digit checks of the parsers fail.
std::string TrimStr(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size() && text[begin] == ' ') ++begin;
  return RTrimStr(text.substr(begin));
}

// A negative count gives an empty string; cast directly it would become a huge length.
std::string FillStr(char c, int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), c); }

std::optional<std::uint16_t> StrToWord(std::string_view text) {
  // Only trailing blanks are removed, so a leading blank makes the text invalid.
  const std::string t = RTrimStr(text);
  std::string_view s(t);
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  if (!allDigits(s) || !digitsValue(s, 2147483648LL, v)) return std::nullopt;
  // Negative numbers wrap to their low 16 bits, so "-1" gives 65535, whereas positive ones from
  // 65536 up are refused.
  if (negative) return static_cast<std::uint16_t>(static_cast<std::uint32_t>(-v) & 0xFFFF);
  if (v >= 65536) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

std::string ByteToHex(std::uint8_t value) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned>(value));
  return buf;
}

std::string WordToHex(std::uint16_t value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(value));
  return buf;
}

std::string LongToHex(std::uint32_t value) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(value));
  return buf;
}

// --- DOS dates --------------------------------------------------------------

namespace {

bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

bool validDate(int y, int m, int d) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month is tested first because it indexes the day table.
  if (m < 1 || m > 12 || d < 1) return false;
  const int maxDay = days[m - 1] + ((m == 2 && isLeap(y)) ? 1 : 0);
  return d <= maxDay;
}

}  // namespace

std::uint16_t EncodeDosDate(int year, int month, int day) {
  int y;
  // Turns the year into an offset from 1980, taking short years as well: 24 gives 44 for 2024, and
  // 95 gives 15 for 1995.
  if (year >= 1980) y = year - 1980;
  else if (year >= 0 && year <= 80) y = year + 20;
  else if (year >= 81 && year <= 99) y = year - 80;
  else y = year - 1980;
  // Seven bits of year, four of month, five of day: 15 March 2024 is 44 * 512 + 3 * 32 + 15 =
  // 22639. Values are masked, not checked, so callers validate first, as StrToDosDate does.
  return static_cast<std::uint16_t>(((y & 0x7F) << 9) | ((month & 0x0F) << 5) | (day & 0x1F));
}

std::string DosDateToStr(std::uint16_t date) {
  const int y = 1980 + (date >> 9);
  const int m = (date >> 5) & 0x0F;
  const int d = date & 0x1F;
  if (date == 0 || date == 0xFFFF || !validDate(y, m, d)) return "__.__.____";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return buf;
}

std::string DosDateToMaskEdit(std::uint16_t date) {
  // Only the two "no date" values give an empty text; another invalid date still comes back as
  // underscores.
  return date == 0 || date == 0xFFFF ? std::string() : DosDateToStr(date);
}

std::optional<std::uint16_t> StrToDosDate(std::string_view text) {
  const std::string t = TrimStr(text);
  // Text that does not begin with a digit counts as "no date", not as an error. The underscores
  // from DosDateToStr therefore read back as 0xFFFF, even when the date was 0.
  if (t.empty() || t[0] < '0' || t[0] > '9') return std::uint16_t{0xFFFF};
  // d.m.y; a missing year is the current one.
  std::array<long long, 3> part{0, 0, -1};
  std::size_t n = 0;
  std::string_view rest(t);
  while (n < 3) {
    const std::size_t dot = rest.find('.');
    const std::string_view field = rest.substr(0, dot);
    if (field.empty() && n == 2) break;  // "d.m." without a year
    if (!allDigits(field) || !digitsValue(field, 9999, part[n])) return std::nullopt;
    ++n;
    // "5.3" ends here with two fields, and the year stays at -1, the mark for a missing one.
    if (dot == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(dot + 1);
    // One dot after the year is accepted, but further text behind it is not.
    if (n == 3 && !rest.empty()) return std::nullopt;
  }
  if (n < 2) return std::nullopt;
  int year;
  if (part[2] < 0) {
    // The system clock counts in UTC, so around New Year the year can differ from the local one.
    const auto now = std::chrono::system_clock::now();
    year = static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now)).year());
  } else {
    year = static_cast<int>(part[2]);
    // Two-digit years land in 1980 to 2079: 95 becomes 1995, and 24 goes by way of 1924 to 2024.
    if (year < 100) year += 1900;
    if (year < 1980) year += 100;
  }
  const int month = static_cast<int>(part[1]);
  const int day = static_cast<int>(part[0]);
  // 2107 is 1980 + 127, the last year that fits the seven bits.
  if (year > 2107 || !validDate(year, month, day)) return std::nullopt;
  return EncodeDosDate(year, month, day);
}

// --- National characters ----------------------------------------------------

platform::CodePage SeitenCodePage(int zeichensatz) {
  switch (zeichensatz) {
    case 1: return platform::CodePage::Cp1250;
    case 2: return platform::CodePage::Cp1251;
    default: return platform::CodePage::Cp1252;
  }
}

platform::CodePage SeitenCodePage() { return SeitenCodePage(ztSettings().Zeichensatz); }

std::uint8_t AnsiToTeletextChar(std::uint8_t c) {
  if (ztSettings().Zeichensatz == 2) {
    // The table starts at 0xC0; lower codes pass unchanged, and the Latin tables below are not
    // used for this character set.
    if (c >= 0xC0) return KyrillTabelle[c - 0xC0];
    return c;
  }
  // Danish letters are looked up first and share their positions with the German ones.
  // TeletextToAnsiChar knows only the German table, so the way back yields a German letter.
  for (std::size_t i = 0; i < DaenischBuchstaben.size(); ++i) {
    if (DaenischBuchstaben[i] == c) return TeletextPositionen[i];
  }
  for (std::size_t i = 0; i < DeutscheBuchstaben.size(); ++i) {
    if (DeutscheBuchstaben[i] == c) return TeletextPositionen[i];
  }
  return c;
}

std::uint8_t TeletextToAnsiChar(std::uint8_t c) {
  for (std::size_t i = 0; i < TeletextPositionen.size(); ++i) {
    if (TeletextPositionen[i] == c) return DeutscheBuchstaben[i];
  }
  return c;
}

int NationalOptionBits(int zeichensatz, int sprache) {
  const int zs = zeichensatz % 128;
  const int sp = sprache % 128;
  // The remainder drops bit 7, so 128 counts as 0, but it stays negative for negative input, hence
  // the tests against 0.
  if (zs < 0 || zs >= static_cast<int>(NationalOptionen.size()) || sp < 0 || sp >= 9) return 0;
  const std::uint8_t b = NationalOptionen[zs][sp];
  // Takes the top three bits in reverse order: 0x20 gives 4, 0x40 gives 2 and 0x80 gives 1.
  return ((b >> 5) & 1) * 4 + ((b >> 6) & 1) * 2 + ((b >> 7) & 1);
}

// --- IPv4 -------------------------------------------------------------------

std::uint8_t NextIPOctet(std::string& text, bool& valid) {
  // Once an octet has failed, later calls return 0 and leave the text alone, so StrToIP need check
  // only once, after its loop.
  if (!valid) return 0;
  // The added dot makes sure that one is found, and the leading zero lets an empty part count as
  // 0. "10" therefore reads as 10.0.0.0.
  text = "0" + TrimStr(text) + ".";
  const std::size_t dot = text.find('.');
  const std::string_view part = std::string_view(text).substr(0, dot);
  long long v = 0;
  if (!allDigits(part) || !digitsValue(part, 255, v)) {
    valid = false;
    v = 0;
  }
  text.erase(0, dot + 1);
  return static_cast<std::uint8_t>(v);
}

std::optional<std::array<std::uint8_t, 4>> StrToIP(std::string_view text) {
  std::string rest(text);
  bool valid = true;
  std::array<std::uint8_t, 4> ip{};
  for (auto& octet : ip) octet = NextIPOctet(rest, valid);
  if (!valid) return std::nullopt;
  return ip;
}

std::string IPToStr(const std::array<std::uint8_t, 4>& ip) {
  return std::to_string(ip[0]) + "." + std::to_string(ip[1]) + "." + std::to_string(ip[2]) + "." +
         std::to_string(ip[3]);
}

// --- Files, ticks, merge formula, manager -----------------------------------

std::string AddBackslash(std::string_view path) {
  // Adds a forward slash, and an empty path becomes "/".
  std::string p(path);
  if (p.empty() || p.back() != '/') p += '/';
  return p;
}

platform::Result<void> FileCopy(const std::filesystem::path& quelle, const std::filesystem::path& ziel) {
  std::error_code ec;
  // Comparing the names alone would miss two paths to one file. With `ec` a failed comparison
  // gives false instead of throwing, and the copy goes ahead.
  if (quelle == ziel || std::filesystem::equivalent(quelle, ziel, ec)) {
    return platform::Error{platform::kErrFileIo, "FileCopy-Error: source and destination are the same file: " +
                                                     quelle.string()};
  }
  auto inhalt = platform::readFile(quelle);
  if (!inhalt) return platform::Error{inhalt.error().code, "FileCopy-Error: " + inhalt.error().text};
  if (auto w = platform::writeFileAtomic(ziel, inhalt.value()); !w) {
    return platform::Error{w.error().code, "FileCopy-Error: " + w.error().text};
  }
  return {};
}

platform::Result<int> RunAndWait(const std::filesystem::path& programm, const std::vector<std::string>& args) {
  auto r = platform::runProcess(programm, args);
  // Only a failed run is an error; a program that ends with a nonzero exit code still gives a
  // result. The joined command line serves the message alone.
  if (!r) {
    std::string befehl = programm.string();
    for (const std::string& a : args) befehl += " " + a;
    return platform::Error{r.error().code,
                           "Fehler (" + std::to_string(r.error().code) + ") beim Ausf\u00fchren: " + befehl};
  }
  return r.value().exitCode;
}

std::uint64_t GetTicks() {
  // A steady clock is good for differences only; its values say nothing about the time of day.
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

void SetMergeFormula(std::string_view formula) { ztSettings().MischFormel = std::string(formula.substr(0, 260)); }

std::string GetMergeFile(int n) {
  std::string& formel = ztSettings().MischFormel;
  if (formel.empty()) {
    // The manager would name an INI value [Merge] "M" + k; there is none.
    const int k = SendToManager(9);
    (void)k;
  }
  if (n <= 0) return formel;
  std::size_t start = 0;
  for (int part = 1;; ++part) {
    const std::size_t plus = formel.find('+', start);
    // With "a+b+c" and n = 2 the part starts at 2, the next plus is at 3, and "b" is returned. A
    // number beyond the last part gives an empty string, just like an empty part.
    if (part == n) return formel.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
    if (plus == std::string::npos) return {};
    start = plus + 1;
  }
}

// Each request is answered with -1; the callers here do not act on it.
int SendToManager(int /*code*/) { return -1; }

bool RegisterWithManager(int code, const std::vector<std::string>& args) {
  bool beep = false;
  for (const std::string& a : args) {
    if (a.size() >= 3 && a[0] == '/' && (a[1] == 'H' || a[1] == 'h') && a[2] == ':') {
      beep = true;  // a manager window named on the command line does not exist
      break;
    }
  }
  if (!beep) SendToManager(1);
  // Stored even when no message was sent. 255 stands for "not registered" in NotifyManagerExit, so
  // it does not work as a code.
  ztSettings().ManagerCode = static_cast<std::uint8_t>(code);
  return beep;
}

void NotifyManagerExit() {
  // Code 3 is signed off as 227. Setting 255 afterwards keeps a second call from sending again.
  if (ztSettings().ManagerCode != 255) SendToManager(ztSettings().ManagerCode + 224);
  ztSettings().ManagerCode = 255;
}

}  // namespace kavro::teletext
