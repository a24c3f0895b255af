// The plan tables of a play script in memory: content, blocks, their items
// and the week plan, the device memory list, the device INI and a fixed
// clock (Wednesday 16 Dec 2026, 10:00:00, device and PC alike).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/Tabellen.h"
#include "common/Textfunktionen.h"
#include "common/cBlock.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "exchange/PlanZustand.h"
#include "exchange/PlaySCR.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Uhr.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TabellenImSpeicher.h"
#include "support/TestOrdnerPfad.h"

namespace kavro::exchange::test {

namespace fs = std::filesystem;
using common::Wert;
using common::Zustand;

// The value is built on local_days, so it is a wall clock time without a time zone and the tests
// do not depend on the zone of the machine.
inline common::DatumZeit Mittwoch10Uhr() {
  using namespace std::chrono;
  return common::DatumZeit{local_days{year{2026} / 12 / 16} + hours{10}};
}

// Counts at 25 frames per second: 90000 is an hour, 1500 a minute. Frames(10, 0, 30) gives 900000
// + 0 + 750 = 900750.
inline std::int32_t Frames(int h, int m, int s = 0) { return h * 90000 + m * 1500 + s * 25; }

// Owns the data sets and registers them through DatenFormSetzen. The destructor clears that
// registration whoever set it, so only one object should live at a time.
class PlanTabellen {
 public:
  explicit PlanTabellen(const fs::path& ordner) : form_(std::make_unique<common::TDataSets>(ordner)) {
    testsupport::TabellenImSpeicher(*form_);
    common::DatenFormSetzen(form_.get());
  }
  // The body runs before form_ is destroyed, so the registered pointer is gone before the data
  // sets it points to.
  ~PlanTabellen() { common::DatenFormSetzen(nullptr); }

  common::TDataSets& form() { return *form_; }

  // The table without the filter the last operation left on it, so that a
  // new row stays the current one after its post.
  static common::DataSet& Offen(common::DataSet& d) {
    // The filter is dropped for good, not put back afterwards. The same table is returned, so
    // callers can insert on the result directly.
    d.setFilter({});
    d.setFiltered(false);
    return d;
  }

  // A bildNr of 0 means the picture number equals nr. Grafik and Video are written as opposites,
  // so an item is one or the other. A failed ASSERT leaves only this helper; the calling test goes
  // on.
  void Inhalt(std::int32_t nr, bool grafik = false, std::int32_t bildNr = 0, std::int32_t zt = 0) {
    auto& d = Offen(form_->dSetDaten());
    ASSERT_TRUE(d.insert());
    (void)d.setValue("DatenID", Wert{nr});
    (void)d.setValue("Name", Wert{std::string("Inhalt ") + std::to_string(nr)});
    (void)d.setValue("BildNr", Wert{bildNr != 0 ? bildNr : nr});
    (void)d.setValue("Zeit", Wert{250});
    (void)d.setValue("ZT", Wert{zt});
    (void)d.setValue("Grafik", Wert{grafik ? 1 : 0});
    (void)d.setValue("Video", Wert{grafik ? 0 : 1});
    ASSERT_TRUE(d.post());
  }

  // A block; its Eigenschaften from the audio and banner numbers.
  std::int32_t Block(const std::string& name, std::int32_t audio = 0, std::int32_t banner = 0) {
    common::cBlock b;
    // An audio number of 0 leaves the audio flag off. The text comes from cBlock itself, so the
    // row holds the format the class writes.
    b.AudioGesetzt = audio > 0;
    b.Audiokanal = audio;
    b.BannerLogoNr = banner;
    const std::string eigenschaften = b.EigenschaftenText();
    auto& d = Offen(form_->dSetBlock());
    // EXPECT instead of ASSERT, because ASSERT needs a function that returns void.
    EXPECT_TRUE(d.insert());
    (void)d.setValue("Name", Wert{common::TextInHtml(name)});
    (void)d.setValue("Eigenschaften", Wert{eigenschaften});
    EXPECT_TRUE(d.post());
    // Reads the key from the row just posted, which is still current because the filter was
    // cleared. Without a value the result is 0.
    return d.asInteger("BlockID").valueOr(0);
  }

  // The row key comes from a counter, so each call adds a new row even for the same block and
  // line. The logo is stored on a base of 100: logo 3 becomes 103.
  void Posten(std::int32_t block, std::int32_t zeile, std::int32_t nr, std::int32_t zeit, std::int32_t logo = 0) {
    auto& d = Offen(form_->dSetDatenBlock());
    ASSERT_TRUE(d.insert());
    (void)d.setValue("DatenBlockID", Wert{++datenBlockID_});
    (void)d.setValue("BlockID", Wert{block});
    (void)d.setValue("DatenID", Wert{nr});
    (void)d.setValue("Zeile", Wert{zeile});
    (void)d.setValue("Zeit", Wert{zeit});
    (void)d.setValue("Eigenschaften", Wert{100 + logo});
    ASSERT_TRUE(d.post());
  }

  struct Start {
    std::int32_t block = 0;
    std::int32_t tag = 1;
    std::int32_t zeit = 0;
    // One character per switch in the order given, so "100100" turns on random alone.
    std::string zyklus = "100000";  // "1", clip end, block end, random, repeat, audio
    std::int32_t scriptID = 0;
    std::int32_t sender = 0;
    std::int32_t farbe = 0;
    std::int32_t haupt = 0;
    std::int32_t zeile = 0;
  };
  // Returns the ID of the new row, which EintragsWert takes to read the entry back.
  std::int32_t Eintrag(const Start& s) {
    auto& d = Offen(form_->dSetBlockZeit());
    EXPECT_TRUE(d.insert());
    (void)d.setValue("BlockID", Wert{s.block});
    (void)d.setValue("Tag", Wert{s.tag});
    (void)d.setValue("Zeit", Wert{s.zeit});
    (void)d.setValue("ZT", Wert{0});
    (void)d.setValue("Farbe", Wert{s.farbe});
    (void)d.setValue("HauptBlockID", Wert{s.haupt});
    (void)d.setValue("Zyklus", Wert{s.zyklus});
    (void)d.setValue("Zeile", Wert{s.zeile});
    (void)d.setValue("SenderID", Wert{s.sender});
    (void)d.setValue("ScriptID", Wert{s.scriptID});
    EXPECT_TRUE(d.post());
    return d.asInteger("ID").valueOr(0);
  }

  // A column of one plan entry.
  std::int32_t EintragsWert(std::int32_t id, const std::string& spalte) {
    common::cBlockZeiten z;
    z.LadenID(id);
    // -999 marks an entry that could not be loaded, apart from ordinary column values.
    if (z.ID != id) return -999;
    if (spalte == "ScriptID") return z.ScriptID;
    if (spalte == "Farbe") return z.Farbe;
    if (spalte == "Tag") return z.Tag;
    // Any other column name, a misspelt one included, ends here and yields Zeit.
    return z.Zeit;
  }

 private:
  std::unique_ptr<common::TDataSets> form_;
  std::int32_t datenBlockID_ = 0;
};

// A plan on device 4711 (controller kind 14, device code 209, cluster 16,
// firmware 500 with every script feature), players 1 and 2.
class PlayScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ordner = testsupport::TestOrdnerPfad("kavro_playscr_");
    fs::remove_all(ordner);
    fs::create_directories(ordner);
    // The global state is cleared before anything is filled in, so values from an earlier test
    // cannot mix with the ones set below.
    Zustand().reset();
    Plan().reset();
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
    UhrSetzen(Mittwoch10Uhr());
    tabellen = std::make_unique<PlanTabellen>(ordner);

    common::KavroZustand& z = Zustand();
    z.pfad.Data_User = (ordner / "user").string();
    // Same instant as the PC clock set above, so the two show no difference.
    z.GeraeteZeit = Mittwoch10Uhr();
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(ordner / "4711.ini");
    common::KavroGeraet& k = z.oKavro;
    k.KundenNr = 4711;
    k.ControlerArt = 14;
    k.DevCode = 209;
    k.Firmware = 500;
    k.Clustergroesse = 16;
    k.ErstverbindungHergestellt = true;
    // Takes no arguments, so it is called once the device fields above are in place.
    common::FirmwareGrenzenSetzen();

    PlanZustand& p = Plan();
    p.PlayerNummern = {1, 2};
    p.PlayerEinstellungen = {{1, common::TPlayerTyp::P_H264_AC3, 0, false}, {2, common::TPlayerTyp::P_H265, 0, false}};
    BlockZeilenVergessen();
  }

  void TearDown() override {
    // Called here as well as in SetUp, so no remembered block lines pass from one test to the
    // next.
    BlockZeilenVergessen();
    tabellen.reset();
    // An empty value takes the fixed clock away again.
    UhrSetzen(std::nullopt);
    Zustand().reset();
    Plan().reset();
    // Comes last, after the tables and the state's hold on the INI file in this folder have been
    // released.
    fs::remove_all(ordner);
  }

  // A content item on the device (memory list) and in the catalogue.
  void AufGeraet(std::int32_t nr, std::int32_t frames, bool grafik = false, std::int32_t zt = 0) {
    // The frames go into the memory list only; the catalogue row keeps the fixed Zeit of 250. Nr
    // and BildNr are equal on both sides. A second call with the same number appends a second list
    // entry.
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Frames = frames;
    e.Grafik = grafik;
    Zustand().Geraetespeicher.push_back(e);
    tabellen->Inhalt(nr, grafik, 0, zt);
  }

  void Ini(const std::string& sektion, const std::string& schluessel, const std::string& wert) {
    (void)Zustand().iniGeraeteNr->writeString(sektion, schluessel, wert);
  }

  std::string Datei(std::int32_t player) {
    auto inhalt = platform::readFile(PlaySCRDatei(player));
    // A file that cannot be read gives a visible marker, so it differs from an empty script in a
    // failed comparison.
    return inhalt ? inhalt.value() : std::string("<missing>");
  }

  // Lines of a player's script file (CP1252 bytes, CR LF split).
  std::vector<std::string> Zeilen(std::int32_t player) { return SkriptZeilen(Datei(player)); }

  fs::path ordner;
  std::unique_ptr<PlanTabellen> tabellen;
};

}  // namespace kavro::exchange::test
