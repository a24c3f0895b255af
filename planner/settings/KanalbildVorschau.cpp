/*
 * Finds the first page of a range that can be drawn and hands back its picture together with the
 * index entry behind it. KanalbildVorschauErzeugen deletes the old .idk files, starts KavroLink
 * and only then reads the index, so that one left from an earlier run is not taken for the new
 * one. VorschauSeiteSuchen judges success by the picture file alone, as the renderer's own result
 * is discarded.
 */
#include "planner/settings/KanalbildVorschau.h"

#include <string>
#include <system_error>

#include "common/DatenLog.h"
#include "common/Records.h"
#include "exchange/KanalbildZeichnen.h"
#include "exchange/Kanalbilder.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"
#include "teletext/HtmlKonv.h"

namespace kavro::planner::settings {

namespace fs = std::filesystem;
namespace tt = teletext;

std::optional<tt::MischIndexSatz> VorschauSeiteSuchen(const std::vector<tt::MischIndexSatz>& index,
                                                      const TafelBereich& bereich, const fs::path& ztBmp,
                                                      const std::function<void(const tt::MischIndexSatz&)>& rendern) {
  for (const tt::MischIndexSatz& e : index) {
    if (e.TafelNr < 100) break;
    std::error_code ec;
    // Removed before every entry, so a file found after rendern was drawn for this entry and not
    // left by an earlier one. A missing file is no error, and ec keeps the call from throwing.
    fs::remove(ztBmp, ec);
    // The mask drops bit 7 for the range test only: 0x85 is tested as sub-page 5, while rendern
    // gets the entry with its flag.
    if (bereich.Enthaelt(e.TafelNr, e.UnterNr & 0x7F)) {
      rendern(e);
      if (fs::exists(ztBmp, ec)) return e;
    }
  }
  return std::nullopt;
}

std::optional<KanalbildVorschau> KanalbildVorschauErzeugen(const TafelBereich& bereich) {
  common::KavroZustand& z = common::Zustand();
  // The page list of the formula, as the channel-picture job reads it.
  if (z.ZTWDateien.empty()) (void)exchange::ZTWDateienErmitteln();

  exchange::VideotextArbeitsDateienLoeschen({".idk"});
  (void)exchange::KavroLinkStarten(true);
  const auto idk = platform::findNoCase(platform::privateWorkDir(), std::to_string(z.oKavro.KundenNr) + ".idk");
  const auto index = idk ? exchange::IdkLesen(*idk) : std::nullopt;
  if (!index) {
    common::DatenLogSchreiben("Channel-picture preview: KavroLink made no page index");
    return std::nullopt;
  }
  const fs::path bild = exchange::KanalbildGeraetAktuell().Arbeitsordner / tt::kZtBmp;
  exchange::KanalbildSender sender;
  sender.seiteFehlgeschlagen = [](const std::string& zeile) {
    common::DatenLogSchreiben("Channel-picture preview: " + zeile);
  };
  const auto seite = VorschauSeiteSuchen(*index, bereich, bild, [&](const tt::MischIndexSatz& e) {
    (void)exchange::TafelnEinlesen(&*index, static_cast<int>(index->size()), e.TafelNr, e.UnterNr, false, sender);
  });
  if (!seite) return std::nullopt;
  return KanalbildVorschau{bild, *seite};
}

}  // namespace kavro::planner::settings
