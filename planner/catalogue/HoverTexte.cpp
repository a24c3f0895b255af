/*
 * Composes the status bar text for the cell under the pointer. Both hover functions first refuse
 * rows that are hidden or off the grid and then choose by column. The block grid starts from a
 * text for the column, which the row's object may replace or clear, while the file grid stays
 * empty until the row supplies something. Both also report whether the time editor may open.
 */
#include "planner/catalogue/HoverTexte.h"

#include "common/Bildrate.h"
#include "common/FirmwareGrenzen.h"
#include "common/Inhaltsformate.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"

namespace kavro::planner::catalogue {

using common::TTabObjekt;
using texts::GetTextSprache;

namespace {

std::string mitBlank(int nr, const std::string& wert) { return GetTextSprache(nr) + " " + wert; }

// Brackets go wherever they stand: "(12)" becomes "12".
std::string ohneKlammern(std::string s) {
  std::string r;
  for (char c : s)
    if (c != '(' && c != ')') r += c;
  return r;
}

// Cuts blanks but no tabs. A text of blanks alone becomes empty, which lets markenListe skip it.
std::string getrimmt(const std::string& s) {
  const auto a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  const auto b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

// "  (V  P)" when the row carries a usage mark: each mark trimmed, two
// blanks between them.
std::string markenListe(const std::string& v, const std::string& p, const std::string& b = {}) {
  // The separator is added only when m already holds a mark, so "V ", an empty mark and "B" give "
  // (V  B)".
  std::string m;
  for (const std::string* x : {&v, &p, &b}) {
    const std::string t = getrimmt(*x);
    if (!t.empty()) m += (m.empty() ? "" : "  ") + t;
  }
  return m.empty() ? std::string() : "  (" + m + ")";
}

std::string zitiert(const std::string& s) { return "\"" + s + "\""; }

bool zeileGueltig(const KatalogGrid& g, int zeile) {
  return zeile >= 1 && zeile < g.RowCount() && g.RowHeight(zeile) > 0;
}

// The logo list is counted from 1, one above the logo file number. With -1 the row takes the
// chosen player's logo, so file number 3 is looked up as entry 4. Otherwise o.Logo is already the
// entry, and 4 is shown as 3. Without a lookup function or an entry the text is empty.
std::string logoText(const TTabObjekt& o, const HoverKontext& k) {
  if (!k.Logo) return {};
  if (o.Logo == -1) {
    const auto e = k.Logo(k.PlayerLogo + 1);
    if (!e) return {};
    return "\"" + e->Name + GetTextSprache(2355) + std::to_string(k.PlayerLogo) + ")";
  }
  const auto e = k.Logo(o.Logo);
  if (!e) return {};
  return GetTextSprache(2356) + e->Name + GetTextSprache(2357) + std::to_string(o.Logo - 1) + ")" + " " +
         common::BildFormatText(e->Format);
}

}  // namespace

HoverText BlockHoverText(const KatalogGrid& grid, int zeile, int spalte, const HoverKontext& k) {
  HoverText h;
  if (!zeileGueltig(grid, zeile)) return h;
  const TTabelle& t = TabelleBlock;
  if (spalte == t.ColP)
    h.Text = GetTextSprache(495);
  else if (spalte == t.ColV)
    h.Text = GetTextSprache(494);
  else if (spalte == t.ColN)
    h.Text = GetTextSprache(496);
  else if (spalte == t.ColZeit)
    h.Text = GetTextSprache(1071);
  else if (spalte == t.ColNr)
    h.Text = GetTextSprache(1204);

  // Without a row object the column's own text stands.
  const TTabObjekt* o = grid.Objekt(zeile);
  if (!o) return h;
  const std::string& zelle = grid.Cell(spalte, zeile);
  if (spalte == t.ColPlusMinus) {
    if (!o->block && o->Logo != 0) h.Text = logoText(*o, k);
  } else if (spalte == t.ColZeit) {
    if (o->block) {
      h.Text = mitBlank(2358, common::FramesInZeitMitTag(o->Zeit, 25));
    } else if (o->Grafik && !o->Video) {
      h.Text = mitBlank(2359, common::FramesInZeitMitTag(o->Zeit, 25));
    } else if (o->Grafik && o->Video) {
      h.Text = mitBlank(2360, common::FramesInZeitMitTag(o->Zeit, 25));
    } else if (o->Video) {
      // A plain video counts its time in frames at its own rate, so it is converted to 25 per
      // second before formatting. The branches above pass the time on unchanged.
      h.Text = mitBlank(2361, common::FramesInZeitMitTag(common::FramesInPlanFrames(o->Zeit, o->iFPS), 25));
    }
    // Offered on picture rows, including those with video, but not on a block heading.
    h.ZeitEditor = !o->block && o->Grafik && k.HauptfensterAktiv;
  } else if (spalte == t.ColEnde) {
    h.Text = mitBlank(o->block ? 2362 : 2363, zelle);
  } else if (spalte == t.ColP) {
    // An empty mark leaves nothing to explain, so the column text is taken back.
    if (o->MarkeP.empty())
      h.Text.clear();
    else if (!o->block)
      h.Text = GetTextSprache(2365);
  } else if (spalte == t.ColV) {
    if (o->MarkeV.empty()) h.Text.clear();
  } else if (spalte == t.ColNr) {
    h.Text = o->block ? mitBlank(2364, ohneKlammern(zelle)) : mitBlank(1204, std::to_string(o->BildNr));
  } else if (spalte == t.ColName) {
    if (o->block) {
      h.Text = zitiert(o->Name);
      // Taken from the cells, so the hint shows the number, time and end exactly as the grid does.
      for (const int s : {t.ColNr, t.ColZeit, t.ColEnde}) h.Text += "  " + grid.Cell(s, zeile);
      h.Text += markenListe(o->MarkeV, o->MarkeP);
    } else {
      h.Text = o->Hint;
    }
  }
  return h;
}

HoverText DateiHoverText(const KatalogGrid& grid, int zeile, int spalte, const HoverKontext& k) {
  HoverText h;
  if (!zeileGueltig(grid, zeile)) return h;
  const TTabObjekt* o = grid.Objekt(zeile);
  if (!o) return h;
  const TTabelle& t = TabelleGrafik;
  if (spalte == t.ColV) {
    if (!o->MarkeV.empty()) h.Text = GetTextSprache(508);
  } else if (spalte == t.ColP) {
    if (!o->MarkeP.empty()) h.Text = GetTextSprache(509);
  } else if (spalte == t.ColB) {
    if (!o->MarkeB.empty()) h.Text = GetTextSprache(510);
  } else if (spalte == t.ColZeit) {
    h.Text = GetTextSprache(1205);
    h.ZeitEditor = !o->block && o->Grafik && k.HauptfensterAktiv;
  } else if (spalte == t.ColNr) {
    h.Text = GetTextSprache(1256);
  } else if (spalte == t.ColName) {
    if (o->block) {
      h.Text = zitiert(o->Name) + "  " + grid.Cell(t.ColNr, zeile);
    } else {
      // The item as the block grid's heading shows a block: name, number,
      // time and format, then its usage marks and what its hint says.
      h.Text = zitiert(o->Name);
      // Items numbered from kErsteTemporaereNr upwards show just name, marks and hint.
      if (o->DatenID < kErsteTemporaereNr) {
        h.Text += "  ";
        if (o->BildNr == k.StandardBildNr) h.Text += "(" + GetTextSprache(969) + ") ";
        h.Text += std::to_string(o->BildNr) + "  " +
                  common::FramesInZeit(common::FramesInPlanFrames(o->Zeit, o->iFPS), 25) + " " +
                  common::FormatInString(o->GrafikFormat);
      }
      h.Text += markenListe(o->MarkeV, o->MarkeP, o->MarkeB);
      if (!o->Hint.empty()) h.Text += "  " + o->Hint;
    }
  }
  return h;
}

}  // namespace kavro::planner::catalogue
