// Renumbering replaced content against the fake device: an item sent under
// a temporary number takes over its final number on the device, in the
// archive, the tables and the lists, but never while that number plays or is
// about to play. And the block EPG text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Zeitfunktionen.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Variablen.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/PlayStatus.h"
#include "exchange/DateiNrUmbenennen.h"
#include "exchange/EPGDaten.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungsZugang.h"
#include "platform/TextCodec.h"
#include "support/TabellenImSpeicher.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::exchange {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using common::Zustand;

constexpr std::uint8_t kArt = 14;
// The queue register is the controller type plus 128, here 14 + 128 = 142.
constexpr std::uint8_t kAbspielregister = kArt + 128;
// N is the final number that the plan and its block refer to. T is the temporary number under
// which the new version was sent.
constexpr std::int32_t N = 12;
constexpr std::int32_t T = 8000;

// The session as the operations see it, its device commands going to the
// fake over loopback.
class TestSitzung : public SitzungsZugang {
 public:
  // The link is borrowed and must outlive the session. The fixture declares it before the session,
  // so it is destroyed after it.
  explicit TestSitzung(devicelink::TCoderLink* link) : link_(link) {}

  bool SM_Connected() const override { return verbunden; }
  // Clearing `verbunden` hides the link without closing it, so a test can lose the connection and
  // get it back on the same login.
  devicelink::TCoderLink* Verbindung() override { return verbunden ? link_ : nullptr; }
  // File transfers fail in both directions, so what the tests find in the archive cannot have come
  // from a transfer.
  bool SM_SendFile(const fs::path&, const std::string&, devicelink::LinkView*, bool) override { return false; }
  bool SM_ReceiveFile(const std::string&, const fs::path&, bool& dateiDa, devicelink::LinkView*, bool, bool) override {
    dateiDa = false;
    return false;
  }
  bool SM_GetFileList(std::uint8_t typ, devicelink::LinkView*) override {
    // Type 255 asks the device nothing and leaves the index list as it was; the answer is just the
    // connection state. For other types a list without entries still counts as success, and only a
    // negative result is a failure.
    if (!verbunden || typ == 255) return verbunden;
    return devicelink::GetIdxList(*link_, indexListe, typ) >= 0;
  }
  void SM_CheckFileList(std::uint8_t typ, devicelink::LinkView* anzeige) override { SM_GetFileList(typ, anzeige); }
  bool SM_FileExists(const std::string&, devicelink::LinkView*) override { return false; }
  bool SM_Status(std::vector<std::uint8_t>& antwort) override {
    // The connection is tested first, so no STAT goes out while the session counts as
    // disconnected.
    return verbunden && devicelink::SendCmd(*link_, "STAT", antwort);
  }
  const std::vector<std::string>* IndexListe() const override { return &indexListe; }
  const std::vector<std::string>* Verzeichnis() const override { return &verzeichnis; }

  bool verbunden = true;
  std::vector<std::string> indexListe;
  std::vector<std::string> verzeichnis;

 private:
  devicelink::TCoderLink* link_;
};

fakecoder::FakeConfig RenumberndesGeraet() {
  fakecoder::FakeConfig c;
  // Lets the fake accept a renumbering onto a number that it already holds. That is needed here,
  // because the device has both N and T when the run begins.
  c.renumberReplaces = true;
  return c;
}

// Player 1 plays `laeuft`, `gespielt` seconds into it (BCD).
fakecoder::Bytes Status(std::uint16_t laeuft, std::uint8_t sekunden, std::uint16_t wiederholung = 0) {
  // The seconds are BCD, so 0x32 stands for 32 seconds and not 50. At 25 frames per second that is
  // 800 frames played.
  devicelink::RPlayStatus s;
  s.DatenID = laeuft;
  s.Status = 1;
  s.Laufzeit[0] = sekunden;
  s.Wiederholung = wiederholung;
  return devicelink::writePlayStatus(s);
}

// Reads the bytes unchanged. A file that is missing gives an empty string, which then fails the
// comparison with the expected content.
std::string Lesen(const fs::path& p) {
  std::ifstream ein(p, std::ios::binary);
  std::ostringstream alles;
  alles << ein.rdbuf();
  return alles.str();
}

// SetUp builds the same starting point for each test: old and new version both on the device, in
// the archive and in the tables, plus item 20, which can play meanwhile. A test then sets only the
// play status or one condition before it starts the run.
class Umbenennen : public ::testing::Test {
 protected:
  Umbenennen() : dev(RenumberndesGeraet()) {}

  void SetUp() override {
    Zustand().reset();
    Plan().reset();
    texts::VariablenFuellen(texts::PVariablen, 0);
    ordner = testsupport::TestOrdnerPfad("kavro_renumber_");
    // Clears what an aborted run may have left behind, so that old archive files cannot affect the
    // result.
    fs::remove_all(ordner);
    fs::create_directories(ordner / "archiv");
    form = std::make_unique<common::TDataSets>(ordner);
    testsupport::TabellenImSpeicher(*form);
    // The record classes are given no table object of their own, so the form has to be registered
    // before Inhalt, Block and InBlock save anything.
    common::DatenFormSetzen(form.get());

    ASSERT_TRUE(dev.started);
    link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    sitzung = std::make_unique<TestSitzung>(link.get());
    SitzungSetzen(sitzung.get());

    common::KavroGeraet& g = Zustand().oKavro;
    g.ControlerArt = kArt;
    g.DevCode = 209;
    g.Firmware = 500;
    g.ErstverbindungHergestellt = true;
    g.SendeplanBearbeiten = true;
    // Takes no arguments and works from the device data in the global state, so type, device code
    // and firmware must be set before it.
    common::FirmwareGrenzenSetzen();
    Zustand().pfad.Duplikat = (ordner / "archiv").string();
    // The device clock stands at 10:00, and the test with the running block reckons its frame
    // times from there.
    Zustand().GeraeteZeit = common::DatumZeit{std::chrono::local_days{std::chrono::year{2024} / 1 / 1} + 10h};
    // Records each box and answers it with OK, so no test waits for a user. The lambda holds
    // `this` and has to be removed in TearDown before the fixture goes.
    texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
      boxen.push_back(a);
      return texts::BoxAntwort{texts::kIdOk, false};
    });
    texts::MeldungenErlaubtSetzen(true);

    // The old version N (a video of 500 frames) in a block, the new one under
    // T with 750 frames, and the item that plays now: a 1000-frame video.
    Inhalt(N, "Alt", 500, std::to_string(N));
    // The new version's row has the id T but carries N as its picture number. This is how the run
    // knows which final number belongs to the temporary item.
    Inhalt(T, "Neu", 750, std::to_string(N));
    Inhalt(20, "Laeuft", 1000, "20");
    AufGeraet(N, "Alt", 500);
    AufGeraet(T, "Neu", 750);
    AufGeraet(20, "Laeuft", 1000);
    block = Block("Abend");
    zeileN = InBlock(block, N, 500);
    // N has two files and T only an .mpg, so a successful run has to replace one old file and
    // remove the other.
    for (const char* name : {"0012.mpg", "0012.ts"}) std::ofstream(ordner / "archiv" / name) << "alt";
    std::ofstream(ordner / "archiv" / "8000.mpg") << "neu";
    Zustand().ArchivSpeicher = {ListenEintrag(N, "Alt", 500), ListenEintrag(T, "Neu", 750)};
    Zustand().Geraetespeicher = {ListenEintrag(N, "Alt", 500)};  // filled: the run refreshes it
  }

  // The box presenter, the session and the form are registered as pointers or by capture. They are
  // withdrawn here while the objects still exist, since the members are destroyed only after
  // TearDown.
  void TearDown() override {
    texts::BoxPresenterSetzen(nullptr);
    texts::MeldungenErlaubtSetzen(false);
    SitzungSetzen(nullptr);
    common::DatenFormSetzen(nullptr);
    Zustand().reset();
    Plan().reset();
    fs::remove_all(ordner);
  }

  static common::DatenArray ListenEintrag(std::int32_t nr, const std::string& name, std::int32_t frames) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Name = name;
    e.Frames = frames;
    e.GrafikFormat = 1024;
    return e;
  }
  void Inhalt(std::int32_t id, const std::string& name, std::int32_t zeit, const std::string& bildNr) {
    common::cDaten d;
    d.DatenID = id;
    d.Name = name;
    d.Video = true;
    d.Zeit = zeit;
    d.BildNr = bildNr;
    d.Format = 1024;
    d.SubNr = 2;
    d.Neu = true;
    d.Speichern();
  }
  std::int32_t Block(const std::string& name) {
    common::cBlock b;
    b.Neu = true;
    b.Name = name;
    b.Speichern();
    // The number is assigned by saving, so it can be read only afterwards. The same holds for
    // DatenBlockID in InBlock.
    return b.BlockID;
  }
  std::int32_t InBlock(std::int32_t blockID, std::int32_t datenID, std::int32_t zeit) {
    common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = datenID;
    z.ZeitBlock = zeit;
    EXPECT_EQ(z.DatenDesBlocksSpeichern(), 1);
    return z.DatenBlockID;
  }
  void AufGeraet(std::uint32_t nummer, const std::string& name, std::uint32_t frames) {
    fakecoder::FakeFormat f;
    f.number = nummer;
    f.type = kArt;
    f.name = name;
    f.frames = frames;
    // Filled with the low byte of the number, which gives each item different content: 12 for N,
    // 64 for T (8000 = 31 * 256 + 64) and 20 for the running item.
    f.data.assign(4000, static_cast<std::uint8_t>(nummer & 0xFF));
    dev.fake.putFormat(f);
  }
  // `name` is written even if the item is missing, so look at the return value first.
  bool ImKatalog(std::int32_t id, std::string* name = nullptr) {
    common::cDaten d;
    const bool da = d.LadenDatenID(id);
    if (name) *name = d.Name;
    return da;
  }

  // Order matters: members are destroyed from the bottom up, so the session goes before the link
  // it uses and the link before the device.
  devicelink::test::FakeDevice dev;
  std::unique_ptr<devicelink::TUdpLink> link;
  std::unique_ptr<TestSitzung> sitzung;
  std::unique_ptr<common::TDataSets> form;
  fs::path ordner;
  std::vector<texts::BoxAnfrage> boxen;
  std::int32_t block = 0;
  std::int32_t zeileN = 0;
};

TEST_F(Umbenennen, WhileNPlaysTheItemStaysTemporary) {
  dev.fake.setPlayStatus({Status(N, 0x05)});
  // The return value names what is still waiting, by the new version's name and its final number
  // and not by T.
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "Neu (12)");
  EXPECT_TRUE(Zustand().oKavro.TemporaereNummernOffen);
  EXPECT_TRUE(dev.fake.format(kArt, T).has_value());
  // 'w' is the renumbering command. A count of zero shows that the device was not even asked.
  EXPECT_EQ(dev.fake.count('w'), 0u);
  EXPECT_TRUE(ImKatalog(T));
  EXPECT_FALSE(Plan().bDatenGeaendert);
}

TEST_F(Umbenennen, NextInTheQueueWaitsUntilTheRunningItemHasTimeLeft) {
  // A queue word holds the item number in its low 16 bits, here with a 1 above them: N gives 65536
  // + 12 = 65548.
  dev.fake.setQueue(kAbspielregister, {{0, 0}, {(1u << 16) | N, 0}, {(1u << 16) | 20u, 0}});
  // 1000 frames, 32 s = 800 played: 200 left and N plays next.
  dev.fake.setPlayStatus({Status(20, 0x32)});
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "Neu (12)");
  EXPECT_EQ(dev.fake.count('w'), 0u);

  // 28 s = 700 played: 300 left.
  dev.fake.setPlayStatus({Status(20, 0x28)});
  // With 200 frames left the run was put off, with 300 it goes ahead, so the required remainder
  // lies between the two. An empty result means that no temporary item is waiting any more.
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "");
  EXPECT_FALSE(Zustand().oKavro.TemporaereNummernOffen);
  EXPECT_TRUE(boxen.empty());

  // Device: T is now N, with the new version's data and sub number.
  EXPECT_FALSE(dev.fake.format(kArt, T).has_value());
  const auto neu = dev.fake.format(kArt, N);
  ASSERT_TRUE(neu.has_value());
  EXPECT_EQ(neu->name, "Neu");
  // 1024 | 2 = 1026. Had the device kept the old version's word or none, it would not match the
  // format and sub number in the catalogue.
  EXPECT_EQ(neu->sub, 1024 | 2);  // the content number word: format 1024, sub number 2
  // Archive: T's file took N's place, N's file of the other kind went.
  EXPECT_EQ(Lesen(ordner / "archiv" / "0012.mpg"), "neu");
  EXPECT_FALSE(fs::exists(ordner / "archiv" / "8000.mpg"));
  // N's old .ts has to go although T brought no .ts of its own; otherwise old and new content
  // would lie side by side under one number.
  EXPECT_FALSE(fs::exists(ordner / "archiv" / "0012.ts"));
  // Tables: row T became row N; the block row of N carries the new length.
  std::string name;
  EXPECT_TRUE(ImKatalog(N, &name));
  EXPECT_EQ(name, "Neu");
  EXPECT_FALSE(ImKatalog(T));
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(N));
  EXPECT_EQ(d.Format, 1024);
  EXPECT_EQ(d.SubNr, 2);
  common::cDatenBlock zeile;
  // The block row is found under its old id: it still points to N and only its length went from
  // 500 to 750, so the block's contents need no rebuilding.
  ASSERT_TRUE(zeile.LadenDatenBlockID(zeileN));
  EXPECT_EQ(zeile.ZeitBlock, 750);
  // Lists: the device's and the archive's entry of N are the new version.
  ASSERT_TRUE(common::BildNrImGeraetespeicher(N));
  EXPECT_FALSE(common::BildNrImGeraetespeicher(T));
  EXPECT_EQ(common::DatenAusBildNr(N).Name, "Neu");
  std::int32_t index = -1;
  ASSERT_TRUE(common::BildNrImArchivSuchen(N, index));
  EXPECT_EQ(Zustand().ArchivSpeicher[static_cast<std::size_t>(index)].Name, "Neu");
  EXPECT_EQ(Zustand().ArchivSpeicher[static_cast<std::size_t>(index)].Frames, 750);
  // Plan: changed, and N noted as renumbered (the old item was a video).
  EXPECT_TRUE(Plan().bDatenGeaendert);
  ASSERT_EQ(Plan().UmbenannteDaten.size(), 1u);
  EXPECT_EQ(Plan().UmbenannteDaten[0].Nr, N);
  EXPECT_TRUE(Plan().UmbenannteDaten[0].Grafik);
}

TEST_F(Umbenennen, AnItemGoneFromTheDeviceLeavesTheCatalogue) {
  // In the catalogue only, never put on the device. Its temporary number can no longer be
  // exchanged, so the row is dropped, even while N is playing and T has to wait.
  Inhalt(8001, "Verloren", 100, "13");
  dev.fake.setPlayStatus({Status(N, 0x05)});
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "Neu (12)");  // 8001 is not reported
  EXPECT_FALSE(ImKatalog(8001));
  EXPECT_TRUE(ImKatalog(T));
}

TEST_F(Umbenennen, RunsOnlyWhenTheDeviceAndThePlanAllowIt) {
  // Item 20 has only just started and N is not playing, so the play status would permit the
  // renumbering. What stops it is the one condition that each case breaks.
  dev.fake.setPlayStatus({Status(20, 0x01)});
  struct Fall {
    const char* was;
    std::function<void()> setzen;
    // Too old a firmware or a missing first connection clears the mark. The other obstacles leave
    // it set, so the renumbering stays open for a later run.
    bool offenDanach;  // TemporaereNummernOffen afterwards (it was true before)
  };
  const std::vector<Fall> faelle = {
      {"firmware below the threshold", [] { Zustand().oKavro.Firmware = 400; }, false},
      {"no first connection", [] { Zustand().oKavro.ErstverbindungHergestellt = false; }, false},
      {"send run", [] { Plan().bUebertragungLaeuft = true; }, true},
      {"window closing", [] { Plan().bProgrammBeenden = true; }, true},
      {"no plan editing", [] { Zustand().oKavro.SendeplanBearbeiten = false; }, true},
      {"device memory empty", [] { Zustand().Geraetespeicher.clear(); }, true},
      {"offline", [] { Zustand().oKavro.Offline = true; }, true},
      {"not connected", [this] { sitzung->verbunden = false; }, true},
  };
  for (const Fall& f : faelle) {
    // Copied because one case empties the list; without putting it back, the cases after it would
    // stop for that reason and not for their own.
    const common::PDatenArray speicher = Zustand().Geraetespeicher;
    f.setzen();
    Zustand().oKavro.TemporaereNummernOffen = true;
    // An empty result here means that the run did not start, not that the work is done: T is still
    // on the device and in the catalogue.
    EXPECT_EQ(DateiNrUmbenennenPublic(false), "") << f.was;
    EXPECT_EQ(Zustand().oKavro.TemporaereNummernOffen, f.offenDanach) << f.was;
    EXPECT_TRUE(dev.fake.format(kArt, T).has_value()) << f.was;
    EXPECT_TRUE(ImKatalog(T)) << f.was;
    // back to a device that allows it
    Zustand().oKavro.Firmware = 500;
    Zustand().oKavro.ErstverbindungHergestellt = true;
    Zustand().oKavro.SendeplanBearbeiten = true;
    Zustand().oKavro.Offline = false;
    Zustand().Geraetespeicher = speicher;
    Plan().bUebertragungLaeuft = Plan().bProgrammBeenden = false;
    sitzung->verbunden = true;
  }
  // Checked once after the loop, as the fake's count runs on across the cases and zero covers them
  // all.
  EXPECT_EQ(dev.fake.count('w'), 0u);
}

TEST_F(Umbenennen, ARefusedRenumberingKeepsEverything) {
  dev.fake.setPlayStatus({Status(20, 0x01)});
  // The fake refuses the next renumbering only. Archive and tables may follow only once the device
  // has accepted, or they would name N while the device still has the item under T.
  dev.fake.failNext('w', 1);
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "Neu (12)");
  EXPECT_TRUE(dev.fake.format(kArt, T).has_value());
  EXPECT_EQ(Lesen(ordner / "archiv" / "0012.mpg"), "alt");
  EXPECT_TRUE(fs::exists(ordner / "archiv" / "8000.mpg"));
  EXPECT_TRUE(ImKatalog(T));
  EXPECT_FALSE(Plan().bDatenGeaendert);
}

TEST_F(Umbenennen, RunningBlockListTakesTheNewLength) {
  // The block that plays: item 20 since 09:59:28 (until 10:00:08), then N.
  const std::int32_t jetzt = 10 * 90000;
  // A reference to the global plan, so the checks below see what the run changed without fetching
  // the block again.
  common::TAktuellerBlock& b = Plan().LaufenderBlock;
  b.Beginn = jetzt - 700;
  b.Daten = {ListenEintrag(20, "Laeuft", 1000), ListenEintrag(N, "Alt", 500)};
  b.Daten[0].Zeit = 1000;
  b.Daten[0].Beginn = jetzt - 700;
  b.Daten[0].Ende = jetzt + 300;
  b.Daten[1].Zeit = 500;
  b.Daten[1].Beginn = jetzt + 300;
  b.Daten[1].Ende = jetzt + 800;
  // Ties the list entry to the same table row whose length the run changes.
  b.Daten[1].DatenBlockID = zeileN;
  b.Dauer = 1500;
  dev.fake.setPlayStatus({Status(20, 0x28)});
  EXPECT_EQ(DateiNrUmbenennenPublic(false), "");
  EXPECT_EQ(b.Daten[1].Zeit, 750);
  EXPECT_EQ(b.Daten[1].Name, "Neu");
  EXPECT_EQ(b.Daten[1].Beginn, jetzt + 300);
  // 1500 - 500 + 750 = 1750. N's start stays put, because the item before it keeps its length.
  EXPECT_EQ(b.Dauer, 1750);
}

TEST(EPGDatenText, ThreeQuotedFieldsCleanedForTheEPG) {
  // No block gives an empty text, not three empty quoted fields.
  EXPECT_EQ(EPGDaten(nullptr), "");
  common::cBlock b;
  b.Name = "News";
  // EPG fields left empty fall back to the block's name, so all three fields have content.
  EXPECT_EQ(EPGDaten(&b), "\"News\",\"News\",\"News\"");
  b.EPGTitel = "Zeile 1\nZeile \"2\"";
  b.EPGUntertitel = "Tab\there";
  b.EPGBeschreibung = "Text";
  const std::string text = EPGDaten(&b);
  // The text is UTF-8, whereas the replacement characters are defined by their Cp1252 bytes, so it
  // is encoded before the comparison.
  auto roh = platform::encodeFromUtf8(text, platform::CodePage::Cp1252);
  ASSERT_TRUE(roh);
  // A line break becomes byte 8A, a quote inside a field 9F, and a tab a space, so the only real
  // quotes are those around the fields. The literal is split after \x9F because the compiler would
  // otherwise take the following 2 as part of the escape.
  EXPECT_EQ(*roh, "\"Zeile 1\x8AZeile \x9F" "2\x9F\",\"Tab here\",\"Text\"");
}

}  // namespace
}  // namespace kavro::exchange
