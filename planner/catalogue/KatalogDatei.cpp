// The file grid: the virtual folders (DateiKatalogLaden, DateiInVerzeichnis),
// the device memory folder and the special folders, and the folder choice.
#include <algorithm>
#include <map>

#include "common/DatenArraySortierung.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/ClipName.h"
#include "exchange/NichtVerdrahtet.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kWeiss = 0xFFFFFF;
constexpr std::uint16_t F_Grafik_HD = 768;
constexpr std::int32_t kEigeneInhalte = 8000;  // file numbers below: the operator's own content

// These three fields are use marks that the item record doesn't hold. Sorting by one of them means
// working the marks out before the sort.
bool IstMarke(const std::string& feld) { return feld == "V" || feld == "B" || feld == "P"; }

// A rebuilt folder heading keeps the state it had; an empty folder shows no
// sign, a filled one that had none shows "+".
void KopfAusZustand(TTabObjekt& kopf, const RZustand& z, int anzahl) {
  kopf.Plus = z.Plus;
  kopf.Minus = z.Minus;
  if (anzahl == 0) {
    kopf.Plus = kopf.Minus = false;
  } else if (!kopf.Plus && !kopf.Minus) {
    kopf.Plus = true;
  }
}

// The field and direction by which the items under a heading are ordered.
struct Ordnung {
  std::string Feld = "Name";
  bool Absteigend = false;
  bool NachMarke = false;
};

// Without an active sort the items run by name, ascending. NachMarke is set last because it
// depends on the field finally chosen.
Ordnung AktiveOrdnung(const KatalogGrid& g) {
  Ordnung o;
  if (const TSortieren* s = g.AktiveSortierung()) {
    o.Feld = s->Feld;
    o.Absteigend = s->Absteigend;
  }
  o.NachMarke = IstMarke(o.Feld);
  return o;
}

bool SendeplanVerfuegbar() {
  return exchange::Rufen(Hauptfenster().SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
}

// Only the yes or no of the search counts here; the position it finds is dropped.
bool InListe(const common::PDatenArray& liste, std::int32_t nummer) {
  std::int32_t index = 0;
  return common::BildNrSuchen(liste, nummer, index);
}

}  // namespace

// Rebuilds the whole file grid: first the folders from the catalogue, then the device memory, then
// the special folders. Items are read for open folders only; a closed one gets a heading with its
// count. Without an available plan just the logo and banner folders are refreshed, and the rest of
// the grid stays as it is.
void Katalog::DateiKatalogLaden() {
  if (!common::Zustand().oKavro.SendeplanBearbeiten) return;
  if (!SendeplanVerfuegbar()) {
    SonderVerzeichnisLaden(true, VerzLogo);
    SonderVerzeichnisLaden(true, VerzBanner);
    return;
  }
  // While the file catalogue isn't shown, the rebuild is put off and the flag records that it is
  // still due. It is cleared only once a rebuild really begins.
  if (!dateiKatalogAngezeigt()) {
    DateiKatalogVeraltet = true;
    return;
  }
  DateiKatalogVeraltet = false;
  const KatalogFarben f = farben();
  grdGrafik.FixedColor = f.Farbe1;
  grdBlock.FixedColor = f.Farbe2;
  // Read before the grid is emptied and put back as the last step, so that the user keeps the
  // scroll position across a rebuild.
  const int oben = grdGrafik.TopRow;

  // The folders follow the name column's own direction even when another column orders the items.
  // Without a sort entry for that column they ascend.
  const TSortieren* nameSort = grdGrafik.Sortierung(TabelleGrafik.ColName);
  common::cVerzeichnis ordner;
  ordner.SetSortierung("Name", nameSort && !nameSort->Aufsteigend);
  ordner.AlleLaden();
  const Ordnung ordnung = AktiveOrdnung(grdGrafik);
  // An empty state list marks the first load. This must be read before the loop, which adds an
  // entry for each folder.
  const bool erstesLaden = Verzeichniszustand.empty();

  grdGrafik.GridLeeren();
  grdGrafik.Visible = false;
  const std::int32_t lastFolder = exchange::BenutzerEinstellungen::Offen().LastFolder(geraeteSektion(), 0);
  const TTabelle& t = TabelleGrafik;
  for (std::size_t i = 0; i < ordner.Verzeichnisse.size(); ++i) {
    const std::int32_t id = ordner.Verzeichnisse[i]->VerzeichnisID;
    const std::string name = ordner.Verzeichnisse[i]->Name;
    const int zeile = grdGrafik.ZeileAnhaengen();
    for (int s = 0; s < grdGrafik.ColCount(); ++s) grdGrafik.SetCell(s, zeile, "");
    grdGrafik.SetCell(t.ColID, zeile, std::to_string(id));
    grdGrafik.SetCell(t.ColName, zeile, name);
    auto kopf = std::make_unique<TTabObjekt>();
    const bool eins = i % 2 == 0;
    kopf->Farbe = eins ? f.Farbe1 : f.Farbe2;
    kopf->SchriftFarbe = eins ? f.FontFarbe1 : f.FontFarbe2;
    kopf->blockid = id;
    kopf->block = true;
    kopf->Name = name;
    kopf->GridZeile = zeile;
    grdGrafik.SetRowHeight(zeile, KatalogGrid::StandardHoehe);
    common::cDatenVerzeichnis links;
    links.VerzeichnisID = id;
    int anzahl = links.Anzahl();
    RZustand* z = zustandSuchen(Verzeichniszustand, id);
    // A folder without a state entry starts closed, with "+" if it holds anything: 3 links give
    // Plus true and Minus false. On the first load the folder used last opens instead, unless it
    // is empty. Later rebuilds take the other branch and keep what the user had opened.
    if (erstesLaden || !z) {
      Verzeichniszustand.push_back({id, anzahl > 0, false});
      z = &Verzeichniszustand.back();
      if (erstesLaden && id == lastFolder && anzahl > 0) {
        z->Plus = false;
        z->Minus = true;
      }
      kopf->Plus = z->Plus;
      kopf->Minus = z->Minus;
    } else {
      KopfAusZustand(*kopf, *z, anzahl);
    }
    common::PDatenArray liste;
    if (kopf->Minus) {
      kopf->ZeilenGeladen = true;
      links.GetDatenVerzeichnis();
      std::vector<std::int32_t> nummern;
      for (const auto& l : links.Verknuepfungen) nummern.push_back(l->DatenID);
      for (const std::int32_t nummer : nummern) {
        common::cDaten inhalt;
        // A link whose item can't be loaded is left out. The count is therefore taken again from
        // the list below: 5 links with one item missing show "(4)". A closed folder still shows
        // the plain number of links.
        if (!inhalt.LadenDatenID(nummer)) continue;
        common::DatenArray e;
        e.Nr = nummer;
        e.Name = inhalt.Name;
        e.BildNr = NummerAusText(inhalt.BildNr);
        e.Zeit = inhalt.Zeit;
        // The marks are needed this early only as a sort key. DateiInVerzeichnis works them out
        // again for the row itself.
        if (ordnung.NachMarke) {
          const Verwendung m = VerwendungErmitteln(nummer, id);
          e.V = m.V;
          e.B = m.B;
          e.P = m.P;
        }
        liste.push_back(std::move(e));
      }
      common::DatenArraySortieren(liste, ordnung.Feld, ordnung.Absteigend);
      anzahl = static_cast<int>(liste.size());
    } else {
      kopf->ZeilenGeladen = false;
    }
    // Read before the heading is handed to the grid, because kopf is null after the move.
    const bool offen = kopf->Minus;
    grdGrafik.ObjektSetzen(zeile, std::move(kopf));
    grdGrafik.SetCell(t.ColNr, zeile, "(" + std::to_string(anzahl) + ")");
    // The heading already stands in its row, so row 0 as argument appends the items directly below
    // it in sorted order. The next folder follows after them.
    for (const common::DatenArray& e : liste) DateiInVerzeichnis(e.Nr, id, zeile, 0, offen);
  }
  grdGrafik.Visible = true;
  // Row 0 is fixed only if at least one row follows it.
  grdGrafik.FixedRows = grdGrafik.RowCount() > 1 ? 1 : 0;
  if (grdGrafik.RowHeight(1) <= 0) grdGrafik.SetRowHeight(1, KatalogGrid::StandardHoehe);

  // These calls append their headings at the end of the emptied grid, so their order here is the
  // order on screen. They also come after the folders because the heading colours are derived from
  // the folder rows and state entries that exist by then.
  GeraeteSpeicherLaden(erstesLaden, false);
  SonderVerzeichnisLaden(erstesLaden, VerzModule);
  SonderVerzeichnisLaden(erstesLaden, VerzLogo);
  SonderVerzeichnisLaden(erstesLaden, VerzBanner);
  exchange::Rufen(Hauptfenster().AudioListeLaden, "HauptfensterDienste.AudioListeLaden");
  KopfzeilenAktualisieren(VerzGeraetespeicher, false, true);
  grdGrafik.TopRow = oben;
}

// Writes one catalogue item as a row of a folder. iRowZeile 0 appends a row; another value writes
// to that row and grows the grid if it is too short. iRowVerz is the heading's row, which the item
// keeps as GridZeile, and minus says whether the folder is open. An item that can't be loaded
// leaves the grid untouched.
void Katalog::DateiInVerzeichnis(std::int32_t iDaten, std::int32_t iVerzeichnis, int iRowVerz, int iRowZeile,
                                 bool minus) {
  common::cDaten inhalt;
  if (!inhalt.LadenDatenID(iDaten)) return;
  const int zeile = iRowZeile == 0 ? grdGrafik.ZeileAnhaengen() : iRowZeile;
  if (grdGrafik.RowCount() < zeile + 1) grdGrafik.SetRowCount(zeile + 1);
  const TTabelle& t = TabelleGrafik;
  grdGrafik.SetCell(t.ColID, zeile, std::to_string(iDaten));
  grdGrafik.SetCell(t.ColPlusMinus, zeile, inhalt.Format == F_Grafik_HD ? GetTextSprache(361) : "");
  auto o = std::make_unique<TTabObjekt>();
  o->GrafikFormat = inhalt.Format;
  o->DatenID = iDaten;
  o->blockid = iVerzeichnis;
  o->Videotext = inhalt.ZTZehner;
  o->Blind = inhalt.Blind;
  o->iFPS = common::DatenAusBildNr(iDaten).FrameRateCode;
  const auto [farbe, schrift] = VerzeichnisFarbe(iVerzeichnis);
  o->Farbe = farbe;
  o->SchriftFarbe = schrift;
  // Colours alternate by looking at the row above: if it already has the folder's colour, this one
  // turns white. Below a heading in that colour the first item is white, the second coloured, the
  // third white. The row above must therefore be filled first.
  const TTabObjekt* oben = grdGrafik.Objekt(zeile - 1);
  if (oben && oben->Farbe == o->Farbe) {
    o->Farbe = kWeiss;
    o->SchriftFarbe = 0;
  }
  o->block = false;
  o->Name = inhalt.Name;
  grdGrafik.SetCell(t.ColName, zeile, inhalt.Name);
  o->BildNr = NummerAusText(inhalt.BildNr);
  o->GridZeile = iRowVerz;
  o->Video = inhalt.Video;
  o->Grafik = inhalt.Grafik;
  o->Standardbild = inhalt.ZTEiner;
  if (o->ZeilenHoehe == 0) {
    o->ZeilenHoehe = 45;
    o->BildBreite = 35;
  }
  o->Zeit = inhalt.Zeit;
  // Rows of a closed folder stay in the grid but are hidden by the height -1, and Sichtbar has to
  // agree with the height. With thumbnails, an open row with ZeilenHoehe 45 becomes 55 high.
  if (minus) {
    grdGrafik.SetRowHeight(zeile,
                           GrafikThumbs ? (o->ZeilenHoehe > 0 ? o->ZeilenHoehe + 10 : 45) : KatalogGrid::StandardHoehe);
    o->Sichtbar = true;
  } else {
    grdGrafik.SetRowHeight(zeile, -1);
    o->Sichtbar = false;
  }
  const Verwendung m = VerwendungErmitteln(iDaten, iVerzeichnis);
  o->MarkeV = m.V;
  o->MarkeP = m.P;
  o->MarkeB = m.B;
  grdGrafik.ObjektSetzen(zeile, std::move(o));
}

// Lists the device memory folder. Normally it appends a new heading; with ausdblKlick it works on
// the heading in the grid's current row and inserts the items there. It removes no old item rows
// and doesn't switch the open state itself, so on that path both must be settled before the call.
// bolNeuLaden discards the remembered state.
void Katalog::GeraeteSpeicherLaden(bool bolNeuLaden, bool ausdblKlick) {
  const common::KavroZustand& zu = common::Zustand();
  if (!zu.oKavro.SendeplanBearbeiten) return;
  const KatalogFarben f = farben();
  const TTabelle& t = TabelleGrafik;
  const Ordnung ordnung = AktiveOrdnung(grdGrafik);

  // 1. The heading colour continues the alternation of the folders above.
  std::int32_t farbe = f.Farbe1;
  std::int32_t schrift = f.FontFarbe1;
  // Searches upward for the last heading with a positive blockid. If that one has Farbe2, this
  // heading gets Farbe1, and the other way round; without such a folder it stays Farbe1. The
  // double-click path doesn't use the result.
  for (int r = grdGrafik.RowCount() - 1; r >= 1; --r) {
    const TTabObjekt* o = grdGrafik.Objekt(r);
    if (!o || !o->block || o->blockid <= 0) continue;
    const bool warZwei = o->Farbe == f.Farbe2;
    farbe = warZwei ? f.Farbe1 : f.Farbe2;
    schrift = warZwei ? f.FontFarbe1 : f.FontFarbe2;
    break;
  }

  // 2. The items: the device memory list below 8000, then what only the
  // archive copy holds or holds differently.
  struct Merkmale {
    bool Blind = false;
    bool Videotext = false;
    bool Standardbild = false;
  };
  common::PDatenArray liste;
  std::map<std::int32_t, Merkmale> merkmale;
  // An entry without a time takes the catalogue's. The device's list gives
  // a clip no time at all, only its frames: a clip the catalogue has no time
  // for shows its length, never 00:00:00:00.
  auto aufnehmen = [&](common::DatenArray e) {
    common::cDaten inhalt;
    const bool imKatalog = inhalt.LadenDatenID(e.BildNr);
    if (e.Zeit == 0 && imKatalog) e.Zeit = inhalt.Zeit;
    // With no time in the entry or the catalogue, a clip of 250 frames gets Zeit 250. A graphic
    // stays at 0 here.
    if (e.Zeit == 0 && !e.Grafik) e.Zeit = e.Frames;
    if (ordnung.NachMarke) {
      const Verwendung m = VerwendungErmitteln(e.BildNr, VerzGeraetespeicher);
      e.V = m.V;
      e.B = m.B;
      e.P = m.P;
    }
    // Kept by number so that the row step further down needn't load the item a second time. An
    // item the catalogue doesn't know gets no entry.
    if (imKatalog) merkmale[e.BildNr] = {inhalt.Blind, inhalt.ZTZehner, inhalt.ZTEiner};
    liste.push_back(std::move(e));
  };
  // File number 7999 is still listed from the device, 8000 no longer. The archive loop then skips
  // numbers the device memory holds, so that no item is taken from both lists.
  for (const common::DatenArray& e : zu.Geraetespeicher)
    if (e.BildNr < kEigeneInhalte) aufnehmen(e);
  for (const common::DatenArray& e : zu.ArchivSpeicher)
    if (common::BildNrMitArchivVergleichen(e.BildNr) > 0 && !common::BildNrImGeraetespeicher(e.BildNr)) aufnehmen(e);
  // Counted even when the folder stays closed, since the heading shows the number and the "+"
  // depends on it.
  const int anzahl = static_cast<int>(liste.size());

  // 3. The heading.
  int kopfZeile = 0;
  TTabObjekt* kopf = nullptr;
  if (ausdblKlick) {
    kopfZeile = grdGrafik.Row;
    kopf = grdGrafik.Objekt(kopfZeile);
    // Tested before the grid is made invisible: a return after that point would leave it hidden.
    if (!kopf) return;
    std::tie(kopf->Farbe, kopf->SchriftFarbe) = VerzeichnisFarbe(VerzGeraetespeicher);
    grdGrafik.Visible = false;
  } else {
    kopfZeile = grdGrafik.ZeileAnhaengen();
    grdGrafik.FixedRows = 1;
    for (int s = 0; s < grdGrafik.ColCount(); ++s) grdGrafik.SetCell(s, kopfZeile, "");
    grdGrafik.SetCell(t.ColID, kopfZeile, "0");
    grdGrafik.SetCell(t.ColName, kopfZeile, GetTextSprache(893));
    auto neu = std::make_unique<TTabObjekt>();
    neu->Name = GetTextSprache(893);
    neu->block = true;
    neu->blockid = VerzGeraetespeicher;
    neu->GridZeile = kopfZeile;
    neu->Farbe = farbe;
    neu->SchriftFarbe = schrift;
    kopf = &grdGrafik.ObjektSetzen(kopfZeile, std::move(neu));
    grdGrafik.SetRowHeight(kopfZeile, KatalogGrid::StandardHoehe);
  }
  RZustand* z = zustandSuchen(Verzeichniszustand, VerzGeraetespeicher);
  // The open state has to be settled before step 4, because only an open heading gets item rows. A
  // reload closes the folder unless it is the one used last and holds something; otherwise the
  // remembered state applies, adjusted to the present count.
  if (bolNeuLaden || !z) {
    if (!z) {
      Verzeichniszustand.push_back({VerzGeraetespeicher, false, false});
      z = &Verzeichniszustand.back();
    }
    z->Plus = anzahl > 0;
    z->Minus = false;
    const std::int32_t last = exchange::BenutzerEinstellungen::Offen().LastFolder(geraeteSektion(), -5);
    if (last == VerzGeraetespeicher && anzahl > 0) {
      z->Plus = false;
      z->Minus = true;
    }
    kopf->Plus = z->Plus;
    kopf->Minus = z->Minus;
  } else {
    KopfAusZustand(*kopf, *z, anzahl);
  }

  // 4. The item rows, directly below the heading.
  kopf->ZeilenGeladen = kopf->Minus;
  if (kopf->Minus) {
    common::DatenArraySortieren(liste, ordnung.Feld, ordnung.Absteigend);
    // The colours are copied so that the loop needn't go through kopf while rows are being
    // inserted into the grid.
    const std::int32_t kopfFarbe = kopf->Farbe;
    const std::int32_t kopfSchrift = kopf->SchriftFarbe;
    for (int k = 1; k <= anzahl; ++k) {
      const common::DatenArray& e = liste[static_cast<std::size_t>(k - 1)];
      // k counts from 1: with the heading in row 12 the items go to rows 13, 14 and so on. Odd k
      // is white, even k has the heading's colour. Inserting moves whatever stood below further
      // down.
      const int zeile = kopfZeile + k;
      grdGrafik.ZeileEinfuegen(zeile);
      auto o = std::make_unique<TTabObjekt>();
      o->Farbe = k % 2 == 1 ? kWeiss : kopfFarbe;
      o->SchriftFarbe = k % 2 == 1 ? 0 : kopfSchrift;
      o->iFPS = e.FrameRateCode;
      o->GrafikFormat = e.GrafikFormat;
      grdGrafik.SetCell(t.ColPlusMinus, zeile, e.GrafikFormat == F_Grafik_HD ? GetTextSprache(360) : "");
      o->DatenID = o->BildNr = e.BildNr;
      o->ZeilenHoehe = 45;
      o->BildBreite = 35;
      // The comparison gives 1 for an item missing on the device and 2 for one that differs from
      // the archive. For 2 the name is taken from the archive entry, for the rest from the list.
      const std::int32_t vergleich = common::BildNrMitArchivVergleichen(e.BildNr);
      o->NichtImGeraet = vergleich == 1;
      o->ArchivUngleich = vergleich == 2;
      // The list holds the device's whole name; the catalogue shows it in
      // its own form, as it does after a rename.
      o->Name = exchange::ClipName(o->ArchivUngleich ? common::DatenAusBildNrInArray(e.BildNr, zu.ArchivSpeicher).Name
                                                     : e.Name);
      grdGrafik.SetCell(t.ColName, zeile, o->Name);
      o->Zeit = e.Zeit;
      // Reached in practice by graphics, since a clip without a time was given its frames while
      // the list was built. Graphics get them here only if they are missing on the device or
      // differ.
      if (o->Zeit == 0 && (vergleich == 1 || vergleich == 2)) o->Zeit = e.Frames;
      o->block = false;
      o->blockid = VerzGeraetespeicher;
      o->GridZeile = kopfZeile;
      o->Grafik = e.Grafik;
      o->Video = !e.Grafik;
      const auto m = merkmale.find(e.BildNr);
      if (m != merkmale.end()) {
        o->Standardbild = m->second.Standardbild;
        o->Blind = m->second.Blind;
        o->Videotext = m->second.Videotext;
      }
      grdGrafik.SetRowHeight(zeile, GrafikThumbs ? o->ZeilenHoehe : KatalogGrid::StandardHoehe);
      o->Sichtbar = true;
      if (ordnung.NachMarke) {
        o->MarkeV = e.V;
        o->MarkeB = e.B;
        o->MarkeP = e.P;
      }
      // The number is copied out before the object moves into the grid. VerwendungAnzeigen works
      // on the row, so it runs after the object is in place; when sorting by a mark the values are
      // already there and the call is spared.
      const std::int32_t nummer = o->DatenID;
      grdGrafik.ObjektSetzen(zeile, std::move(o));
      if (!ordnung.NachMarke) VerwendungAnzeigen(nummer, zeile, GridWahl::Datei);
    }
  }
  grdGrafik.Visible = true;
  grdGrafik.SetCell(t.ColNr, kopfZeile, "(" + std::to_string(anzahl) + ")");
}

// Fills one of the three special folders. It can run during a rebuild or alone on a standing grid:
// an existing heading is kept and its items are made anew, a missing one is appended. The checks
// up front return before any row is touched, except that a module folder with nothing to show is
// taken out.
void Katalog::SonderVerzeichnisLaden(bool bNeu, std::int32_t iVerzeichnis) {
  const common::KavroZustand& zu = common::Zustand();
  const common::KavroGeraet& k = zu.oKavro;
  if (!k.SendeplanBearbeiten) return;
  if (iVerzeichnis != VerzModule && iVerzeichnis != VerzLogo && iVerzeichnis != VerzBanner) return;
  const Wochenplanwahl w = wahl();
  const std::int32_t gewaehlt = w.Gewaehlt();
  // The chosen player's own item (its number + 99,999) is never listed.
  const std::int32_t eigenerPlayer = gewaehlt >= 0 && gewaehlt < 4 ? gewaehlt + 100000 : 0;
  const bool kind12 = k.ControlerArt == 12;

  if (iVerzeichnis == VerzModule) {
    if (!(common::FirmwareAb(common::FirmwareVersion().FwSonder) || common::GeraetVirtuell()) || kind12 ||
        !SendeplanVerfuegbar())
      return;
    common::cDaten module;
    const Filter bereich =
        (Filter::bedingung("DatenID", Filter::Vergleich::GroesserGleich, common::Wert{common::ErsteSonderNr}) &&
         Filter::bedingung("DatenID", Filter::Vergleich::KleinerGleich, common::Wert{std::int32_t{65283}})) ||
        Filter::bedingung("DatenID", Filter::Vergleich::GroesserGleich, common::Wert{std::int32_t{100000}});
    module.SetFilter(bereich && Filter::bedingung("DatenID", Filter::Vergleich::Ungleich, common::Wert{eigenerPlayer}));
    module.AlleLaden();
    // One item with a picture number other than 0 is enough to keep the folder. Otherwise a
    // heading left from an earlier load is removed.
    const bool vorhanden = std::any_of(module.AlleDaten.begin(), module.AlleDaten.end(),
                                       [](const auto& d) { return NummerAusText(d->BildNr) != 0; });
    if (!vorhanden) {
      SonderVerzeichnisEntfernen(VerzModule);
      return;
    }
  } else if (iVerzeichnis == VerzLogo) {
    if (!common::FirmwareAb(common::FirmwareVersion().FwLogo)) return;
  } else {
    // Only a flag that exists and is off blocks the folder. With two flags, on and off, index 1
    // returns here, while index -1 has no flag of its own and goes on.
    const bool abgedeckt = w.Index >= 0 && w.Index < static_cast<std::int32_t>(w.BannerFlags.size());
    if (w.BannerFlags.empty() || (abgedeckt && !w.BannerFlags[static_cast<std::size_t>(w.Index)])) return;
  }

  const KatalogFarben f = farben();
  const TTabelle& t = TabelleGrafik;
  // 1. The heading: kept with its state and colour, or appended.
  int kopfZeile = 0;
  for (int r = grdGrafik.RowCount() - 1; r >= 1; --r) {
    const TTabObjekt* o = grdGrafik.Objekt(r);
    if (o && o->block && o->blockid == iVerzeichnis) {
      kopfZeile = r;
      break;
    }
  }
  TTabObjekt* kopf = nullptr;
  if (kopfZeile != 0) {
    // kopfEnde gives the row after the folder's last item. With the heading in row 20 and the end
    // at 24, rows 21 to 23 go; with the end at 21 there is nothing to delete. The heading object
    // is fetched after the deletion.
    const int ende = kopfEnde(grdGrafik, kopfZeile);
    if (ende - 1 > kopfZeile) grdGrafik.ZeilenLoeschen(kopfZeile + 1, ende - 1);
    kopf = grdGrafik.Objekt(kopfZeile);
  } else {
    kopfZeile = grdGrafik.ZeileAnhaengen();
    const int textNr = iVerzeichnis == VerzModule ? 1329 : iVerzeichnis == VerzLogo ? 1963 : 197;
    for (int s = 0; s < grdGrafik.ColCount(); ++s) grdGrafik.SetCell(s, kopfZeile, "");
    grdGrafik.SetCell(t.ColID, kopfZeile, std::to_string(iVerzeichnis));
    grdGrafik.SetCell(t.ColName, kopfZeile, GetTextSprache(textNr));
    auto neu = std::make_unique<TTabObjekt>();
    neu->Name = GetTextSprache(textNr);
    neu->block = true;
    neu->blockid = iVerzeichnis;
    neu->GridZeile = kopfZeile;
    neu->Plus = true;
    RZustand* z = zustandSuchen(Verzeichniszustand, iVerzeichnis);
    if (bNeu || !z) {
      // The colour depends on how many state entries exist, so the count is taken before a missing
      // entry is added: 5 entries give Farbe2, 6 give Farbe1.
      const bool zwei = Verzeichniszustand.size() % 2 == 1;
      neu->Farbe = zwei ? f.Farbe2 : f.Farbe1;
      neu->SchriftFarbe = zwei ? f.FontFarbe2 : f.FontFarbe1;
      if (!z) {
        Verzeichniszustand.push_back({iVerzeichnis, true, false});
        z = &Verzeichniszustand.back();
      }
      z->Plus = true;
      z->Minus = false;
      // The folder used last is opened before its items are known. If none turn up, step 4 takes
      // the sign away again.
      if (exchange::BenutzerEinstellungen::Offen().LastFolder(geraeteSektion(), -5) == iVerzeichnis) {
        z->Plus = false;
        z->Minus = true;
      }
    } else {
      neu->Farbe = f.Farbe2;
      neu->SchriftFarbe = f.FontFarbe2;
      if (!z->Plus && !z->Minus) z->Plus = true;
    }
    neu->Plus = z->Plus;
    neu->Minus = z->Minus;
    kopf = &grdGrafik.ObjektSetzen(kopfZeile, std::move(neu));
    grdGrafik.SetRowHeight(kopfZeile, KatalogGrid::StandardHoehe);
  }
  // The item rows always exist (hidden while the heading is closed).
  kopf->ZeilenGeladen = true;

  // 2. + 3. The candidate items.
  const int kandidaten = kind12 ? 1 : iVerzeichnis == VerzModule ? 10 : iVerzeichnis == VerzLogo ? 15 : 85;
  int gezeigt = 0;
  for (int kNr = 1; kNr <= kandidaten; ++kNr) {
    std::int32_t datenID = 0;
    // Modules run through 65280 to 65283, then 65024 and 65025, then 100000 to 100003 for kNr 7 to
    // 10. Banners run from 64784 to 64868.
    if (iVerzeichnis == VerzModule)
      datenID = kNr <= 4 ? 65279 + kNr : kNr == 5 ? 65024 : kNr == 6 ? 65025 : 99993 + kNr;
    else if (iVerzeichnis == VerzLogo)
      datenID = common::ErsteLogoNr + kNr;
    else
      datenID = 64783 + kNr;
    common::cDaten inhalt;
    if (!inhalt.LadenDatenID(datenID)) continue;
    const std::int32_t nummer = NummerAusText(inhalt.BildNr);
    if (iVerzeichnis == VerzModule && (nummer == 0 || datenID == eigenerPlayer)) continue;
    if (iVerzeichnis == VerzLogo) {
      // The file lists name a logo by its item number, not by its file number.
      const bool imGeraet = !common::GeraetVirtuell() && InListe(zu.GeraeteDateien, datenID);
      if (!imGeraet && !InListe(zu.ArchivDateien, datenID)) continue;
    }
    ++gezeigt;
    // Skipped candidates don't raise gezeigt, so the rows have no gaps: if only candidates 1 and 4
    // exist, they stand one and two rows below the heading.
    const int zeile = kopfZeile + gezeigt;
    grdGrafik.ZeileEinfuegen(zeile);
    auto o = std::make_unique<TTabObjekt>();
    o->Farbe = gezeigt % 2 == 1 ? kWeiss : kopf->Farbe;
    o->SchriftFarbe = gezeigt % 2 == 1 ? 0 : kopf->SchriftFarbe;
    o->Zeit = inhalt.Zeit;
    if (iVerzeichnis == VerzModule) {
      o->Name = inhalt.Name;
    } else {
      o->Blind = inhalt.Blind;
      o->GrafikFormat = inhalt.Format;
      // A logo or banner without a picture number shows a fixed text in place of its stored name.
      o->Name = nummer == 0 ? GetTextSprache(1964) + " " + GetTextSprache(1963) : inhalt.Name;
    }
    grdGrafik.SetCell(t.ColID, zeile, std::to_string(datenID));
    grdGrafik.SetCell(t.ColName, zeile, o->Name);
    o->DatenID = datenID;
    // A module is addressed by its item number; logos and banners keep the picture number from the
    // catalogue.
    o->BildNr = iVerzeichnis == VerzModule ? datenID : nummer;
    o->Grafik = o->Video = true;
    o->ZeilenHoehe = KatalogGrid::StandardHoehe;
    o->blockid = iVerzeichnis;
    o->GridZeile = kopfZeile;
    if (kopf->Minus) {
      grdGrafik.SetRowHeight(zeile, KatalogGrid::StandardHoehe + (GrafikThumbs ? 10 : 0));
      o->Sichtbar = true;
    } else {
      grdGrafik.SetRowHeight(zeile, -1);  // minus the grid line width
      o->Sichtbar = false;
    }
    grdGrafik.ObjektSetzen(zeile, std::move(o));
    // The heading is fetched again after each insertion, so that the next round and step 4 work on
    // the object the grid holds now.
    kopf = grdGrafik.Objekt(kopfZeile);
  }
  // 4. Count and sign. A folder that was empty (no sign) and now holds
  // items (the first logo sent) shows "+", or it could never be opened; its
  // state entry follows, so that the next rebuild keeps it.
  grdGrafik.SetCell(t.ColNr, kopfZeile, "(" + std::to_string(gezeigt) + ")");
  if (gezeigt == 0)
    kopf->Plus = kopf->Minus = false;
  else if (!kopf->Plus && !kopf->Minus)
    kopf->Plus = true;
  if (RZustand* z = zustandSuchen(Verzeichniszustand, iVerzeichnis)) {
    z->Plus = kopf->Plus;
    z->Minus = kopf->Minus;
  }
}

void Katalog::VerzeichnisLaden() {
  cmbVerzeichnis = {};
  cmbVerzeichnis.Eintraege.push_back(GetTextSprache(526));
  common::cVerzeichnis ordner;
  ordner.SetSortierung("Name", false);
  ordner.AlleLaden();
  for (const auto& v : ordner.Verzeichnisse) {
    cmbVerzeichnis.Eintraege.push_back(v->Name);
    cmbVerzeichnis.Objekte.push_back({v->Name, v->VerzeichnisID});
  }
  cmbVerzeichnis.ItemIndex = 0;
}

}  // namespace kavro::planner::catalogue
