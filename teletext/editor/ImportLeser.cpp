/*
 * Holds what the page readers share: bounded file reads, a sorted folder listing, the decoding of
 * titles and page numbers, and the pass that gives raw cells their colours. A reader takes blocks
 * with Lies and tests AmEnde after them. ConvertPage rewrites cells in place, so the reader must
 * have filled them first.
 */
#include "teletext/editor/ImportLeser.h"

#include <algorithm>
#include <cerrno>
#include <cstring>


namespace kavro::teletext::editor {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

Result<ImportDatei> ImportDatei::Oeffnen(const fs::path& pfad) {
  ImportDatei d;
  std::error_code ec;
  if (!fs::is_regular_file(pfad, ec)) {
    return Error{kFehlerOhneTextNr, "File not found: " + pfad.string()};
  }
  d.in_.open(pfad, std::ios::binary);
  if (!d.in_) return Error{kFehlerOhneTextNr, std::string(std::strerror(errno)) + ": " + pfad.string()};
  d.groesse_ = fs::file_size(pfad, ec);
  if (ec) d.groesse_ = 0;
  return d;
}

std::size_t ImportDatei::Lies(std::uint8_t* ziel, std::size_t n) {
  if (!in_) return 0;
  in_.read(reinterpret_cast<char*>(ziel), static_cast<std::streamsize>(n));
  const auto gelesen = static_cast<std::size_t>(std::max<std::streamsize>(in_.gcount(), 0));
  // A short read leaves the stream failed; the position is still at the end.
  if (!in_ && in_.eof()) in_.clear(std::ios::eofbit);
  // With only eofbit left the stream still tests true, yet a further read returns 0 bytes unless a
  // seek comes first.
  return gelesen;
}

void ImportDatei::Ueberspringen(std::size_t n) {
  if (in_) in_.seekg(static_cast<std::streamoff>(n), std::ios::cur);
}

bool ImportDatei::AmEnde() {
  if (!in_) return true;
  // peek takes no byte and finds the end before a read fails, so a file that stops right behind a
  // page reports its end together with that page.
  return in_.peek() == std::char_traits<char>::eof();
}

std::vector<fs::path> DateienMitEndung(const fs::path& ordner, const std::string& endung) {
  auto klein = [](std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string gesucht = klein(endung);
  std::vector<fs::path> dateien;
  std::error_code ec;
  // Stepped with error codes: an unreadable entry ends the walk, it throws nothing.
  for (fs::directory_iterator it(ordner, ec), ende; !ec && it != ende; it.increment(ec)) {
    std::error_code ec2;
    if (!it->is_regular_file(ec2)) continue;
    if (klein(it->path().extension().string()) == gesucht) dateien.push_back(it->path());
  }
  // A directory walk has no defined order; sorting gives the pages the same order on every run.
  std::sort(dateien.begin(), dateien.end());
  return dateien;
}

std::string InSeitenCodePage(const std::string& utf8) {
  if (auto b = platform::encodeFromUtf8(utf8, SeitenCodePage())) return b.value();
  // Character by character: the ones the page cannot hold become '?'.
  std::string bytes;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // The lead byte gives the length of the sequence: 0xC3 starts two bytes, which are encoded
    // together and yield one character or one '?'.
    std::size_t n = 1;
    const auto u = static_cast<unsigned char>(utf8[i]);
    if (u >= 0xF0) n = 4;
    else if (u >= 0xE0) n = 3;
    else if (u >= 0xC0) n = 2;
    auto b = platform::encodeFromUtf8(utf8.substr(i, n), SeitenCodePage());
    bytes += b && b.value().size() == 1 ? b.value() : std::string("?");
    i += n;
  }
  return bytes;
}

std::string ImportTitel(const std::string& text) {
  std::string bytes = InSeitenCodePage(text);
  // Cut after encoding, so the limit cannot split a UTF-8 sequence.
  if (bytes.size() > 24) bytes.resize(24);
  return bytes;
}

std::optional<int> HexAlsDezimal(std::uint16_t wert) {
  int nr = 0;
  bool erste = true;
  for (int stelle = 12; stelle >= 0; stelle -= 4) {
    const int ziffer = (wert >> stelle) & 0x0F;
    // 0x0150 skips its leading 0 and builds 1, 15, 150; 0x1234 keeps all four digits. The result
    // is at most 9999, so callers can narrow it to 16 bits.
    if (erste && stelle == 12 && ziffer == 0) continue;  // three digits unless the value needs four
    erste = false;
    if (ziffer > 9) return std::nullopt;
    nr = nr * 10 + ziffer;
  }
  return nr;
}

void SatzZeilen(const std::uint8_t* satz, std::size_t basis, std::size_t abstand, TafelZellen& zellen) {
  for (int r = 1; r <= kTextZeilen; ++r) {
    const std::uint8_t* zeile = satz + basis + abstand * static_cast<std::size_t>(r);
    for (int s = 0; s < kSpalten; ++s) zellen[static_cast<std::size_t>((r - 1) * kSpalten + s)].Zeichen = zeile[s];
  }
}

void ConvertPage(TafelZellen& zellen) {
  for (int r = 0; r < kTextZeilen; ++r) {
    TafelZelle* zeile = zellen.data() + r * kSpalten;
    int vorder = 7;
    int hinter = 0;
    bool vorlauf = true;
    bool doppelt = false;
    bool ende = false;
    for (int s = 0; s < kSpalten; ++s) {
      TafelZelle& z = zeile[s];
      if (vorlauf) {
        if (z.Zeichen == 32) z.Zeichen = kZeichenTabFueller;
        if (z.Zeichen >= 32) vorlauf = false;
      }
      const std::uint8_t c = z.Zeichen;
      // The low three bits are the colour: 4 and 20 both give 4. Colours and flags start afresh on
      // each row.
      if (c <= 7 || (c >= 16 && c <= 23)) {
        vorder = c & 7;
      } else if (c == 13) {
        doppelt = true;
      } else if (c == 28) {
        hinter = 0;
      } else if (c == 29) {
        hinter = vorder;
      } else if (c == kZeichenZeilenende) {
        ende = true;
      } else {
        // The codes 4, 29, 7 before a letter give it 7 * 256 + 4 * 4096 = 0x4700.
        z.Attr = static_cast<std::uint16_t>(vorder * 256 + hinter * 4096);
      }
      // ende stays set, so code 12 fills a double-height row from its row end on, and in any case
      // its last cell.
      if (doppelt && (ende || s == kSpalten - 1)) z = TafelZelle{12, attr::Layout};
    }
    if (!doppelt || r == kTextZeilen - 1) continue;
    // The row below shows the lower halves: it is rebuilt from this one.
    TafelZelle* unten = zeile + kSpalten;
    bool gross = false;
    for (int s = 0; s < kSpalten; ++s) {
      const TafelZelle& o = zeile[s];
      if (o.Zeichen == 12) gross = false;
      if (o.Zeichen == 13) gross = true;
      // Codes are copied down at their own columns; only the cells between a 13 and the next 12
      // become lower halves.
      if (o.Zeichen < 32) unten[s] = TafelZelle{o.Zeichen, static_cast<std::uint16_t>(o.Attr | attr::Layout)};
      else unten[s] = gross ? UnterZeileZelle : NormalZelle;
    }
    unten[kSpalten - 1].Zeichen = kZeichenZeilenende;
    ++r;  // the lower row is done
  }
}

}  // namespace kavro::teletext::editor
