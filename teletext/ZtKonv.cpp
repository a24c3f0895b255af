/*
 * Runs whole-file jobs on page files, building the complete output in memory and handing it over
 * for writing after the last page. Conversion cuts an old file into fixed-size records, maps
 * title, dates, flags and cells of each, then uses a sorted index to settle sub-page numbers.
 * Reorganisation holds a lock while it filters and repairs records, then puts the result in place
 * through a temporary file and a backup. Both exports share one walker that loads page after page
 * into the open TTafelDatei, where their callbacks read it.
 */
#include "teletext/ZtKonv.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>

#include "platform/ErrorCodes.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "teletext/DateiDlgLogik.h"
#include "teletext/SchreibZiel.h"
#include "teletext/TafelIndex.h"
#include "teletext/ZtTexte.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

namespace {

platform::Error ioError(const std::string& text) { return platform::Error{kFehlerOhneTextNr, text}; }
platform::Error abgebrochen() { return platform::Error{kAbgebrochen, "cancelled"}; }

// Without a progress callback the answer is true, so the job can't be cancelled. Callers pass the
// zero-based record number before working on it, which equals the records done.
bool weiter(const ZtKonvOptionen& opt, int fertig, int gesamt) {
  return !opt.Fortschritt || opt.Fortschritt(fertig, gesamt);
}

// Titles: the German letters between the old DOS code page and Windows-1252.
TitelBytes titelAusDos(TitelBytes t) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    // The search goes on after a hit, so a replaced byte is compared with the later entries too;
    // no new letter may equal an old one further down the table. Byte 0 is left out.
    for (std::size_t k = 0; k < 9; ++k) {
      if (t[i] == DosBuchstaben[k]) t[i] = DeutscheBuchstaben[k];
    }
  }
  return t;
}

TitelBytes titelNachDos(TitelBytes t) {
  for (std::size_t i = 1; i < t.size(); ++i) {
    for (std::size_t k = 0; k < 9; ++k) {
      if (t[i] == DeutscheBuchstaben[k]) t[i] = DosBuchstaben[k];
    }
  }
  return t;
}

// Files of versions 3.02 to 3.99 store the day after the period.
std::uint16_t einenTagZurueck(std::uint16_t d) {
  // Neither value is treated as a date, so both pass through unchanged.
  if (d == 0xFFFF || d == 0) return d;
  // Bits 9-15 hold the years since 1980, bits 5-8 the month, bits 0-4 the day: 0x2821 is 1 January
  // 2000 and comes back as 31 December 1999.
  const int y = 1980 + (d >> 9);
  const int m = (d >> 5) & 0x0F;
  const int day = d & 0x1F;
  if (day == 0) return EncodeDosDate(y, 12, 31);
  using namespace std::chrono;
  const year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, std::chrono::day{static_cast<unsigned>(day)}};
  // A date the calendar lacks can't be stepped back by sys_days. The day field is at least 1 here,
  // so subtracting 1 borrows nothing from the month: 30 February becomes 29 February.
  if (!ymd.ok()) return static_cast<std::uint16_t>(d - 1);
  const year_month_day vorher{sys_days{ymd} - days{1}};
  // The format starts in 1980, so 1 January 1980 has no day before it and stays.
  if (static_cast<int>(vorher.year()) < 1980) return d;
  return EncodeDosDate(static_cast<int>(vorher.year()), static_cast<int>(static_cast<unsigned>(vorher.month())),
                       static_cast<int>(static_cast<unsigned>(vorher.day())));
}

platform::Result<std::vector<std::uint8_t>> readBytes(const fs::path& p) {
  auto text = platform::readFile(p);
  // The platform code goes into the message because the returned error carries kFehlerOhneTextNr
  // as its code.
  if (!text) return ioError(" Error (" + std::to_string(text.error().code) + "): " + text.error().text);
  return std::vector<std::uint8_t>(text.value().begin(), text.value().end());
}

platform::Result<void> writeBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  auto r = platform::writeFileAtomic(
      p, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  if (!r) return ioError(" Write-Error: " + r.error().text);
  return {};
}

void append(std::vector<std::uint8_t>& out, const TafelSatz& s) {
  const auto b = WriteTafelSatz(s);
  out.insert(out.end(), b.begin(), b.end());
}

}  // namespace

std::string VersionText(int version) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d.%02d", version / 100, version % 100);
  return buf;
}

// Works in two passes: the first corrects characters and attribute bits in a copy, row by row; the
// second folds each character and its layout bit into one text byte.
TafelText ZtKonvCells(const std::array<AltZelle, kTextBytes>& alt, int version, int rand) {
  std::array<AltZelle, kTextBytes> z = alt;
  constexpr std::uint8_t bit15 = 0x80;  // attribute bit 15 in the high byte
  constexpr std::uint8_t bit11 = 0x08;
  for (int row = 0; row < kTextZeilen; ++row) {
    for (int col = 0; col < kSpalten; ++col) {
      AltZelle& c = z[static_cast<std::size_t>(row * kSpalten + col)];
      // The 25 set here turns into 31 in the second pass, so a margin cell with 0 and bit 15 ends
      // as 0x9F.
      if (version < 400 && col < rand && (c.attrHoch & bit15) && (c.zeichen == 0 || c.zeichen == 9)) c.zeichen = 25;
      // Folding leaves no character above 159, which the second pass relies on: 193 becomes 65, a
      // plain "A".
      if (c.zeichen >= 160) {
        c.zeichen &= 0x7F;
        c.attrHoch &= static_cast<std::uint8_t>(~bit11);
      }
      // Must follow the margin step: zeros inside the margin are 25 by now, so only layout zeros
      // to the right of it become blanks.
      if (version == 320 && c.zeichen == 0 && (c.attrHoch & bit15)) c.zeichen = ' ';
    }
    // Behind the leading layout cells, the spacing codes that follow become
    // layout cells too, and a blank behind them the Tab filler.
    int i = 0;
    auto at = [&](int col) -> AltZelle& { return z[static_cast<std::size_t>(row * kSpalten + col)]; };
    while (i < kSpalten && (at(i).attrHoch & bit15)) ++i;
    int codes = 0;
    // Stopping at column 38 keeps i at 39 or below when codes are found, so the last column isn't
    // turned into layout here. Without leading layout cells the run starts at column 0.
    while (i <= 38 && at(i).zeichen < 32) {
      at(i).attrHoch |= bit15;
      ++i;
      ++codes;
    }
    // The filler 130 becomes 193 in the second pass. A row starting with 1, 13, blank, "A", none
    // of them layout, ends as 0x81, 0x8D, 193, 0x41.
    if (codes > 0 && i < kSpalten && at(i).zeichen == ' ') {
      at(i).zeichen = 130;
      at(i).attrHoch &= static_cast<std::uint8_t>(~bit15);
    }
  }
  TafelText text{};
  for (std::size_t k = 0; k < z.size(); ++k) {
    const bool layout = z[k].attrHoch & bit15;
    std::uint8_t c = z[k].zeichen;
    if (c == 25) c = 31;
    std::uint8_t b;
    if (c > 130) b = c == 134 ? 192 : 32;
    else if (c == 130) b = 193;
    else if (c == 128) b = layout ? 0x9B : 0x1B;
    else if (c == 129) b = 32;
    else b = static_cast<std::uint8_t>(c | (layout ? 0x80 : 0));
    text[k] = b;
  }
  return text;
}

platform::Result<void> UpdateFileVersion(const fs::path& alt, const fs::path& neu, const ZtKonvOptionen& opt) {
  auto bytes = readBytes(alt);
  if (!bytes) return bytes.error();
  const auto& b = bytes.value();
  const auto version = AltVersion(b);
  if (!version) return ioError("ZTW-RD-Error: not an old page file: " + alt.string());
  const int v = *version;
  const std::size_t groesse = AltSatzGroesse(static_cast<std::uint16_t>(v));
  // The version found for the file fixes one record size for all of it; the division drops an
  // incomplete record at the end.
  const int anzahl = static_cast<int>(b.size() / groesse);
  if (anzahl == 0) return ioError("ZTW-RD-Error: no pages: " + alt.string());

  std::vector<TafelSatz> saetze;
  for (int n = 0; n < anzahl; ++n) {
    const AltSatz a = ReadAltSatz(std::span(b).subspan(static_cast<std::size_t>(n) * groesse, groesse),
                                  static_cast<std::uint16_t>(v));
    if (!weiter(opt, n, anzahl)) return abgebrochen();
    if ((a.tafelNr & 0xFFF) >= 1000) continue;
    TafelSatz s;
    s.Version = kVersionEditor;
    s.TafelNr = a.tafelNr;
    s.UnterNr = a.unterNr;
    s.DatumVon = a.datumVon;
    s.DatumBis = v >= 302 && v <= 399 ? einenTagZurueck(a.datumBis) : a.datumBis;
    s.Titel = titelAusDos(a.titel);
    // Newer versions keep more flag bits. From 450 on, bit 0x08 also sets 0x20, so 0x08 alone
    // becomes 0x28.
    if (v <= 399) s.Flags = a.flags & 0x01;
    else if (v <= 449) s.Flags = a.flags & 0x21;
    else s.Flags = static_cast<std::uint8_t>((a.flags & 0x29) | ((a.flags & 0x08) ? 0x20 : 0));
    s.Rand = v >= 302 && (a.flags & 0x04) ? 3 : 0;
    // The low 12 bits, which the check above compares with 1000, keep the page number: 100 becomes
    // 4196. The upper bound prevents adding 4096 twice.
    if (v >= 302 && s.UnterNr >= 130 && s.TafelNr < 4096) s.TafelNr = static_cast<std::uint16_t>(s.TafelNr + 4096);
    if (v >= 400) {
      for (int row = 0; row < kTextZeilen; ++row) {
        for (int col = 0; col < kSpalten; ++col) {
          // One marked cell is enough for the row, and row 0 sets bit 1. This reads the old cells
          // because ZtKonvCells clears the same bit in its copy for characters from 160 up.
          if (a.zellen[static_cast<std::size_t>(row * kSpalten + col)].attrHoch & 0x08) {
            s.MovieZeilen |= 1u << (row + 1);
            break;
          }
        }
      }
    }
    if (v > 449) {
      s.FlofZeile = a.flofZeile;
      s.FlofLink = a.flofLink;
      s.Sprache = a.sprache == 0 ? 1 : a.sprache == 0x80 ? 0 : 5;
      s.MovieDelay = a.movieDelay;
      s.FlofTlg = a.flofZeile[0] == 0 ? 0 : a.flofZeile[6] >= 32 ? 1 : 2;
    }
    // Needs s.Rand, so the margin has to be set before this call.
    s.Text = ZtKonvCells(a.zellen, v, s.Rand);
    saetze.push_back(s);
  }
  if (saetze.empty()) return ioError("ZTW-RD-Error: no pages: " + alt.string());

  // No page group keeps both a page .00 and sub-pages: the .00 becomes .99.
  std::vector<TafelIndexSatz> index;
  for (std::size_t n = 0; n < saetze.size(); ++n) index.push_back(IndexEntryFromRecord(saetze[n], static_cast<std::uint16_t>(n)));
  SortIndexEntries(index);
  for (std::size_t i = 0; i + 1 < index.size(); ++i) {
    // Relies on the sort placing the .00 directly before its sub-pages. SatzNr leads back to the
    // record, so 100.00 and 100.01 become 100.99 and 100.01 while the records keep their file
    // order.
    if (index[i].UnterNr == 0 && index[i + 1].TafelNr == index[i].TafelNr) saetze[index[i].SatzNr].UnterNr = 99;
  }

  std::vector<std::uint8_t> out;
  for (const TafelSatz& s : saetze) append(out, s);
  return writeBytes(neu, out);
}

platform::Result<void> Reorganize(const fs::path& gewaehlt, const ZtKonvOptionen& opt) {
  // Held for the whole job, so no editor opens the file meanwhile; an index
  // made only for the lock goes with it, so the job leaves none behind.
  auto sperre = SchreibZiel::Nehmen(gewaehlt);
  if (!sperre) {
    // This error goes out unchanged so that the caller still sees its text number; other errors
    // are wrapped as plain text.
    if (sperre.error().code == textnr::ExistiertInBenutzung) return sperre.error();
    return ioError(" Error: " + sperre.error().text);
  }
  const fs::path datei = sperre.value().Pfad();
  auto bytes = readBytes(datei);
  if (!bytes) return bytes.error();
  const auto& b = bytes.value();
  const int anzahl = static_cast<int>(SatzAnzahlAusGroesse(b.size()));
  if (anzahl == 0) return ioError("ZTW-RD-Error: no pages: " + datei.string());

  const ZtSettings& z = ztSettings();
  const int grenze = std::min<int>(z.MaxTafeln, kIndexPlaetze - 1);
  // The limit counts records read, deleted ones included. Whether the rest may be cut off is asked
  // after the loop; without a RestAbschneiden callback the job then ends as cancelled.
  const int lesen = std::min(anzahl, grenze);
  const FlofVorgabe vorlage = MakeFlofRow(z.FlofTlgStandard, z.FlofFolgeStandard);
  std::vector<std::uint8_t> out;
  for (int n = 0; n < lesen; ++n) {
    if (!weiter(opt, n, lesen)) return abgebrochen();
    TafelSatz s = ReadTafelSatz(std::span(b).subspan(static_cast<std::size_t>(n) * kTafelSatzGroesse).first<kTafelSatzGroesse>());
    s.Flags &= 0x3F;
    if (s.TafelNr > kTafelMaxGueltig || (s.Flags & flag::Geloescht)) continue;
    if (z.FlofAktiv && s.FlofLink[0].TafelNr != 0) {
      if (s.FlofTlg == 0) {
        if (opt.Hinweis) opt.Hinweis(ioError(" No FlofTLG: " + PageNrToStr(s.key())));
        s.FlofTlg = z.FlofTlgStandard;
      }
      if (s.FlofTlg >= 1 && s.FlofTlg <= 4) {
        const auto& felder = FlofFelder(s.FlofTlg);
        // A slot of the first four that holds a placeholder other than the template's exchanges its pair's
        // labels and links. Every slot is looked at, in order, after the exchanges before it: a pair whose
        // first slot holds a page number and whose second a placeholder is exchanged too.
        for (std::size_t slot = 0; slot < 4; ++slot) {
          const std::size_t a = slot - slot % 2;
          // If a pair holds 2 and 1 where the template has 1 and 2, and the links are otherwise
          // equal, slot 0 triggers the exchange and slot 1 then matches, so the pair isn't swapped
          // back.
          if (s.FlofLink[slot].TafelNr < 10 && !(s.FlofLink[slot] == vorlage.links[slot])) {
            const FlofFeld& f1 = felder[a];
            const FlofFeld& f2 = felder[a + 1];
            // Only the columns of the narrower field are exchanged, so neither label runs past its
            // own field.
            for (int k = 0; k < std::min(f1.breite, f2.breite); ++k) {
              std::swap(s.FlofZeile[static_cast<std::size_t>(f1.spalte + k)],
                        s.FlofZeile[static_cast<std::size_t>(f2.spalte + k)]);
            }
            std::swap(s.FlofLink[a], s.FlofLink[a + 1]);
          }
        }
      }
      s.FlofFolge = z.FlofFolgeStandard;
    }
    if (s.Rand > 16) s.Rand = 0;
    // Both states are taken before either is changed. A page stays a movie page only if it has a
    // movie flag and the sub-page bit; one without the other is cleared.
    const bool movieFlags = s.Flags & (flag::FlashMovie | flag::MovieSeite);
    const bool movieSub = s.UnterNr & kUnterMovie;
    if (movieFlags && !movieSub) s.Flags &= static_cast<std::uint8_t>(~(flag::FlashMovie | flag::MovieSeite));
    if (movieSub && !movieFlags) s.UnterNr &= static_cast<std::uint8_t>(~kUnterMovie);
    append(out, s);
  }
  if (lesen < anzahl && (!opt.RestAbschneiden || !opt.RestAbschneiden(datei.filename().string(), grenze))) {
    return abgebrochen();
  }
  if (out.empty()) return ioError("ZTW-RD-Error: no pages left: " + datei.string());

  fs::path temp = datei;
  temp.replace_extension(".$$$");
  fs::path bak = datei;
  bak.replace_extension(".BAK");
  if (auto w = writeBytes(temp, out); !w) return w.error();
  // The old file becomes ".BAK" by a second name, so the page file's name
  // holds the old or the new file at every moment.
  std::error_code ec;
  // A hard link can't be created over an existing name, so the previous backup has to go first.
  fs::remove(bak, ec);
  fs::create_hard_link(datei, bak, ec);
  // Not every file system supports hard links; a copy then serves as the backup.
  if (ec) {
    ec.clear();
    fs::copy_file(datei, bak, fs::copy_options::overwrite_existing, ec);
  }
  if (ec) {
    fs::remove(temp);
    return ioError(" Error (" + std::to_string(ec.value()) + "): " + ec.message());
  }
  // Either way of renaming leaves its result in ec for the one check below. On failure the
  // temporary file is removed and the backup stays.
  ec = opt.Umbenennen ? opt.Umbenennen(temp, datei) : std::error_code{};
  if (!opt.Umbenennen) fs::rename(temp, datei, ec);
  if (ec) {
    fs::remove(temp);
    return ioError(" Error (" + std::to_string(ec.value()) + "): " + ec.message());
  }
  return {};
}

namespace {

// Walks the pages of an open file for an export, the current page saved
// first and loaded again at the end.
template <class F>
platform::Result<void> jedeSeite(TTafelDatei& d, const ZtKonvOptionen& opt, F f) {
  if (!d.IsOpen()) return ioError("ZTW-RD-Error: no page file open");
  const int merk = d.AktEintrag;
  d.SaveAndMove(TTafelDatei::Speichern);
  // The callback must be switched on again and the old entry reloaded even after a cancel, so the
  // loop is left by break and not by return.
  d.EnableCallback(false);
  platform::Result<void> r;
  for (int n = 1; n <= d.TopEintrag; ++n) {
    if (!weiter(opt, n - 1, d.TopEintrag)) {
      r = abgebrochen();
      break;
    }
    const TafelIndexSatz& e = d.Index[static_cast<std::size_t>(n)];
    if ((e.TafelNr & 0xFFF) >= 1000 || e.TafelNr > 0x4F00) continue;
    d.GotoEntry(n);
    f();
  }
  d.EnableCallback(true);
  d.GotoEntry(merk);
  return r;
}

}  // namespace

platform::Result<void> ExportZty(TTafelDatei& d, const fs::path& ziel, const ZtKonvOptionen& opt) {
  // Taken before the pages are walked: a held target is refused at once.
  auto schreibZiel = SchreibZiel::Nehmen(ziel);
  if (!schreibZiel) return schreibZiel.error();
  std::vector<std::uint8_t> out;
  auto r = jedeSeite(d, opt, [&] {
    const TafelSatz& t = d.Tafel;
    AltSatz a;
    a.version = kVersionZty;
    // Any margin shrinks to the single bit 4, which the conversion reads back as a margin of 3.
    a.flags = static_cast<std::uint8_t>((t.Flags & 0x29) | (t.Rand != 0 ? 4 : 0));
    a.tafelNr = t.TafelNr;
    a.unterNr = t.UnterNr;
    a.datumVon = t.DatumVon;
    a.datumBis = t.DatumBis;
    for (std::size_t i = 0; i < a.zellen.size(); ++i) {
      const TafelZelle& z = d.Zellen[i];
      std::uint8_t c = z.Zeichen;
      // Undoes the character mapping of ZtKonvCells. 195 goes out as 160, which that method folds
      // to a blank.
      switch (c) {
        case 31: c = 25; break;
        case 192: c = 134; break;
        case 193: c = 130; break;
        case 194: c = 128; break;
        case 195: c = 160; break;
        default: break;
      }
      // The mask drops bit 11, which the conversion would take as the mark of a movie row: 0x8F07
      // is stored as 0x87.
      a.zellen[i] = AltZelle{c, static_cast<std::uint8_t>((z.Attr & 0xF700) >> 8)};
    }
    a.titel = titelNachDos(t.Titel);
    a.flofZeile = t.FlofZeile;
    a.flofLink = t.FlofLink;
    // Reverses the conversion for 1 and 0; other languages are written as 0x80 too.
    a.sprache = t.Sprache == 1 ? 0 : 0x80;
    a.movieDelay = t.MovieDelay;
    const auto bytes = WriteZtySatz(a);
    out.insert(out.end(), bytes.begin(), bytes.end());
  });
  if (!r) return r;
  auto w = schreibZiel.value().Schreiben(std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
  if (!w) return ioError(" Write-Error: " + w.error().text);
  return {};
}

platform::Result<void> ExportAscii(TTafelDatei& d, const fs::path& ziel, const ZtKonvOptionen& opt) {
  auto schreibZiel = SchreibZiel::Nehmen(ziel);
  if (!schreibZiel) return schreibZiel.error();
  std::string out;
  auto r = jedeSeite(d, opt, [&] {
    const TafelSatz& t = d.Tafel;
    out += "//" + PageNrToStr(t.key()) + "   " + TitelText(t.Titel) + "\r\n";
    for (int row = 0; row < kTextZeilen; ++row) {
      std::string line;
      bool mosaik = false;
      for (int col = 0; col < kSpalten; ++col) {
        const std::uint8_t b = t.Text[static_cast<std::size_t>(row * kSpalten + col)];
        // Layout bytes are dropped without filling a column, so text behind them moves left, and
        // they don't switch the mosaic mode.
        if (b & 0x80) continue;
        if (b <= 7) mosaik = false;
        else if (b >= 16 && b <= 23) mosaik = true;
        // In mosaic mode 64 to 95 still show as letters, while the block graphics around them
        // become blanks: 17, "A", "a" gives a blank, "A" and a blank.
        if (b < 32 || (mosaik && ((b >= 33 && b <= 63) || b >= 96))) {
          line += ' ';
          continue;
        }
        line += static_cast<char>(TeletextToAnsiChar(b));
      }
      out += RTrimStr(line) + "\r\n";
    }
    out += "\r\n\f";
  });
  if (!r) return r;
  auto w = schreibZiel.value().Schreiben(out);
  if (!w) return ioError(" Write Error: " + w.error().text);
  return {};
}

}  // namespace kavro::teletext
