/*
 * Reads pages stored one to a file, either from a single open file or from a whole folder. Both
 * readers go through Ep1Lesen, which skips the lead-in and fills the cells. The folder reader
 * takes page and sub-page from the file name, since it reads neither from the file's bytes.
 */
#include "teletext/editor/ImportEp1.h"

namespace kavro::teletext::editor {

std::optional<int> Ziffern(const std::string& text) {
  // The length limit keeps the value at 99999 or less, so the int cannot overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::optional<PageKey> Ep1Name(const std::string& dateiName) {
  std::size_t trenner = dateiName.find('_');
  if (trenner == std::string::npos) trenner = dateiName.find('.');
  if (trenner == std::string::npos) return std::nullopt;
  // "150_02.ep1" and "150.02.ep1" both give page 150, sub-page 2. "150.ep1" is refused, because
  // "ep1" is then taken as the sub-page.
  const std::size_t punkt = dateiName.find('.', trenner + 1);
  const auto seite = Ziffern(dateiName.substr(0, trenner));
  const auto unter = Ziffern(dateiName.substr(trenner + 1, punkt == std::string::npos ? std::string::npos : punkt - trenner - 1));
  if (!seite || !unter || *seite < 100 || *seite > 899 || *unter > 99) return std::nullopt;
  return MakePageKey(static_cast<std::uint16_t>(*seite), static_cast<std::uint8_t>(*unter));
}

bool Ep1Lesen(ImportDatei& datei, TafelZellen& zellen) {
  datei.Ueberspringen(kEp1Vorspann);
  const BinaerBlock b = LiesBlock(datei);
  if (b.IstSeite()) BlockInZellen(b, zellen);
  return b.IstSeite();
}

void Ep1Leser::ReadPage(LeserZiel& z) {
  Gelesen = Ep1Lesen(datei_, z.seite.Zellen);
  Ende = true;
}

Ep1OrdnerLeser::Ep1OrdnerLeser(const std::filesystem::path& ordner) : dateien_(DateienMitEndung(ordner, ".ep1")) {
  Ende = dateien_.empty();
}

void Ep1OrdnerLeser::ReadPage(LeserZiel& z) {
  // Every file is read to its own end: the run goes on with the next file
  // (a file that ends right behind its page does not end the run).
  Gelesen = false;
  while (!Gelesen && naechste_ < dateien_.size()) {
    const std::filesystem::path& pfad = dateien_[naechste_++];
    const auto key = Ep1Name(pfad.filename().string());
    if (!key) continue;
    auto d = ImportDatei::Oeffnen(pfad);
    if (!d) continue;
    Gelesen = Ep1Lesen(d.value(), z.seite.Zellen);
    if (!Gelesen) continue;
    z.seite.Tafel.TafelNr = KeyPage(*key);
    z.unterNr = KeySub(*key);
    z.seite.Tafel.Titel = MakeTitel(ImportTitel("EP1-n-" + PageNrToStr(*key)));
  }
  // If the remaining files give no page, the call ends with Gelesen false and Ende true.
  Ende = naechste_ >= dateien_.size();
}

}  // namespace kavro::teletext::editor
