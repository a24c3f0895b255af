/*
 * Fills one request for the box presenter and returns its answer unchanged; separately, wraps text
 * to a measured width. SchreibschutzBox passes its text on unwrapped. WorteUmbrechen cuts at the
 * text's own line breaks and leaves each piece to ZeileUmbrechen.
 */
#include "exchange/SchreibschutzBox.h"

#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"

namespace kavro::exchange {

int SchreibschutzBox(std::string_view text, std::string_view caption, unsigned dialogTyp, int tastenSatz) {
  if (!texts::MeldungenErlaubt()) return 0;
  if (tastenSatz != kTastenErzwingenSchreibschutzAbbrechen && tastenSatz != kTastenErzwingenAbbrechen) return 0;
  texts::BoxAnfrage a;
  a.art = texts::BoxAnfrage::Art::Schreibschutz;
  a.text = text;
  a.caption = caption;
  // Only the icon bits pass; the buttons follow tastenSatz alone.
  a.flags = dialogTyp & texts::kMbIconMaske;
  a.tastenSatz = tastenSatz;
  a.jaCaption = texts::GetTextSprache(1337);
  a.neinCaption = texts::GetTextSprache(1338);
  a.neinVisible = tastenSatz == kTastenErzwingenSchreibschutzAbbrechen;
  a.abbrechenCaption = texts::GetTextSprache(1360);
  return texts::BoxAnfragen(a);
}

namespace {

std::string ZeileUmbrechen(std::string_view zeile, int breite, const std::function<int(std::string_view)>& messen) {
  std::string ergebnis;
  std::string aktuell;
  std::size_t anfang = 0;
  // The <= gives an empty line or a trailing blank one last empty word; ende + 1 then passes the
  // size and ends the loop.
  while (anfang <= zeile.size()) {
    std::size_t ende = zeile.find(' ', anfang);
    if (ende == std::string_view::npos) ende = zeile.size();
    const std::string_view wort = zeile.substr(anfang, ende - anfang);
    std::string probe = aktuell.empty() ? std::string(wort) : aktuell + " " + std::string(wort);
    // The first word of a line is not measured, so one wider than breite stands alone, uncut. At
    // 10 per character and breite 50, "aa bb" measures 50 and breaks before "bb".
    if (!aktuell.empty() && messen(probe) >= breite) {
      ergebnis += aktuell + "\n";
      aktuell = std::string(wort);
    } else {
      aktuell = std::move(probe);
    }
    anfang = ende + 1;
  }
  return ergebnis + aktuell;
}

}  // namespace

std::string WorteUmbrechen(std::string_view text, int breite, const std::function<int(std::string_view)>& messen) {
  std::string ergebnis;
  std::size_t anfang = 0;
  for (;;) {
    const std::size_t ende = text.find('\n', anfang);
    const std::string_view zeile = text.substr(anfang, ende == std::string_view::npos ? text.size() - anfang : ende - anfang);
    ergebnis += ZeileUmbrechen(zeile, breite, messen);
    if (ende == std::string_view::npos) break;
    ergebnis += "\n";
    anfang = ende + 1;
  }
  return ergebnis;
}

}  // namespace kavro::exchange
