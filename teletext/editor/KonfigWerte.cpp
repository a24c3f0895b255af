/*
 * Carries the settings between the stored records and the dialog. Laden unpacks them and brings
 * several into range, the click and bar methods change the copy, Pruefen refuses equal colours,
 * and Uebernehmen packs the copy back. KonfigAnwenden does that on the running editor and writes
 * the file; it does not call Pruefen itself, so that must come first.
 */
#include "teletext/editor/KonfigWerte.h"

#include <algorithm>

#include "teletext/editor/AbfrageModus.h"

namespace kavro::teletext::editor {

StreifenWahl StreifenKlick(int x, int y, int breite, int hoehe) {
  // A strip 163 wide has fields of 20; x = 161 gives 8 and is held at the last field, 7. The
  // minimum of 1 avoids a division by zero on strips narrower than 8.
  const int feld = std::max(breite / 8, 1);
  StreifenWahl w;
  w.Farbe = FarbReihenfolge[static_cast<std::size_t>(std::clamp(x / feld, 0, 7))];
  w.Hintergrund = y >= hoehe / 2;
  return w;
}

KonfigWerte KonfigWerte::Laden(const EditorKonfig& k, const KavroPageSektion& s) {
  KonfigWerte w;
  w.Rand = std::min<int>(k.DefaultLeftMargin, 16);
  w.Sprache = k.DefaultLanguage;
  w.Vordergrund = k.Vordergrund();
  w.Hintergrund = k.Hintergrund();
  w.SchwarzErlaubt = k.AllowBlackForeground;
  // A stored layout 0 is shown as layout 1, so Uebernehmen writes 1 back.
  w.FlofIndex = std::clamp<int>(k.DefaultFlofLayout == 0 ? 1 : k.DefaultFlofLayout, 1, 4) - 1;
  w.FlofFolge = k.DefaultFlofOrder ? 1 : 0;
  // Three delays share one number, a byte apiece: 0x0F0201 is start 15, repeat 2, movie 1. The Akt
  // values keep what was loaded for Zuruecksetzen.
  w.AktStart = w.Start = (s.AutoRepeat >> 16) & 0xFF;
  w.AktRepeat = w.Repeat = (s.AutoRepeat >> 8) & 0xFF;
  w.AktMovie = w.Movie = s.AutoRepeat & 0xFF;
  w.UndoSize = std::clamp(s.UndoSize, 1, kUndoMax);
  w.OpenMode = s.OpenMode < 0 ? -1 : s.OpenMode > 0 ? 1 : 0;
  w.GrafKey = s.GrafKey;
  w.OwrAfterGraf = s.OwrAfterGraf;
  return w;
}

bool KonfigWerte::FarbeWaehlen(const StreifenWahl& w, bool& gleich) {
  gleich = false;
  if (!w.Hintergrund && w.Farbe == 0 && !SchwarzErlaubt) return false;
  (w.Hintergrund ? Hintergrund : Vordergrund) = w.Farbe;
  // Equal colours are taken all the same and merely reported; Pruefen is what refuses them.
  gleich = Vordergrund == Hintergrund;
  return true;
}

std::string KonfigWerte::PaarText() const { return FarbPaarText(Vordergrund, Hintergrund, textnr::FarbAuf); }

void KonfigWerte::BalkenBewegt(int start, int repeat, int movie) {
  Start = std::clamp(start, 0, 30);
  Repeat = std::clamp(repeat, 0, 20);
  Movie = std::clamp(movie, 0, 10);
  ResetAktiv = true;
}

void KonfigWerte::Zuruecksetzen() {
  Start = AktStart;
  Repeat = AktRepeat;
  Movie = AktMovie;
  ResetAktiv = false;
}

void KonfigWerte::Standard() {
  Start = kStartStandard;
  Repeat = kRepeatStandard;
  Movie = kMovieStandard;
  ResetAktiv = Start != AktStart || Repeat != AktRepeat || Movie != AktMovie;
}

platform::Result<void> KonfigWerte::Pruefen() const {
  if (Vordergrund == Hintergrund) return ZtFehler(textnr::FarbenGleich);
  return {};
}

void KonfigWerte::Uebernehmen(EditorKonfig& k, KavroPageSektion& s) const {
  k.DefaultFlofLayout = static_cast<std::uint8_t>(FlofIndex + 1);
  k.DefaultFlofOrder = static_cast<std::uint8_t>(FlofFolge);
  k.DefaultLanguage = static_cast<std::uint8_t>(Sprache);
  k.DefaultLeftMargin = static_cast<std::uint8_t>(Rand);
  k.AllowBlackForeground = SchwarzErlaubt;
  // The background goes into the high four bits: background 4 with foreground 3 gives 67.
  k.DefaultColours = static_cast<std::uint8_t>(Hintergrund * 16 + Vordergrund);
  s.AutoRepeat = (Start << 16) | (Repeat << 8) | Movie;
  s.UndoSize = UndoSize;
  s.OpenMode = OpenMode;
  s.GrafKey = GrafKey;
  s.OwrAfterGraf = OwrAfterGraf;
}

platform::Result<void> KonfigAnwenden(TEditor& ed, const KonfigWerte& w) {
  w.Uebernehmen(ed.Konfig, ed.Sektion);
  ZtSettings& z = ztSettings();
  z.FlofTlgStandard = ed.Konfig.DefaultFlofLayout;
  z.FlofFolgeStandard = ed.Konfig.DefaultFlofOrder;
  z.EditorUndo = static_cast<std::uint8_t>(ed.Sektion.UndoSize);
  ed.Undo().SetTiefe(ed.Sektion.UndoSize);
  ed.UndoClear();
  emit ed.seiteGeaendert();  // the FLOF row of a page without one follows the default
  // When writing fails, the error is returned but the new values stay in force in the editor.
  if (auto r = KonfigSchreiben(ed.StartOrdner() / kKonfigDatei, ed.Konfig); !r)
    return platform::Error{r.error().code, "WriteError KavroPage.CNF"};
  return {};
}

}  // namespace kavro::teletext::editor
