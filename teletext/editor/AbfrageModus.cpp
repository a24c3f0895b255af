/*
 * Builds the short texts that describe a cell: its kind, colours and attributes in words, its raw
 * value in hexadecimal, and its place on the page. The functions keep no state; colour names come
 * from the language texts.
 */
#include "teletext/editor/AbfrageModus.h"

#include <cstdio>

#include "common/texts/Language.h"

namespace kavro::teletext::editor {

namespace {
constexpr int kFarbText = 1530;
constexpr int kAufAbfrage = 140;
}  // namespace

// The mask keeps the text number within the eight names: colour 9 gives text 1531, like colour 1.
std::string FarbName(int farbe) { return texts::GetLangText(kFarbText + (farbe & 7)); }

std::string FarbPaarText(int vordergrund, int hintergrund, int aufNr) {
  std::string t = FarbName(vordergrund) + texts::GetLangText(aufNr) + FarbName(hintergrund);
  if (vordergrund == hintergrund) t += " !!?";
  return t;
}

std::string AbfrageText(const TafelZelle& z) {
  const std::uint16_t a = z.Attr;
  std::string t = (a & attr::Mosaik) ? "Grafik " : "Text ";
  switch (z.Zeichen) {
    case kZeichenUnterZeile: t += "(FDH) "; break;
    case kZeichenTabFueller: t += "(TSP) "; break;
    case kZeichenZeilenende: t += "(EOL) "; break;
    // The three special values are matched first, so "(STZ) " marks only the remaining values
    // below 32.
    default:
      if (z.Zeichen < 32) t += "(STZ) ";
      break;
  }
  if ((a & attr::Mosaik) && (a & attr::Getrennt)) t += "gerastert ";
  t += FarbName(attr::Vorder(a)) + texts::GetLangText(kAufAbfrage) + FarbName(attr::Hinter(a)) + " ";
  if (a & attr::Blinken) t += "blink ";
  if (a & attr::DoppelHoch) t += "gro\u00df ";
  if (a & attr::Verdeckt) t += "verdeckt ";
  return t;
}

std::string AbfrageCode(const TafelZelle& z) {
  char text[16];
  // Attribute 0x0700 with character 0x41 gives "0700:41".
  std::snprintf(text, sizeof text, "%04X:%02X", z.Attr, z.Zeichen);
  return text;
}

std::string AbfragePosition(int zelle) {
  return std::to_string(zelle / kSpalten + 1) + ":" + std::to_string(zelle % kSpalten + 1);
}

}  // namespace kavro::teletext::editor
