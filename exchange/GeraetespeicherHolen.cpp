#include "exchange/GeraetespeicherHolen.h"

#include <filesystem>
#include <string>
#include <vector>

#include "common/GeraeteSpeicherListe.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/cDaten.h"
#include "common/Log.h"
#include "common/Records.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "platform/Files.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> DateiZeilen(const fs::path& datei) {
  auto zeilen = common::GeraetespeicherDateiLesen(datei);
  if (zeilen) return std::move(zeilen.value());
  common::LogSchreiben("Memory list " + datei.string() + " could not be read: " + zeilen.error().text);
  return {};
}

// The archive copy of the device memory list; an archive folder without one
// gets an empty list file. Without an archive folder nothing is created.
std::vector<std::string> ArchivZeilen() {
  const std::string& ordner = common::Zustand().pfad.Duplikat_Data;
  if (ordner.empty()) return {};
  const fs::path datei = fs::path(ordner) / common::GeraetespeicherArchivDatei;
  std::error_code ec;
  if (!fs::exists(datei, ec)) {
    if (fs::is_directory(ordner, ec)) {
      auto angelegt = platform::writeFileAtomic(datei, {});
      if (!angelegt) common::LogSchreiben(datei.string() + " could not be created: " + angelegt.error().text);
    }
    return {};
  }
  return DateiZeilen(datei);
}

}  // namespace

bool GeraetespeicherHolen(devicelink::LinkView* anzeige) {
  common::KavroZustand& z = common::Zustand();
  SitzungsZugang* sitzung = Sitzung();
  const bool verbunden = sitzung && sitzung->SM_Connected();
  const bool ausArchiv = Plan().SlaveAbgleichAusArchiv;
  std::vector<std::string> zeilen;
  bool ergebnis = false;
  if (z.oKavro.Offline || !verbunden || ausArchiv) {
    if (z.oKavro.Offline || ausArchiv) {
      zeilen = ArchivZeilen();
      ergebnis = true;
    }
  } else {
    // A fetch that failed (the device stopped answering in the middle of
    // its list) leaves the list empty and says so: a shorter list would
    // pass for what the device holds.
    ergebnis = sitzung->SM_GetFileList(static_cast<std::uint8_t>(z.oKavro.ControlerArt), anzeige);
    if (const auto* liste = sitzung->IndexListe(); ergebnis && liste) zeilen = *liste;
  }
  if (z.oKavro.Wiederherstellung && !z.pfad.Wiederherstellen.empty()) {
    const fs::path datei = fs::path(z.pfad.Wiederherstellen) / common::GeraetespeicherDatei;
    std::error_code ec;
    if (fs::is_regular_file(datei, ec)) {
      zeilen = DateiZeilen(datei);
      ergebnis = true;
    }
  }
  common::GerateSpeicherInArray(zeilen, z.Geraetespeicher);
  return ergebnis;
}

bool GeraetespeicherErneuern(devicelink::LinkView* anzeige) {
  common::KavroZustand& z = common::Zustand();
  common::PDatenArray gehalten = z.Geraetespeicher;
  if (GeraetespeicherHolen(anzeige)) return true;
  common::LogSchreiben("Device " + std::to_string(z.oKavro.KundenNr) +
                       ": no whole memory list came; the session keeps the list it held");
  z.Geraetespeicher = std::move(gehalten);
  return false;
}

namespace {

// The first item a block of the plan plays that the held list lacks; 0 when
// it names them all.
std::int32_t FehlendesBlockItem() {
  common::cDatenBlock daten;
  daten.AlleLaden();
  for (const auto& d : daten.DatenBlockAlle) {
    const std::int32_t nr = d->DatenID;
    if (nr > 0 && nr < common::ErsteSonderNr && !common::BildNrImGeraetespeicher(nr)) return nr;
  }
  return 0;
}

}  // namespace

bool GeraetespeicherFuerBloeckePruefen(devicelink::LinkView* anzeige) {
  const std::int32_t fehlt = FehlendesBlockItem();
  if (fehlt == 0) return true;
  const common::KavroZustand& z = common::Zustand();
  SitzungsZugang* sitzung = Sitzung();
  if (z.oKavro.Offline || Plan().SlaveAbgleichAusArchiv || !sitzung || !sitzung->SM_Connected()) return false;
  common::LogSchreiben("Device " + std::to_string(z.oKavro.KundenNr) + ": item " + std::to_string(fehlt) +
                       " of the plan is not in the held memory list; the list is fetched again before the play script");
  GeraetespeicherErneuern(anzeige);
  return FehlendesBlockItem() == 0;
}

}  // namespace kavro::exchange
