/*
 * Converts between frame counts, seconds, time texts, date numbers and clock values, and looks up
 * entries of the device memory by picture number. The functions that write seconds or frames split
 * the value into hours, minutes and seconds and hand it to one of two writers: one that follows
 * the format's tokens and one that joins two-digit parts with colons. Frame counts are first
 * divided at their own rate into whole seconds and a rest. Reading goes the other way through a
 * strict integer reader, whose failure becomes an error or a fixed fallback value, depending on
 * the function. The clock, block start and memory functions read the shared program state and
 * change nothing in it.
 */
#include "common/Zeitfunktionen.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/Bildrate.h"
#include "common/DatenFehler.h"
#include "common/DatenLog.h"
#include "common/Inhaltsnummer.h"

namespace kavro::common {
namespace {

constexpr char kTrenner = ':';

// The precision in the format pads to at least two digits and cuts nothing off: 5 gives "05", 126
// stays "126".
std::string zweiStellig(std::int64_t wert) {
  char puffer[32];
  std::snprintf(puffer, sizeof puffer, "%.2lld", static_cast<long long>(wert));
  return puffer;
}

// Folds A to Z only, which is enough for comparing format texts; other bytes pass unchanged.
std::string kleinschreiben(std::string_view text) {
  std::string aus(text);
  for (char& c : aus) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return aus;
}

// A part above the limit keeps its last digit behind the given first digit.
std::string teilReparieren(std::string teil, int grenze, char ersteZiffer) {
  // With limit 60 and first digit '5', "75" becomes "55", while "60" stays because only values
  // above the limit change. A digit run too long for 64 bits is also left as it is, and the later
  // integer reading then rejects it.
  if (teil.empty()) return teil;
  std::int64_t wert = 0;
  const auto [ende, fehler] = std::from_chars(teil.data(), teil.data() + teil.size(), wert);
  if (fehler == std::errc{} && ende == teil.data() + teil.size() && wert > grenze) {
    teil = std::string(1, ersteZiffer) + teil.back();
  }
  return teil;
}

struct Uhrzeit {
  std::int64_t stunden = 0, minuten = 0, sekunden = 0;
};

// The default is 30 Dec 1899, so a date token in the format of a pure time text writes parts of
// that day.
struct Datum {
  int jahr = 1899;
  unsigned monat = 12, tag = 30;
};

// Formats date and time tokens the way the time texts of the plan are
// written; "m"/"mm" directly after an hour token are minutes.
std::string formatieren(std::string_view format, const Datum& d, const Uhrzeit& u) {
  std::string aus;
  bool letzteWarStunde = false;
  std::size_t i = 0;
  // Counts how often the letter repeats from the current position; setting bit 0x20 makes upper
  // and lower case equal.
  auto lauf = [&](char c) {
    std::size_t n = 0;
    while (i + n < format.size() && (format[i + n] | 0x20) == c) ++n;
    return n;
  };
  // One token: its run of letters, written with two digits when doubled.
  auto token = [&](char zeichen, std::int64_t wert, bool istStunde) {
    const std::size_t n = lauf(zeichen);
    aus += n >= 2 ? zweiStellig(wert) : std::to_string(wert);
    i += n;
    letzteWarStunde = istStunde;
  };
  while (i < format.size()) {
    const char c = format[i];
    const char k = static_cast<char>(c | 0x20);
    // Quoted text is copied without its quotes and its letters are not read as tokens. A quote
    // that is never closed runs to the end of the format.
    if (c == '"' || c == '\'') {
      const std::size_t ende = format.find(c, i + 1);
      const std::size_t bis = ende == std::string_view::npos ? format.size() : ende;
      aus.append(format.substr(i + 1, bis - i - 1));
      i = bis == format.size() ? bis : bis + 1;
    } else if (k == 'y') {
      const std::size_t n = lauf('y');
      // One or two letters give the two-digit year, three or more the full one.
      aus += n <= 2 ? zweiStellig(d.jahr % 100) : std::to_string(d.jahr);
      i += n;
      letzteWarStunde = false;
    } else if (k == 'd') {
      token('d', d.tag, false);
    } else if (k == 'h') {
      token('h', u.stunden, true);
    } else if (k == 'n' || (k == 'm' && letzteWarStunde)) {
      // The flag survives separators, so the "mm" in "hh:mm" is minutes, and this token then
      // clears it. In "dd.mm" no hour came before, so "mm" falls through to the month below.
      token(k, u.minuten, false);
    } else if (k == 'm') {
      token('m', d.monat, false);
    } else if (k == 's') {
      token('s', u.sekunden, false);
    } else {
      // Leaves the hour flag untouched; clearing it here would turn the minutes of "hh:mm" into
      // the month.
      aus += c == ':' ? kTrenner : c;
      ++i;
    }
  }
  return aus;
}

// Hours are not limited to a day: 90061 seconds give 25 h, 1 min, 1 s. Callers that want a time of
// day reduce the hours themselves, and they keep negative values away from here.
Uhrzeit zerlegen(std::int64_t sekunden) {
  Uhrzeit u;
  u.stunden = sekunden / 3600;
  const std::int64_t rest = sekunden % 3600;
  u.minuten = rest / 60;
  u.sekunden = rest % 60;
  return u;
}

// The parts "hh", "mm"/"nn", "ss" that the format holds, each written as
// two digits of its value, joined by the separator.
std::string teileVerbinden(std::string_view format, const Uhrzeit& u) {
  // The format only decides which parts appear. Their order is fixed as hours, minutes, seconds,
  // and its own separators and other characters are dropped.
  const std::string f = kleinschreiben(format);
  std::vector<std::string> teile;
  if (f.find("hh") != std::string::npos) teile.push_back(zweiStellig(u.stunden));
  if (f.find("mm") != std::string::npos || f.find("nn") != std::string::npos) teile.push_back(zweiStellig(u.minuten));
  if (f.find("ss") != std::string::npos) teile.push_back(zweiStellig(u.sekunden));
  std::string aus;
  for (std::size_t i = 0; i < teile.size(); ++i) {
    if (i) aus += kTrenner;
    aus += teile[i];
  }
  return aus;
}

Datum datumVon(DatumZeit zeitpunkt) {
  const auto tage = std::chrono::floor<std::chrono::days>(zeitpunkt);
  const std::chrono::year_month_day ymd{tage};
  return Datum{static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day())};
}

// Rounding down to the day, instead of towards zero, keeps the time of day at 0 or above even for
// moments before the clock's epoch.
Uhrzeit uhrzeitVon(DatumZeit zeitpunkt) {
  const auto tage = std::chrono::floor<std::chrono::days>(zeitpunkt);
  return zerlegen((zeitpunkt - tage).count());
}

}  // namespace

platform::Result<std::int32_t> TextInZahl(std::string_view text) {
  std::int32_t wert = 0;
  std::string_view t = text;
  // from_chars accepts a minus sign but no plus, so a leading plus is taken off first.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  const auto [ende, fehler] = std::from_chars(t.data(), t.data() + t.size(), wert);
  // The whole text must be used up: blanks, trailing characters, an empty text and values outside
  // 32 bits all end in the error.
  if (t.empty() || fehler != std::errc{} || ende != t.data() + t.size()) {
    return DatenFehler(FehlerWert, "'" + std::string(text) + "' is not a valid integer value");
  }
  return wert;
}

bool IstZahl(std::string_view text) { return TextInZahl(text).ok(); }

bool IstHexZahl(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
                    c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

// Traced for 29:75:99:05: the parts become 19, 55, 59 and 05, so the sum is 1710000 + 82500 + 1475
// + 5 = 1793980 frames.
platform::Result<std::int32_t> ZeitInFrames(std::string_view text) {
  if (text.empty()) return 0;
  std::string teile[4];
  std::size_t teil = 0;
  for (const char c : text) {
    if (c == kTrenner) {
      ++teil;
      // Everything from a fourth colon on is ignored. Characters that are neither digits nor
      // colons are skipped, so "1 2:30:00" reads as 12:30:00.
      if (teil > 3) break;
    } else if (c >= '0' && c <= '9') {
      teile[teil] += c;
    }
  }
  teile[2] = teilReparieren(teile[2], 60, '5');
  teile[1] = teilReparieren(teile[1], 60, '5');
  // Hours may need both passes: 31 becomes 21 and is done, but 29 stays "29" after the first pass
  // and only the second makes it 19.
  teile[0] = teilReparieren(teile[0], 24, '2');
  teile[0] = teilReparieren(teile[0], 24, '1');
  std::int32_t werte[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    const auto wert = TextInZahl(teile[i]);
    if (!wert) return DatenFehler(FehlerZeitText, "'" + std::string(text) + "' is not a valid time text");
    werte[i] = wert.value();
  }
  // A missing or unreadable frames part counts as 0. It has no upper limit, so a frame number of
  // 25 or more simply adds to the total, which is why the sum is formed in 64 bits and checked.
  const auto frames = TextInZahl(teile[3]);
  const std::int64_t summe = static_cast<std::int64_t>(frames ? frames.value() : 0) +
                             static_cast<std::int64_t>(werte[0]) * 90000 + werte[1] * 1500LL + werte[2] * 25LL;
  if (summe > INT32_MAX) return DatenFehler(FehlerZeitText, "'" + std::string(text) + "' is too large");
  return static_cast<std::int32_t>(summe);
}

// 93784 seconds with "hh:mm:ss" give "26:03:04" with bUeber24 and "02:03:04" without. Only the
// second way follows the format's own separators and quoted text; a negative value writes zeros
// for the parts the format names.
std::string SekundenInZeitFormat(std::int64_t sekunden, std::string_view format, bool bUeber24) {
  if (sekunden < 0) return teileVerbinden(format, Uhrzeit{});
  Uhrzeit u = zerlegen(sekunden);
  if (bUeber24) return teileVerbinden(format, u);
  u.stunden %= 24;
  return formatieren(format, Datum{}, u);
}

std::string SekundenInZeit(std::int64_t sekunden, bool bUeber24) {
  return SekundenInZeitFormat(sekunden, "hh:mm:ss", bUeber24);
}

std::string SekundenInZeitFormatMitTag(std::int64_t sekunden, std::string_view format) {
  // A negative value gives this fixed four-part text whatever the format is.
  if (sekunden < 0) return "00:00:00:00";
  Uhrzeit u = zerlegen(sekunden);
  const std::int64_t tage = u.stunden / 24;
  u.stunden %= 24;
  const std::string text = formatieren(format, Datum{}, u);
  // Whole days go in front: 93784 seconds with "hh:nn:ss" give "1T.02:03:04"; below one day there
  // is no prefix.
  return tage > 0 ? std::to_string(tage) + "T." + text : text;
}

std::string SekundenInZeitMitTag(std::int64_t sekunden) { return SekundenInZeitFormatMitTag(sekunden, "hh:nn:ss"); }

namespace {
struct SekundenUndRest {
  std::int64_t sekunden, rest;
};
// Whole seconds and the frames left over, counted at the rate's exact
// fraction: 12,500 audio frames of 24 ms are 300 s, not 299 s and 41 frames.
SekundenUndRest framesTeilen(std::int64_t frames, std::int64_t rate) {
  const Bildrate r = BildrateAusCode(rate);
  // Multiplying before dividing keeps this in whole numbers, rounded down. At 125/3 audio frames
  // per second, 12540 frames give 300 s, and the 12500 frames of those seconds leave a rest of 40.
  const std::int64_t sekunden = frames * r.nenner / r.zaehler;
  const std::int64_t rest = frames - sekunden * r.zaehler / r.nenner;
  return {sekunden, rest};
}
}  // namespace

std::string FramesInZeitFormat(std::int64_t frames, std::int64_t rate, std::string_view format, bool bUeber24) {
  const auto [sekunden, rest] = framesTeilen(frames, rate);
  const std::string f = kleinschreiben(format);
  // The frame rest is written only when the whole format is one of these two texts, in any case.
  // Other formats go on with the seconds alone, because the token writer knows no frame token.
  if (f == "hh:mm:ss:ff") return SekundenInZeit(sekunden, bUeber24) + kTrenner + zweiStellig(rest);
  if (f == "ff") return zweiStellig(rest);
  return SekundenInZeitFormat(sekunden, format, bUeber24);
}

std::string FramesInZeit(std::int64_t frames, std::int64_t rate, bool bUeber24) {
  return FramesInZeitFormat(frames, rate, "hh:mm:ss:ff", bUeber24);
}

std::string FramesInZeitFormatMitTag(std::int64_t frames, std::int64_t rate, std::string_view format) {
  const auto [sekunden, rest] = framesTeilen(frames, rate);
  if (kleinschreiben(format) == "hh:mm:ss:ff") {
    return SekundenInZeitMitTag(sekunden) + kTrenner + zweiStellig(rest);
  }
  return SekundenInZeitFormatMitTag(sekunden, format);
}

std::string FramesInZeitMitTag(std::int64_t frames, std::int64_t rate) {
  return FramesInZeitFormatMitTag(frames, rate, "hh:mm:ss:ff");
}

std::int32_t ZeitInSekunden(std::string_view text) {
  std::int32_t teile[3] = {0, 0, 0};
  std::size_t anzahl = 0;
  std::size_t start = 0;
  // The comparison includes the end position so that a trailing colon yields an empty last part,
  // which fails to convert and gives 0.
  while (start <= text.size()) {
    const std::size_t ende = std::min(text.find(kTrenner, start), text.size());
    if (anzahl == 3) return 0;
    std::string_view teil = text.substr(start, ende - start);
    while (!teil.empty() && teil.front() == ' ') teil.remove_prefix(1);
    while (!teil.empty() && teil.back() == ' ') teil.remove_suffix(1);
    const auto wert = TextInZahl(teil);
    if (!wert || wert.value() < 0) return 0;
    teile[anzahl++] = wert.value();
    start = ende + 1;
  }
  // At least hours and minutes are needed, each inside its clock range. The result 0 stands for
  // midnight as well as for a rejected text, so callers cannot tell the two apart.
  if (anzahl < 2 || teile[0] > 23 || teile[1] > 59 || teile[2] > 59) return 0;
  return teile[0] * 3600 + teile[1] * 60 + teile[2];
}

std::string MinutenInZeit(std::int32_t minuten) {
  if (minuten < 0) return {};
  const std::int32_t stunden = minuten / 60;
  // 1439 gives "23:59"; 1440 is already hour 24 and gives the empty text.
  if (stunden > 23) return {};
  return zweiStellig(stunden) + kTrenner + zweiStellig(minuten % 60);
}

ZeitRecord FramesInZeitRecord(std::int64_t frames, std::int64_t rate) {
  ZeitRecord r;
  // Goes through the text form without bUeber24, so whole days drop out. The frames left over
  // after the last second are not carried, and Frames and Gesamt stay 0.
  const std::int32_t sekunden = ZeitInSekunden(FramesInZeitFormat(frames, rate, "hh:mm:ss", false));
  r.Stunden = sekunden / 3600;
  r.Minuten = sekunden % 3600 / 60;
  r.Sekunden = sekunden % 60;
  return r;
}

platform::Result<std::int32_t> ZeitRecordInFrames(ZeitRecord& zeit) {
  const std::string text = zweiStellig(zeit.Stunden) + kTrenner + zweiStellig(zeit.Minuten) + kTrenner +
                           zweiStellig(zeit.Sekunden) + kTrenner + std::to_string(zeit.Frames);
  // The record's parts pass through the same repairs as typed text, so 75 minutes count as 55. On
  // an error Gesamt keeps its former value.
  auto frames = ZeitInFrames(text);
  if (frames) zeit.Gesamt = frames.value();
  return frames;
}

std::int32_t DatumZeitInFrames(DatumZeit zeitpunkt) {
  const Uhrzeit u = uhrzeitVon(zeitpunkt);
  // At most 23:59:59, which is 2159975 frames, so the narrowing to 32 bits loses nothing.
  return static_cast<std::int32_t>(u.stunden * 90000 + u.minuten * 1500 + u.sekunden * 25);
}

std::int32_t GeraeteZeitInFrames() { return DatumZeitInFrames(Zustand().GeraeteZeit); }

std::int32_t GeraeteMinuteInFrames() {
  const Uhrzeit u = uhrzeitVon(Zustand().GeraeteZeit);
  // The seconds are left out, which gives the frame at which the device's current minute began.
  return static_cast<std::int32_t>(u.stunden * 90000 + u.minuten * 1500);
}

DatumZeit JetztAmGeraet() {
  const KavroZustand& z = Zustand();
  return z.oKavro.ErstverbindungHergestellt ? z.GeraeteZeit : PcZeitJetzt();
}

std::int32_t WochentagHeute() {
  const DatumZeit zeit = JetztAmGeraet();
  const std::chrono::weekday tag{std::chrono::floor<std::chrono::days>(zeit)};
  return static_cast<std::int32_t>(tag.iso_encoding());
}

std::string FormatDateTime(std::string_view format, DatumZeit zeitpunkt) {
  return formatieren(format, datumVon(zeitpunkt), uhrzeitVon(zeitpunkt));
}

std::int32_t FormatDateTimeAlsZahl(std::string_view format, DatumZeit zeitpunkt) {
  // Leading zeros vanish in the number: "hhnn" at 09:05 gives 905. A format with too many digits
  // for 32 bits, such as "yyyymmddhhnn", gives 0.
  const auto wert = TextInZahl(FormatDateTime(format, zeitpunkt));
  return wert ? wert.value() : 0;
}

std::int32_t DatumZahlDrehen(std::int64_t datum) {
  std::string ziffern = std::to_string(datum < 0 ? -datum : datum);
  // A number cannot hold the leading zero of the day, so it is put back: 5032024 becomes
  // "05032024" and then 20240305. The parts are only moved, not checked against the calendar.
  if (ziffern.size() == 7) ziffern = "0" + ziffern;
  if (ziffern.size() != 8) return 0;
  const auto wert = TextInZahl(ziffern.substr(4, 4) + ziffern.substr(2, 2) + ziffern.substr(0, 2));
  return wert ? wert.value() : 0;
}

std::chrono::year_month_day DatumZahlInDatum(std::int64_t datum) {
  using namespace std::chrono;
  const year_month_day fehler{year{1899}, month{12}, day{30}};
  const std::string ziffern = std::to_string(datum < 0 ? -datum : datum);
  // Longer numbers are accepted and their first eight digits count, so 202403051200 gives 5 March
  // 2024.
  if (ziffern.size() < 8) return fehler;
  const auto j = TextInZahl(ziffern.substr(0, 4));
  const auto m = TextInZahl(ziffern.substr(4, 2));
  const auto t = TextInZahl(ziffern.substr(6, 2));
  if (!j || !m || !t || m.value() < 1 || t.value() < 1) return fehler;
  const year_month_day ymd{year{j.value()}, month{static_cast<unsigned>(m.value())}, day{static_cast<unsigned>(t.value())}};
  // Rejects days the month does not have, such as 31 February.
  return ymd.ok() ? ymd : fehler;
}

// Each half byte is one decimal digit: 0x59 gives 59.
std::int32_t BCDInInt(std::uint8_t wert) { return (wert >> 4) * 10 + (wert & 0x0F); }

std::string DateiNameOhneEndung(std::string_view pfad) {
  const std::size_t schnitt = pfad.find_last_of("/\\");
  std::string_view name = schnitt == std::string_view::npos ? pfad : pfad.substr(schnitt + 1);
  // Only the last point counts, so "b.tar.gz" gives "b.tar". The folder is cut off before, so a
  // point in a folder name has no effect.
  const std::size_t punkt = name.rfind('.');
  if (punkt != std::string_view::npos) name = name.substr(0, punkt);
  return std::string(name);
}

std::int64_t AbgerundetTeilen(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  // Integer division rounds towards zero, so an inexact quotient with different signs is one too
  // high: -7 / 2 gives -3 and becomes -4.
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

std::string BlockStartInString(TBlockStart start) {
  const KavroGeraet& g = Zustand().oKavro;
  // Firmware from which the device reads the start switches in their new
  // meaning; the devices with codes 225 and 229 never do.
  std::int32_t schwelle = 0;
  if (g.ControlerArt == 12) schwelle = 159;
  if (g.ControlerArt == 14) schwelle = 427;
  // A threshold of 0 means the controller type has no new meaning at any firmware. Offline counts
  // as the new kind whatever the other device values are.
  const bool neueArt =
      g.Offline || (schwelle > 0 && g.Firmware >= schwelle && g.DevCode != 225 && g.DevCode != 229);
  switch (start) {
    // The immediate start and the start at clip end swap their letters between the two meanings,
    // so a wrong choice above exchanges these two behaviours.
    case TBlockStart::Sofort: return neueArt ? "/N" : "/C";
    case TBlockStart::Clipende: return neueArt ? "/C" : "/N";
    case TBlockStart::Blockende: return neueArt ? "/B" : "/A";
  }
  return {};
}

std::int32_t IndexAusBildNrInArray(std::int32_t bildNr, const PDatenArray& liste) {
  // Number 0 is treated as no picture and is not searched, even if an entry holds 0. With
  // duplicate numbers the first entry wins.
  if (bildNr == 0) return -1;
  for (std::size_t i = 0; i < liste.size(); ++i) {
    if (liste[i].BildNr == bildNr) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t IndexAusBildNr(std::int32_t bildNr) { return IndexAusBildNrInArray(bildNr, Zustand().Geraetespeicher); }

DatenArray DatenAusBildNrInArray(std::int32_t bildNr, const PDatenArray& liste) {
  const std::int32_t index = IndexAusBildNrInArray(bildNr, liste);
  return index < 0 ? DatenArray{} : liste[static_cast<std::size_t>(index)];
}

DatenArray DatenAusBildNr(std::int32_t bildNr) { return DatenAusBildNrInArray(bildNr, Zustand().Geraetespeicher); }

// The result is never 0, which lets FramesRunden divide by it. An unknown number counts as 25
// frames, a stored length of 0 as 1 frame.
std::int32_t FramesAusBildNR(std::int32_t bildNr) {
  if (bildNr == 0) return 1;
  const PDatenArray& liste = Zustand().Geraetespeicher;
  if (liste.empty()) {
    DatenLogSchreiben("FramesAusBildNR: Device memory is empty. Bild_Nr: " + std::to_string(bildNr));
  }
  const std::int32_t index = IndexAusBildNrInArray(bildNr, liste);
  if (index < 0) return 25;
  const std::int32_t frames = liste[static_cast<std::size_t>(index)].Frames;
  return frames == 0 ? 1 : frames;
}

void FramesRunden(std::int32_t bildNr, std::int32_t& frames, std::int32_t schritt) {
  if (bildNr == 0 && schritt == 0) return;
  std::int64_t s = bildNr != 0 ? FramesAusBildNR(bildNr) : schritt;
  if (s == 0) s = 1;
  // Adding half the length before dividing rounds to the nearest multiple: with length 250, 380
  // gives 505 / 250 = 2 and so 500 frames, while 374 gives 250.
  std::int64_t quotient = (static_cast<std::int64_t>(frames) + s / 2) / s;
  // 100 frames of a 250-frame item would round to 0 and are raised to one full length; numbers
  // from ErsteSonderNr on may become 0.
  if (quotient == 0 && bildNr < ErsteSonderNr) quotient = 1;
  frames = static_cast<std::int32_t>(quotient * s);
}

}  // namespace kavro::common
