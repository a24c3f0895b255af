/*
 * Walks a folder of multi-page files and hands out one page per call. NaechsteDatei opens the next
 * usable file and sets its page number, first sub-page and count of pages left; ReadPage uses
 * these up and asks for another file when none are left. That state lasts between calls, so a file
 * is read over several of them.
 */
#include "teletext/editor/ImportNewsMax.h"

#include <array>

#include "teletext/editor/ImportEp1.h"

namespace kavro::teletext::editor {

std::optional<int> NewsMaxSeite(const std::string& dateiName) {
  const std::size_t trenner = dateiName.find('_');
  if (trenner == std::string::npos) return std::nullopt;
  const auto nr = Ziffern(dateiName.substr(0, trenner));
  if (!nr || *nr < 100 || *nr > 899) return std::nullopt;
  return nr;
}

NewsMaxLeser::NewsMaxLeser(const std::filesystem::path& ordner) : dateien_(DateienMitEndung(ordner, ".nmd")) {
  Ende = dateien_.empty();
}

bool NewsMaxLeser::NaechsteDatei() {
  datei_.reset();
  while (naechste_ < dateien_.size()) {
    const std::filesystem::path& pfad = dateien_[naechste_++];
    auto d = ImportDatei::Oeffnen(pfad);
    if (!d) continue;
    std::array<std::uint8_t, kNewsMaxKopf> kopf{};
    if (d->Lies(kopf.data(), kopf.size()) < 2 || kopf[0] != 'N' || kopf[1] != 'D') continue;
    // The division drops the header: 3060 bytes give 3 pages. A size of 0 from a failed size query
    // skips the file.
    const auto seiten = static_cast<int>(d->Groesse() / kNewsMaxSeite);
    const auto nr = NewsMaxSeite(pfad.filename().string());
    if (seiten == 0 || !nr) continue;
    datei_ = std::move(d.value());
    name_ = pfad.filename().string();
    seite_ = *nr;
    rest_ = seiten;
    unter_ = seiten == 1 ? 0 : 1;
    return true;
  }
  return false;
}

void NewsMaxLeser::ReadPage(LeserZiel& z) {
  Gelesen = false;
  while (!Gelesen) {
    if (rest_ > 0 && unter_ > 99) {
      Hinweis += name_ + "\n";
      rest_ = 0;
    }
    if (rest_ == 0 && !NaechsteDatei()) break;
    const BinaerBlock b = LiesBlock(*datei_);
    datei_->Ueberspringen(kBlockKopf);
    --rest_;
    // A block with no more than its header row ends this file early, whatever page count its size
    // gave.
    if (!b.IstSeite()) {
      rest_ = 0;
      continue;
    }
    const PageKey key = MakePageKey(static_cast<std::uint16_t>(seite_), static_cast<std::uint8_t>(unter_));
    BlockInZellen(b, z.seite.Zellen);
    z.seite.Tafel.TafelNr = static_cast<std::uint16_t>(seite_);
    z.unterNr = unter_++;
    z.seite.Tafel.Titel = MakeTitel(ImportTitel("NewsMax-" + PageNrToStr(key)));
    Gelesen = true;
  }
  // The run ends once the last file has no page left.
  Ende = (rest_ == 0 || unter_ > 99) && naechste_ >= dateien_.size();
  // After Ende no further call is expected to reach the check at the loop's start, so the last
  // file's leftover pages are noted here.
  if (Ende && rest_ > 0) Hinweis += name_ + "\n";
}

}  // namespace kavro::teletext::editor
