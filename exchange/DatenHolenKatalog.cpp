#include "exchange/DatenHolenKatalog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/ClipName.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/PlanZustand.h"

namespace kavro::exchange {

namespace {

using common::DatenArray;
using common::PDatenArray;

bool InListe(const PDatenArray& liste, std::int32_t nr) {
  return std::any_of(liste.begin(), liste.end(), [nr](const DatenArray& e) { return e.Nr == nr; });
}

void InOrdnerNullWennOhneOrdner(std::int32_t nr) {
  common::cDatenVerzeichnis v;
  v.SetFilter(common::Filter::gleich("DatenID", nr));
  if (v.Anzahl() > 0) return;
  v.SetFilter({});
  v.DatenID = nr;
  v.VerzeichnisID = 0;
  v.Speichern();
}

void Anlegen(const DatenArray& e) {
  common::cDaten d;
  if (!d.LadenDatenID(e.Nr)) {
    d.DatenID = e.Nr;
    d.Neu = true;
    d.BildNr = std::to_string(e.BildNr);
    d.Name = ClipName(e.Name);
    d.SubNr = e.SubNr;
    d.Format = e.GrafikFormat;
    d.Grafik = e.Grafik;
    d.Video = !e.Grafik;
    d.Zeit = e.Frames;
    d.Speichern();
  }
  InOrdnerNullWennOhneOrdner(e.Nr);
}

// Block rows that show the logo (logo choice = its BildNr + 1) show none.
void LogoAusBloeckenNehmen(std::int32_t logoWahl) {
  common::TDataSets* form = common::DatenForm();
  if (!form) return;
  common::DataSet& d = form->dSetDatenBlock();
  d.setFilter({});
  d.setFiltered(false);
  std::vector<std::int32_t> zeilen;
  for (d.first(); !d.eof(); d.next()) {
    const std::string e = d.asString("Eigenschaften").valueOr(std::string());
    const auto logo = common::Ziffern(e, 2, 3);
    if (logo && *logo == logoWahl) zeilen.push_back(d.asInteger("DatenBlockID").valueOr(0));
  }
  for (const std::int32_t id : zeilen) {
    common::cDatenBlock b;
    if (!b.LadenDatenBlockID(id)) continue;
    b.LogoNr = 0;
    b.DatenDesBlocksSpeichern();
  }
}

void Entfernen(std::int32_t nr, int grundText) {
  bool imPlan = false;
  std::vector<std::int32_t> bloecke, ordner;
  if (!DatenLoeschen(nr, imPlan, bloecke, ordner)) {
    common::LogSchreiben("Catalogue item " + std::to_string(nr) + " could not be deleted");
    return;
  }
  const std::string grund = texts::GetTextSprache(grundText) + " " + std::to_string(nr) + texts::GetTextSprache(1245);
  common::LogSchreiben(grund);
  Plan().SendenNoetig(grund);
}

}  // namespace

void ArchivMarkeSetzen(std::int32_t nr, bool archiviert) {
  auto& nicht = Plan().NichtArchiviert;
  std::erase(nicht, nr);
  if (!archiviert) nicht.push_back(nr);
  common::cDaten d;
  if (d.LadenDatenID(nr) && d.Blind == archiviert) d.FeldAendernDatenID(nr, "Blind", common::Wert{!archiviert});
}

namespace {

// What the operator decided in this opening's device memory comparison
// stands: a file only on the device that was not taken over stays out of the
// catalogue, an item only in the catalogue that was not deleted stays in it.
bool OperatorLiessAus(std::uint8_t unterschied, std::int32_t nr, std::uint8_t gewaehlt) {
  for (const common::RGeraeteSpeicherAbgleichen& e : common::Zustand().GeraeteSpeicherAbgleichListe) {
    const std::int32_t eigene = unterschied == 1 ? e.GeraetBildNr : e.DatenID;
    if (e.Unterschied == unterschied && eigene == nr) return e.Aktion != gewaehlt;
  }
  return false;
}

}  // namespace

void ProofGeraetespeicherArchivtxt(bool listenGelesen) {
  common::KavroZustand& z = common::Zustand();
  const bool offline = z.oKavro.Offline;
  for (std::size_t m = 0; m < z.Geraetespeicher.size(); ++m) {
    const DatenArray& e = z.Geraetespeicher[m];
    if (e.Nr <= 0) {
      common::LogSchreiben("Error in  ProofGeraetespeicherArchivtxt bei m = " + std::to_string(m));
      continue;
    }
    if (OperatorLiessAus(1, e.Nr, 1)) continue;
    Anlegen(e);
    const bool archiviert = offline || std::any_of(z.ArchivSpeicher.begin(), z.ArchivSpeicher.end(), [&](const DatenArray& a) {
                              return a.BildNr == e.BildNr && a.Frames == e.Frames;
                            });
    ArchivMarkeSetzen(e.Nr, archiviert);
  }
  // Only the device's own list shows what it no longer holds. Worked
  // without the device, the list is the archive's copy (empty when the
  // archive never got one): a look at the plan drops no item from its blocks.
  if (!listenGelesen || offline) return;

  common::cDaten alle;
  alle.AlleLaden();
  struct Kandidat {
    std::int32_t nr;
    bool logo;
    std::string bildNr;
  };
  std::vector<Kandidat> kandidaten;
  for (const auto& d : alle.AlleDaten) kandidaten.push_back({d->DatenID, d->Logo, d->BildNr});
  for (const Kandidat& k : kandidaten) {
    if (k.nr > 0 && k.nr < common::ErsteBildNr) {
      if (!InListe(z.Geraetespeicher, k.nr) && !InListe(z.ArchivSpeicher, k.nr) && !OperatorLiessAus(4, k.nr, 2))
        Entfernen(k.nr, 902);
    } else if (k.logo && k.bildNr != "0" && !k.bildNr.empty()) {
      if (InListe(z.GeraeteDateien, k.nr) || InListe(z.ArchivDateien, k.nr)) continue;
      Entfernen(k.nr, 1963);
      LogoAusBloeckenNehmen(std::stoi(k.bildNr) + 1);
    }
  }
}

}  // namespace kavro::exchange
