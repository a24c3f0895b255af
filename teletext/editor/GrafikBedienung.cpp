/*
 * Turns mouse and keyboard input in graphics mode into drawings and writes them into the page.
 * Start records the first pixel and makes the chosen tool the running operation, Bewegen extends
 * or redraws the shape, and Anwenden ends it and transfers the result to the cells. Until then the
 * shape lives only in the overlay, so cancelling leaves the page as it was. The cursor keys go
 * through the same steps, so both inputs share the start, end and current pixel.
 */
#include "teletext/editor/GrafikBedienung.h"

#include <algorithm>

#include "teletext/ZtDef.h"
#include "teletext/editor/Editor.h"

namespace kavro::teletext::editor {

GrafikBedienung::GrafikBedienung(TEditor& editor) : editor_(editor) {}

// --- Modes ----------------------------------------------------------------------

bool GrafikBedienung::WerkzeugWaehlen(int werkzeug, bool owrAfterGraf) {
  TZtEditEngine& en = editor_.Engine();
  // Only the step from text into graphics mode is refused on a locked page; a change of tool
  // within graphics mode goes through. Before :: the name werkzeug means the namespace, although
  // the parameter hides it elsewhere.
  if (werkzeug != werkzeug::Keins && !aktiv_ && editor_.MoviePageLocked()) return false;
  werkzeug_ = werkzeug;
  laufend_ = 0;
  radiererFarbe_ = false;
  zeichnung_.Leeren();
  if (werkzeug == werkzeug::Keins) {
    if (aktiv_) {
      aktiv_ = false;
      en.MosaikEingabe = false;
      editor_.Anzeige().MosaikEingabe = false;
      // With owrAfterGraf set, overwrite mode stays on in text mode.
      if (!owrAfterGraf) en.SetInsertMode(einfuegenVorher_);
    }
    kursorAktiv_ = false;
    return true;
  }
  if (!aktiv_) {
    aktiv_ = true;
    en.MosaikEingabe = true;
    editor_.Anzeige().MosaikEingabe = true;
    // Saved only on entry: a later change of tool would otherwise store the forced overwrite mode
    // as the one to restore.
    einfuegenVorher_ = en.InsertMode;
    en.SetInsertMode(false);
    start_ = ende_ = akt_ = kursor_ = {};
    kursorAktiv_ = false;
    tastenOperation_ = false;
  }
  if (werkzeug == werkzeug::Text) {
    // The text follows the mouse as a preview until it is put down.
    laufend_ = werkzeug::Text;
    TextVorschau();
  }
  return true;
}

// --- Operations -----------------------------------------------------------------

void GrafikBedienung::SeiteNeuLaden() {
  // SeiteLaden only adds red pixels, so old black and red ones must go first.
  zeichnung_.Leeren();
  zeichnung_.SeiteLaden(editor_.Anzeige().Zellen);
}

void GrafikBedienung::TextVorschau() {
  // A changed text or font must not wipe the shape of another running tool.
  if (laufend_ != werkzeug::Text) return;
  zeichnung_.Leeren();
  if (TextZeichnen) TextZeichnen(zeichnung_, ende_);
}

void GrafikBedienung::Start(Pixel p, bool rechts) {
  if (rechts) {
    // The fill tool keeps the page's pixels loaded as its borders, so cancelling restores them
    // instead of leaving an empty drawing.
    if (laufend_ == werkzeug::Fuellen) SeiteNeuLaden();
    else zeichnung_.Leeren();
    laufend_ = 0;
    radiererFarbe_ = false;
    return;
  }
  akt_ = p;
  start_ = ende_ = akt_;
  laufend_ = werkzeug_;
  if (laufend_ == werkzeug::Radierer) radiererFarbe_ = true;
  else if (laufend_ != werkzeug::Fuellen) zeichnung_.Leeren();
  switch (laufend_) {
    case werkzeug::Keins:
      if (editor_.Engine().Beep) editor_.Engine().Beep();  // no tool pressed
      break;
    case werkzeug::Frei:
    case werkzeug::Radierer: zeichnung_.Setzen(start_); break;
    case werkzeug::Text:
      if (TextZeichnen) TextZeichnen(zeichnung_, start_);
      break;
    case werkzeug::Fuellen:
      // Loaded afresh because the page may have changed since the tool was chosen; the fill stops
      // at these red pixels.
      SeiteNeuLaden();
      zeichnung_.Fuellen(start_);
      break;
    case werkzeug::Markieren: break;
    case werkzeug::Einfuegen: clip_.Zeichnen(zeichnung_, start_); break;
    default: zeichnung_.Setzen(start_); break;
  }
}

bool GrafikBedienung::Bewegen(Pixel p) {
  akt_ = p;
  if (akt_ == ende_) return false;
  // With no operation running, ende_ stays put. The region marked last therefore survives mouse
  // moves made between Anwenden and Region.
  if (laufend_ == 0) return true;
  const Pixel vorher = ende_;
  ende_ = akt_;
  Zeichnen();
  // Zeichnen leaves these two tools alone, so the stroke grows by a line from the previous end
  // pixel; single pixels would leave gaps in a quick move.
  if (laufend_ == werkzeug::Frei || laufend_ == werkzeug::Radierer) zeichnung_.Linie(vorher, ende_);
  return true;
}

void GrafikBedienung::Zeichnen() {
  switch (laufend_) {
    case werkzeug::Linie:
      zeichnung_.Leeren();
      zeichnung_.Linie(start_, ende_);
      break;
    case werkzeug::Rechteck:
      zeichnung_.Leeren();
      zeichnung_.Rechteck(start_, ende_);
      break;
    case werkzeug::RundRechteck:
      zeichnung_.Leeren();
      zeichnung_.RundRechteck(start_, ende_);
      break;
    case werkzeug::Ellipse:
      zeichnung_.Leeren();
      zeichnung_.Ellipse(start_, ende_);
      break;
    case werkzeug::Text: TextVorschau(); break;
    case werkzeug::Einfuegen:
      zeichnung_.Leeren();
      clip_.Zeichnen(zeichnung_, ende_);
      break;
    default: break;  // freehand and eraser go on as a polyline; fill and mark keep theirs
  }
}

GrafikBedienung::Ergebnis GrafikBedienung::Anwenden() {
  if (laufend_ == 0) return Ergebnis::Nichts;
  const int war = laufend_;
  laufend_ = 0;
  radiererFarbe_ = false;
  // A page stepped to while drawing may be a generated movie page.
  if (editor_.MoviePageLocked()) {
    zeichnung_.Leeren();
    return Ergebnis::Nichts;
  }
  // The snapshot must precede the first change to the cells. The mark tool takes it here too,
  // because Region changes the page without one of its own.
  editor_.UndoPush();
  if (war == werkzeug::Markieren) return Ergebnis::RegionMenu;
  ZeichnungAnwenden(editor_.Engine(), editor_.Anzeige().Zellen, zeichnung_, war == werkzeug::Radierer);
  // Reloaded after the write, so the area just filled counts as page pixels for the next fill.
  if (war == werkzeug::Fuellen) SeiteNeuLaden();  // ready for the next fill
  else zeichnung_.Leeren();
  return Ergebnis::Angewandt;
}

void GrafikBedienung::Region(RegionBefehl befehl) {
  // Ordered, and within the canvas (the mouse may have left the page box).
  auto x = [](int v) { return std::clamp(v, 0, kGrafBreite - 1); };
  auto y = [](int v) { return std::clamp(v, 0, kGrafHoehe - 1); };
  // For example, a drag from (90, 10) to (70, -3) gives the corners (70, 0) and (79, 10).
  const Pixel von{x(std::min(start_.x, ende_.x)), y(std::min(start_.y, ende_.y))};
  const Pixel bis{x(std::max(start_.x, ende_.x)), y(std::max(start_.y, ende_.y))};
  start_ = von;
  ende_ = bis;
  // Cutting runs through both branches, and the copy must come first because deleting clears the
  // pixels it reads.
  if (befehl == RegionBefehl::Kopieren || befehl == RegionBefehl::Ausschneiden)
    clip_.Kopieren(editor_.Anzeige().Zellen, von, bis);
  if (befehl == RegionBefehl::Loeschen || befehl == RegionBefehl::Ausschneiden)
    RegionLoeschen(editor_.Anzeige().Zellen, von, bis);
}

// --- Keyboard mode --------------------------------------------------------------

bool GrafikBedienung::CursorTaste(Richtung r, bool shift) {
  const TZtEditEngine& en = editor_.Engine();
  if (!kursorAktiv_) {
    kursorAktiv_ = true;
    // The pixel cursor starts at the top left pixel of the text cursor's cell. CursorZeile is a
    // cell offset, not a row number: with 40 columns, 200 and column 5 give row 5 and pixel (10,
    // 15). The limit covers a text cursor standing behind the last column.
    kursor_ = {std::min(en.CursorSpalte, kSpalten - 1) * 2, (en.CursorZeile / kSpalten) * 3};
  }
  // The first key with Shift only starts the operation at the current pixel; its direction is not
  // used. Movement begins with the next key.
  if (shift && !tastenOperation_) {
    tastenOperation_ = true;
    Start(kursor_);
    return true;
  }
  int dx = 0, dy = 0;
  switch (r) {
    case Richtung::Links: dx = -1; break;
    case Richtung::Rechts: dx = 1; break;
    case Richtung::Hoch: dy = -1; break;
    case Richtung::Runter: dy = 1; break;
    case Richtung::HochRechts: dx = 1, dy = -1; break;
    case Richtung::RunterRechts: dx = 1, dy = 1; break;
    case Richtung::RunterLinks: dx = -1, dy = 1; break;
    case Richtung::HochLinks: dx = -1, dy = -1; break;
  }
  const Pixel neu{kursor_.x + dx, kursor_.y + dy};
  // A diagonal step that leaves the canvas on one axis is refused as a whole, so the cursor does
  // not slide along the edge.
  if (neu.x < 0 || neu.x >= kGrafBreite || neu.y < 0 || neu.y >= kGrafHoehe) {
    if (editor_.Engine().Beep) editor_.Engine().Beep();
    return false;
  }
  kursor_ = neu;
  Bewegen(kursor_);
  return true;
}

GrafikBedienung::Ergebnis GrafikBedienung::ShiftLos() {
  if (!tastenOperation_) return Ergebnis::Nichts;
  tastenOperation_ = false;
  return Anwenden();
}

bool GrafikBedienung::Zeichen(std::uint8_t windowsZeichen) {
  const std::uint8_t c = AnsiToTeletextChar(windowsZeichen);
  // The converted character serves only this test; PageBoxKey gets the Windows character.
  if (c != ' ' && (c < 64 || c > 95)) return false;
  TZtEditEngine& en = editor_.Engine();
  if (!kursorAktiv_) {
    kursorAktiv_ = true;
    kursor_ = {std::min(en.CursorSpalte, kSpalten - 1) * 2, (en.CursorZeile / kSpalten) * 3};
  }
  // The inverse of the start position above: pixel (11, 16) lies in row 5, column 5, so
  // CursorZeile becomes 200.
  en.CursorZeile = (kursor_.y / 3) * kSpalten;
  en.CursorSpalte = kursor_.x / 2;
  editor_.PageBoxKey(windowsZeichen);
  if (kursor_.x < 77) kursor_.x += 2;
  return true;
}

}  // namespace kavro::teletext::editor
