// Steps 17 and 20 of a content send: the catalogue record of the item, and
// its entries in the in-memory device memory list and its archive copy, and
// the last clip number used in the per-device INI.
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "exchange/DateiSendenFormat.h"
#include "common/Log.h"
#include "exchange/DateiEigenschaften.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/Konvertierung.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace fs = std::filesystem;

namespace kavro::exchange {

using E = TDateiUebertragenError;

fs::path ArchivKopie(std::int32_t nummer, bool konvertiert) {
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  if (archiv.empty()) return {};
  char name[24];
  std::snprintf(name, sizeof name, "%.4d%s", static_cast<int>(nummer), konvertiert ? ".ts" : ".mpg");
  return fs::path(archiv) / name;
}

namespace {

bool ArchivKopieDa(const SendeLauf& lauf) {
  const fs::path kopie = ArchivKopie(lauf.ziel, lauf.konvertiert);
  std::error_code ec;
  return !kopie.empty() && fs::is_regular_file(kopie, ec);
}

// The rate code as the content number keeps it: 25 frames per second are 0.
std::int32_t RateImWort(std::int32_t rateCode) { return rateCode == 25 ? 0 : rateCode; }

// The list entry of the sent item.
void EintragFuellen(common::DatenArray& e, const SendeLauf& lauf) {
  const DateiSendenDaten& d = lauf.d;
  e.Nr = e.BildNr = d.iNummer;
  e.Name = d.sName;
  e.Grafik = d.bGrafik;
  e.Frames = d.bGrafik ? d.iFrames : lauf.zeit;
  e.Zeit = lauf.zeit;
  e.Groesse = static_cast<std::int32_t>(d.iGroesse);
  e.SubNr = d.iSubNr;
  e.GrafikFormat = static_cast<std::uint16_t>(d.iFormat);
  e.FrameRateCode = d.iFrameRateCode == 0 ? 25 : d.iFrameRateCode;  // audio items: 65536
}

void InListeEintragen(common::PDatenArray& liste, const SendeLauf& lauf, bool nurNeu) {
  std::int32_t index = -1;
  if (common::BildNrSuchen(liste, lauf.d.iNummer, index)) {
    if (!nurNeu) EintragFuellen(liste[static_cast<std::size_t>(index)], lauf);
    return;
  }
  common::DatenArray e;
  EintragFuellen(e, lauf);
  liste.push_back(e);
}

// Step 18: the large thumbnail, taken from the clip (an audio item's from its
// source) where the small one was, and the record saved again with it.
void GrossesThumbnail(SendeLauf& lauf, common::cDaten& eintrag) {
  const DateiSendenDaten& d = lauf.d;
  const common::KavroZustand& z = common::Zustand();
  if (!d.bImage || z.oKavro.RedundanzVerbindung) return;
  lauf.anzeige.setMessage(SendeText(1982));
  const fs::path gross = platform::privateWorkDir() / "ThumbBig.jpg";
  std::error_code ec;
  fs::remove(gross, ec);  // an older picture must not pass for this item's
  std::int32_t sekunde = SnapshotSekunde.exchange(0);
  std::string fehler;
  SnapshotErstellen(lauf.audio ? lauf.quelle : fs::path(d.strDatei), gross, kThumbnailHoeheGross, fehler, sekunde,
                    d.bGrafik, z.pfad.App);
  if (!fs::is_regular_file(gross, ec)) {
    common::LogSchreiben("DateiSenden->no large thumbnail for " + std::to_string(eintrag.DatenID) + " " + fehler);
    return;
  }
  eintrag.ThumbnailGross = true;
  eintrag.ThumbnailNeu = false;
  eintrag.ThumbnailDatei = gross.string();
  eintrag.Neu = false;  // the row exists now; a second insert would double it
  eintrag.Speichern();
}

}  // namespace

std::int32_t EintragSchreiben(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  const common::KavroGeraet& k = common::Zustand().oKavro;
  common::cDaten eintrag;
  bool neu = true;
  // The display time of an archive picture is editorial: the send measures none.
  std::int32_t archivBildZeit = 0;
  if (!lauf.immerNeu && eintrag.LadenDatenID(lauf.ziel)) {
    if (d.bArchivDatei) {
      neu = false;  // the archive's item keeps its record; only what the send measured changes
      if (eintrag.Grafik && d.iDauer == 0) archivBildZeit = eintrag.Zeit;
    } else if (d.bZurueckgestellt || k.RedundanzVerbindung) {
      neu = !d.bErsetzen;  // a replacement is updated in place
    } else {
      // The old record goes with its thumbnails; the item is written anew.
      eintrag.Loeschen();
      eintrag.Leeren();
      d.bErsetzen = true;
    }
  }
  eintrag.Neu = neu;
  eintrag.BildNr = std::to_string(d.iNummer);
  eintrag.Name = d.sName;
  eintrag.Blind = !ArchivKopieDa(lauf);
  if (d.bImage) {
    eintrag.ThumbnailNeu = true;
    eintrag.ThumbnailDatei = (platform::privateWorkDir() / "Thumb.jpg").string();
  } else {
    eintrag.ThumbnailDatei = d.strDatei;
  }
  Plan().bDatenGeaendert = true;

  DauerFrage frage;
  frage.bGrafik = d.bGrafik;
  frage.format = d.iFormat;
  frage.frames = d.iFrames;
  frage.dauer = d.iDauer;
  frage.kanalbild = d.bKanalbild;
  frage.kanalBildStandzeit = k.KanalBildStandzeit;
  frage.grafikStandzeit = k.GrafikStandzeit;
  frage.fps = lauf.fps;
  DauerAntwort dauer = DauerBestimmen(frage);
  if (dauer.grafik && archivBildZeit > 0) {
    dauer.zeit = archivBildZeit;
    dauer.dauer = lauf.fps > 0 ? static_cast<std::int32_t>(std::lround(archivBildZeit * 25.0 / lauf.fps)) : archivBildZeit;
  }
  d.bGrafik = dauer.grafik;
  d.iDauer = dauer.dauer;
  lauf.zeit = dauer.zeit;
  eintrag.Zeit = dauer.zeit;
  eintrag.Grafik = dauer.grafik;
  eintrag.Video = dauer.video;

  eintrag.DatenID = lauf.ziel;
  eintrag.ZTZehner = d.bKanalbild;
  eintrag.ZTEiner = false;
  eintrag.ZTNurEins = false;
  eintrag.SubNr = d.iSubNr;
  eintrag.Format = static_cast<std::uint16_t>((d.iFormat | RateImWort(lauf.rateCode)) & 0xFFFF);
  eintrag.FrameRateCode = lauf.rateCode == 0 ? 25 : lauf.rateCode;
  if (d.bSpeichern) {
    eintrag.Speichern();
    GrossesThumbnail(lauf, eintrag);
  }
  return eintrag.DatenID;
}

bool ListenSchreiben(SendeLauf& lauf) {
  DateiSendenDaten& d = lauf.d;
  common::KavroZustand& z = common::Zustand();
  if (d.bErsetzen) {
    std::int32_t index = -1;
    if (common::BildNrImGeraetespeicherSuchen(d.iNummer, index))
      EintragFuellen(z.Geraetespeicher[static_cast<std::size_t>(index)], lauf);
  } else if (!d.bZurueckgestellt) {
    try {
      common::GEraetNrIniWriteInteger("KavroDeck", "ClipNrLetzte", d.iNummer);
    } catch (const std::exception&) {
      lauf.fehler(E::Fehler, "Exception in DateiSenden bei iniGeraeteNr.write ClipNrLetzte: " + std::to_string(d.iNummer));
      return false;
    }
  }
  if (!d.bZurueckgestellt) {
    InListeEintragen(z.Geraetespeicher, lauf, d.bErsetzen);
    if (ArchivKopieDa(lauf)) InListeEintragen(z.ArchivSpeicher, lauf, false);
  }
  return true;
}

}  // namespace kavro::exchange
