/*
 * Keeps the list of a content run's rows and blocks in a small text file, so that it survives the
 * program. Every change is a full round: Lesen parses the file into an Inhalt, the function alters
 * that in memory, and Schreiben replaces the file. Nothing is cached between calls, so the file is
 * the only state. A row moves from open (nummer 0) through InhaltJournalZiel to
 * InhaltJournalGeliefert, and InhaltJournalGesichert finally drops what the saved tables hold. An
 * empty path means no record.
 */
#include "exchange/InhaltJournal.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <type_traits>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKopf = "[Inhalt]";
constexpr const char* kSchluessel = "Zeile";
constexpr const char* kBlockSchluessel = "Block";
constexpr char kTrenner = '\t';

// Free text must not carry a tab or line break, or it would shift the fields or split the record
// when read back. The change is lasting: such a character comes back as a space.
std::string OhneTrenner(std::string s) {
  std::replace(s.begin(), s.end(), kTrenner, ' ');
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

// Text that is no number, is empty or exceeds 32 bits gives 0, as from_chars then leaves n alone;
// "12x" gives 12.
std::int32_t Zahl(const std::string& s) {
  std::int32_t n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

// Empty fields are kept, so positions stay fixed: "5\t\tx" gives "5", "" and "x". An empty value
// gives one empty field.
std::vector<std::string> Felder(const std::string& wert) {
  std::vector<std::string> felder;
  std::size_t anfang = 0;
  for (;;) {
    const std::size_t ende = wert.find(kTrenner, anfang);
    felder.push_back(wert.substr(anfang, ende == std::string::npos ? std::string::npos : ende - anfang));
    if (ende == std::string::npos) return felder;
    anfang = ende + 1;
  }
}

// "<number>\t<block>\t<folder>\t<name>\t<source>\t<target>\t<player>": a
// record of an earlier version ends with the source.
std::optional<InhaltJournalZeile> ZeileLesen(const std::string& wert) {
  const std::vector<std::string> felder = Felder(wert);
  // Without a source the row could neither be found again nor sent. The two later numbers are
  // optional and keep their default 0.
  if (felder.size() < 5 || felder[4].empty()) return std::nullopt;
  InhaltJournalZeile z;
  z.nummer = Zahl(felder[0]);
  z.blockID = Zahl(felder[1]);
  z.verzeichnisID = Zahl(felder[2]);
  z.name = felder[3];
  z.quelle = felder[4];
  if (felder.size() > 5) z.ziel = Zahl(felder[5]);
  if (felder.size() > 6) z.player = Zahl(felder[6]);
  return z;
}

// "<id>\t<name>\t<colour>\t<player>\t<logo>\t<banner logo>\t<audio set>\t<audio
// channel>\t<mark 3>\t<mark 4>".
std::optional<InhaltJournalBlock> BlockLesen(const std::string& wert) {
  const std::vector<std::string> f = Felder(wert);
  if (f.size() < 10) return std::nullopt;
  InhaltJournalBlock b;
  b.blockID = Zahl(f[0]);
  b.name = f[1];
  b.farbe = Zahl(f[2]);
  b.player = Zahl(f[3]);
  b.logoNr = Zahl(f[4]);
  b.bannerLogoNr = Zahl(f[5]);
  b.audioGesetzt = Zahl(f[6]) != 0;
  b.audiokanal = Zahl(f[7]);
  b.kennung3 = Zahl(f[8]) != 0;
  b.kennung4 = Zahl(f[9]);
  // Block number 0 is no block, and it is also what an unreadable number turns into.
  if (b.blockID == 0) return std::nullopt;
  return b;
}

struct Inhalt {
  std::vector<InhaltJournalZeile> zeilen;
  std::vector<InhaltJournalBlock> bloecke;
};

// A missing or unreadable file gives an empty result, not an error. Lines without "=" such as the
// section header, and values that do not parse, are passed over.
Inhalt Lesen(const fs::path& datei) {
  Inhalt inhalt;
  if (datei.empty()) return inhalt;
  std::ifstream ein(datei, std::ios::binary);
  std::string zeile;
  while (std::getline(ein, zeile)) {
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    const std::size_t gleich = zeile.find('=');
    if (gleich == std::string::npos) continue;
    const std::string wert = zeile.substr(gleich + 1);
    // Only the start of the key is compared. The number behind it is ignored, so the order of the
    // lines in the file is the order of the rows.
    if (zeile.rfind(kSchluessel, 0) == 0) {
      if (auto z = ZeileLesen(wert)) inhalt.zeilen.push_back(std::move(*z));
    } else if (zeile.rfind(kBlockSchluessel, 0) == 0) {
      if (auto b = BlockLesen(wert)) inhalt.bloecke.push_back(std::move(*b));
    }
  }
  return inhalt;
}

bool Schreiben(const fs::path& datei, const Inhalt& inhalt) {
  std::error_code ec;
  // Blocks are kept only for the sake of rows: without a row the file goes, even if blocks are
  // left. Removing a file that is not there counts as success.
  if (inhalt.zeilen.empty()) {
    fs::remove(datei, ec);
    if (ec) common::DatenLogSchreiben("The content send record could not be removed: " + datei.string());
    return !ec;
  }
  // Puts the separator before a value, and cleans it if it is text, so each written record has the
  // number of fields its reader expects.
  const auto t = [](const auto& wert) {
    if constexpr (std::is_same_v<std::decay_t<decltype(wert)>, std::string>)
      return kTrenner + OhneTrenner(wert);
    else
      return kTrenner + std::to_string(wert);
  };
  std::string text = std::string(kKopf) + "\r\n";
  for (std::size_t i = 0; i < inhalt.zeilen.size(); ++i) {
    const InhaltJournalZeile& z = inhalt.zeilen[i];
    // Keys are numbered anew from 1 at each write, so they name a place in the file and not a
    // lasting row.
    text += kSchluessel + std::to_string(i + 1) + "=" + std::to_string(z.nummer) + t(z.blockID) +
            t(z.verzeichnisID) + t(z.name) + t(z.quelle) + t(z.ziel) + t(z.player) + "\r\n";
  }
  for (std::size_t i = 0; i < inhalt.bloecke.size(); ++i) {
    const InhaltJournalBlock& b = inhalt.bloecke[i];
    text += kBlockSchluessel + std::to_string(i + 1) + "=" + std::to_string(b.blockID) + t(b.name) + t(b.farbe) +
            t(b.player) + t(b.logoNr) + t(b.bannerLogoNr) + t(b.audioGesetzt ? 1 : 0) + t(b.audiokanal) +
            t(b.kennung3 ? 1 : 0) + t(b.kennung4) + "\r\n";
  }
  // An error here is not looked at, since the write below then fails and reports it.
  fs::create_directories(datei.parent_path(), ec);
  if (auto r = platform::writeFileAtomic(datei, text); !r) {
    common::DatenLogSchreiben("The content send record could not be written: " + datei.string() + ": " +
                              r.error().text);
    return false;
  }
  return true;
}

// The first row of that source and block not delivered.
InhaltJournalZeile* Offen(Inhalt& inhalt, const std::string& quelle, std::int32_t blockID) {
  const auto it = std::find_if(inhalt.zeilen.begin(), inhalt.zeilen.end(), [&](const InhaltJournalZeile& z) {
    // The file holds the cleaned source, so the caller's source is cleaned too before comparing.
    // With two equal rows the first is taken until it has a number, then the second.
    return z.nummer == 0 && z.blockID == blockID && z.quelle == OhneTrenner(quelle);
  });
  return it == inhalt.zeilen.end() ? nullptr : &*it;
}

}  // namespace

fs::path InhaltJournalDatei() {
  const common::KavroZustand& z = common::Zustand();
  if (z.pfad.DataGeraet.empty() || z.oKavro.KundenNr <= 0) return {};
  return fs::path(z.pfad.DataGeraet) / "Inhaltssenden.ini";
}

std::vector<InhaltJournalZeile> InhaltJournalLesen(const fs::path& datei) { return Lesen(datei).zeilen; }

std::vector<InhaltJournalBlock> InhaltJournalBloeckeLesen(const fs::path& datei) { return Lesen(datei).bloecke; }

bool InhaltJournalBeginnen(const fs::path& datei, const std::vector<InhaltJournalZeile>& neu,
                           const std::vector<InhaltJournalBlock>& bloecke) {
  if (datei.empty()) return false;
  Inhalt inhalt = Lesen(datei);
  // Open rows of an earlier run go, delivered ones stay until a save confirms them.
  std::erase_if(inhalt.zeilen, [](const InhaltJournalZeile& z) { return z.nummer == 0; });
  for (InhaltJournalZeile z : neu) {
    // The caller's rows start as not sent, whatever numbers they carry.
    z.nummer = 0;
    z.ziel = 0;
    inhalt.zeilen.push_back(std::move(z));
  }
  for (const InhaltJournalBlock& b : bloecke) {
    const bool da = std::any_of(inhalt.bloecke.begin(), inhalt.bloecke.end(),
                                [&](const InhaltJournalBlock& n) { return n.blockID == b.blockID; });
    if (!da) inhalt.bloecke.push_back(b);
  }
  return Schreiben(datei, inhalt);
}

void InhaltJournalZiel(const fs::path& datei, const std::string& quelle, std::int32_t blockID, std::int32_t ziel) {
  if (datei.empty() || ziel <= 0) return;
  Inhalt inhalt = Lesen(datei);
  InhaltJournalZeile* z = Offen(inhalt, quelle, blockID);
  // The file is not rewritten for a number already noted.
  if (!z || z->ziel == ziel) return;
  z->ziel = ziel;
  Schreiben(datei, inhalt);
}

void InhaltJournalGeliefert(const fs::path& datei, const std::string& quelle, std::int32_t blockID,
                            std::int32_t nummer) {
  if (datei.empty() || nummer == 0) return;
  Inhalt inhalt = Lesen(datei);
  InhaltJournalZeile* z = Offen(inhalt, quelle, blockID);
  if (!z) return;
  // From here on Offen passes over the row. Its ziel stays as noted, but nummer is what marks it
  // as delivered.
  z->nummer = nummer;
  Schreiben(datei, inhalt);
}

void InhaltJournalGesichert(const fs::path& datei, bool laufAktiv) {
  if (datei.empty()) return;
  std::error_code ec;
  if (!fs::exists(datei, ec)) return;
  // The saved tables hold the blocks; only the rows still to send stay.
  Inhalt rest;
  // When no run is active rest stays empty, and Schreiben then removes the file. Rows that stay
  // keep their ziel, so a transfer already started can still be recognised.
  if (laufAktiv) {
    for (InhaltJournalZeile& z : Lesen(datei).zeilen)
      if (z.nummer == 0) rest.zeilen.push_back(std::move(z));
  }
  Schreiben(datei, rest);
}

}  // namespace kavro::exchange
