// What the logo dialog reads and writes in the device INI: the format a new
// logo starts with, the defaults with their fall-backs, and the banner keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "EinstellungsOrdner.h"
#include <QImage>

#include "common/DataSets.h"
#include "common/GeraeteIni.h"
#include "common/TabellenZugriff.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "exchange/PlanDienste.h"
#include "planner/settings/LogoEinstellungen.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;

// Every test gets its own device INI in a temporary folder. The code under test reaches it through
// the shared state, while the helpers open the same path with fresh IniFile objects, so the checks
// see what was really written to disk.
class LogoEinstellungenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    ini = ordner.pfad() / "Data" / "4711.ini";
    test::DateiSchreiben(ini, "[KavroDeck]\r\nName=Test\r\n");
    Zustand().iniGeraeteNr = std::make_shared<platform::IniFile>(ini);
  }
  // A failed ASSERT leaves only this helper, not the calling test, and it requires the void return
  // type.
  void schreiben(const std::string& sektion, const std::string& schluessel, const std::string& wert) {
    ASSERT_TRUE(platform::IniFile(ini).writeString(sektion, schluessel, wert).ok());
  }
  // The default text tells a missing key from one stored with an empty value.
  std::string lesen(const std::string& sektion, const std::string& schluessel) {
    return platform::IniFile(ini).readString(sektion, schluessel, "<fehlt>");
  }

  test::EinstellungsOrdner ordner;
  std::filesystem::path ini;
  kavro::test::HauptfensterFake haupt;
};

TEST_F(LogoEinstellungenTest, FormatAusGeraetUndPlayer) {
  // The logo folder: the device's picture format.
  struct Bild {
    int grafikFormat, code;
  };
  // 300 is not a known picture format and gives -1, meaning no format.
  for (const Bild& b : {Bild{768, 0}, Bild{512, 1}, Bild{256, 2}, Bild{300, -1}}) {
    Zustand().oKavro.GrafikFormat = b.grafikFormat;
    EXPECT_EQ(FormatAusGeraet(-2), b.code) << b.grafikFormat;
  }
  // Other folders: the slot word of the player's logo output, bits 12-15.
  Zustand().oKavro.SlotWoerter = {};
  Zustand().oKavro.SlotWoerter[0] = 0x1000;
  // The letters A to D pick slots 0 to 3, and the top four bits give the code: 1 becomes 1, 6
  // becomes 3 and 4 becomes 0, while 2 has no code. In 0x4FFF all lower bits are set to show that
  // they are ignored.
  Zustand().oKavro.SlotWoerter[1] = 0x6000;
  Zustand().oKavro.SlotWoerter[2] = 0x4FFF;
  Zustand().oKavro.SlotWoerter[3] = 0x2000;
  struct Slot {
    const char* buchstabe;
    int code;
  };
  for (const Slot& s : {Slot{"A", 1}, Slot{"B", 3}, Slot{"C", 0}, Slot{"D", -1}, Slot{"E", -1}, Slot{"", -1}}) {
    schreiben("Encoder", "PlayerLogo", s.buchstabe);
    EXPECT_EQ(FormatAusGeraet(-3), s.code) << s.buchstabe;
  }
  // Player 2 chosen: its own key.
  haupt.wochenplan.iWochenplanArray = {0, 1};
  // Player 1's key keeps "A", which would give code 1, so the result 3 can only come from the
  // second player's key.
  haupt.wochenplan.Index = 1;
  schreiben("Encoder", "PlayerLogo", "A");
  schreiben("Encoder", "PlayerLogo_2", "B");
  EXPECT_EQ(FormatAusGeraet(-3), 3);
}

TEST_F(LogoEinstellungenTest, VorgabenUndBanner) {
  LogoVorgaben v = VorgabenLesen();
  EXPECT_EQ(v.Links, 0);
  EXPECT_EQ(v.Oben, 0);
  EXPECT_EQ(v.Format, -1);
  // A negative position in the INI is read as 0, while 17 passes unchanged. LogoFade has no key
  // yet and reads as false.
  schreiben("KavroDeck", "LogoLeft", "-4");
  schreiben("KavroDeck", "LogoTop", "17");
  schreiben("KavroDeck", "LogoZoom", "1");
  v = VorgabenLesen();
  EXPECT_EQ(v.Links, 0);
  EXPECT_EQ(v.Oben, 17);
  EXPECT_TRUE(v.Zoom);
  EXPECT_FALSE(v.Fade);

  // The order is top, left, height, fade, zoom, format. Top comes before left, and the different
  // numbers 5 and 6 would reveal a swap.
  VorgabenSpeichern(5, 6, 70, true, false, 3);
  v = VorgabenLesen();
  EXPECT_EQ(v.Oben, 5);
  EXPECT_EQ(v.Links, 6);
  EXPECT_EQ(v.Format, 3);
  EXPECT_TRUE(v.Fade);
  EXPECT_FALSE(v.Zoom);
  EXPECT_EQ(lesen("KavroDeck", "LogoHeight"), "70");

  // Both candidates start unforced. Saving the S0 banner must force the second one alone and mark
  // the play script as outdated.
  exchange::Plan().EPGBannerKandidaten = {{65281, false}, {65024, false}};
  BannerLayout b;
  b.Links = 1;
  b.Oben = 2;
  b.Hoehe = 30;
  b.Breite = 900;
  b.Format = 1;
  b.Zoom = true;
  b.Schrift = "DejaVu-Serif";
  b.Farbe = 0x00FF00;
  b.Balken = 13;
  // The first argument is the prefix of each key, as in S0Left. The colour is stored as a decimal
  // number, and a Balken value of 13 appears as 26 under S0Transp.
  BannerSpeichern("S0", b);
  EXPECT_EQ(lesen("EPGToBanner", "S0Left"), "1");
  EXPECT_EQ(lesen("EPGToBanner", "S0Top"), "2");
  EXPECT_EQ(lesen("EPGToBanner", "S0Height"), "30");
  EXPECT_EQ(lesen("EPGToBanner", "S0Width"), "900");
  EXPECT_EQ(lesen("EPGToBanner", "S0Format"), "1");
  EXPECT_EQ(lesen("EPGToBanner", "S0Fading"), "0");
  EXPECT_EQ(lesen("EPGToBanner", "S0Zoom"), "1");
  EXPECT_EQ(lesen("EPGToBanner", "S0Font"), "DejaVu-Serif");
  EXPECT_EQ(lesen("EPGToBanner", "S0Color"), std::to_string(0x00FF00));
  EXPECT_EQ(lesen("EPGToBanner", "S0Transp"), "26");
  EXPECT_FALSE(exchange::Plan().EPGBannerKandidaten[0].Erzwingen);
  EXPECT_TRUE(exchange::Plan().EPGBannerKandidaten[1].Erzwingen);
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
}

TEST_F(LogoEinstellungenTest, KatalogLogoUndSeinThumbnail) {
  common::KavroZustand& z = Zustand();
  z.pfad.Data_User = (ordner.pfad() / "user").string();
  z.pfad.Duplikat = (ordner.pfad() / "archiv").string();
  std::filesystem::create_directories(z.pfad.Duplikat);
  // The shared state keeps only a pointer to this local object, so it has to be withdrawn before
  // the test ends.
  common::TDataSets form(ordner.pfad());
  form.DataSetDateinamenSetzen(z.pfad.Data_User);
  form.DataSetsNeu();
  common::DatenFormSetzen(&form);
  int katalogGeaendert = 0;
  exchange::Dienste().KatalogGeaendert = [&katalogGeaendert] { ++katalogGeaendert; };

  // A placed banner item in the banner folder, its picture in the archive.
  const std::int32_t id = common::ErsteLogoNr + 7;
  common::cDaten d;
  d.Neu = true;
  d.DatenID = id;
  // The item holds the plain number "7", while its picture in the archive is named with two
  // digits, 07.png.
  d.BildNr = "7";
  d.Name = "Wetter";
  d.Grafik = d.Logo = true;
  d.LogoLinks = 30;
  d.LogoOben = 40;
  d.LogoHoehe = 90;
  d.LogoFormat = 2;
  d.LogoFade = true;
  // This flag comes back as bZoom in the parameters below.
  d.LogoHr = true;
  d.Speichern();
  common::cDatenVerzeichnis link;
  // The link row puts the item into folder -3, and iSonderordner is expected to repeat that
  // number.
  link.VerzeichnisID = -3;
  link.DatenID = id;
  link.Speichern();
  QImage bild(64, 32, QImage::Format_ARGB32);
  bild.fill(Qt::yellow);
  ASSERT_TRUE(bild.save(QString::fromStdString((std::filesystem::path(z.pfad.Duplikat) / "07.png").string())));

  // The path is only carried along as text; no such file exists in this test.
  const LogoParameter p = LogoAusKatalog("/x/07.png", 7, id);
  EXPECT_EQ(p.sLogoDatei, "/x/07.png");
  EXPECT_EQ(p.iLogoNr, 7);
  EXPECT_EQ(p.iLeft, 30);
  EXPECT_EQ(p.iTop, 40);
  EXPECT_EQ(p.iHeight, 90);
  EXPECT_EQ(p.iFormat, 2);
  EXPECT_TRUE(p.bFading);
  EXPECT_TRUE(p.bZoom);
  EXPECT_EQ(p.Name, "Wetter");
  EXPECT_EQ(p.iSonderordner, -3);
  // An item that does not exist: never placed, logo folder.
  const LogoParameter neu = LogoAusKatalog("/x/08.png", 8, id + 1);
  EXPECT_EQ(neu.iLeft + neu.iTop + neu.iHeight + neu.iFormat, 0);
  EXPECT_EQ(neu.iSonderordner, -2);
  // A picture file dropped onto the logo folder over that item: its placement
  // stays, but the logo is named like the file and goes where it was dropped.
  const LogoParameter datei = LogoAusDatei("/y/Sonne.PNG", 7, -2, "Sonne");
  EXPECT_EQ(datei.sLogoDatei, "/y/Sonne.PNG");
  // No item ID was passed in: the item is found from the picture number 7, as ErsteLogoNr + 7.
  EXPECT_EQ(datei.iDatenID, id);
  EXPECT_EQ(datei.iLeft, 30);
  EXPECT_EQ(datei.iHeight, 90);
  EXPECT_EQ(datei.Name, "Sonne");
  EXPECT_EQ(datei.iSonderordner, -2);
  // A new banner file: nothing placed, the banner folder.
  const LogoParameter banner = LogoAusDatei("/y/Laufband.png", 0, -3, "Laufband");
  EXPECT_EQ(banner.iDatenID, 0);
  EXPECT_EQ(banner.iLeft + banner.iTop + banner.iHeight, 0);
  EXPECT_EQ(banner.Name, "Laufband");
  EXPECT_EQ(banner.iSonderordner, -3);

  // No thumbnail yet: one is made from the archive's picture, once.
  EXPECT_TRUE(LogoThumbnailErgaenzen(id, 7));
  EXPECT_EQ(katalogGeaendert, 1);
  common::DataSet* thumbs = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
  common::zugriff::FilterSetzen(*thumbs, common::Filter::gleich("DatenID", id));
  thumbs->first();
  ASSERT_FALSE(thumbs->eof());
  const std::string jpeg = common::zugriff::WertOder(thumbs->asString("Thumbnail"), std::string());
  // The length check protects the two index accesses below, which look for FF D8, the start of a
  // JPEG stream. The cast is needed because a signed char would hold 0xFF as -1.
  ASSERT_GT(jpeg.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);
  // The thumbnail now exists, so a second call changes nothing and reports nothing.
  EXPECT_FALSE(LogoThumbnailErgaenzen(id, 7));
  // Without the picture in the archive nothing is stored.
  EXPECT_FALSE(LogoThumbnailErgaenzen(id + 1, 8));
  EXPECT_EQ(katalogGeaendert, 1);

  // The callback refers to a local counter and the services outlive this test, so it must be
  // removed here.
  exchange::Dienste().KatalogGeaendert = nullptr;
  common::DatenFormSetzen(nullptr);
}

}  // namespace
}  // namespace kavro::planner::settings
