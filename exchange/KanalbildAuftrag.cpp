// The channel-picture job of the transfer run.
#include <system_error>

#include "common/DatenLog.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/Kanalbilder.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace fs = std::filesystem;

namespace {

std::string Text(int nr) { return texts::GetTextSprache(nr); }

void ZeileFehler(Auftragsliste& liste, int zeile) {
  common::TObj& a = liste.Zeile(zeile).Auftrag;
  a.Fehler = 1;
  a.Erledigt = 0;
}

}  // namespace

std::optional<std::string> KanalbildFormelFehler() {
  const auto& ini = common::Zustand().iniGeraeteNrKavroPage;
  const std::string formel = ini ? ini->readString("Transmit", "Senden") : std::string();
  if (!MischformelLeer(formel)) return std::nullopt;
  return Text(1799) + "\r\n" + Text(2067) + "'";
}

void KanalbildAuftragSenden(AuftragsLauf& lauf, Auftragsliste& liste, int zeile) {
  if (!liste.GueltigeZeile(zeile)) return;
  AuftragsZeile& r = liste.Zeile(zeile);
  const std::string nummer = std::to_string(common::Zustand().oKavro.KundenNr);
  // A formula emptied after the job was queued: no pages, nothing to index.
  if (const auto fehler = KanalbildFormelFehler()) {
    r.Zellen[Spalte::Status] = *fehler;
    ZeileFehler(liste, zeile);
    liste.ZeileMelden(zeile);
    return;
  }

  // KavroLink's index mode writes no load file: its success is the index.
  VideotextArbeitsDateienLoeschen({".idk"});
  (void)KavroLinkStarten(true);
  const auto idk = platform::findNoCase(platform::privateWorkDir(), nummer + ".idk");
  // KavroLink stops at a missing source page file and still writes the index
  // of the pages it read: the pictures of every later page would look
  // vanished and be deleted. Such an index is not used.
  const bool quellenDa = ZTWDateienErmitteln() && !KavroLinkQuelleFehlt(KavroLinkProtokollLesen());
  const auto index = idk && quellenDa ? IdkLesen(*idk) : std::nullopt;
  if (!index) {
    if (!quellenDa) r.Zellen[Spalte::Status] = Text(1944);
    ZeileFehler(liste, zeile);
    liste.ZeileMelden(zeile);
    return;
  }

  r.Zellen[Spalte::Status].clear();
  liste.ZeileMelden(zeile);
  bool seiteFehlgeschlagen = false;
  KanalbildSender sender;
  sender.abgebrochen = [&lauf] { return lauf.AbbruchGesetzt(); };
  sender.status = [&liste](const std::string& text) {
    liste.Status.Text = text;
    if (liste.StatusGeaendert) liste.StatusGeaendert();
  };
  sender.seiteFehlgeschlagen = [&](const std::string& zeilenText) {
    seiteFehlgeschlagen = true;
    common::TObj& a = liste.Zeile(zeile).Auftrag;
    a.Fehler = 1;
    a.FehlerDatei = 1;
    std::string& zelle = liste.Zeile(zeile).Zellen[Spalte::Status];
    zelle += (zelle.empty() ? "" : "\r\n") + zeilenText;
    liste.ZeileMelden(zeile);
  };
  sender.senden = [&](const fs::path& bild, const std::string& name, bool nrGueltig, std::int32_t nr,
                      std::int32_t hintergrund, std::string& fehler) {
    AuftragsZeile& z = liste.Zeile(zeile);
    z.Auftrag.NrGueltig = nrGueltig ? 1 : 0;
    z.Zellen[Spalte::Nr] = nrGueltig ? std::to_string(nr) : std::string();
    std::int32_t zeileInBlock = z.Auftrag.ZeileInBlock;
    SendeErgebnis ergebnis;
    const bool ok = lauf.DAteiUebertragen(bild.string(), name, zeile, 0, zeileInBlock, ergebnis, 0, hintergrund);
    fehler = ergebnis.fehler;
    liste.Zeile(zeile).Zellen[Spalte::Nr].clear();
    liste.Zeile(zeile).Auftrag.NrGueltig = 0;
    return ok;
  };
  (void)TafelnEinlesen(&*index, static_cast<int>(index->size()), 0, 0, true, sender);

  common::TObj& a = liste.Zeile(zeile).Auftrag;
  if (lauf.AbbruchGesetzt()) {
    liste.Zeile(zeile).Zellen[Spalte::Status] = Text(955);
    a.Fehler = 1;
  } else {
    (void)VerwaisteKanalbilderLoeschen(*index);
    if (!seiteFehlgeschlagen) {
      a.Erledigt = 1;
      a.Fehler = 0;
    }
  }
  liste.ZeileMelden(zeile);
}

}  // namespace kavro::exchange
