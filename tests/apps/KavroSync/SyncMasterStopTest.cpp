// The master reconcile stopped at each of its steps, by the window's
// "Abbrechen" and by a termination request, and a master whose device stops
// answering during the final uploads: neither ends as a success.
#include "MasterUmgebung.h"

#include "common/texts/FehlerCodes.h"

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::Code;
using test::Eintrag;
using test::kMpeg2;
using test::kTyp;
using texts::GetTextSprache;

// Where in the pass the stop comes.
enum class Schritt {
  Beginn,      // the phase's first run line
  Verbinden,   // the first wait of the link, while it connects
  Liste,       // while the device's memory list comes
  NachClips,   // the result line after the clip loop, before the uploads
  Hochladen,   // the first upload of the tables has begun
};
// Who stops it: the window's button, or a termination request (noted as
// ProgrammEnde notes a signal: the flag only, no pump has taken it in).
enum class Wer { Knopf, Signal };

std::string Name(Schritt s) {
  switch (s) {
    case Schritt::Beginn: return "AtTheStart";
    case Schritt::Verbinden: return "WhileConnecting";
    case Schritt::Liste: return "WhileTheListComes";
    case Schritt::NachClips: return "AfterTheClipLoop";
    case Schritt::Hochladen: return "DuringTheUploads";
  }
  return "?";
}

class SyncMasterStop : public test::MasterUmgebung,
                       public ::testing::WithParamInterface<std::tuple<Schritt, Wer>> {};

TEST_P(SyncMasterStop, NothingMoreGoesToTheDeviceAndTheRunEndsWith1026) {
  const Schritt schritt = std::get<0>(GetParam());
  const Wer wer = std::get<1>(GetParam());
  const auto erster = Eintrag(40, "Clip 40");
  const auto zweiter = Eintrag(41, "Clip 41");
  ArchivListe({erster, zweiter});
  ArchivClip(erster, Code(kMpeg2));
  ArchivClip(zweiter, Code(kMpeg2));
  Tabellen();

  bool gestoppt = false;
  bool knopfAktiv = false;
  std::size_t clipsBeimStopp = 0;
  std::size_t dateienBeimStopp = 0;  // files the device got when the stop came
  std::size_t zeilenBeimStopp = 0;
  bool begonnen = false;
  bool nachClips = false;
  std::size_t dateienNachClips = 0;
  const auto stoppen = [&] {
    if (gestoppt) return;
    gestoppt = true;
    knopfAktiv = !senke.abgleichAbbrechen.empty() && senke.abgleichAbbrechen.back();
    clipsBeimStopp = device.fake.requests('C');
    dateienBeimStopp = device.fake.fileEvents().size();
    zeilenBeimStopp = senke.memo.size();
    if (wer == Wer::Knopf) lauf->btnAbgleichAbbrechenClick();
  };
  senke.beiMemo = [&](const std::string& zeile) {
    if (zeile.find(GetTextSprache(2169)) != std::string::npos) {
      begonnen = true;
      if (schritt == Schritt::Beginn) stoppen();
    }
    if (zeile.find(GetTextSprache(2060)) != std::string::npos) {
      nachClips = true;
      dateienNachClips = device.fake.requests('D');
      if (schritt == Schritt::NachClips) stoppen();
    }
  };
  senke.anzeige.beimPumpen = [&] {
    // As the window's pump: a stop holds across the new connections.
    if (lauf) lauf->AbbruchErneuern();
    if (!begonnen) return;
    if (schritt == Schritt::Verbinden) stoppen();
    if (schritt == Schritt::Liste && device.fake.requests('*') > 0) stoppen();
    if (schritt == Schritt::Hochladen && nachClips && device.fake.requests('D') > dateienNachClips) stoppen();
  };
  const std::vector<std::string> args = {"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "Protokoll=1",
                                         "Schliessen=1", "IndexMaster=1", "ProtokollPfad=" + (tmp / "lauf").string(),
                                         "MasterAbgleichen=1"};
  AbgleichPhasen phasen;
  master = std::make_unique<MasterAbgleich>(dienste);
  master->Verdrahten(phasen);
  lauf = std::make_unique<AbgleichenLauf>(SyncParameter("KavroSync", args), inst / "App", senke, phasen);
  lauf->EndeAngefragtSetzen([&] { return wer == Wer::Signal && gestoppt; });
  ASSERT_EQ(lauf->FormShow(), AbgleichenLauf::Start::Abgleich);
  lauf->Timer1();
  senke.beiMemo = {};
  senke.anzeige.beimPumpen = {};

  ASSERT_TRUE(gestoppt) << "the run never reached the step";
  // The button can be pressed from the phase's start on.
  EXPECT_TRUE(knopfAktiv);
  EXPECT_EQ(lauf->ExitCode(), texts::kFehlerBenutzerAbbruch) << ::testing::PrintToString(senke.memo);
  // No clip and no file (tables, device INI, "Files.txt") after the stop;
  // a stop before the clip loop sends no clip at all.
  EXPECT_EQ(device.fake.requests('C'), clipsBeimStopp);
  if (schritt != Schritt::NachClips && schritt != Schritt::Hochladen) {
    EXPECT_EQ(clipsBeimStopp, 0u);
  }
  // Before the uploads, nothing of them goes after the stop: only the
  // session's own end reaches the device, the device INI that gives its
  // in-use lock back (without the archive's registration). A stop during
  // the uploads lets the upload in hand finish.
  if (schritt != Schritt::Hochladen) {
    const auto ereignisse = device.fake.fileEvents();
    for (std::size_t i = dateienBeimStopp; i < ereignisse.size(); ++i) {
      if (ereignisse[i].kind != fakecoder::FileEvent::Kind::Sent) continue;
      EXPECT_EQ(ereignisse[i].name, "4711.ini") << "sent after the stop";
    }
    EXPECT_FALSE(device.fake.file("Files.txt").has_value());
    EXPECT_FALSE(device.fake.file("Daten.xml").has_value());
    const auto ini = device.fake.file("4711.ini");
    EXPECT_FALSE(ini && std::string(ini->begin(), ini->end()).find("LastArchiv") != std::string::npos)
        << "the archive was registered";
  }
  // The stop is said once, after the step it followed, and as the stop.
  const std::string stopp = texts::GetError(texts::kFehlerBenutzerAbbruch);
  const auto stopZeilen = std::count_if(senke.memo.begin(), senke.memo.end(),
                                        [&](const std::string& z) { return z.find(stopp) != std::string::npos; });
  EXPECT_EQ(stopZeilen, 1) << ::testing::PrintToString(senke.memo);
  for (std::size_t i = 0; i < zeilenBeimStopp && i < senke.memo.size(); ++i) {
    EXPECT_EQ(senke.memo[i].find(stopp), std::string::npos) << senke.memo[i];
  }
  for (const int text : {641, 1660, 2039}) EXPECT_FALSE(MemoHat(GetTextSprache(text))) << text;
  EXPECT_TRUE(MemoHat(GetTextSprache(2170) + "4711)"));
  EXPECT_FALSE(fs::exists(lauf->MasterSperre()));
}

INSTANTIATE_TEST_SUITE_P(Schritte, SyncMasterStop,
                         ::testing::Combine(::testing::Values(Schritt::Beginn, Schritt::Verbinden, Schritt::Liste,
                                                              Schritt::NachClips, Schritt::Hochladen),
                                            ::testing::Values(Wer::Knopf, Wer::Signal)),
                         [](const auto& info) {
                           return Name(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) == Wer::Knopf ? "ByTheButton" : "ByASignal");
                         });

// The device stops answering (every datagram from then on is lost) once the
// run has come to a point of its final uploads: the tables, the device INI
// and "Files.txt" cannot all arrive, so the run ends with the lost link's
// code, never with a success, also when it had no clip to send.
// Where the device goes silent.
enum class Stumm { ErsterUpload, NachClips, NachTabellen, NachIni };

struct StummFall {
  const char* wozu;
  Stumm ab;
  bool mitClip;  // the archive names a clip the device lacks
};

void PrintTo(const StummFall& f, std::ostream* os) { *os << f.wozu; }

std::string StummName(Stumm ab) {
  switch (ab) {
    case Stumm::ErsterUpload: return "FromTheFirstUpload";
    case Stumm::NachClips: return "AfterTheClips";
    case Stumm::NachTabellen: return "AfterTheTables";
    case Stumm::NachIni: return "AfterTheDeviceIni";
  }
  return "?";
}

class SyncMasterStumm : public test::MasterUmgebung, public ::testing::WithParamInterface<StummFall> {};

TEST_P(SyncMasterStumm, ADeviceSilentDuringTheUploadsGivesTheLostLink) {
  const StummFall& f = GetParam();
  const auto da = Eintrag(50, "Clip 50");
  const auto fehlt = Eintrag(51, "Clip 51");
  ArchivClip(da, Code(kMpeg2));
  ArchivClip(fehlt, Code(kMpeg2));
  AufGeraet(da);
  ArchivListe(f.mitClip ? common::PDatenArray{da, fehlt} : common::PDatenArray{da});
  Tabellen();
  const auto erreicht = [&] {
    switch (f.ab) {
      case Stumm::ErsterUpload: return MemoHat(GetTextSprache(2055));
      case Stumm::NachClips: return device.fake.format(kTyp, 51).has_value();
      case Stumm::NachTabellen: return device.fake.file("Daten.xml").has_value();
      case Stumm::NachIni: return device.fake.file("4711.ini").has_value();
    }
    return false;
  };
  bool stumm = false;
  senke.anzeige.beimPumpen = [&] {
    if (stumm || !erreicht()) return;
    stumm = true;
    device.fake.addFault({-1, 1, -1, fakecoder::FaultAction::DropRequest, 0});
  };
  const std::int32_t code = Lauf({"MasterAbgleichen=1"});
  senke.anzeige.beimPumpen = {};
  device.fake.clearFaults();
  ASSERT_TRUE(stumm) << "the run never got there";
  EXPECT_EQ(code, texts::kFehlerVerbindungUnterbrochen) << ::testing::PrintToString(senke.memo);
  EXPECT_TRUE(MemoHat(texts::GetError(texts::kFehlerVerbindungUnterbrochen)));
  EXPECT_FALSE(MemoHat(GetTextSprache(2055)) && !MemoHat(GetTextSprache(2110)) && !MemoHat(GetTextSprache(2276)))
      << "no line names what was not sent";
}

INSTANTIATE_TEST_SUITE_P(
    Punkte, SyncMasterStumm,
    ::testing::Values(StummFall{"nothing to change, silent from the first upload on", Stumm::ErsterUpload, false},
                      StummFall{"after the clips", Stumm::NachClips, true},
                      StummFall{"after the tables", Stumm::NachTabellen, true},
                      StummFall{"after the device INI", Stumm::NachIni, true}),
    [](const ::testing::TestParamInfo<StummFall>& info) { return StummName(info.param.ab); });

}  // namespace
}  // namespace kavro::kavrosync
