/*
 * Turns the teletext page held in Tafel and Zellen into pixels. RenderPage walks the cells row by
 * row, keeps the control codes as running attributes, gathers neighbouring cells of equal look
 * into runs and passes them to DrawTextRun, which copies font glyphs or falls back to a Qt font.
 * Redraw fills the steady image and learns on the way, through flashState_, whether the page
 * flashes; FlashTimer then renders the second image once and swaps the two. The drawing methods
 * share the cell size that SetZoom computes, so the constructor calls it after the fonts are
 * settled.
 */
#include "teletext/TafelAnzeige.h"

#include <QFont>
#include <QFontMetrics>
#include <algorithm>
#include <fstream>

namespace kavro::teletext {

namespace {

const QColor kUntertitelGrund(0x80, 0x00, 0x80);  // outside the boxes of a subtitle page
const QColor kBlockGrund(0x80, 0x80, 0x80);       // the marked block
const QColor kFeldGrau(0xC0, 0xC0, 0xC0);         // FLOF brackets and link numbers on screen

// Halving black would give black again and leave a concealed stretch invisible, so black becomes a
// dark grey instead. Other colours are halved per channel: 255 gives 127.
QColor halbHell(const QColor& c) {
  if (c.red() == 0 && c.green() == 0 && c.blue() == 0) return QColor(0x60, 0x60, 0x60);
  return QColor(c.red() / 2, c.green() / 2, c.blue() / 2);
}

bool shownOnce = false;

// The columns of the link numbers under the FLOF fields, per layout.
constexpr std::array<std::array<int, 4>, 4> kLinkSpalten{{
    {3, 13, 23, 33},
    {1, 6, 16, 30},
    {3, 13, 23, 33},
    {0, 4, 14, 29},
}};

}  // namespace

// The table holds red in the lowest byte, then green, then blue. The mask keeps the index inside
// the eight colours whatever number comes in.
QColor ZtFarbe(int farbe) {
  const std::uint32_t v = ZtFarben[static_cast<std::size_t>(farbe & 7)];
  return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF));
}

bool ZtFontSatz::Laden(const std::filesystem::path& datei) {
  // Cleared before the file is opened, so a failed reload leaves an empty set rather than the old
  // faces.
  fonts_.clear();
  std::ifstream in(datei, std::ios::binary);
  if (!in) return false;
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  auto fonts = ReadFon(bytes);
  if (!fonts) return false;
  for (FntFont& f : fonts.value()) {
    // The key copies the face name before f is moved from. emplace keeps the first font when two
    // share face and height.
    const auto key = std::make_pair(f.face, f.pixHeight);
    fonts_.emplace(key, std::move(f));
  }
  return true;
}

// Exact match only: no nearest height is tried, and the caller must handle nullptr. The pointer
// holds until the next Laden clears the map.
const FntFont* ZtFontSatz::Font(const std::string& face, int hoehe) const {
  const auto it = fonts_.find({face, hoehe});
  return it == fonts_.end() ? nullptr : &it->second;
}

TTafelAnzeige::TTafelAnzeige(const std::filesystem::path& fontDatei, Callback geaendert,
                             const std::function<void(const std::string&)>& meldung)
    : TTafelDatei(std::move(geaendert)) {
  for (std::size_t i = 0; i < 4; ++i) breiten_[i] = ZeichenBreite[i];
  if (!fonts_.Laden(fontDatei)) {
    fontFehlt_ = true;
    if (!shownOnce && meldung) meldung(kKeineZtFonts);
    shownOnce = true;
    // The cell widths become the width of "W" in Courier New at each height.
    for (std::size_t i = 0; i < 4; ++i) {
      QFont f("Courier New");
      f.setStyleHint(QFont::TypeWriter);
      f.setPixelSize(ZeichenHoehe[i]);
      breiten_[i] = std::max(1, QFontMetrics(f).horizontalAdvance(QLatin1Char('W')));
    }
  }
  // Both calls come last: SetZoom reads breiten_ and fontFehlt_, which the font loading above
  // settles. Without the font file the requested zoom 1 becomes 2.
  ClearPage();
  SetZoom(1, true);
}

// With groesse false only the cell measures change and the two images keep their size and content,
// which lets DrawPageAt switch the zoom for a moment. With groesse true both images come out black
// and need a Redraw.
void TTafelAnzeige::SetZoom(int zoom, bool groesse) {
  zoom_ = std::clamp(zoom, fontFehlt_ ? 2 : 1, 4);
  charW_ = breiten_[static_cast<std::size_t>(zoom_ - 1)];
  charH_ = ZeichenHoehe[static_cast<std::size_t>(zoom_ - 1)];
  // Only the cell height goes through the hook; glyphs keep the height from ZeichenHoehe, so rows
  // may lie further apart or closer together than the font is high.
  if (ZellHoehe) charH_ = std::max(1, ZellHoehe(charH_));
  if (groesse) {
    ruhigBild_ = QImage(40 * charW_, 23 * charH_, QImage::Format_RGB32);
    ruhigBild_.fill(Qt::black);
    flashBild_ = ruhigBild_;
  }
}

void TTafelAnzeige::ClearPage() {
  Tafel = TafelSatz{};
  Zellen.fill(LeerZelle);
}

// The four names of a character set are ordered normal, mosaic, double, double mosaic, hence 2 for
// double plus 1 for mosaic. Character sets above 2 use the names of set 2.
const FntFont* TTafelAnzeige::FontFuer(bool mosaik, bool doppelt, int zoom) const {
  const auto& namen = ZtFontNamen[std::min<std::size_t>(ztSettings().Zeichensatz, 2)];
  const std::string face(namen[(doppelt ? 2 : 0) + (mosaik ? 1 : 0)]);
  const int h = ZeichenHoehe[static_cast<std::size_t>(zoom - 1)] * (doppelt ? 2 : 1);
  return fonts_.Font(face, h);
}

// Maps a cell's character to the glyph code of the page's language. Only the font route of
// DrawTextRun uses it.
std::uint8_t TTafelAnzeige::National(std::uint8_t c, bool mosaik) const {
  const int zs = ztSettings().Zeichensatz;
  const int e = NationalOptionBits(zs, Tafel.Sprache);
  // This combination has a whole second alphabet 0x80 higher: 0x41 becomes 0xC1. In mosaic only
  // 0x40 to 0x5F move, so the block graphics on either side stay as they are.
  if (zs == 2 && e == 4) {
    if (mosaik) return (c >= 0x40 && c <= 0x5F) ? static_cast<std::uint8_t>(c + 0x80) : c;
    if (c >= 0x40 && c <= 0x7E) return static_cast<std::uint8_t>(c + 0x80);
    if (c == 0x26) return 0xFF;
    return c;
  }
  if (mosaik || e == 1) return c;
  for (int g = 1; g <= 13; ++g) {
    if (NationalePositionen[static_cast<std::size_t>(g - 1)] != c) continue;
    // These four positions borrow from the block of option 1, whose codes are 140 + g, while the
    // rest follow the page's own option.
    if (Tafel.Sprache == 8 && (g == 4 || g == 5 || g == 10 || g == 11)) return static_cast<std::uint8_t>(140 + g);
    // Every option has a block of 13 glyphs starting at 128: option 0, position 1 gives 128;
    // option 2, position 1 gives 154.
    return static_cast<std::uint8_t>(127 + 13 * e + g);
  }
  return c;
}

void TTafelAnzeige::DrawTextRun(QImage& bild, int x, int y, QColor vorder, QColor hinter, bool mosaik,
                                bool doppelt, const std::string& text, int zoom) {
  const int w = breiten_[static_cast<std::size_t>(zoom - 1)];
  const int h = ZeichenHoehe[static_cast<std::size_t>(zoom - 1)] * (doppelt ? 2 : 1);
  const int n = static_cast<int>(text.size());
  // A run wholly outside the image ends here. One partly outside goes on, and the loops below test
  // each pixel row and column before writing.
  const QRect area = QRect(x, y, n * w, h).intersected(bild.rect());
  if (area.isEmpty()) return;
  const FntFont* font = fontFehlt_ ? nullptr : FontFuer(mosaik, doppelt, zoom);
  // Also taken when the file was loaded but lacks this face at this height.
  if (!font) {
    QPainter p(&bild);
    p.fillRect(area, hinter);
    QFont f("Courier New");
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(h);
    p.setFont(f);
    p.setPen(vorder);
    for (int i = 0; i < n; ++i) {
      const auto c = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
      p.drawText(QRect(x + i * w, y, w, h), Qt::AlignCenter, QString(QChar(TeletextToAnsiChar(c))));
    }
    return;
  }
  const QRgb fg = vorder.rgb();
  const QRgb bg = hinter.rgb();
  for (int i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]);
    const FntGlyph* g = font->glyph(National(c, mosaik));
    for (int row = 0; row < h; ++row) {
      const int py = y + row;
      if (py < 0 || py >= bild.height()) continue;
      auto* line = reinterpret_cast<QRgb*>(bild.scanLine(py));
      for (int col = 0; col < w; ++col) {
        const int px = x + i * w + col;
        if (px < 0 || px >= bild.width()) continue;
        // A missing glyph, or columns beyond a narrow glyph's width, come out as background, so
        // the cell is always overwritten in full width.
        const bool on = g && col < g->width && g->pixels[static_cast<std::size_t>(row * g->width + col)];
        line[px] = on ? fg : bg;
      }
    }
  }
}

// A control code changes the running attributes before its own cell is drawn, so it already shows
// in that cell; code 10 is the exception for the box depth. The page is composed in a separate
// image and copied to the target in one step.
void TTafelAnzeige::RenderPage(int x0, int y0, bool druck, bool zeigeBlock, bool ruhig, QPainter& ziel,
                               bool eigenesBild) {
  QImage bild(40 * charW_, 23 * charH_, QImage::Format_RGB32);
  bild.fill(druck ? Qt::white : Qt::black);
  const bool untertitel = (Tafel.Flags & flag::Untertitel) != 0;

  for (int r = 0; r < 23; ++r) {
    // All attributes start afresh in every row; nothing carries over from the row above.
    int fg = druck ? 0 : 7;
    int bg = druck ? 7 : 0;
    bool mosaik = false, getrennt = false, blinken = false, verdeckt = false, doppelt = false;
    // Box depth: 0 on ordinary pages, 1 outside a box on subtitle pages. Code 11 raises it, and
    // only from 3 on, after two such codes, does the cell get its own background.
    int box = untertitel ? 1 : 0;
    bool dhZeile = false;
    // A single code 13 anywhere makes the whole row double height. Row 22 is exempt because no row
    // lies below it.
    for (int c = 0; c < 40; ++c) dhZeile |= Zellen[static_cast<std::size_t>(r * 40 + c)].Zeichen == 13;
    if (r == 22) dhZeile = false;

    struct Lauf {
      QColor vorder, hinter;
      bool mosaik = false, doppelt = false;
      std::string text;
      int spalte = 0;
    } lauf;
    // Draws the collected run and empties it. The caller sets the colours and start column of the
    // next run afterwards.
    auto zeichne = [&]() {
      if (lauf.text.empty()) return;
      const int x = lauf.spalte * charW_;
      const int y = r * charH_;
      DrawTextRun(bild, x, y, lauf.vorder, lauf.hinter, lauf.mosaik, lauf.doppelt && r < 22, lauf.text, zoom_);
      if (dhZeile && !lauf.doppelt) {
        // A normal-height run of a double-height row blanks the row below.
        QPainter p(&bild);
        p.fillRect(QRect(x, y + charH_, static_cast<int>(lauf.text.size()) * charW_, charH_), lauf.hinter);
      }
      lauf.text.clear();
    };

    for (int c = 0; c < 40; ++c) {
      const TafelZelle& z = Zellen[static_cast<std::size_t>(r * 40 + c)];
      const std::uint8_t ch = z.Zeichen;
      int boxFuerZelle = -1;
      if (ch <= 7) {
        fg = druck ? 0 : ch;
        mosaik = false;
        verdeckt = false;
      } else if (ch >= 16 && ch <= 23) {
        fg = druck ? 0 : ch - 16;
        mosaik = true;
        verdeckt = false;
      } else if (ch == 8) {
        blinken = true;
        // Raised only from KeinBlinken, so rendering the flash phase itself does not disturb a
        // state already under way.
        if (flashState_ == KeinBlinken) flashState_ = BlinkenNeu;
      } else if (ch == 9) {
        blinken = false;
      } else if (ch == 13) {
        doppelt = true;
      } else if (ch == 12) {
        doppelt = false;
      } else if (ch == 26) {
        getrennt = true;
      } else if (ch == 25) {
        getrennt = false;
      } else if (ch == 24) {
        // Conceal does not hide the text: it darkens the background, and the next colour code ends
        // it.
        if (eigenesBild) verdeckt = true;
      } else if (ch == 28) {
        if (!druck) bg = 0;
      } else if (ch == 29) {
        if (!druck) bg = fg;
      } else if (ch == 11) {
        if (box != 0) ++box;
      } else if (ch == 10) {
        // The closing cell keeps the depth from before the code, so it still belongs to the box;
        // the lower depth applies from the next cell.
        boxFuerZelle = box;
        box = box > 0 ? 1 : 0;
      }

      // What the cell shows.
      std::uint8_t d;
      // Control cells show as blanks, except for editing marks: 192 shows glyph 28, fillers show
      // 31 in the own image, and 250 to 255 fold to 26 to 31.
      if (ch == 192) d = 28;
      else if (ch == 193 || ch == 195) d = eigenesBild ? 31 : ' ';
      else if (ch >= 250) d = ch & 0x1F;
      else if (ch < 32 || ch >= 128) d = ' ';
      else d = ch;
      if (blinken && !ruhig) d = ' ';
      // Separated mosaics sit in a range of their own: 0x20 to 0x3F move to 0x80 to 0x9F, and 0x60
      // to 0x7F to 0xA0 to 0xBF. Codes 0x40 to 0x5F stay.
      if (mosaik && getrennt && d >= 0x20) {
        if (d < 0x40) d = static_cast<std::uint8_t>(d + 0x60);
        else if (d >= 0x60 && d < 0x80) d = static_cast<std::uint8_t>(d + 0x40);
      }

      const int tiefe = boxFuerZelle >= 0 ? boxFuerZelle : box;
      // Later assignments win: the subtitle ground covers the page colour, conceal darkens the
      // result, and the block mark overrides them all.
      QColor hinter = ZtFarbe(bg);
      if (druck) hinter = Qt::white;
      if (untertitel && (tiefe == 1 || tiefe == 2)) hinter = kUntertitelGrund;
      if (verdeckt) hinter = halbHell(hinter);
      if (zeigeBlock && (z.Attr & attr::Markiert)) hinter = kBlockGrund;
      const QColor vorder = ZtFarbe(fg);
      // The marks 26 to 31 come from the text face even within a mosaic stretch.
      const bool mosaikZeichen = mosaik && !(d >= 26 && d <= 31);

      // Every cell adds exactly one character, so a run has no gaps and its start column and
      // length give its place.
      if (lauf.text.empty() || lauf.vorder != vorder || lauf.hinter != hinter || lauf.mosaik != mosaikZeichen ||
          lauf.doppelt != doppelt) {
        zeichne();
        lauf.vorder = vorder;
        lauf.hinter = hinter;
        lauf.mosaik = mosaikZeichen;
        lauf.doppelt = doppelt;
        lauf.spalte = c;
      }
      lauf.text.push_back(static_cast<char>(d));
    }
    // The last run of the row has no following change of look to trigger it.
    zeichne();
    // The row below is already covered by the lower halves or the blanking, so its cells are
    // skipped.
    if (dhZeile) ++r;
  }
  ziel.drawImage(x0, y0, bild);
  if (PostPaint) PostPaint(ziel);
}

void TTafelAnzeige::Redraw(bool zeigeBlock) {
  // Kept for FlashTimer, which must render the flash phase with the same block marking.
  zeigeBlock_ = zeigeBlock;
  // Reset before rendering, because RenderPage raises it to BlinkenNeu at the first flash code.
  // Without such a code it stays KeinBlinken and the timer does nothing.
  flashState_ = KeinBlinken;
  QPainter p(&ruhigBild_);
  RenderPage(0, 0, false, zeigeBlock, true, p, true);
}

bool TTafelAnzeige::FlashTimer() {
  if (MosaikEingabe) {
    // The caller needs to repaint only if the blink image was the one on show.
    const bool changed = flashState_ == PhaseBlink;
    if (flashState_ != KeinBlinken) flashState_ = PhaseRuhig;
    return changed;
  }
  switch (flashState_) {
    case BlinkenNeu: {
      // Takes its size from the steady image, so both phases match at the current zoom.
      flashBild_ = QImage(ruhigBild_.size(), QImage::Format_RGB32);
      QPainter p(&flashBild_);
      RenderPage(0, 0, false, zeigeBlock_, false, p, true);
      flashState_ = PhaseBlink;
      return true;
    }
    case PhaseRuhig:
      flashState_ = PhaseBlink;
      return true;
    case PhaseBlink:
      flashState_ = PhaseRuhig;
      return true;
    default:
      return false;
  }
}

// Leaves the object as it was: zoom and flash state are put back, and the two images are not
// touched because SetZoom runs without resizing. Without the font file zoom 1 becomes 2 here too.
void TTafelAnzeige::DrawPageAt(int x, int y, bool druck, QPainter& ziel) {
  const int merkZoom = zoom_;
  const int merkState = flashState_;
  SetZoom(1, false);
  RenderPage(x, y, druck, false, true, ziel, false);
  if (ztSettings().FlofAktiv) DrawFlofRow(x, y + 23 * charH_ + 3, druck, ziel);
  // The rendering may have raised the state to BlinkenNeu, which would make the next tick act on a
  // page drawn elsewhere.
  flashState_ = merkState;
  SetZoom(merkZoom, false);
}

void TTafelAnzeige::DrawPageAtZoom(int x, int y, int zoom, QPainter& ziel) {
  SetZoom(zoom, true);
  RenderPage(x, y, false, false, true, ziel, false);
  if (ztSettings().FlofAktiv) DrawFlofRow(x, y + 23 * charH_ + 3, false, ziel);
}

void TTafelAnzeige::DrawFlofRow(int x0, int y0, bool druck, QPainter& ziel) {
  if (!ztSettings().FlofAktiv) return;
  const ZtSettings& z = ztSettings();
  FlofZeilenBytes zeile = Tafel.FlofZeile;
  int layout = Tafel.FlofTlg;
  // A first byte of 0 counts as no key row on the page; the layout and order from the settings
  // stand in for it.
  if (zeile[0] == 0) {
    layout = z.FlofTlgStandard;
    zeile = FlofVorlage(layout, z.FlofFolgeStandard);
  }
  // Two text rows with a gap of 2 pixels: the keys above, the brackets and link numbers below.
  QImage bild(40 * charW_, 2 * charH_ + 2, QImage::Format_RGB32);
  bild.fill(druck ? Qt::white : Qt::black);
  int fg = druck ? 0 : 7;
  int bg = druck ? 7 : 0;
  for (int c = 0; c < 40; ++c) {
    const std::uint8_t ch = zeile[static_cast<std::size_t>(c)];
    if (ch <= 7) fg = druck ? 0 : ch;
    else if (ch == 28 && !druck) bg = 0;
    else if (ch == 29 && !druck) bg = fg;
    const std::uint8_t d = (ch < 32 || ch >= 128) ? ' ' : ch;
    DrawTextRun(bild, c * charW_, 0, ZtFarbe(fg), druck ? QColor(Qt::white) : ZtFarbe(bg), false, false,
                std::string(1, static_cast<char>(d)), zoom_);
  }
  if (layout >= 1 && layout <= 4) {
    const auto& felder = FlofFelder(layout);
    const auto& linkSpalten = kLinkSpalten[static_cast<std::size_t>(layout - 1)];
    const QColor strich = druck ? QColor(Qt::black) : kFeldGrau;
    const QColor grund = druck ? QColor(Qt::white) : QColor(Qt::black);
    const int y = charH_ + 2;
    for (int i = 0; i < 4; ++i) {
      const int s = felder[static_cast<std::size_t>(i)].spalte;
      const int b = felder[static_cast<std::size_t>(i)].breite;
      // Layouts 1 and 2 bracket a field at its first and last column; 3 and 4 set one mark in the
      // column after it.
      if (layout <= 2) {
        DrawTextRun(bild, s * charW_, y, strich, grund, false, false, std::string(1, '\x1d'), zoom_);
        DrawTextRun(bild, (s + b - 1) * charW_, y, strich, grund, false, false, std::string(1, '\x1e'), zoom_);
      } else {
        DrawTextRun(bild, (s + b) * charW_, y, strich, grund, false, false, std::string(1, '\x1b'), zoom_);
      }
      const FlofLinkSlot& link = Tafel.FlofLink[static_cast<std::size_t>(i)];
      std::string text;
      QColor v(Qt::black);
      QColor h = druck ? QColor(Qt::white) : kFeldGrau;
      if (link.TafelNr < 5) {
        text = "***";
      } else if (link.TafelNr < 100 || link.TafelNr >= 900) {
        text = "???";
        v = ZtFarbe(7);
        h = ZtFarbe(1);
      } else {
        text = std::to_string(link.TafelNr);
      }
      // The half-cell shift centres three characters in the four-cell box that PlaceFlofLinkEdit
      // lays over them.
      DrawTextRun(bild, linkSpalten[static_cast<std::size_t>(i)] * charW_ + charW_ / 2, y, v, h, false, false, text,
                  zoom_);
    }
  }
  ziel.drawImage(x0, y0, bild);
}

TTafelAnzeige::LinkEditPlatz TTafelAnzeige::PlaceFlofLinkEdit(int slotOderMinusX, int linksVersatz) const {
  LinkEditPlatz p;
  // Uses the page's own layout only, not the default one that DrawFlofRow falls back to.
  const int layout = Tafel.FlofTlg;
  if (layout < 1 || layout > 4) return p;
  const auto& felder = FlofFelder(layout);
  int slot = slotOderMinusX;
  // Zero counts as pixel column 0, not as a slot. With cells 10 wide, -135 means column 13; a
  // column outside all fields leaves slot 0 and returns an empty place.
  if (slot <= 0) {
    const int spalte = -slotOderMinusX / std::max(charW_, 1);
    slot = 0;
    for (int f = 0; f < 4; ++f) {
      const FlofFeld& feld = felder[static_cast<std::size_t>(f)];
      if (spalte >= feld.spalte && spalte < feld.spalte + feld.breite) slot = f + 1;
    }
  }
  if (slot < 1 || slot > 4) return p;
  p.slot = slot;
  const int spalte = kLinkSpalten[static_cast<std::size_t>(layout - 1)][static_cast<std::size_t>(slot - 1)];
  p.rect = QRect(linksVersatz + spalte * charW_, 0, 4 * charW_, charH_);
  const std::uint16_t seite = Tafel.FlofLink[static_cast<std::size_t>(slot - 1)].TafelNr;
  if (seite > 99) p.text = std::to_string(seite);
  return p;
}

void TTafelAnzeige::DrawMarginRuler(QPainter& ziel) {
  QImage bild(19 * charW_ + 4 + 3 * charW_, charH_, QImage::Format_RGB32);
  bild.fill(QColor(0xF0, 0xF0, 0xF0));
  std::string ruler(17, '-');
  ruler += '<';
  // The ruler has 18 characters, so the mark stays within the string even for a larger margin in
  // the record. The number beside it shows the value unclamped.
  const int rand = std::min<int>(Tafel.Rand, 17);
  ruler[static_cast<std::size_t>(rand)] = '\x1c';
  DrawTextRun(bild, 0, 0, Qt::black, QColor(0xF0, 0xF0, 0xF0), false, false, ruler, zoom_);
  DrawTextRun(bild, 18 * charW_ + 4, 0, Qt::black, QColor(0xF0, 0xF0, 0xF0), false, false,
              std::to_string(Tafel.Rand), zoom_);
  ziel.drawImage(0, 0, bild);
}

void TTafelAnzeige::DrawMovieRows(QPainter& ziel) {
  QImage bild(2 * charW_, 25 * charH_, QImage::Format_RGB32);
  const QColor grund(0xF0, 0xF0, 0xF0);
  bild.fill(grund);
  DrawTextRun(bild, 0, 0, Qt::black, grund, false, false, "M ", zoom_);
  for (int row = 1; row <= 24; ++row) {
    // Row 24 is kept in bit 0 and rows 1 to 23 in the bit of their own number. ToggleMovieRow gets
    // the same mapping from % 24, and the two must agree.
    const int bit = row == 24 ? 0 : row;
    const bool an = (Tafel.MovieZeilen >> bit) & 1;
    DrawTextRun(bild, 0, row * charH_, Qt::black, grund, false, false, std::string(1, an ? '\x1e' : ' '), zoom_);
  }
  ziel.drawImage(0, 0, bild);
}

// zeile must not be negative, since the remainder serves as a shift count. Both 0 and 24 flip bit
// 0.
void TTafelAnzeige::ToggleMovieRow(int zeile) {
  const int bit = zeile % 24;
  Tafel.MovieZeilen ^= (1u << bit);
}

// Changes the page in memory only. An unchanged margin, after clamping, returns early and so
// spares the page a re-wrap.
void TTafelAnzeige::SetLeftMargin(int rand) {
  rand = std::clamp(rand, 0, 16);
  if (rand == Tafel.Rand) return;
  Tafel.Rand = static_cast<std::uint8_t>(rand);
  if (ReflowPage) ReflowPage();
}

}  // namespace kavro::teletext
