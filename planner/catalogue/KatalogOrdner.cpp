/*
 * Creates, renames, fills and deletes the folders of the file catalogue, and decides which entries
 * of the file grid's menu are shown and enabled. A folder's content is a set of links between
 * items and folders, so most commands write links first and then update grid rows, counts and
 * usage marks through Katalog. Deleting can also remove the items from the device; it then needs a
 * connection, which is closed at the end only if it was opened here. The marked rows and
 * grafikselekt say what a command works on, and bDatenGeaendert records that the plan data
 * changed.
 */
#include "planner/catalogue/KatalogOrdner.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/GeraeteSpeicherSuche.h"
#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/InputQuery.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanBehalten.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/MarkierEngine.h"

namespace kavro::planner::catalogue {

using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

// Items of a folder that count: ordinary items below this number.
constexpr std::int32_t kLiveGrenze = common::ErsteBildNr;
constexpr std::int32_t kKeinLogo = common::ErsteLogoNr;  // the "Kein Logo" item of folder -2

bool NameVergeben(const std::string& name, std::int32_t ausser = 0) {
  common::cVerzeichnis v;
  // The name is compared in the form TextInHtml gives it. "ausser" leaves one folder out of the
  // search, so that a folder being renamed does not collide with its own name; 0 leaves out none.
  Filter f = Filter::gleich("Name", common::TextInHtml(name));
  if (ausser != 0) f = f && Filter::bedingung("VerzeichnisID", Filter::Vergleich::Ungleich, common::Wert{ausser});
  v.SetFilter(f);
  return v.Laden() != 0;
}

void KombosFreigeben() {
  exchange::Rufen(Transfer().VerzeichnisKombosFreigeben, "TransferDienste.VerzeichnisKombosFreigeben");
}

void StatusMeldung(const std::string& text) {
  exchange::Rufen(Hauptfenster().StatusMessage, "HauptfensterDienste.StatusMessage", text);
}

bool Verbunden() {
  exchange::SitzungsZugang* s = exchange::Sitzung();
  return s && s->SM_Connected() && s->Verbindung();
}

// The item's links below the live threshold to one folder.
std::vector<std::int32_t> Verknuepfte(std::int32_t verzeichnisID) {
  // Hands back plain IDs, so that callers can delete the links while they walk through the list.
  // The limit is exclusive: an item numbered exactly kLiveGrenze is not included.
  common::cDatenVerzeichnis links;
  links.SetFilter(Filter::gleich("VerzeichnisID", verzeichnisID) &&
                  Filter::bedingung("DatenID", Filter::Vergleich::Kleiner, common::Wert{kLiveGrenze}));
  links.GetDatenVerzeichnis();
  std::vector<std::int32_t> ids;
  for (const auto& l : links.Verknuepfungen) ids.push_back(l->DatenID);
  return ids;
}

bool IstVerknuepft(std::int32_t datenID, std::int32_t verzeichnisID) {
  common::cDatenVerzeichnis c;
  c.SetFilter(Filter::gleich("DatenID", datenID) && Filter::gleich("VerzeichnisID", verzeichnisID));
  return c.Anzahl() > 0;
}

// A deleted banner leaves every block that showed it.
void BannerEntfernen(std::int32_t datenID) {
  // Blocks store a banner as its distance from ErsteLogoNr, so the item ID has to be converted
  // before it is compared.
  const std::int32_t nr = datenID - common::ErsteLogoNr;
  common::cBlock alle;
  alle.AlleLaden();
  std::vector<std::int32_t> betroffen;
  for (const auto& b : alle.Bloecke)
    if (b->BannerLogoNr == nr) betroffen.push_back(b->BlockID);
  // The blocks found are loaded again one by one for writing; one that can no longer be loaded is
  // skipped.
  for (const std::int32_t id : betroffen) {
    common::cBlock b;
    if (!b.LadenBlockID(id)) continue;
    b.BannerLogoNr = 0;
    b.Speichern();
  }
}

}  // namespace

// ------------------------------------------------------------ pure rules

std::map<std::string, MenuePunkt> PopGrafikZustand(const PopGrafikLage& l, const KatalogGrid& g) {
  std::map<std::string, MenuePunkt> m;
  // All entries are put in the map with their default state first, so a caller finds each of them
  // even when the frame editor is open and nothing more is decided.
  for (const char* n : PopGrafikEintraege) m[n] = MenuePunkt{};
  if (l.FrameEditorOffen) return m;
  MenuePunkt& neu = m["mnuVerzeichniserstellen"];
  neu.Sichtbar = !NurVideotextGeraet(l.DevCode, l.Clustergroesse);
  neu.Frei = l.SendeplanBearbeiten && l.SendeplanVerfuegbar;

  // The last marked row alone decides between the menu for a heading and the menu for items, while
  // the item count and the teletext flag are gathered over all marked rows.
  const TTabObjekt* letzte = nullptr;
  int items = 0;
  bool videotext = false;
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (!o || !o->Markiert) continue;
    letzte = o;
    if (!o->block) ++items;
    if (o->Videotext) videotext = true;
  }
  const bool kopf = letzte && letzte->block;
  if (kopf || items > 0) {
    MenuePunkt& loeschen = m["mnuVerzeichnisLoeschen"];
    loeschen.Sichtbar = true;
    loeschen.Frei = !l.Schreibschutz;
    MenuePunkt& umbenennen = m["mnuVerzeichnisumbenennen"];
    umbenennen.Sichtbar = true;
    umbenennen.Text = GetTextSprache(847);
    m["mnuVerzAusblenden"].Sichtbar = true;
    // Folders with positive IDs can be hidden and deleted as a whole; the device memory folder (0)
    // and the logo folder (-2) fall outside that.
    const bool eigenerOrdner = letzte && letzte->blockid > 0;
    if (kopf) {
      umbenennen.Text += " ...";
      m["mnuVerzAusblenden"].Frei = eigenerOrdner;
      if (!eigenerOrdner) loeschen.Frei = false;
    } else {
      // The text depends on the NichtAbgleichen state of one item, so the entry is offered only
      // when exactly one item is marked.
      if (items == 1) {
        MenuePunkt& abgleich = m["mnuAbgleichIgnorieren"];
        abgleich.Sichtbar = true;
        abgleich.Text = GetTextSprache(l.NichtAbgleichen ? 2282 : 2281);
      }
      MenuePunkt& kanalbild = m["mnuVerzKanalbildaktualisieren"];
      kanalbild.Sichtbar = l.VideotextBearbeiten;
      kanalbild.Frei = videotext;
      m["mnuVerzAusschneiden"].Sichtbar = true;
      if (l.AktuelleSpalte == TabelleGrafik.ColZeit) umbenennen.Sichtbar = false;
      m["mnuVerzAusschneiden"].Frei = eigenerOrdner;
      m["mnuVerzAusblenden"].Sichtbar = eigenerOrdner;
      m["mnuVerzKopieren"].Sichtbar = true;
      m["mnuVerzEinfuegen"].Sichtbar = true;
    }
  }
  // Pasting does not depend on a marked row: a filled clipboard shows and enables the entry even
  // when nothing is marked.
  if (l.ZwischenablageVoll) {
    m["mnuVerzEinfuegen"].Sichtbar = true;
    m["mnuVerzEinfuegen"].Frei = true;
  }
  return m;
}

// Returns nothing when the text can stay, otherwise the time to put in its place. Blanks count as
// zeros, so "00:00: 5:00" is read as "00:00:05:00" and stays. A text that gives no frame count, or
// fewer than 2 frames, is replaced.
std::optional<std::string> StandZeitKorrektur(const std::string& text) {
  std::string t = text;
  std::replace(t.begin(), t.end(), ' ', '0');
  const auto frames = common::ZeitInFrames(t);
  if (frames && *frames >= 2) return std::nullopt;
  return std::string("00:00:01:00");
}

// ------------------------------------------------------------ folders

KatalogOrdner::KatalogOrdner(Katalog& katalog, MarkierEngine& markierung, KatalogEntfernen& entfernen, LoeschBox& box)
    : katalog_(katalog), markierung_(markierung), entfernen_(entfernen), box_(box) {}

int KatalogOrdner::kopfVon(int zeile) const {
  const KatalogGrid& g = katalog_.grdGrafik;
  // The search starts at the row itself, so a heading finds itself. A row beyond the end is pulled
  // back to the last one; 0 means that no heading stands above.
  for (int r = std::min(zeile, g.RowCount() - 1); r >= 1; --r) {
    const TTabObjekt* o = g.Objekt(r);
    if (o && o->block) return r;
  }
  return 0;
}

std::int32_t KatalogOrdner::VerzeichnisNeu(const std::string& sVerzeichnis, bool bSelektieren) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (NurVideotextGeraet(k.DevCode, k.Clustergroesse)) return 0;
  if (sVerzeichnis.empty()) return 0;
  std::string name = sVerzeichnis;
  // If "News" is taken, "News (1)" is tried, then "News (2)", until a name is free. The number is
  // added to the name passed in, not to the previous attempt.
  for (int n = 1; NameVergeben(name); ++n) name = sVerzeichnis + " (" + std::to_string(n) + ")";

  common::cVerzeichnis v;
  v.Neu = true;
  v.Name = name;
  // Without a stored record and its ID nothing in the grid or the state list has been touched yet,
  // so the call can simply end here.
  if (v.Speichern() == 0 || v.VerzeichnisID == 0) return 0;
  const std::int32_t id = v.VerzeichnisID;

  auto& zustand = katalog_.Verzeichniszustand;
  // The new folder goes in before the last state entry, or becomes the first one when the list is
  // empty. It starts closed.
  zustand.insert(zustand.empty() ? zustand.end() : zustand.end() - 1, RZustand{id, false, false});

  KatalogGrid& g = katalog_.grdGrafik;
  const TTabelle& t = TabelleGrafik;
  // The heading takes the place of the device memory heading, which moves down one row. If that
  // heading is not found, row 1 is used, because row 0 holds the titles.
  const int zeile = std::max(1, katalog_.KopfzeileFinden(VerzGeraetespeicher, g));
  g.ZeileEinfuegen(zeile);
  g.SetCell(t.ColID, zeile, std::to_string(id));
  g.SetCell(t.ColName, zeile, name);
  g.SetCell(t.ColNr, zeile, GetTextSprache(362));
  g.SetRowHeight(zeile, KatalogGrid::StandardHoehe);
  auto kopf = std::make_unique<TTabObjekt>();
  kopf->block = true;
  kopf->blockid = id;
  kopf->Name = name;
  kopf->GridZeile = zeile;
  g.ObjektSetzen(zeile, std::move(kopf));

  katalog_.VerzeichnisLaden();
  katalog_.KopfzeilenAktualisieren(id, false, true);
  exchange::Plan().bDatenGeaendert = true;
  KombosFreigeben();

  if (bSelektieren) {
    // The old marks are cleared over the whole grid before the new heading is marked, so that a
    // following command works on this folder alone.
    markierung_.ZeilenSelektieren(GridArt::Datei, 1, g.RowCount() - 1, false);
    markierung_.grafikselekt.row = zeile;
    g.Row = zeile;
    markierung_.ZeilenSelektieren(GridArt::Datei, zeile, zeile, true);
    markierung_.ZeileSichtbarMachen(GridArt::Datei, zeile, KatalogGrid::StandardHoehe);
  }
  g.Neuzeichnen();
  return id;
}

std::int32_t KatalogOrdner::VerzeichnisNeuAbfragen(std::string& name) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (NurVideotextGeraet(k.DevCode, k.Clustergroesse)) return 0;
  std::string caption = GetTextSprache(427);
  std::string prompt = GetTextSprache(428);
  // An empty or taken name asks again with a matching text, and "name" keeps the last input as the
  // suggestion. VerzeichnisNeu would number a taken name by itself; here the user gets to choose
  // another. Cancelling returns 0.
  for (;;) {
    if (!texts::InputQuery(caption, prompt, name)) return 0;
    if (name.empty()) {
      caption = GetTextSprache(1206);
      prompt = GetTextSprache(1207);
    } else if (NameVergeben(name)) {
      caption = GetTextSprache(1208);
      prompt = GetTextSprache(1209);
    } else {
      break;
    }
  }
  return VerzeichnisNeu(name, true);
}

void KatalogOrdner::VerzeichnisUmbenennen() {
  KatalogGrid& g = katalog_.grdGrafik;
  const int zeile = markierung_.grafikselekt.row;
  TTabObjekt* o = g.Objekt(zeile);
  if (!o) return;
  if (!o->block) {
    if (o->blockid == VerzLogo && o->DatenID == kKeinLogo) return;
    // The top row is remembered before the editor opens. An item is renamed in its cell, while a
    // folder gets an input box further down.
    markierung_.grafikselekt.OberZeile = g.TopRow;
    g.Col = TabelleGrafik.ColName;
    if (InlineEditorOeffnen) InlineEditorOeffnen(zeile, TabelleGrafik.ColName);
    return;
  }
  const std::int32_t id = o->blockid;
  // Folders with ID 0 or below cannot be renamed.
  if (id <= 0) return;
  std::string name = o->Name;
  for (;;) {
    if (!texts::InputQuery(GetTextSprache(429), GetTextSprache(430), name)) return;
    // The folder's own ID is left out of the check, so confirming the unchanged name ends the
    // loop.
    if (!name.empty() && !NameVergeben(name, id)) break;
  }
  common::cVerzeichnis v;
  // The filter picks out the one folder, and Neu is not set, so the save changes that record
  // instead of adding one.
  v.SetFilter(Filter::gleich("VerzeichnisID", id));
  v.Name = name;
  if (v.Speichern() == 0) return;
  o->Name = name;
  g.SetCell(TabelleGrafik.ColName, zeile, name);
  g.Neuzeichnen();
  katalog_.VerzeichnisLaden();
  exchange::Plan().bDatenGeaendert = true;
  KombosFreigeben();
  const auto& objekte = katalog_.cmbVerzeichnis.Objekte;
  // Entry 0 of the combo box has no folder object, so the folder at Objekte[2] is entry 3. The
  // choice is set again because the list was just reloaded.
  for (std::size_t i = 0; i < objekte.size(); ++i)
    if (objekte[i].VerzeichnisID == id) katalog_.cmbVerzeichnis.ItemIndex = static_cast<int>(i) + 1;
}

void KatalogOrdner::DateiAusVerzeichnisEntfernen(std::int32_t datenID, std::int32_t verzeichnisID) {
  // Both keys always: an item of the device memory folder (0) keeps its
  // links to the other folders.
  common::cDatenVerzeichnis c;
  c.SetFilter(Filter::gleich("DatenID", datenID) && Filter::gleich("VerzeichnisID", verzeichnisID));
  c.Loeschen();
  katalog_.DateiZeileEntfernen(datenID, verzeichnisID, katalog_.grdGrafik);
  exchange::Plan().bDatenGeaendert = true;
}

void KatalogOrdner::InVerzeichnisSpeichern(std::int32_t ziel, bool verschieben, bool zwischenablage, bool koepfe) {
  KatalogGrid& g = katalog_.grdGrafik;
  std::vector<InBlockEintrag> liste;
  // The clipboard comes before headings, and headings before single items. Entries from headings
  // carry just the item and its source folder; hidden item rows are left out even when marked.
  if (zwischenablage) {
    liste = katalog_.Zwischenablage;
  } else if (koepfe) {
    for (int r = 1; r < g.RowCount(); ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (!o || !o->block || !o->Markiert) continue;
      for (const std::int32_t d : Verknuepfte(o->blockid)) {
        InBlockEintrag e;
        e.DatenID = d;
        e.QuellID = o->blockid;
        liste.push_back(e);
      }
    }
  } else {
    for (int r = 1; r < g.RowCount(); ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (!o || o->block || !o->Markiert || !o->Sichtbar) continue;
      InBlockEintrag e;
      e.DatenID = o->DatenID;
      e.QuellID = o->blockid;
      e.Name = o->Name;
      e.Grafik = o->Grafik;
      e.Zeit = o->Zeit;
      liste.push_back(e);
    }
  }

  const RZustand* zustand = nullptr;
  for (const RZustand& z : katalog_.Verzeichniszustand)
    if (z.ID == ziel) zustand = &z;
  const bool offen = zustand && zustand->Minus;

  for (const InBlockEintrag& e : liste) {
    // This test must come before the removal: an item moved onto its own folder is found here and
    // keeps its link. It also drops an item that occurs twice in the list, since the first pass
    // has already linked it.
    if (IstVerknuepft(e.DatenID, ziel)) continue;
    if (verschieben) DateiAusVerzeichnisEntfernen(e.DatenID, e.QuellID);
    common::cDatenVerzeichnis link;
    link.DatenID = e.DatenID;
    link.VerzeichnisID = ziel;
    link.Speichern();
    InhaltSatzSicherstellen(e);
    // The heading is looked up again for each item, because the removal above and the insertion
    // below shift the rows.
    const int kopf = katalog_.KopfzeileSuchen(ziel, false);
    const TTabObjekt* kopfObjekt = kopf != 0 ? g.Objekt(kopf) : nullptr;
    // A folder whose rows are not loaded gets no grid row; for it the stored link and the count on
    // the heading are enough.
    if (kopfObjekt && kopfObjekt->ZeilenGeladen) {
      const int zeile = katalog_.EndZeileFinden(ziel, false, true);
      g.ZeileEinfuegen(zeile);
      katalog_.DateiInVerzeichnis(e.DatenID, ziel, kopf, zeile, offen);
    }
    katalog_.VerwendungAnzeigen(e.DatenID, 0, GridWahl::Beide);
  }
  katalog_.AnzahlImGridAktualisieren(g, ziel);
  if (zwischenablage && AusschnittEingefuegt) AusschnittEingefuegt();
  exchange::Plan().bDatenGeaendert = true;
}

// Returns true when the device may be written to. "verbunden" becomes true only for a connection
// opened here, and the caller closes exactly that one. A virtual device needs no connection.
bool KatalogOrdner::verbinden(int textNr, bool& verbunden) {
  if (common::GeraetVirtuell()) return true;
  // A connection made by someone else stays theirs: used, not closed here.
  if (Verbunden()) return !common::Zustand().oKavro.Schreibschutz;
  StatusMeldung(GetTextSprache(textNr));
  if (!exchange::VerbindenPublic(false, true)) return false;
  verbunden = true;
  // The write protection is read after connecting; if it is set, the connection just opened is
  // closed again and the deletion does not start.
  if (common::Zustand().oKavro.Schreibschutz) {
    exchange::TrennenPublic();
    verbunden = false;
    return false;
  }
  return true;
}

void KatalogOrdner::VerzeichnisLoeschen(bool bGeraet) {
  KatalogGrid& g = katalog_.grdGrafik;
  TSelekt& s = markierung_.grafikselekt;
  const TTabObjekt* aktuell = g.Objekt(s.row);
  if (!aktuell || aktuell->blockid == VerzModule) return;
  if (aktuell->block && aktuell->blockid == VerzLogo) return;
  // Copied here because the row object belongs to its grid row and goes with it when the row is
  // deleted.
  const std::int32_t ordner = aktuell->blockid;
  // The content of these three folders is deleted from the device whatever the caller asked for,
  // which is why the write protection is tested afterwards.
  if (ordner == VerzGeraetespeicher || ordner == VerzLogo || ordner == VerzBanner) bGeraet = true;
  if (bGeraet && common::Zustand().oKavro.Schreibschutz) return;

  bool verbunden = false;
  bool fehler = false;
  bool abbruch = false;
  bool vomGeraetGeloescht = false;
  std::vector<std::int32_t> bloecke;
  int merkZeile = s.row;
  const auto boxZeigen = [&] {
    if (box_.Zeigen) box_.Zeigen(GetTextSprache(915), GetTextSprache(1360), true);
  };
  const auto frage = [&](const std::string& text, const std::string& caption) {
    if (box_.MeldungOffen) box_.MeldungOffen(true);
    const int antwort = texts::MsgBoxLoeschen(text, caption, !bGeraet, bGeraet);
    if (box_.MeldungOffen) box_.MeldungOffen(false);
    return antwort == texts::kIdYes;
  };
  // Deletes one item from the device and, only if that worked, from the catalogue as well. The
  // blocks it was in collect in "bloecke" and are renumbered at the end. The name stands between
  // the texts textNr and textNr + 1. A cancel sets "abbruch", which the loops test after the item
  // is finished.
  const auto vomGeraet = [&](std::int32_t datenID, const std::string& name, int textNr) {
    if (box_.Text) box_.Text(GetTextSprache(textNr) + " \"" + name + "\" " + GetTextSprache(textNr + 1));
    if (box_.Nachrichten) box_.Nachrichten();
    bool cancel = false;
    const bool ok = entfernen_.DateiLoeschenAusGeraetespeicher(datenID, cancel);
    if (ok) {
      bool imPlan = false;
      entfernen_.DateiAusKatalogLoeschen(datenID, imPlan, bloecke);
      vomGeraetGeloescht = true;
    } else {
      fehler = true;
    }
    if (cancel || (box_.Abgebrochen && box_.Abgebrochen())) abbruch = true;
    return ok;
  };

  if (aktuell->block) {
    struct Ordner {
      std::int32_t ID;
      std::string Name;
    };
    // The marked folders are copied before the first deletion, since deleting rows shifts the
    // others and destroys their objects.
    std::vector<Ordner> ordnerListe;
    for (int r = 1; r < g.RowCount(); ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (o && o->block && o->Markiert) ordnerListe.push_back({o->blockid, o->Name});
    }
    if (ordnerListe.empty()) return;
    const bool einer = ordnerListe.size() == 1;
    const std::string anzahl = std::to_string(ordnerListe.size());
    std::string text, caption;
    if (bGeraet) {
      text = einer ? GetTextSprache(392) + " \"" + ordnerListe[0].Name + "\" " + GetTextSprache(393) + "\n" +
                         GetTextSprache(394)
                   : GetTextSprache(1198) + anzahl + GetTextSprache(1199) + "\n" + GetTextSprache(1200);
      caption = GetTextSprache(einer ? 395 : 1201);
    } else {
      text = einer ? GetTextSprache(363) + ordnerListe[0].Name + GetTextSprache(364)
                   : GetTextSprache(1195) + " " + anzahl + GetTextSprache(1196);
      caption = GetTextSprache(einer ? 365 : 1197);
    }
    // The question comes before the connection is opened, so a refusal leaves nothing to close.
    if (!frage(text, caption)) return;
    if (bGeraet) {
      if (!verbinden(349, verbunden)) return;
      boxZeigen();
    }
    for (const Ordner& v : ordnerListe) {
      bool ordnerFehler = false;
      for (const std::int32_t d : Verknuepfte(v.ID)) {
        if (bGeraet || v.ID == VerzGeraetespeicher) {
          common::cDaten inhalt;
          inhalt.LadenDatenID(d);
          if (!vomGeraet(d, inhalt.Name, 1838)) ordnerFehler = true;
          if (abbruch) break;
        } else {
          common::cDatenVerzeichnis c;
          c.SetFilter(Filter::gleich("DatenID", d) && Filter::gleich("VerzeichnisID", v.ID));
          c.Loeschen();
          katalog_.VerwendungAnzeigen(d, 0, GridWahl::Beide);
        }
      }
      // The folder itself goes only when all its items went without error or cancel; otherwise it
      // stays with what is left. Folders with ID 0 or below keep their heading.
      if (v.ID > 0 && !ordnerFehler && !abbruch) {
        common::cVerzeichnis rec;
        rec.VerzeichnisID = v.ID;
        if (rec.Loeschen()) {
          // EndZeileFinden gives the row behind the folder's last one: with the heading in row 4
          // and the end at 9, rows 4 to 8 are deleted.
          if (const int kopf = katalog_.KopfzeileSuchen(v.ID, false); kopf > 0)
            g.ZeilenLoeschen(kopf, katalog_.EndZeileFinden(v.ID, false, true) - 1);
          katalog_.VerzeichnisLaden();
          markierung_.ZustandEntfernen(v.ID, false, true);
          katalog_.KopfzeilenAktualisieren(VerzGeraetespeicher, false, true);
          exchange::Plan().bDatenGeaendert = true;
        } else {
          fehler = true;
          texts::MsgBox(GetTextSprache(366) + " \"" + v.Name + "\"", GetTextSprache(367), texts::kMbIconWarning);
        }
      }
      if (abbruch) break;
    }
  } else {
    struct Eintrag {
      std::int32_t DatenID, BildNr, Ordner;
      std::string Name;
    };
    std::vector<Eintrag> eintraege;
    for (int r = 1; r < g.RowCount(); ++r) {
      const TTabObjekt* o = g.Objekt(r);
      if (!o || o->block || !o->Markiert || !o->Sichtbar) continue;
      // The first marked row is remembered as the place for the selection after the deletion.
      if (eintraege.empty()) merkZeile = r;
      eintraege.push_back({o->DatenID, o->BildNr, o->blockid, o->Name});
    }
    if (eintraege.empty()) return;
    std::string text = eintraege.size() == 1
                           ? GetTextSprache(1627) + " \"" + eintraege[0].Name + "\""
                           : GetTextSprache(1628) + " " + std::to_string(eintraege.size()) + " " + GetTextSprache(1629);
    std::string caption;
    if (bGeraet) {
      text += " " + GetTextSprache(396) + "\n" + GetTextSprache(397) + "\n" + GetTextSprache(466);
      caption = GetTextSprache(398);
    } else {
      text += " " + GetTextSprache(388) + "\n" + GetTextSprache(389);
      caption = GetTextSprache(390);
    }
    if (!frage(text, caption)) return;
    if (bGeraet) {
      if (!verbinden(253, verbunden)) return;
      boxZeigen();
    }
    for (const Eintrag& e : eintraege) {
      // The choice is made per item: without device deletion an ordinary folder just loses its
      // link, but a marked row of the device memory folder in the same selection still goes the
      // way through the device.
      if (!bGeraet && e.Ordner != VerzGeraetespeicher) {
        DateiAusVerzeichnisEntfernen(e.DatenID, e.Ordner);
        katalog_.VerwendungAnzeigen(e.DatenID, 0, GridWahl::Beide);
        continue;
      }
      // The connection is tested before each item, so one that was lost, or not yet needed, is
      // opened at this point. If that fails, the remaining items stay.
      if (!common::GeraetVirtuell() && !Verbunden()) {
        if (!verbinden(254, verbunden)) break;
      }
      if (vomGeraet(e.DatenID, e.Name, 1836)) {
        if (e.Ordner == VerzBanner) BannerEntfernen(e.DatenID);
        // Block rows count logos one above the item's BildNr: deleting BildNr 4 clears logo 5,
        // while 0 stands for no logo.
        if (e.Ordner == VerzLogo) LogoEntfernen(e.BildNr + 1);
      }
      if (abbruch) break;
    }
    if (bGeraet && ordner >= 0) katalog_.AlleVerwendungenAnzeigen();
    if (ordner == VerzLogo) katalog_.AnzahlImGridAktualisieren(g, VerzLogo);
  }

  KombosFreigeben();
  // After an error the marks stay as they are. Otherwise the row that moved up into the remembered
  // place is selected, or the last row if the grid has become shorter than that.
  if (!fehler) {
    s.row = std::min(merkZeile, g.RowCount() - 1);
    if (s.row >= 1) {
      markierung_.ZeilenSelektieren(GridArt::Datei, 1, g.RowCount() - 1, false);
      markierung_.ZeilenSelektieren(GridArt::Datei, s.row, s.row, true);
    }
  }
  // Renumbering waits until all items are gone, so that the gaps in a block are closed together.
  for (const std::int32_t b : bloecke) katalog_.DatenBlockAktualisieren(b, 0);
  if (verbunden) exchange::TrennenPublic();
  // The device and the archive no longer hold the items; their tables do
  // until the next send. Kept in the archive now, the deletion holds when
  // the program ends before that send.
  if (vomGeraetGeloescht) exchange::AenderungSofortBehalten();
  if (box_.Schliessen) box_.Schliessen();
  if (s.row >= 1 && s.row < g.RowCount()) g.Row = s.row;
  g.Neuzeichnen();
}

void KatalogOrdner::LogoEntfernen(std::int32_t logoNr) {
  common::cDatenBlock alle;
  alle.AlleLaden();
  // The row IDs are collected first and each row is loaded afresh for writing, so nothing is saved
  // from the list read at the start.
  std::vector<std::int32_t> zeilen;
  for (const auto& z : alle.DatenBlockAlle)
    if (z->LogoNr == logoNr) zeilen.push_back(z->DatenBlockID);
  for (const std::int32_t id : zeilen) {
    common::cDatenBlock z;
    if (!z.LadenDatenBlockID(id)) continue;
    z.LogoNr = 0;
    z.BlockName = "VerzeichnisLoeschen->Logo delete->delete Logo from all clips->DatenBlockID:" +
                  std::to_string(z.DatenBlockID) + " ID:" + std::to_string(z.DatenID);
    z.DatenDesBlocksSpeichern();
  }
  KatalogGrid& b = katalog_.grdBlock;
  for (int r = 1; r < b.RowCount(); ++r)
    if (TTabObjekt* o = b.Objekt(r); o && !o->block && o->Logo == logoNr) o->Logo = 0;
  b.Neuzeichnen();
}

// ------------------------------------------------------------ folder choice and blocks

bool KatalogOrdner::VerzeichnisWahlAkzeptiert(int startZeile) const {
  const VerzeichnisWahl& w = katalog_.cmbVerzeichnis;
  // Entry 1 of the combo box is Objekte[0]. Entry 0, and an index outside the list, count as
  // folder 0, the device memory.
  const std::int32_t gewaehlt =
      w.ItemIndex >= 1 && w.ItemIndex <= static_cast<int>(w.Objekte.size())
          ? w.Objekte[static_cast<std::size_t>(w.ItemIndex - 1)].VerzeichnisID
          : 0;
  const TTabObjekt* o = katalog_.grdGrafik.Objekt(startZeile);
  // A drop is refused when the dragged row already belongs to the chosen folder, or when the start
  // row has no object.
  return o && o->blockid != gewaehlt;
}

void KatalogOrdner::VerzeichnisWahlDrop(int startZeile) {
  if (!VerzeichnisWahlAkzeptiert(startZeile)) return;
  const VerzeichnisWahl& w = katalog_.cmbVerzeichnis;
  const std::int32_t gewaehlt =
      w.ItemIndex >= 1 ? w.Objekte[static_cast<std::size_t>(w.ItemIndex - 1)].VerzeichnisID : 0;
  // A drop on the combo box copies the marked item rows: they keep the links to the folder they
  // came from.
  InVerzeichnisSpeichern(gewaehlt, false, false, false);
}

std::int32_t KatalogOrdner::BlockAlsVerzeichnis(int zeile) {
  const TTabObjekt* kopf = katalog_.grdBlock.Objekt(zeile);
  if (!kopf || !kopf->block) return 0;
  const std::int32_t blockID = kopf->blockid;
  const std::string name = kopf->Name;
  KatalogGrid& g = katalog_.grdGrafik;
  g.Visible = false;
  // The folder may get a numbered name if the block's name is taken. With 0, for instance for a
  // block without a name, no links are written.
  const std::int32_t id = VerzeichnisNeu(name, true);
  if (id != 0) {
    common::cDatenBlock reihen;
    reihen.AlleLadenBlockID(blockID);
    std::vector<std::int32_t> daten;
    for (const auto& r : reihen.DatenBlockAlle) daten.push_back(r->DatenID);
    for (const std::int32_t d : daten) {
      common::cDatenVerzeichnis link;
      link.DatenID = d;
      link.VerzeichnisID = id;
      link.Speichern();
    }
    katalog_.KopfzeilenAktualisieren(id, false, true);
    katalog_.AnzahlImGridAktualisieren(g, id);
    for (const std::int32_t d : daten) katalog_.VerwendungAnzeigen(d, 0, GridWahl::Datei);
    exchange::Plan().bDatenGeaendert = true;
  }
  // Shown again on both paths, since the grid was hidden before the folder was created.
  g.Visible = true;
  return id;
}

}  // namespace kavro::planner::catalogue
