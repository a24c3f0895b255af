/*
 * Deletes one content item, named by its number, from the device, the archive folder, the two
 * memory lists and the data store. The steps are separate functions, and the caller picks which
 * traces go. ClipAusGeraetLoeschen asks the device first and touches archive and lists only once
 * nothing there refused. ArchivKopieEntfernen leaves the device alone, and DatenLoeschen works on
 * the database records only. The memory lists are shared program state in common::Zustand(), so a
 * removal is seen at once by other users of them.
 */
#include "exchange/InhaltEntfernen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "common/GeraeteIni.h"
#include "common/Log.h"
#include "common/ZahlenTexte.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/MsgBox.h"
#include "devicelink/DeviceCommands.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/LoeschFehler.h"
#include "exchange/SitzungsZugang.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

// A clip lies in the archive as "%.4d.mpg" (MPEG-2) or "%.4d.ts" (H.264,
// H.265); both go, whichever the item was. True when a file went.
bool ArchivDateienLoeschen(std::int32_t nummer) {
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  if (archiv.empty()) return false;
  char stamm[16];
  // At least four digits, padded with zeros: 7 gives "0007", 12345 stays "12345". Sixteen bytes
  // hold any 32-bit number with its sign and terminator.
  std::snprintf(stamm, sizeof stamm, "%.4d", static_cast<int>(nummer));
  bool geloescht = false;
  for (const char* endung : {".mpg", ".ts"}) {
    const fs::path datei = fs::path(archiv) / (std::string(stamm) + endung);
    std::error_code ec;
    // A missing file yields false without an error code, so only a real failure is logged.
    if (fs::remove(datei, ec)) {
      common::LogSchreiben(datei.string() + " was deleted");
      geloescht = true;
    } else if (ec) {
      common::LogSchreiben(datei.string() + " could not be deleted: " + ec.message());
    }
  }
  return geloescht;
}

}  // namespace

bool ClipAusGeraetLoeschen(std::int32_t nummer) {
  common::cDaten daten;
  // Read up front for the failure message; an item the data store does not know goes on with an
  // empty name.
  const std::string name = daten.LadenDatenID(nummer) ? daten.Name : std::string();
  const common::KavroZustand& z = common::Zustand();
  // Stays true offline or unconnected, so the local traces go then too. With a connected session,
  // a missing link counts as a refusal.
  bool erfolg = true;
  if (!z.oKavro.Offline) {
    SitzungsZugang* sitzung = Sitzung();
    if (sitzung && sitzung->SM_Connected()) {
      devicelink::TCoderLink* link = sitzung->Verbindung();
      erfolg = link && devicelink::DelFrmt(*link, static_cast<std::uint32_t>(nummer),
                                           static_cast<std::uint8_t>(z.oKavro.ControlerArt));
    }
  }
  if (erfolg) {
    ArchivDateienLoeschen(nummer);
    GeraetespeicherEintragEntfernen(nummer);
    return true;
  }
  // The box appears only when the failure was not collected for a later joint message.
  if (!LoeschFehlerSammeln(name, nummer, {}))
    texts::MsgBox(LoeschFehlerText({LoeschFehlerName(name, nummer)}), LoeschFehlerTitel(), texts::kMbIconError);
  return false;
}

void DatenArrayEintragEntfernen(std::int32_t nummer, common::PDatenArray& liste) {
  std::erase_if(liste, [nummer](const common::DatenArray& e) { return e.Nr == nummer; });
}

bool ArchivKopieEntfernen(std::int32_t nummer) {
  common::KavroZustand& z = common::Zustand();
  if (z.pfad.Duplikat.empty()) return false;
  const bool dateiWeg = ArchivDateienLoeschen(nummer);
  const std::size_t vorher = z.ArchivSpeicher.size();
  DatenArrayEintragEntfernen(nummer, z.ArchivSpeicher);
  // The list counts as changed when it got shorter, so an entry without a file is enough for the
  // stamp.
  if (!dateiWeg && z.ArchivSpeicher.size() == vorher) return false;
  common::ArchivIniWriteString(
      "ArchivGeändert",
      common::DatumZeitStempel(std::chrono::time_point_cast<std::chrono::seconds>(common::PcZeitJetzt())));
  return true;
}

void GeraetespeicherEintragEntfernen(std::int32_t nummer) {
  common::KavroZustand& z = common::Zustand();
  DatenArrayEintragEntfernen(nummer, z.Geraetespeicher);
  DatenArrayEintragEntfernen(nummer, z.ArchivSpeicher);
}

bool DatenLoeschen(std::int32_t nummer, bool& imPlan, std::vector<std::int32_t>& bloecke,
                   std::vector<std::int32_t>& ordner) {
  // Asked while the item still stands in its blocks: afterwards no block
  // would name it and the answer would always be "no".
  imPlan = DatenImPlan(nummer);

  common::cDatenBlock zeilen;
  zeilen.SetFilter(common::Filter::gleich("DatenID", nummer));
  zeilen.AlleLaden();
  for (const auto& zeile : zeilen.DatenBlockAlle) {
    // A block that holds the item several times is noted once, also across calls.
    if (std::find(bloecke.begin(), bloecke.end(), zeile->BlockID) == bloecke.end())
      bloecke.push_back(zeile->BlockID);
    zeile->DatenDesBlocksLoeschen();
  }

  // Unlike bloecke, ordner starts afresh. The folder numbers are read before the links are
  // deleted, since they come from those links.
  ordner.clear();
  common::cDatenVerzeichnis links;
  links.SetFilter(common::Filter::gleich("DatenID", nummer));
  links.GetDatenVerzeichnis();
  for (const auto& link : links.Verknuepfungen) ordner.push_back(link->VerzeichnisID);
  links.Loeschen();

  common::cDaten daten;
  daten.DatenID = nummer;
  return daten.Loeschen();
}

}  // namespace kavro::exchange
