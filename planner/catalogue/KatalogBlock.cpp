// The block grid: building it from the block tables (BlockLaden) and filling
// one item row (DateiInBlock).
#include <exception>

#include "common/Bildrate.h"
#include "common/FirmwareGrenzen.h"
#include "common/Inhaltsformate.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "common/Textfunktionen.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"

namespace kavro::planner::catalogue {

using common::Filter;
using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr std::int32_t kWeiss = 0xFFFFFF;
// DateiInBlock uses these three Format values to recognise a picture whose record is not marked as
// Grafik.
constexpr std::uint16_t F_Grafik_SD4zu3 = 256;
constexpr std::uint16_t F_Grafik_SD16zu9 = 512;
constexpr std::uint16_t F_Grafik_HD = 768;

// A block the grid lists, in the order it is shown.
struct ListenBlock {
  std::int32_t BlockID = 0;
  std::string Name;
  bool Audio = false;
  std::int32_t AudioNr = 0;
  std::int32_t Farbe = -1;
  std::int32_t Player = 0;
};

// The player is passed in and not taken from the record, because the grid uses it as a marker: -n
// for the autostart block of player n, 0 for an ordinary block. PopBlockZustand allows deleting
// and renaming only at 0.
ListenBlock AusBlock(const common::cBlock& b, std::int32_t player) {
  return {b.BlockID, b.Name, b.AudioGesetzt, b.Audiokanal, b.Farbe, player};
}

// The name of an EPG block of a player (up to 10,000) or an output.
std::string EPGBlockName(std::int32_t nummer) {
  // The limit belongs to the player form: 3 gives the code "P3" and 10000 still gives "P10000",
  // while 10001 goes through SonderNrInKennung.
  const std::string code = nummer <= 10000 ? "P" + std::to_string(nummer) : common::SonderNrInKennung(nummer);
  return GetTextSprache(1966) + "_" + code;
}

// The player's autostart block; an older data set's single "Autostart" block
// becomes the first player's, a missing one is created.
std::int32_t AutostartBlockSichern(std::int32_t n, bool ersterPlayer, common::cBlock& block) {
  const std::string name = GetTextSprache(890) + "_" + std::to_string(n);
  // Autostart blocks are searched for by the negative player number; 0 further down finds the
  // block that has no number yet.
  block.AutostartBlockSuchen(-n);
  if (ersterPlayer && block.BlockID == 0) {
    common::cBlock alt;
    const std::int32_t altID = alt.AutostartBlockSuchen(0);
    if (altID != 0) {
      alt.Name = name;
      alt.Speichern();
      // Rows kept under BlockID -1 belong to the old autostart block and are moved to its real ID,
      // one save per row.
      common::cDatenBlock zeilen;
      zeilen.SetFilter(Filter::gleich("BlockID", -1));
      zeilen.AlleLaden();
      for (auto& z : zeilen.DatenBlockAlle) {
        z->BlockID = altID;
        z->BlockName = "BlockLaden: autostart rows to " + name;
        z->DatenDesBlocksSpeichern();
      }
      // Loading again puts the new name into block. Without it the test below would still see no
      // ID and would create a second autostart block.
      block.LadenBlockID(altID);
    }
  }
  // A block found under another name counts as missing too, so a new one is created under the
  // expected name.
  if (block.BlockID == 0 || block.Name != name) {
    common::cBlock neu;
    neu.Neu = true;
    neu.Name = name;
    // n counts from 1 but the stored player from 0, so autostart block 1 belongs to player 0.
    neu.Player = n - 1;
    neu.Speichern();
    block.LadenBlockID(neu.BlockID);
    exchange::Plan().PlaySCRVeraltetSetzen(GetTextSprache(2295) + std::to_string(n - 1) + " " + GetTextSprache(2279));
  }
  return block.BlockID;
}

}  // namespace

// Rebuilds the whole grid: the chosen player's autostart block first, then that player's other
// blocks by name. Which blocks are open is kept in Blockzustand and so outlasts the rebuild. For
// an open block the item rows are loaded and appended directly below its header; for a closed one
// only count and duration are fetched. The early returns leave the grid as it was.
void Katalog::BlockLaden() {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (!k.SendeplanBearbeiten) return;
  const bool verfuegbar =
      exchange::Rufen(Hauptfenster().SendeplanVerfuegbar, "HauptfensterDienste.SendeplanVerfuegbar", false);
  const bool epg = exchange::Rufen(Hauptfenster().CreateEPG, "HauptfensterDienste.CreateEPG", false);
  if (!verfuegbar && !epg) return;
  if (!blockKatalogAngezeigt()) return;

  const std::int32_t lastBlock = exchange::BenutzerEinstellungen::Offen().LastBlock(geraeteSektion());
  StartKnopfFrei = false;
  const KatalogFarben f = farben();
  grdGrafik.FixedColor = f.Farbe1;
  grdBlock.FixedColor = f.Farbe2;
  // The scroll position is noted before the grid is emptied and set again at the end, unless a
  // block opened below puts its own row here.
  int oben = grdBlock.TopRow;
  grdBlock.Visible = false;
  try {
    const Wochenplanwahl w = wahl();
    const std::int32_t gewaehlt = w.Gewaehlt();
    std::vector<ListenBlock> liste;
    Filter ausschluss;
    for (std::size_t i = 0; i < w.iPlayerArray.size(); ++i) {
      const std::int32_t n = w.iPlayerArray[i];
      common::cBlock b;
      // This runs for every selected player, not just the shown one, so that each has its
      // autostart block and all their IDs are left out of the general list.
      const std::int32_t id = AutostartBlockSichern(n, i == 0, b);
      // The list holds player numbers from 1 and gewaehlt counts from 0: with gewaehlt 1, the
      // block of player 2 is shown and marked -2.
      if (n - 1 == gewaehlt) liste.push_back(AusBlock(b, -n));
      ausschluss = ausschluss && Filter::bedingung("BlockID", Filter::Vergleich::Ungleich, common::Wert{id});
    }
    for (const std::int32_t nummer : w.EPGListe)
      ausschluss = ausschluss && Filter::bedingung("Name", Filter::Vergleich::Ungleich,
                                                   common::Wert{common::TextInHtml(EPGBlockName(nummer))});
    // The second argument of SetSortierung means descending. Without a sort entry for the name
    // column the order is ascending.
    const TSortieren* nameSort = grdBlock.Sortierung(TabelleBlock.ColName);
    common::cBlock alle;
    alle.SetFilter(ausschluss);
    alle.SetSortierung("Name", nameSort && !nameSort->Aufsteigend);
    alle.AlleLaden();
    // Autostart blocks were excluded by ID above, so the one already at the head of the list does
    // not appear twice.
    for (const auto& b : alle.Bloecke)
      if (b->Player == gewaehlt) liste.push_back(AusBlock(*b, 0));

    // With no remembered states this is a first build, and an old selection must not open a block.
    if (Blockzustand.empty()) SelektionBlock = 0;
    grdBlock.GridLeeren();
    // An earlier build with an empty list has hidden row 1 (see the end of this method); it needs
    // its height back before it is used.
    if (grdBlock.RowHeight(1) <= 0) grdBlock.SetRowHeight(1, KatalogGrid::StandardHoehe);

    const bool audioErlaubt = common::GeraetHatAudioOption();
    const TTabelle& t = TabelleBlock;
    for (std::size_t i = 0; i < liste.size(); ++i) {
      const ListenBlock& e = liste[i];
      const int zeile = grdBlock.ZeileAnhaengen();
      auto kopf = std::make_unique<TTabObjekt>();
      grdBlock.SetCell(t.ColName, zeile, e.Name);
      for (const int spalte : {t.ColV, t.ColN, t.ColP, t.ColEnde, t.ColLogo}) grdBlock.SetCell(spalte, zeile, "");
      // BlockLoeschen later reads MarkeP to tell whether a block must first be taken out of the
      // send plan, so the mark is more than display.
      const int imPlan = PlanEintraege(e.BlockID);
      if (imPlan > 0) {
        grdBlock.SetCell(t.ColP, zeile, GetTextSprache(896));
        grdBlock.SetCell(t.ColEnde, zeile, std::to_string(imPlan) + GetTextSprache(837));
        kopf->MarkeP = GetTextSprache(896);
      }
      kopf->Audio = audioErlaubt && e.Audio;
      kopf->AudioNr = audioErlaubt ? static_cast<std::uint8_t>(e.AudioNr) : 0;
      // A colour of -1 means the block has none of its own. Colours then alternate by place in the
      // list, index 0 taking Farbe1 and index 1 Farbe2; item rows of open blocks do not count, as
      // i runs over blocks only.
      if (e.Farbe == -1) {
        const bool ungerade = (i + 1) % 2 == 1;
        kopf->Farbe = ungerade ? f.Farbe1 : f.Farbe2;
        kopf->SchriftFarbe = ungerade ? f.FontFarbe1 : f.FontFarbe2;
      } else {
        kopf->Farbe = e.Farbe;
        kopf->SchriftFarbe =
            static_cast<std::int32_t>(common::SchriftFarbeFuerHintergrund(static_cast<std::uint32_t>(e.Farbe)));
      }
      // A block without a state starts closed, unless it is the selected one, which starts open
      // and is scrolled to.
      RZustand* z = zustandSuchen(Blockzustand, e.BlockID);
      if (!z) {
        const bool offen = SelektionBlock != 0 && e.BlockID == SelektionBlock;
        Blockzustand.push_back({e.BlockID, !offen, offen});
        // The pointer is taken after push_back because growing the vector can move its elements.
        z = &Blockzustand.back();
        if (offen) {
          grdBlock.Row = zeile;
          oben = zeile;
        }
      }
      kopf->Plus = z->Plus;
      kopf->Minus = z->Minus;
      // The block remembered in the user settings is opened whatever its state was, and the state
      // is changed along with the header so that the next rebuild agrees.
      if (lastBlock != 0 && e.BlockID == lastBlock) {
        z->Plus = kopf->Plus = false;
        z->Minus = kopf->Minus = true;
      }
      kopf->block = true;
      kopf->blockid = e.BlockID;
      kopf->GridZeile = zeile;
      kopf->Player = e.Player;
      kopf->Name = e.Name;

      common::cDatenBlock zeilen;
      // Both calls fill Anzahl and Dauer; only the first also brings the rows, in the order of
      // their Zeile.
      if (kopf->Minus) {
        zeilen.SetSortierung("Zeile", false);
        zeilen.AlleLadenBlockID(e.BlockID);
      } else {
        zeilen.DauerErmittelnBlockID(e.BlockID);
      }
      const std::int32_t anzahl = zeilen.Anzahl;
      const std::int32_t dauer = zeilen.Dauer;
      // An empty block shows neither sign. One that has rows but neither sign, such as a block
      // added by BlockNeu and filled since, becomes closed and can be opened.
      if (anzahl == 0) {
        kopf->Plus = kopf->Minus = false;
      } else if (!kopf->Plus && !kopf->Minus) {
        kopf->Plus = true;
      }
      kopf->Zeit = dauer;
      kopf->ZeilenGeladen = kopf->Minus;
      // Copied first, because kopf is empty once it has been moved into the grid.
      const bool offen = kopf->Minus;
      grdBlock.ObjektSetzen(zeile, std::move(kopf));
      grdBlock.SetRowHeight(zeile, KatalogGrid::StandardHoehe);
      if (offen) {
        for (const auto& z2 : zeilen.DatenBlockAlle) {
          common::cDaten inhalt;
          if (!inhalt.LadenDatenID(z2->DatenID)) continue;  // its content item is gone
          const int r = grdBlock.ZeileAnhaengen();
          DateiInBlock(z2->DatenBlockID, r, true, z2->LogoNr);
        }
      }
      grdBlock.SetCell(t.ColNr, zeile, "(" + std::to_string(anzahl) + ")");
      grdBlock.SetCell(t.ColZeit, zeile, common::FramesInZeitMitTag(dauer, 25));
    }
    // The grid keeps row 1 even without blocks, so that row is hidden.
    if (liste.empty()) grdBlock.SetRowHeight(1, -1);
    grdBlock.Visible = true;
    grdBlock.TopRow = oben;
    grdBlock.FixedRows = 1;
  } catch (const std::exception& fehler) {
    // The grid was hidden for the rebuild and would stay so after an exception. Rows added before
    // it remain.
    grdBlock.Visible = true;
    common::LogSchreiben(std::string("Error \"BlockLaden\": ") + fehler.what());
  }
}

// Fills one row from the stored block row. Colour and end time depend on the row above, so a
// block's rows must be filled from top to bottom, after their header is in place.
void Katalog::DateiInBlock(std::int32_t iDatenBlock, int iZeile, bool Minus, std::int32_t iLogo) {
  common::cDatenBlock zeile;
  if (!zeile.LadenDatenBlockID(iDatenBlock)) return;
  if (grdBlock.RowCount() < iZeile + 1) grdBlock.SetRowCount(iZeile + 1);
  const TTabelle& t = TabelleBlock;
  auto o = std::make_unique<TTabObjekt>();
  o->ZeilenHoehe = 35;
  o->blockid = zeile.BlockID;
  o->DatenID = zeile.DatenID;
  o->Name = zeile.Name;
  grdBlock.SetCell(t.ColName, iZeile, zeile.Name);
  o->Videotext = zeile.ZTZehner;
  o->Blind = zeile.Blind;
  o->SchriftFarbe = 0;
  o->Farbe = BlockFarbe(zeile.BlockID);
  // Rows alternate between the block's colour and white: if the row above already has the block's
  // colour, this one turns white, and the next one takes the block's colour again.
  const TTabObjekt* oben = grdBlock.Objekt(iZeile - 1);
  if (oben && oben->Farbe == o->Farbe) o->Farbe = kWeiss;
  o->Zeit = zeile.ZeitBlock;
  // The item's count is at its own rate; its end in the block in 25ths.
  o->iFPS = common::DatenAusBildNr(zeile.DatenID).FrameRateCode;
  const std::int32_t dauer = common::FramesInPlanFrames(o->Zeit, o->iFPS);
  // Ends add up from row to row and start afresh below a header. Items of 250 and 125 plan frames
  // end at 250 and 375.
  o->EndeImBlock = (!oben || oben->block) ? dauer : dauer + oben->EndeImBlock;
  o->id = zeile.DatenBlockID;
  o->GrafikFormat = zeile.Format;
  o->Video = zeile.Video;
  o->Grafik = zeile.Grafik;
  const bool bildFormat =
      zeile.Format == F_Grafik_SD4zu3 || zeile.Format == F_Grafik_SD16zu9 || zeile.Format == F_Grafik_HD;
  // The format outweighs the record's flags: the row is shown as a picture, the record is saved
  // with the reason, and the case is logged.
  if (bildFormat && !zeile.Grafik) {
    o->Grafik = true;
    o->Video = false;
    const std::string grund = "DateiInBlock(not Grafik and Grafikformat=" + common::FormatInString(zeile.Format) +
                              " -> DatenBlockID=" + std::to_string(zeile.DatenBlockID);
    zeile.ZeileFlag = true;
    zeile.BlockName = grund;
    zeile.DatenDesBlocksSpeichern();
    common::LogSchreiben(grund);
  }
  grdBlock.SetCell(t.ColZeit, iZeile, common::FramesInZeit(o->Zeit, o->iFPS));
  // The end is already in plan frames, so it is formatted at 25 and not at the item's rate as the
  // duration above is.
  grdBlock.SetCell(t.ColEnde, iZeile, common::FramesInZeit(o->EndeImBlock, 25));
  grdBlock.SetCell(t.ColPlusMinus, iZeile, zeile.Format == F_Grafik_HD ? GetTextSprache(359) : "");
  o->Zeile = zeile.Zeile;
  o->BildNr = NummerAusText(zeile.BildNr);
  o->Standardbild = zeile.ZTEiner;
  o->Logo = iLogo;
  grdBlock.SetCell(t.ColLogo, iZeile, std::to_string(zeile.LogoNr));
  // An open block's row gets the normal height, or 35 + 10 = 45 with thumbnails. For a closed
  // block the row is filled all the same but hidden by the height -1.
  if (Minus) {
    grdBlock.SetRowHeight(iZeile, BlockThumbs ? o->ZeilenHoehe + 10 : KatalogGrid::StandardHoehe);
    o->Sichtbar = true;
  } else {
    grdBlock.SetRowHeight(iZeile, -1);
    o->Sichtbar = false;
  }
  // Saved before the move, after which o can no longer be read.
  const std::int32_t datenID = o->DatenID;
  grdBlock.ObjektSetzen(iZeile, std::move(o));
  VerwendungAnzeigen(datenID, iZeile, GridWahl::Block);
}

}  // namespace kavro::planner::catalogue
