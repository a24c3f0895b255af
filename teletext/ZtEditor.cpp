/*
 * Edits the text of a teletext page in place, in the cells, cursor and FLOF row of the page object
 * s_. Most text edits follow one path: Sammeln turns rows into a paragraph of plain content cells,
 * the edit changes that list, and Layout breaks it into 40-column rows again, generating the
 * spacing codes from the cell attributes. RecomputeAttributes then derives the attributes of the
 * written rows from their bytes, and FixCursor moves the cursor to a cell where it may stand.
 * Mosaic drawing, deleting in overwrite mode and deleting a row skip the paragraph and work
 * directly on the rows. The FLOF key row has its own cursor and fixed fields.
 */
#include "teletext/ZtEditor.h"

#include <algorithm>
#include <array>

namespace kavro::teletext {

namespace {

constexpr int kZeilen = kZellenZeilen;   // 46 rows in the buffer
constexpr int kSeitenZellen = kTextBytes;  // 920: the page rows 0..22
// Removes the bits that describe a cell's role in a laid-out row, leaving colours and effects.
// Content has to lose them when it is collected, or Sammeln would skip it as generated on the next
// pass.
constexpr std::uint16_t kInhaltMaske = static_cast<std::uint16_t>(~(attr::Layout | attr::Fueller | attr::Markiert));

using Zeile = std::array<TafelZelle, kSpalten>;

// Says nothing about who made the blank: filler and generated blanks pass too. Code that needs a
// blank belonging to the text must also test isLayout.
bool isBlank(const TafelZelle& z) { return z.Zeichen == ' ' || z.Zeichen == kZeichenMosaikLeer; }
bool isLayout(const TafelZelle& z) { return (z.Attr & attr::Layout) != 0; }
bool isWortZeichen(const TafelZelle& z) { return !isLayout(z) && z.Zeichen > 32 && z.Zeichen != kZeichenZeilenende; }

// Content blanks at the end of a row being laid out, right before column `col`.
template <class Row>
int freieBlanks(const Row& row, int col) {
  int n = 0;
  // A generated cell ends the count. Only blanks of the text may give up their place to codes,
  // because Sammeln can turn those back into blanks later.
  for (int c = col - 1; c >= 0 && isBlank(row[static_cast<std::size_t>(c)]) && !isLayout(row[static_cast<std::size_t>(c)]); --c) ++n;
  return n;
}

// A row without text: generated cells and row-end marks only (an empty
// paragraph, or the unused rest of the buffer). Such rows at the end of the
// buffer may be pushed off it; a lower half of double-height text may not.
bool ohneText(const TafelZelle* row) {
  for (int c = 0; c < kSpalten; ++c) {
    const TafelZelle& z = row[c];
    // Needs its own test ahead of the next one, which lets generated cells pass whatever character
    // they hold.
    if (z.Zeichen == kZeichenUnterZeile) return false;
    if (!isLayout(z) && z.Zeichen != kZeichenZeilenende) return false;
  }
  return true;
}

// Cells made here are not part of the text: Sammeln skips them and the next Layout creates them
// afresh.
TafelZelle layoutZelle(std::uint8_t c, std::uint16_t a = 0) {
  return TafelZelle{c, static_cast<std::uint16_t>((a & kInhaltMaske) | attr::Layout)};
}

// The attribute state of a row while its codes are generated.
struct Zustand {
  int fg = -1;  // -1: the first character of the row always gets its codes
  int bg = 0;
  bool mosaik = false, getrennt = false, doppelt = false, blinken = false, verdeckt = false, box = false;
};

// The spacing codes that take the state to the attributes of a cell; start
// box pairs come last so that they stand right before the text.
std::vector<std::uint8_t> codesFuer(Zustand& s, std::uint16_t a, bool randUeber2) {
  // Example: a row start (fg -1, bg 0) and a yellow (3) on blue (4) cell give 4, 29, 3. Blue is
  // set as foreground, 29 turns it into the background, and 3 then sets the text colour. The state
  // is updated along with the list, so a following cell with the same attributes gets no codes.
  std::vector<std::uint8_t> codes;
  int fgT = attr::Vorder(a);
  int bgT = attr::Hinter(a);
  // A cell with both colours 0 counts as having no colours of its own. It takes over what the row
  // has at this point, or white if the row has no colour yet.
  if ((a & (attr::Vordergrund | attr::Hintergrund)) == 0) {
    fgT = s.fg < 0 ? 7 : s.fg;
    bgT = s.bg;
  }
  const bool mos = a & attr::Mosaik, sep = a & attr::Getrennt, dh = a & attr::DoppelHoch,
             fl = a & attr::Blinken, con = a & attr::Verdeckt, box = a & attr::Box;
  if (s.box && !box) {
    codes.push_back(10);
    s.box = false;
  }
  if (bgT != s.bg) {
    if (bgT == 0) {
      codes.push_back(28);
    } else {
      // Code 29 makes the current foreground the background, so the row must be in colour bgT
      // first. If the text already has that colour, 29 alone is enough: blue text followed by
      // yellow on blue gives 29, 3. With randUeber2 the colour code is written in any case.
      if (!(s.fg == bgT && !s.mosaik && !randUeber2)) {
        codes.push_back(static_cast<std::uint8_t>(bgT));
        s.fg = bgT;
        s.mosaik = false;
        s.verdeckt = false;
      }
      codes.push_back(29);
    }
    s.bg = bgT;
  }
  // One code sets both the colour and the text or mosaic mode: red is 1 as text and 17 as mosaic.
  // A colour code is also what ends concealed text, so it is repeated after a concealed stretch
  // even when the colour stays the same.
  if (fgT != s.fg || mos != s.mosaik || (s.verdeckt && !con)) {
    codes.push_back(static_cast<std::uint8_t>((mos ? 16 : 0) + fgT));
    s.fg = fgT;
    s.mosaik = mos;
    s.verdeckt = false;
  }
  // Matters for mosaics only. A text cell leaves the state alone, so the code is written when the
  // next mosaic cell needs it.
  if (mos && sep != s.getrennt) {
    codes.push_back(sep ? 26 : 25);
    s.getrennt = sep;
  }
  if (dh != s.doppelt) {
    codes.push_back(dh ? 13 : 12);
    s.doppelt = dh;
  }
  if (fl != s.blinken) {
    codes.push_back(fl ? 8 : 9);
    s.blinken = fl;
  }
  if (con && !s.verdeckt) {
    codes.push_back(24);
    s.verdeckt = true;
  }
  // Layout looks for exactly this pair at the end of the list when it pads the margin, so nothing
  // may be appended after it.
  if (box && !s.box) {
    codes.push_back(11);
    codes.push_back(11);
    s.box = true;
  }
  return codes;
}

}  // namespace

// One paragraph on its way from Sammeln to Layout. An edit may change the text freely, but
// ersteZeile and zeilen must stay as collected, because they tell Layout which old rows to
// replace.
struct TZtEditEngine::Absatz {
  std::vector<TafelZelle> text;  // the work line: content cells, codes as blanks
  // This default is used when the buffer ends before a row-end mark is found.
  TafelZelle ende{kZeichenZeilenende, static_cast<std::uint16_t>(0x0700 | attr::Layout)};
  int ersteZeile = 0;
  int zeilen = 0;  // rows the paragraph part occupies (lower-half rows included)
  // Index into text, where the size of text means behind the last cell. Sammeln replaces -1 by
  // that end position before it returns.
  int cursorIndex = -1;
};

TZtEditEngine::TZtEditEngine(TTafelDatei& seite) : s_(seite) {}

void TZtEditEngine::DoBeep() const {
  if (Beep) Beep();
}

bool TZtEditEngine::Refused() const {
  if (s_.Tafel.Flags & flag::MovieSeite) {
    DoBeep();
    return true;
  }
  return false;
}

// Row 0 and rows outside the buffer answer false, so LayoutAb may ask about the row behind the
// last one. One lower-half cell is enough, since such a row also holds codes and normal-size
// cells.
bool TZtEditEngine::IsLowerHalf(int zeile) const {
  if (zeile <= 0 || zeile >= kZeilen) return false;
  for (int c = 0; c < kSpalten; ++c) {
    if (s_.Zellen[static_cast<std::size_t>(zeile * kSpalten + c)].Zeichen == kZeichenUnterZeile) return true;
  }
  return false;
}

// Leads from the lower row of a double-height pair to the upper one, which holds the text. If row
// 4 is a lower half, cell 165 gives 120, otherwise 160.
int TZtEditEngine::RowStart(int zelle) const {
  const int zeile = zelle / kSpalten;
  return (IsLowerHalf(zeile) ? zeile - 1 : zeile) * kSpalten;
}

// The first mark counts, because Layout fills the rest of the row with the same character. A
// result of -1 means that the paragraph runs on into the next row, which LayoutAb relies on to
// find its end.
int TZtEditEngine::RowEndMark(int zeile) const {
  for (int c = 0; c < kSpalten; ++c) {
    if (s_.Zellen[static_cast<std::size_t>(zeile * kSpalten + c)].Zeichen == kZeichenZeilenende) return zeile * kSpalten + c;
  }
  return -1;
}

// The cursor may stand on the first row-end mark, on characters and blanks of the text, and on the
// filler at the end of a broken row. Cells below the page rows are refused, although the buffer
// goes on there.
bool TZtEditEngine::IsCursorCell(int i) const {
  if (i < 0 || i >= kSeitenZellen) return false;
  const TafelZelle& z = s_.Zellen[static_cast<std::size_t>(i)];
  if (i == RowEndMark(i / kSpalten) && !IsLowerHalf(i / kSpalten)) return true;
  if (!isLayout(z) && z.Zeichen >= 32 && z.Zeichen != kZeichenZeilenende) return true;
  if ((z.Attr & (attr::Layout | attr::Fueller)) == (attr::Layout | attr::Fueller)) return true;
  // A code may occupy the cell of a blank, so the cursor can stop on it right behind a character:
  // in insert mode without condition, in overwrite mode only if a blank follows. Column 0 is left
  // out because the test reads the cell before, which would belong to the previous row.
  if (z.Zeichen < 32 && i % kSpalten != 0) {
    if (z.Zeichen == 12 && isLayout(z)) return false;
    const TafelZelle& vor = s_.Zellen[static_cast<std::size_t>(i - 1)];
    const bool hinterZeichen = vor.Zeichen >= 32 && vor.Zeichen != kZeichenZeilenende && !isLayout(vor);
    const bool naechsteLeer = i % kSpalten < kSpalten - 1 && isBlank(s_.Zellen[static_cast<std::size_t>(i + 1)]);
    return hinterZeichen && (InsertMode || naechsteLeer);
  }
  return false;
}

// The result -1 makes CursorUp, CursorDown and CursorNextRow pass over the row.
int TZtEditEngine::FirstCursorCell(int zeile) const {
  for (int c = 0; c < kSpalten; ++c) {
    if (IsCursorCell(zeile * kSpalten + c)) return zeile * kSpalten + c;
  }
  return -1;
}

int TZtEditEngine::LastCursorCell(int zeile) const {
  for (int c = kSpalten - 1; c >= 0; --c) {
    if (IsCursorCell(zeile * kSpalten + c)) return zeile * kSpalten + c;
  }
  return -1;
}

// CursorZeile is the index of the row's first cell, not a row number: cell 165 gives CursorZeile
// 160 and CursorSpalte 5.
void TZtEditEngine::SetCursorCell(int zelle) {
  CursorZeile = (zelle / kSpalten) * kSpalten;
  CursorSpalte = zelle % kSpalten;
}

// Searches from the cursor to the right, then to the left, then goes down the page row by row from
// column 0. Rows above are not searched. If nothing is found, the row stays and the column becomes
// 0.
void TZtEditEngine::FixCursor() {
  for (int zeile = CursorZeile / kSpalten; zeile < kTextZeilen; ++zeile) {
    const int start = zeile * kSpalten;
    const int spalte = zeile == CursorZeile / kSpalten ? std::min(CursorSpalte, kSpalten - 1) : 0;
    const int mark = RowEndMark(zeile);
    // Behind the mark there is no text, so the cursor goes back to the mark before the search to
    // the right could leave it further on.
    if (mark >= 0 && start + spalte > mark && !IsLowerHalf(zeile)) {
      SetCursorCell(mark);
      return;
    }
    for (int c = spalte; c < kSpalten; ++c) {
      if (IsCursorCell(start + c)) {
        SetCursorCell(start + c);
        return;
      }
    }
    for (int c = spalte; c >= 0; --c) {
      if (IsCursorCell(start + c)) {
        SetCursorCell(start + c);
        return;
      }
    }
  }
  CursorSpalte = 0;
}

void TZtEditEngine::RecomputeAttributes(int abZeile, int anzahl) {
  // The attributes follow from the stored bytes, as a load would give them.
  // Only rows that were written: rows not laid out yet keep the attributes
  // they were given (a new page's colours on its row-end marks).
  const int bis = std::min(kZeilen, abZeile + anzahl);
  for (int zeile = std::max(abZeile, 0); zeile < bis; ++zeile) {
    std::array<std::uint8_t, kSpalten> bytes{};
    TafelZelle* row = s_.Zellen.data() + zeile * kSpalten;
    // The whole row is encoded before DecodeZeile writes back, since source and target are the
    // same cells.
    for (int c = 0; c < kSpalten; ++c) bytes[static_cast<std::size_t>(c)] = EncodeZelle(row[c]);
    DecodeZeile(bytes.data(), row);
  }
}

// --- Collecting and laying out a paragraph ----------------------------------

TZtEditEngine::Absatz TZtEditEngine::Sammeln(int zeile, int cursorZeile, int cursorSpalte, bool ueberEnde) const {
  // Reads rows until a row-end mark, leaves out generated cells and joins broken rows with one
  // blank: GUTEN and TAG on two rows become GUTEN TAG. Column 40 has no cell and is handled at the
  // end of the row. LayoutAb passes -1 as the row with column 0, which matches no cell.
  const int cursorZelle = cursorSpalte < kSpalten ? cursorZeile + cursorSpalte : -1;
  Absatz a;
  a.ersteZeile = zeile;
  int r = zeile;
  bool fertig = false;
  bool trenner = false;  // the last work cell is the blank that joins two rows
  for (; r < kZeilen && !fertig; ++r) {
    // Lower halves carry no text of their own; the content was already read from the row above.
    // Only a starting row is read regardless.
    if (IsLowerHalf(r) && r != zeile) continue;
    bool anfang = true;
    for (int c = 0; c < kSpalten; ++c) {
      const int i = r * kSpalten + c;
      const TafelZelle& z = s_.Zellen[static_cast<std::size_t>(i)];
      // Recorded before any cell is skipped, so a cursor on a generated cell points at the next
      // content cell.
      if (i == cursorZelle && a.cursorIndex < 0) a.cursorIndex = static_cast<int>(a.text.size());
      if (z.Zeichen == kZeichenZeilenende) {
        // Deleting at a row end means ignoring this mark. The loop then goes on into the next row
        // and its text joins the paragraph.
        if (ueberEnde && i == cursorZelle) break;  // joined: the next row continues the paragraph
        a.ende = z;
        fertig = true;
        // A row holding only the end takes back the blank that joined it.
        if (anfang && trenner && !a.text.empty() && a.cursorIndex != static_cast<int>(a.text.size())) {
          // Not done when the cursor stands behind that blank, as on this very mark; it would end
          // up in front of the blank instead of behind it.
          a.text.pop_back();
        }
        break;
      }
      if (isLayout(z)) continue;
      TafelZelle inhalt{z.Zeichen, static_cast<std::uint16_t>(z.Attr & kInhaltMaske)};
      // Layout stores the codes of a word in the blanks before it. Turning them back into blanks
      // keeps the gap between the words, and the codes are generated again from the attributes.
      if (inhalt.Zeichen < 32) inhalt.Zeichen = ' ';
      // Blanks at the start of a row are dropped, except one under the cursor; from there on the
      // following blanks are kept too.
      if (anfang && isBlank(inhalt) && i != cursorZelle) continue;
      anfang = false;
      trenner = false;
      a.text.push_back(inhalt);
    }
    // With the cursor behind column 39 the index is taken before the joining blank is added, so a
    // typed character continues the word that fills the row.
    if (r * kSpalten == cursorZeile && cursorSpalte >= kSpalten && a.cursorIndex < 0) {
      a.cursorIndex = static_cast<int>(a.text.size());
    }
    trenner = false;
    if (!fertig && !a.text.empty() && !isBlank(a.text.back())) {
      a.text.push_back(TafelZelle{' ', a.text.back().Attr});
      trenner = true;
    }
  }
  if (!fertig) {
    while (!a.text.empty() && isBlank(a.text.back())) a.text.pop_back();
  }
  a.zeilen = r - zeile;
  // Covers a cursor that was not met and one left behind the end by a removed blank.
  if (a.cursorIndex < 0 || a.cursorIndex > static_cast<int>(a.text.size())) a.cursorIndex = static_cast<int>(a.text.size());
  return a;
}

bool TZtEditEngine::Layout(const std::vector<TafelZelle>& text, TafelZelle ende, int ersteZeile, int alteZeilen,
                           int cursorIndex, bool hinter) {
  return Layout({Teil{text, ende}}, ersteZeile, alteZeilen, 0, cursorIndex, hinter);
}

// Builds all rows aside and writes to the page only after the last check, so a result of false
// leaves cells and cursor as they were. The rows replace alteZeilen rows from ersteZeile on. The
// cursor goes to index cursorIndex of part cursorTeil or, with hinter, right behind the cell
// before it.
bool TZtEditEngine::Layout(const std::vector<Teil>& teile, int ersteZeile, int alteZeilen, int cursorTeil,
                           int cursorIndex, bool hinter) {
  const int rand = std::min<int>(s_.Tafel.Rand, 16);
  std::vector<Zeile> rows;
  std::pair<int, int> cursorPos{0, 0};
  Zeile row;
  int col = 0;
  bool zeilenAnfang = true;
  bool ueberlauf = false;
  Zustand st;
  // Puts a cell at the column and moves on; a row never takes more than 40.
  auto setze = [&](const TafelZelle& z) {
    // The cell is dropped and the layout goes on; the flag makes it fail further down, before
    // anything is written to the page.
    if (col >= kSpalten) {
      ueberlauf = true;
      return;
    }
    row[static_cast<std::size_t>(col++)] = z;
  };

  auto neueZeile = [&]() {
    row.fill(layoutZelle(' '));
    col = 0;
    zeilenAnfang = true;
    // Teletext attributes do not carry over from one row to the next, so each row has to set its
    // own again.
    st = Zustand{};
  };
  auto zeileFertig = [&]() {
    // Broken rows end in filler blanks, also where content blanks trailed.
    for (int c = kSpalten - 1; c >= 0 && isBlank(row[static_cast<std::size_t>(c)]); --c) {
      row[static_cast<std::size_t>(c)] = FuellZelle;
    }
    rows.push_back(row);
    bool doppelt = false;
    for (const TafelZelle& z : row) doppelt |= !isLayout(z) && (z.Attr & attr::DoppelHoch);
    if (doppelt) {
      Zeile unten;
      for (int c = 0; c < kSpalten; ++c) {
        const TafelZelle& o = row[static_cast<std::size_t>(c)];
        // Codes are repeated in the same columns of the lower row. Code 13 and a double-height H
        // above give code 13 and UnterZeileZelle below, while a normal-height letter gives
        // NormalZelle.
        if (o.Zeichen < 32) unten[static_cast<std::size_t>(c)] = layoutZelle(o.Zeichen, o.Attr);
        else if (o.Attr & attr::DoppelHoch) unten[static_cast<std::size_t>(c)] = UnterZeileZelle;
        else unten[static_cast<std::size_t>(c)] = NormalZelle;
      }
      rows.push_back(unten);
    }
  };
  for (std::size_t t = 0; t < teile.size(); ++t) {
  const std::vector<TafelZelle>& text = teile[t].text;
  const TafelZelle ende = teile[t].ende;
  // Row and column that each text cell gets, with one more entry for the position of the row-end
  // mark. The cursor is placed from this list at the end.
  std::vector<std::pair<int, int>> pos(text.size() + 1, {0, 0});
  neueZeile();

  std::size_t k = 0;
  while (k < text.size()) {
    if (isBlank(text[k])) {
      if (zeilenAnfang) {  // blanks at the start of a continued row are dropped
        pos[k] = {static_cast<int>(rows.size()), col};
        ++k;
        continue;
      }
      // A blank that meets a full row is used up by the break. Its position becomes the start of
      // the new row, so a cursor on it has a place.
      if (col >= kSpalten) {
        zeileFertig();
        neueZeile();
        pos[k] = {static_cast<int>(rows.size()), 0};
        ++k;
        continue;
      }
      pos[k] = {static_cast<int>(rows.size()), col};
      // No codes are generated for a blank. A change of attributes waits for the next word, which
      // can then put its codes into these cells.
      setze(TafelZelle{text[k].Zeichen, text[k].Attr});
      ++k;
      continue;
    }
    std::size_t j = k;
    while (j < text.size() && !isBlank(text[j])) ++j;
    // The width of the word with its codes (and the margin at a row start).
    Zustand probe = st;
    // Measured on a copy of the state: if the word moves to the next row, it needs different codes
    // from those counted here.
    int breite = zeilenAnfang ? 0 : col;
    const int wiederverwendbar = zeilenAnfang ? 0 : freieBlanks(row, col);
    for (std::size_t w = k; w < j; ++w) {
      const auto codes = codesFuer(probe, text[w].Attr, zeilenAnfang && w == k && rand > 2);
      int n = static_cast<int>(codes.size());
      // Codes that fit into the blanks before the word take no extra room. At column 6 with one
      // blank before it, a five-letter word with one code ends at 11, with two codes at 12.
      if (w == k && !zeilenAnfang) n = std::max(0, n - wiederverwendbar);
      breite += n + 1;
      // The first character of a row stands at the margin or to the right of it. With margin 4 and
      // one code the width is 5, not 2.
      if (w == k && zeilenAnfang) breite = std::max(breite, rand + 1);
    }
    if (breite > kSpalten) {
      if (zeilenAnfang) {
        DoBeep();  // a word longer than a row
        return false;
      }
      // k stays on the word, so it is measured again at a row start. If it does not fit there
      // either, the branch above gives up, which keeps the loop from running forever.
      zeileFertig();
      neueZeile();
      continue;
    }
    for (std::size_t w = k; w < j; ++w) {
      auto codes = codesFuer(st, text[w].Attr, zeilenAnfang && rand > 2);
      if (zeilenAnfang) {
        // Codes, padding with 31 up to the margin; a start-box pair stays
        // right before the text.
        std::vector<std::uint8_t> box;
        while (codes.size() >= 2 && codes.back() == 11 && codes[codes.size() - 2] == 11) {
          box.push_back(11);
          box.push_back(11);
          codes.resize(codes.size() - 2);
        }
        // Example with margin 5 and codes 3, 11, 11: code 3 goes to column 0, 31 to columns 1 and
        // 2, the box pair to 3 and 4, and the text starts in column 5. When there are more codes
        // than margin, the text starts further right.
        for (std::uint8_t c : codes) setze(layoutZelle(c, text[w].Attr));
        while (col + static_cast<int>(box.size()) < rand) setze(layoutZelle(31));
        for (std::uint8_t c : box) setze(layoutZelle(c, text[w].Attr));
        zeilenAnfang = false;
      } else {
        // Blanks right before the word take its first codes (and stay content cells).
        std::size_t c0 = 0;
        if (w == k) {
          // Going back by nimm columns lets the codes overwrite the last blanks, so the word keeps
          // its column if there are enough of them.
          const int nimm = std::min<int>(freieBlanks(row, col), static_cast<int>(codes.size()));
          col -= nimm;
          for (; c0 < static_cast<std::size_t>(nimm); ++c0) {
            // Written without the generated bit so that Sammeln returns the cell as a blank. As a
            // generated cell it would be skipped and the gap between the two words would be lost.
            setze(TafelZelle{codes[c0], static_cast<std::uint16_t>(text[w].Attr & kInhaltMaske)});
          }
        }
        // Codes without a blank to use, such as those for a colour change inside a word, become
        // generated cells and vanish again when the paragraph is collected.
        for (; c0 < codes.size(); ++c0) setze(layoutZelle(codes[c0], text[w].Attr));
      }
      pos[w] = {static_cast<int>(rows.size()), col};
      setze(TafelZelle{text[w].Zeichen, static_cast<std::uint16_t>(text[w].Attr & kInhaltMaske)});
    }
    k = j;
  }
  if (ueberlauf) {
    DoBeep();
    return false;
  }
  // The row-end mark and the row-end cells.
  if (col >= kSpalten) {
    // Text that fills all 40 columns leaves no cell for the mark, which then gets a row of its
    // own.
    zeileFertig();
    neueZeile();
  }
  if (text.empty()) {
    // An empty row keeps its colours (a new page's default colours): their
    // codes stand before the mark, as they would before a first word. A
    // white-on-black row is the mark alone.
    Zustand leer;
    // Starting from white instead of -1 keeps a white row free of codes.
    leer.fg = 7;
    const auto farben = static_cast<std::uint16_t>(ende.Attr & (attr::Vordergrund | attr::Hintergrund));
    for (std::uint8_t c : codesFuer(leer, farben, rand > 2)) setze(layoutZelle(c, ende.Attr));
  }
  pos[text.size()] = {static_cast<int>(rows.size()), col};
  row[static_cast<std::size_t>(col)] = ende;
  for (int c = col + 1; c < kSpalten; ++c) row[static_cast<std::size_t>(c)] = layoutZelle(kZeichenZeilenende, ende.Attr);
  zeileFertig();
  if (static_cast<int>(t) == cursorTeil) {
    const int ci = std::clamp<int>(cursorIndex, 0, static_cast<int>(text.size()));
    if (hinter && ci > 0) {
      // Right behind the cell before: column 40 at the end of a full row.
      cursorPos = pos[static_cast<std::size_t>(ci - 1)];
      ++cursorPos.second;
    } else {
      cursorPos = pos[static_cast<std::size_t>(ci)];
    }
  }
  }

  // The rows replace the old part; the rows beneath move.
  const int neu = static_cast<int>(rows.size());
  // Counts the rows in use by going up from row 45 over rows without text, but not into the part
  // being replaced. Those rows at the bottom are the reserve from which a growing paragraph takes
  // its room.
  int belegt = kZeilen;
  while (belegt > ersteZeile + alteZeilen) {
    if (!ohneText(s_.Zellen.data() + (belegt - 1) * kSpalten)) break;
    --belegt;
  }
  // Example: a part at row 3 grows from 1 row to 2 while rows up to 9 are in use (belegt 10). That
  // needs 3 + 2 + 6 = 11 rows and fits. Text may go below the visible page, but not beyond the
  // buffer.
  if (ersteZeile + neu + (belegt - ersteZeile - alteZeilen) > kZeilen) {
    DoBeep();  // the text would pass row 45
    return false;
  }
  // Copied out first, because a part that grew is written over these rows.
  std::vector<Zeile> unten;
  for (int r = ersteZeile + alteZeilen; r < kZeilen; ++r) {
    Zeile z;
    std::copy_n(s_.Zellen.begin() + r * kSpalten, kSpalten, z.begin());
    unten.push_back(z);
  }
  int r = ersteZeile;
  for (const Zeile& z : rows) std::copy(z.begin(), z.end(), s_.Zellen.begin() + (r++) * kSpalten);
  for (const Zeile& z : unten) {
    // The rows dropped here hold no text; the check above has made sure of that.
    if (r >= kZeilen) break;
    std::copy(z.begin(), z.end(), s_.Zellen.begin() + (r++) * kSpalten);
  }
  // When the part became shorter, the rows freed at the bottom are emptied.
  for (; r < kZeilen; ++r) std::fill_n(s_.Zellen.begin() + r * kSpalten, kSpalten, LeerZelle);
  RecomputeAttributes(ersteZeile, neu);

  CursorZeile = (ersteZeile + cursorPos.first) * kSpalten;
  CursorSpalte = cursorPos.second;
  return true;
}

// --- Editing ----------------------------------------------------------------

bool TZtEditEngine::EditRow(int code, int zeilenStart) {
  const int cursor = Cursor();
  const int merkZeile = CursorZeile, merkSpalte = CursorSpalte;
  const bool hinterZeile = CursorSpalte >= kSpalten;
  // Behind a full row the cursor stands as on a row end.
  const TafelZelle unter = hinterZeile ? layoutZelle(kZeichenZeilenende)
                                       : s_.Zellen[static_cast<std::size_t>(std::min(cursor, kZellenAnzahl - 1))];
  const bool amEnde = unter.Zeichen == kZeichenZeilenende;
  Absatz a = Sammeln(zeilenStart / kSpalten, CursorZeile, CursorSpalte, code == 27 && amEnde);
  auto& text = a.text;
  int ci = a.cursorIndex;

  if (code == 27) {
    if (!amEnde) {
      if (unter.Zeichen < 32) {
        DoBeep();  // a spacing code is not deleted
        return false;
      }
      // On the filler behind a broken row, ci is the blank that joins the two rows, so deleting
      // there merges the last word with the first of the next row.
      if (ci < static_cast<int>(text.size())) text.erase(text.begin() + ci);
    } else if (ci < static_cast<int>(text.size()) && isBlank(text[static_cast<std::size_t>(ci)]) && ci > 0 &&
               isBlank(text[static_cast<std::size_t>(ci - 1)])) {
      // Sammeln has already joined the rows by reading past the mark. What can still go is a
      // second blank at the joint.
      text.erase(text.begin() + ci);
    }
  } else if (code == 14) {
    std::vector<TafelZelle> einfuegen;
    // Keeps the first pasted word apart from the word before the cursor.
    if (ci > 0 && !isBlank(text[static_cast<std::size_t>(ci - 1)]) && !PasteBuffer.empty() && !isBlank(PasteBuffer.front())) {
      einfuegen.push_back(TafelZelle{' ', PasteBuffer.front().Attr});
    }
    einfuegen.insert(einfuegen.end(), PasteBuffer.begin(), PasteBuffer.end());
    // The paragraph is held to 920 cells by cutting the end of the pasted text: with 900 cells
    // present, at most 20 go in.
    if (static_cast<int>(text.size() + einfuegen.size()) > kSeitenZellen) einfuegen.resize(static_cast<std::size_t>(std::max<int>(0, kSeitenZellen - static_cast<int>(text.size()))));
    text.insert(text.begin() + ci, einfuegen.begin(), einfuegen.end());
    ci += static_cast<int>(einfuegen.size());
  } else if (code != 0) {
    auto c = static_cast<std::uint8_t>(code);
    // The new cell takes the attribute of the cursor cell, or of the
    // character before it when the cursor stands on a code or the end.
    std::uint16_t a0 = unter.Attr;
    if ((unter.Zeichen < 32 || unter.Zeichen == kZeichenZeilenende || isLayout(unter)) && ci > 0) {
      a0 = text[static_cast<std::size_t>(ci - 1)].Attr;
    } else if (unter.Zeichen == kZeichenZeilenende || isLayout(unter)) {
      // In an empty paragraph the mark supplies the colours, but not double height, so the first
      // character starts at normal height.
      a0 = static_cast<std::uint16_t>(unter.Attr & ~(attr::DoppelHoch));
    }
    a0 &= kInhaltMaske;
    if (MosaikEingabe) a0 |= attr::Mosaik;
    if (c == ' ' && (ci == 0 || isBlank(text[static_cast<std::size_t>(ci - 1)]))) {
      DoBeep();  // no word can start here
      return false;
    }
    if (MosaikEingabe && ci < static_cast<int>(text.size()) && (text[static_cast<std::size_t>(ci)].Zeichen & 0x20) &&
        (c & 0x20) && c != ' ' && text[static_cast<std::size_t>(ci)].Zeichen < 0x80) {
      c = static_cast<std::uint8_t>(c | text[static_cast<std::size_t>(ci)].Zeichen);
    }
    const TafelZelle neu{c, a0};
    // Overwriting acts on the paragraph, not on the screen row. At the end of the text there is
    // nothing to replace and the character is added.
    if (!InsertMode && ci < static_cast<int>(text.size())) text[static_cast<std::size_t>(ci)] = neu;
    else text.insert(text.begin() + ci, neu);
    ++ci;
  }

  const auto merk = s_.Zellen;
  // After typing or pasting, the cursor belongs directly behind the new cell, even if the next
  // text cell has moved to another row. After a deletion it stays at the index of the removed
  // cell.
  const bool hinter = code != 0 && code != 27;
  if (!Layout(text, a.ende, a.ersteZeile, a.zeilen, ci, hinter)) {
    s_.Zellen = merk;
    CursorZeile = merkZeile;
    CursorSpalte = merkSpalte;
    return false;
  }
  // Behind the last column of a full row the cursor may stay (insert mode).
  if (!(InsertMode && CursorSpalte == kSpalten)) FixCursor();
  return true;
}

void TZtEditEngine::TypeChar(std::uint8_t c) {
  if (CursorSpalte >= kSpalten) {
    if (!InsertMode) {
      DoBeep();
      return;
    }
    // The row break already stands for the blank between two words, so a blank typed behind a full
    // row only moves the cursor on.
    if (c == ' ') {
      CursorNextRow();
      return;
    }
  }
  // The buffer continues below the page, but typing ends with the last page row.
  if (CursorSpalte < kSpalten && Cursor() >= kSeitenZellen) {
    DoBeep();
    return;
  }
  if (MosaikEingabe) {
    TypeMosaik(c);
    return;
  }
  EditRow(c, CursorZeile);
}

void TZtEditEngine::TypeMosaik(std::uint8_t c) {
  // Graphics are drawn in place: the row keeps its columns.
  const int spalte = std::min(CursorSpalte, kSpalten - 1);
  TafelZelle* row = s_.Zellen.data() + CursorZeile;
  const TafelZelle alt = row[spalte];
  const bool leer = [](const TafelZelle& z) {
    return z.Zeichen == kZeichenZeilenende || isLayout(z) || isBlank(z);
  }(alt);
  if (alt.Zeichen < 32 && !isLayout(alt)) {
    DoBeep();  // a typed spacing code is not drawn over
    return;
  }
  // The colour: of the first coloured cell at or after the cursor, else the row's.
  int farbe = attr::Vorder(alt.Attr);
  for (int k = spalte; k < kSpalten; ++k) {
    if (!isLayout(row[k]) && row[k].Zeichen >= 32 && row[k].Zeichen != kZeichenZeilenende &&
        (row[k].Attr & attr::Mosaik)) {
      farbe = attr::Vorder(row[k].Attr);
      break;
    }
  }
  std::uint8_t zeichen = c;
  // Each dot of a mosaic character is a bit of its code, so OR adds the new dots to those present:
  // 0x21 over 0x22 gives 0x23. A typed blank replaces the old character and so clears it.
  if (!leer && (alt.Attr & attr::Mosaik) && (alt.Zeichen & 0x20) && (c & 0x20) && c != ' ' && alt.Zeichen < 0x80) {
    zeichen = static_cast<std::uint8_t>(c | alt.Zeichen);
  }
  if (spalte == 0) zeichen = kZeichenMosaikLeer;  // no room for the mosaic code before it
  // Row-end cells before the cursor become mosaic blanks; the row keeps its end behind.
  for (int k = 0; k < spalte; ++k) {
    if (row[k].Zeichen == kZeichenZeilenende) row[k] = TafelZelle{' ', static_cast<std::uint16_t>(row[k].Attr & kInhaltMaske)};
  }
  if (spalte > 0) {
    // A mosaic colour code right before the cell unless the row is in that mode already.
    const std::uint16_t davor = row[spalte - 1].Attr;
    // The cell to the left tells which mode and colour are in force at the cursor. If both fit, no
    // code is needed and a run of graphics costs only one.
    const bool passt = (davor & attr::Mosaik) && attr::Vorder(davor) == farbe;
    if (!passt) {
      const TafelZelle& vor = row[spalte - 1];
      if (!(isBlank(vor) || isLayout(vor) || vor.Zeichen < 32)) {
        DoBeep();  // no free cell for the code
        return;
      }
      // The mosaic colour codes start at 16, so green (2) gives 18.
      row[spalte - 1] = layoutZelle(static_cast<std::uint8_t>(16 + farbe));
    }
  }
  // The colour bits set here are provisional; RecomputeAttributes below derives them from the
  // codes in the row.
  row[spalte] = TafelZelle{zeichen, static_cast<std::uint16_t>((alt.Attr & kInhaltMaske) | attr::Mosaik)};
  bool hatEnde = false;
  for (int k = spalte + 1; k < kSpalten; ++k) hatEnde |= row[k].Zeichen == kZeichenZeilenende;
  // Without an end mark behind it, the row would run on into the next one as one paragraph. The
  // mark is placed only where a generated cell or a blank can give way.
  if (!hatEnde && spalte + 1 < kSpalten && (isLayout(row[spalte + 1]) || isBlank(row[spalte + 1]))) {
    row[spalte + 1] = layoutZelle(kZeichenZeilenende);
  }
  RecomputeAttributes(CursorZeile / kSpalten, 1);
  if (CursorSpalte < kSpalten - 1) ++CursorSpalte;
}

// In insert mode the whole paragraph closes up. In overwrite mode only this row shifts left, and
// the rows below keep their columns.
void TZtEditEngine::DeleteChar() {
  if (InsertMode) {
    EditRow(27, CursorZeile);
    return;
  }
  const int start = CursorZeile;
  TafelZelle& z = s_.Zellen[static_cast<std::size_t>(Cursor())];
  if (z.Zeichen < 32) {
    DoBeep();
    return;
  }
  for (int c = CursorSpalte; c < kSpalten - 1; ++c) {
    s_.Zellen[static_cast<std::size_t>(start + c)] = s_.Zellen[static_cast<std::size_t>(start + c + 1)];
  }
  TafelZelle& letzte = s_.Zellen[static_cast<std::size_t>(start + kSpalten - 1)];
  // After the shift the old last cell exists twice, in columns 38 and 39. A repeated row-end mark
  // is normal there; anything else gives way to filler.
  if (letzte.Zeichen != kZeichenZeilenende) letzte = FuellZelle;
  RecomputeAttributes(start / kSpalten, 1);
  FixCursor();
}

void TZtEditEngine::NewLine() {
  if (!InsertMode) {
    CursorNextRow();
    return;
  }
  // The second half needs a page row below the cursor row.
  if (CursorZeile / kSpalten >= kTextZeilen - 1) {
    DoBeep();
    return;
  }
  const int cursor = Cursor();
  const TafelZelle unter = s_.Zellen[static_cast<std::size_t>(cursor)];
  Absatz a = Sammeln(CursorZeile / kSpalten, CursorZeile, CursorSpalte, false);
  std::vector<TafelZelle> vorn(a.text.begin(), a.text.begin() + a.cursorIndex);
  std::vector<TafelZelle> hinten(a.text.begin() + a.cursorIndex, a.text.end());
  while (!hinten.empty() && isBlank(hinten.front())) hinten.erase(hinten.begin());
  while (!vorn.empty() && isBlank(vorn.back())) vorn.pop_back();
  // The first part ends with a typed row-end mark in the cursor cell's
  // attributes; the second part starts a row of its own below it.
  const TafelZelle markierung{kZeichenZeilenende,
                              static_cast<std::uint16_t>(unter.Attr & kInhaltMaske & ~attr::DoppelHoch)};
  const auto merk = s_.Zellen;
  // Both halves go through one call, so the room for them is checked together and either both are
  // written or neither is. Part 1 with index 0 puts the cursor at the start of the new row.
  if (!Layout({Teil{vorn, markierung}, Teil{hinten, a.ende}}, a.ersteZeile, a.zeilen, 1, 0, false)) {
    s_.Zellen = merk;
    SetCursorCell(cursor);
    return;
  }
  FixCursor();
}

void TZtEditEngine::DeleteRow() {
  int zeile = CursorZeile / kSpalten;
  // A double-height row goes together with its lower half, which would otherwise be left without
  // its text. This removes rows of the screen, not a paragraph, and nothing is laid out again.
  const int anzahl = IsLowerHalf(zeile + 1) ? 2 : 1;
  std::copy(s_.Zellen.begin() + (zeile + anzahl) * kSpalten, s_.Zellen.begin() + kZeilen * kSpalten,
            s_.Zellen.begin() + zeile * kSpalten);
  std::fill(s_.Zellen.begin() + (kZeilen - anzahl) * kSpalten, s_.Zellen.begin() + kZeilen * kSpalten, LeerZelle);
  CursorSpalte = 0;
  FixCursor();
}

// Lays out one paragraph after another down to the end of the buffer and stops at the first that
// does not fit. Layout moves the cursor each time, so callers have to set it afterwards.
void TZtEditEngine::LayoutAb(int zeile) {
  const int start = zeile;
  int runden = 0;
  while (zeile < kZeilen) {
    // Each round goes down by at least one row, so 46 rounds are enough for the whole buffer; the
    // limit is only a backstop.
    if (++runden > 47) {
      DoBeep();
      break;
    }
    Absatz a = Sammeln(zeile, -1, 0, false);
    if (!Layout(a.text, a.ende, zeile, a.zeilen, 0, false)) break;
    // The search for the end mark runs over the newly written rows, because the paragraph may now
    // take more or fewer rows than a.zeilen.
    int naechste = zeile + 1;
    while (naechste < kZeilen && RowEndMark(naechste - 1) < 0) ++naechste;
    if (IsLowerHalf(naechste)) ++naechste;
    zeile = naechste;
  }
  // Also where a layout was refused, the cells show what their bytes say.
  RecomputeAttributes(start, kZeilen - start);
}

void TZtEditEngine::ReflowPage() {
  LayoutAb(0);
  CursorZeile = 0;
  CursorSpalte = 0;
  FixCursor();
}

void TZtEditEngine::SetInsertMode(bool an) {
  InsertMode = an;
  // Column 40 is a place for inserting behind a full row; the cursor returns to a real cell before
  // the mode takes effect.
  if (CursorSpalte >= kSpalten) CursorSpalte = kSpalten - 1;
  FixCursor();
}

// --- Cursor -----------------------------------------------------------------

void TZtEditEngine::CursorRight() {
  for (int i = Cursor() + 1; i < kSeitenZellen; ++i) {
    if (IsCursorCell(i)) {
      SetCursorCell(i);
      return;
    }
  }
  DoBeep();
}

void TZtEditEngine::CursorLeft() {
  for (int i = Cursor() - 1; i >= 0; --i) {
    if (IsCursorCell(i)) {
      SetCursorCell(i);
      return;
    }
  }
  DoBeep();
}

void TZtEditEngine::CursorHome() {
  const int z = FirstCursorCell(CursorZeile / kSpalten);
  if (z >= 0) SetCursorCell(z);
}

void TZtEditEngine::CursorEnd() {
  const int mark = RowEndMark(CursorZeile / kSpalten);
  // In a row that ends its paragraph the end is the mark. In a broken row it is the last cell that
  // can take the cursor, which may be filler.
  const int z = mark >= 0 ? mark : LastCursorCell(CursorZeile / kSpalten);
  if (z >= 0) SetCursorCell(z);
}

void TZtEditEngine::CursorUp() {
  for (int zeile = CursorZeile / kSpalten - 1; zeile >= 0; --zeile) {
    if (FirstCursorCell(zeile) < 0) continue;
    CursorZeile = zeile * kSpalten;
    // The column is kept as far as possible. The row is known to have a cursor cell, and FixCursor
    // searches it in both directions, so the cursor stays in this row.
    FixCursor();
    return;
  }
  DoBeep();
}

void TZtEditEngine::CursorDown() {
  for (int zeile = CursorZeile / kSpalten + 1; zeile < kTextZeilen; ++zeile) {
    if (FirstCursorCell(zeile) < 0) continue;
    CursorZeile = zeile * kSpalten;
    FixCursor();
    return;
  }
  DoBeep();
}

void TZtEditEngine::CursorNextRow() {
  for (int zeile = CursorZeile / kSpalten + 1; zeile < kTextZeilen; ++zeile) {
    const int z = FirstCursorCell(zeile);
    if (z >= 0) {
      SetCursorCell(z);
      return;
    }
  }
  DoBeep();
}

// Leaves the current word, then crosses the gap, also over row ends. A generated code inside a
// word counts as a gap.
void TZtEditEngine::WordRight() {
  int i = Cursor();
  auto wortZeichen = [&](int k) { return isWortZeichen(s_.Zellen[static_cast<std::size_t>(k)]); };
  while (i < kSeitenZellen && wortZeichen(i)) ++i;
  while (i < kSeitenZellen && !wortZeichen(i)) ++i;
  if (i >= kSeitenZellen) {
    DoBeep();
    return;
  }
  SetCursorCell(i);
}

void TZtEditEngine::WordLeft() {
  // Starting one cell to the left makes a cursor at the start of a word go to the word before,
  // while a cursor inside a word goes to its own start.
  int i = Cursor() - 1;
  auto wortZeichen = [&](int k) { return isWortZeichen(s_.Zellen[static_cast<std::size_t>(k)]); };
  while (i >= 0 && !wortZeichen(i)) --i;
  while (i > 0 && wortZeichen(i - 1)) --i;
  if (i < 0) {
    DoBeep();
    return;
  }
  SetCursorCell(i);
}

// --- Keys -------------------------------------------------------------------

int TZtEditEngine::HandleKey(std::uint16_t key) {
  if (Refused()) return 0;
  // A high byte of 0 means a Windows character in the low byte, and 0xFF an editing key or a
  // teletext code. Other high bytes are cursor keys with the shift state in the low byte. The
  // result is 2 for a character, 3 for an editing key and 0 for a key not taken.
  const std::uint8_t hoch = static_cast<std::uint8_t>(key >> 8);
  const std::uint8_t tief = static_cast<std::uint8_t>(key & 0xFF);
  if (hoch == 0) {
    TypeChar(AnsiToTeletextChar(tief));
    return 2;
  }
  if (hoch == 0xFF) {
    switch (tief) {
      case taste::Backspace:
        CursorLeft();
        DeleteChar();
        return 3;
      case taste::Entf:
        DeleteChar();
        return 3;
      case taste::Tab:
        TypeChar(kZeichenTabFueller);
        return 3;
      case taste::Enter:
        NewLine();
        return 3;
      case taste::CtrlY:
        DeleteRow();
        return 3;
      default:
        // These values are passed on as teletext codes, without the conversion through
        // AnsiToTeletextChar that typed characters get.
        if (tief >= 32 && tief <= 127) {
          TypeChar(tief);
          return 3;
        }
        return 0;
    }
  }
  const bool ctrl = tief & taste::ShiftCtrl;
  switch (hoch) {
    case taste::VkEnd: CursorEnd(); break;
    case taste::VkHome: CursorHome(); break;
    case taste::VkLeft: ctrl ? WordLeft() : CursorLeft(); break;
    case taste::VkUp: CursorUp(); break;
    case taste::VkRight: ctrl ? WordRight() : CursorRight(); break;
    case taste::VkDown: CursorDown(); break;
    case taste::VkInsert:
      if (MosaikEingabe) DoBeep();
      else SetInsertMode(!InsertMode);
      break;
    default:
      return 0;
  }
  // Bit 0 is set so that a cursor key cannot be mistaken for one that was not taken; the Shift bit
  // is handed back with it.
  return (key & 0xFF00) | 1 | (tief & taste::ShiftShift);
}

// --- Blocks -----------------------------------------------------------------

void TZtEditEngine::BlockAction(std::uint16_t setzen, std::uint16_t behalten) {
  int z0 = std::min(BlockStartZeile, BlockEndZeile), z1 = std::max(BlockStartZeile, BlockEndZeile);
  // The end column is not part of the block: 5 to 9 covers columns 5 to 8. Equal columns still
  // select one cell.
  int s0 = std::min(BlockStartSpalte, BlockEndSpalte), s1 = std::max(BlockStartSpalte, BlockEndSpalte) - 1;
  if (s1 < s0) s1 = s0;
  if (behalten != 0) {
    // The block start moves to the beginning of its own word, then over the
    // codes in front of it, and no further: the word before keeps its
    // attributes even when only a code separates the two.
    int start = z0 + s0;
    auto vorher = [&](int i) -> const TafelZelle& { return s_.Zellen[static_cast<std::size_t>(i - 1)]; };
    auto imWort = [](const TafelZelle& z) { return isWortZeichen(z) && !isBlank(z); };
    if (imWort(s_.Zellen[static_cast<std::size_t>(start)]))
      while (start % kSpalten > 0 && imWort(vorher(start))) --start;
    while (start % kSpalten > 0 && vorher(start).Zeichen < 32) --start;
    // Attributes change in running text, not in a rectangle: rows 2 and 3 with columns 10 to 20
    // cover cells 90 to 140. Copying and cutting below take the same columns of each row instead.
    for (int i = start; i <= z1 + s1; ++i) {
      TafelZelle& z = s_.Zellen[static_cast<std::size_t>(i)];
      if (isLayout(z) || z.Zeichen == kZeichenZeilenende) continue;
      z.Attr = static_cast<std::uint16_t>(setzen | (z.Attr & behalten));
    }
  } else {
    PasteBuffer.clear();
    for (int zeile = z0; zeile <= z1; zeile += kSpalten) {
      for (int c = s0; c <= s1; ++c) {
        const TafelZelle& z = s_.Zellen[static_cast<std::size_t>(zeile + c)];
        if (z.Zeichen == kZeichenZeilenende) break;
        if (isLayout(z)) continue;
        TafelZelle inhalt{z.Zeichen, static_cast<std::uint16_t>(z.Attr & kInhaltMaske)};
        if (inhalt.Zeichen < 32) inhalt.Zeichen = ' ';
        PasteBuffer.push_back(inhalt);
        if (c == kSpalten - 1 && !isBlank(inhalt)) PasteBuffer.push_back(TafelZelle{' ', inhalt.Attr});
      }
      // Ends each copied row with a blank, so that words from two rows do not run together when
      // the block is inserted as one stretch of text.
      if (!PasteBuffer.empty() && !isBlank(PasteBuffer.back())) PasteBuffer.push_back(TafelZelle{' ', PasteBuffer.back().Attr});
    }
    if (PasteBuffer.size() > static_cast<std::size_t>(kSeitenZellen + 1)) PasteBuffer.resize(kSeitenZellen + 1);
    if (setzen == 128) {
      for (int zeile = z0; zeile <= z1; zeile += kSpalten) {
        for (int c = s0; c <= s1; ++c) {
          TafelZelle& z = s_.Zellen[static_cast<std::size_t>(zeile + c)];
          if (z.Zeichen == kZeichenZeilenende) break;
          // Filler is skipped when the paragraph is collected, so the layout below closes the gap.
          // The row-end marks stay, and with them the division into paragraphs.
          z = FuellZelle;
        }
      }
      SetCursorCell(z0 + s0);
    }
  }
  // Lay out again from the block's first row.
  const int cursor = Cursor();
  LayoutAb(z0 / kSpalten);
  SetCursorCell(std::min(cursor, kSeitenZellen - 1));
  FixCursor();
}

void TZtEditEngine::InsertPasteBuffer() {
  if (PasteBuffer.empty()) {
    DoBeep();
    return;
  }
  EditRow(14, CursorZeile);
  FixCursor();
}

int TZtEditEngine::ConvertMarkedForITV() {
  // Remembers the current entry, because the loop moves through the marked ones and the caller
  // expects to be back on this page afterwards. The result is the number of pages converted.
  const int merk = s_.AktEintrag;
  s_.SaveAndMove(TTafelDatei::Speichern);
  int anzahl = 0;
  for (int n = 1; n <= s_.TopEintrag; ++n) {
    if (!s_.IsMarked(n)) continue;
    s_.GotoEntry(n);
    // The margin has to be raised before BlockAction, whose layout reads it to place the first
    // word of each row.
    if (s_.Tafel.Rand < 3) s_.Tafel.Rand = 3;
    s_.Tafel.Flags |= flag::Untertitel;
    BlockStartZeile = 0;
    BlockEndZeile = (kTextZeilen - 1) * kSpalten;
    BlockStartSpalte = 0;
    BlockEndSpalte = kSpalten;
    // The mask 0x8FF7 clears bit 3 and bits 12 to 14, then 0x0008 sets bit 3: both 0x0700 and
    // 0x4700 become 0x0708.
    BlockAction(0x0008, 0x8FF7);
    s_.UpdateIndexEntry();
    s_.SaveAndMove(TTafelDatei::Speichern);
    ++anzahl;
  }
  s_.GotoEntry(merk);
  return anzahl;
}

// --- FLOF row ---------------------------------------------------------------


void TZtEditEngine::SetFlofLayout(int layout) {
  // The order index is limited to 0 or 1. Choosing a layout replaces the key row and the links, so
  // labels and page numbers entered before are lost.
  const int folge = std::min<int>(ztSettings().FlofFolgeStandard, 1);
  const FlofVorgabe v = MakeFlofRow(layout, folge);
  s_.Tafel.FlofZeile = v.zeile;
  s_.Tafel.FlofLink = v.links;
  s_.Tafel.FlofFolge = static_cast<std::uint8_t>(folge);
  s_.Tafel.FlofTlg = static_cast<std::uint8_t>(std::clamp(layout, 0, 4));
}

void TZtEditEngine::SetFlofCursorAtX(int x, int charW) {
  // With cells 14 pixels wide, x = 145 gives column 10. A width of 0 is taken as 1 to avoid
  // dividing by zero, and positions outside the row end at its edges.
  int spalte = std::clamp(x / std::max(charW, 1), 0, 39);
  while (spalte < 39 && s_.Tafel.FlofZeile[static_cast<std::size_t>(spalte)] < 32) ++spalte;
  FlofCursor = spalte;
}

bool TZtEditEngine::StoreFlofLink(int slot, const std::string& text) {
  // No slot or no text means there is nothing to store, which counts as success and leaves the
  // link as it is.
  if (slot == 0 || text.empty()) return true;
  const auto wert = StrToWord(TrimStr(text));
  // Slots 1 to 4 go with the four label fields and are stored at index 0 to 3. Only pages 100 to
  // 899 are accepted; otherwise the link stays unchanged.
  if (!wert || *wert < 100 || *wert > 899 || slot < 1 || slot > 4) return false;
  s_.Tafel.FlofLink[static_cast<std::size_t>(slot - 1)].TafelNr = *wert;
  return true;
}

int TZtEditEngine::FlofKey(std::uint16_t key) {
  const int layout = s_.Tafel.FlofTlg;
  if (layout < 1 || layout > 4) return 0;
  const auto& felder = FlofFelder(layout);
  auto feldVon = [&](int spalte) {
    // Searched from the right, so the gap behind a field still belongs to it. In layout 2, with
    // fields at 3, 8, 13 and 28, column 10 gives field 1 and column 2 gives -1.
    for (int f = 3; f >= 0; --f) {
      if (spalte >= felder[static_cast<std::size_t>(f)].spalte) return f;
    }
    return -1;
  };
  auto istSteuer = [&](int spalte) { return spalte < 40 && s_.Tafel.FlofZeile[static_cast<std::size_t>(spalte)] < 32; };
  auto& zeile = s_.Tafel.FlofZeile;
  const std::uint8_t hoch = static_cast<std::uint8_t>(key >> 8);
  const std::uint8_t tief = static_cast<std::uint8_t>(key & 0xFF);

  auto loeschen = [&]() {
    const int f = feldVon(FlofCursor);
    if (f < 0) return;
    const FlofFeld& feld = felder[static_cast<std::size_t>(f)];
    const int ende = feld.spalte + feld.breite;
    if (FlofCursor >= ende) return;
    // Only the rest of this label moves left; the codes between the fields and the other labels
    // keep their columns.
    for (int c = FlofCursor; c < ende - 1; ++c) zeile[static_cast<std::size_t>(c)] = zeile[static_cast<std::size_t>(c + 1)];
    zeile[static_cast<std::size_t>(ende - 1)] = ' ';
  };
  auto naechstesFeld = [&]() {
    const int f = feldVon(FlofCursor);
    // Before the first field f is -1, which leads to field 0, and the last field leads back to
    // field 0 as well.
    FlofCursor = felder[static_cast<std::size_t>((f + 1) % 4)].spalte;
  };

  if (hoch == 0xFF) {
    switch (tief) {
      case taste::Tab:
      case taste::Enter:
        naechstesFeld();
        return 3;
      case taste::Entf:
        loeschen();
        return 3;
      case taste::Backspace:
        if (FlofCursor > 0) --FlofCursor;
        loeschen();
        return 3;
      default:
        if (tief < 32) return 0;
        break;
    }
  } else if (hoch != 0) {
    switch (hoch) {
      case taste::VkNext: naechstesFeld(); break;
      case taste::VkPrior: {
        const int f = feldVon(FlofCursor);
        if (f <= 0) {
          FlofCursor = 39;
        } else {
          const FlofFeld& feld = felder[static_cast<std::size_t>(f - 1)];
          // Goes to the last column of the previous field: in layout 1 from field 2 to 13 + 7 - 1
          // = 19. From the first field, or from before it, the cursor wraps to column 39.
          FlofCursor = feld.spalte + feld.breite - 1;
        }
        break;
      }
      case taste::VkHome: FlofCursor = 0; break;
      case taste::VkEnd: FlofCursor = 39; break;
      case taste::VkLeft:
        // Takes at least one step and then passes over codes, stopping at column 0 even if a code
        // stands there.
        do {
          if (FlofCursor > 0) --FlofCursor;
        } while (FlofCursor > 0 && istSteuer(FlofCursor));
        break;
      case taste::VkRight:
        if (FlofCursor < 39) ++FlofCursor;
        break;
      case taste::VkInsert: InsertMode = !InsertMode; break;
      case taste::VkDelete: loeschen(); break;
      default: return 0;
    }
    return (key & 0xFF00) | 1;
  }
  // A printable character.
  const std::uint8_t c = AnsiToTeletextChar(tief);
  if (c < 32) return 0;
  const int f = feldVon(FlofCursor);
  // Codes before and between the fields set the colours of the keys and must not be overwritten by
  // a label.
  if (f < 0 || istSteuer(FlofCursor)) {
    DoBeep();
    return 0;
  }
  const FlofFeld& feld = felder[static_cast<std::size_t>(f)];
  const int ende = feld.spalte + feld.breite;
  if (FlofCursor >= ende) {
    DoBeep();
    return 0;
  }
  if (InsertMode) {
    // Runs from the right so that no character is copied twice. The last character of the field
    // drops out.
    for (int k = ende - 1; k > FlofCursor; --k) zeile[static_cast<std::size_t>(k)] = zeile[static_cast<std::size_t>(k - 1)];
  }
  zeile[static_cast<std::size_t>(FlofCursor)] = c;
  // A label typed over a placeholder link asks for a real page number.
  FlofLinkSlot& link = s_.Tafel.FlofLink[static_cast<std::size_t>(f)];
  if (link.TafelNr < 99) link.TafelNr = 99;
  // The cursor may leave the field here; the next character typed behind it is then refused with a
  // beep, and a field that ends in column 39 keeps the cursor there.
  if (FlofCursor < 39) ++FlofCursor;
  return 2;
}

}  // namespace kavro::teletext
