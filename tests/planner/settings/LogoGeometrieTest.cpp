// Position and size of a logo or banner on the logo dialog's preview: the
// formats, the conversion, typed values, the refit, handles, resizing,
// moving and the keyboard.
#include <gtest/gtest.h>

#include <string>

#include "planner/settings/LogoGeometrie.h"

namespace kavro::planner::settings {
namespace {

// A square logo typed in at a format (combo item), applied as the dialog does.
LogoGeometrie Logo(int index, const std::string& links, const std::string& oben, const std::string& hoehe,
                   bool zoom = false, float aspekt = 1.0f) {
  LogoGeometrie g;
  g.Aspekt = aspekt;
  g.ZoomSetzen(zoom, false);
  g.FormatWaehlen(index, false);
  g.Felder = {links, oben, hoehe, ""};
  g.EingabenUebernehmen();
  return g;
}

TEST(LogoGeometrie, FormatTabelleUndBudget) {
  // Items 0..3 stand for codes 0, 3, 1, 2.
  EXPECT_EQ(FormatIndex(0), 0);
  EXPECT_EQ(FormatIndex(3), 1);
  EXPECT_EQ(FormatIndex(1), 2);
  EXPECT_EQ(FormatIndex(2), 3);
  EXPECT_FALSE(FormatIndex(-1).has_value());
  EXPECT_FALSE(FormatIndex(4).has_value());
  EXPECT_EQ(FormatAusIndex(-1).Code, 0);

  LogoGeometrie g;
  g.FormatWaehlen(-1, false);
  EXPECT_EQ(g.Index(), 0);
  EXPECT_EQ(g.Budget(), 32768);
  g.ZoomSetzen(true, false);
  EXPECT_EQ(g.Budget(), 65536);
  g.FormatWaehlen(2, false);
  EXPECT_EQ(g.Budget(), 2 * 46602);
  g.ZoomSetzen(false, false);
  g.FormatWaehlen(3, false);
  EXPECT_EQ(g.Budget(), 34952);

  // The safe-area frame only for the SD formats.
  g.FormatWaehlen(0, false);
  EXPECT_FALSE(g.Schutzrahmen().has_value());
  g.FormatWaehlen(1, false);
  EXPECT_FALSE(g.Schutzrahmen().has_value());
  g.FormatWaehlen(2, false);
  EXPECT_EQ(g.Schutzrahmen(), (Rechteck{30, 46, 595, 277}));
  g.FormatWaehlen(3, false);
  EXPECT_EQ(g.Schutzrahmen(), (Rechteck{112, 46, 431, 277}));
}

TEST(LogoGeometrie, UmrechnungMitUndOhneBalken) {
  LogoGeometrie g;
  g.FormatWaehlen(3, true);  // SD 4:3
  EXPECT_TRUE(g.BalkenSichtbar());
  EXPECT_EQ(g.XZuBildschirm(0), kBalkenBreite);
  EXPECT_EQ(g.XZuBildschirm(768), kVorschauBreite - kBalkenBreite);
  EXPECT_EQ(g.XZuGeraet(kBalkenBreite), 0);
  g.FormatWaehlen(0, true);  // HD 720p
  EXPECT_FALSE(g.BalkenSichtbar());
  EXPECT_EQ(g.XZuBildschirm(1280), kVorschauBreite);
  EXPECT_EQ(g.YZuBildschirm(720), kVorschauHoehe);
  EXPECT_EQ(g.XZuGeraet(0), 0);

  // Screen -> device -> screen returns every point of the frame.
  for (int index = 0; index < 4; ++index) {
    g.FormatWaehlen(index, true);
    const int von = index == 3 ? kBalkenBreite : 0;
    for (int x = von; x <= kVorschauBreite - von; ++x)
      ASSERT_EQ(g.XZuBildschirm(g.XZuGeraet(x)), x) << "item " << index << " x " << x;
    for (int y = 0; y <= kVorschauHoehe; ++y) ASSERT_EQ(g.YZuBildschirm(g.YZuGeraet(y)), y);
  }
}

TEST(LogoGeometrie, EingabenUebernehmen) {
  struct Fall {
    const char* was;
    int index;
    bool zoom;
    float aspekt;
    LogoFelder ein, aus;
  };
  const Fall faelle[] = {
      {"square 1000 high in HD 720p", 0, false, 1.0f, {"0", "0", "1000", ""}, {"0", "0", "181", ""}},
      {"the same with zoom", 0, true, 1.0f, {"0", "0", "1000", ""}, {"0", "0", "256", ""}},
      {"100 wide at Left 1200", 0, false, 1.0f, {"1200", "0", "100", ""}, {"1180", "0", "100", ""}},
      {"bottom edge", 0, false, 1.0f, {"0", "700", "100", ""}, {"0", "620", "100", ""}},
      {"negatives become 0", 0, false, 1.0f, {"-5", "-1", "50", ""}, {"0", "0", "50", ""}},
      {"negative height", 0, false, 1.0f, {"10", "10", "-3", ""}, {"10", "10", "0", ""}},
      {"SD 16:9 budget", 2, false, 1.0f, {"0", "0", "400", ""}, {"0", "0", "215", ""}},
      {"SD 4:3 budget", 3, false, 1.0f, {"0", "0", "400", ""}, {"0", "0", "186", ""}},
      {"HD 1080i wide logo", 1, false, 4.0f, {"1900", "0", "200", ""}, {"1560", "0", "90", ""}},
      {"blanks around a number", 0, false, 1.0f, {" 12 ", "7", "30", ""}, {" 12 ", "7", "30", ""}},
  };
  for (const Fall& f : faelle) {
    LogoGeometrie g = Logo(f.index, f.ein.Links, f.ein.Oben, f.ein.Hoehe, f.zoom, f.aspekt);
    EXPECT_EQ(g.Felder, f.aus) << f.was;
    const int h = *FeldZahl(g.Felder.Hoehe);
    EXPECT_LE(Runden(h * f.aspekt * h), g.Budget()) << f.was;
  }

  // A field that does not hold an integer keeps the previous value and its text.
  LogoGeometrie g = Logo(0, "100", "50", "60");
  const Rechteck vorher = g.Bild;
  g.Felder.Links = "1x";
  g.Felder.Hoehe = "";
  g.EingabenUebernehmen();
  EXPECT_EQ(g.Felder.Links, "1x");
  EXPECT_EQ(g.Bild, vorher);
  EXPECT_EQ(g.LinksFuerVorgabe(), 100);  // the preview's position, in device pixels
  EXPECT_EQ(g.HoeheFuerVorgabe(), 0);
  EXPECT_EQ(g.ObenFuerVorgabe(), 50);
}

TEST(LogoGeometrie, SD43LogoBeiNullAnDerBalkenkante) {
  LogoGeometrie g = Logo(3, "0", "0", "100");
  EXPECT_EQ(g.Bild.x, kBalkenBreite);
  EXPECT_EQ(g.Bild.y, 0);
  EXPECT_EQ(g.XZuGeraet(g.Bild.x), 0);
}

TEST(LogoGeometrie, FormatwechselPasstAn) {
  // Bars appear: a logo in the left half moves right by their width, one
  // in the right half left; the other way when they disappear.
  LogoGeometrie g = Logo(0, "0", "0", "100");
  g.FormatWaehlen(0, true);
  ASSERT_EQ(g.Bild.x, 0);
  g.FormatWaehlen(3, true);
  EXPECT_EQ(g.Bild.x, kBalkenBreite);
  EXPECT_EQ(g.Felder.Links, "0");
  EXPECT_EQ(g.ZuletztAngepasst(), 2);
  g.FormatWaehlen(0, true);
  EXPECT_EQ(g.Bild.x, 0);

  LogoGeometrie r = Logo(0, "1180", "0", "100");
  r.FormatWaehlen(0, true);
  const int rechtsVorher = r.Bild.x + r.Bild.w;
  ASSERT_EQ(rechtsVorher, kVorschauBreite);
  r.FormatWaehlen(3, true);
  EXPECT_EQ(r.Bild.x + r.Bild.w, rechtsVorher - kBalkenBreite);
  EXPECT_EQ(*FeldZahl(r.Felder.Links) + *FeldZahl(r.Felder.Hoehe), 768);  // still at the right edge

  // The same format again does not refit; zoom forces one.
  r.Felder.Links = "5";
  r.FormatWaehlen(3, true);
  EXPECT_EQ(r.Felder.Links, "5");

  // A smaller budget cuts the height down.
  LogoGeometrie s = Logo(2, "0", "0", "215");
  s.FormatWaehlen(2, true);
  s.FormatWaehlen(0, true);
  EXPECT_EQ(s.Felder.Hoehe, "181");
  s.ZoomSetzen(true);
  EXPECT_EQ(s.Felder.Hoehe, "181");
  s.Felder.Hoehe = "300";
  s.EingabenUebernehmen();
  EXPECT_EQ(s.Felder.Hoehe, "256");
  s.ZoomSetzen(false);
  EXPECT_EQ(s.Felder.Hoehe, "181");
}

TEST(LogoGeometrie, Griffe) {
  struct Fall {
    int x, y;
    Griff logo, banner;
  };
  // A box of 100 x 50.
  const Fall faelle[] = {
      {2, 2, Griff::ObenLinks, Griff::ObenLinks},     {98, 2, Griff::ObenRechts, Griff::Rechts},
      {2, 48, Griff::UntenLinks, Griff::Unten},       {98, 48, Griff::UntenRechts, Griff::Rechts},
      {50, 48, Griff::Keiner, Griff::Unten},          {98, 25, Griff::Keiner, Griff::Rechts},
      {50, 25, Griff::Keiner, Griff::Keiner},         {5, 5, Griff::Keiner, Griff::Keiner},
      {95, 45, Griff::Keiner, Griff::Keiner},         {4, 25, Griff::Keiner, Griff::Keiner},
  };
  for (const Fall& f : faelle) {
    EXPECT_EQ(GriffAn(f.x, f.y, 100, 50, false), f.logo) << f.x << "," << f.y;
    EXPECT_EQ(GriffAn(f.x, f.y, 100, 50, true), f.banner) << f.x << "," << f.y;
  }
}

TEST(LogoGeometrie, GroesseAendern) {
  LogoGeometrie g = Logo(0, "200", "100", "60");
  const Rechteck start = g.Bild;
  // Below 20 device pixels or over the budget: refused, nothing changes.
  const LogoFelder felder = g.Felder;
  EXPECT_FALSE(g.GroesseAendern(Griff::UntenRechts, 0, 9));
  EXPECT_FALSE(g.GroesseAendern(Griff::UntenRechts, 0, 94));
  EXPECT_FALSE(g.GroesseAendern(Griff::Rechts, 200, 10));  // an edge handle of a logo
  EXPECT_EQ(g.Bild, start);
  EXPECT_EQ(g.Felder, felder);
  EXPECT_TRUE(g.GroesseAendern(Griff::UntenRechts, 0, 11));
  EXPECT_EQ(g.Felder.Hoehe, "21");
  EXPECT_TRUE(g.GroesseAendern(Griff::UntenRechts, 0, 93));
  EXPECT_EQ(g.Felder.Hoehe, "181");
  EXPECT_EQ(g.Bild.x, start.x);
  EXPECT_EQ(g.Bild.y, start.y);

  // The top left handle keeps the bottom right corner.
  const int rechts = g.Bild.x + g.Bild.w, unten = g.Bild.y + g.Bild.h;
  EXPECT_TRUE(g.GroesseAendern(Griff::ObenLinks, 0, 40));
  EXPECT_EQ(g.Bild.h, 53);
  EXPECT_EQ(g.Bild.x + g.Bild.w, rechts);
  EXPECT_EQ(g.Bild.y + g.Bild.h, unten);
  EXPECT_EQ(g.Felder.Links, std::to_string(g.XZuGeraet(g.Bild.x)));
  EXPECT_EQ(g.Felder.Oben, std::to_string(g.YZuGeraet(g.Bild.y)));
  // Top right keeps the bottom left corner, bottom left the top right one.
  const int links = g.Bild.x;
  EXPECT_TRUE(g.GroesseAendern(Griff::ObenRechts, 0, 3));
  EXPECT_EQ(g.Bild.x, links);
  EXPECT_EQ(g.Bild.y + g.Bild.h, unten);
  const int oben = g.Bild.y;
  const int rechts2 = g.Bild.x + g.Bild.w;
  EXPECT_TRUE(g.GroesseAendern(Griff::UntenLinks, 0, 30));
  EXPECT_EQ(g.Bild.y, oben);
  EXPECT_EQ(g.Bild.x + g.Bild.w, rechts2);

  // The "+" and "-" keys: one screen pixel, top left fixed.
  const Rechteck vorher = g.Bild;
  EXPECT_TRUE(g.HoeheSchritt(+1));
  EXPECT_EQ(g.Bild.h, vorher.h + 1);
  EXPECT_EQ(g.Bild.x, vorher.x);
  EXPECT_EQ(g.Bild.y, vorher.y);
  EXPECT_TRUE(g.HoeheSchritt(-1));
  EXPECT_EQ(g.Bild.h, vorher.h);
}

TEST(LogoGeometrie, BannerKantenAendernDasSeitenverhaeltnis) {
  LogoGeometrie b;
  b.Banner = true;
  b.FormatWaehlen(0, false);
  b.Felder = {"0", "600", "32", "640"};
  b.EingabenUebernehmen();
  EXPECT_EQ(b.Felder, (LogoFelder{"0", "600", "32", "640"}));
  EXPECT_FLOAT_EQ(b.Aspekt, 20.0f);
  const Rechteck start = b.Bild;
  // The right edge: the height stays.
  EXPECT_TRUE(b.GroesseAendern(Griff::Rechts, start.w + 100, 5));
  EXPECT_EQ(b.Bild.h, start.h);
  EXPECT_EQ(b.Bild.w, start.w + 100);
  EXPECT_EQ(b.Felder.Hoehe, "32");
  EXPECT_EQ(b.Felder.Breite, std::to_string(b.BreiteZuGeraet(start.w + 100)));
  // The bottom edge: the width stays.
  const int breite = b.Bild.w;
  EXPECT_TRUE(b.GroesseAendern(Griff::Unten, 5, start.h + 4));
  EXPECT_EQ(b.Bild.w, breite);
  EXPECT_EQ(b.Bild.h, start.h + 4);
  EXPECT_EQ(b.Felder.Hoehe, std::to_string(b.HoeheZuGeraet(start.h + 4)));
  EXPECT_EQ(b.Felder.Breite, std::to_string(b.BreiteZuGeraet(start.w + 100)));
  // Over the budget: refused.
  EXPECT_FALSE(b.GroesseAendern(Griff::Unten, 5, 200));
  EXPECT_EQ(b.Bild.h, start.h + 4);
}

TEST(LogoGeometrie, BewegenBleibtImRahmen) {
  LogoGeometrie g = Logo(0, "100", "100", "100");
  g.FormatWaehlen(0, true);
  const Rechteck start = g.Bild;
  g.Ziehen(Griff::Keiner, 60, 60);
  EXPECT_TRUE(g.ZiehenBewegen(70, 55));
  EXPECT_EQ(g.Bild.x, start.x + 10);
  EXPECT_EQ(g.Bild.y, start.y - 5);
  EXPECT_EQ(g.Felder.Links, std::to_string(g.XZuGeraet(start.x + 10)));
  EXPECT_EQ(g.Felder.Hoehe, "100");
  // Past the left and top edges: 0, the logo at the edge.
  EXPECT_TRUE(g.ZiehenBewegen(-200, -200));
  EXPECT_EQ(g.Felder.Links, "0");
  EXPECT_EQ(g.Felder.Oben, "0");
  EXPECT_EQ(g.Bild.x, 0);
  EXPECT_EQ(g.Bild.y, 0);
  // Past the right and bottom edges: frame minus the logo's size.
  EXPECT_TRUE(g.ZiehenBewegen(2000, 2000));
  EXPECT_EQ(g.Felder.Links, "1180");
  EXPECT_EQ(g.Felder.Oben, "620");
  g.ZiehenBeenden();
  EXPECT_FALSE(g.ZiehenBewegen(0, 0));

  // SD 4:3: the left edge is the inner edge of the bar.
  LogoGeometrie s = Logo(3, "10", "10", "100");
  s.FormatWaehlen(3, true);
  s.Bewegen(20, 10);
  EXPECT_EQ(s.Felder.Links, "0");
  EXPECT_EQ(s.Bild.x, kBalkenBreite);
  // Arrow keys move by one screen pixel.
  s.Verschieben(1, 0);
  EXPECT_EQ(s.Bild.x, kBalkenBreite + 1);
  EXPECT_EQ(s.Felder.Links, std::to_string(s.XZuGeraet(kBalkenBreite + 1)));
  s.Verschieben(0, 1);
  EXPECT_EQ(s.Bild.y, 11);
}

}  // namespace
}  // namespace kavro::planner::settings
