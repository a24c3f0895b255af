/*
 * Works out how one cell of the block or file grid looks, without drawing it: colours, text,
 * pictures, offsets and hint are collected in a Zellbild. CellLook chooses by row between title,
 * row without object, heading and entry. For an entry it first derives the row's hint and text
 * colour and whether its format suits the player, then hands both to blockEintrag or dateiEintrag,
 * which fill the one column asked for. Each grid has its own column table, so a column number
 * means something only together with its GridArt.
 */
#include "planner/catalogue/CellLook.h"

#include <algorithm>

#include "common/FirmwareGrenzen.h"
#include "common/Inhaltsformate.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

constexpr int kMarkeBreite = 7;
constexpr int kTextNachMarke = kMarkeBreite + 3;

const TTabelle& tabelle(GridArt art) { return art == GridArt::Block ? TabelleBlock : TabelleGrafik; }

Zellbild titelZelle(const KatalogGrid& grid, GridArt art, int spalte, const ZellKontext& k) {
  const TTabelle& t = tabelle(art);
  // The usage-mark columns of the block grid never show a sort mark.
  const bool markeErlaubt =
      art == GridArt::Datei || (spalte != t.ColV && spalte != t.ColB && spalte != t.ColP);
  // A null sort state makes TitelZellbild leave out the mark and its text offset.
  Zellbild z = TitelZellbild(grid.Cell(spalte, 0), markeErlaubt ? grid.Sortierung(spalte) : nullptr, k.Farben);
  // Centring replaces the offset of 10 that a sort mark would have set; the mark itself stays.
  if (spalte == t.ColNr) {
    z.Zentriert = true;
    z.TextX = 0;
  }
  return z;
}

}  // namespace

Zellbild TitelZellbild(const std::string& text, const TSortieren* s, const KatalogFarben& farben) {
  Zellbild z;
  z.Hintergrund = farben.Farbe2;
  z.TextFarbe = farben.FontFarbe2;
  z.Fett = true;
  z.Text = text;
  if (s && s->Aktiv) {
    z.Marke = s->Absteigend ? SortMarke::Absteigend : SortMarke::Aufsteigend;
    z.MarkeFarbe = farben.Farbe1;
    z.TextX = kTextNachMarke;
  }
  return z;
}

namespace {

// Negative stands for no colour, so such headings get white.
std::int32_t kopfFarbe(std::int32_t farbe) { return farbe < 0 ? kWeiss : farbe; }

bool istLogoInhalt(std::int32_t datenID) { return datenID >= common::ErsteLogoNr && datenID < common::ErsteLogoNr + 16; }

Zellbild blockKopf(const KatalogGrid& grid, const TTabObjekt& o, int zeile, int spalte) {
  const TTabelle& t = TabelleBlock;
  Zellbild z;
  z.Hintergrund = kopfFarbe(o.Farbe);
  z.TextFarbe = o.SchriftFarbe;
  z.Fett = true;
  z.Text = grid.Cell(spalte, zeile);
  if (spalte == t.ColName) {
    z.Bilder.push_back({o.Audio ? Bildart::AudioBild : Bildart::BlockBild, 0, 2, 0});
    z.TextX = 16;
    z.TextY = 3;
  } else if (spalte == t.ColPlusMinus) {
    if (o.Plus) z.Bilder.push_back({Bildart::Plus, 0, 0, 0});
    if (o.Minus) z.Bilder.push_back({Bildart::Minus, 0, 0, 0});
  } else if (spalte == t.ColNr) {
    z.Zentriert = true;
  } else if (spalte == t.ColZeit && o.Zeit == -1) {
    // An endless block has -1 as its time, and the sign replaces whatever text the grid holds.
    z.Text = "\xE2\x88\x9E";  // U+221E: endless
    z.Zentriert = true;
  }
  return z;
}

Zellbild dateiKopf(const KatalogGrid& grid, const TTabObjekt& o, int zeile, int spalte) {
  const TTabelle& t = TabelleGrafik;
  Zellbild z;
  z.Hintergrund = kopfFarbe(o.Farbe);
  z.TextFarbe = o.SchriftFarbe;
  z.Fett = true;
  z.Text = grid.Cell(spalte, zeile);
  if (spalte == t.ColPlusMinus) {
    // Unlike the block grid, this one shows no cell text beside the plus and minus pictures.
    z.Text.clear();
    if (o.Plus) z.Bilder.push_back({Bildart::Plus, 0, 0, 0});
    if (o.Minus) z.Bilder.push_back({Bildart::Minus, 0, 0, 0});
  } else if (spalte == t.ColName) {
    // Folder ids of 0 and -1 have pictures of their own; the others, -2 and -3 included, share the
    // plain folder.
    const Bildart a = o.blockid == 0 ? Bildart::OrdnerGeraet : o.blockid == -1 ? Bildart::OrdnerModule : Bildart::Ordner;
    z.Bilder.push_back({a, 0, 2, 0});
    z.TextX = 20;
    z.TextY = 3;
  } else if (spalte == t.ColNr) {
    z.Zentriert = true;
  }
  return z;
}

Zellbild blockEintrag(const KatalogGrid& grid, const TTabObjekt& o, int zeile, int spalte, const ZellKontext& k,
                      const ZeilenHint& h, bool nichtSpielbar) {
  const TTabelle& t = TabelleBlock;
  Zellbild z;
  z.TextFarbe = h.TextFarbe;
  z.TextY = k.Thumbs ? grid.RowHeight(zeile) / 2 : 2;
  if (spalte == t.ColName) {
    z.Text = o.Name;
    // The cell is flagged for a thumbnail even when no picture is loaded yet; the text then starts
    // at 0. With a loaded picture 35 wide it starts at 40.
    if (k.Thumbs && o.DatenID < common::ErsteSonderNr) {
      z.Miniatur = true;
      z.TextX = o.Miniatur && !o.Miniatur->empty() ? o.BildBreite + 5 : 0;
    }
  } else if (spalte == t.ColNr) {
    z.Text = std::to_string(o.BildNr);
    z.Zentriert = true;
  } else if (spalte == t.ColZeit) {
    z.Text = common::FramesInZeit(o.Zeit, o.iFPS);
  } else if (spalte == t.ColEnde) {
    z.Text = grid.Cell(spalte, zeile);
  } else if (spalte == t.ColV) {
    z.Text = o.MarkeV;
  } else if (spalte == t.ColP) {
    z.Text = o.MarkeP;
  } else if (spalte == t.ColLogo) {
    // Shows the first byte of text 1963 and the number; 0 and negative values leave the cell
    // empty.
    if (o.Logo > 0) z.Text = GetTextSprache(1963).substr(0, 1) + std::to_string(o.Logo);
  } else if (spalte == t.ColN) {
    // Any mark other than text 895 is dropped, so the cell is either red or empty.
    if (o.MarkeN == GetTextSprache(895)) {
      z.Text = o.MarkeN;
      z.TextFarbe = kRot;
    }
  } else if (spalte == t.ColPlusMinus) {
    if (o.BildNr == k.StandardBildNr && o.DatenID < common::ErsteLogoNr) z.Fett = true;
    // Without thumbnails the label gives way to the warning picture; with them the row shows both.
    // The label's offset of 5 is set first because a logo or warning below moves the text back to
    // 0.
    if (k.Thumbs || !nichtSpielbar) {
      const FormatLabel l = FormatLabelText(o.GrafikFormat);
      z.Text = l.Text;
      if (!l.Text.empty()) z.TextFarbe = l.Farbe;
      z.TextY = 5;
    }
    if (k.PlayerLogoAktiv) {
      // A negative logo means the player's own, which counts from 0: PlayerLogo 2 shows logo 3,
      // and -1 becomes 0, which shows none.
      const std::int32_t n = o.Logo < 0 ? k.PlayerLogo + 1 : o.Logo;
      if (n != 0) {
        z.Bilder.push_back({Bildart::Logo, 0, -1, n});
        z.TextY = 0;
      }
    }
    if (nichtSpielbar) {
      // With thumbnails the picture sits near the bottom: a row 60 high puts it at 39.
      z.Bilder.push_back({Bildart::Achtung, 0, k.Thumbs ? grid.RowHeight(zeile) - 21 : 1, 0});
      z.TextY = 0;
    }
  }
  return z;
}

Zellbild dateiEintrag(const KatalogGrid& grid, const TTabObjekt& o, int zeile, int spalte, const ZellKontext& k,
                      const ZeilenHint& h, bool nichtSpielbar) {
  const TTabelle& t = TabelleGrafik;
  Zellbild z;
  z.TextFarbe = h.TextFarbe;
  z.TextX = 5;
  z.TextY = k.Thumbs ? o.ZeilenHoehe / 2 : 2;
  if (spalte == t.ColName) {
    z.Text = o.Name;
    if (k.Thumbs && o.DatenID < common::ErsteSonderNr && o.BildNr != 0) {
      z.Miniatur = true;
      // The offset of 5 is already in TextX, so a picture 35 wide again puts the text at 40, as in
      // the block grid.
      if (o.Miniatur && !o.Miniatur->empty()) z.TextX += o.BildBreite;
    }
  } else if (spalte == t.ColPlusMinus) {
    z.TextX = 0;
    // A first choice for logo contents; a format label found below replaces it. When the label
    // step is skipped, this text and the row's hint colour remain.
    if (istLogoInhalt(o.DatenID)) z.Text = common::BildFormatText(o.GrafikFormat);
    const bool standard = o.DatenID < common::ErsteLogoNr && o.BildNr == k.StandardBildNr;
    if (k.Thumbs || !nichtSpielbar) {
      const FormatLabel l = FormatLabelText(o.GrafikFormat);
      z.TextFarbe = kGruen;
      if (!l.Text.empty()) {
        z.Text = l.Text;
        z.TextFarbe = l.Farbe;
      }
    }
    // The standard picture keeps its mark after the label.
    if (standard) {
      z.Text += " " + GetTextSprache(968);
      z.Fett = true;
    }
    if (nichtSpielbar)
      z.Bilder.push_back({Bildart::Achtung, 0, k.Thumbs ? grid.RowHeight(zeile) - 21 : 1, 0});
  } else if (spalte == t.ColNr) {
    z.Text = std::to_string(o.BildNr);
    z.Zentriert = true;
  } else if (spalte == t.ColZeit) {
    // Entries in folders below -1 show no time.
    if (o.blockid >= -1) z.Text = common::FramesInZeit(o.Zeit, o.iFPS);
  } else if (spalte == t.ColV) {
    z.Text = o.MarkeV;
  } else if (spalte == t.ColB) {
    z.Text = o.MarkeB;
  } else if (spalte == t.ColP) {
    z.Text = o.MarkeP;
  }
  return z;
}

}  // namespace

FormatLabel FormatLabelText(std::int32_t formatWort) {
  // The format number sits above the low byte, which must be 0. 7424 is 29 * 256 and gets the
  // label of case 29; 7425 leaves a remainder of 1 and gets none.
  if (formatWort <= 0 || (formatWort & 0xFF) != 0) return {};
  switch (formatWort >> 8) {
    case 29:
    case 30:
      return {GetTextSprache(686), kBlau};
    case 3:
    case 5:
    case 8:
    case 11:
    case 13:  // MPEG-2 HD 1080i pictures
    case 15:
    case 16:
    case 17:
    case 18:
      return {GetTextSprache(1965), kBlau};
    case 2:
    case 4:
    case 7:
    case 10:
    case 21:
    case 22:
      return {"16:9", kGruen};
    case 1:
    case 6:
    case 9:
    case 12:
    case 19:
    case 20:
      return {"4:3", kGruen};
    default:
      return {};
  }
}

bool FormatNichtSpielbar(const TTabObjekt& o, const ZellKontext& k) {
  // With checking switched off, no format counts as unplayable.
  if (!k.FormatPruefen) return false;
  return !common::FormatPasstZuPlayer(k.PlayerTyp, o.GrafikFormat);
}

bool NichtSpielbarMitWarnung(const TTabObjekt& o, GridArt art, const ZellKontext& k) {
  // Headings and temporary numbers carry no warning in either grid, and in the file grid neither
  // do entries of folders with a negative id.
  if (o.block || o.BildNr >= kErsteTemporaereNr) return false;
  if (art == GridArt::Datei && o.blockid < 0) return false;
  return FormatNichtSpielbar(o, k);
}

ZeilenHint HintErmitteln(const TTabObjekt& o, GridArt art, const ZellKontext& k) {
  ZeilenHint h;
  if (o.block) return h;
  // The block grid rebuilds the hint of real file numbers only; temporary
  // numbers are never grey there.
  if (art == GridArt::Block && o.BildNr >= kErsteTemporaereNr) return h;
  // The hint grows in a fixed order: format warning, blind note, archive result. Later steps
  // append to the text but overwrite the colour, so red from the archive comparison replaces the
  // grey of a blind entry.
  if (NichtSpielbarMitWarnung(o, art, k))
    h.Hint = GetTextSprache(1910) + common::PlayerTypInString(k.PlayerTyp) + " " +
             common::Format_Aufloesung_InString(k.GeraeteFormat) +
             GetTextSprache(art == GridArt::Block ? 1393 : 1958) + common::FormatInString(o.GrafikFormat);
  bool markiert = false;
  if (o.Blind) {
    // The joining text is needed only after a format warning; a blind entry without one starts
    // straight with text 2379.
    if (!h.Hint.empty()) h.Hint += GetTextSprache(art == GridArt::Block ? 2506 : 2508);
    h.Hint += GetTextSprache(2379);
    h.TextFarbe = kGrau;
    markiert = true;
  }
  if (art == GridArt::Datei) {
    // The comparison depends on the folder: 0 compares by BildNr, -2 and -3 by DatenID. An unset
    // callback leaves 0, which adds nothing, as does any result other than 1 or 2.
    std::int32_t vergleich = 0;
    if (o.blockid == 0 && k.ArchivVergleichBildNr)
      vergleich = k.ArchivVergleichBildNr(o.BildNr);
    else if ((o.blockid == -2 || o.blockid == -3) && k.ArchivVergleichDatei)
      vergleich = k.ArchivVergleichDatei(o.DatenID);
    if (vergleich == 1 || vergleich == 2) {
      h.TextFarbe = kRot;
      h.Hint += GetTextSprache(vergleich == 1 ? 2390 : 2391);
      markiert = true;
    }
    // Black overrides both grey and red but leaves the hint text standing. Rows that were not
    // marked keep their colour, and the callback is not asked about them.
    if (markiert && k.NichtAbgleichen && k.NichtAbgleichen(o.DatenID)) h.TextFarbe = kSchwarz;
  }
  return h;
}

Zellbild CellLook(const KatalogGrid& grid, GridArt art, int zeile, int spalte, const ZellKontext& k) {
  if (zeile == 0) return titelZelle(grid, art, spalte, k);
  const TTabObjekt* o = grid.Objekt(zeile);
  // Rows without an object must be handled before anything below dereferences o; they carry just
  // the grid's text.
  if (!o) {
    Zellbild z;
    z.Eigen = true;
    z.Text = grid.Cell(spalte, zeile);
    return z;
  }
  const TTabelle& t = tabelle(art);
  Zellbild z;
  if (o->block) {
    z = art == GridArt::Block ? blockKopf(grid, *o, zeile, spalte) : dateiKopf(grid, *o, zeile, spalte);
    // Drawing a block heading clears its hint.
    z.HintNeu = art == GridArt::Block;
  } else {
    const ZeilenHint h = HintErmitteln(*o, art, k);
    const bool nichtSpielbar = NichtSpielbarMitWarnung(*o, art, k);
    // A hidden entry gets no text or pictures, yet its hint is still renewed below so that no old
    // one remains.
    if (o->Sichtbar)
      z = art == GridArt::Block ? blockEintrag(grid, *o, zeile, spalte, k, h, nichtSpielbar)
                                : dateiEintrag(grid, *o, zeile, spalte, k, h, nichtSpielbar);
    else
      z.TextFarbe = h.TextFarbe;
    z.HintNeu = true;
    z.Hint = h.Hint;
  }
  if (spalte == t.ColName && o->Markiert) z.Rahmen = true;
  return z;
}

// Scales the logo to the row height less a margin, then caps it at the column. A 200 x 100 picture
// in a row of 60 with thumbnails gets height 40 and width 80, or 50 in a column that wide. The
// product is formed in long long so large pictures can't overflow int, and a row lower than the
// margin gives width 0.
int LogoBreite(int bildBreite, int bildHoehe, int zeilenHoehe, bool thumbs, int spaltenBreite) {
  if (bildHoehe <= 0 || bildBreite <= 0) return 0;
  const int hoehe = zeilenHoehe - (thumbs ? 20 : 10);
  const int w = static_cast<int>(static_cast<long long>(bildBreite) * std::max(0, hoehe) / bildHoehe);
  return std::min(w, spaltenBreite);
}

// With thumbnails the logo stands 5 above the row's bottom edge: row 60 and picture 35 give 20.
int LogoBildY(int zeilenHoehe, int bildHoehe, bool thumbs) { return thumbs ? zeilenHoehe - bildHoehe - 5 : 1; }

// An entry already marked as Grafik or Video keeps its kind and picture width. Otherwise the time
// decides, 25 still giving Grafik and 26 Video, and the width becomes 35, which the text offsets
// above use once a thumbnail is loaded.
void ArtOhneMiniatur(TTabObjekt& o) {
  if (o.Grafik || o.Video) return;
  if (o.Zeit <= 25)
    o.Grafik = true;
  else
    o.Video = true;
  o.BildBreite = 35;
}

}  // namespace kavro::planner::catalogue
