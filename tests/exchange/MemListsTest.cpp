// Device queries, memory lists and content removal against the fake device:
// a session in memory whose device commands go over loopback to the fake.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/PlayStatus.h"
#include "exchange/GeraeteAbfragen.h"
#include "exchange/GeraetespeicherHolen.h"
#include "exchange/InhaltEntfernen.h"
#include "exchange/LoeschFehler.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "support/TabellenImSpeicher.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::exchange {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using common::Zustand;

// The device type of this session. SetUp puts it into ControlerArt and AufGeraet stores its
// formats under it. The two must agree, or the index list read from the fake would not hold the
// formats a test puts there.
constexpr std::uint8_t kArt = 14;
// The play queue is kept under the device type plus 128, here 142, which still fits the eight bits
// of the type.
constexpr std::uint8_t kAbspielregister = kArt + 128;

// The session as the operations see it: the index list comes from the fake
// device, the play status through "STAT", the directory from the test.
class TestSitzung : public SitzungsZugang {
public:
  // The link is borrowed, not owned: the fixture holds it and must keep it alive as long as this
  // session.
  explicit TestSitzung(devicelink::TCoderLink* link) : link_(link) {}

  // The flag alone decides whether the session counts as connected. Verbindung() follows it and
  // gives null when it is off, so a test can drop the connection without closing the real link.
  bool SM_Connected() const override { return verbunden; }
  devicelink::TCoderLink* Verbindung() override { return verbunden ? link_ : nullptr; }
  bool SM_SendFile(const fs::path&, const std::string&, devicelink::LinkView*, bool) override { return false; }
  bool SM_ReceiveFile(const std::string&, const fs::path&, bool& dateiDa, devicelink::LinkView*, bool, bool) override {
    dateiDa = false;
    return false;
  }
  // The request is noted before the connection is checked, so refused requests show up in
  // listenAnfragen too. Type 255 stands for the directory, which the test fills itself, so it
  // succeeds without a command. Other types refill indexListe from the fake, and a negative count
  // means failure.
  bool SM_GetFileList(std::uint8_t typ, devicelink::LinkView*) override {
    listenAnfragen.push_back(typ);
    if (!verbunden) return false;
    if (typ == 255) return true;
    return devicelink::GetIdxList(*link_, indexListe, typ) >= 0;
  }
  void SM_CheckFileList(std::uint8_t typ, devicelink::LinkView* anzeige) override { SM_GetFileList(typ, anzeige); }
  // Looks in the list given by the test and keeps the name asked for, so a test can check how a
  // number was turned into a file name.
  bool SM_FileExists(const std::string& name, devicelink::LinkView*) override {
    gefragt.push_back(name);
    return std::find(verzeichnis.begin(), verzeichnis.end(), name) != verzeichnis.end();
  }
  // While disconnected no command goes out and the reply buffer stays as the caller passed it.
  bool SM_Status(std::vector<std::uint8_t>& antwort) override {
    return verbunden && devicelink::SendCmd(*link_, "STAT", antwort);
  }
  const std::vector<std::string>* IndexListe() const override { return &indexListe; }
  const std::vector<std::string>* Verzeichnis() const override { return &verzeichnis; }

  bool verbunden = true;
  std::vector<std::string> indexListe;
  std::vector<std::string> verzeichnis;
  std::vector<std::string> gefragt;
  std::vector<std::uint8_t> listenAnfragen;

private:
  devicelink::TCoderLink* link_;
};

// Nr and BildNr get the same number, so a lookup by either one finds the entry.
common::DatenArray Eintrag(std::int32_t nr, std::int32_t frames, std::uint16_t format = 256) {
  common::DatenArray e;
  e.Nr = e.BildNr = nr;
  e.Frames = frames;
  e.GrafikFormat = format;
  return e;
}

// Seconds and minutes are passed as the device codes them, with one decimal digit in each half
// byte: 0x12 means 12 seconds, not 18.
fakecoder::Bytes Status(std::uint16_t datenID, std::uint16_t status, std::uint8_t sek, std::uint8_t min,
                        std::uint16_t wiederholung, std::uint16_t scriptID) {
  devicelink::RPlayStatus s;
  s.DatenID = datenID;
  s.Status = status;
  s.Laufzeit[0] = sek;
  s.Laufzeit[1] = min;
  s.Wiederholung = wiederholung;
  s.ScriptID = scriptID;
  return devicelink::writePlayStatus(s);
}

// The operations under test work on process-wide state: Zustand(), Plan(), the current session,
// the table form and the box presenter. SetUp fills all of these and TearDown takes them back, so
// nothing of one test reaches the next. The helpers below fill the catalogue, the plan tables and
// the fake device; the tests then call the free functions and look at the state, the boxes and the
// fake.
class MemLists : public ::testing::Test {
protected:
  void SetUp() override {
    Zustand().reset();
    Plan().reset();
    texts::VariablenFuellen(texts::PVariablen, 0);
    ordner = testsupport::TestOrdnerPfad("kavro_memlists_");
    // An aborted earlier run may have left the folder behind; its files would upset the checks for
    // existing files.
    fs::remove_all(ordner);
    fs::create_directories(ordner / "archiv");
    form = std::make_unique<common::TDataSets>(ordner);
    testsupport::TabellenImSpeicher(*form);
    // The helpers that save records name no form themselves, so it has to be registered before the
    // first of them is called.
    common::DatenFormSetzen(form.get());

    // A fatal failure here skips the test body, but TearDown still runs, so the global pointers
    // are cleared in that case as well.
    ASSERT_TRUE(dev.started);
    link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    sitzung = std::make_unique<TestSitzung>(link.get());
    SitzungSetzen(sitzung.get());

    common::KavroGeraet& g = Zustand().oKavro;
    g.ControlerArt = kArt;
    g.DevCode = 209;
    common::FirmwareGrenzenSetzen();
    Zustand().pfad.Duplikat = (ordner / "archiv").string();
    Zustand().GeraeteZeit = common::DatumZeit{std::chrono::local_days{std::chrono::year{2024} / 1 / 1} + 10h};

    // Boxes are recorded and answered with OK instead of being shown. The lambda holds this, so it
    // must be taken out before the fixture goes.
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(true);
  }

  // The globals hold plain pointers to the session and the form. They are cleared here, while both
  // objects still exist, because the members are destroyed after TearDown.
  void TearDown() override {
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    SitzungSetzen(nullptr);
    common::DatenFormSetzen(nullptr);
    Zustand().reset();
    Plan().reset();
    fs::remove_all(ordner);
  }

  void Inhalt(std::int32_t id, const std::string& name, bool grafik) {
    common::cDaten d;
    d.DatenID = id;
    d.Name = name;
    d.Grafik = grafik;
    d.Video = !grafik;
    d.Neu = true;
    d.Speichern();
  }
  // The ID is read after saving because nothing here assigns it earlier; callers need it to link
  // items and plan entries to the block.
  std::int32_t Block(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    return b.BlockID;
  }
  // The item need not be in the catalogue yet. A failed ASSERT leaves this helper but not the
  // calling test, which goes on with the failure recorded.
  void InBlock(std::int32_t block, std::int32_t datenID) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = block;
    z.DatenID = datenID;
    z.ZeitBlock = 250;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
  }
  // Gives the block one plan entry. An item counts as planned through such an entry of a block
  // that holds it, not through a mark of its own.
  void ImPlan(std::int32_t block) {
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = block;
    z.Tag = 3;
    z.Speichern();
  }
  // The format gets 4000 bytes of filler, so the memory list read back from the fake shows a size
  // above zero.
  void AufGeraet(std::uint32_t nummer, const std::string& name, std::uint32_t frames) {
    fakecoder::FakeFormat f;
    f.number = nummer;
    f.type = kArt;
    f.name = name;
    f.frames = frames;
    f.data.assign(4000, 0x47);
    dev.fake.putFormat(f);
  }

  // The order matters at the end: members are destroyed from the bottom up, so the session goes
  // before the link it borrows, and the link before the fake device it talks to.
  devicelink::test::FakeDevice dev;
  std::unique_ptr<devicelink::TUdpLink> link;
  std::unique_ptr<TestSitzung> sitzung;
  std::unique_ptr<common::TDataSets> form;
  fs::path ordner;
  std::vector<texts::BoxAnfrage> boxen;
  // Device time is counted in frames since midnight: 25 a second make 90000 an hour, so ten
  // o'clock, the clock set in SetUp, is 900000.
  const std::int64_t zehnUhr = 10 * 90000;
};

TEST_F(MemLists, DeviceTimeAtTheEndOfTheRunningPicture) {
  Inhalt(42, "Bild", true);
  Inhalt(7, "Clip", false);
  Zustand().Geraetespeicher = {Eintrag(42, 250), Eintrag(7, 1000, 1024)};
  // Player 2 shows picture 42 three times of 250 frames; 12 seconds are played.
  dev.fake.setPlayStatus({Status(7, 1, 0x05, 0x01, 0, 3), Status(42, 1, 0x12, 0, 3, 77)});
  // Kind 0 gives the plain clock, whatever the player is showing.
  EXPECT_EQ(AktuelleGeraeteZeit(0, 2), zehnUhr);
  // For a picture the played counter is multiplied by 250, not by 25 frames a second: 900000 -
  // 3000 + 750 = 897750.
  EXPECT_EQ(AktuelleGeraeteZeit(1, 2), zehnUhr - 12 * 250 + 3 * 250);
  // The query has a side effect: it stores the script number reported for the asked player as the
  // running block.
  EXPECT_EQ(Plan().LaufenderBlock.ScriptNr, 77);
  // Player 1 plays clip 7 (1000 frames) for 1 min 5 s.
  EXPECT_EQ(AktuelleGeraeteZeit(1, 1), zehnUhr - 65 * 25 + 1000);
  EXPECT_EQ(Plan().LaufenderBlock.ScriptNr, 3);

  // Kind 2 adds the queue: 2 x picture 42, 1 x clip 7; an empty entry counts nothing.
  dev.fake.setQueue(kAbspielregister, {{(2u << 16) | 42u, 0}, {(1u << 16) | 7u, 0}, {5u << 16, 0}});
  // A queue entry holds the count in its high 16 bits and the item number in the low 16. On top of
  // 897750 come 500 and 1000, which gives 899250.
  EXPECT_EQ(AktuelleGeraeteZeit(2, 2), zehnUhr - 12 * 250 + 3 * 250 + 2 * 250 + 1000);

  // A stopped item (status 4) counts from its start.
  dev.fake.setPlayStatus({Status(7, 4, 0x05, 0x01, 0, 3)});
  // The 65 seconds in the reply are ignored here: 900000 + 1000 = 901000.
  EXPECT_EQ(AktuelleGeraeteZeit(1, 1), zehnUhr + 1000);
  // A player the reply does not hold: the clock.
  EXPECT_EQ(AktuelleGeraeteZeit(1, 3), zehnUhr);

  sitzung->verbunden = false;
  // Without a connection the answer is 0, unless the session works offline, where the clock is
  // returned even for kind 2.
  EXPECT_EQ(AktuelleGeraeteZeit(1, 2), 0);
  Zustand().oKavro.Offline = true;
  EXPECT_EQ(AktuelleGeraeteZeit(2, 2), zehnUhr);
}

TEST_F(MemLists, PlayQueueMatchesExtraOnlyWhileTheBlockRepeats) {
  // The second number carries bits above the low 16. Combined with the count 3 it becomes 0x30006,
  // and masking leaves item 6.
  dev.fake.setQueue(kAbspielregister, {{(1u << 16) | 5u, 9}, {(3u << 16) | 0x10006u, 0}});
  dev.fake.setPlayStatus({Status(5, 1, 0, 0, 1, 3)});
  Plan().LaufenderBlock.ScriptNr = 3;
  EXPECT_TRUE(DatenImAbspielregister(5));
  EXPECT_TRUE(DatenImAbspielregister(6));  // the low 16 bits of Nr
  EXPECT_FALSE(DatenImAbspielregister(9));  // Extra: the plan entry does not repeat

  Plan().LaufenderBlock.Wiederholen = true;
  EXPECT_TRUE(DatenImAbspielregister(9));
  Plan().LaufenderBlock.Wiederholen = false;
  // For a block started by hand the repeat flag is taken from ManuellerBlock; the flag of
  // LaufenderBlock is off here and does not decide.
  Plan().LaufenderBlock.ScriptNr = PlanZustand::HandstartScriptNr;
  Plan().ManuellerBlock.Wiederholen = true;
  EXPECT_TRUE(DatenImAbspielregister(9));
  Plan().ManuellerBlock.Wiederholen = false;
  EXPECT_FALSE(DatenImAbspielregister(9));

  // The device tells no plan entry (ScriptID 0): counts as repeating.
  dev.fake.setPlayStatus({Status(5, 1, 0, 0, 1, 0)});
  EXPECT_TRUE(DatenImAbspielregister(9));

  sitzung->verbunden = false;
  // Item 5 is still in the fake's queue, but without a connection the queue cannot be read and the
  // answer is no.
  EXPECT_FALSE(DatenImAbspielregister(5));
}

TEST_F(MemLists, FileOnDeviceChecks) {
  // Starts with old text to show that the check clears the reason, even when it answers false
  // without giving one.
  std::string grund = "alt";
  sitzung->verzeichnis = {"01.ELG", "02.ELG"};
  // Numbers in this range stand for files looked up by name: 64770 less 64768 is 2 and gives
  // "02.ELG", 64771 gives "03.ELG".
  EXPECT_TRUE(DateiAufGeraetPruefen(64770, grund));
  EXPECT_FALSE(DateiAufGeraetPruefen(64771, grund));
  EXPECT_EQ(sitzung->gefragt, (std::vector<std::string>{"02.ELG", "03.ELG"}));
  // The directory is requested before the name is looked up, so the answer does not rest on an old
  // listing.
  EXPECT_EQ(sitzung->listenAnfragen.front(), 255);
  EXPECT_TRUE(grund.empty());

  // Item 5 stands in the player's own entry, which refuses it with text 970; an item waiting in
  // the queue gets text 971 instead.
  Zustand().Player = {common::RPlayer{1, common::TPlayerTyp::P_MPEG2, common::TBlockStart::Sofort, 0, 5, 0}};
  EXPECT_FALSE(DateiAufGeraetPruefen(5, grund));
  EXPECT_EQ(grund, texts::GetTextSprache(970));

  dev.fake.setQueue(kAbspielregister, {{(1u << 16) | 6u, 0}});
  EXPECT_FALSE(DateiAufGeraetPruefen(6, grund));
  EXPECT_EQ(grund, texts::GetTextSprache(971));

  // Otherwise the device memory list decides; it is read from the device.
  AufGeraet(33, "Wetter", 250);
  EXPECT_TRUE(DateiAufGeraetPruefen(33, grund));
  EXPECT_TRUE(grund.empty());
  EXPECT_FALSE(DateiAufGeraetPruefen(34, grund));
  ASSERT_EQ(Zustand().Geraetespeicher.size(), 1u);
  EXPECT_EQ(Zustand().Geraetespeicher[0].Name, "Wetter");
  EXPECT_EQ(Zustand().Geraetespeicher[0].Frames, 250);
  EXPECT_GT(Zustand().Geraetespeicher[0].Groesse, 0);
  EXPECT_TRUE(boxen.empty());
}

TEST_F(MemLists, DeviceMemoryListSources) {
  // Connected: the device's index list of its video type.
  AufGeraet(12, "Logo", 1);
  AufGeraet(13, "Clip", 500);
  EXPECT_TRUE(GeraetespeicherHolen());
  EXPECT_EQ(sitzung->listenAnfragen.back(), kArt);
  ASSERT_EQ(Zustand().Geraetespeicher.size(), 2u);
  EXPECT_EQ(Zustand().Geraetespeicher[1].Frames, 500);

  // Offline: the archive copy, created empty when missing.
  const fs::path daten = ordner / "archiv" / "Data";
  fs::create_directories(daten);
  Zustand().pfad.Duplikat_Data = daten.string();
  // The session is still connected here, so this also shows that Offline takes precedence over a
  // live link.
  Zustand().oKavro.Offline = true;
  EXPECT_TRUE(GeraetespeicherHolen());
  EXPECT_TRUE(Zustand().Geraetespeicher.empty());
  EXPECT_TRUE(fs::exists(daten / "GeraetespeicherArchiv.txt"));
  // Binary mode keeps the line ends exactly as written. A line holds number/format, the frames,
  // the size with a decimal comma, and the name.
  std::ofstream(daten / "GeraetespeicherArchiv.txt", std::ios::binary)
      << "     4/256: (      25 fr,     0,100MB:0000) Archiv\r\n";
  EXPECT_TRUE(GeraetespeicherHolen());
  ASSERT_EQ(Zustand().Geraetespeicher.size(), 1u);
  EXPECT_EQ(Zustand().Geraetespeicher[0].Name, "Archiv");

  // Without an archive folder nothing is created anywhere.
  Zustand().pfad.Duplikat_Data.clear();
  EXPECT_TRUE(GeraetespeicherHolen());
  EXPECT_TRUE(Zustand().Geraetespeicher.empty());

  // A slave reconciliation reads the archive even while connected.
  Zustand().oKavro.Offline = false;
  Zustand().pfad.Duplikat_Data = daten.string();
  Plan().SlaveAbgleichAusArchiv = true;
  EXPECT_TRUE(GeraetespeicherHolen());
  EXPECT_EQ(Zustand().Geraetespeicher.size(), 1u);
  Plan().SlaveAbgleichAusArchiv = false;

  // A restore takes the list of its source folder.
  const fs::path quelle = ordner / "restore";
  fs::create_directories(quelle);
  std::ofstream(quelle / "Geraetespeicher.txt", std::ios::binary)
      << "     8/256: (      25 fr,     0,100MB:0000) A\r\n     9/256: (      25 fr,     0,100MB:0000) B\r\n";
  Zustand().oKavro.Wiederherstellung = true;
  Zustand().pfad.Wiederherstellen = quelle.string();
  EXPECT_TRUE(GeraetespeicherHolen());
  EXPECT_EQ(Zustand().Geraetespeicher.size(), 2u);
  Zustand().oKavro.Wiederherstellung = false;

  // Neither connected nor offline: nothing to read.
  sitzung->verbunden = false;
  // A failed read also empties the list, so the entries of the previous source do not pass for
  // current ones.
  EXPECT_FALSE(GeraetespeicherHolen());
  EXPECT_TRUE(Zustand().Geraetespeicher.empty());
}

TEST_F(MemLists, ClipRemovalTakesFormatArchiveFilesAndListEntries) {
  Inhalt(33, "Wetter", false);
  AufGeraet(33, "Wetter", 250);
  AufGeraet(34, "Bleibt", 250);
  const fs::path archiv = ordner / "archiv";
  for (const char* name : {"0033.mpg", "0033.ts", "0034.ts"}) std::ofstream(archiv / name) << "x";
  // The two lists hold the items in opposite order, so a removal by position instead of by number
  // would be noticed.
  Zustand().Geraetespeicher = {Eintrag(34, 1), Eintrag(33, 1)};
  Zustand().ArchivSpeicher = {Eintrag(33, 1), Eintrag(34, 1)};

  EXPECT_TRUE(ClipAusGeraetLoeschen(33));
  EXPECT_FALSE(dev.fake.format(kArt, 33).has_value());
  EXPECT_TRUE(dev.fake.format(kArt, 34).has_value());
  EXPECT_FALSE(fs::exists(archiv / "0033.mpg"));
  EXPECT_FALSE(fs::exists(archiv / "0033.ts"));
  EXPECT_TRUE(fs::exists(archiv / "0034.ts"));
  ASSERT_EQ(Zustand().Geraetespeicher.size(), 1u);
  EXPECT_EQ(Zustand().Geraetespeicher[0].Nr, 34);
  ASSERT_EQ(Zustand().ArchivSpeicher.size(), 1u);
  EXPECT_EQ(Zustand().ArchivSpeicher[0].Nr, 34);
  EXPECT_TRUE(boxen.empty());

  // The device refuses (no such format): a box, and nothing else goes.
  Inhalt(35, "Fehlt", false);
  std::ofstream(archiv / "0035.mpg") << "x";
  Zustand().Geraetespeicher.push_back(Eintrag(35, 1));
  EXPECT_FALSE(ClipAusGeraetLoeschen(35));
  ASSERT_EQ(boxen.size(), 1u);
  EXPECT_EQ(boxen[0].caption, texts::GetTextSprache(417));
  EXPECT_EQ(boxen[0].text,
            texts::GetTextSprache(415) + " \"Fehlt\" " + texts::GetTextSprache(416) + "\r\n");
  // The flags also carry the buttons, so the icon bits are masked out before comparing.
  EXPECT_EQ(boxen[0].flags & texts::kMbIconMaske, texts::kMbIconError);
  EXPECT_TRUE(fs::exists(archiv / "0035.mpg"));
  EXPECT_EQ(Zustand().Geraetespeicher.size(), 2u);

  // Offline the device is not asked.
  Zustand().oKavro.Offline = true;
  // The delete commands are counted before and after, since an offline removal takes away the
  // archive file and the list entry but must leave the format on the device.
  const auto loeschungen = dev.fake.count('s');
  EXPECT_TRUE(ClipAusGeraetLoeschen(34));
  EXPECT_EQ(dev.fake.count('s'), loeschungen);
  EXPECT_TRUE(dev.fake.format(kArt, 34).has_value());
  EXPECT_FALSE(fs::exists(archiv / "0034.ts"));
  EXPECT_FALSE(common::BildNrImGeraetespeicher(34));
}

// A run over many items gathers the removals the device refuses: no box
// while it runs, a log line each, then one box that names them in quotes
// (an item the catalogue does not know by its number), at most ten and how
// many more. Without a run each refusal has its box at once.
TEST_F(MemLists, RefusedRemovalsOfARunGiveOneBoxAndALogLineEach) {
  common::LogKontextSetzen({ordner, "1.0.0.0", "pc_user", [] { return 4711; }});
  struct Fall {
    const char* was;
    std::vector<std::int32_t> nummern;  // none of them on the device
    std::string namen;                  // between text 415 and text 416
  };
  const auto q = [](const std::string& n) { return "\"" + n + "\""; };
  std::string zehn;
  // Joins the ten names a box may hold, 61 to 70, with no comma before the first. In the case of
  // twelve items, 71 and 72 remain and appear as the count 2.
  for (std::int32_t n = 61; n <= 70; ++n) zehn += (n == 61 ? "" : ", ") + q("Clip " + std::to_string(n));
  const Fall faelle[] = {
      {"one item", {61}, q("Clip 61")},
      {"an item the catalogue does not know", {11823}, q("11823")},
      {"three", {61, 11823, 62}, q("Clip 61") + ", " + q("11823") + ", " + q("Clip 62")},
      {"twelve", {61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72},
       zehn + " (2 " + texts::GetTextSprache(8955) + ")"},
  };
  for (std::int32_t n = 61; n <= 72; ++n) Inhalt(n, "Clip " + std::to_string(n), false);
  for (const Fall& f : faelle) {
    boxen.clear();
    // The cases share one log file, so its size is noted first and just the lines written after
    // that point are counted.
    const auto logVorher = fs::exists(ordner / "Log.txt") ? fs::file_size(ordner / "Log.txt") : 0u;
    {
      // The block sets the length of the run: while the collection lives, refusals are gathered,
      // and its destructor shows the one box.
      LoeschFehlerSammlung sammlung;
      for (const std::int32_t n : f.nummern) EXPECT_FALSE(ClipAusGeraetLoeschen(n)) << f.was;
      EXPECT_TRUE(boxen.empty()) << f.was;
      EXPECT_EQ(sammlung.Anzahl(), f.nummern.size()) << f.was;
    }
    ASSERT_EQ(boxen.size(), 1u) << f.was;
    EXPECT_EQ(boxen[0].caption, texts::GetTextSprache(417));
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(415) + " " + f.namen + " " + texts::GetTextSprache(416) + "\r\n")
        << f.was;
    std::ifstream in(ordner / "Log.txt", std::ios::binary);
    in.seekg(static_cast<std::streamoff>(logVorher));
    std::size_t zeilen = 0;
    for (std::string zeile; std::getline(in, zeile);) zeilen += zeile.find("Delete impossible") != std::string::npos;
    EXPECT_EQ(zeilen, f.nummern.size()) << f.was;
  }

  // After the run each refusal has its own box again.
  boxen.clear();
  EXPECT_FALSE(ClipAusGeraetLoeschen(61));
  EXPECT_FALSE(ClipAusGeraetLoeschen(62));
  EXPECT_EQ(boxen.size(), 2u);
  // Takes the log away from the test folder before TearDown deletes that folder.
  common::LogKontextSetzen({});
}

TEST_F(MemLists, EntryRemovalKeepsTheOrderOfTheOthers) {
  common::PDatenArray liste = {Eintrag(3, 1), Eintrag(1, 1), Eintrag(3, 2), Eintrag(2, 1)};
  // Both entries with number 3 go, not just the first: 3, 1, 3, 2 becomes 1, 2.
  DatenArrayEintragEntfernen(3, liste);
  ASSERT_EQ(liste.size(), 2u);
  EXPECT_EQ(liste[0].Nr, 1);
  EXPECT_EQ(liste[1].Nr, 2);
}

TEST_F(MemLists, DataRemovalReturnsBlocksFoldersAndTheInPlanFlag) {
  Inhalt(50, "Zweimal", true);
  const std::int32_t b1 = Block("Morgen");
  const std::int32_t b2 = Block("Abend");
  InBlock(b1, 50);
  InBlock(b2, 50);
  InBlock(b2, 51);
  ImPlan(b1);
  common::cDatenVerzeichnis link;
  link.DatenID = 50;
  link.VerzeichnisID = 3;
  ASSERT_EQ(link.Speichern(), 1);

  bool imPlan = false;
  std::vector<std::int32_t> bloecke = {b2};  // the caller's list goes on from earlier calls
  std::vector<std::int32_t> ordnerIDs = {99};
  EXPECT_TRUE(DatenLoeschen(50, imPlan, bloecke, ordnerIDs));
  // One planned block is enough: "Morgen" has a plan entry, "Abend" has none.
  EXPECT_TRUE(imPlan);
  // The two lists are treated differently. Blocks are added to what the caller has, without
  // doubling b2, while the folder list is replaced, so 99 is gone.
  EXPECT_EQ(bloecke, (std::vector<std::int32_t>{b2, b1}));
  EXPECT_EQ(ordnerIDs, (std::vector<std::int32_t>{3}));
  common::cDatenBlock rest;
  rest.SetFilter(common::Filter::gleich("DatenID", 50));
  rest.AlleLaden();
  EXPECT_TRUE(rest.DatenBlockAlle.empty());
  EXPECT_EQ(form->dSetDatenVerzeichnis().anzahlAlle(), 0u);
  common::cDaten weg;
  EXPECT_FALSE(weg.LadenDatenID(50));
  // Three links were made and the two of item 50 were removed with it.
  EXPECT_EQ(form->dSetDatenBlock().anzahlAlle(), 1u);  // item 51 stays

  // In a block without plan entries only: not in the plan.
  Inhalt(51, "Einmal", true);
  EXPECT_FALSE(DatenImPlan(52));
  EXPECT_FALSE(DatenImPlan(51));
  EXPECT_TRUE(DatenLoeschen(51, imPlan, bloecke, ordnerIDs));
  // The flag is written on each call: it was true from item 50 and is set back to false here.
  EXPECT_FALSE(imPlan);
  EXPECT_TRUE(ordnerIDs.empty());

  // The autostart block of a player of the plan counts as the plan.
  Inhalt(52, "Start", true);
  // The name ends in the player number. The block starts to count once player 2 is in
  // PlayerNummern, with no plan entry needed.
  InBlock(Block(texts::PVariablen.Autostart + "_2"), 52);
  EXPECT_FALSE(DatenImPlan(52));
  Plan().PlayerNummern = {1, 2};
  EXPECT_TRUE(DatenImPlan(52));
}

TEST_F(MemLists, ItemsMarkedNotToReconcileCompareAlike) {
  // Both items differ from the archive in format, 256 against 512. Item 60 is marked and compares
  // as equal (0); item 61 has no catalogue entry to mark it, so its difference is reported as 2.
  Zustand().Geraetespeicher = {Eintrag(60, 1, 256), Eintrag(61, 1, 256)};
  Zustand().ArchivSpeicher = {Eintrag(60, 1, 512), Eintrag(61, 1, 512)};
  common::cDaten d;
  d.DatenID = 60;
  d.Name = "Ignorieren";
  d.NichtAbgleichen = true;
  d.Neu = true;
  d.Speichern();
  EXPECT_EQ(common::BildNrMitArchivVergleichen(60), 0);
  EXPECT_EQ(common::BildNrMitArchivVergleichen(61), 2);
}

}  // namespace
}  // namespace kavro::exchange
