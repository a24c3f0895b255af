/*
 * Carries logo and banner settings between the dialog's plain structs and the device INI, the
 * catalogue and the transfer list. LogoAusDatei builds on LogoAusKatalog and then overrides name
 * and folder. INI values are read through GeraeteIni, and without an INI the defaults or -1 come
 * back. The other functions work on shared program state: saving a banner marks its candidates in
 * the plan, queueing a logo resets the transfer list first, and a new thumbnail is saved with its
 * item before the catalogue change is reported.
 */
#include "planner/settings/LogoEinstellungen.h"

#include <cstdio>
#include <filesystem>

#include "common/GeraeteIni.h"
#include "common/Geraeteliste.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/TabellenZugriff.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "exchange/Auftragsliste.h"
#include "exchange/BildPixel.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "platform/IniFile.h"

namespace kavro::planner::settings {
namespace {

constexpr const char* kKavroDeck = "KavroDeck";
constexpr const char* kBanner = "EPGToBanner";

// The pointer is borrowed from the global state and may be null, so callers test it before use.
const platform::IniFile* GeraeteIni() { return common::Zustand().iniGeraeteNr.get(); }

std::string LogoDateiName(std::int32_t logoNr) {
  char name[16];
  // Two digits at least: logo 7 gives "07.png", the name looked for in the archive folder.
  std::snprintf(name, sizeof name, "%.2d.png", static_cast<int>(logoNr));
  return name;
}

}  // namespace

LogoParameter LogoAusKatalog(const std::string& bildDatei, std::int32_t bildNr, std::int32_t datenID) {
  LogoParameter p;
  p.sLogoDatei = bildDatei;
  p.iLogoNr = bildNr;
  p.iDatenID = datenID;
  // Without an item there is nothing to look up, and the placement keeps its zeros and the folder
  // -2.
  if (datenID == 0) return p;
  common::cDaten d;
  if (d.LadenDatenID(datenID)) {
    p.iLeft = d.LogoLinks;
    p.iTop = d.LogoOben;
    p.iHeight = d.LogoHoehe;
    p.iFormat = d.LogoFormat;
    p.bFading = d.LogoFade;
    p.bZoom = d.LogoHr;
    p.Name = d.Name;
  }
  common::cDatenVerzeichnis verknuepfung;
  // The item lies in the banner folder when at least one link record joins its ID with folder -3.
  verknuepfung.SetFilter(common::Filter::gleich("DatenID", datenID) && common::Filter::gleich("VerzeichnisID", -3));
  if (verknuepfung.Anzahl() > 0) p.iSonderordner = -3;
  return p;
}

LogoParameter LogoAusDatei(const std::string& bildDatei, std::int32_t ersetzen, std::int32_t ordner,
                           const std::string& name) {
  // Item IDs of logos count up from ErsteLogoNr, so the number replaced leads to its item. For a
  // new logo the ID is 0 and no placement is read.
  LogoParameter p = LogoAusKatalog(bildDatei, ersetzen, ersetzen > 0 ? common::ErsteLogoNr + ersetzen : 0);
  // Set after the lookup, which may have filled in the replaced item's name and folder. Any folder
  // other than -3 becomes -2.
  p.Name = name;
  p.iSonderordner = ordner == -3 ? -3 : -2;
  return p;
}

LogoVorgaben VorgabenLesen() {
  LogoVorgaben v;
  const platform::IniFile* ini = GeraeteIni();
  if (!ini) return v;
  v.Links = std::max(0, ini->readInteger(kKavroDeck, "LogoLeft", 0));
  v.Oben = std::max(0, ini->readInteger(kKavroDeck, "LogoTop", 0));
  // The -1 says that no format is stored, which differs from the valid code 0.
  v.Format = ini->readInteger(kKavroDeck, "LogoFormat", -1);
  v.Fade = ini->readBool(kKavroDeck, "LogoFade", false);
  v.Zoom = ini->readBool(kKavroDeck, "LogoZoom", false);
  return v;
}

void VorgabenSpeichern(std::int32_t oben, std::int32_t links, std::int32_t hoehe, bool fade, bool zoom,
                       std::int32_t format) {
  common::GEraetNrIniWriteInteger(kKavroDeck, "LogoTop", oben);
  common::GEraetNrIniWriteInteger(kKavroDeck, "LogoLeft", links);
  common::GEraetNrIniWriteInteger(kKavroDeck, "LogoHeight", hoehe);
  common::GEraetNrIniWriteBool(kKavroDeck, "LogoFade", fade);
  common::GEraetNrIniWriteBool(kKavroDeck, "LogoZoom", zoom);
  common::GEraetNrIniWriteInteger(kKavroDeck, "LogoFormat", format);
}

std::int32_t FormatAusGeraet(std::int32_t sonderordner) {
  const common::KavroZustand& z = common::Zustand();
  if (sonderordner == -2) {
    switch (z.oKavro.GrafikFormat) {
      case 768: return 0;
      case 512: return 1;
      case 256: return 2;
      default: return -1;
    }
  }
  const platform::IniFile* ini = GeraeteIni();
  if (!ini) return -1;
  // The chosen week plan is a player's (SenderID 0..3 for players 1..4).
  const Wochenplanwahl wahl =
      exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
  const std::int32_t sender = wahl.Gewaehlt();
  // Sender 2 gives player 3; a selection outside 0 to 3 falls back to player 1.
  const std::int32_t player = sender >= 0 && sender <= 3 ? sender + 1 : 1;
  const std::string buchstabe = ini->readString("Encoder", "PlayerLogo" + common::PlayerSuffix(player));
  // Just one letter from A to D gets through, which keeps the index into SlotWoerter between 0 and
  // 3.
  if (buchstabe.size() != 1 || buchstabe[0] < 'A' || buchstabe[0] > 'D') return -1;
  const std::uint32_t slot = z.oKavro.SlotWoerter[static_cast<std::size_t>(buchstabe[0] - 'A')];
  // Bits 12 to 15 are moved down and cut out: a slot word of 0x21000 gives 0x21, then 1, and so
  // format 1.
  switch ((slot >> 12) & 0xF) {
    case 1: return 1;
    case 4: return 0;
    case 6: return 3;
    default: return -1;
  }
}

void BannerSpeichern(const std::string& c, const BannerLayout& b) {
  // The banner of this code is made again at the next send.
  const std::int32_t nr = common::SonderNrAusKennung(c);
  // The loop does not stop at the first hit, so all candidates with this number are marked.
  for (exchange::PlanZustand::EPGBannerKandidat& k : exchange::Plan().EPGBannerKandidaten)
    if (k.Nr == nr) k.Erzwingen = true;
  common::GEraetNrIniWriteInteger(kBanner, c + "Left", b.Links);
  common::GEraetNrIniWriteInteger(kBanner, c + "Top", b.Oben);
  common::GEraetNrIniWriteInteger(kBanner, c + "Height", b.Hoehe);
  common::GEraetNrIniWriteInteger(kBanner, c + "Width", b.Breite);
  common::GEraetNrIniWriteInteger(kBanner, c + "Format", b.Format);
  common::GEraetNrIniWriteBool(kBanner, c + "Fading", b.Fading);
  common::GEraetNrIniWriteBool(kBanner, c + "Zoom", b.Zoom);
  common::GEraetNrIniWritestring(kBanner, c + "Font", b.Schrift);
  common::GEraetNrIniWriteInteger(kBanner, c + "Color", b.Farbe);
  // The bar runs in half steps of the opacity: 25 is stored as 50.
  common::GEraetNrIniWriteInteger(kBanner, c + "Transp", b.Balken * 2);
  exchange::Plan().PlaySCRVeraltetSetzen(std::string());
}

std::int32_t LogoAuftragEinreihen(const LogoAuftragDaten& d) {
  exchange::Auftragsliste& liste = exchange::Auftraege();
  // The reset comes before the request is filled, and the request before DateienLaden, which is
  // passed only the logo number and a flag.
  liste.UebertragungZuruecksetzen();
  liste.Anfrage.DateiListe = {d.Datei};
  liste.Anfrage.LogoAuftrag = true;
  liste.Anfrage.VerzeichnisID = d.Ordner;
  const std::int32_t zeile = liste.DateienLaden(d.LogoNr, false);
  // Without a valid row there is no job to fill in, and the 0 tells the caller so.
  if (!liste.GueltigeZeile(zeile)) return 0;
  exchange::AuftragsZeile& z = liste.Zeile(zeile);
  common::TObj& a = z.Auftrag;
  a.Name = d.Name;
  a.LogoAuftrag = 1;
  // An empty optional leaves the value that the row got on loading.
  if (d.Links) a.LogoLeft = *d.Links;
  if (d.Oben) a.LogoTop = *d.Oben;
  if (d.Hoehe) a.LogoHeight = *d.Hoehe;
  a.LogoFormat = d.Format;
  a.LogoZoom = d.Zoom ? 1 : 0;
  a.LogoFade = d.Fading ? 1 : 0;
  z.Zellen[exchange::Spalte::Status].clear();
  z.Zellen[exchange::Spalte::Name] = d.Name;
  // Reported last, when the job and the visible cells both hold their final values.
  liste.ZeileMelden(zeile);
  return zeile;
}

bool LogoThumbnailErgaenzen(std::int32_t datenID, std::int32_t logoNr) {
  namespace fs = std::filesystem;
  if (datenID == 0) return false;
  bool vorhanden = false;
  if (common::DataSet* thumbs = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
      common::zugriff::Offen(thumbs)) {
    common::zugriff::FilterSetzen(*thumbs, common::Filter::gleich("DatenID", datenID));
    thumbs->first();
    // A record with an empty thumbnail text counts as none. If the table is not open, the flag
    // stays false and a picture is still attempted.
    vorhanden = !thumbs->eof() && !common::zugriff::WertOder(thumbs->asString("Thumbnail"), std::string()).empty();
  }
  if (vorhanden) return false;
  const std::string& archiv = common::Zustand().pfad.Duplikat;
  std::error_code ec;
  if (archiv.empty() || !fs::is_directory(archiv, ec)) return false;
  if (!exchange::ThumbJpgErstellen(fs::path(archiv) / LogoDateiName(logoNr), common::Zustand().oKavro.ThumbnailHoehe))
    return false;
  // The file is checked as well as the return value, since its path is about to be stored in the
  // item.
  if (!fs::exists(exchange::ThumbJpgDatei(), ec)) return false;
  common::cDaten d;
  // The item is loaded before it is saved, so that Speichern works on its stored values and only
  // the thumbnail fields are changed here.
  if (!d.LadenDatenID(datenID)) return false;
  d.MitThumbnail = true;
  d.ThumbnailNeu = true;
  d.ThumbnailDatei = exchange::ThumbJpgDatei().string();
  d.Speichern();
  exchange::Rufen(exchange::Dienste().KatalogGeaendert, "KatalogGeaendert");
  return true;
}

}  // namespace kavro::planner::settings
