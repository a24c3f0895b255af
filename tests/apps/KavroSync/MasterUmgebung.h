// An installation, an archive folder and the fake device for the master
// reconcile: the archive's memory list and file list, its tables, clips made
// by Debian's ffmpeg, and the real KavroConv in App/bin for the tags.
#pragma once

#include "SyncGeraet.h"

#include "apps/KavroSync/AbgleichenLauf.h"
#include "apps/KavroSync/MasterAbgleich.h"
#include "apps/KavroSync/SlaveAbgleich.h"
#include "common/DataSets.h"
#include "common/DateiSperre.h"
#include "common/GeraeteIni.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/Inhaltsnummer.h"
#include "common/KonverterAbfrage.h"
#include "common/Records.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/CoderLink.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "exchange/PlanZustand.h"
#include "exchange/SitzungVerdrahten.h"
#include "exchange/smTrans.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>

namespace kavro::kavrosync::test {

namespace fs = std::filesystem;

// MPEG-2 video SD 4:3 (archive files ".mpg") and a format that is not MPEG-2 (".ts").
inline constexpr std::int32_t kMpeg2 = 0x0600;
inline constexpr std::int32_t kNichtMpeg2 = 0x0900;
inline constexpr std::uint8_t kTyp = 14;  // the fake's clip type (device code 209)

// The code an archive clip must carry as its tag.
inline std::int64_t Code(std::int32_t format, std::int32_t sub = 1) { return common::BildNrKodieren(format, sub, 25); }

// The frame count the device link measures for the test clip (set once per suite).
inline std::int32_t& ClipFrames() {
  static std::int32_t frames = 25;
  return frames;
}
// The bytes a device keeps of the test clip (its form on the device; set once per suite).
inline std::size_t& ClipBytes() {
  static std::size_t bytes = 0;
  return bytes;
}

inline common::DatenArray Eintrag(std::int32_t nr, const std::string& name, std::int32_t format = kMpeg2,
                                  std::int32_t sub = 1) {
  common::DatenArray e;
  e.Nr = e.BildNr = nr;
  e.Name = name;
  e.GrafikFormat = static_cast<std::uint16_t>(format);
  e.SubNr = sub;
  e.Frames = ClipFrames();
  return e;
}

class MasterUmgebung : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    clipOrdner_ = new TempDir();
    clip_ = testClip(clipOrdner_->path());
    // What the link counts in the clip, so an archive list can match it.
    devicelink::test::FakeDevice messung(geraet209());
    auto link = messung.connect();
    devicelink::FormatJob job;
    if (!clip_.empty() && link && devicelink::SendFrmtBig(*link, clip_, 1, &job, 0, kTyp)) {
      ClipFrames() = job.Ergebnis;
      if (const auto form = messung.fake.format(kTyp, 1)) ClipBytes() = form->data.size();
    }
  }
  static void TearDownTestSuite() {
    delete clipOrdner_;
    clipOrdner_ = nullptr;
  }

  // kunde: the customer number of the fake device.
  // anpassen: changes the fake's settings further.
  explicit MasterUmgebung(std::uint16_t kunde = 4711, std::function<void(fakecoder::FakeConfig&)> anpassen = {})
      : device([kunde, &anpassen] {
          fakecoder::FakeConfig c = geraet209();
          c.customerNr = kunde;
          c.identFlags = 0x03;  // every block through the UDP link
          if (anpassen) anpassen(c);
          return c;
        }()) {}

  void SetUp() override {
    ASSERT_FALSE(clip_.empty());
    fs::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
    common::Zustand().reset();
    common::IniWiederholPauseSetzen(std::chrono::milliseconds(0));
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    geraeteListe(inst, device.fake.udpPort());
    fs::create_directories(inst / "App" / "bin");
    fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
    fs::create_directories(archivData);
    // Where the converter is found for the tags the tests write.
    common::Zustand().pfad.App = (inst / "App").string();
    exchange::SM().Zuruecksetzen();
    exchange::SM().EinstellungenSetzen(device.settings);
    exchange::SitzungStarten();
  }
  void TearDown() override {
    exchange::SM().Zuruecksetzen();
    common::DateiSperrenAlleAufheben();
    common::DatenFormSetzen(nullptr);
    common::Zustand().reset();
    exchange::Plan().SlaveAbgleichAusArchiv = false;
    exchange::Plan().PlayerNummern.clear();
    exchange::Plan().PlayerEinstellungen.clear();
    devicelink::UserBreak = false;
  }

  // The archive's eight tables, empty but for the items named here (marked
  // NichtAbgleichen when asked, or plain catalogue items) and the items of
  // block -1, in that order.
  void Tabellen(const std::set<std::int32_t>& nichtAbgleichen = {}, const std::vector<std::int32_t>& blockMinusEins = {},
                const std::set<std::int32_t>& katalog = {}) {
    common::TDataSets form(archivData);
    form.DataSetDateinamenSetzen(archivData);
    form.DataSetsNeu();
    common::DatenFormSetzen(&form);
    for (const auto& [nummern, markiert] : {std::pair{&nichtAbgleichen, true}, std::pair{&katalog, false}}) {
      for (const std::int32_t nr : *nummern) {
        common::cDaten d;
        d.Leeren();
        d.DatenID = nr;
        d.Name = "Nr " + std::to_string(nr);
        d.BildNr = std::to_string(nr);
        d.Video = true;
        d.NichtAbgleichen = markiert;
        d.Speichern();
      }
    }
    common::DataSet& posten = form.dSetDatenBlock();
    for (std::size_t i = 0; i < blockMinusEins.size(); ++i) {
      ASSERT_TRUE(static_cast<bool>(posten.insert()));
      ASSERT_TRUE(static_cast<bool>(posten.setValue("DatenID", common::Wert{blockMinusEins[i]})));
      ASSERT_TRUE(static_cast<bool>(posten.setValue("BlockID", common::Wert{std::int32_t{-1}})));
      ASSERT_TRUE(static_cast<bool>(posten.setValue("Zeile", common::Wert{static_cast<std::int32_t>(i)})));
      ASSERT_TRUE(static_cast<bool>(posten.post()));
    }
    ASSERT_TRUE(static_cast<bool>(posten.saveToFile()));
    ASSERT_TRUE(static_cast<bool>(form.dSetDaten().saveToFile()));
    common::DatenFormSetzen(nullptr);
    common::DateiSperrenAlleAufheben();
  }

  void ArchivListe(const common::PDatenArray& liste) {
    ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(archivData / "GeraetespeicherArchiv.txt", liste)));
  }
  // Logos k of the archive's file list, with their files "%.2d.ELG".
  void ArchivLogos(const std::vector<std::int32_t>& logos) {
    common::PDatenArray liste;
    for (const std::int32_t k : logos) {
      liste.push_back(Eintrag(common::ErsteLogoNr + k, "Logo " + std::to_string(k), 0));
      schreibe(archiv / LogoDateiName(k), "ELG logo " + std::to_string(k));
    }
    ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(archivData / "FilesArchiv.txt", liste)));
  }
  // The archive clip of an entry, untagged or with a tag.
  fs::path ArchivClip(const common::DatenArray& e, std::int64_t tag = 0) {
    const fs::path datei = ArchivClipDatei(archiv, e.BildNr, e.GrafikFormat == kNichtMpeg2);
    fs::copy_file(clip_, datei, fs::copy_options::overwrite_existing);
    if (tag != 0) {
      EXPECT_TRUE(StandardMasterDienste().TagSchreiben(datei, tag));
    }
    return datei;
  }
  // The device holds the entry as it would after a send.
  void AufGeraet(const common::DatenArray& e) {
    fakecoder::FakeFormat f;
    f.number = static_cast<std::uint32_t>(e.BildNr);
    f.type = kTyp;
    f.name = e.Name;
    f.sub = static_cast<std::uint16_t>(Code(e.GrafikFormat, e.SubNr));
    f.frames = static_cast<std::uint32_t>(e.Frames);
    f.data.assign(2000, 0x47);
    device.fake.putFormat(f);
  }

  // One run of the program's reconciliation with these arguments; the exit code.
  std::int32_t Lauf(std::vector<std::string> args, bool* schliessen = nullptr) {
    std::vector<std::string> alle = {"Master=4711", "Slave=" + slave, "Archiv=" + archiv.string(), "Protokoll=1",
                                     "Schliessen=1", "IndexMaster=1",
                                     "ProtokollPfad=" + (tmp / ("lauf" + std::to_string(++laeufe))).string()};
    alle.insert(alle.end(), args.begin(), args.end());
    AbgleichPhasen phasen;
    master = std::make_unique<MasterAbgleich>(dienste);
    master->Verdrahten(phasen);
    slaveAbgleich = std::make_unique<SlaveAbgleich>(dienste);
    slaveAbgleich->Verdrahten(phasen);
    lauf = std::make_unique<AbgleichenLauf>(SyncParameter("KavroSync", alle), inst / "App", senke, phasen);
    EXPECT_EQ(lauf->FormShow(), AbgleichenLauf::Start::Abgleich);
    const bool zu = lauf->Timer1();
    if (schliessen) *schliessen = zu;
    return lauf->ExitCode();
  }

  bool MemoHat(const std::string& teil) const {
    return std::any_of(senke.memo.begin(), senke.memo.end(),
                       [&](const std::string& z) { return z.find(teil) != std::string::npos; });
  }
  // Requests that change the device: sends, deletions, renames.
  std::size_t Schreibzugriffe() const {
    std::size_t n = 0;
    for (const std::uint8_t cmd : {'C', 'D', 's', 'v', 'w', 't', '%', 'p', 'x'}) n += device.fake.requests(cmd);
    return n;
  }

  TempDir tmp;
  fs::path inst = tmp / "inst";
  fs::path archiv = tmp / "Archiv";
  fs::path archivData = archiv / "Data";
  devicelink::test::FakeDevice device;
  RekorderSenke senke;
  MasterDienste dienste = StandardMasterDienste();
  std::unique_ptr<MasterAbgleich> master;
  std::unique_ptr<SlaveAbgleich> slaveAbgleich;
  std::string slave = "0";  // Slave= of the runs
  std::unique_ptr<AbgleichenLauf> lauf;
  int laeufe = 0;
  static inline TempDir* clipOrdner_ = nullptr;
  static inline fs::path clip_;
};

}  // namespace kavro::kavrosync::test
