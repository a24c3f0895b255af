#include "exchange/InhaltJournal.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "platform/Files.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kKopf = "[Inhalt]";
constexpr const char* kSchluessel = "Zeile";
constexpr char kTrenner = '\t';

std::string OhneTrenner(std::string s) {
  std::replace(s.begin(), s.end(), kTrenner, ' ');
  std::replace(s.begin(), s.end(), '\n', ' ');
  std::replace(s.begin(), s.end(), '\r', ' ');
  return s;
}

std::int32_t Zahl(const std::string& s) {
  std::int32_t n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

// "<number>\t<block>\t<folder>\t<name>\t<source>": the source last, whole.
std::optional<InhaltJournalZeile> ZeileLesen(const std::string& wert) {
  std::vector<std::string> felder;
  std::size_t anfang = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t ende = wert.find(kTrenner, anfang);
    if (ende == std::string::npos) return std::nullopt;
    felder.push_back(wert.substr(anfang, ende - anfang));
    anfang = ende + 1;
  }
  InhaltJournalZeile z;
  z.nummer = Zahl(felder[0]);
  z.blockID = Zahl(felder[1]);
  z.verzeichnisID = Zahl(felder[2]);
  z.name = felder[3];
  z.quelle = wert.substr(anfang);
  if (z.quelle.empty()) return std::nullopt;
  return z;
}

bool Schreiben(const fs::path& datei, const std::vector<InhaltJournalZeile>& zeilen) {
  std::error_code ec;
  if (zeilen.empty()) {
    fs::remove(datei, ec);
    if (ec) common::DatenLogSchreiben("The content send record could not be removed: " + datei.string());
    return !ec;
  }
  std::string text = std::string(kKopf) + "\r\n";
  for (std::size_t i = 0; i < zeilen.size(); ++i) {
    const InhaltJournalZeile& z = zeilen[i];
    text += kSchluessel + std::to_string(i + 1) + "=" + std::to_string(z.nummer) + kTrenner +
            std::to_string(z.blockID) + kTrenner + std::to_string(z.verzeichnisID) + kTrenner + OhneTrenner(z.name) +
            kTrenner + OhneTrenner(z.quelle) + "\r\n";
  }
  fs::create_directories(datei.parent_path(), ec);
  if (auto r = platform::writeFileAtomic(datei, text); !r) {
    common::DatenLogSchreiben("The content send record could not be written: " + datei.string() + ": " +
                              r.error().text);
    return false;
  }
  return true;
}

}  // namespace

fs::path InhaltJournalDatei() {
  const common::KavroZustand& z = common::Zustand();
  if (z.pfad.DataGeraet.empty() || z.oKavro.KundenNr <= 0) return {};
  return fs::path(z.pfad.DataGeraet) / "Inhaltssenden.ini";
}

std::vector<InhaltJournalZeile> InhaltJournalLesen(const fs::path& datei) {
  std::vector<InhaltJournalZeile> zeilen;
  if (datei.empty()) return zeilen;
  std::ifstream ein(datei, std::ios::binary);
  std::string zeile;
  while (std::getline(ein, zeile)) {
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    if (zeile.rfind(kSchluessel, 0) != 0) continue;
    const std::size_t gleich = zeile.find('=');
    if (gleich == std::string::npos) continue;
    if (auto z = ZeileLesen(zeile.substr(gleich + 1))) zeilen.push_back(std::move(*z));
  }
  return zeilen;
}

bool InhaltJournalBeginnen(const fs::path& datei, const std::vector<InhaltJournalZeile>& neu) {
  if (datei.empty()) return false;
  std::vector<InhaltJournalZeile> zeilen;
  for (InhaltJournalZeile& z : InhaltJournalLesen(datei))
    if (z.nummer != 0) zeilen.push_back(std::move(z));
  for (InhaltJournalZeile z : neu) {
    z.nummer = 0;
    zeilen.push_back(std::move(z));
  }
  return Schreiben(datei, zeilen);
}

void InhaltJournalGeliefert(const fs::path& datei, const std::string& quelle, std::int32_t blockID,
                            std::int32_t nummer) {
  if (datei.empty() || nummer == 0) return;
  std::vector<InhaltJournalZeile> zeilen = InhaltJournalLesen(datei);
  const auto it = std::find_if(zeilen.begin(), zeilen.end(), [&](const InhaltJournalZeile& z) {
    return z.nummer == 0 && z.blockID == blockID && z.quelle == OhneTrenner(quelle);
  });
  if (it == zeilen.end()) return;
  it->nummer = nummer;
  Schreiben(datei, zeilen);
}

void InhaltJournalGesichert(const fs::path& datei, bool laufAktiv) {
  if (datei.empty()) return;
  std::error_code ec;
  if (!fs::exists(datei, ec)) return;
  std::vector<InhaltJournalZeile> zeilen;
  if (laufAktiv) {
    for (InhaltJournalZeile& z : InhaltJournalLesen(datei))
      if (z.nummer == 0) zeilen.push_back(std::move(z));
  }
  Schreiben(datei, zeilen);
}

}  // namespace kavro::exchange
