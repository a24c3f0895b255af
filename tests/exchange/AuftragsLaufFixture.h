// A transfer run against the fake play-out device: the session fixture with
// an App folder holding the real KavroConv and KavroMux of the build, the
// catalogue tables in memory, clips and a picture made once by ffmpeg, and
// the run's hooks into the windows filled with a recorder.
#pragma once

#include "SitzungsFixture.h"

#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/MediaTools.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/DateiSenden.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SlaveAbgleich.h"
#include "platform/Files.h"
#include "support/QtThreadsEnde.h"
#include "support/TabellenImSpeicher.h"
#include "support/plandienste/AufrufProtokoll.h"
#include "toolstub/ToolStub.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <optional>

namespace kavro::exchange::test {

namespace fs = std::filesystem;

// Media shared by the runs of a test program, made once by ffmpeg.
class LaufMedien {
 public:
  // The function-local static is built on the first call and removed at program exit, so ffmpeg
  // runs once per test program. Callers check gemacht before they use the paths.
  static const LaufMedien& Get() {
    static LaufMedien m;
    return m;
  }
  fs::path mpeg2, h264, bild;
  bool gemacht = false;

 private:
  LaufMedien() {
    // The process id keeps test programs that run at the same time out of each other's folder.
    ordner_ = fs::temp_directory_path() / ("kavro_transferrun_" + std::to_string(::getpid()));
    fs::create_directories(ordner_);
    mpeg2 = ordner_ / "clip.mpg";
    h264 = ordner_ / "clip.ts";
    bild = ordner_ / "bild.jpg";
    // After both inputs, -t 1 and -g 12 apply to the output: 25 frames, with at most 12 from one
    // key frame to the next.
    const std::vector<std::string> quelle = {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                             "sine=frequency=440:sample_rate=48000", "-t", "1", "-g", "12"};
    auto mit = [&](std::vector<std::string> mehr) {
      std::vector<std::string> a = quelle;
      a.insert(a.end(), mehr.begin(), mehr.end());
      return a;
    };
    // Both clips are encoded in parallel while the picture is made on this thread. The lambdas
    // refer to locals, which is sound because the futures of std::async wait for their task even
    // when the constructor is left by an exception.
    auto a = std::async(std::launch::async, [&] {
      return devicelink::test::ffmpeg(
          mit({"-c:v", "mpeg2video", "-b:v", "3M", "-aspect", "4:3", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"}),
          mpeg2);
    });
    auto b = std::async(std::launch::async, [&] {
      return devicelink::test::ffmpeg(mit({"-c:v", "libx264", "-aspect", "16:9", "-c:a", "mp2", "-f", "mpegts"}), h264);
    });
    const bool c = devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=720x576", "-frames:v", "1", "-f", "image2"}, bild);
    // The single & does not short-circuit, so both results are collected even if the first encode
    // failed.
    gemacht = a.get() & b.get() & c;
  }
  ~LaufMedien() {
    // With an error_code the removal cannot throw a filesystem error out of the destructor.
    std::error_code ec;
    fs::remove_all(ordner_, ec);
  }
  fs::path ordner_;
};

// Play status of a device with two MPEG-2 players.
inline std::vector<fakecoder::Bytes> zweiMpeg2Player() {
  devicelink::RPlayStatus p1;
  p1.PlanByte = 2;
  p1.Status = 4;
  p1.ScriptID = 0xFFFF;
  p1.SlotWoerter[1] = 0x1F;
  p1.SlotWoerter[4] = 0x1F;
  p1.SlotWoerter[5] = 0x1F;
  // The second player leaves PlanByte and the slot words at their defaults.
  devicelink::RPlayStatus p2;
  p2.Status = 4;
  p2.ScriptID = 0xFFFF;
  return {devicelink::writePlayStatus(p1), devicelink::writePlayStatus(p2)};
}

// The message label of the run; its pump runs what a test puts in.
class LaufAnzeige : public SitzungsAnzeige {
 public:
  // Runs on each pump, inside btnLadenClick, so a test can act in the middle of a run, such as
  // pressing cancel once the converter has a process id. Empty means nothing happens.
  std::function<void()> beimPumpen;
  void pump() override {
    if (beimPumpen) beimPumpen();
  }
};

class AuftragsLaufTest : public SitzungsTest {
 protected:
  void SetUp() override {
    SitzungsTest::SetUp();
    // Pictures are converted and scaled on Qt's pool: its threads end with the tests.
    testsupport::QtThreadsAmEndeBeenden();
    // Must come before TMPDIR is changed: the first call picks the media folder from the temp
    // directory, and the clips shared by later tests would otherwise land inside this test's own
    // folder.
    ASSERT_TRUE(LaufMedien::Get().gemacht);
    const char* alt = std::getenv("TMPDIR");
    // Copied because setenv may invalidate the pointer from getenv. An empty optional records that
    // the variable was unset, which differs from set but empty.
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    fs::create_directories(tmp / "tmp");
    ::setenv("TMPDIR", (tmp / "tmp").c_str(), 1);

    common::KavroZustand& z = common::Zustand();
    app = tmp / "App";
    fs::create_directories(app / "bin");
    z.pfad.App = app.string();
    z.pfad.Data_User = (tmp / "Data").string();
    echt("KavroConv", KAVROCONV_PROGRAMM);
    echt("KavroMux", KAVROMUX_PROGRAMM);
    common::LogKontextSetzen({tmp / "Data", "1.0.0.0", "host_user", [] { return 4711; }});
    form = std::make_unique<common::TDataSets>(tmp / "Data");
    testsupport::TabellenImSpeicher(*form);
    // The global access only points at the form; the fixture owns it, so TearDown clears the
    // pointer before the member is destroyed.
    common::DatenFormSetzen(form.get());
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.oGeraet.Nr = 4711;
    z.oKavro.GeraetOeffnen = true;
    z.oKavro.ErstverbindungHergestellt = true;
    Plan().reset();
    DateiSendenStatus().Zuruecksetzen();
    // The first hook takes a duration and returns at once, so waits handed to it cost the test no
    // time.
    DateiSendenUmgebungSetzen({[](std::chrono::milliseconds) {}, {}, {}});
    device.fake.putFile("4711.ini", bytes("[SendeplanAktuell]\r\nUhrzeit=-1\r\n"));
    device.fake.setPlayStatus(zweiMpeg2Player());

    // Saved before the first hook is replaced. The new hooks capture this fixture and must not
    // outlive it, so TearDown puts the old set back.
    vorher_ = Dienste();
    PlanDienste& d = Dienste();
    d.RedaktionsDatenSenden = [this] { haken.merken("RedaktionsDatenSenden"); };
    d.SendenFunc1 = [this](std::string& fehler) {
      haken.merken("SendenFunc1");
      fehler = haken.antwort<std::string>("SendenFunc1.fehler", "");
      return haken.antwort<bool>("SendenFunc1", true);
    };
    d.FTPUebertragen = [this] { haken.merken("FTPUebertragen"); };
    d.BlockDauerAktualisieren = [this](std::int32_t b) { haken.merken("BlockDauerAktualisieren", b); };
    d.BlockImPlanAktualisieren = [this](std::int32_t b) { haken.merken("BlockImPlanAktualisieren", b); };
    d.VerwendungAnzeigen = [this](std::int32_t n) { haken.merken("VerwendungAnzeigen", n); };
    d.DateiKatalogAktualisieren = [this] { haken.merken("DateiKatalogAktualisieren"); };
    d.BlockArrayZeichnen = [this] { haken.merken("BlockArrayZeichnen"); };
    // The status line, the transfer window's free space, the catalogue's
    // counts and the plan days the run refreshes; the transfer panel starts
    // hidden and no device update reason is pending.
    haken.verdrahten(d.StatusTextSetzen, "StatusTextSetzen");
    haken.verdrahten(d.FreierPlatzAnzeigen, "FreierPlatzAnzeigen");
    haken.verdrahten(d.KatalogGeaendert, "KatalogGeaendert");
    haken.verdrahten(d.KatalogAnzahlAktualisieren, "KatalogAnzahlAktualisieren");
    haken.verdrahten(d.BlockAnzahlAktualisieren, "BlockAnzahlAktualisieren");
    haken.verdrahten(d.TagNeuZeichnen, "TagNeuZeichnen");
    haken.verdrahten(d.TransferPanelAn, "TransferPanelAn");
    haken.verdrahten(d.Dateibertragung1Click, "Dateibertragung1Click");
    haken.verdrahten(d.SendenGrundAbholen, "SendenGrundAbholen");

    lauf = std::make_unique<AuftragsLauf>(liste);
    lauf->Meldung = &anzeige;
    lauf->Pause = [](std::chrono::milliseconds) {};
    // Keeps every status a row passes through. A finished row leaves the list, so a text such as
    // 950 can only be checked here afterwards. The row number is tested first because Zeile needs
    // a valid one.
    liste.ZeileGeaendert = [this](int zeile) {
      if (liste.GueltigeZeile(zeile)) statusTexte.push_back(liste.Zeile(zeile).Zellen[Spalte::Status]);
    };
  }

  void TearDown() override {
    // Threads end first, while the run, the hooks and the tables they might use still exist.
    SlaveThreads().AlleBeenden();
    lauf.reset();
    Dienste() = vorher_;
    DateiSendenUmgebungSetzen({});
    DateiSendenStatus().Zuruecksetzen();
    common::DatenFormSetzen(nullptr);
    common::LogKontextSetzen({});
    Plan().reset();
    SitzungsTest::TearDown();
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // Removing first matters because create_symlink fails on an existing name; only the link goes,
  // not its target. The target should be absolute, as a relative one would be resolved from the
  // bin folder.
  void echt(const std::string& name, const fs::path& ziel) {
    fs::remove(app / "bin" / name);
    fs::create_symlink(ziel, app / "bin" / name);
  }

  // Queues the entries as one fresh request; its first row.
  int laden(std::vector<std::string> dateien, const std::function<void(AuftragsAnfrage&)>& setzen = {}) {
    liste.UebertragungZuruecksetzen();
    liste.Anfrage.DateiListe = std::move(dateien);
    // Runs after the file list is set and before loading, so a test can add a block, a row or
    // MitEndung to the request.
    if (setzen) setzen(liste.Anfrage);
    return liste.DateienLaden(0, false);
  }

  // Gives the cell itself, so tests write numbers straight into it. Rows count from 1 and move up
  // when finished ones leave: with 131, 132 and 133 queued and 132 sent, 133 is row 2 after the
  // run.
  std::string& zelle(int zeile, int spalte) { return liste.Zeile(zeile).Zellen[static_cast<std::size_t>(spalte)]; }
  common::TObj& job(int zeile) { return liste.Zeile(zeile).Auftrag; }
  // Compares whole texts, not parts, over everything shown since the test began.
  bool statusGezeigt(const std::string& text) const {
    return std::find(statusTexte.begin(), statusTexte.end(), text) != statusTexte.end();
  }
  // The rows as text, for failure messages.
  std::string zeilen() const {
    std::string t;
    for (int z = 1; z <= liste.Anzahl(); ++z) {
      const AuftragsZeile& r = liste.Zeile(z);
      t += std::to_string(z) + ": nr=" + r.Zellen[Spalte::Nr] + " status=" + r.Zellen[Spalte::Status] +
           " fehler=" + std::to_string(r.Auftrag.Fehler) + "/" + std::to_string(r.Auftrag.FehlerDatei) + "/" +
           std::to_string(r.Auftrag.FehlerSenden) + "/" + std::to_string(r.Auftrag.FehlerNr) + "\n";
    }
    return t;
  }
  // The log grows over all runs of a test, so counts taken from it include earlier runs.
  std::string logText() const { return common::DateiLesen(tmp / "Data" / "Log.txt"); }
  static std::string Text(int nr) { return texts::GetTextSprache(nr); }

  fs::path app;
  std::unique_ptr<common::TDataSets> form;
  LaufAnzeige anzeige;
  Auftragsliste liste;
  // Declared after anzeige and liste, which it uses, so it would also be destroyed before them.
  std::unique_ptr<AuftragsLauf> lauf;
  kavro::test::AufrufProtokoll haken;
  std::vector<std::string> statusTexte;

 private:
  std::optional<std::string> tmpAlt_;
  PlanDienste vorher_;
};

}  // namespace kavro::exchange::test
