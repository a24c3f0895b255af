/*
 * Works out which entries the block grid's context menu shows and enables, and carries out its
 * commands to create, rename, place and delete blocks. PopBlockLageJetzt gathers the state of
 * device, plan and main window into one PopBlockLage, and PopBlockZustand derives the menu from
 * that and the marked rows alone. The commands share the catalogue's grid and its Blockzustand
 * with BlockLaden, and the selected row with the marking engine. They save to the database before
 * they change the grid, then mark the data as changed. Main window and transfer window are reached
 * only through calls that may not be wired.
 */
#include "planner/catalogue/KatalogBlockBefehle.h"

#include <algorithm>
#include <memory>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/MsgBox.h"
#include "common/texts/InputQuery.h"
#include "common/texts/Sprache.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/Verbinden.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/MarkierEngine.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kVolleClustergroesse = 16;
constexpr std::int32_t kKanalPlanAb = 10000;

// Both sides are case-folded, so the reserved name is refused in any spelling of upper and lower
// case.
bool IstAutostartName(const std::string& name) {
  return platform::foldCaseUtf8(name) == platform::foldCaseUtf8(GetTextSprache(890));
}

void BlockKombosFreigeben() {
  exchange::Rufen(Transfer().BlockKombosFreigeben, "TransferDienste.BlockKombosFreigeben");
}

Wochenplanwahl Wahl() {
  return exchange::Rufen(Hauptfenster().WochenplanWahl, "HauptfensterDienste.WochenplanWahl", Wochenplanwahl{});
}

}  // namespace

// Where this holds, NeuerBlockERstellen and BlockNeu return 0 without creating anything, and the
// menu hides creating, starting and plan placement.
bool NurVideotextGeraet(std::int32_t devCode, std::int32_t clustergroesse) {
  return devCode == 211 && clustergroesse == 1;
}

// Every entry starts in its default state and is then switched on step by step; later lines
// deliberately overwrite earlier ones, so their order matters. If the time editor is open, or
// there is no usable plan, player or week selection, the defaults are returned unchanged.
std::map<std::string, MenuePunkt> PopBlockZustand(const PopBlockLage& l, const KatalogGrid& g) {
  std::map<std::string, MenuePunkt> m;
  for (const char* name : PopBlockEintraege) m[name] = MenuePunkt{};
  if (l.ZeitEditorOffen || (!l.PlanOffen && !l.Wiederherstellung) || (!l.HatPlayer && !l.CreateEPG) ||
      l.WochenplanWahlLeer)
    return m;

  // The marked rows from row 1: the kind and player of the last one, the
  // number of items, whether a teletext page item is among them.
  const TTabObjekt* letzte = nullptr;
  int letzteZeile = 0;
  int items = 0;
  bool videotext = false;
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (!o || !o->Markiert) continue;
    letzte = o;
    // Kept because the start command looks at a cell of this row further down.
    letzteZeile = r;
    if (!o->block) ++items;
    if (o->Videotext) videotext = true;
  }
  const bool tt = NurVideotextGeraet(l.DevCode, l.Clustergroesse);
  // In a mixed selection the last marked row decides: with a header last, the header's menu
  // appears even if items are marked as well.
  const bool kopf = letzte && letzte->block;
  const bool extern_ = l.ExternerZugriff;

  if (!tt) m["mnuBlockNeu"].Sichtbar = true;
  if (kopf || items > 0) {
    m["mnuBlockEntfernen"].Sichtbar = true;
    m["mnuLogoAusblenden"].Sichtbar = l.PlayerLogo;
    m["mnuBlockUmbenennen"].Text = GetTextSprache(847);
  }
  if (kopf) {
    // The dots announce a dialog, which BlockUmbenennen opens for headers only; items are edited
    // in the grid.
    m["mnuBlockUmbenennen"].Text = GetTextSprache(847) + " ...";
    MenuePunkt& epg = m["popBeschreibung"];
    epg.Sichtbar = true;
    epg.Frei = l.ControlerArt == 14 && l.CreateEPG && !extern_ && l.EPGPanelFrei;
    for (const char* n : {"mnuBlockSendeplanentfernen", "popEigenschaften", "mnuBlockStart", "mnuBlockZeitmarke",
                          "mnuBlockanHilfsliniesetzen", "mnuBlockEntfernen", "mnuBlockUmbenennen"})
      m[n].Sichtbar = true;
    // Any one of these conditions disables starting; two selected players are enough.
    m["mnuBlockStart"].Frei = !(l.Wiederherstellung || l.Schreibschutz || l.Angehalten ||
                                g.Cell(TabelleBlock.ColNr, letzteZeile) == GetTextSprache(400) || extern_ ||
                                l.PlayerAnzahl > 1 || l.Wochenplan > kKanalPlanAb);
    // BlockLaden gives autostart blocks a negative player, so they can be neither deleted nor
    // renamed from the menu.
    const bool keinAutostart = letzte->Player == 0;
    m["mnuBlockEntfernen"].Frei = keinAutostart;
    m["mnuBlockUmbenennen"].Frei = keinAutostart;
    // This has to follow the loop above, which has just made the same entries visible.
    if (tt)
      for (const char* n : {"mnuBlockStart", "mnuBlockZeitmarke", "mnuBlockanHilfsliniesetzen",
                            "mnuBlockSendeplanentfernen"})
        m[n].Sichtbar = false;
    const bool voll = l.Clustergroesse == kVolleClustergroesse && !extern_;
    m["mnuBlockanHilfsliniesetzen"].Frei =
        voll && !l.Angehalten && l.PlayerAnzahl == 1 && l.Wochenplan < kKanalPlanAb;
    m["mnuBlockZeitmarke"].Frei = voll;
    m["mnuBlockSendeplanentfernen"].Frei = voll;
  } else if (items > 0) {
    MenuePunkt& umbenennen = m["mnuBlockUmbenennen"];
    // Renaming an item is not offered while the time column is the current one.
    umbenennen.Sichtbar = l.AktuelleSpalte != TabelleBlock.ColZeit;
    umbenennen.Frei = true;
    MenuePunkt& kanalbild = m["mnuBlockKanalbildaktualisieren"];
    kanalbild.Sichtbar = l.VideotextBearbeiten;
    kanalbild.Frei = videotext;
    m["mnuBlockEntfernen"].Frei = true;
    for (const char* n : {"mnuBlockDateienKopieren", "mnuBlockDateienVerschieben", "mnuBlockDateienEinfuegen",
                          "mnuBlockEntfernen"})
      m[n].Sichtbar = true;
  }
  // Stands outside both branches, so that a filled clipboard can be pasted onto a header, or with
  // nothing marked.
  if (l.ZwischenablageVoll) {
    m["mnuBlockDateienEinfuegen"].Sichtbar = true;
    m["mnuBlockDateienEinfuegen"].Frei = true;
  }
  return m;
}

// Takes a snapshot of what the menu depends on. The main window calls that return a value have
// defaults, so without a wired window there is no player and no week plan, and the menu keeps its
// default state.
PopBlockLage PopBlockLageJetzt(const Katalog& katalog, bool zeitEditorOffen) {
  const common::KavroZustand& z = common::Zustand();
  const exchange::PlanZustand& p = exchange::Plan();
  const HauptfensterDienste& h = Hauptfenster();
  const Wochenplanwahl wahl = Wahl();
  PopBlockLage l;
  l.ZeitEditorOffen = zeitEditorOffen;
  l.PlanOffen = p.bPlanOffen;
  l.Wiederherstellung = z.oKavro.Wiederherstellung;
  l.HatPlayer = !wahl.iPlayerArray.empty();
  l.CreateEPG = exchange::Rufen(h.CreateEPG, "HauptfensterDienste.CreateEPG", false);
  l.WochenplanWahlLeer = wahl.iWochenplanArray.empty();
  l.Wochenplan = wahl.Gewaehlt();
  l.PlayerAnzahl = static_cast<std::int32_t>(wahl.iPlayerArray.size());
  l.DevCode = z.oKavro.DevCode;
  l.Clustergroesse = z.oKavro.Clustergroesse;
  l.ControlerArt = z.oKavro.ControlerArt;
  l.Schreibschutz = z.oKavro.Schreibschutz;
  l.Angehalten = z.oKavro.angehalten;
  l.ExternerZugriff = p.ExternerZugriff;
  l.VideotextBearbeiten = z.oKavro.VideotextBearbeiten;
  l.EPGPanelFrei = l.CreateEPG;
  // Only week plans 0 to 3 stand for players with a logo key. Plan 0 is player 1 and reads
  // "PlayerLogo"; plan 1 is player 2 and reads "PlayerLogo_2".
  if (z.iniGeraeteNr && l.Wochenplan >= 0 && l.Wochenplan < 4) {
    const std::int32_t player = l.Wochenplan + 1;
    const std::string key = player == 1 ? "PlayerLogo" : "PlayerLogo_" + std::to_string(player);
    l.PlayerLogo = !z.iniGeraeteNr->readString("Encoder", key).empty();
  }
  l.ZwischenablageVoll = !katalog.Zwischenablage.empty();
  l.AktuelleSpalte = katalog.grdBlock.Col;
  return l;
}

// ------------------------------------------------------------ commands

KatalogBlockBefehle::KatalogBlockBefehle(Katalog& katalog, MarkierEngine& markierung, KatalogEntfernen& entfernen,
                                         LoeschBox& box)
    : katalog_(katalog), markierung_(markierung), entfernen_(entfernen), box_(box) {}

// Returns the new block's ID, -2 if the user cancels, or 0 on a device that takes no blocks. The
// caller's text changes only when a block was created.
std::int32_t KatalogBlockBefehle::NeuerBlockERstellen(std::string& bezeichnung) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (NurVideotextGeraet(k.DevCode, k.Clustergroesse)) return 0;
  std::string caption = GetTextSprache(431);
  std::string prompt = GetTextSprache(432);
  std::string name = bezeichnung;
  // Asks until the name is usable. A refused entry stays in the field, and caption and prompt
  // change to give the reason.
  for (;;) {
    if (!texts::InputQuery(caption, prompt, name)) return -2;
    if (IstAutostartName(name)) {
      caption = GetTextSprache(433);
      prompt = GetTextSprache(434) + name + GetTextSprache(435);
    } else if (name.empty()) {
      caption = GetTextSprache(436);
      prompt = GetTextSprache(437);
    } else {
      break;
    }
  }
  const std::int32_t id = BlockNeu(name, true, 0);
  bezeichnung = name;
  return id;
}

// Stores the block first and then appends its header at the end of the grid, without a full
// rebuild. The name is not checked here; NeuerBlockERstellen does that before calling.
std::int32_t KatalogBlockBefehle::BlockNeu(const std::string& sBlock, bool bSelektieren, std::uint8_t iAudio) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (NurVideotextGeraet(k.DevCode, k.Clustergroesse)) return 0;
  const KatalogFarben farben =
      exchange::Rufen(Hauptfenster().Farben, "HauptfensterDienste.Farben", KatalogFarben{});
  common::cBlock b;
  b.Neu = true;
  b.Name = common::HtmlInText(sBlock);
  b.EPGTitel = b.EPGUntertitel = b.EPGBeschreibung = b.Name;
  b.Farbe = farben.Farbe1;
  b.Player = Wahl().Gewaehlt();
  // Saving assigns the BlockID, which the header, the state entry and the return value all need.
  b.Speichern();

  KatalogGrid& g = katalog_.grdBlock;
  const TTabelle& t = TabelleBlock;
  const int zeile = g.ZeileAnhaengen();
  auto kopf = std::make_unique<TTabObjekt>();
  kopf->Name = b.Name;
  kopf->blockid = b.BlockID;
  kopf->block = true;
  kopf->AudioNr = iAudio;
  kopf->Audio = iAudio != 0;
  kopf->Farbe = b.Farbe;
  kopf->SchriftFarbe =
      static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(b.Farbe)));
  kopf->GridZeile = zeile;
  g.ObjektSetzen(zeile, std::move(kopf));
  g.SetRowHeight(zeile, KatalogGrid::StandardHoehe);
  g.SetCell(t.ColName, zeile, b.Name);
  g.SetCell(t.ColNr, zeile, GetTextSprache(399));
  g.SetCell(t.ColZeit, zeile, "00:00:00:00");
  // A new block has no rows, so it is neither open nor closed; BlockLaden makes it closed once it
  // has some.
  katalog_.Blockzustand.push_back({b.BlockID, false, false});
  katalog_.KopfzeilenAktualisieren(b.BlockID, true, false);
  exchange::Plan().bDatenGeaendert = true;
  BlockKombosFreigeben();

  if (bSelektieren) {
    // The old marks are cleared first, so that the new block ends up as the only marked one. Both
    // current-row values already point to it when Nachrichten is called.
    markierung_.ZeilenSelektieren(GridArt::Block, 1, g.RowCount() - 1, false);
    markierung_.blockselekt.row = zeile;
    g.Row = zeile;
    if (Nachrichten) Nachrichten();
    markierung_.ZeilenSelektieren(GridArt::Block, zeile, zeile, true);
    markierung_.ZeileSichtbarMachen(GridArt::Block, zeile, KatalogGrid::StandardHoehe);
  }
  return b.BlockID;
}

// Collects the marked headers in grid order. A marked item does not bring its block into the list.
std::vector<HilfslinienEintrag> HilfslinienBloecke(const KatalogGrid& grid) {
  std::vector<HilfslinienEintrag> bloecke;
  for (int r = 1; r < grid.RowCount(); ++r) {
    const common::TTabObjekt* o = grid.Objekt(r);
    if (o && o->block && o->Markiert) bloecke.push_back({o->blockid, o->Name, o->Audio, o->AudioNr});
  }
  return bloecke;
}

// The current row must be a header, but what is handed over are the marked blocks. True means that
// the request was passed on, not that the plan accepted it.
bool KatalogBlockBefehle::BlockAnHilfslinieSetzen() {
  const KatalogGrid& g = katalog_.grdBlock;
  const common::TTabObjekt* o = g.Objekt(g.Row);
  if (!o || !o->block) return false;
  const std::int32_t blockID = o->blockid;
  exchange::Rufen(Hauptfenster().BloeckeAnHilfsLinieInsert, "HauptfensterDienste.BloeckeAnHilfsLinieInsert",
                  HilfslinienBloecke(g));
  katalog_.BlockImPlanAktualisieren(blockID, false);
  return true;
}

// An item is edited in place, and only in the name or time column. A header goes through a dialog,
// then the database, the grid and the main window, in that order; cancelling or a record that
// cannot be loaded leaves everything unchanged.
void KatalogBlockBefehle::BlockUmbenennen() {
  KatalogGrid& g = katalog_.grdBlock;
  const int zeile = markierung_.blockselekt.row;
  TTabObjekt* o = g.Objekt(zeile);
  if (!o) return;
  if (!o->block) {
    if ((g.Col == TabelleBlock.ColName || g.Col == TabelleBlock.ColZeit) && InlineEditorOeffnen)
      InlineEditorOeffnen(zeile, g.Col);
    return;
  }
  std::string caption = GetTextSprache(440);
  std::string prompt = GetTextSprache(441);
  std::string name = o->Name;
  for (;;) {
    if (!texts::InputQuery(caption, prompt, name)) return;
    if (name.empty()) {
      caption = GetTextSprache(447);
      prompt = GetTextSprache(448);
    } else if (IstAutostartName(name)) {
      caption = GetTextSprache(442);
      prompt = GetTextSprache(443) + name + GetTextSprache(444);
    } else {
      break;
    }
  }
  common::cBlock b;
  // The whole record is loaded before saving, so that only the name changes and the other fields
  // keep their values.
  b.SetFilter(common::Filter::gleich("BlockID", o->blockid));
  if (!b.Laden()) return;
  b.Name = name;
  b.Speichern();
  o->Name = name;
  g.SetCell(TabelleBlock.ColName, zeile, name);
  g.Neuzeichnen();
  exchange::Rufen(Hauptfenster().BlockAnzeigeAktualisieren, "HauptfensterDienste.BlockAnzeigeAktualisieren",
                  o->blockid);
  exchange::Plan().bDatenGeaendert = true;
  BlockKombosFreigeben();
}

// The grid used last decides what is deleted; any name other than the two grids means the plan.
// Without a callback set nothing happens.
void KatalogBlockBefehle::BlockEntfernen(const std::string& letztesGrid) {
  if (letztesGrid == "grdBlock") {
    BlockLoeschen(false);
  } else if (letztesGrid == "grdGrafik") {
    if (VerzeichnisLoeschen) VerzeichnisLoeschen();
  } else if (PlanLoeschen) {
    PlanLoeschen();
  }
}

// Deletes the marked blocks, or passes on to BlockDateienentfernen when the selected row is an
// item. It collects the targets, asks, connects if aus is set, deletes block by block and finally
// repairs the selection. A block that is refused or fails is skipped and the others still go
// ahead.
void KatalogBlockBefehle::BlockLoeschen(bool aus) {
  const common::KavroZustand& z = common::Zustand();
  exchange::PlanZustand& plan = exchange::Plan();
  if (aus) {
    if (z.oKavro.Schreibschutz) return;
    if (common::GeraetVirtuell()) {
      texts::MsgBox(GetTextSprache(2557), GetTextSprache(2558), texts::kMbIconWarning);
      return;
    }
  }
  const std::string zusatz = aus ? "\r\n" + GetTextSprache(407) : std::string();
  KatalogGrid& g = katalog_.grdBlock;
  TSelekt& s = markierung_.blockselekt;
  const TTabObjekt* geklickt = g.Objekt(s.row);
  if (!geklickt) return;
  if (!geklickt->block) {
    entfernen_.BlockDateienentfernen(aus);
    return;
  }

  // Values are copied because deleting rows destroys the grid objects and shifts row numbers; from
  // here on a block is found again by its ID.
  struct Ziel {
    std::int32_t BlockID;
    std::string Name;
    std::string MarkeP;
  };
  std::vector<Ziel> ziele;
  for (int r = 1; r < g.RowCount(); ++r) {
    const TTabObjekt* o = g.Objekt(r);
    if (!o || !o->block || !o->Markiert) continue;
    // The selection moves to the first marked block, which is where it is set again after
    // deleting.
    if (ziele.empty()) s.row = r;
    ziele.push_back({o->blockid, o->Name, o->MarkeP});
  }
  if (ziele.empty()) return;

  const std::string partizip = GetTextSprache(aus ? 1787 : 691);
  const std::string infinitiv = GetTextSprache(aus ? 1822 : 380);
  // Returns true, after telling the user, if the main window reports the block as current. If that
  // call is not wired, no block counts as locked.
  const auto gesperrt = [&](const Ziel& e) {
    if (!exchange::Rufen(Hauptfenster().BlockIstAktuell, "HauptfensterDienste.BlockIstAktuell", false, e.BlockID))
      return false;
    texts::MsgBox(GetTextSprache(373) + " \"" + e.Name + "\" " + GetTextSprache(251) + " " + partizip + " " +
                      GetTextSprache(374),
                  GetTextSprache(901) + " " + infinitiv, texts::kMbIconError);
    return true;
  };
  // A single block is checked right after the question, before any connection is made. With
  // several, one question covers them all and the loop checks each in turn, so one locked block
  // does not stop the rest.
  if (ziele.size() == 1) {
    const std::string frage = GetTextSprache(370) + " \"" + ziele[0].Name + "\" " + partizip + " " +
                              GetTextSprache(1144) + "\r\n" + zusatz;
    if (texts::MsgBoxLoeschen(frage, GetTextSprache(901) + " " + infinitiv, !aus, aus) != texts::kIdYes) return;
    if (gesperrt(ziele[0])) return;
  } else {
    const std::string frage = GetTextSprache(805) + " " + std::to_string(ziele.size()) + " " + GetTextSprache(806) +
                              " " + partizip + " " + GetTextSprache(1234) + "\r\n" + zusatz;
    if (texts::MsgBoxLoeschen(frage, GetTextSprache(840) + " " + infinitiv, !aus, aus) != texts::kIdYes) return;
  }

  if (aus) {
    exchange::Rufen(Hauptfenster().StatusMessage, "HauptfensterDienste.StatusMessage", GetTextSprache(351));
    if (!exchange::VerbindenPublic(false, true)) return;
    // Asked again because connecting can change the state that was read at the start. Leaving here
    // must also end the connection just made.
    if (z.oKavro.Schreibschutz) {
      exchange::TrennenPublic();
      return;
    }
  }
  if (box_.Zeigen)
    box_.Zeigen(GetTextSprache(ziele.size() == 1 ? 2501 : 2502) + " " + infinitiv, GetTextSprache(1360), true);

  for (const Ziel& e : ziele) {
    // A block in the send plan needs a second confirmation; answering no skips just this block.
    if (e.MarkeP == GetTextSprache(896)) {
      const std::string frage = GetTextSprache(376) + " \"" + e.Name + "\" " + GetTextSprache(377) + "\r\n" +
                                GetTextSprache(378) + "\r\n" + GetTextSprache(379) + " " + partizip + " " +
                                GetTextSprache(372);
      if (texts::MsgBox(frage, GetTextSprache(901) + " " + infinitiv, texts::kMbYesNo | texts::kMbIconWarning) !=
          texts::kIdYes)
        continue;
      // Several blocks were asked for together: each is checked here, so
      // none goes from under a live plan entry.
      if (ziele.size() > 1 && gesperrt(e)) continue;
      bool laufendBehalten = false;
      const bool entfernt = katalog_.BlockAusSendePlanEntfernen(e.BlockID, true, &laufendBehalten);
      // The two flags are kept across the redraw, so that they stay as the removal from the plan
      // left them.
      const bool veraltet = plan.bPlaySCRVeraltet;
      const bool geaendert = plan.bDatenGeaendert;
      exchange::Rufen(Hauptfenster().BlockArrayZeichnen, "HauptfensterDienste.BlockArrayZeichnen");
      plan.bPlaySCRVeraltet = veraltet;
      plan.bDatenGeaendert = geaendert;
      // If the removal fails or an entry had to stay, the block is kept, since the plan would
      // otherwise refer to a block that is gone.
      if (!entfernt || laufendBehalten) {
        texts::MsgBox(GetTextSprache(381) + "\r\n" + GetTextSprache(382) + partizip + " " + GetTextSprache(2503),
                      GetTextSprache(901) + " " + infinitiv, texts::kMbIconError);
        continue;
      }
    } else if (ziele.size() > 1 && gesperrt(e)) {
      continue;
    }
    // Earlier rounds may have removed rows above. If a block with its header and two items is
    // gone, a header from row 7 now stands in row 4.
    const int kopf = katalog_.KopfzeileSuchen(e.BlockID, true);
    if (kopf > 0) s.row = kopf;
    // The block's rows go first; if that fails, the block record and its header stay.
    if (!entfernen_.BlockDatenLoeschen(e.BlockID, aus)) continue;
    common::cBlock b;
    b.SetFilter(common::Filter::gleich("BlockID", e.BlockID));
    if (b.Laden() && b.LoeschenBlock()) {
      // Searched for again because the step before may have changed the rows. The test for more
      // than 0 protects the grid's heading.
      if (const int r = katalog_.KopfzeileSuchen(e.BlockID, true); r > 0) g.ZeileLoeschen(r);
      // The remembered state goes with the block, or Blockzustand would keep an entry for an ID
      // that no longer exists.
      std::erase_if(katalog_.Blockzustand, [&](const RZustand& rz) { return rz.ID == e.BlockID; });
      plan.bDatenGeaendert = true;
      g.Neuzeichnen();
    } else {
      texts::MsgBox(GetTextSprache(1752) + " " + infinitiv + " " + GetTextSprache(383) + " \"" + e.Name +
                        GetTextSprache(1709),
                    GetTextSprache(384) + " " + partizip + " " + GetTextSprache(1786), texts::kMbIconWarning);
    }
  }

  // Reached even if every target was skipped, so the undo steps are dropped in that case too.
  exchange::Rufen(Hauptfenster().UndoZuruecksetzen, "HauptfensterDienste.UndoZuruecksetzen");
  // Only the heading is left. The grid gets a hidden row 1, the same empty form that BlockLaden
  // produces.
  if (g.RowCount() < 2) {
    g.SetRowCount(2);
    g.SetRowHeight(1, -1);
    g.Row = 1;
    g.FixedRows = 1;
    s.row = 1;
  } else {
    // Limits the row to what is left: 9 with a RowCount of 8 becomes 7. Marks are then cleared and
    // set for this row alone.
    s.row = std::min(s.row, g.RowCount() - 1);
    markierung_.ZeilenSelektieren(GridArt::Block, 1, g.RowCount() - 1, false);
    markierung_.ZeilenSelektieren(GridArt::Block, s.row, s.row, true);
    g.Row = s.row;
  }
  g.Neuzeichnen();
  // Ends the connection opened above, which exists only with aus.
  if (aus) exchange::TrennenPublic();
  BlockKombosFreigeben();
  if (box_.Schliessen) box_.Schliessen();
}

}  // namespace kavro::planner::catalogue
