/*
 * Keeps one logo box in three forms at once: screen pixels in Bild, device pixels in links_, oben_
 * and hoehe_, and the texts in Felder. Typed values, format changes, moves and resizes each enter
 * through their own method, are converted with the current format's scale, checked against budget
 * or frame, and written back to all three forms. A drag needs Ziehen first, since ZiehenBewegen
 * works from the box and point stored there and passes on to Bewegen or GroesseAendern.
 */
#include "planner/settings/LogoGeometrie.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kavro::planner::settings {

// Code and combo position are different numbers: code 3 is item 1 and code 2 is item 3.
std::optional<int> FormatIndex(int code) {
  for (std::size_t i = 0; i < kLogoFormate.size(); ++i)
    if (kLogoFormate[i].Code == code) return static_cast<int>(i);
  return std::nullopt;
}

const LogoFormat& FormatAusIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kLogoFormate.size())) index = 0;
  return kLogoFormate[static_cast<std::size_t>(index)];
}

int Runden(double wert) { return static_cast<int>(std::lround(wert)); }

std::optional<int> FeldZahl(const std::string& text) {
  std::size_t a = 0, e = text.size();
  while (a < e && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
  while (e > a && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (a == e) return std::nullopt;
  // from_chars takes a minus sign but no plus, so the plus is skipped by hand. A lone "+" leaves
  // nothing to parse and gives no number.
  if (text[a] == '+') ++a;
  int wert = 0;
  const auto [ende, fehler] = std::from_chars(text.data() + a, text.data() + e, wert);
  // Both tests are needed: the error code catches overflow and text without digits, the end
  // pointer catches leftovers such as the ".5" in "12.5".
  if (fehler != std::errc() || ende != text.data() + e) return std::nullopt;
  return wert;
}

Griff GriffAn(int x, int y, int w, int h, bool banner) {
  // Later checks win where the zones overlap.
  Griff g = Griff::Keiner;
  const bool links = x < kGriffRand, rechts = x > w - kGriffRand;
  const bool oben = y < kGriffRand, unten = y > h - kGriffRand;
  if (links && oben) g = Griff::ObenLinks;
  if (rechts && oben) g = Griff::ObenRechts;
  if (links && unten) g = Griff::UntenLinks;
  if (rechts && unten) g = Griff::UntenRechts;
  // For a banner these two lines override three of the corners: bottom left becomes Unten, top
  // right and bottom right become Rechts. Only the top left corner still resizes in proportion.
  if (banner && unten) g = Griff::Unten;
  if (banner && rechts) g = Griff::Rechts;
  return g;
}

std::optional<Rechteck> LogoGeometrie::Schutzrahmen() const {
  const int rand = Format().Schutzrand;
  if (rand == 0) return std::nullopt;
  // An inset of 30 gives the frame 30, 46, 595 x 277.
  return Rechteck{rand, kSchutzOben, kVorschauBreite - 2 * rand, kVorschauHoehe - 2 * kSchutzOben};
}

int LogoGeometrie::XZuGeraet(int xScr) const {
  // The offset is removed before scaling. With bars the area is 491 pixels wide, so screen x 82
  // gives 0, 573 gives 768, and 0 under the left bar gives -128.
  return Runden(static_cast<double>(xScr - flaecheLinks()) * Format().Breite / flaecheBreite());
}
int LogoGeometrie::YZuGeraet(int yScr) const {
  return Runden(static_cast<double>(yScr) * Format().Hoehe / kVorschauHoehe);
}
int LogoGeometrie::BreiteZuGeraet(int wScr) const {
  return Runden(static_cast<double>(wScr) * Format().Breite / flaecheBreite());
}
int LogoGeometrie::XZuBildschirm(int xDev) const {
  return Runden(static_cast<double>(xDev) * flaecheBreite() / Format().Breite) + flaecheLinks();
}
int LogoGeometrie::YZuBildschirm(int yDev) const {
  return Runden(static_cast<double>(yDev) * kVorschauHoehe / Format().Hoehe);
}
int LogoGeometrie::BreiteZuBildschirm(int wDev) const {
  return Runden(static_cast<double>(wDev) * flaecheBreite() / Format().Breite);
}

// Leaves out the width, which callers write themselves because only a banner has that field.
void LogoGeometrie::felderZeigen(int links, int oben, int hoehe) {
  Felder.Links = std::to_string(links);
  Felder.Oben = std::to_string(oben);
  Felder.Hoehe = std::to_string(hoehe);
}

// Sets the device values and the screen box but not Felder; callers update the texts themselves.
void LogoGeometrie::Platzieren(int links, int oben, int hoehe, std::optional<int> breite) {
  links_ = links;
  oben_ = oben;
  hoehe_ = hoehe;
  Bild.x = XZuBildschirm(links);
  Bild.y = YZuBildschirm(oben);
  Bild.h = HoeheZuBildschirm(hoehe);
  // Without Banner a given width is ignored and the aspect ratio is applied to the already rounded
  // screen height.
  Bild.w = Banner && breite ? BreiteZuBildschirm(*breite) : Runden(Bild.h * static_cast<double>(Aspekt));
}

void LogoGeometrie::FormatWaehlen(int index, bool mitSender) {
  index_ = index < 0 || index >= static_cast<int>(kLogoFormate.size()) ? 0 : index;
  // Without mitSender, balken_ and zuletzt_ stay as they were, so a later call with mitSender
  // still sees the format as new and refits.
  if (!mitSender) return;
  const bool vorher = balken_;
  balken_ = Format().Balken;
  if (Format().Code != zuletzt_) {
    // The image keeps its place on the screen; appearing or disappearing
    // bars push it by their width away from or towards the nearer edge.
    int x = Bild.x;
    // Example: going from item 0 to item 3 with the image at x 40 moves it to 122, which is device
    // x 63.
    const bool linkeHaelfte = Bild.x < kVorschauBreite / 2;
    if (!vorher && balken_) x += linkeHaelfte ? kBalkenBreite : -kBalkenBreite;
    if (vorher && !balken_) x += linkeHaelfte ? -kBalkenBreite : kBalkenBreite;
    int links = XZuGeraet(x);
    // An image starting under the left bar would get a negative device position, so it is put at
    // the inner edge.
    if (balken_ && x < kBalkenBreite) links = 0;
    const int oben = YZuGeraet(Bild.y);
    int hoehe = HoeheZuGeraet(Bild.h);
    const double a = Aspekt;
    if (Runden(hoehe * a) * hoehe > Budget())
      while (hoehe > 0 && Runden(hoehe * a * hoehe) > Budget()) --hoehe;
    const int breite = Runden(hoehe * a);
    Platzieren(links, oben, hoehe, breite);
    felderZeigen(links, oben, hoehe);
    if (Banner) Felder.Breite = std::to_string(breite);
  }
  zuletzt_ = Format().Code;
}

void LogoGeometrie::ZoomSetzen(bool zoom, bool mitSender) {
  zoom_ = zoom;
  // No entry of kLogoFormate has code 255, so the comparison in FormatWaehlen is sure to differ
  // and the refit runs although the format is the same.
  if (mitSender) zuletzt_ = 255;
  FormatWaehlen(index_, mitSender);
}

void LogoGeometrie::EingabenUebernehmen() {
  // Text that is not an integer changes neither the number nor the field, so the value last
  // applied stays in force.
  auto lesen = [](std::string& feld, int& wert) {
    if (const auto z = FeldZahl(feld)) {
      wert = *z;
      if (wert < 0) {
        wert = 0;
        feld = "0";
      }
    }
  };
  lesen(Felder.Links, links_);
  lesen(Felder.Oben, oben_);
  lesen(Felder.Hoehe, hoehe_);
  if (Banner) {
    // A typed width sets the banner's proportions; otherwise the box on
    // the screen does.
    int breite = 0;
    lesen(Felder.Breite, breite);
    if (breite > 0 && hoehe_ > 0)
      Aspekt = static_cast<float>(breite) / static_cast<float>(hoehe_);
    else if (HoeheZuGeraet(Bild.h) > 0 && Bild.w > 0)
      Aspekt = static_cast<float>(BreiteZuGeraet(Bild.w)) / static_cast<float>(HoeheZuGeraet(Bild.h));
  }
  const double a = Aspekt;
  // Example: with aspect 2 and a budget of 32768, a typed height of 200 drops to 128, because 2 *
  // 128 * 128 is exactly the budget. This must come before the position checks, which use the
  // final size.
  const int vorher = hoehe_;
  while (hoehe_ > 0 && Runden(hoehe_ * a * hoehe_) > Budget()) --hoehe_;
  if (hoehe_ != vorher) Felder.Hoehe = std::to_string(hoehe_);
  const int breite = Runden(hoehe_ * a);
  const LogoFormat& f = Format();
  // Example: width 256 at left 1100 in a 1280 frame is moved to 1024. A box wider than the frame
  // starts at 0.
  if (links_ + breite > f.Breite) {
    links_ = std::max(0, f.Breite - breite);
    Felder.Links = std::to_string(links_);
  }
  if (oben_ + hoehe_ > f.Hoehe) {
    oben_ = std::max(0, f.Hoehe - hoehe_);
    Felder.Oben = std::to_string(oben_);
  }
  // An unreadable width compares as different too and is replaced; a field that already holds the
  // right number keeps its typed form.
  if (Banner && FeldZahl(Felder.Breite) != breite) Felder.Breite = std::to_string(breite);
  Platzieren(links_, oben_, hoehe_, breite);
}

bool LogoGeometrie::GroesseAendern(Griff griff, int mx, int my) {
  const bool kante = griff == Griff::Unten || griff == Griff::Rechts;
  if (griff == Griff::Keiner || (kante && !Banner)) return false;
  int hoehe = Bild.h, breite = Bild.w;
  // my counts from the present top edge, so dragging up makes it negative: -10 gives a box 10
  // pixels higher.
  if (griff == Griff::ObenLinks || griff == Griff::ObenRechts) hoehe = Bild.h - my;
  if (griff == Griff::UntenLinks || griff == Griff::UntenRechts || griff == Griff::Unten) hoehe = my;
  if (griff == Griff::Rechts) breite = mx;
  if (hoehe <= 0 || breite <= 0) return false;
  if (!kante) breite = Runden(hoehe * static_cast<double>(Aspekt));
  // The side opposite the handle stays put. For the left handles x is therefore worked out from
  // the right edge, for the top handles y from the bottom edge.
  const bool linksFest = griff != Griff::ObenLinks && griff != Griff::UntenLinks;
  const bool obenFest = griff != Griff::ObenLinks && griff != Griff::ObenRechts;
  const int x = linksFest ? Bild.x : Bild.x + Bild.w - breite;
  const int y = obenFest ? Bild.y : Bild.y + Bild.h - hoehe;
  // A fixed edge keeps its device position (no round trip over the screen).
  const int links = linksFest ? links_ : XZuGeraet(x);
  const int oben = obenFest ? oben_ : YZuGeraet(y);
  // A banner's edge handles keep the other side's device size as it is,
  // and the proportions follow.
  int geraetHoehe = HoeheZuGeraet(hoehe);
  int geraetBreite = Runden(geraetHoehe * static_cast<double>(Aspekt));
  if (griff == Griff::Rechts) {
    geraetHoehe = hoehe_;
    geraetBreite = BreiteZuGeraet(breite);
  } else if (griff == Griff::Unten) {
    // Example: height 100 at aspect 3 pulled to 120 keeps width 300, and the aspect becomes 2.5.
    geraetBreite = Runden(hoehe_ * static_cast<double>(Aspekt));
  }
  // All tests run on local values before any member is written, so a refused step leaves the box
  // intact. The product is formed in long long so that it cannot overflow int.
  if (geraetBreite < kMindestGroesse || geraetHoehe < kMindestGroesse ||
      static_cast<long long>(geraetBreite) * geraetHoehe > Budget())
    return false;
  Bild = {x, y, breite, hoehe};
  if (kante) Aspekt = static_cast<float>(geraetBreite) / static_cast<float>(geraetHoehe);
  links_ = links;
  oben_ = oben;
  hoehe_ = geraetHoehe;
  felderZeigen(links, oben, geraetHoehe);
  if (Banner) Felder.Breite = std::to_string(geraetBreite);
  return true;
}

void LogoGeometrie::Bewegen(int x, int y) {
  const LogoFormat& f = Format();
  const int hoehe = hoehe_;  // moving keeps the size
  const int breite = Runden(hoehe * static_cast<double>(Aspekt));
  // The screen point is replaced only when a limit applies; otherwise it stays as given, so
  // rounding to device pixels does not make the image jump during a move.
  int links = XZuGeraet(x), oben = YZuGeraet(y);
  if (links < 0) {
    links = 0;
    x = XZuBildschirm(0);
  } else if (links + breite > f.Breite) {
    links = f.Breite - breite;
    x = XZuBildschirm(links);
  }
  if (oben < 0) {
    oben = 0;
    y = YZuBildschirm(0);
  } else if (oben + hoehe > f.Hoehe) {
    oben = f.Hoehe - hoehe;
    y = YZuBildschirm(oben);
  }
  Bild.x = x;
  Bild.y = y;
  links_ = links;
  oben_ = oben;
  hoehe_ = hoehe;
  felderZeigen(links, oben, hoehe);
}

void LogoGeometrie::Ziehen(Griff griff, int x, int y) {
  ziehen_ = true;
  zug_ = griff;
  startX_ = x;
  startY_ = y;
  startBild_ = Bild;
}

bool LogoGeometrie::ZiehenBewegen(int x, int y) {
  if (!ziehen_) return false;
  if (zug_ == Griff::Keiner) {
    // Counting from the start box instead of the last step lets the image meet the mouse again
    // after it was held at the frame's edge.
    Bewegen(startBild_.x + x - startX_, startBild_.y + y - startY_);
    return true;
  }
  // The grabbed edge follows the mouse's way since mouse down.
  const int dx = x - startX_, dy = y - startY_;
  const bool oben = zug_ == Griff::ObenLinks || zug_ == Griff::ObenRechts;
  // GroesseAendern measures from the current Bild, which earlier steps have changed, so the way
  // since mouse down is converted. Start height 100 and dy -20 on a top handle give my = Bild.h -
  // 120, hence a height of 120.
  const int my = oben ? Bild.h - (startBild_.h - dy) : startBild_.y + startBild_.h + dy - Bild.y;
  const int mx = startBild_.x + startBild_.w + dx - Bild.x;
  return GroesseAendern(zug_, mx, my);
}

// Reads the text directly, so a number typed but not yet applied counts, without the limits of
// EingabenUebernehmen.
int LogoGeometrie::LinksFuerVorgabe() const { return FeldZahl(Felder.Links).value_or(XZuGeraet(Bild.x)); }
int LogoGeometrie::ObenFuerVorgabe() const { return FeldZahl(Felder.Oben).value_or(YZuGeraet(Bild.y)); }
int LogoGeometrie::HoeheFuerVorgabe() const { return FeldZahl(Felder.Hoehe).value_or(0); }

}  // namespace kavro::planner::settings
