/*
 * Picks the folder a chooser starts at and repeats the choice until ArchivPruefen accepts it or
 * the operator cancels. The chooser itself is passed in by the caller, and the accepted folder is
 * only returned, not stored.
 */
#include "planner/settings/ArchivWahl.h"

#include <filesystem>
#include <system_error>

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "planner/settings/EinstellungsTexte.h"
#include "planner/settings/GeraetPruefung.h"

namespace kavro::planner::settings {

namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

constexpr int kTextArchivNichtIn = 2467;  // "Das Archiv darf sich nicht in dem Ordner befinden:"

}  // namespace

std::string ArchivStartOrdner(const std::string& archivFeld, const common::RPfad& pfad) {
  std::error_code ec;
  const std::string ordner = ArchivOrdner(archivFeld);
  for (fs::path p = ordner; !ordner.empty() && !p.empty(); p = p.parent_path()) {
    if (fs::is_directory(p, ec)) return p.string();
    // The parent of a root is the root itself, so without this break a root that is not a
    // directory would keep the loop running forever.
    if (p == p.parent_path()) break;
  }
  return (fs::path(pfad.Data) / "Archiv").string();
}

std::optional<std::string> ArchivOrdnerWaehlen(const std::string& archivFeld, std::int32_t geraeteNr,
                                               const common::RPfad& pfad, const OrdnerWaehler& waehlen) {
  std::string start = ArchivStartOrdner(archivFeld, pfad);
  while (true) {
    // A missing chooser counts as a cancel, which also ends the loop.
    const std::optional<std::string> gewaehlt = waehlen ? waehlen(start) : std::nullopt;
    if (!gewaehlt || gewaehlt->empty()) return std::nullopt;
    GeraeteEingaben e;
    e.Nr = std::to_string(geraeteNr);
    e.Archiv = *gewaehlt;
    const std::optional<PruefFehler> f = ArchivPruefen(e, pfad);
    if (!f) return *gewaehlt;
    // The short location text is used only when it is the sole complaint; otherwise the check's
    // full text is shown.
    const bool ort = f->Texte.size() == 1 && f->Texte[0] == kTextArchivOrt;
    texts::MsgBox(ort ? GetTextSprache(kTextArchivNichtIn) + " " + *gewaehlt : f->Text, GetTextSprache(kTitelArchiv),
                  texts::kMbIconWarning | texts::kMbOk);
    start = *gewaehlt;
  }
}

}  // namespace kavro::planner::settings
