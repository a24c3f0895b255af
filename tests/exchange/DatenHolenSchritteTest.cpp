// The steps of opening a plan, each on its own: the device clock check
// against the fake device's running clock, tidying the backups, the channel
// pictures of the device INI, and special items by firmware and slot
// words.
#include <array>
#include <fstream>
#include <set>

#include "DatenHolenFixture.h"
#include "common/SonderInhalte.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/Auftragsliste.h"
#include "exchange/DatenHolenArchiv.h"
#include "exchange/DatenHolenKanalbilder.h"
#include "exchange/DatenHolenKatalog.h"
#include "exchange/DatenHolenStandardbilder.h"
#include "exchange/DatenHolenSicherung.h"
#include "exchange/DatenHolenSonderDaten.h"
#include "exchange/GeraeteZeitPruefen.h"
#include "exchange/Uhr.h"

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// ---------------------------------------------------------------- clock

class Uhrpruefung : public DatenHolenTest {
 protected:
  // The base fixture is set up first because it prepares the state changed here. Clearing the
  // fixed PC time lets the PC clock run along with the device's; a test that needs a fixed time
  // sets one itself and clears it again.
  void SetUp() override {
    DatenHolenTest::SetUp();
    common::KavroZustand& z = common::Zustand();
    z.oKavro.oGeraet.ZeitAuto = true;
    z.oKavro.SendeplanBearbeiten = true;
    UhrSetzen(std::nullopt);
  }
};

// Offsets of 4 and 6 seconds stay a second away from the limit of five on either side, so a tick
// during the run does not turn a case over. With the device 6 s ahead and a start 3 s from now,
// the start lies between PC time and device time, and the clock is left alone. An unreadable clock
// is set even with automatic setting off.
TEST_F(Uhrpruefung, TheClockIsSetOnlyWhenMoreThanFiveSecondsOffAndNoStartFallsBetween) {
  struct Fall {
    const char* name;
    int versatz;         // seconds the device runs ahead
    bool startImSpalt;   // a plan entry of today starts 3 s from now
    bool unlesbar;       // the clock answer is cut short
    bool zeitAuto;
    int gesetzt;         // clock sets the device saw
  };
  const Fall faelle[] = {
      {"4 s off", 4, false, false, true, 0},
      {"4 s behind", -4, false, false, true, 0},
      {"6 s off", 6, false, false, true, 1},
      {"6 s behind", -6, false, false, true, 1},
      {"6 s off, a start in the gap", 6, true, false, true, 0},
      {"6 s off, automatic setting off", 6, false, false, false, 0},
      {"unreadable clock", 0, false, true, true, 1},
      {"unreadable clock, automatic setting off", 0, false, true, false, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    ASSERT_TRUE(verbinden());
    // Set after connecting, so the value of the case is the one in force when the clock is
    // checked.
    common::Zustand().oKavro.oGeraet.ZeitAuto = f.zeitAuto;
    device.fake.setClockOffset(seconds{f.versatz});
    // The fake counts its clock sets across all cases, so only the difference to this value
    // belongs to the current one.
    const int vorher = device.fake.clockSets();
    auto& zeiten = PlanTabellen::Offen(tabellen->form().dSetBlockZeit());
    // A start left by the case before would lie in the gap and stop the clock from being set.
    // Deleting goes from the first record until none is left, and the ASSERT ends the test if a
    // delete fails, where the loop would otherwise not finish.
    while (zeiten.recordCount() > 0) {
      zeiten.first();
      ASSERT_TRUE(zeiten.deleteRecord());
    }
    if (f.startImSpalt) {
      const common::DatumZeit start = common::PcZeitJetzt() + seconds{3};
      // Day and time are both taken from the start itself. Three seconds after 23:59:58 is
      // 00:00:01 of the next day, and weekday and time then still belong together.
      const auto tag = floor<days>(start);
      PlanTabellen::Start s;
      s.block = 1;
      // ISO numbering runs from 1 for Monday to 7 for Sunday.
      s.tag = static_cast<std::int32_t>(weekday{tag}.iso_encoding());
      // Times of day are stored in 25ths of a second: a start at 10:00:03 is 36003 seconds after
      // midnight and becomes 900075.
      s.zeit = static_cast<std::int32_t>((start - tag).count() * 25);
      tabellen->Eintrag(s);
    }
    // The fault is added once the connection stands, so connecting is not disturbed by it.
    if (f.unlesbar) device.fake.addFault({'q', 1, 1, fakecoder::FaultAction::ShortAnswer, 5});
    // Forgets the waits recorded while connecting; the comparison below is meant for those of the
    // check alone.
    warten.clear();

    // The return value tells whether the clock was set, not whether it could be read.
    EXPECT_EQ(GeraeteZeitPruefen(), f.gesetzt == 1);
    EXPECT_EQ(device.fake.clockSets() - vorher, f.gesetzt);
    // A set clock is read back and the opening waits a second for it.
    EXPECT_EQ(warten, f.gesetzt ? std::vector<milliseconds>{seconds{1}} : std::vector<milliseconds>{});
    // The measured offset is kept when the clock was readable and left as it was. One second of
    // tolerance covers a tick between reading the two clocks.
    if (!f.unlesbar && !f.gesetzt) {
      EXPECT_NEAR(Plan().GeraeteZeitVersatz, f.versatz, 1);
    }
    // After a set, the time held for the device is the one read back, so it has to agree with the
    // PC to within a second, whatever the offset was before.
    if (f.gesetzt) {
      EXPECT_TRUE(statusGezeigt(1004));
      EXPECT_LE(abs(common::Zustand().GeraeteZeit - common::PcZeitJetzt()), seconds{1});
    }
    // Faults and the connection would outlast the case, and the next one connects anew.
    device.fake.clearFaults();
    TrennenPublic();
  }
}

TEST_F(Uhrpruefung, WithoutAConnectionThePcClockStandsInAndNothingIsSet) {
  // A fixed time makes the shown text exact. The empty device time and the offset of 42 are
  // leftovers that the check has to replace, the first with the PC time and the second with 0.
  UhrSetzen(Mittwoch10Uhr());
  common::Zustand().GeraeteZeit = {};
  Plan().GeraeteZeitVersatz = 42;
  EXPECT_FALSE(GeraeteZeitPruefen());
  EXPECT_EQ(common::Zustand().GeraeteZeit, Mittwoch10Uhr());
  EXPECT_EQ(Plan().GeraeteZeitVersatz, 0);
  EXPECT_EQ(device.fake.clockSets(), 0);
  EXPECT_EQ(fenster.von("GeraeteZeitAnzeigen"), std::vector<std::string>{"GeraeteZeitAnzeigen(10:00:00)"});
  // The fixed time is not part of the fixture, so it is taken back here for the tests that follow.
  UhrSetzen(std::nullopt);
}

TEST(GeraeteZeitLesen, ReadsOnlyAValidDeviceClockText) {
  // The layout is day.month.year, a space and hour:minute:second.
  const auto zeit = GeraeteZeitLesen("16.12.2026 10:00:07");
  ASSERT_TRUE(zeit.has_value());
  EXPECT_EQ(*zeit, Mittwoch10Uhr() + seconds{7});
  // The text has to fit from end to end and name a real moment: a missing time, one trailing
  // character, hour 24 or minute 60 are enough to refuse it. 29.02.2026 is refused because 2026 is
  // no leap year.
  for (const char* falsch : {"", "16.12.2026", "32.12.2026 10:00:00", "16.13.2026 10:00:00", "16.12.2026 24:00:00",
                             "16.12.2026 10:60:00", "16.12.2026 10:00:00x", "29.02.2026 10:00:00"})
    EXPECT_FALSE(GeraeteZeitLesen(falsch).has_value()) << falsch;
}

// ---------------------------------------------------------------- backups

TEST(SicherungsOrdner, OnlyTheDevicesOwnBackupNamesCount) {
  struct Fall {
    const char* name;
    int nummer;
    bool gilt;
  };
  // A name is the device number, the date and the time, and nothing more. The number is matched
  // whole, so 12 and 123 do not claim each other's folders and "012" is not 12. A tail such as "
  // alt", month 13 or hour 25 rules a name out as well.
  const Fall faelle[] = {
      {"12 2026_12_01 100000", 12, true},  {"123 2026_12_01 100000", 12, false}, {"12 2026_12_01 100000", 123, false},
      {"012 2026_12_01 100000", 12, false}, {"x12 2026_12_01 100000", 12, false}, {"12 2026_12_01 100000 alt", 12, false},
      {"12 2026_13_01 100000", 12, false}, {"12 2026_12_01 250000", 12, false}, {"Sicherung 12", 12, false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(SicherungsOrdnerDatum(f.name, f.nummer).has_value(), f.gilt) << f.name << " / " << f.nummer;
  // The date comes from the name, not from the folder's time on disk, which would be that of the
  // test run.
  EXPECT_EQ(*SicherungsOrdnerDatum("12 2026_12_16 100000", 12), Mittwoch10Uhr());
}

// Gives each test its own backup folder under a temporary directory, limits deleting to that
// directory and records what the status line is told.
class Sicherungen : public ::testing::Test {
 protected:
  void SetUp() override {
    // The roots for deleting are global state. They are set to the temporary directory here and
    // emptied again in TearDown, so that they do not reach into other tests.
    common::LoeschWurzelnSetzen({tmp.path()});
    fenster.verdrahten(Dienste().StatusTextSetzen, "StatusTextSetzen");
  }
  void TearDown() override {
    // The callback leads to the recorder, which is destroyed together with the fixture. A callback
    // left in place would outlive it.
    Dienste().StatusTextSetzen = {};
    common::LoeschWurzelnSetzen({});
  }

  // Without content the folder is still created, which gives the empty backups that the clean-up
  // judges by their day.
  void ordner(const std::string& name, bool mitInhalt = true) {
    fs::create_directories(tmp / "ztSave" / name);
    if (mitInhalt) std::ofstream(tmp / "ztSave" / name / "Daten.xml") << "x";
  }
  // A set puts the names in a fixed order, since directory iteration promises none.
  std::set<std::string> uebrig() const {
    std::set<std::string> namen;
    for (const auto& e : fs::directory_iterator(tmp / "ztSave")) namen.insert(e.path().filename().string());
    return namen;
  }

  TempDir tmp;
  kavro::test::AufrufProtokoll fenster;  // the status line
};

TEST_F(Sicherungen, DeviceTwelveKeepsItsNewestAndNeverTouchesDevice123) {
  // The folders are made out of date order, so keeping the newest cannot come right just by order
  // of creation.
  for (const char* n : {"12 2026_12_01 100000", "12 2026_12_03 100000", "12 2026_12_02 100000", "123 2026_12_01 100000",
                        "123 2026_12_02 100000", "123 2026_12_03 100000", "Notizen 12"})
    ordner(n);
  ordner("12 2026_11_30 090000", false);  // empty, before today: removed
  ordner("12 2026_12_16 080000", false);  // empty, but today's: counts

  // The empty folder of 30 November goes first. Of the remaining four, the two newest stay, 16 and
  // 3 December, and those of 2 and 1 December go, which makes three deleted. Today's empty folder
  // takes one of the two places.
  const auto weg = ZTsaveaufraumen(tmp / "ztSave", 12, 2, Mittwoch10Uhr());
  EXPECT_EQ(weg.size(), 3u);
  const std::set<std::string> erwartet = {"12 2026_12_03 100000",  "12 2026_12_16 080000",  "123 2026_12_01 100000",
                                          "123 2026_12_02 100000", "123 2026_12_03 100000", "Notizen 12"};
  EXPECT_EQ(uebrig(), erwartet);

  // Device 123 with the same count keeps two of its own and nothing else changes.
  ZTsaveaufraumen(tmp / "ztSave", 123, 2, Mittwoch10Uhr());
  // Device 123 has three backups and loses the one of 1 December. The two left to device 12 are
  // not counted against it.
  const std::set<std::string> danach = {"12 2026_12_03 100000", "12 2026_12_16 080000", "123 2026_12_02 100000",
                                        "123 2026_12_03 100000", "Notizen 12"};
  EXPECT_EQ(uebrig(), danach);
  // Each clean-up that deletes says so in the status line.
  const std::string meldung = "StatusTextSetzen(" + texts::GetTextSprache(2583) + ")";
  // Two calls deleted four folders and left two messages: the text is shown once per clean-up, not
  // once per folder.
  EXPECT_EQ(fenster.von("StatusTextSetzen"), (std::vector<std::string>{meldung, meldung}));
}

// Two backups at a count of two are exactly the limit, and a folder that does not exist is treated
// like one with nothing to delete. Neither case writes to the status line.
TEST_F(Sicherungen, NoMoreThanTheCountMeansNothingIsDeleted) {
  ordner("12 2026_12_01 100000");
  ordner("12 2026_12_02 100000");
  EXPECT_TRUE(ZTsaveaufraumen(tmp / "ztSave", 12, 2, Mittwoch10Uhr()).empty());
  EXPECT_EQ(uebrig().size(), 2u);
  EXPECT_TRUE(ZTsaveaufraumen(tmp / "fehlt", 12, 2, Mittwoch10Uhr()).empty());
  EXPECT_EQ(fenster.anzahl("StatusTextSetzen"), 0u);
}

// ---------------------------------------------------------------- channel pictures

class Kanalbilder : public DatenHolenTest {
 protected:
  // Teletext editing has to be on, or no pictures are read at all. The colour is the device's
  // default, which a picture without a stored background colour takes over.
  void SetUp() override {
    DatenHolenTest::SetUp();
    common::Zustand().oKavro.VideotextBearbeiten = true;
    common::Zustand().oKavro.KanalBildFarbeHintergrund = 0x123456;
  }
  // The stream is closed when the statement ends, so the bytes are on disk for whatever call comes
  // next. Binary mode writes them unchanged.
  static void datei(const fs::path& p, const std::string& inhalt) { std::ofstream(p, std::ios::binary) << inhalt; }
};

TEST_F(Kanalbilder, SavedPicturesReadBackTheSame) {
  common::KavroZustand& z = common::Zustand();
  // An old section of another spelling goes when the pictures are saved.
  (void)z.iniGeraeteNr->writeString("CHANNELPIC7", "From", "300.00");
  // This picture differs from the defaults in nearly every field, so a field lost on the way
  // through the INI shows up in the comparison at the end.
  common::RKanalbilder a;
  a.VonSeite = 100;
  a.VonUnterseite = 1;
  a.BisSeite = 199;
  a.BisUnterseite = 12;
  a.Hintergrund = "BG_Nachrichten.jpg";
  a.Hintergrundfarbe = 0xFF00;
  a.Schriftfarbe = 7;
  a.StandardLayout = false;
  a.Schrift = "Arial";
  a.TafelLeft = 40;
  // No background name is set, so the section must not get a "Background" key.
  common::RKanalbilder b;
  b.VonSeite = 200;
  b.BisSeite = 205;
  b.Hintergrundfarbe = 3;
  // A picture without an end page is incomplete: it gets no section, and the list has two entries
  // instead of three once it is read again.
  common::RKanalbilder ohneBis;
  ohneBis.VonSeite = 400;
  // Four files for the tidying: a background in use, an unused one in both folders, and a picture
  // without the "BG_" prefix. The unused background is removed twice, and the last file stays
  // because its name does not mark it as a background.
  datei(fs::path(z.pfad.DataGeraet) / "BG_Nachrichten.jpg", "bild");
  datei(fs::path(z.pfad.DataGeraet) / "BG_alt.jpg", "alt");
  datei(fs::path(z.pfad.Duplikat_Data) / "BG_alt.jpg", "alt");
  datei(fs::path(z.pfad.DataGeraet) / "Logo.jpg", "kein Hintergrund");
  z.Kanalbilder = {a, b, ohneBis};

  ASSERT_TRUE(KanalbilderSpeichern(true));
  // Page and subpage are joined by a dot with the subpage in two digits, so page 100 and subpage 1
  // become "100.01" and not "100.1".
  EXPECT_EQ(z.iniGeraeteNr->readString("Channelpic0", "From"), "100.01");
  EXPECT_EQ(z.iniGeraeteNr->readString("Channelpic0", "To"), "199.12");
  EXPECT_FALSE(z.iniGeraeteNr->sectionExists("Channelpic2"));
  EXPECT_FALSE(z.iniGeraeteNr->sectionExists("CHANNELPIC7"));
  EXPECT_FALSE(z.iniGeraeteNr->valueExists("Channelpic1", "Background"));
  // The changed background went into the archive with its file date.
  EXPECT_EQ(common::DateiLesen(fs::path(z.pfad.Duplikat_Data) / "BG_Nachrichten.jpg"), "bild");
  EXPECT_EQ(z.iniGeraeteNr->readString("Channelpic0", "FileDate").size(), 15u);
  // Unused backgrounds are gone from both folders; other files stay.
  EXPECT_FALSE(fs::exists(fs::path(z.pfad.DataGeraet) / "BG_alt.jpg"));
  EXPECT_FALSE(fs::exists(fs::path(z.pfad.Duplikat_Data) / "BG_alt.jpg"));
  EXPECT_TRUE(fs::exists(fs::path(z.pfad.DataGeraet) / "BG_Nachrichten.jpg"));
  EXPECT_TRUE(fs::exists(fs::path(z.pfad.DataGeraet) / "Logo.jpg"));

  // Copied after saving, because the comparison includes Dateidatum, which the test itself never
  // sets, while the INI now holds a date for the first picture. KanalbilderHolen then replaces the
  // list.
  const std::vector<common::RKanalbilder> gespeichert(z.Kanalbilder.begin(), z.Kanalbilder.begin() + 2);
  KanalbilderHolen();
  // The loop below indexes both entries, so a shorter list has to end the test here.
  ASSERT_EQ(z.Kanalbilder.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const common::RKanalbilder& s = gespeichert[i];
    const common::RKanalbilder& g = z.Kanalbilder[i];
    // Tying the fields compares them in one step, what was read on the left and what was saved on
    // the right.
    EXPECT_EQ(std::tie(g.VonSeite, g.VonUnterseite, g.BisSeite, g.BisUnterseite, g.Hintergrund, g.Hintergrundfarbe,
                       g.Schriftfarbe, g.StandardLayout, g.Schrift, g.Dateidatum, g.TafelLeft),
              std::tie(s.VonSeite, s.VonUnterseite, s.BisSeite, s.BisUnterseite, s.Hintergrund, s.Hintergrundfarbe,
                       s.Schriftfarbe, s.StandardLayout, s.Schrift, s.Dateidatum, s.TafelLeft));
  }
}

TEST_F(Kanalbilder, ABackgroundNameReachingOutOfTheDeviceFolderIsNeverCopied) {
  common::KavroZustand& z = common::Zustand();
  const fs::path geraet = z.pfad.DataGeraet;
  const fs::path archiv = z.pfad.Duplikat_Data;
  // The file really exists beside the device folder, so a copy would find its source. Joined to
  // the archive folder, the same name would land beside the archive, and that is where the test
  // looks. Saving still succeeds; the background is just not archived.
  datei(geraet.parent_path() / "fremd.jpg", "fremd");
  common::RKanalbilder b;
  b.VonSeite = 100;
  b.BisSeite = 101;
  b.Hintergrund = "../fremd.jpg";
  z.Kanalbilder = {b};
  ASSERT_TRUE(KanalbilderSpeichern(true));
  EXPECT_FALSE(fs::exists(archiv.parent_path() / "fremd.jpg"));
  EXPECT_EQ(z.iniGeraeteNr->readString("Channelpic0", "FileDate"), "") << "nothing was archived";
}

TEST_F(Kanalbilder, MissingKeysTakeTheirDefaultsAndTeletextOffReadsNone) {
  common::KavroZustand& z = common::Zustand();
  (void)z.iniGeraeteNr->writeString("chAnnelPic", "From", "150.03");
  (void)z.iniGeraeteNr->writeString("Kanal", "From", "160.00");
  // The section "chAnnelPic" counts despite its spelling and without a number, while "Kanal" does
  // not, so one picture comes back.
  KanalbilderHolen();
  ASSERT_EQ(z.Kanalbilder.size(), 1u);
  const common::RKanalbilder& b = z.Kanalbilder[0];
  // "150.03" is split at the dot into page 150 and subpage 3. Without a "To" key the end page is
  // 0, which reading accepts although saving would leave such a picture out.
  EXPECT_EQ(b.VonSeite, 150);
  EXPECT_EQ(b.VonUnterseite, 3);
  EXPECT_EQ(b.BisSeite, 0);
  // The default colour comes from the device's settings and not from a constant; the value is the
  // one from SetUp.
  EXPECT_EQ(b.Hintergrundfarbe, 0x123456);
  EXPECT_EQ(b.Schriftfarbe, 0);
  EXPECT_TRUE(b.StandardLayout);
  EXPECT_EQ(b.TafelLeft, -1);

  // With teletext off, reading empties the list instead of leaving the old entries in it.
  z.oKavro.VideotextBearbeiten = false;
  KanalbilderHolen();
  EXPECT_TRUE(z.Kanalbilder.empty());
  // Unchanged pictures are not written.
  EXPECT_TRUE(KanalbilderSpeichern(false));
  // The list is empty by now, so a real save would have removed this section. That it still stands
  // shows nothing was written.
  EXPECT_TRUE(z.iniGeraeteNr->sectionExists("chAnnelPic"));
}

// ---------------------------------------------------------------- special items

class SonderDaten : public DatenHolenTest {
 protected:
  void SetUp() override {
    DatenHolenTest::SetUp();
    common::KavroZustand& z = common::Zustand();
    // Two players with different numbers, since the items created further down depend on how many
    // there are.
    z.Player = {common::RPlayer{}, common::RPlayer{}};
    z.Player[1].Nr = 2;
  }
};

// Each case starts with B, D and S0 in use and four encoder keys set, then runs SonderDatenAnlegen
// once. Firmware 450 reaches FwSonder at 400 but not FwLogo at 457, so A, C and S1 are made and L
// is not. Keys follow the items in use: B, D and S0 gain one, and A loses its own because the new
// item A has BildNr "0".
TEST_F(SonderDaten, ItemsSwitchesAndEncoderKeysByFirmwareAndSlotWords) {
  constexpr std::int32_t A = 65280, B = 65281, C = 65282, D = 65283, S0 = 65024, S1 = 65025, L = 64768,
                         P1 = 100000, P2 = 100001;
  struct Fall {
    const char* name;
    int firmware;
    bool offline;
    int controlerArt;
    int cluster;
    std::array<std::uint32_t, 12> slots;
    bool leererPlan;
    std::set<std::int32_t> neu;          // items created
    std::set<std::int32_t> bildNrNull;   // items whose BildNr ends as "0"
    bool logos;
    std::set<std::string> schluessel;  // [Encoder] keys left
  };
  const std::array<std::uint32_t, 12> keine{};
  // In these words the low byte decides about the input: 1, 2 and 3 give one, 0 and 4 do not. The
  // high byte decides about logos, where 0x01 offers them and 0x02 does not. Indexes 1 to 4 belong
  // to A to D, 9 and 10 to S0 and S1.
  std::array<std::uint32_t, 12> gemischt{};
  gemischt[1] = 0x0102;  // A: an input, logos
  gemischt[2] = 0x0004;  // B: no input (in use: its BildNr goes to 0)
  gemischt[3] = 0x0000;  // C: no input
  gemischt[4] = 0x0201;  // D: an input (stays in use), no logos
  gemischt[9] = 0x0003;  // S0: an input (stays in use)
  gemischt[10] = 0x0104;  // S1: no input; logo bits count only for A..D
  // With an empty plan the keys lead instead of the items: key A stays, and the new item A gets a
  // BildNr other than "0". With slot words, B's BildNr goes to "0" but its key is still written.
  // The offline device gets its special items at firmware 0, yet not L. Kind 12 with cluster 16
  // handles A alone, so B, D and S0 keep their BildNr and gain no keys.
  const Fall faelle[] = {
      {"old firmware", 300, false, 14, 16, keine, false, {}, {}, true, {"A", "ALogo", "BLogo", "PlayerLogo"}},
      {"special items, no logos yet", 450, false, 14, 16, keine, false, {A, C, S1}, {A, C, S1}, true,
       {"B", "D", "S0", "ALogo", "BLogo", "PlayerLogo"}},
      {"empty plan keeps the keys", 450, false, 14, 16, keine, true, {A, C, S1}, {C, S1}, true,
       {"A", "ALogo", "BLogo", "PlayerLogo"}},
      {"slot words decide", 500, false, 14, 16, gemischt, false, {A, C, S1, L, P1, P2}, {A, B, C, S1, L, P1, P2},
       true, {"B", "D", "S0", "ALogo", "PlayerLogo"}},
      {"no slot offers logos", 500, false, 14, 16, keine, false, {A, C, S1, L, P1, P2},
       {A, B, C, D, S0, S1, L, P1, P2}, false, {"B", "D", "S0"}},
      {"virtual device has everything", 0, true, 14, 16, keine, false, {A, C, S1}, {A, C, S1}, true,
       {"B", "D", "S0", "ALogo", "BLogo", "PlayerLogo"}},
      {"kind 12, cluster 1", 500, false, 12, 1, keine, false, {}, {}, true, {"A", "ALogo", "BLogo", "PlayerLogo"}},
      {"kind 12: only A", 500, false, 12, 16, keine, false, {A}, {A}, false, {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // The old tables are released before new ones open on the same folder; a plain assignment
    // would build the new ones first.
    tabellen.reset();
    tabellen = std::make_unique<PlanTabellen>(tmp / "tabellen");
    // A BildNr equal to the item's own number is not "0", and that is what marks the three as in
    // use.
    for (const std::int32_t nr : {B, D, S0}) tabellen->Inhalt(nr, true, nr);  // in use
    common::KavroZustand& z = common::Zustand();
    (void)z.iniGeraeteNr->eraseSection("Encoder");
    for (const char* k : {"A", "ALogo", "BLogo", "PlayerLogo"}) (void)z.iniGeraeteNr->writeBool("Encoder", k, true);
    common::KavroGeraet& k = z.oKavro;
    k.Firmware = f.firmware;
    k.Offline = f.offline;
    k.ControlerArt = f.controlerArt;
    k.Clustergroesse = f.cluster;
    k.SlotWoerter = f.slots;
    // The version limits are global, so they are reset and filled anew for each case before the
    // items are made.
    common::RFirmwareVersion& fw = common::FirmwareVersion();
    fw = {};
    fw.FwAudio = 420;
    fw.FwSonder = 400;
    fw.FwLogo = 457;
    fw.FwSlot = 500;
    // Both flags start as true, so a case that expects false proves they were switched off.
    Plan().LogosVerfuegbar = Plan().BannerVerfuegbar = true;

    SonderDatenAnlegen(f.leererPlan);

    std::set<std::int32_t> neu, null;
    for (const std::int32_t nr : {A, B, C, D, S0, S1, L, P1, P2}) {
      common::cDaten d;
      if (!d.LadenDatenID(nr)) continue;
      // These three were put into the tables beforehand, so finding them says nothing about what
      // was created.
      if (nr != B && nr != D && nr != S0) neu.insert(nr);
      if (d.BildNr == "0") null.insert(nr);
      // Names are checked on created items alone; those in use keep whatever name they were given.
      // The logo base has a fixed text, the others a common text followed by their own
      // designation.
      if (f.neu.count(nr)) {
        EXPECT_EQ(d.Name, nr == L ? texts::PVariablen.StandardLogo
                                  : texts::GetTextSprache(1054) + " " + common::SonderNrInText(nr));
      }
    }
    EXPECT_EQ(neu, f.neu);
    EXPECT_EQ(null, f.bildNrNull);
    EXPECT_EQ(Plan().LogosVerfuegbar, f.logos);
    EXPECT_EQ(Plan().BannerVerfuegbar, f.logos);
    const auto keys = z.iniGeraeteNr->readSection("Encoder");
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), f.schluessel);
    // Special items go into folder -1, the logo base into none.
    auto& links = PlanTabellen::Offen(tabellen->form().dSetDatenVerzeichnis());
    std::set<std::int32_t> inOrdner;
    for (links.first(); !links.eof(); links.next())
      if (links.asInteger("VerzeichnisID").valueOr(0) == -1) inOrdner.insert(links.asInteger("DatenID").valueOr(0));
    // The folder links must match the created items exactly, so an item already in use that had
    // been linked into folder -1 would fail the comparison too.
    std::set<std::int32_t> ohneBasis = f.neu;
    ohneBasis.erase(L);
    EXPECT_EQ(inOrdner, ohneBasis);
  }
}

// Items made at an English first start read "Standard picture" and
// "Encoder A"; after a switch to German they take the German names, while a
// name the operator gave stays as it is.
TEST_F(SonderDaten, TheProgramsNamesFollowTheLanguage) {
  constexpr std::int32_t A = 65280, B = 65281, L = 64768;
  common::KavroZustand& z = common::Zustand();
  z.oKavro.Offline = true;  // every item is made
  common::RFirmwareVersion& fw = common::FirmwareVersion();
  fw = {};
  // Firmware limits apply to L even offline, as the "virtual device" case shows, so the limit is
  // set to 0 to have L made as well.
  fw.FwLogo = 0;
  // Texts come from two places: GetTextSprache follows the offset, while PVariablen holds texts
  // filled in beforehand. A change of language needs both calls.
  texts::SprachOffsetSetzen(texts::kOffsetEnglisch);
  texts::VariablenFuellen(texts::PVariablen, texts::kOffsetEnglisch);
  SonderDatenAnlegen(false);
  common::cDaten().FeldAendernDatenID(B, "Name", common::Wert{std::string("Studio")});
  // An input named while its code was not read, and player 1's standard
  // picture sent under the program's name.
  constexpr std::int32_t C = 65282, Bild = 4000;
  // The name ends in a blank with no letter behind it. It still counts as the program's own name
  // and is completed to end in " C" after the switch.
  common::cDaten().FeldAendernDatenID(C, "Name", common::Wert{texts::GetTextSprache(1054, texts::kOffsetEnglisch) + " "});
  z.Player = {{1, common::TPlayerTyp::P_MPEG2}};
  z.Player[0].Standardbild = Bild;
  common::cDaten bild;
  bild.DatenID = Bild;
  // Marks the item as a new one, so that Speichern adds it under the number given.
  bild.Neu = true;
  bild.Name = "Kavro-Default Image (P 1)";
  bild.Grafik = true;
  bild.Speichern();
  struct Fall {
    std::int32_t nr;
    std::string englisch, deutsch;
  };
  // The expected texts are fetched with an explicit language, so they do not change when the
  // program's language is switched between the two loops.
  const Fall faelle[] = {{L, "Standard picture", "Standard-Bild"},
                         {A, texts::GetTextSprache(1054, texts::kOffsetEnglisch) + " A",
                          texts::GetTextSprache(1054, texts::kOffsetDeutsch) + " A"},
                         {B, "Studio", "Studio"},
                         {C, texts::GetTextSprache(1054, texts::kOffsetEnglisch) + " ",
                          texts::GetTextSprache(1054, texts::kOffsetDeutsch) + " C"},
                         {Bild, "Kavro-Default Image (P 1)", "Kavro-Standardbild (P 1)"}};
  // An item that is not there yields a text no case expects, so it shows as a wrong name and not
  // as an empty one.
  const auto name = [](std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr) ? d.Name : std::string("<fehlt>");
  };
  // Checks the starting point first; without it, names that were German from the beginning would
  // pass as well.
  for (const Fall& f : faelle) EXPECT_EQ(name(f.nr), f.englisch) << f.nr;
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  texts::VariablenFuellen(texts::PVariablen, texts::kOffsetDeutsch);
  SonderNamenSprachePruefen();
  for (const Fall& f : faelle) EXPECT_EQ(name(f.nr), f.deutsch) << f.nr;
  SonderNamenSprachePruefen();  // a second call changes nothing
  for (const Fall& f : faelle) EXPECT_EQ(name(f.nr), f.deutsch) << f.nr;
}

// ---------------------------------------------------------------- catalogue

class Katalogabgleich : public DatenHolenTest {
 protected:
  // The lists overlap on purpose: 5 is on the device and in the archive, 9 on the device only, 6
  // in the archive only, and 7 is known to the catalogue alone. The job list is shared between
  // tests, so it is emptied here and again in TearDown.
  void SetUp() override {
    DatenHolenTest::SetUp();
    Auftraege().ListeLeeren();
    common::KavroZustand& z = common::Zustand();
    z.Geraetespeicher = {eintrag(5), eintrag(9)};
    z.ArchivSpeicher = {eintrag(5), eintrag(6)};
    for (const std::int32_t nr : {5, 6, 7}) tabellen->Inhalt(nr);
    // Logo 64770 (BildNr 2) is in neither file list; a block row shows it.
    tabellen->Inhalt(64770, true, 2);
    const std::int32_t block = tabellen->Block("Nachrichten");
    // The two rows read back as 103 and 101. The 3 belongs to the logo with BildNr 2, so deleting
    // item 64770 turns 103 into 100 and leaves 101 alone.
    tabellen->Posten(block, 1, 5, 250, 3);
    tabellen->Posten(block, 2, 5, 250, 1);
  }
  void TearDown() override {
    Auftraege().ListeLeeren();
    DatenHolenTest::TearDown();
  }
  // Equal frame counts on both sides make device and archive copy agree; passing another count
  // makes the copy a changed one.
  static common::DatenArray eintrag(std::int32_t nr, std::int32_t frames = 250) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Name = "Clip " + std::to_string(nr);
    e.Frames = frames;
    return e;
  }
  // Loads into a new object, so the answer comes from the tables as they are now.
  static bool da(std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr);
  }
  std::vector<std::int32_t> logos() {
    std::vector<std::int32_t> l;
    auto& d = PlanTabellen::Offen(tabellen->form().dSetDatenBlock());
    for (d.first(); !d.eof(); d.next()) l.push_back(d.asInteger("Eigenschaften").valueOr(0));
    return l;
  }
};

TEST_F(Katalogabgleich, ItemsGoneFromDeviceAndArchiveAreDeletedWithTheFirstReason) {
  // The argument says that the device list was really read. Only then does an item's absence from
  // it count as a loss.
  ProofGeraetespeicherArchivtxt(true);
  EXPECT_TRUE(da(9));  // new on the device
  EXPECT_TRUE(da(5));
  EXPECT_TRUE(da(6));  // still in the archive
  EXPECT_FALSE(da(7));
  EXPECT_FALSE(da(64770));
  // 7 and 64770 are both deleted, but the caption keeps the first one, 7, and is not overwritten
  // by the second.
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(902) + " 7" + texts::GetTextSprache(1245));
  EXPECT_TRUE(Plan().bDatenGeaendert);
  // The row that showed the logo shows none; the other keeps its logo.
  EXPECT_EQ(logos(), (std::vector<std::int32_t>{100, 101}));
  // The device's new item sits in folder 0; 9 is not in the archive.
  auto& links = PlanTabellen::Offen(tabellen->form().dSetDatenVerzeichnis());
  int imOrdnerNull = 0;
  // Unreadable numbers fall back to 0 and -9, neither of which is looked for, so a damaged link is
  // not counted. The counter also catches a doubled link, which a plain search would miss.
  for (links.first(); !links.eof(); links.next())
    if (links.asInteger("DatenID").valueOr(0) == 9 && links.asInteger("VerzeichnisID").valueOr(-9) == 0) ++imOrdnerNull;
  EXPECT_EQ(imOrdnerNull, 1);
  // 6 is in the archive without being on the device and is not listed: the list names what the
  // device holds without an archive copy.
  EXPECT_EQ(Plan().NichtArchiviert, std::vector<std::int32_t>{9});
}

// The catalogue's rows show the mark of the item: "nicht archiviert" (Blind)
// for what the device holds without its archive copy, cleared again once
// the archive has it.
TEST_F(Katalogabgleich, ItemsWithoutArchiveCopyAreMarkedOnTheItem) {
  // An item that cannot be loaded reads as not marked.
  const auto blind = [](std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr) && d.Blind;
  };
  common::cDaten alt;
  ASSERT_TRUE(alt.LadenDatenID(5));
  alt.Blind = true;  // marked by an earlier opening
  alt.Speichern();
  ProofGeraetespeicherArchivtxt(true);
  EXPECT_TRUE(blind(9));
  EXPECT_FALSE(blind(5)) << "the archive has 5 again";

  // With the archive copy of 9 the next opening clears its mark; a changed
  // archive copy of 5 (other frames) marks it.
  common::Zustand().ArchivSpeicher = {eintrag(5, 100), eintrag(9)};
  // The device still has 5 with 250 frames against 100 in the archive, so the copy no longer
  // counts as one. The list is built anew by each call, which is why 9 has dropped out of it.
  ProofGeraetespeicherArchivtxt(true);
  EXPECT_FALSE(blind(9));
  EXPECT_TRUE(blind(5));
  EXPECT_EQ(Plan().NichtArchiviert, std::vector<std::int32_t>{5});
}

// Items the opening makes from the device memory list (a clip the catalogue
// lacks, a player's standard picture) take a name longer than the catalogue
// keeps as its first 34 characters and "~" (characters, not bytes); the list
// keeps the whole name.
TEST_F(Katalogabgleich, LongDeviceNamesReachTheCatalogueCut) {
  const std::string lang = "Wetterbericht für Übermorgen, Ölpreis";  // 37 characters, 40 bytes
  // "Wetterbericht für Übermorgen, " has 30 characters, and "Ölpr" brings it to 34 before the "~".
  // A cut after 34 bytes would already end behind the "Ö", because three letters take two bytes
  // each.
  const std::string gekuerzt = "Wetterbericht für Übermorgen, Ölpr~";
  common::KavroZustand& z = common::Zustand();
  z.Geraetespeicher[1].Name = lang;  // 9, new to the catalogue
  common::DatenArray bild = eintrag(8, 1);
  // The longer name shares its first 34 characters with the other one, so both items end up with
  // the same short name.
  bild.Name = lang + " (Standard)";
  bild.Grafik = true;
  z.Geraetespeicher.push_back(bild);
  z.Player = {common::RPlayer{}};
  z.Player[0].Typ = common::TPlayerTyp::P_None;
  // Points the player at item 8, so StandardbilderAusArrayInDatenXML makes it, while 9 is left to
  // the comparison that follows.
  z.Player[0].Standardbild = 8;
  // In the opening's order: the standard pictures first.
  StandardbilderAusArrayInDatenXML();
  ProofGeraetespeicherArchivtxt(true);
  const auto name = [](std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr) ? d.Name : std::string("<none>");
  };
  EXPECT_EQ(name(9), gekuerzt);
  EXPECT_EQ(name(8), gekuerzt);
  EXPECT_EQ(z.Geraetespeicher[1].Name, lang);
}

// A list that says nothing of what the device lost deletes nothing: one that
// could not be read, and the archive's copy a plan worked without the device
// reads (empty, or without items the catalogue holds).
struct UngelesenFall {
  const char* name;
  // Passed on as the argument of the comparison. A list can be read and still say nothing about
  // the device, namely when the plan is worked offline.
  bool gelesen;
  bool offline;
  bool listeLeer;
};

// Inherits the tables and lists of Katalogabgleich, so these cases run against the same items that
// are deleted there when the list is valid.
class KatalogabgleichOhneGeraeteliste : public Katalogabgleich,
                                        public ::testing::WithParamInterface<UngelesenFall> {};

TEST_P(KatalogabgleichOhneGeraeteliste, DeletesNothing) {
  const UngelesenFall& f = GetParam();
  common::KavroZustand& z = common::Zustand();
  z.oKavro.Offline = f.offline;
  if (f.listeLeer) {
    z.Geraetespeicher.clear();
    z.ArchivSpeicher.clear();
  } else {
    // 6, 7 and 64770 are in neither list now. With a device list read online, that would be the
    // reason to delete them.
    z.Geraetespeicher = {eintrag(5)};
    z.ArchivSpeicher = z.Geraetespeicher;
  }
  ProofGeraetespeicherArchivtxt(f.gelesen);
  for (const std::int32_t nr : {5, 6, 7, 64770}) EXPECT_TRUE(da(nr)) << nr;
  EXPECT_TRUE(Plan().sSendenGrundCaption.empty());
  EXPECT_FALSE(Plan().bDatenGeaendert);
  // 103 still carries the logo, so the block rows were not touched either.
  EXPECT_EQ(logos(), (std::vector<std::int32_t>{103, 101}));
}

// The names must be plain letters and digits, because the generator below makes them part of the
// test names and gtest accepts no blanks or dashes there.
INSTANTIATE_TEST_SUITE_P(Listen, KatalogabgleichOhneGeraeteliste,
                         ::testing::Values(UngelesenFall{"UnreadList", false, false, true},
                                           UngelesenFall{"OfflineEmptyArchiveList", true, true, true},
                                           UngelesenFall{"OfflineArchiveListWithoutSixAndSeven", true, true, false}),
                         [](const ::testing::TestParamInfo<UngelesenFall>& i) { return std::string(i.param.name); });

TEST_F(Katalogabgleich, ADifferingArchiveQueuesOneReconcileJob) {
  EXPECT_TRUE(ProofFilesInArchiv());  // 6 is in the archive only
  // Rows are addressed from 1 here, and the ASSERT keeps the test from reaching for a row that
  // does not exist.
  ASSERT_EQ(Auftraege().Anzahl(), 1);
  const common::TObj& a = Auftraege().Zeile(1).Auftrag;
  EXPECT_TRUE(a.ArchivAbgleich && a.GeraeteDatenAuftrag);
  EXPECT_EQ(Auftraege().Zeile(1).Zellen[Spalte::Quelle], texts::GetTextSprache(2584));
  ProofFilesInArchiv();
  EXPECT_EQ(Auftraege().Anzahl(), 1);  // never a second one

  // The earlier job is removed first, so the count of 0 below shows that matching lists queue
  // nothing.
  Auftraege().ListeLeeren();
  common::Zustand().ArchivSpeicher = {eintrag(5), eintrag(9)};
  EXPECT_FALSE(ProofFilesInArchiv());
  EXPECT_EQ(Auftraege().Anzahl(), 0);
}

TEST_F(Katalogabgleich, AMissingStandardPictureQueuesStandardJpgForItsPlayer) {
  common::KavroZustand& z = common::Zustand();
  z.pfad.App = (tmp / "App").string();
  z.Player = {common::RPlayer{}, common::RPlayer{}};
  // The first player needs no job, so the single one queued has to belong to player 2, whose
  // Standardbild of 0 names no picture.
  z.Player[0].Typ = common::TPlayerTyp::P_None;  // any picture passes
  z.Player[1].Nr = 2;
  z.Player[1].Typ = common::TPlayerTyp::P_H264_AC3;
  z.Player[1].Standardbild = 0;
  EXPECT_EQ(StandardbilderAusArrayInDatenXML(), 1);
  ASSERT_EQ(Auftraege().Anzahl(), 1);
  const AuftragsZeile& r = Auftraege().Zeile(1);
  // The job carries the player's own number, 2, and not its index in the list, which is 1.
  EXPECT_EQ(r.Auftrag.PlayerNr, 2);
  EXPECT_TRUE(r.Auftrag.StandardBild);
  EXPECT_EQ(r.Zellen[Spalte::Name], texts::PVariablen.KavroStandardbild + " (" + texts::GetTextSprache(2242) + " 2)");
  EXPECT_EQ(r.Zellen[Spalte::Status], texts::GetTextSprache(2552));
  // A queued picture is also noted as a reason for sending the plan.
  EXPECT_EQ(Plan().sSendenGrundCaption, texts::GetTextSprache(1295));
}

}  // namespace
}  // namespace kavro::exchange::test
