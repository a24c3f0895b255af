// Deleting items from the device memory and the catalogue against the fake
// play-out device: a clip out of its block, a logo file, a refused standard
// picture, a cancel in the middle of emptying a block, and the virtual mode
// that contacts no device.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "common/DataSets.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "exchange/LoeschFehler.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsFixture.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogEntfernen.h"
#include "planner/catalogue/KatalogOrdner.h"
#include "common/cVerzeichnis.h"
#include "planner/catalogue/MarkierEngine.h"
#include "support/TabellenImSpeicher.h"
#include "support/plandienste/HauptfensterFake.h"
#include "support/plandienste/TransferFensterFake.h"

namespace kavro::planner::catalogue::test {
namespace {

namespace fs = std::filesystem;
using texts::GetTextSprache;

// The record keeps the plain number "3" as BildNr, while device and archive use two digits in the
// file name. A logo is a file on the device and not a numbered format like the clips.
constexpr std::int32_t kLogo = common::ErsteLogoNr + 3;  // "03.ELG"

// Puts each clip in every place a deletion has to reach: the fake device, the memory lists, the
// archive files, the catalogue tables and the block's rows. The tests then check place by place
// what went and what stayed. Connection, plan and table form are process-wide state that SetUp
// fills and TearDown clears.
class GeraetEntfernen : public exchange::test::SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    texts::MeldungenErlaubtSetzen(true);
    common::KavroZustand& z = common::Zustand();
    // The table form has to be set before the first record is stored; neuerBlock, inhalt and
    // eintrag below all write through it.
    form = std::make_unique<common::TDataSets>(tmp / "Data");
    testsupport::TabellenImSpeicher(*form);
    common::DatenFormSetzen(form.get());
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    z.oKavro.ControlerArt = 14;
    z.oKavro.SendeplanBearbeiten = true;
    z.pfad.Duplikat = (tmp / "Archiv").string();
    z.pfad.Duplikat_Data = (tmp / "Archiv" / "Data").string();
    fs::create_directories(z.pfad.Duplikat_Data);
    exchange::Plan().reset();
    device.fake.putFile("4711.ini", exchange::test::bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));

    block = neuerBlock("Block");
    // Format number, BildNr and DatenID are the same for a clip, so one number finds it in every
    // place. The block row is nr - 4: clips 5, 6 and 7 stand in rows 1, 2 and 3.
    for (std::int32_t nr : {5, 6, 7}) {
      fakecoder::FakeFormat f;
      f.number = static_cast<std::uint32_t>(nr);
      // The device lookups in the tests pass this same type together with the number, as in
      // format(14, 5).
      f.type = 14;
      f.name = "Clip " + std::to_string(nr);
      f.frames = 250;
      device.fake.putFormat(f);
      inhalt(nr, std::to_string(nr));
      common::DatenArray e;
      e.BildNr = nr;
      e.Nr = nr;
      e.Name = f.name;
      z.Geraetespeicher.push_back(e);
      z.ArchivSpeicher.push_back(e);
      eintrag(nr, nr - 4);
      // Two archive files for each clip, 0005.mpg and 0005.ts for clip 5; a deletion has to remove
      // both.
      archivDatei(Stamm(nr) + ".mpg");
      archivDatei(Stamm(nr) + ".ts");
    }
    // The logo has a record and files but no block row, so it doesn't appear in Reihen.
    inhalt(kLogo, "3");
    device.fake.putFile("03.ELG", exchange::test::bytes("ELG"));
    archivDatei("03.ELG");
    archivDatei("03.png");

    // Both fakes stand before the catalogue is made and go after it in TearDown, so calls to the
    // windows find a receiver throughout.
    hauptfenster = std::make_unique<kavro::test::HauptfensterFake>();
    hauptfenster->wochenplan.iWochenplanArray = {0};
    hauptfenster->wochenplan.Index = 0;
    hauptfenster->wochenplan.iPlayerArray = {1};
    transfer = std::make_unique<kavro::test::TransferFensterFake>();
    katalog = std::make_unique<Katalog>();
    // The block is loaded open, because Zeile can find only items whose rows are in the grid.
    katalog->Blockzustand = {{block, false, true}};
    katalog->BlockLaden();
    markierung = std::make_unique<MarkierEngine>(*katalog);
    entfernen = std::make_unique<KatalogEntfernen>(*katalog, *markierung, box);
  }
  // Takes the objects down in the reverse order of their making, as the later ones refer to the
  // earlier ones.
  void TearDown() override {
    entfernen.reset();
    markierung.reset();
    katalog.reset();
    transfer.reset();
    hauptfenster.reset();
    // The form itself lives until the fixture is destroyed; the global pointer is cleared first so
    // that it doesn't outlast it.
    common::DatenFormSetzen(nullptr);
    exchange::Plan().reset();
    SitzungsTest::TearDown();
  }

  // Pads the number to four digits: 5 gives "0005". The buffer holds seven characters and the end
  // mark, and snprintf would cut off anything longer.
  static std::string Stamm(std::int32_t nr) {
    char s[8];
    std::snprintf(s, sizeof s, "%.4d", static_cast<int>(nr));
    return s;
  }
  // The content doesn't matter, since the tests ask only whether the file exists.
  void archivDatei(const std::string& name) { std::ofstream(tmp / "Archiv" / name) << "x"; }
  bool imArchiv(const std::string& name) const { return fs::exists(tmp / "Archiv" / name); }
  std::int32_t neuerBlock(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    // The id is read after Speichern, as none was set before storing.
    return b.BlockID;
  }
  // The caller picks the id, unlike in neuerBlock. The name has to match the one on the device,
  // because the expected messages quote it as "Clip 5".
  void inhalt(std::int32_t nr, const std::string& bildNr) {
    common::cDaten d;
    d.Neu = true;
    d.DatenID = nr;
    d.BildNr = bildNr;
    d.Name = nr == kLogo ? "Logo" : "Clip " + std::to_string(nr);
    d.Zeit = 250;
    d.Video = nr != kLogo;
    d.Speichern();
  }
  // Writes into the member block, which must therefore be set before the first call.
  void eintrag(std::int32_t daten, std::int32_t zeile) {
    common::cDatenBlock e;
    e.Neu = true;
    e.BlockID = block;
    e.DatenID = daten;
    e.Zeile = zeile;
    e.ZeitBlock = 250;
    e.BlockName = "test";
    e.DatenDesBlocksSpeichern();
  }
  // (DatenID, row number) of the block's rows, by row number.
  std::vector<std::pair<std::int32_t, std::int32_t>> Reihen() {
    common::cDatenBlock z;
    z.SetFilter(common::Filter::gleich("BlockID", block));
    z.AlleLaden();
    std::vector<std::pair<std::int32_t, std::int32_t>> r;
    for (const auto& e : z.DatenBlockAlle) r.emplace_back(e->DatenID, e->Zeile);
    // Sorted by row number, and the numbers are returned too, so a gap left by a deletion would
    // show: {5, 1}, {7, 3} is not the expected {5, 1}, {7, 2}.
    std::sort(r.begin(), r.end(), [](auto a, auto b) { return a.second < b.second; });
    return r;
  }
  bool imKatalog(std::int32_t nr) {
    common::cDaten d;
    return d.LadenDatenID(nr);
  }
  // Looks at the device's memory list only; the archive's list is a separate one.
  bool imSpeicher(std::int32_t nr) {
    const auto& l = common::Zustand().Geraetespeicher;
    return std::any_of(l.begin(), l.end(), [nr](const common::DatenArray& e) { return e.Nr == nr; });
  }
  // Finds the first item row with this clip in any block, which is enough as the fixture has a
  // single block. 0 means the clip is no longer shown.
  int Zeile(std::int32_t datenID) const {
    for (int r = 1; r < katalog->grdBlock.RowCount(); ++r) {
      const auto* o = katalog->grdBlock.Objekt(r);
      if (o && !o->block && o->DatenID == datenID) return r;
    }
    return 0;
  }
  // Reads the file that SetUp gave to iniGeraeteNr, below Data and not below Archiv.
  std::string archivIni(const std::string& sektion, const std::string& key) {
    return iniWert(tmp / "Data" / "4711.ini", sektion, key);
  }
  // Counts the requests with this command byte that reached the device. The tests use 's', the
  // deletion of a format.
  std::size_t Befehle(std::uint8_t cmd) const { return device.fake.requests(cmd); }

  std::int32_t block = 0;
  std::unique_ptr<common::TDataSets> form;
  std::unique_ptr<kavro::test::HauptfensterFake> hauptfenster;
  std::unique_ptr<kavro::test::TransferFensterFake> transfer;
  std::unique_ptr<Katalog> katalog;
  std::unique_ptr<MarkierEngine> markierung;
  // Handed over in SetUp and filled with callbacks later by the tests, so entfernen works on this
  // very object. It is declared first and thus outlives entfernen.
  LoeschBox box;
  std::unique_ptr<KatalogEntfernen> entfernen;
};

TEST_F(GeraetEntfernen, ClipAusBlockUndGeraet) {
  const int r = Zeile(6);
  ASSERT_GT(r, 0);
  // The mark on the row object and the selected row are two separate states; a click would set
  // both, so the test does too.
  katalog->grdBlock.Objekt(r)->Markiert = true;
  markierung->blockselekt.row = r;
  std::vector<std::string> texte;
  box.Text = [&](const std::string& t) { texte.push_back(t); };
  // The answer waiting for the question. A Yes lets the deletion run.
  antworten = {texts::kIdYes};
  entfernen->BlockDateienentfernen(true);

  // Always asked, without the check box, with the device line.
  ASSERT_FALSE(boxen.empty());
  EXPECT_EQ(boxen[0].text, GetTextSprache(406) + "\n\r" + GetTextSprache(407));
  EXPECT_FALSE(boxen[0].checkVisible);
  EXPECT_EQ(texte, std::vector<std::string>{GetTextSprache(1842) + " \"Clip 6\" " + GetTextSprache(1843)});
  EXPECT_FALSE(device.fake.format(14, 6).has_value());
  EXPECT_TRUE(device.fake.format(14, 5).has_value());
  EXPECT_FALSE(imArchiv("0006.mpg") || imArchiv("0006.ts"));
  EXPECT_TRUE(imArchiv("0005.mpg"));
  EXPECT_FALSE(imSpeicher(6));
  EXPECT_FALSE(imKatalog(6));
  EXPECT_EQ(Zeile(6), 0);
  // Clip 7 moves up from row 3 to row 2, so the remaining rows are numbered without a gap.
  EXPECT_EQ(Reihen(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{5, 1}, {7, 2}}));
  EXPECT_FALSE(archivIni("KavroDeck", "ArchivGeändert").empty());
  // This entry is kept for logos; deleting a clip marks only the archive as changed. The logo test
  // expects both entries.
  EXPECT_TRUE(archivIni("Redundanzgeraete", "LogoUpdated").empty());
  EXPECT_TRUE(exchange::Plan().bDatenGeaendert);
  // The test opened no connection itself, so the one used for the deletion must be closed again.
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(GeraetEntfernen, LogoDateiUndArchivKopien) {
  // This method works on a connection that its caller has opened, unlike BlockDateienentfernen
  // above.
  ASSERT_TRUE(exchange::VerbindenPublic(false, false));
  std::uint32_t frei = 0;
  // Stores the value plus one, so that a reported 0 can still be told from a callback that never
  // came.
  box.FreierSpeicher = [&](std::uint32_t f) { frei = f + 1; };
  // Starts as true to prove that the call itself sets it to false.
  bool cancel = true;
  EXPECT_TRUE(entfernen->DateiLoeschenAusGeraetespeicher(kLogo, cancel));
  EXPECT_FALSE(cancel);
  EXPECT_FALSE(device.fake.file("03.ELG").has_value());
  EXPECT_FALSE(imArchiv("03.ELG") || imArchiv("03.png"));
  EXPECT_FALSE(archivIni("Redundanzgeraete", "LogoUpdated").empty());
  EXPECT_FALSE(archivIni("KavroDeck", "ArchivGeändert").empty());
  EXPECT_EQ(Befehle('s'), 0u);  // no format deleted
  EXPECT_GT(frei, 0u);          // the free space was read afterwards
  exchange::TrennenPublic();
}

TEST_F(GeraetEntfernen, StandardbildAbgelehntBleibtUeberall) {
  ASSERT_TRUE(exchange::VerbindenPublic(false, false));
  // The 5 in this record makes clip 5 the player's standard picture, which the device deletion
  // refuses.
  common::Zustand().Player = {common::RPlayer{1, common::TPlayerTyp::P_MPEG2, common::TBlockStart::Sofort, 0, 5, 0}};
  std::vector<bool> meldung;
  box.Sichtbar = [] { return true; };
  box.MeldungOffen = [&](bool o) { meldung.push_back(o); };
  // Both answers leave the clip in place. They differ only in cancel: OK lets a longer run go on
  // to the next item, Cancel ends it.
  for (const int antwort : {texts::kIdOk, texts::kIdCancel}) {
    boxen.clear();
    antworten = {antwort};
    bool cancel = false;
    EXPECT_FALSE(entfernen->DateiLoeschenAusGeraetespeicher(5, cancel));
    EXPECT_EQ(cancel, antwort == texts::kIdCancel);
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, GetTextSprache(415) + " \"Clip 5\" " + GetTextSprache(416) + "\r\n" + GetTextSprache(970));
    EXPECT_EQ(boxen[0].caption, GetTextSprache(417));
    EXPECT_EQ(boxen[0].flags, texts::kMbIconError | texts::kMbOkCancel);
  }
  // Each refusal reports true before its box and false after it, so the two rounds give two pairs.
  EXPECT_EQ(meldung, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(device.fake.format(14, 5).has_value());

  // In a run that gathers its refusals (the unattended reconciliation) the
  // refusal waits for the run's one box, with its reason, and stops nothing.
  boxen.clear();
  {
    // While this object lives, refusals are gathered and no box opens. The one box appears when it
    // goes out of scope, which is why the check for it stands after the closing brace.
    exchange::LoeschFehlerSammlung sammlung;
    bool cancel = false;
    EXPECT_FALSE(entfernen->DateiLoeschenAusGeraetespeicher(5, cancel));
    EXPECT_FALSE(cancel);
    EXPECT_TRUE(boxen.empty());
  }
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].text, GetTextSprache(415) + " \"Clip 5\" " + GetTextSprache(416) + "\r\n" + GetTextSprache(970));
  EXPECT_EQ(boxen[0].caption, GetTextSprache(417));
  // A refusal on the device must leave the other places alone too, or the catalogue would no
  // longer match what the device holds.
  EXPECT_TRUE(imArchiv("0005.mpg") && imArchiv("0005.ts"));
  EXPECT_TRUE(imSpeicher(5));
  EXPECT_TRUE(imKatalog(5));
  EXPECT_TRUE(archivIni("KavroDeck", "ArchivGeändert").empty());
  exchange::TrennenPublic();
}

TEST_F(GeraetEntfernen, AbbruchNachDemErstenVonDrei) {
  ASSERT_TRUE(exchange::VerbindenPublic(false, false));
  std::vector<std::string> texte;
  box.Text = [&](const std::string& t) { texte.push_back(t); };
  // Reports a cancel as soon as the first progress text has come. Clip 5 is already announced and
  // is still deleted completely; the run stops before clip 6.
  box.Abgebrochen = [&] { return !texte.empty(); };
  markierung->blockselekt.row = katalog->KopfzeileSuchen(block, true);
  EXPECT_FALSE(entfernen->BlockDatenLoeschen(block, true));
  exchange::TrennenPublic();
  EXPECT_EQ(texte, std::vector<std::string>{GetTextSprache(1840) + " \"Clip 5\" " + GetTextSprache(1841)});
  EXPECT_FALSE(device.fake.format(14, 5).has_value());
  EXPECT_FALSE(imKatalog(5));
  for (std::int32_t nr : {6, 7}) {
    EXPECT_TRUE(device.fake.format(14, static_cast<std::uint32_t>(nr)).has_value()) << nr;
    EXPECT_TRUE(imKatalog(nr)) << nr;
    EXPECT_GT(Zeile(nr), 0) << nr;
  }
  // The rows are renumbered even though the run was cut short: clips 6 and 7 move from rows 2 and
  // 3 to 1 and 2.
  EXPECT_EQ(Reihen(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{6, 1}, {7, 2}}));
  EXPECT_EQ(hauptfenster->protokoll.anzahl("BlockArrayZeichnen"), 0u);  // not everything went
}

TEST_F(GeraetEntfernen, VirtuellOhneGeraet) {
  // Without the device the memory list is the archive's copy.
  common::Zustand().oKavro.Offline = true;
  {
    std::ofstream liste(tmp / "Archiv" / "Data" / "GeraetespeicherArchiv.txt", std::ios::binary);
    // One line for each clip in the layout of the memory list; for clip 5 it starts with "5/256:"
    // after the blanks and ends with the name "Clip 5".
    for (int nr : {5, 6, 7}) liste << "     " << nr << "/256: (     250 fr,     0,100MB:0000) Clip " << nr << "\r\n";
  }
  // The journal records the traffic with the device, so an unchanged length proves that the
  // deletion sent nothing.
  const std::size_t vorher = device.fake.journal().size();
  markierung->blockselekt.row = katalog->KopfzeileSuchen(block, true);
  // Returns true because every item went, in contrast to the cancelled run.
  EXPECT_TRUE(entfernen->BlockDatenLoeschen(block, true));
  EXPECT_EQ(device.fake.journal().size(), vorher);
  for (std::int32_t nr : {5, 6, 7}) {
    EXPECT_FALSE(imArchiv(Stamm(nr) + ".mpg") || imArchiv(Stamm(nr) + ".ts")) << nr;
    EXPECT_FALSE(imKatalog(nr)) << nr;
    EXPECT_EQ(Zeile(nr), 0) << nr;
  }
  EXPECT_TRUE(Reihen().empty());
  EXPECT_FALSE(archivIni("KavroDeck", "ArchivGeändert").empty());
  EXPECT_TRUE(boxen.empty());
}

}  // namespace
}  // namespace kavro::planner::catalogue::test

// ------------------------------------------------------------ folders

namespace kavro::planner::catalogue::test {
namespace {

// Folder "Promo" holding clips 5 and 6 (7 stays outside), open in the file
// grid with its heading marked.
class OrdnerGeraet : public GeraetEntfernen {
 protected:
  void SetUp() override {
    GeraetEntfernen::SetUp();
    common::cVerzeichnis v;
    v.Neu = true;
    v.Name = "Promo";
    v.Speichern();
    promo = v.VerzeichnisID;
    // The folder's contents are also rows 1 and 2 of the block, so deleting them has to change
    // both grids.
    for (const std::int32_t d : {5, 6}) {
      common::cDatenVerzeichnis l;
      l.DatenID = d;
      l.VerzeichnisID = promo;
      l.Speichern();
    }
    katalog->Verzeichniszustand = {{promo, false, true}};
    // The base fixture loads only the block grid. Without this call there would be no folder
    // heading to mark.
    katalog->DateiKatalogLaden();
    const int kopf = katalog->KopfzeileSuchen(promo, false);
    ASSERT_GT(kopf, 0);
    katalog->grdGrafik.Objekt(kopf)->Markiert = true;
    markierung->grafikselekt.row = kopf;
    ordner = std::make_unique<KatalogOrdner>(*katalog, *markierung, *entfernen, box);
  }
  bool ordnerDa() {
    common::cVerzeichnis v;
    // The load returns the id, or 0 if the folder is no longer stored.
    return v.LadenVerzeichnisID(promo) != 0;
  }
  std::int32_t promo = 0;
  std::unique_ptr<KatalogOrdner> ordner;
};

TEST_F(OrdnerGeraet, LoeschenNimmtDieInhalteVomGeraetUndDannDenOrdner) {
  // One Yes covers the whole folder; there is no question for each clip.
  antworten = {texts::kIdYes};
  ordner->VerzeichnisLoeschen(true);
  ASSERT_FALSE(boxen.empty());
  EXPECT_EQ(boxen[0].text, GetTextSprache(392) + " \"Promo\" " + GetTextSprache(393) + "\n" + GetTextSprache(394));
  for (const std::uint32_t nr : {5u, 6u}) {
    EXPECT_FALSE(device.fake.format(14, nr).has_value()) << nr;
    EXPECT_FALSE(imKatalog(static_cast<std::int32_t>(nr))) << nr;
  }
  // Clip 7 shares the block with the others but isn't in the folder, so it has to stay.
  EXPECT_TRUE(device.fake.format(14, 7).has_value());
  EXPECT_FALSE(ordnerDa());
  // The transfer window's folder choices no longer offer it.
  EXPECT_EQ(transfer->protokoll.anzahl("VerzeichnisKombosFreigeben"), 1u);
  EXPECT_EQ(katalog->KopfzeileSuchen(promo, false), 0);
  // The block lost the two rows and is numbered again.
  EXPECT_EQ(Reihen(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{7, 1}}));
  EXPECT_FALSE(exchange::SM_Connected());
}

TEST_F(OrdnerGeraet, EinAbgelehnterInhaltLaesstDenOrdnerStehen) {
  // Clip 5 is the player's standard picture: the device deletion is refused.
  ASSERT_TRUE(exchange::VerbindenPublic(false, false));
  common::Zustand().Player = {common::RPlayer{1, common::TPlayerTyp::P_MPEG2, common::TBlockStart::Sofort, 0, 5, 0}};
  // Yes answers the question about the folder, OK the refusal of clip 5. With OK the run goes on
  // and still deletes clip 6.
  antworten = {texts::kIdYes, texts::kIdOk};
  ordner->VerzeichnisLoeschen(true);
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[1].caption, GetTextSprache(417));
  EXPECT_TRUE(device.fake.format(14, 5).has_value());
  EXPECT_TRUE(imKatalog(5));
  EXPECT_FALSE(device.fake.format(14, 6).has_value());
  EXPECT_FALSE(imKatalog(6));
  // The folder goes only when all its contents are gone; here clip 5 is left and would lose its
  // place.
  EXPECT_TRUE(ordnerDa());
  EXPECT_GT(katalog->KopfzeileSuchen(promo, false), 0);
  EXPECT_TRUE(exchange::SM_Connected());  // the caller's connection stays
  exchange::TrennenPublic();
}

TEST_F(OrdnerGeraet, AusblendenLaesstDasGeraetInRuhe) {
  antworten = {texts::kIdYes};
  // With false only the folder and its links go. The clips stay on the device and in the
  // catalogue, and no delete command is sent.
  ordner->VerzeichnisLoeschen(false);
  EXPECT_FALSE(ordnerDa());
  EXPECT_EQ(transfer->protokoll.anzahl("VerzeichnisKombosFreigeben"), 1u);
  for (const std::uint32_t nr : {5u, 6u}) {
    EXPECT_TRUE(device.fake.format(14, nr).has_value()) << nr;
    EXPECT_TRUE(imKatalog(static_cast<std::int32_t>(nr))) << nr;
  }
  EXPECT_EQ(Befehle('s'), 0u);
}

}  // namespace
}  // namespace kavro::planner::catalogue::test
