/*
 * Works out the printed layout without touching a device. For cards, RasterFuer gives the grid
 * that KartenBlaetter and PlatzFuer then read; for the list, ListenZeileFuer decides what
 * surrounds a line and ListenMasseFuer how tall it is. No function keeps state, so each result
 * depends only on its arguments.
 */
#include "teletext/editor/DruckLayout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kavro::teletext::editor {

KartenRaster RasterFuer(int breite, int hoehe, int skala) {
  KartenRaster r;
  skala = std::clamp(skala, kSkalaMin, kSkalaMax);
  // At least 10 pixels of the page stay free. At scale 2 a page 4800 wide holds 4790 / 838 = 5
  // columns, and the 610 pixels left over give randX 305.
  r.spalten = std::max(0, (breite - 10) / (kZelleBreite * skala));
  r.zeilen = std::max(0, (hoehe - 10) / (kZelleHoehe * skala));
  r.brauchbar = r.spalten >= 1 && r.zeilen >= 1;
  r.randX = std::abs(breite - r.spalten * kZelleBreite * skala) / 2;
  r.randY = std::abs(hoehe - r.zeilen * kZelleHoehe * skala) / 2;
  return r;
}

int KartenBlaetter(int markiert, const KartenRaster& raster) {
  if (!raster.brauchbar || markiert <= 0) return 0;
  return (markiert + raster.proBlatt() - 1) / raster.proBlatt();
}

SkalaAnpassung PassendeSkala(int breite, int hoehe, int skala) {
  SkalaAnpassung a{std::clamp(skala, kSkalaMin, kSkalaMax), 0};
  // Stops at scale 1 even if no card fits there, so the result alone does not prove a usable grid.
  while (a.skala > kSkalaMin && !RasterFuer(breite, hoehe, a.skala).brauchbar) {
    --a.skala;
    ++a.schritte;
  }
  return a;
}

KartenPlatz PlatzFuer(int i, const KartenRaster& raster, int skala) {
  KartenPlatz p;
  if (!raster.brauchbar || i < 0) return p;
  const int spalte = i % raster.spalten;
  const int zeile = (i / raster.spalten) % raster.zeilen;
  p.blatt = i / raster.proBlatt();
  // Card 0 uses the sheet already open. With 40 cards a sheet, card 40 is the first to ask for a
  // new one.
  p.neuesBlatt = i != 0 && i % raster.proBlatt() == 0;
  // The margins are kept in card pixels, so the cards stay on the 419 x 384
  // grid at every scale.
  p.x = (raster.randX / skala + spalte * kZelleBreite) * skala;
  p.y = (raster.randY / skala + zeile * kZelleHoehe) * skala;
  p.breite = kKarteBreite * skala;
  p.hoehe = kKarteHoehe * skala;
  return p;
}

std::optional<int> ZeilenProSeite(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  int n = 0;
  const auto [ende, fehler] = std::from_chars(text.data(), text.data() + text.size(), n);
  // The number must use up the whole text, so "72a" is refused; a number too big for int shows in
  // fehler.
  if (text.empty() || fehler != std::errc{} || ende != text.data() + text.size()) return std::nullopt;
  if (n < 1 || n > kZeilenMax) return std::nullopt;
  return n;
}

int ZeilenOderStandard(int gespeichert) {
  return gespeichert >= 1 && gespeichert <= kZeilenMax ? gespeichert : kZeilenStandard;
}

int ListenBlaetter(int eintraege, int zeilenProSeite) {
  if (eintraege <= 0 || zeilenProSeite <= 0) return 0;
  return (eintraege + zeilenProSeite - 1) / zeilenProSeite;
}

ListenZeile ListenZeileFuer(int i, int n, int zeilenProSeite) {
  ListenZeile z;
  if (zeilenProSeite <= 0 || i < 1) return z;
  z.blatt = (i - 1) / zeilenProSeite + 1;
  z.kopf = (i - 1) % zeilenProSeite == 0;
  z.blattEnde = i % zeilenProSeite == 0;
  z.neuesBlatt = z.blattEnde && i < n;
  z.tabellenEnde = i == n && !z.blattEnde;
  return z;
}

ListenMasse ListenMasseFuer(int hoehe, int zeilenProSeite, double pixelProMmX) {
  ListenMasse m;
  m.zeilenHoehe = (hoehe - 10) / (std::max(zeilenProSeite, 1) + 2);
  // Caps the font at a quarter of 20 mm, that is 5 mm, when few lines make the rows tall.
  const int hoechstens = MmZuPixel(20, pixelProMmX) / 4;
  m.fontHoehe = std::min(std::max(m.zeilenHoehe - 8, 8), hoechstens);
  return m;
}

int MmZuPixel(double mm, double pixelProMm) { return static_cast<int>(std::lround(mm * pixelProMm)); }

}  // namespace kavro::teletext::editor
