// The program settings page without widgets: the two colour schemes, what a
// scheme, a colour, the time mark, the helper line and the language write
// into the per-PC settings and tell the main window, the backup options, and
// the undo depth check of the dialog's close.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "exchange/BenutzerEinstellungen.h"
#include "planner/FarbSchema.h"
#include "planner/settings/ProgrammEinstellungen.h"
#include "platform/IniFile.h"
#include "support/plandienste/BoxSkript.h"
#include "support/plandienste/HauptfensterFake.h"

namespace kavro::planner::settings {
namespace {

using common::Zustand;
using test::EinstellungsOrdner;

// All three bytes are 255, so the contrast checks hold whichever way round the colour channels are
// packed.
constexpr std::int32_t kWeiss = 0xFFFFFF;
constexpr std::int32_t kSchwarz = 0;

class ProgrammEinstellungenTest : public ::testing::Test {
 protected:
  // The page is a member and so already exists when this body runs. The session gets its user
  // settings file here, before a test makes its first call on the page.
  ProgrammEinstellungenTest() {
    Zustand().iniBenutzer = std::make_shared<platform::IniFile>(benutzerIni());
    seite.Haken.WiederherstellenOrdner = [this](const std::string& o) { wiederherstellen.push_back(o); };
  }
  std::filesystem::path benutzerIni() const { return ordner.pfad() / "Data" / "pc_user.ini"; }
  // Opens the file anew on each call, so it sees what has reached the disk and not what the page
  // holds in memory. The result -12345 means "key missing"; no test writes that number.
  int zahl(const std::string& schluessel) {
    return platform::IniFile(benutzerIni()).readInteger("Einstellungen", schluessel, -12345);
  }

  // Declared first, so the folder exists before the other members and is destroyed after them.
  EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  kavro::test::HauptfensterFake hauptfenster;
  ProgrammEinstellungen seite;
  std::vector<std::string> wiederherstellen;
};

// Scheme indices start at 0, while the failure texts count from 1. An index outside 0 and 1 gives
// null, so callers have to check before they dereference.
TEST(FarbSchema, WerteUndSechzehnSchluessel) {
  const PlanFarben* eins = FarbSchema(0);
  const PlanFarben* zwei = FarbSchema(1);
  ASSERT_TRUE(eins && zwei);
  EXPECT_EQ(FarbSchema(2), nullptr);
  EXPECT_EQ(FarbSchema(-1), nullptr);
  const std::vector<FarbSchluessel> k1 = FarbSchluesselListe(*eins);
  const std::vector<FarbSchluessel> k2 = FarbSchluesselListe(*zwei);
  ASSERT_EQ(k1.size(), 16u);
  // Names are compared by position, so the order of the list is fixed too. FarbeHilfslinie
  // (position 6) and FarbeHilfslin (position 14) are two separate keys: scheme 1 gives them
  // 1636083 and 0.
  const std::vector<std::string> namen = {"Farbe1", "FontFarbe1", "Farbe2", "FontFarbe2", "FarbeEcke",
                                          "FarbeHintergrund", "FarbeHilfslinie", "FontFarbeHilfslinie",
                                          "FarbeManuellStart", "FontFarbeManuellStart", "FarbeAktuell",
                                          "FontFarbeAktuell", "FarbeMarke", "MarkeGroesse", "FarbeHilfslin",
                                          "HilfslinieHoehe"};
  // 16777215 is the same number as kWeiss. Not every entry is a colour: in both schemes
  // MarkeGroesse is 25 and HilfslinieHoehe is 1.
  const std::vector<std::int32_t> werte1 = {8150335, kWeiss,   14727829, kSchwarz, 3355616, 16777215, 1636083, kSchwarz,
                                            3355616, kWeiss,   3355616,  kWeiss,   3355616, 25,       0,       1};
  const std::vector<std::int32_t> werte2 = {255,      kWeiss, 32768,   kWeiss, 65535,    16777215, 0, kWeiss,
                                            16711680, kWeiss, 8421504, kSchwarz, 16711680, 25,     0, 1};
  for (std::size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(k1[i].Name, namen[i]);
    EXPECT_EQ(k1[i].Wert, werte1[i]) << "Schema 1: " << namen[i];
    EXPECT_EQ(k2[i].Wert, werte2[i]) << "Schema 2: " << namen[i];
  }
}

// The whole call list is compared, which fixes the order and rules out further calls. 16711680 and
// 25 are FarbeMarke and MarkeGroesse of the second scheme, 0 and 1 its FarbeHilfslin and
// HilfslinieHoehe.
TEST_F(ProgrammEinstellungenTest, Schema2SchreibtAlleSchluesselUndMaltOhneLesen) {
  seite.Laden();
  seite.SchemaWaehlen(1);
  for (const FarbSchluessel& k : FarbSchluesselListe(*FarbSchema(1))) EXPECT_EQ(zahl(std::string(k.Name)), k.Wert) << k.Name;
  EXPECT_EQ(hauptfenster.protokoll.aufrufe,
            (std::vector<std::string>{"MarkeEinstellen(16711680, 25)", "HilfslinieSetzen(0, 1)", "FarbenLaden(false)"}));
}

// Index -1 stands for no scheme: the page then writes the values it took over in Laden, so the two
// settings have to be stored before that call. MarkeGroesse was never stored, and its default of
// 25 is written along with them.
TEST_F(ProgrammEinstellungenTest, OhneSchemaWerdenDieAktuellenFarbenGeschrieben) {
  exchange::BenutzerEinstellungen::Offen().schreiben("Einstellungen", "Farbe1", 1234);
  exchange::BenutzerEinstellungen::Offen().schreiben("Einstellungen", "HilfslinieHoehe", 4);
  seite.Laden();
  seite.SchemaWaehlen(-1);
  EXPECT_EQ(zahl("Farbe1"), 1234);
  EXPECT_EQ(zahl("HilfslinieHoehe"), 4);
  EXPECT_EQ(zahl("MarkeGroesse"), 25);
}

// With an empty settings file the page falls back to the values of FarbSchema(0).
TEST_F(ProgrammEinstellungenTest, OhneFarbe1ZeigtDieSeiteSchema1) {
  seite.Laden();
  EXPECT_EQ(seite.Wert("Farbe1"), 8150335);
  EXPECT_EQ(seite.Wert("FarbeAktuell"), 3355616);
}

TEST_F(ProgrammEinstellungenTest, HintergrundGibtDerBeschriftungDenKontrast) {
  seite.Laden();
  struct Fall {
    std::int32_t hintergrund, schrift;
  };
  // The log is cleared on each pass, so exactly one repaint per choice is expected. It is
  // FarbenLaden(true) here, whereas choosing a scheme sends false.
  for (const Fall f : {Fall{kSchwarz, kWeiss}, Fall{kWeiss, kSchwarz}}) {
    hauptfenster.protokoll.leeren();
    seite.FarbeWaehlen("FarbeManuellStart", f.hintergrund);
    EXPECT_EQ(zahl("FarbeManuellStart"), f.hintergrund);
    EXPECT_EQ(zahl("FontFarbeManuellStart"), f.schrift);
    EXPECT_EQ(seite.Wert("FontFarbeManuellStart"), f.schrift);
    EXPECT_EQ(hauptfenster.protokoll.aufrufe, (std::vector<std::string>{"FarbenLaden(true)"}));
  }
  // A row without a label writes its one key; a label colour only itself.
  seite.FarbeWaehlen("FarbeEcke", kSchwarz);
  // Still missing: FarbeEcke has no label colour, and no key is invented for one.
  EXPECT_EQ(zahl("FontFarbeEcke"), -12345);
  seite.FarbeWaehlen("FontFarbe1", 0x123456);
  EXPECT_EQ(zahl("FontFarbe1"), 0x123456);
  // The page shows 8150335 for Farbe1, yet the key is absent. Defaults filled in by Laden do not
  // reach the file by themselves.
  EXPECT_EQ(zahl("Farbe1"), -12345);
}

// Each setter writes its own key but sends the window the full pair, taking the other half from
// the page. The first mark call therefore carries the default size 25, the second the colour 255
// set just before; the helper line does the same with height 1 and colour 65280.
TEST_F(ProgrammEinstellungenTest, MarkeUndHilfslinie) {
  seite.Laden();
  seite.MarkeFarbe(0x0000FF);
  seite.MarkeGroesse(40);
  seite.HilfslinieFarbe(0x00FF00);
  seite.HilfslinieHoehe(3);
  EXPECT_EQ(zahl("FarbeMarke"), 0x0000FF);
  EXPECT_EQ(zahl("MarkeGroesse"), 40);
  EXPECT_EQ(zahl("FarbeHilfslin"), 0x00FF00);
  EXPECT_EQ(zahl("HilfslinieHoehe"), 3);
  EXPECT_EQ(hauptfenster.protokoll.aufrufe,
            (std::vector<std::string>{"MarkeEinstellen(255, 25)", "MarkeEinstellen(255, 40)",
                                      "HilfslinieSetzen(65280, 1)", "HilfslinieSetzen(65280, 3)"}));
  // A scheme puts the helper line back to black and one pixel.
  seite.SchemaWaehlen(0);
  EXPECT_EQ(zahl("FarbeHilfslin"), 0);
  EXPECT_EQ(zahl("HilfslinieHoehe"), 1);
}

TEST_F(ProgrammEinstellungenTest, SpracheSchreibtUndSchaltet) {
  // The file gets the language as a word, the main window gets a number: index 1 becomes
  // "Englisch" and 10000, index 0 becomes "Deutsch" and 0. Laden is not needed first.
  seite.SpracheWaehlen(1);
  EXPECT_EQ(platform::IniFile(benutzerIni()).readString("Einstellungen", "Sprache", ""), "Englisch");
  seite.SpracheWaehlen(0);
  EXPECT_EQ(platform::IniFile(benutzerIni()).readString("Einstellungen", "Sprache", ""), "Deutsch");
  EXPECT_EQ(hauptfenster.protokoll.von("SprachEinstellung"),
            (std::vector<std::string>{"SprachEinstellung(10000)", "SprachEinstellung(0)"}));
}

TEST_F(ProgrammEinstellungenTest, LoeschenNachfragenSofort) {
  seite.LoeschenNachfragen(false);
  // A stored 0 differs from the -12345 of a missing key, so this shows that the switch was written
  // at once.
  EXPECT_EQ(zahl("LoeschenNachfragen"), 0);
}

TEST_F(ProgrammEinstellungenTest, Sicherungen) {
  // Text that is no number is refused with false, and the count in the session keeps its 30.
  EXPECT_FALSE(seite.SicherungAnzahl("zehn"));
  EXPECT_EQ(Zustand().pfad.SicherungAnzahl, 30);
  EXPECT_TRUE(seite.SicherungAnzahl("12"));
  EXPECT_EQ(Zustand().pfad.SicherungAnzahl, 12);

  // The path is kept in two forms: the INI stores the relative text as given, the session holds it
  // resolved against the program folder.
  ASSERT_TRUE(seite.SicherungsPfadWaehlen(".\\Sicherung"));
  EXPECT_EQ(Zustand().pfad.ztsave, (ordner.pfad() / "Sicherung").string());
  EXPECT_EQ(platform::IniFile(ordner.deck()).readString("Sicherung", "Pfad", ""), ".\\Sicherung");

  seite.SicherungsPfadZuruecksetzen();
  ASSERT_EQ(boxen.gefragt.size(), 1u) << "the missing folder is reported";
  const std::string ztsave = (ordner.pfad() / "ztSave").string();
  EXPECT_EQ(Zustand().pfad.ztsave, ztsave);
  EXPECT_TRUE(std::filesystem::is_directory(ztsave)) << "the check creates the missing folder";
  // The key is emptied and not deleted; a deleted one would return "<fehlt>".
  EXPECT_EQ(platform::IniFile(ordner.deck()).readString("Sicherung", "Pfad", "<fehlt>"), "");
  // Choosing and resetting both call the hook once, with the resolved path.
  EXPECT_EQ(wiederherstellen, (std::vector<std::string>{(ordner.pfad() / "Sicherung").string(), ztsave}));
}

TEST(UndoAnzahl, Pruefung) {
  struct Fall {
    std::string text;
    std::int32_t anzahl;
    int meldung, titel;
  };
  // Zero is a valid depth, a negative number gives messages 586 and 587, and text that is no
  // number, the empty one included, gives 588 and 589. Refused input also yields a count of 0, so
  // only a message number other than 0 tells it from a real "0".
  const Fall faelle[] = {{"10", 10, 0, 0}, {"0", 0, 0, 0}, {"-1", 0, 586, 587}, {"zehn", 0, 588, 589}, {"", 0, 588, 589}};
  for (const Fall& f : faelle) {
    const UndoPruefung p = UndoAnzahlPruefen(f.text);
    EXPECT_EQ(p.Anzahl, f.anzahl) << f.text;
    EXPECT_EQ(p.Text, f.meldung) << f.text;
    EXPECT_EQ(p.Titel, f.titel) << f.text;
  }
}

}  // namespace
}  // namespace kavro::planner::settings
