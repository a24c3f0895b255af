/*
 * Ties each kind of difference to the choices offered for it and to its text numbers, and keeps
 * the grid rows built from them. Anhaengen fills a row's cells once, when the row is listed. The
 * combo methods derive the choices from the row's Aktion again on each call, so nothing about them
 * is stored in the row. cmbAuswahlChange finds the choice by comparing translated texts, so the
 * combo must have been filled in the language that is set when it is called.
 */
#include "apps/KavroSync/AbgleichAktion.h"

#include "common/texts/Sprache.h"

#include <cstdio>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

namespace {

std::string vierstellig(std::int32_t nr) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%.4d", nr);
  return puffer;
}

}  // namespace

// The texts follow the order of TAktion, so akMischformel with value 5 gives 2185; moving an enum
// value changes the text it gets.
int AktionTextNr(TAktion aktion) { return 2180 + static_cast<int>(aktion); }

int AuswahlTextNr(TAuswahl auswahl) {
  switch (auswahl) {
    case TAuswahl::auLoeschen: return 915;
    case TAuswahl::auDurchsuchen: return 1622;
    case TAuswahl::auUebernehmen: return 914;
    case TAuswahl::auMischformelAusArchiv: return 2001;
    case TAuswahl::auMischformelVomGeraet: return 2002;
    case TAuswahl::auBlindDatei: return 2459;
  }
  return 915;
}

std::vector<TAuswahl> AuswahlMoeglichkeiten(TAktion aktion) {
  switch (aktion) {
    case TAktion::akMischformel: return {TAuswahl::auMischformelAusArchiv, TAuswahl::auMischformelVomGeraet};
    case TAktion::akLogoSenden: return {TAuswahl::auUebernehmen};
    case TAktion::akLogoLoeschen: return {TAuswahl::auLoeschen};
    case TAktion::akNichtImArchiv: return {TAuswahl::auLoeschen, TAuswahl::auBlindDatei};
    case TAktion::akFalscheVersion:
    case TAktion::akNichtImGeraet: return {TAuswahl::auLoeschen, TAuswahl::auUebernehmen};
  }
  return {};
}

// Number 42 gives 0042.mpg or 0042.ts; a number above 9999 keeps all its digits.
fs::path ArchivClipDatei(const fs::path& duplikat, std::int32_t nr, bool nichtMpeg2) {
  return duplikat / (vierstellig(nr) + (nichtMpeg2 ? ".ts" : ".mpg"));
}

fs::path ArchivClipDateiVorhanden(const fs::path& duplikat, std::int32_t nr) {
  const fs::path mpg = ArchivClipDatei(duplikat, nr, false);
  std::error_code ec;
  return fs::exists(mpg, ec) ? mpg : ArchivClipDatei(duplikat, nr, true);
}

std::string LogoDateiName(std::int32_t k) {
  char puffer[16];
  std::snprintf(puffer, sizeof puffer, "%.2d", k);
  return std::string(puffer) + ".ELG";
}

void AbgleichGrid::Anhaengen(const PMPEG& eintrag, const std::string& text, const fs::path& duplikat) {
  Zeile z;
  z.eintrag = eintrag;
  z.status = text;
  // Only these three choices are written into the cell when a row is listed.
  if (eintrag.Auswahl == TAuswahl::auLoeschen || eintrag.Auswahl == TAuswahl::auUebernehmen ||
      eintrag.Auswahl == TAuswahl::auMischformelAusArchiv) {
    z.aktionText = texts::GetTextSprache(AuswahlTextNr(eintrag.Auswahl));
  }
  // Only kinds with a file in the archive to send get a path; the others leave the column empty.
  if (eintrag.Aktion == TAktion::akFalscheVersion || eintrag.Aktion == TAktion::akNichtImGeraet) {
    z.pfad = ArchivClipDateiVorhanden(duplikat, eintrag.Nr).string();
  } else if (eintrag.Aktion == TAktion::akLogoSenden) {
    z.pfad = (duplikat / LogoDateiName(eintrag.Nr)).string();
  }
  zeilen_.push_back(std::move(z));
}

std::vector<std::string> AbgleichGrid::AuswahlTexte(std::size_t zeile) const {
  std::vector<std::string> texte;
  if (zeile >= zeilen_.size()) return texte;
  for (TAuswahl a : AuswahlMoeglichkeiten(zeilen_[zeile].eintrag.Aktion)) {
    texte.push_back(texts::GetTextSprache(AuswahlTextNr(a)));
  }
  return texte;
}

int AbgleichGrid::AuswahlIndex(std::size_t zeile) const {
  if (zeile >= zeilen_.size()) return 0;
  const auto moeglich = AuswahlMoeglichkeiten(zeilen_[zeile].eintrag.Aktion);
  for (std::size_t i = 0; i < moeglich.size(); ++i) {
    if (moeglich[i] == zeilen_[zeile].eintrag.Auswahl) return static_cast<int>(i);
  }
  // The row's own choice stays as it is here, even when the combo then stands on another entry.
  return 0;
}

bool AbgleichGrid::cmbAuswahlChange(std::size_t zeile, const std::string& text, const fs::path& duplikat) {
  if (zeile >= zeilen_.size()) return false;
  Zeile& z = zeilen_[zeile];
  for (TAuswahl a : AuswahlMoeglichkeiten(z.eintrag.Aktion)) {
    if (texts::GetTextSprache(AuswahlTextNr(a)) != text) continue;
    z.eintrag.Auswahl = a;
    if (a == TAuswahl::auLoeschen) z.pfad.clear();
    // A logo row keeps the path Anhaengen gave it. For a clip the path is looked up again, because
    // an earlier change to auLoeschen has cleared it.
    if (a == TAuswahl::auUebernehmen && z.eintrag.Aktion != TAktion::akLogoSenden) {
      z.pfad = ArchivClipDateiVorhanden(duplikat, z.eintrag.Nr).string();
    }
    z.aktionText = text;
    return true;
  }
  return false;
}

}  // namespace kavro::kavrosync
