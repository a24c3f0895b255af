#pragma once
// Changes of the current page's properties made in the header fields, the
// page-extras window and the controls around the page box: number, title,
// page language, margin, flags, FLOF layout and the send dates. Each applies
// to the page at once and tells the windows through the editor's signals.
// Generated movie pages are not changed here (the callers show the locked
// message first).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"
#include "teletext/editor/Editor.h"

namespace kavro::teletext::editor {

namespace textnr {
inline constexpr int UngueltigeNr = 11;
inline constexpr int FlofUngueltig = 12;
}  // namespace textnr

// The extras window says this in every UI language.
inline constexpr const char* kKeineGueltigeNr = "keine g\u00fcltige Tafel-Nr.!";

// The five names of the FLOF layout lists: layout 0 (the standard row) and
// the four divisions of the key row.
inline constexpr std::array<const char*, 5> kFlofLayoutNamen{"  Standard", " 7 - 7 -  7  -  7", " 2 - 2 - 12 - 12",
                                                             " 9 - 9 -  9  -  9", " 2 - 2 - 16 - 16 "};

// The page-language list of a font set: " " + text 340 + 20 x font set + i
// for the languages i = 0..8 that have a text, cut to 40 characters, each
// with its language number (a list with a gap keeps the numbers right).
struct SprachEintrag {
  std::string Text;  // UTF-8
  int Sprache = 0;
};
std::vector<SprachEintrag> SprachListe(int zeichensatz);

// The number typed into a field. Unchanged or renumbered: success. Not a
// page number: error 11 carrying `ungueltig`; a number the page may not
// take: the page file's refusal (112, 113, 114, 116), nothing changed.
platform::Result<void> NummerUebernehmen(TEditor& ed, std::string_view text, const std::string& ungueltig);

// The title: its first 24 characters (bytes of the code page).
void TitelUebernehmen(TEditor& ed, std::string_view titel);
// The header's title field shows the title behind one blank.
std::string KopfTitel(std::string_view feld);

void SpracheUebernehmen(TEditor& ed, int sprache);
void FlofLayoutUebernehmen(TEditor& ed, int layout);
void FlagSetzen(TEditor& ed, std::uint8_t bit, bool an);

// Send dates. A date field that is empty (or holds no digit first) is no
// date: 0 for valid-from, 0xFFFF for valid-to. Empty when unreadable.
std::optional<std::uint16_t> VonDatumLesen(std::string_view text);
std::optional<std::uint16_t> BisDatumLesen(std::string_view text);
void VonDatumSetzen(TEditor& ed, std::uint16_t von);
void BisDatumSetzen(TEditor& ed, std::uint16_t bis);
// Today lies before valid-from / after valid-to (DOS dates order as numbers).
inline bool VorGueltigkeit(std::uint16_t von, std::uint16_t heute) { return von != 0 && heute < von; }
inline bool NachGueltigkeit(std::uint16_t bis, std::uint16_t heute) { return bis != 0xFFFF && heute > bis; }
inline bool AusserhalbGueltigkeit(std::uint16_t von, std::uint16_t bis, std::uint16_t heute) {
  return VorGueltigkeit(von, heute) || NachGueltigkeit(bis, heute);
}
std::uint16_t Heute();
// "dd.mm.yy" (the extras window's two-digit years); empty for no date.
std::string DatumKurz(std::uint16_t datum);

// What the page-extras window shows of the current page. Reading it first
// turns a valid-to date of 0 or before valid-from into no to-date in the page.
struct ZusatzAnsicht {
  std::string Nummer;  // page number and sub-page, trailing blanks cut
  std::string Titel;   // code-page bytes
  int Sprache = 0;
  int Rand = 0;
  bool Untertitel = false;
  bool Kanalbild = false;
  bool Html = false;
  int FlofLayout = -1;  // -1 while FLOF is off
  std::string Von, Bis;
  bool VonGelb = false;  // today before valid-from
  bool BisGelb = false;  // today after valid-to
};
ZusatzAnsicht ZusatzLesen(TTafelDatei& seite, bool flofAn, std::uint16_t heute);

// The FLOF row: a page without one gets the default layout's row before
// it is edited. A link slot 1..4 takes an empty text (nothing stored) or a
// page number 100..899; anything else is error 12. Slots follow each other
// 1, 2, 3, 4, 1.
void FlofZeileSicherstellen(TEditor& ed);
platform::Result<void> FlofLinkSpeichern(TEditor& ed, int slot, std::string_view text);
inline int NaechsterLink(int slot) { return slot % 4 + 1; }
inline int VorherigerLink(int slot) { return (slot + 2) % 4 + 1; }

// The margin ruler: the column under a click; a step with Left / Right, or
// empty when it would leave 0..16 (the ruler beeps).
inline int LinealSpalte(int x, int zellBreite) { return x / (zellBreite > 0 ? zellBreite : 1); }
std::optional<int> LinealSchritt(int rand, bool rechts);

}  // namespace kavro::teletext::editor
