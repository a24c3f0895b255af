// One reconcile action: the grid's choices and texts without a window, every
// kind and choice carried out against the fake device with a temporary
// archive, the same listed in check mode (nothing touched), and the mixing
// formula in both directions with parts that are no bare names.
#include "MasterUmgebung.h"

#include "apps/KavroSync/AbgleichAktionen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Geraeteliste.h"
#include "exchange/Verbinden.h"
#include "platform/IniFile.h"
#include "support/TabellenImSpeicher.h"

#include <algorithm>
#include <functional>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::Code;
using test::Eintrag;
using test::kMpeg2;
using test::kTyp;
using test::lies;
using test::schreibe;
using texts::GetTextSprache;

// The six rows stay in one grid, so a case's index in faelle is also its row number. The checks
// after the loop rely on this: row 1 is the wrong version, row 3 the logo deletion, row 4 the logo
// to send and row 5 the mixing formula. A new case belongs at the end, or those numbers shift.
TEST(AbgleichGridTest, ChoicesTextsAndTheChoiceOfARow) {
  test::TempDir tmp;
  texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
  struct Fall {
    TAktion aktion;
    TAuswahl auswahl;
    // The order counts: AuswahlIndex is used as an index into this list, so the texts must stand
    // as the combo shows them.
    std::vector<std::string> angeboten;
    std::string status;
    // Stays empty for a blind file and for a formula taken from the device, although both are
    // valid choices of their rows.
    std::string aktionZelle;
  };
  const std::vector<Fall> faelle = {
      {TAktion::akNichtImArchiv, TAuswahl::auBlindDatei, {"Löschen", "Blind-Datei erzeugen"}, "Datei NICHT in Archiv", ""},
      {TAktion::akFalscheVersion, TAuswahl::auUebernehmen, {"Löschen", "Übernehmen"}, "Falsche Datei-Version", "Übernehmen"},
      {TAktion::akNichtImGeraet, TAuswahl::auLoeschen, {"Löschen", "Übernehmen"}, "Datei NICHT in Gerätespeicher", "Löschen"},
      {TAktion::akLogoLoeschen, TAuswahl::auLoeschen, {"Löschen"}, "Logo von Gerät löschen", "Löschen"},
      {TAktion::akLogoSenden, TAuswahl::auUebernehmen, {"Übernehmen"}, "Logo zum Gerät übertragen", "Übernehmen"},
      {TAktion::akMischformel, TAuswahl::auMischformelVomGeraet,
       {"Mischformel aus Archiv übernehmen", "Mischformel von Gerät übernehmen"}, "Mischformel korrigieren", ""},
  };
  AbgleichGrid grid;
  for (const Fall& f : faelle) {
    // Each row carries number 7, which gives "0007.ts" or "0007.mpg" for a clip and "07.ELG" for a
    // logo.
    grid.Anhaengen(PMPEG{7, "Name", f.auswahl, f.aktion, false}, GetTextSprache(AktionTextNr(f.aktion)), tmp.path());
    const std::size_t zeile = grid.Anzahl() - 1;
    EXPECT_EQ(grid.AuswahlTexte(zeile), f.angeboten) << static_cast<int>(f.aktion);
    EXPECT_EQ(grid.Zeilen()[zeile].status, f.status);
    EXPECT_EQ(grid.Zeilen()[zeile].aktionText, f.aktionZelle);
    // The combo starts on the row's choice.
    EXPECT_EQ(f.angeboten[static_cast<std::size_t>(grid.AuswahlIndex(zeile))],
              GetTextSprache(AuswahlTextNr(f.auswahl)));
  }
  // A clip row shows the ".ts" name until a ".mpg" exists; a logo row its file.
  EXPECT_EQ(grid.Zeilen()[1].pfad, (tmp.path() / "0007.ts").string());
  EXPECT_EQ(grid.Zeilen()[4].pfad, (tmp.path() / "07.ELG").string());

  // Choosing: "Löschen" clears the path, "Übernehmen" takes the ".mpg" once it exists.
  EXPECT_TRUE(grid.cmbAuswahlChange(1, "Löschen", tmp.path()));
  EXPECT_EQ(grid.Zeilen()[1].eintrag.Auswahl, TAuswahl::auLoeschen);
  EXPECT_EQ(grid.Zeilen()[1].aktionText, "Löschen");
  EXPECT_TRUE(grid.Zeilen()[1].pfad.empty());
  // The file has to exist before the choice is made again, because the path is worked out during
  // the change. Row 1 showed "0007.ts" while this file was absent and switches to "0007.mpg"
  // afterwards.
  schreibe(tmp.path() / "0007.mpg", "x");
  EXPECT_TRUE(grid.cmbAuswahlChange(1, "Übernehmen", tmp.path()));
  EXPECT_EQ(grid.Zeilen()[1].eintrag.Auswahl, TAuswahl::auUebernehmen);
  EXPECT_EQ(grid.Zeilen()[1].pfad, (tmp.path() / "0007.mpg").string());
  EXPECT_TRUE(grid.cmbAuswahlChange(0, "Blind-Datei erzeugen", tmp.path()));
  EXPECT_EQ(grid.Zeilen()[0].eintrag.Auswahl, TAuswahl::auBlindDatei);
  EXPECT_TRUE(grid.cmbAuswahlChange(5, "Mischformel aus Archiv übernehmen", tmp.path()));
  EXPECT_EQ(grid.Zeilen()[5].eintrag.Auswahl, TAuswahl::auMischformelAusArchiv);
  // A text the row does not offer changes nothing.
  EXPECT_FALSE(grid.cmbAuswahlChange(3, "Übernehmen", tmp.path()));
  // Row 3 deletes a logo and offers only "Löschen", so the refused text leaves its earlier choice
  // standing.
  EXPECT_EQ(grid.Zeilen()[3].eintrag.Auswahl, TAuswahl::auLoeschen);
  // A row number past the end is refused with false, just like a text that is not offered.
  EXPECT_FALSE(grid.cmbAuswahlChange(99, "Löschen", tmp.path()));
}

TEST(MischformelTest, PartsAndBareNames) {
  // Quotes of either kind around the formula go, blanks around a part are trimmed and the empty
  // part after a last "+" is dropped, while the blank inside "Seite 1" stays. Splitting does not
  // judge names: "../x" comes out as a part, so each part still has to pass MischformelTeilGueltig
  // before it becomes a file name.
  const std::vector<std::pair<std::string, std::vector<std::string>>> teile = {
      {"'A+B'", {"A", "B"}},
      {" A + B +", {"A", "B"}},
      {"\"Seite 1+X\"", {"Seite 1", "X"}},
      {"", {}},
      {"'../x+Y'", {"../x", "Y"}},
  };
  for (const auto& [formel, erwartet] : teile) EXPECT_EQ(MischformelTeile(formel), erwartet) << formel;
  // Refused are the empty name, "." and "..", and names with a slash, backslash, colon or tab. Two
  // dots inside a longer name are allowed, as "x..y" shows, so the rule is not a plain search for
  // "..".
  const std::vector<std::pair<std::string, bool>> namen = {
      {"Seite1", true}, {"Seite 1", true}, {"..", false}, {"../x", false}, {"a/b", false},
      {"a\\b", false},  {"x..y", true},    {".", false},  {"a:b", false},  {"a\tb", false}, {"", false},
  };
  for (const auto& [name, gut] : namen) EXPECT_EQ(MischformelTeilGueltig(name), gut) << name;
}

TEST(ArchivSchluesselTest, TheNextFreeKeyOrNoneWhenRegistered) {
  using E = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ArchivSchluessel(E{}, "20260101 120000"), "Archiv1");
  // The new key is the highest number plus one, not the first gap: with 1 and 4 taken it is 5, not
  // 2. "LastArchiv" holds the searched value too, yet that does not count as registered, since
  // only keys beginning with "Archiv" are compared.
  EXPECT_EQ(ArchivSchluessel(E{{"Archiv1", "a"}, {"Archiv4", "b"}, {"LastArchiv", "s"}}, "s"), "Archiv5");
  EXPECT_EQ(ArchivSchluessel(E{{"ArchivX", "a"}}, "s"), "Archiv1");  // a non-number counts 0
  // The key matches regardless of case, so "archiv2" with the same value means the archive is
  // registered already and needs no key.
  EXPECT_EQ(ArchivSchluessel(E{{"archiv2", "s"}}, "s"), std::nullopt);
  EXPECT_EQ(ArchivSchluessel(E{{"Archiv", "a"}, {"Archiv7", "b"}}, "c"), "Archiv8");
}

// A connected session with the tables in memory, as the master pass leaves it.
class SyncAktion : public test::MasterUmgebung {
 public:
  // The base class must run first, because it resets common::Zustand() and would wipe the paths
  // and the ini set here. A failed ASSERT in SetUp keeps the test body from running, so the tests
  // can count on a connected session.
  void SetUp() override {
    MasterUmgebung::SetUp();
    common::KavroZustand& z = common::Zustand();
    z.iniKavroDeck = std::make_shared<platform::IniFile>(inst / "Data" / "KavroDeck.ini");
    z.pfad.App = (inst / "App").string();
    z.pfad.Data = (tmp / "data").string();
    z.pfad.Data_User = (tmp / "data" / "user").string();
    fs::create_directories(z.pfad.Data_User);
    ASSERT_TRUE(common::GeraeteLaden());
    // 4711 is the customer number the base class gives the fake device by default. The action
    // object below and the 4711.ini files of the formula test use it too, so these places change
    // together.
    ASSERT_TRUE(common::oKavroSetzenPublic(4711, 1, nullptr, false, ""));
    z.pfad.Duplikat = archiv.string();
    z.pfad.Duplikat_Data = archivData.string();
    z.oKavro.Schreibschutz = true;
    z.oKavro.GeraetOeffnen = true;
    ASSERT_TRUE(exchange::VerbindenPublic(true, false, &senke.anzeige, false, true, true));
    ASSERT_TRUE(exchange::SM_Connected());
    testsupport::TabellenImSpeicher(form);
    // Only a pointer to the member is registered. The base TearDown clears it while the fixture,
    // and with it the form, still exists.
    common::DatenFormSetzen(&form);
    // Sends the lines of zeilen to the recording sink, whose memo MemoHat searches and the tests
    // expect to be empty when nothing was done.
    zeilen.MemoSetzen([this](const std::string& z) { senke.MemoZeile(z); });
    aktionen = std::make_unique<AbgleichAktionen>(senke, zeilen, grid, StandardMasterDienste(), 4711);
  }

  // Item number and clip number are the same here, so a test can look up the item by the number it
  // hands to the action.
  void Katalog(std::int32_t nr) {
    common::cDaten d;
    d.Leeren();
    d.DatenID = nr;
    d.Name = "Item " + std::to_string(nr);
    d.BildNr = std::to_string(nr);
    d.Video = true;
    d.Speichern();
  }
  // Loads the item and returns whether that worked. With aus the caller gets the loaded fields;
  // without it they go into a local that is thrown away.
  bool ImKatalog(std::int32_t nr, common::cDaten* aus = nullptr) {
    common::cDaten lokal;
    return (aus ? *aus : lokal).LadenDatenID(nr);
  }
  // With carry the action is carried out, without it the action is only listed in the grid. The
  // status text is derived from the action, and imPlan is dropped because no test here looks at
  // it. Callers set fehler to 0 beforehand.
  bool Ausfuehren(std::int32_t nr, bool carry, const std::string& name, const fs::path& datei, TAktion a,
                  TAuswahl w, std::int32_t& fehler) {
    bool imPlan = false;
    return aktionen->AktionDurchfuehren(nr, carry, name, datei, GetTextSprache(AktionTextNr(a)), a, w, false, imPlan,
                                        fehler);
  }

  SyncZeilen zeilen{"1.0.9.7"};
  AbgleichGrid grid;
  common::TDataSets form{tmp / "tabellen"};
  // Declared after zeilen, grid and form, so it is destroyed before the objects it works with.
  std::unique_ptr<AbgleichAktionen> aktionen;
  std::size_t basis = 0;  // device writes before the action under test
};

struct AktionsFall {
  const char* was;
  TAktion aktion;
  TAuswahl auswahl;
  // Each case has a number of its own. The check mode test prepares all cases side by side, and
  // the carry-out test leaves the remains of earlier cases in place, so a shared number would mix
  // them up.
  std::int32_t nr;
  std::function<void(SyncAktion&)> vorher;   // what the archive, device and catalogue hold
  // Runs only in the carry-out test; in check mode the cases are compared through the grid.
  std::function<void(SyncAktion&)> nachher;  // what a carry-out left
};

// Holds one table for both tests below, so what is carried out and what is merely listed are the
// same cases. The functions get the fixture as a parameter and reach its members from outside,
// which is why those are public.
class SyncAktionFaelle : public SyncAktion {
 protected:
  std::vector<AktionsFall> Faelle() {
    // The lambdas copy this helper with [=], because they are called after Faelle() has returned
    // and its locals are gone.
    auto clip = [](std::int32_t nr) { return Eintrag(nr, "Clip " + std::to_string(nr)); };
    return {
        {"wrong version, apply", TAktion::akFalscheVersion, TAuswahl::auUebernehmen, 60,
         [=](SyncAktion& t) {
           // The device's copy has another name than the archive's, so finding "Clip 60"
           // afterwards proves the clip was replaced.
           t.AufGeraet(Eintrag(60, "Alt 60"));
           t.ArchivClip(clip(60), Code(kMpeg2));
         },
         [](SyncAktion& t) {
           ASSERT_TRUE(t.device.fake.format(kTyp, 60).has_value());
           EXPECT_EQ(t.device.fake.format(kTyp, 60)->name, "Clip 60");
           EXPECT_TRUE(t.MemoHat("Clip 60" + GetTextSprache(1514)));
         }},
        {"not on device, apply", TAktion::akNichtImGeraet, TAuswahl::auUebernehmen, 61,
         [=](SyncAktion& t) { t.ArchivClip(clip(61), Code(kMpeg2)); },
         [](SyncAktion& t) {
           EXPECT_TRUE(t.device.fake.format(kTyp, 61).has_value());
           // Sending has to update the memory list held by the program as well, not just the
           // device.
           EXPECT_TRUE(common::BildNrImGeraetespeicher(61));
         }},
        {"not on device, delete", TAktion::akNichtImGeraet, TAuswahl::auLoeschen, 62,
         [=](SyncAktion& t) {
           t.ArchivClip(clip(62));
           t.Katalog(62);
         },
         [](SyncAktion& t) {
           EXPECT_FALSE(fs::exists(t.archiv / "0062.mpg"));
           EXPECT_FALSE(t.ImKatalog(62));
         }},
        {"delete logo", TAktion::akLogoLoeschen, TAuswahl::auLoeschen, 5,
         [](SyncAktion& t) { t.device.fake.putFile("05.ELG", {1, 2, 3}); },
         [](SyncAktion& t) {
           EXPECT_FALSE(t.device.fake.file("05.ELG").has_value());
           EXPECT_TRUE(t.MemoHat("Logo05.ELG" + GetTextSprache(2011)));
         }},
        {"send logo", TAktion::akLogoSenden, TAuswahl::auUebernehmen, 6,
         [](SyncAktion& t) { schreibe(t.archiv / "06.ELG", "logo 6"); },
         [](SyncAktion& t) {
           EXPECT_TRUE(t.device.fake.file("06.ELG").has_value());
           EXPECT_TRUE(t.MemoHat("Logo06" + GetTextSprache(2015)));
         }},
        {"logo with delete does nothing", TAktion::akLogoSenden, TAuswahl::auLoeschen, 7,
         [](SyncAktion& t) { schreibe(t.archiv / "07.ELG", "logo 7"); },
         [](SyncAktion& t) {
           // The logo file does exist in the archive, so it is the choice that keeps it from being
           // sent.
           EXPECT_FALSE(t.device.fake.file("07.ELG").has_value());
           EXPECT_TRUE(t.senke.memo.empty());
         }},
        {"not in archive, delete", TAktion::akNichtImArchiv, TAuswahl::auLoeschen, 63,
         [=](SyncAktion& t) {
           t.AufGeraet(clip(63));
           t.Katalog(63);
         },
         [](SyncAktion& t) {
           EXPECT_FALSE(t.device.fake.format(kTyp, 63).has_value());
           EXPECT_FALSE(t.ImKatalog(63));
           EXPECT_TRUE(t.MemoHat(GetTextSprache(2034) + "63" + GetTextSprache(2035)));
         }},
        {"wrong version, delete", TAktion::akFalscheVersion, TAuswahl::auLoeschen, 66,
         [=](SyncAktion& t) {
           t.AufGeraet(clip(66));
           t.Katalog(66);
           t.ArchivClip(clip(66));
         },
         [](SyncAktion& t) {
           // Deleting a wrong version removes both copies, the one on the device and the one in
           // the archive.
           EXPECT_FALSE(t.device.fake.format(kTyp, 66).has_value());
           EXPECT_FALSE(fs::exists(t.archiv / "0066.mpg"));
         }},
        {"not in archive, blind item", TAktion::akNichtImArchiv, TAuswahl::auBlindDatei, 64,
         [=](SyncAktion&) { common::Zustand().Geraetespeicher.push_back(clip(64)); },
         [](SyncAktion& t) {
           // The clip was put only into the memory list, not onto the device, so the item's name
           // and length must come from that list entry.
           common::cDaten d;
           ASSERT_TRUE(t.ImKatalog(64, &d));
           EXPECT_TRUE(d.Blind);
           EXPECT_EQ(d.Name, "Clip 64");
           EXPECT_EQ(d.Zeit, test::ClipFrames());  // the device entry's frame count
           EXPECT_EQ(t.Schreibzugriffe(), t.basis);
         }},
        {"wrong version, blind item", TAktion::akFalscheVersion, TAuswahl::auBlindDatei, 65,
         [=](SyncAktion&) { common::Zustand().Geraetespeicher.push_back(clip(65)); },
         [](SyncAktion& t) {
           common::cDaten d;
           ASSERT_TRUE(t.ImKatalog(65, &d));
           EXPECT_TRUE(d.Blind);
         }},
        {"apply without an archive file does nothing", TAktion::akNichtImGeraet, TAuswahl::auUebernehmen, 67,
         [](SyncAktion&) {},
         [](SyncAktion& t) {
           EXPECT_FALSE(t.device.fake.format(kTyp, 67).has_value());
           EXPECT_TRUE(t.senke.memo.empty());
         }},
    };
  }
};

TEST_F(SyncAktionFaelle, CarriedOut) {
  for (const AktionsFall& f : Faelle()) {
    SCOPED_TRACE(f.was);
    senke.memo.clear();
    f.vorher(*this);
    // Taken after the preparation and before the action, so a case can show that the action itself
    // wrote nothing to the device.
    basis = Schreibzugriffe();
    std::int32_t fehler = 0;
    // A logo deletion gets the file name, here "05.ELG", which then appears in its memo line.
    // Sending a logo gets "Clip 6" and still reports "Logo06", so that text is built from the
    // number.
    const std::string name = f.aktion == TAktion::akLogoLoeschen ? LogoDateiName(f.nr) : "Clip " + std::to_string(f.nr);
    // The archive file is looked up only now, since the preparation may just have created it.
    EXPECT_TRUE(Ausfuehren(f.nr, true, name, ArchivClipDateiVorhanden(archiv, f.nr), f.aktion, f.auswahl, fehler));
    EXPECT_EQ(fehler, 0);
    f.nachher(*this);
  }
  // Carrying out adds no rows; the grid is filled in check mode alone.
  EXPECT_EQ(grid.Anzahl(), 0u);
}

TEST_F(SyncAktionFaelle, ListedInCheckModeTouchingNothing) {
  std::vector<AktionsFall> faelle = Faelle();
  // All preparations run before the counts and file contents are recorded, so any later difference
  // comes from the listing.
  for (const AktionsFall& f : faelle) f.vorher(*this);
  const std::size_t vorher = Schreibzugriffe();
  const std::size_t formate = device.fake.formatCount();
  std::vector<std::pair<fs::path, std::string>> dateien;
  for (const auto& e : fs::directory_iterator(archiv)) {
    if (e.is_regular_file()) dateien.emplace_back(e.path(), lies(e.path()));
  }
  for (const AktionsFall& f : faelle) {
    std::int32_t fehler = 0;
    EXPECT_TRUE(Ausfuehren(f.nr, false, "Clip", ArchivClipDateiVorhanden(archiv, f.nr), f.aktion, f.auswahl, fehler));
    EXPECT_EQ(fehler, 0);
  }
  // Every case gives one row in the order of the table, including those that do nothing when
  // carried out. This must hold before the loop uses the index for both lists.
  ASSERT_EQ(grid.Anzahl(), faelle.size());
  for (std::size_t i = 0; i < faelle.size(); ++i) {
    EXPECT_EQ(grid.Zeilen()[i].eintrag.Aktion, faelle[i].aktion);
    EXPECT_EQ(grid.Zeilen()[i].eintrag.Auswahl, faelle[i].auswahl);
  }
  EXPECT_EQ(Schreibzugriffe(), vorher);
  EXPECT_EQ(device.fake.formatCount(), formate);
  for (const auto& [datei, inhalt] : dateien) EXPECT_EQ(lies(datei), inhalt) << datei;
  // Item 62 is listed for deletion and must still be there, while 64 is listed as a blind item and
  // must not have been created.
  EXPECT_TRUE(ImKatalog(62));
  EXPECT_FALSE(ImKatalog(64));
  EXPECT_TRUE(senke.memo.empty());
}

TEST_F(SyncAktion, ARefusedDeviceDeletionKeepsTheItemAndCountsAFailure) {
  AufGeraet(Eintrag(70, "Clip 70"));
  Katalog(70);
  device.fake.failNext('s', 15, 5);  // file in use
  std::int32_t fehler = 0;
  // The call returns true although the device refuses the deletion. The failure shows only in
  // fehler and in the memo, so the return value alone does not mean success.
  EXPECT_TRUE(Ausfuehren(70, true, "Clip 70", archiv / "0070.mpg", TAktion::akNichtImArchiv, TAuswahl::auLoeschen,
                         fehler));
  EXPECT_EQ(fehler, 1);
  // The clip is still on the device, so its catalogue item has to stay with it.
  EXPECT_TRUE(ImKatalog(70));
  // The device's reason follows the text after a blank.
  const std::string kopf = GetTextSprache(1558) + "70" + GetTextSprache(1570);
  const auto zeile = std::find_if(senke.memo.begin(), senke.memo.end(),
                                  [&](const std::string& z) { return z.find(kopf) != std::string::npos; });
  ASSERT_NE(zeile, senke.memo.end());
  const std::string rest = zeile->substr(zeile->find(kopf) + kopf.size());
  EXPECT_TRUE(rest.empty() || rest.front() == ' ') << *zeile;
}

// The check listed a clip the device no longer holds: deleting it is no
// failure and asks the device nothing; the catalogue item and the archive
// copy go, so the next check does not list it again.
TEST_F(SyncAktion, DeletingAClipTheDeviceDoesNotHoldIsNoFailure) {
  const common::DatenArray e = Eintrag(106, "Clip 106");
  common::Zustand().Geraetespeicher.push_back(e);  // the check's list, older than the device
  Katalog(106);
  ArchivClip(e);
  ASSERT_TRUE(fs::exists(archiv / "0106.mpg"));
  const std::size_t vorher = device.fake.requests('s');
  std::int32_t fehler = 0;
  EXPECT_TRUE(Ausfuehren(106, true, "Clip 106", archiv / "0106.mpg", TAktion::akFalscheVersion, TAuswahl::auLoeschen,
                         fehler));
  EXPECT_EQ(fehler, 0);
  // This text belongs to the failure line checked in the test before, so it must not appear here.
  EXPECT_FALSE(MemoHat(GetTextSprache(1570)));
  EXPECT_TRUE(MemoHat(GetTextSprache(2034) + "106" + GetTextSprache(2035)));
  EXPECT_EQ(device.fake.requests('s'), vorher) << "a delete went to the device";
  EXPECT_FALSE(ImKatalog(106));
  EXPECT_FALSE(fs::exists(archiv / "0106.mpg"));
  std::int32_t index = -1;
  // The outdated entry leaves the memory list too.
  EXPECT_FALSE(common::BildNrImGeraetespeicherSuchen(106, index));
}

// Two items are stored, neither with number 0, so a deletion that took 0 to mean everything would
// show. The return value and the failure count are left unchecked, as only the catalogue matters
// here.
TEST_F(SyncAktion, NumberZeroNeverDeletesTheCatalogue) {
  Katalog(71);
  Katalog(72);
  std::int32_t fehler = 0;
  schreibe(archiv / "0000.mpg", "x");
  Ausfuehren(0, true, "Null", archiv / "0000.mpg", TAktion::akNichtImGeraet, TAuswahl::auLoeschen, fehler);
  EXPECT_TRUE(ImKatalog(71));
  EXPECT_TRUE(ImKatalog(72));
}

TEST_F(SyncAktion, MixingFormulaBothWaysRefusesPartsThatAreNoBareNames) {
  common::KavroZustand& z = common::Zustand();
  z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "data" / "4711.ini");
  // Each formula pairs one usable name with one that is refused, so the test shows that a bad part
  // is counted and skipped while the good part beside it is still handled.
  ASSERT_TRUE(static_cast<bool>(z.iniGeraeteNr->writeString("Transmit", "Senden", "'Geraet1+../x'")));
  ASSERT_TRUE(static_cast<bool>(z.iniGeraeteNr->writeString("Transmit", "ZTXHDR", "Vom Gerät")));
  schreibe(archivData / "4711.ini", "[Transmit]\r\nSenden='Archiv1+a/b'\r\nZTXHDR=Aus Archiv\r\n");
  device.fake.putFile("Geraet1.ztw", {1, 1, 1});
  schreibe(archivData / "Archiv1.ztw", "archive page");
  // Seen from the archive folder, "../x.ztw" is this file. It must survive both directions.
  schreibe(tmp / "x.ztw", "outside");

  std::int32_t fehler = 0;
  // Works on both formulas: the page named by the device's old one is deleted there, the page
  // named by the archive's is sent, and the archive's header text replaces the device's. Hence one
  // refused part from each side.
  Ausfuehren(0, true, "", {}, TAktion::akMischformel, TAuswahl::auMischformelAusArchiv, fehler);
  EXPECT_EQ(fehler, 2);  // "../x" and "a/b"
  EXPECT_FALSE(device.fake.file("Geraet1.ztw").has_value());
  EXPECT_TRUE(device.fake.file("Archiv1.ztw").has_value());
  EXPECT_EQ(z.iniGeraeteNr->readString("Transmit", "ZTXHDR"), "Aus Archiv");
  // Neither ini was given this key, so the value is filled in by the takeover.
  EXPECT_EQ(z.iniGeraeteNr->readString("Transmit", "ZTX830"), "Kavro (R)");
  EXPECT_TRUE(fs::exists(tmp / "x.ztw"));

  // Back the other way: the archive's pages go, the device's come.
  ASSERT_TRUE(static_cast<bool>(z.iniGeraeteNr->writeString("Transmit", "Senden", "'Geraet1+..'")));
  // Two bytes of 7 instead of the three 1s used before, so the copies compared below can only stem
  // from this page.
  device.fake.putFile("Geraet1.ztw", {7, 7});
  // Starts again at 0 so that the 2 expected below counts this direction alone.
  fehler = 0;
  Ausfuehren(0, true, "", {}, TAktion::akMischformel, TAuswahl::auMischformelVomGeraet, fehler);
  EXPECT_EQ(fehler, 2);  // ".." and "a/b"
  // The archive's ini still names Archiv1 from the start of the test, so that page is the old one
  // to remove.
  EXPECT_FALSE(fs::exists(archivData / "Archiv1.ztw"));
  EXPECT_EQ(lies(archivData / "Geraet1.ztw"), std::string("\x07\x07"));
  // The fetched page is stored twice, in the archive's data folder and in the installation's page
  // folder.
  EXPECT_EQ(lies(inst / "App" / "KavroPage" / "Geraet1.ztw"), std::string("\x07\x07"));
  // The formula is written to the archive's ini unchanged, including the part that was refused as
  // a file name.
  EXPECT_NE(lies(archivData / "4711.ini").find("Geraet1+.."), std::string::npos);
  EXPECT_TRUE(fs::exists(tmp / "x.ztw"));
}

}  // namespace
}  // namespace kavro::kavrosync
