// The device memory reconciliation, unattended and as the operator chose: every combination of
// difference kind and action against a catalogue in memory, with recording
// catalogue hooks; the working table, stop requests, failures, block times.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/DataSets.h"
#include "common/DatenLog.h"
#include "common/Inhaltsnummer.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "planner/Fensterfabrik.h"
#include "planner/settings/EinstellungenVerdrahten.h"
#include "planner/settings/GeraeteSpeicherAbgleich.h"
#include "support/TabellenImSpeicher.h"
#include "support/plandienste/AufrufProtokoll.h"
#include "support/plandienste/BoxSkript.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;
using common::RGeraeteSpeicherAbgleichen;
using common::Zustand;

// Unlike the 300 frames of a catalogue picture and the 25 a device picture reports, so a result of
// 100 can only have come from this setting.
constexpr std::int32_t kStandzeit = 100;  // the device's still-picture time

// Zeit stays at its default, which lets a test see whether the run writes the new display time
// into the device memory list.
common::DatenArray GeraeteEintrag(std::int32_t nr, const std::string& name, std::int32_t frames) {
  common::DatenArray d;
  d.Nr = d.BildNr = nr;
  d.Name = name;
  d.Frames = frames;
  return d;
}

// An entry as the comparison makes it: the proposed action unless given.
RGeraeteSpeicherAbgleichen Eintrag(std::uint8_t unterschied, std::int32_t datenID, std::int32_t geraetNr,
                                   const std::string& geraetName, std::int32_t geraetFrames, bool geraetBild,
                                   std::optional<std::uint8_t> aktion = std::nullopt) {
  // A geraetNr of 0 stands for "no file on the device" and leaves the kind empty; otherwise G is a
  // still picture and V a clip.
  RGeraeteSpeicherAbgleichen e;
  e.DatenID = datenID;
  e.GeraetName = geraetName;
  e.GeraetBildNr = geraetNr;
  e.GeraetFrames = geraetFrames;
  e.GeraetArt = geraetNr == 0 ? "" : (geraetBild ? "G" : "V");
  e.Unterschied = unterschied;
  // Imported files (8000 and above) only on the device are proposed for deletion.
  const bool import = unterschied == 1 && geraetNr >= 8000;
  // Without a given action, kind 0 gets none (0) and kind 4 gets delete (2). Kind 1 gets delete
  // for number 8000 but take over (1) for number 12. Kinds 2 and 3 get take over.
  e.Aktion = aktion ? *aktion : (unterschied == 0 ? 0 : (unterschied == 4 || import ? 2 : 1));
  e.IstBild = geraetBild;
  // Depends on the number alone, whatever the kind of difference; such a row is never offered for
  // taking over.
  e.NurLoeschen = geraetNr >= 8000;
  // Fixed values that can be recognised: a rebuilt catalogue item must show sub-number 2 and
  // format 256 afterwards.
  e.GeraetSubNr = 2;
  e.GeraetFormat = 256;
  return e;
}

// Sets up a catalogue in memory and swaps the exchange hooks for recorders. Tests fill the
// catalogue, hand rows to Lauf and then read back the tables, protokoll and log. Much of the state
// is global, so SetUp and TearDown have to mirror each other.
class AbgleichTest : public ::testing::Test {
 protected:
  // Some tests also call this by hand, after TearDown, to get an empty catalogue. It doesn't clear
  // log, protokoll or wirftBei, which carry on across such a restart.
  void SetUp() override {
    ordner = testsupport::TestOrdnerPfad("kavro_abgleich_");
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    Zustand().reset();
    exchange::Plan().reset();
    // Player 1 makes the block named Autostart plus "_1" part of the plan, which the Zeitanpassen
    // test relies on.
    exchange::Plan().PlayerNummern = {1};
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 0; }});
    form = std::make_unique<common::TDataSets>(ordner);
    testsupport::TabellenImSpeicher(*form);
    // The catalogue classes used by the helpers take no form of their own, so the tables must be
    // registered here before the first save.
    common::DatenFormSetzen(form.get());
    Zustand().oKavro.GrafikStandzeit = kStandzeit;
    // The former target is kept so that TearDown can put it back; the line is copied because it
    // arrives as a view.
    altesLogZiel = common::DatenLogZielSetzen([this](std::string_view z) { log.emplace_back(z); });

    exchange::PlanDienste& d = exchange::Dienste();
    d = exchange::PlanDienste{};
    // Unless a test sets other answers, the device deletes the file and no stop is requested.
    d.DateiLoeschenAusGeraetespeicher = [this](std::int32_t nr, bool& abgebrochen) {
      protokoll.merken("Geraet", nr);
      abgebrochen = protokoll.antwort("Abbrechen", false);
      return protokoll.antwort("Geloescht", true);
    };
    // Deletes as the catalogue does: the item, its block rows and links.
    d.DateiAusKatalogLoeschen = [this](std::int32_t id, bool& imPlan, std::vector<std::int32_t>& bloecke) {
      protokoll.merken("Katalog", id);
      // Thrown after the call is recorded and before anything is deleted, so the failing row
      // leaves its item in place.
      if (id == wirftBei) throw std::runtime_error("catalogue failure");
      // Hides the fixture's folder path of the same name; here it only receives the folder numbers
      // that DatenLoeschen reports, which the tests don't use.
      std::vector<std::int32_t> ordner;
      return exchange::DatenLoeschen(id, imPlan, bloecke, ordner);
    };
    d.KatalogAnzahlAktualisieren = [this](std::int32_t v) { protokoll.merken("Anzahl", v); };
    d.DatenBlockAktualisieren = [this](std::int32_t b) { protokoll.merken("Block", b); };
  }
  // The hooks and the log target point into this fixture and go first. The global form pointer is
  // cleared before the form itself is destroyed, so it never refers to a dead object.
  void TearDown() override {
    exchange::Dienste() = exchange::PlanDienste{};
    common::DatenLogZielSetzen(altesLogZiel);
    common::DatenFormSetzen(nullptr);
    form.reset();
    fs::remove_all(ordner);
  }

  // BildNr is the identifier as text, so catalogue and device numbers agree. A successful save
  // clears Neu, which is what the assertion checks; its failure leaves only this helper, not the
  // calling test.
  void Katalogeintrag(std::int32_t id, const std::string& name, std::int32_t zeit, bool bild) {
    common::cDaten d;
    d.Neu = true;
    d.DatenID = id;
    d.BildNr = std::to_string(id);
    d.Name = name;
    d.Zeit = zeit;
    d.Grafik = bild;
    d.Video = !bild;
    d.Speichern();
    ASSERT_FALSE(d.Neu);
  }
  // Returns the identifier that saving has assigned.
  std::int32_t Block(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    return b.BlockID;
  }
  // Returns the identifier of the row, not of the block, for use with BlockZeit. The check is an
  // EXPECT because ASSERT can't be used in a function that returns a value.
  std::int32_t InBlock(std::int32_t blockID, std::int32_t datenID, std::int32_t zeit) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = datenID;
    z.ZeitBlock = zeit;
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
    return z.DatenBlockID;
  }
  // Reads the item back from the tables, so that nothing left in an object from before the run can
  // satisfy a check.
  std::optional<common::cDaten> Geladen(std::int32_t id) {
    common::cDaten d;
    if (!d.LadenDatenID(id)) return std::nullopt;
    return d;
  }
  // Gives -1 when the row no longer exists, which the case table uses as "no row".
  std::int32_t BlockZeit(std::int32_t datenBlockID) {
    common::cDatenBlock z;
    return z.LadenDatenBlockID(datenBlockID) ? z.ZeitBlock : -1;
  }
  bool InOrdnerNull(std::int32_t id) {
    common::cDatenVerzeichnis link;
    return link.GetDatenVerzeichnisIDs(id, 0) > 0;
  }
  // The comma operator first removes the filter, because one left over from an earlier access
  // would hide items from the count.
  int KatalogAnzahl() { return form->dSetDaten().setFilter({}), form->dSetDaten().recordCount(); }
  // Runs the unattended way: the rows go into the global list, FormShow builds the working table
  // from it, and btnOKClick with Fremd applies the actions as they stand. If FormShow finds
  // nothing to do, the result is a default one.
  AbgleichErgebnis Lauf(std::vector<RGeraeteSpeicherAbgleichen> liste) {
    Zustand().GeraeteSpeicherAbgleichListe = std::move(liste);
    GeraeteSpeicherAbgleich a;
    if (!a.FormShow()) return {};
    return a.btnOKClick(AbgleichAbsender::Fremd);
  }
  // Adds up the comparison results, so a line counts once however often it contains the text.
  int LogZeilenMit(const std::string& teil) const {
    int n = 0;
    for (const std::string& z : log) n += z.find(teil) != std::string::npos;
    return n;
  }

  fs::path ordner;
  std::unique_ptr<common::TDataSets> form;
  common::DatenLogZiel altesLogZiel;
  std::vector<std::string> log;
  kavro::test::AufrufProtokoll protokoll;
  // Identifier at which the catalogue hook throws; the default -1 matches no item the tests
  // create.
  std::int32_t wirftBei = -1;
};

// One row against a catalogue that holds item 12 (kind given per case) in a
// block at 500 frames, the device memory list holding number 12.
struct Fall {
  // Also becomes part of the gtest name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  RGeraeteSpeicherAbgleichen eintrag;
  bool katalogBild;  // item 12 is a still picture (display time 300) instead of a clip (500)
  bool katalogLeer;  // the catalogue lacks item 12
  // Expected afterwards.
  std::optional<std::string> nameDanach;  // item 12's name; nullopt: gone
  // Not compared when the item is expected to be gone; the same goes for the kind below.
  std::int32_t zeitDanach;                // item 12's display time
  bool grafikDanach;
  std::int32_t blockZeitDanach;  // the block row's time; -1 no row
  // Only the deletions the row itself causes; the test appends the closing calls that follow from
  // the outcome.
  std::vector<std::string> aufrufe;
  // 1677 when a file was deleted from the device, 1678 when only the catalogue changed, 1679 when
  // nothing did.
  int hinweis;  // note text
};

// Found by gtest through the argument's namespace; a failing case is then reported by its name
// instead of a dump of its bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// Joins the fixture with the case table, so every case starts with its own catalogue.
class AbgleichFaelle : public AbgleichTest, public ::testing::WithParamInterface<Fall> {};

TEST_P(AbgleichFaelle, WendetDieZeileAn) {
  const Fall& f = GetParam();
  // Stays -1 when the catalogue is empty, and is then taken as "no row" below without a lookup.
  std::int32_t zeile = -1;
  std::int32_t block = 0;
  if (!f.katalogLeer) {
    Katalogeintrag(12, "Alt", f.katalogBild ? 300 : 500, f.katalogBild);
    block = Block("Morgen");
    zeile = InBlock(block, 12, f.katalogBild ? 300 : 500);
  }
  Zustand().Geraetespeicher.push_back(GeraeteEintrag(12, "Neu", 750));
  RGeraeteSpeicherAbgleichen e = f.eintrag;
  // The table can't give this, because Eintrag fills only the device side. The kind in the
  // catalogue against GeraetArt is what separates ClipWurdeBild from a picture that merely
  // changed.
  if (!f.katalogLeer && e.DatenID == 12) e.DatenArt = f.katalogBild ? "G" : "V";

  const AbgleichErgebnis r = Lauf({e});

  EXPECT_TRUE(r.Gelaufen);
  // Rows are counted from 1, and -1 says that none failed.
  EXPECT_EQ(r.FehlerZeile, -1);
  const auto item = Geladen(12);
  // Stops a case in which the item unexpectedly exists or is missing, before the comparisons
  // below.
  ASSERT_EQ(item.has_value(), f.nameDanach.has_value());
  if (item) {
    EXPECT_EQ(item->Name, *f.nameDanach);
    EXPECT_EQ(item->Zeit, f.zeitDanach);
    EXPECT_EQ(item->Grafik, f.grafikDanach);
    EXPECT_EQ(item->Video, !f.grafikDanach);
  }
  EXPECT_EQ(zeile < 0 ? -1 : BlockZeit(zeile), f.blockZeitDanach);
  std::vector<std::string> erwartet = f.aufrufe;
  // The catalogue count is refreshed once at the end of the run, even if no row did anything; the
  // blocks follow after it.
  erwartet.push_back("Anzahl(0)");
  // A deleted item's block is renumbered.
  if (!f.nameDanach) erwartet.push_back("Block(" + std::to_string(block) + ")");
  EXPECT_EQ(protokoll.aufrufe, erwartet);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(f.hinweis));
  // Holds for the cases without effect too: a run marks the plan as outdated even when its note
  // says that nothing changed.
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
}

// Times show where a value comes from. A changed clip takes the device's 750. A picture that stays
// a picture keeps its 300, while a clip turned picture gets the 100 of the setting. A rename
// leaves 500 although the device reports 750. Deleting a row known to both sides asks the device
// first and then the catalogue. Actions 3 and "take over" on a catalogue-only row have no effect
// in an unattended run.
INSTANTIATE_TEST_SUITE_P(
    ArtMalAktion, AbgleichFaelle,
    ::testing::Values(
        Fall{"NurGeraetClipUebernehmen", Eintrag(1, 0, 12, "Neu", 750, false), false, true, "Neu", 750, false, -1, {}, 1678},
        Fall{"NurGeraetBildUebernehmen", Eintrag(1, 0, 12, "Neu", 25, true), false, true, "Neu", kStandzeit, true, -1, {}, 1678},
        Fall{"ImportLoeschen", Eintrag(1, 0, 8000, "Import", 25, true), false, false, "Alt", 500, false, 500,
             {"Geraet(8000)"}, 1677},
        Fall{"GeaendertClipUebernehmen", Eintrag(3, 12, 12, "Neu", 750, false), false, false, "Neu", 750, false, 750, {},
             1678},
        Fall{"GeaendertBildBehaeltZeit", Eintrag(3, 12, 12, "Neu", 25, true), true, false, "Neu", 300, true, 300, {},
             1678},
        Fall{"ClipWurdeBild", Eintrag(3, 12, 12, "Neu", 25, true), false, false, "Neu", kStandzeit, true, kStandzeit, {},
             1678},
        Fall{"BildWurdeClip", Eintrag(3, 12, 12, "Neu", 750, false), true, false, "Neu", 750, false, 750, {}, 1678},
        Fall{"UmbenanntUebernehmen", Eintrag(2, 12, 12, "Neu", 750, false), false, false, "Neu", 500, false, 500, {},
             1678},
        Fall{"NurKatalogLoeschen", Eintrag(4, 12, 0, "", 0, false), false, false, std::nullopt, 0, false, -1,
             {"Katalog(12)"}, 1678},
        Fall{"GeaendertLoeschen", Eintrag(3, 12, 12, "Neu", 750, false, 2), false, false, std::nullopt, 0, false, -1,
             {"Geraet(12)", "Katalog(12)"}, 1677},
        Fall{"UmbenanntLoeschen", Eintrag(2, 12, 12, "Neu", 750, false, 2), false, false, std::nullopt, 0, false, -1,
             {"Geraet(12)", "Katalog(12)"}, 1677},
        Fall{"KeineAktion", Eintrag(3, 12, 12, "Neu", 750, false, 0), false, false, "Alt", 500, false, 500, {}, 1679},
        Fall{"SucheNurFuerBediener", Eintrag(3, 12, 12, "Neu", 750, false, 3), false, false, "Alt", 500, false, 500, {},
             1679},
        Fall{"NurKatalogUebernehmenGibtEsNicht", Eintrag(4, 12, 0, "", 0, false, 1), false, false, "Alt", 500, false,
             500, {}, 1679}),
    [](const ::testing::TestParamInfo<Fall>& i) { return std::string(i.param.name); });

// The block row of a deleted item is gone (the DatenBlock row check above
// reads -1 then); here: a clip that is rebuilt carries its frames into the
// device memory list and writes one log line per block row.
TEST_F(AbgleichTest, NeueClipzeitInAlleBloeckeUndDieGeraeteliste) {
  // One item in two blocks, plus a row of another item, 13, which must keep its time. Item 13
  // needs no catalogue entry, since only its block row matters.
  Katalogeintrag(12, "Alt", 500, false);
  const std::int32_t a = InBlock(Block("Morgen"), 12, 500);
  const std::int32_t b = InBlock(Block("Abend"), 12, 500);
  const std::int32_t fremd = InBlock(Block("Abend2"), 13, 500);
  Zustand().Geraetespeicher.push_back(GeraeteEintrag(12, "Neu", 750));

  const AbgleichErgebnis r = Lauf({Eintrag(3, 12, 12, "Neu", 750, false)});

  EXPECT_TRUE(r.Geaendert);
  EXPECT_EQ(BlockZeit(a), 750);
  EXPECT_EQ(BlockZeit(b), 750);
  EXPECT_EQ(BlockZeit(fremd), 500);
  // The list entry started without this time; the run has to bring it in line with the catalogue.
  EXPECT_EQ(Zustand().Geraetespeicher[0].Zeit, 750);
  // One line for each changed row, so the untouched row of item 13 adds none.
  EXPECT_EQ(LogZeilenMit("fGerateSpeicherAbgleichen->Zeitanpassen->DatenID:12 time:750 on DatenBlockID"), 2);
  EXPECT_TRUE(InOrdnerNull(12));
  const auto item = Geladen(12);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->SubNr, 2);
  EXPECT_EQ(item->Format, 256);
  EXPECT_FALSE(r.PlanBetroffen);  // no block of the plan holds it
}

TEST_F(AbgleichTest, ZeitanpassenMeldetObDasItemGeplantIst) {
  Katalogeintrag(12, "Alt", 500, false);
  InBlock(Block("Frei"), 12, 500);
  // The block Frei belongs to no player, so the time is changed but no planned item is reported.
  EXPECT_FALSE(GeraeteSpeicherAbgleich::Zeitanpassen(12, 600));
  // The same item now also sits in the start block of player 1, and that one row is enough to turn
  // the answer to true.
  InBlock(Block(texts::PVariablen.Autostart + "_1"), 12, 500);
  EXPECT_TRUE(GeraeteSpeicherAbgleich::Zeitanpassen(12, 700));
  // The second call changes both rows, hence two lines with 700; the first call logged 600.
  EXPECT_EQ(LogZeilenMit("Zeitanpassen->DatenID:12 time:700"), 2);
}

TEST_F(AbgleichTest, NurGeraetUebernommenLandetMitNummerNameUndFramesInOrdnerNull) {
  // The device memory list is left empty here: the row alone carries what is needed to create the
  // item, and the device number 12 becomes its identifier.
  const AbgleichErgebnis r = Lauf({Eintrag(1, 0, 12, "Neu", 750, false)});
  EXPECT_TRUE(r.Geaendert);
  const auto item = Geladen(12);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->BildNr, "12");
  EXPECT_EQ(item->Zeit, 750);
  EXPECT_TRUE(InOrdnerNull(12));
  // The list entry now carries the identifier and counts as a changed file.
  EXPECT_EQ(Zustand().GeraeteSpeicherAbgleichListe[0].DatenID, 12);
  EXPECT_EQ(Zustand().GeraeteSpeicherAbgleichListe[0].Unterschied, 3);
}

// A device name longer than the catalogue keeps reaches the catalogue as its
// first 34 characters and "~" (characters, not bytes), whichever row takes it
// over; the device memory list keeps the whole name.
TEST_F(AbgleichTest, LangeGeraetenamenKommenGekuerztInDenKatalog) {
  const std::string lang = "Wetterbericht für Übermorgen, Ölpreis";  // 37 characters, 40 bytes
  // 34 characters and "~" make 35. The two umlauts and the ü before the cut take two bytes each,
  // so a cut counted in bytes would end three letters earlier.
  const std::string gekuerzt = "Wetterbericht für Übermorgen, Ölpr~";
  struct Fall {
    const char* was;
    std::uint8_t unterschied;
    bool katalogHatEs;
  };
  for (const Fall& f :
       {Fall{"only on the device", 1, false}, Fall{"changed file", 3, true}, Fall{"renamed", 2, true}}) {
    SCOPED_TRACE(f.was);
    // Each case needs an empty catalogue, because item 12 of the previous one would otherwise
    // still be there.
    TearDown();
    SetUp();
    if (f.katalogHatEs) Katalogeintrag(12, "Alt", 500, false);
    Zustand().Geraetespeicher.push_back(GeraeteEintrag(12, lang, 750));
    const AbgleichErgebnis r = Lauf({Eintrag(f.unterschied, f.katalogHatEs ? 12 : 0, 12, lang, 750, false)});
    EXPECT_TRUE(r.Geaendert);
    const auto item = Geladen(12);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->Name, gekuerzt);
    // The device knows the file by its full name, so shortening must not reach this list.
    EXPECT_EQ(Zustand().Geraetespeicher[0].Name, lang);
  }
  // Exactly 35 characters stay whole.
  TearDown();
  SetUp();
  // The limit itself: 35 characters but 38 bytes, so a length check in bytes would shorten it.
  const std::string passt = "Wetterbericht für Übermorgen, Ölpre";
  Lauf({Eintrag(1, 0, 12, passt, 750, false)});
  ASSERT_TRUE(Geladen(12));
  EXPECT_EQ(Geladen(12)->Name, passt);
}

// Identifier 0 would match every catalogue item: such steps are skipped,
// logged and the row counts as done.
TEST_F(AbgleichTest, KennungNullLaesstDenKatalogStehen) {
  Katalogeintrag(12, "Alt", 500, false);
  // A second item, so that a step applied to everything would show even if item 12 happened to
  // look right.
  Katalogeintrag(13, "Auch", 400, false);
  // One row for each way into the catalogue: rebuild, delete and rename, all without an
  // identifier.
  const AbgleichErgebnis r = Lauf({Eintrag(3, 0, 12, "Neu", 750, false), Eintrag(4, 0, 0, "", 0, false),
                                   Eintrag(2, 0, 13, "Umbenannt", 400, false)});
  EXPECT_EQ(r.FehlerZeile, -1);
  EXPECT_FALSE(r.Geaendert);
  EXPECT_EQ(KatalogAnzahl(), 2);
  EXPECT_EQ(Geladen(12)->Name, "Alt");
  EXPECT_EQ(Geladen(13)->Name, "Auch");
  EXPECT_EQ(protokoll.anzahl("Katalog"), 0U);
  // One line per skipped row.
  EXPECT_EQ(LogZeilenMit("DatenID 0"), 3);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(1679));
}

TEST_F(AbgleichTest, StopBeimGeraeteLoeschenBeendetDenLaufNachDerZeile) {
  Katalogeintrag(12, "Alt", 500, false);
  // The device reports a stop and also that the file was not deleted, so the row ends without
  // having changed anything.
  protokoll.antwortSetzen("Abbrechen", true);
  protokoll.antwortSetzen("Geloescht", false);
  const AbgleichErgebnis r = Lauf({Eintrag(1, 0, 8000, "Import", 25, true), Eintrag(4, 12, 0, "", 0, false)});
  EXPECT_TRUE(r.Abgebrochen);
  EXPECT_EQ(protokoll.von("Geraet"), std::vector<std::string>{"Geraet(8000)"});
  // The second row would have deleted item 12; it is never started.
  EXPECT_EQ(protokoll.anzahl("Katalog"), 0U);
  EXPECT_TRUE(Geladen(12));
  // Nothing was deleted: no clip note, and nothing changed.
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, texts::GetTextSprache(1679));
}

TEST_F(AbgleichTest, AbgelehnteGeraeteLoeschungLaesstDasItem) {
  Katalogeintrag(12, "Alt", 500, false);
  protokoll.antwortSetzen("Geloescht", false);
  // The row asks for deletion on both sides. The catalogue follows only if the device has really
  // deleted the file, otherwise the file would be left on the device without an item.
  const AbgleichErgebnis r = Lauf({Eintrag(3, 12, 12, "Neu", 750, false, 2)});
  EXPECT_FALSE(r.Geaendert);
  EXPECT_TRUE(Geladen(12));
  EXPECT_EQ(protokoll.anzahl("Katalog"), 0U);
}

TEST_F(AbgleichTest, FehlerInZeileDreiBeendetDenLaufFruehereZeilenBleiben) {
  // Catches the message boxes shown while it exists, so the error message can be checked here.
  kavro::test::BoxSkript boxen;
  for (std::int32_t id : {10, 20, 30, 40}) Katalogeintrag(id, "Alt" + std::to_string(id), 500, false);
  // A reason that was already waiting before the run, to see whether the failure overwrites it.
  exchange::Plan().PlaySCRVeraltetSetzen("vorher");
  // Item 30 belongs to the third row, which gives the expected row number 3.
  wirftBei = 30;
  const AbgleichErgebnis r = Lauf({Eintrag(2, 10, 10, "Neu10", 500, false), Eintrag(2, 20, 20, "Neu20", 500, false),
                                   Eintrag(4, 30, 0, "", 0, false), Eintrag(2, 40, 40, "Neu40", 500, false)});
  EXPECT_EQ(r.FehlerZeile, 3);
  EXPECT_EQ(r.Fehlermeldung, "Fehler in Zeile: 3");
  ASSERT_EQ(boxen.gefragt.size(), 1U);
  EXPECT_EQ(boxen.gefragt[0].text, "Fehler in Zeile: 3");
  // There is no rollback: rows done before the failure stay applied, and row 4 is not reached, so
  // item 40 keeps its old name.
  EXPECT_EQ(Geladen(10)->Name, "Neu10");
  EXPECT_EQ(Geladen(20)->Name, "Neu20");
  EXPECT_EQ(Geladen(40)->Name, "Alt40");
  // The change pending before the run is not lost.
  EXPECT_TRUE(exchange::Plan().bPlaySCRVeraltet);
  EXPECT_EQ(exchange::Plan().sSendenGrundCaption, "vorher");
}

// Opening a plan and the editor reach the run through their seams.
TEST_F(AbgleichTest, DieSeamsStartenDenLauf) {
  // Comes after SetUp, which empties the hooks; the wiring fills in the two entry points called
  // below.
  EinstellungenVerdrahten();
  Katalogeintrag(12, "Alt", 500, false);
  Zustand().GeraeteSpeicherAbgleichListe = {Eintrag(2, 12, 12, "Neu", 500, false)};
  ASSERT_TRUE(exchange::Dienste().GeraetespeicherAbgleichen);
  // The opening learns that the catalogue changed: it marks the plan to be sent.
  EXPECT_TRUE(exchange::Dienste().GeraetespeicherAbgleichen());
  EXPECT_EQ(Geladen(12)->Name, "Neu");
  // A different name than before, so the check proves that this second call ran and not just the
  // first.
  Zustand().GeraeteSpeicherAbgleichListe = {Eintrag(2, 12, 12, "Neuer", 500, false)};
  ASSERT_TRUE(Fenster().GeraeteSpeicherAbgleichen);
  EXPECT_TRUE(Fenster().GeraeteSpeicherAbgleichen());
  EXPECT_EQ(Geladen(12)->Name, "Neuer");
  Zustand().GeraeteSpeicherAbgleichListe.clear();
  // An empty list gives false, the answer for a catalogue that has not changed.
  EXPECT_FALSE(Fenster().GeraeteSpeicherAbgleichen());
  // The window factory is global and not part of TearDown, so it is reset here for the tests that
  // follow.
  Fenster() = Fensterfabrik{};
}

// The dialog offers per row what can be done, the proposal first; OK applies
// the operator's choices and nothing else: an item kept in the catalogue
// keeps its block rows, a device file kept stays on the device.
TEST_F(AbgleichTest, DieWahlDesBedienersWirdAusgefuehrt) {
  EXPECT_EQ(AngeboteneAktionen(Eintrag(1, 0, 105, "Fremd", 150, false)), (std::vector<std::uint8_t>{1, 2, 0}));
  // From number 8000 on, taking over is missing from the choice; with 105 above it is offered.
  EXPECT_EQ(AngeboteneAktionen(Eintrag(1, 0, 8001, "Import", 25, true)), (std::vector<std::uint8_t>{2, 0}));
  // There is no device file to take over, so only deleting or keeping remains.
  EXPECT_EQ(AngeboteneAktionen(Eintrag(4, 104, 0, "", 0, false)), (std::vector<std::uint8_t>{2, 0}));
  // The current action moves to the front, even if it is "none"; the others keep their order.
  EXPECT_EQ(AngeboteneAktionen(Eintrag(3, 12, 12, "Neu", 75, false, 0)), (std::vector<std::uint8_t>{0, 1, 2}));

  Katalogeintrag(104, "Mandelbrot", 150, false);
  Katalogeintrag(106, "Weg", 150, false);
  const std::int32_t block = Block("Demo Clips");
  const std::int32_t zeile = InBlock(block, 104, 150);
  Zustand().GeraeteSpeicherAbgleichListe = {Eintrag(1, 0, 105, "Fremd", 150, false),
                                            Eintrag(4, 104, 0, "", 0, false), Eintrag(4, 106, 0, "", 0, false),
                                            Eintrag(1, 0, 107, "Auch fremd", 150, false)};
  GeraeteSpeicherAbgleich a;
  ASSERT_TRUE(a.FormShow());
  // Rows are numbered from 1, as in the working table, where row 0 is the heading.
  EXPECT_TRUE(a.AktionWaehlen(1, 2));    // 105: delete from the device
  EXPECT_TRUE(a.AktionWaehlen(2, 0));    // 104: kept
  EXPECT_FALSE(a.AktionWaehlen(3, 1));   // nothing on the device to take over
  EXPECT_FALSE(a.AktionWaehlen(5, 0));   // no such row
  // The refused choice above has left the proposal of row 3 standing.
  EXPECT_EQ(a.Zeilen[3][SpalteAktion], "Löschen");
  const AbgleichErgebnis r = a.btnOKClick(AbgleichAbsender::btnOK);
  EXPECT_TRUE(r.Gelaufen);
  // One device deletion, from row 1, and one catalogue deletion, from row 3. Had the choice for
  // row 2 been ignored, the catalogue count would be 2.
  EXPECT_EQ(protokoll.anzahl("Geraet"), 1u);
  EXPECT_EQ(protokoll.anzahl("Katalog"), 1u);
  ASSERT_TRUE(Geladen(104));
  EXPECT_EQ(BlockZeit(zeile), 150);
  EXPECT_FALSE(Geladen(105));
  EXPECT_FALSE(Geladen(106));
  // Row 4 was not touched by the operator, so its proposal to take the file over is carried out.
  ASSERT_TRUE(Geladen(107));
  EXPECT_EQ(Geladen(107)->Name, "Auch fremd");
}

// The run reports each row done; a stop after the second row leaves the
// rows after it untouched and the run marked as stopped.
TEST_F(AbgleichTest, FortschrittZeigtJedeZeileUndHaeltAn) {
  for (const std::int32_t id : {31, 32, 33, 34}) Katalogeintrag(id, "Weg " + std::to_string(id), 100, false);
  Zustand().GeraeteSpeicherAbgleichListe = {Eintrag(4, 31, 0, "", 0, false), Eintrag(4, 32, 0, "", 0, false),
                                            Eintrag(4, 33, 0, "", 0, false), Eintrag(4, 34, 0, "", 0, false)};
  GeraeteSpeicherAbgleich a;
  ASSERT_TRUE(a.FormShow());
  std::vector<std::pair<int, int>> gemeldet;
  // Called after a row is finished, with the count done and the total; false ends the run. Here 1
  // < 2 lets it go on, and 2 < 2 stops it.
  a.Fortschritt = [&](int erledigt, int gesamt) {
    gemeldet.emplace_back(erledigt, gesamt);
    return erledigt < 2;
  };
  const AbgleichErgebnis r = a.btnOKClick(AbgleichAbsender::btnOK);
  EXPECT_TRUE(r.Abgebrochen);
  // No third call follows the stop, so the callback isn't asked again about rows that are not
  // done.
  EXPECT_EQ(gemeldet, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
  EXPECT_FALSE(Geladen(31));
  EXPECT_FALSE(Geladen(32));
  EXPECT_TRUE(Geladen(33));
  EXPECT_TRUE(Geladen(34));
}

TEST_F(AbgleichTest, LeereListeStartetKeinenLauf) {
  GeraeteSpeicherAbgleich a;
  EXPECT_FALSE(a.FormShow());
  EXPECT_TRUE(a.Zeilen.empty());
  // Pressing OK although FormShow has declined does nothing at all, unlike a run without effective
  // rows, which still refreshes the count and marks the plan.
  const AbgleichErgebnis r = a.btnOKClick(AbgleichAbsender::Fremd);
  EXPECT_FALSE(r.Gelaufen);
  EXPECT_TRUE(protokoll.aufrufe.empty());
  EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
}

TEST_F(AbgleichTest, FormShowFuelltDieArbeitstabelle) {
  // Saved in reverse alphabetical order, so the sorted list below can't come about by chance.
  common::cVerzeichnis v;
  v.Neu = true;
  v.Name = "Zebra";
  v.Speichern();
  common::cVerzeichnis w;
  w.Neu = true;
  w.Name = "Archiv";
  w.Speichern();
  RGeraeteSpeicherAbgleichen kat = Eintrag(4, 12, 0, "", 0, false);
  kat.DatenName = "Alt";
  kat.DatenArt = "V";
  kat.DatenBildNr = 12;
  // At 25 frames a second, 50 frames give the 00:00:02:00 expected in column 8.
  kat.DatenFrames = 50;
  kat.Grund = "Datei in Sendeplandaten, aber nicht mehr in Gerätespeicher.";
  Zustand().GeraeteSpeicherAbgleichListe = {Eintrag(1, 0, 8001, "Bild", 25, true), kat};
  GeraeteSpeicherAbgleich a;
  ASSERT_TRUE(a.FormShow());
  // The heading row and the two entries.
  ASSERT_EQ(a.Zeilen.size(), 3U);
  // A file only on the device fills the columns from 1 and leaves the catalogue's columns 6 and 7
  // empty. Number 8001 is an imported file, so column 12 proposes deletion.
  const AbgleichZeile& g = a.Zeilen[1];
  EXPECT_EQ(g[0], "");  // no catalogue identifier
  EXPECT_EQ(g[1], "G - \"Bild\"");
  EXPECT_EQ(g[2], "8001");
  EXPECT_EQ(g[3], "00:00:01:00");
  EXPECT_EQ(g[6], "");
  EXPECT_EQ(g[7], "");
  EXPECT_EQ(g[12], "Löschen");
  EXPECT_EQ(g[13], "");
  // The opposite case: with device number 0 the cells for name, number and time stay empty instead
  // of showing 0 or a zero time.
  const AbgleichZeile& k = a.Zeilen[2];
  EXPECT_EQ(k[0], "12");
  EXPECT_EQ(k[1], "");
  EXPECT_EQ(k[2], "");
  EXPECT_EQ(k[3], "");
  EXPECT_EQ(k[6], "V - \"Alt\"");
  EXPECT_EQ(k[8], "00:00:02:00");
  EXPECT_EQ(k[11], kat.Grund);
  EXPECT_EQ(k[12], "Löschen");
  EXPECT_EQ(a.Statuszeile, "2 Datensätze");
  // Two fixed entries come first, then the catalogue's folders in alphabetical order. The second
  // table differs in the wording of entry 1, the dated folder, which is also preselected.
  EXPECT_EQ(a.Verzeichnisse, (std::vector<std::string>{"Gerätespeicher", "Neue Dateien vom +<heutiges Datum>",
                                                        "Archiv", "Zebra"}));
  EXPECT_EQ(a.Verzeichnisse2[1], "Geänderte Dateien vom +<heutiges Datum>");
  EXPECT_EQ(a.VerzeichnisIndex, 1);
  a.FormClose();
  // Closing empties the global list, so the same differences can't be applied a second time by a
  // later FormShow.
  EXPECT_TRUE(Zustand().GeraeteSpeicherAbgleichListe.empty());
}

TEST_F(AbgleichTest, AktionsnamenHinUndZurueck) {
  struct N {
    std::uint8_t aktion;
    const char* de;
    const char* en;
  };
  for (const N& n : {N{0, "Keine Aktion", "No action"}, N{1, "Übernehmen", "Apply"}, N{2, "Löschen", "Delete"},
                     N{3, "Durchsuchen", "Search"}}) {
    texts::SprachOffsetSetzen(0);
    EXPECT_EQ(AktionsName(n.aktion), n.de);
    EXPECT_EQ(AktionAusName(n.de), n.aktion);
    // The names are looked up in the current language, so a name must be turned back into its
    // action under the language in which it was shown.
    texts::SprachOffsetSetzen(10000);
    EXPECT_EQ(AktionsName(n.aktion), n.en);
    EXPECT_EQ(AktionAusName(n.en), n.aktion);
  }
  texts::SprachOffsetSetzen(0);
  // An unknown code or name falls back to "no action", so nothing is changed or deleted by
  // mistake.
  EXPECT_EQ(AktionsName(7), "Keine Aktion");
  EXPECT_EQ(AktionAusName("irgendwas"), 0);
}

}  // namespace
}  // namespace kavro::planner::settings

namespace kavro::planner::settings {
namespace {

// The dialog's time column shows a device item's count at its own rate, to
// the frame: a 5-minute mp3 (12,500 frames of 24 ms) as five minutes, as the
// status bar and the block's end give it.
TEST(AbgleichZeile, GeraeteZeitZaehltMitDerRateDesItems) {
  struct Fall {
    std::int32_t frames, rate;
    const char* zeit;
  };
  // All rows last 300 seconds: 12500 frames of 24 ms, 7500 at 25 a second, 15000 at 50 and 9000 at
  // 30. Rate 0 means that none is given and counts as 25 a second.
  const Fall faelle[] = {
      {12500, common::RateAudioFrames, "00:05:00:00"},
      {7500, 0, "00:05:00:00"},
      {15000, 4 * 8192, "00:05:00:00"},
      {9000, 2 * 8192, "00:05:00:00"},
  };
  for (const Fall& f : faelle) {
    RGeraeteSpeicherAbgleichen e;
    e.GeraetFrames = f.frames;
    e.GeraetFramerate = f.rate;
    // The catalogue side stays at 7500 frames in every case, so column 8 shows that the device's
    // rate doesn't affect it.
    e.DatenFrames = 7500;
    const AbgleichZeile z = AbgleichZeileAusEintrag(e);
    EXPECT_EQ(z[3], f.zeit) << f.frames << " at " << f.rate;
    EXPECT_EQ(z[8], "00:05:00:00");
  }
}

}  // namespace
}  // namespace kavro::planner::settings
