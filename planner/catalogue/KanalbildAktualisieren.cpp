#include "planner/catalogue/KanalbildAktualisieren.h"

#include <cctype>
#include <optional>
#include <vector>

#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/Videotext.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/Katalog.h"
#include "platform/Files.h"

namespace kavro::planner::catalogue {

using texts::GetTextSprache;

namespace {

bool Zahl(const std::string& t, int& wert) {
  if (t.empty()) return false;
  int n = 0;
  for (const char c : t) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    n = n * 10 + (c - '0');
  }
  wert = n;
  return true;
}

struct Eintrag {
  std::int32_t DatenID = 0;
  std::int32_t BildNr = 0;
  std::string Name;
};

// The item leaves both grids (every row that shows it).
void ZeilenEntfernen(Katalog& k, std::int32_t datenID) {
  for (KatalogGrid* g : {&k.grdBlock, &k.grdGrafik}) {
    std::vector<std::int32_t> koepfe;
    for (int r = 1; r < g->RowCount(); ++r)
      if (const common::TTabObjekt* o = g->Objekt(r); o && o->block) koepfe.push_back(o->blockid);
    k.DateiZeilenEntfernen(datenID, *g, koepfe);
  }
}

}  // namespace

bool KanalbildSeiteAusName(const std::string& name, int& seite, int& unterseite) {
  if (name.size() < 7) return false;
  return Zahl(name.substr(1, 3), seite) && Zahl(name.substr(5, 2), unterseite);
}

bool KanalbilderAktualisieren(Katalog& katalog, KatalogGrid& grid, exchange::KanalbildSender& sender) {
  const HauptfensterDienste& h = Hauptfenster();
  // However it ends, the transfer window is left as it was before: its
  // status line names its own jobs, not the last page made here.
  struct Ende {
    exchange::KanalbildSender& sender;
    ~Ende() {
      if (sender.fortschritt) sender.fortschritt(0, 1);
      if (sender.fertig) sender.fertig();
    }
  } ende{sender};
  exchange::Rufen(h.StatusMessage, "HauptfensterDienste.StatusMessage", GetTextSprache(358));
  // A connection for a command: a first connection would set the device up
  // anew and leave the open plan closed.
  if (!exchange::Rufen(h.PlanVerbinden, "HauptfensterDienste.PlanVerbinden", false)) return false;
  const common::KavroZustand& z = common::Zustand();
  if (z.oKavro.Schreibschutz) {
    exchange::Rufen(h.Trennen, "HauptfensterDienste.Trennen");
    return false;
  }

  // A stale index of an earlier run is never read as this one's.
  exchange::VideotextArbeitsDateienLoeschen({".idk"});
  (void)exchange::ZTWDateienErmitteln();
  (void)exchange::KavroLinkStarten(true);
  std::vector<teletext::MischIndexSatz> index;
  if (const auto idk = platform::findNoCase(platform::privateWorkDir(), std::to_string(z.oKavro.KundenNr) + ".idk"))
    index = exchange::IdkLesen(*idk).value_or(std::vector<teletext::MischIndexSatz>{});

  std::vector<Eintrag> eintraege;
  for (int r = 1; r < grid.RowCount(); ++r)
    if (const common::TTabObjekt* o = grid.Objekt(r); o && o->Markiert && o->Videotext)
      eintraege.push_back({o->DatenID, o->BildNr, o->Name});

  // A page whose picture could not be made or sent is still in the pages:
  // its failure is told, and its item is not offered for deletion as gone.
  std::vector<std::string> fehlschlaege;
  const auto weiter = sender.seiteFehlgeschlagen;
  sender.seiteFehlgeschlagen = [&fehlschlaege, weiter](const std::string& zeile) {
    fehlschlaege.push_back(zeile);
    if (weiter) weiter(zeile);
  };
  bool ergebnis = true;
  for (const Eintrag& e : eintraege) {
    int seite = 0, unterseite = 0;
    if (!KanalbildSeiteAusName(e.Name, seite, unterseite)) continue;
    fehlschlaege.clear();
    if (exchange::TafelnEinlesen(&index, static_cast<int>(index.size()), seite, unterseite, true, sender)) continue;
    if (!fehlschlaege.empty()) {
      std::string text;
      for (const std::string& zeile : fehlschlaege) text += (text.empty() ? "" : "\r\n") + zeile;
      texts::MsgBox(text, GetTextSprache(1096), texts::kMbOk | texts::kMbIconError);
      continue;
    }
    const int antwort = texts::MsgBox(GetTextSprache(1290) + " " + e.Name + " " + GetTextSprache(1291) + "\r\n" +
                                          GetTextSprache(1292),
                                      GetTextSprache(1298), texts::kMbYesNoCancel | texts::kMbIconWarning);
    if (antwort == texts::kIdYes) {
      // The device copy goes by its file number, the catalogue item by its
      // DatenID.
      if (exchange::ClipAusGeraetLoeschen(e.BildNr)) {
        bool imPlan = false;
        std::vector<std::int32_t> bloecke, ordner;
        if (exchange::DatenLoeschen(e.DatenID, imPlan, bloecke, ordner)) ZeilenEntfernen(katalog, e.DatenID);
        for (const std::int32_t b : bloecke) katalog.AnzahlImGridAktualisieren(katalog.grdBlock, b);
      }
    } else if (antwort != texts::kIdNo) {
      ergebnis = false;
      break;
    }
  }
  sender.seiteFehlgeschlagen = weiter;
  exchange::Rufen(h.Trennen, "HauptfensterDienste.Trennen");
  return ergebnis;
}

}  // namespace kavro::planner::catalogue
