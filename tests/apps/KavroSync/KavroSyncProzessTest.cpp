// The built program as the planning program runs it: from an installation
// (App/bin/KavroSync, here a link to the build), one argument per element,
// offscreen; the exit status, the full code in the last standard-error line,
// the result file of a clip send and the protocol files.
#include "SyncGeraet.h"

#include "apps/KavroPlan/DemoQuellen.h"

#include "common/DataSets.h"
#include "common/Datenpaket.h"
#include "common/DateiSperre.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "devicelink/CoderLink.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "devicelink/LinkSettings.h"
#include "devicelink/PlayStatus.h"
#include "platform/ExitCode.h"
#include "platform/FileLock.h"
#include "platform/Process.h"
#include "apps/KavroSync/MasterDienste.h"
#include "common/texts/FehlerCodes.h"
#include "support/TestFrist.h"
#include "support/fakecoder/FakeState.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <optional>
#include <map>
#include <thread>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::aenderungen;
using test::lies;
using test::ordnerInhalt;
using test::schreibe;
using test::zeilen;

// How long a step may take on a loaded machine before the test gives up.
const std::chrono::milliseconds kFrist = testsupport::Frist(std::chrono::seconds(120));

struct Lauf {
  int code = -1;  // the full code, as the runner recovers it
  std::string err;
};

// What a failed expectation about a run shows: the exit code it got, its
// standard error, and every protocol file and Log.txt the run left below
// `ordner` (the test's folder), line by line, so that a failure in a loaded
// suite tells its cause without a rerun.
// The rows of a catalogue table by DatenID, each as its columns' texts.
std::map<std::int32_t, std::map<std::string, std::string>> katalogZeilen(const std::string& bytes) {
  std::map<std::int32_t, std::map<std::string, std::string>> aus;
  const auto inhalt = common::DatenpaketLesen(bytes, "Daten.xml");
  if (!inhalt) return aus;
  for (const common::Zeile& zeile : inhalt->zeilen) {
    std::map<std::string, std::string> spalten;
    std::int32_t id = -1;
    for (std::size_t i = 0; i < zeile.size() && i < inhalt->felder.size(); ++i) {
      std::string text;
      if (const auto* zahl = std::get_if<std::int32_t>(&zeile[i])) text = std::to_string(*zahl);
      if (const auto* wahr = std::get_if<bool>(&zeile[i])) text = *wahr ? "TRUE" : "FALSE";
      if (const auto* t = std::get_if<std::string>(&zeile[i])) text = *t;
      if (inhalt->felder[i].name == "DatenID") id = std::stoi(text.empty() ? "-1" : text);
      spalten[inhalt->felder[i].name] = text;
    }
    aus[id] = spalten;
  }
  return aus;
}

std::string bericht(int code, const std::string& err, const fs::path& ordner) {
  std::string text = "\n--- exit code " + std::to_string(code) + "\n--- standard error:\n" + err;
  std::vector<fs::path> dateien;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(ordner, ec)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && (name == "Log.txt" || name.starts_with("MasterAbgleich") ||
                                name.starts_with("SlaveAbgleich")) && name.ends_with(".txt")) {
      dateien.push_back(e.path());
    }
  }
  std::sort(dateien.begin(), dateien.end());
  for (const fs::path& datei : dateien) {
    text += "\n--- " + fs::relative(datei, ordner).string() + ":\n";
    for (const std::string& zeile : zeilen(lies(datei))) text += zeile + "\n";
  }
  return text;
}

class KavroSyncProzess : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(inst / "App" / "bin");
    fs::create_symlink(KAVROSYNC_PROGRAMM, inst / "App" / "bin" / "KavroSync");
    schreibe(inst / "Data" / "KavroDeck.ini", "[Geraet1]\r\nNr=4711\r\nName=Studio\r\n");
    fs::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    fs::create_directories(archiv / "Data");
  }

  std::string bericht(const Lauf& l) const { return kavrosync::bericht(l.code, l.err, tmp.path()); }

  Lauf starte(const std::vector<std::string>& args) {
    platform::RunOptions opt;
    opt.workDir = inst / "App";
    opt.timeout = kFrist;
    opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (tmp / "run").string(), "LANG=de_DE.UTF-8"};
    auto r = platform::runProcess(inst / "App" / "bin" / "KavroSync", args, opt);
    EXPECT_TRUE(r.ok());
    if (!r.ok()) return {};
    EXPECT_FALSE(r->timedOut);
    Lauf l;
    l.code = r->exitCode;
    l.err = r->err;
    return l;
  }

  // Runs the program as a plain wait sees it: the 8-bit status and the raw
  // standard error, trailer included.
  std::string rohesStderr(const std::vector<std::string>& args) {
    std::vector<std::string> alle = {"-c", "exec \"$0\" \"$@\" 2>\"" + (tmp / "err.txt").string() + "\"",
                                     (inst / "App" / "bin" / "KavroSync").string()};
    alle.insert(alle.end(), args.begin(), args.end());
    platform::RunOptions opt;
    opt.workDir = inst / "App";
    opt.timeout = kFrist;
    opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (tmp / "run").string()};
    auto r = platform::runProcess("/bin/sh", alle, opt);
    EXPECT_TRUE(r.ok());
    rohStatus = r.ok() ? r->exitCode : -1;
    return lies(tmp / "err.txt");
  }

  // The ports line the fake program writes (at once, by renaming) once it listens.
  std::string fakePorts() const {
    const auto ende = std::chrono::steady_clock::now() + kFrist;
    std::string ports = lies(tmp / "ports");
    while (ports.empty() && std::chrono::steady_clock::now() < ende) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ports = lies(tmp / "ports");
    }
    return ports;
  }

  test::TempDir tmp;
  fs::path inst = tmp / "inst";
  fs::path archiv = tmp / "Archiv";
  int rohStatus = -1;
};

TEST_F(KavroSyncProzess, ClipSendAgainstTheDevice) {
  fakecoder::FakeCoder fake(test::geraet209());
  ASSERT_TRUE(fake.start());
  test::geraeteListe(inst, fake.udpPort());
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  const fs::path ergebnis = tmp / "ergebnis.txt";
  schreibe(ergebnis, "alt\r\n");
  const std::string n36(36, 'n');
  const Lauf l = starte({"SendClip=1", "Schliessen=1", "TimeStamp=" + ergebnis.string(), "IndexIni=1",
                         "Pfad=" + clip.string(), "ClipNr=17", "SubNr=8193", "Name=" + n36});
  EXPECT_EQ(l.code, 0) << bericht(l);
  const std::vector<std::string> z = zeilen(lies(ergebnis));
  ASSERT_EQ(z.size(), 4u) << lies(ergebnis);
  EXPECT_EQ(z[0], "alt");
  EXPECT_TRUE(z[1].ends_with(" 4711 Version: 1.0.9.7 ClipSend:OK")) << z[1];
  EXPECT_EQ(z[2].rfind("Size=", 0), 0u);
  const auto f = fake.format(14, 17);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(z[3], "Frames=" + std::to_string(f->frames));
  EXPECT_EQ(f->name, std::string(34, 'n') + "~");
  EXPECT_EQ(f->sub, 8193);
  // The clip went over the TCP bulk link of the device.
  EXPECT_GE(fake.tcpConnections(), 1);
}

// The master reconcile as the planning program starts it: the untagged clip
// is tagged with its code and sent, the logo sent, 3000; the next run has
// nothing to do.
TEST_F(KavroSyncProzess, MasterReconcileAgainstTheDevice) {
  fakecoder::FakeConfig c = test::geraet209();
  c.identFlags = 0x03;
  fakecoder::FakeCoder fake(c);
  ASSERT_TRUE(fake.start());
  test::geraeteListe(inst, fake.udpPort());
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  fs::copy_file(clip, archiv / "0013.mpg");
  const fs::path data = archiv / "Data";
  common::DatenArray e;
  e.Nr = e.BildNr = 13;
  e.Name = "Clip 13";
  e.GrafikFormat = 0x0600;
  e.SubNr = 1;
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {e})));
  common::DatenArray logo;
  logo.Nr = logo.BildNr = common::ErsteLogoNr + 2;
  logo.Name = "Logo 2";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "FilesArchiv.txt", {logo})));
  schreibe(archiv / "02.ELG", "logo two");
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  const std::vector<std::string> args = {"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "MasterAbgleichen=1",
                                         "Protokoll=1", "Schliessen=1", "IndexMaster=1",
                                         "ProtokollPfad=" + (tmp / "prot").string()};
  Lauf l = starte(args);
  EXPECT_EQ(l.code, 3000) << bericht(l);
  const auto f = fake.format(14, 13);
  ASSERT_TRUE(f.has_value());
  EXPECT_EQ(f->sub, common::BildNrKodieren(0x0600, 1, 25));
  EXPECT_TRUE(fake.file("02.ELG").has_value());
  const std::string protokoll = lies(inst / "Data" / "MasterAbgleich4711.txt");
  EXPECT_NE(protokoll.find("Master-Abgleich Ende (4711)"), std::string::npos) << protokoll;
  l = starte(args);
  EXPECT_EQ(l.code, 0) << bericht(l);
}

TEST_F(KavroSyncProzess, ExitCodesOfTheStartChecks) {
  struct Fall {
    std::vector<std::string> args;
    int code;
  };
  const std::vector<Fall> faelle = {
      {{"Archiv=", "Slaveabgleichen=1", "Slave=0", "Schliessen=1"}, 1003},
      {{"Archiv=" + archiv.string(), "Slaveabgleichen=1", "Slave=0", "Schliessen=1"}, 1002},
      {{"Archiv=" + (tmp / "fehlt").string(), "Masterabgleichen=1", "Master=4711", "Schliessen=1"}, 1004},
  };
  for (const Fall& f : faelle) {
    const Lauf l = starte(f.args);
    EXPECT_EQ(l.code, f.code) << bericht(l);
  }
  // Without a window and without Schliessen=1 too: a run that could not
  // start ends at once, its code's text on standard error.
  const Lauf ohneFenster = starte({"Masterabgleichen=1", "Master=4711"});
  EXPECT_EQ(ohneFenster.code, 1003) << bericht(ohneFenster);
  EXPECT_NE(ohneFenster.err.find("KavroSync: Kein Archiv-Pfad angegeben\n"), std::string::npos) << ohneFenster.err;
  // What a plain wait sees: status 235 and the full code as the last line of standard error.
  const std::string err = rohesStderr({"Archiv=", "Slaveabgleichen=1", "Slave=0", "Schliessen=1"});
  EXPECT_EQ(rohStatus, 235);
  EXPECT_TRUE(err.ends_with("ExitCode=1003\n")) << err;
}

TEST_F(KavroSyncProzess, AMasterLockHeldByAnotherProcessGives1008) {
  const fs::path prot = tmp / "prot";
  schreibe(prot / "Masterabgleich4711", "");
  auto fremd = platform::FileLock::tryLock(prot / "Masterabgleich4711", platform::FileLock::Mode::Exclusive);
  ASSERT_TRUE(fremd);
  const Lauf l = starte({"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "MasterAbgleichen=1", "Protokoll=1",
                         "Schliessen=1", "ProtokollPfad=" + prot.string()});
  EXPECT_EQ(l.code, 1008) << bericht(l);
  EXPECT_TRUE(fs::exists(prot / "Masterabgleich4711"));
  fremd->release();
  // Left behind by a run that ended: cleared, the run goes on.
  const Lauf zweiter = starte({"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "MasterAbgleichen=1",
                               "Schliessen=1", "ProtokollPfad=" + prot.string()});
  // The phase runs: without IndexMaster= the device list must name this archive for 4711, and it names none.
  EXPECT_EQ(zweiter.code, 3008) << bericht(zweiter);
  EXPECT_FALSE(fs::exists(prot / "Masterabgleich4711"));
}

TEST_F(KavroSyncProzess, ProtocolOfAllThreePhases) {
  const fs::path prot = tmp / "prot";
  const std::vector<std::string> args = {"Master=4711", "Slave=7", "Archiv=" + archiv.string(), "MasterAbgleichen=1",
                                         "Slaveabgleichen=1", "MasterAbgleichPruefen=1", "Protokoll=1", "Schliessen=1",
                                         "ProtokollPfad=" + prot.string()};
  Lauf l = starte(args);
  // Only the check runs; the device list names no archive for 4711, so the device cannot be made current.
  EXPECT_EQ(l.code, 3008) << bericht(l);
  const std::string master = lies(prot / "MasterAbgleich4711.txt");
  EXPECT_NE(master.find("Fehler beim 'KavroSetzen':"), std::string::npos) << master;
  EXPECT_NE(master.find("Version: 1.0.9.7 Master abgleichen wird auf AUS zur\xFC" "ckgesetzt"), std::string::npos)
      << master;
  EXPECT_NE(master.find("Version: 1.0.9.7 Slaveabgleich=AUS, da MasterAbgleichPruefen=AN"), std::string::npos);
  EXPECT_EQ(master.find("da MasterAbgleich=AN"), std::string::npos);
  // Both files get every protocol line (each with its own time stamp).
  const auto ohneZeit = [](const std::string& text) {
    std::vector<std::string> z = zeilen(text);
    for (std::string& zeile : z) zeile = zeile.substr(std::min<std::size_t>(zeile.size(), 20));
    return z;
  };
  EXPECT_EQ(ohneZeit(lies(prot / "SlaveAbgleich7.txt")), ohneZeit(master));
  // The protocol is copied into the installation's data folder; a second run continues it.
  EXPECT_EQ(lies(inst / "Data" / "MasterAbgleich4711.txt"), master);
  l = starte(args);
  EXPECT_EQ(zeilen(lies(prot / "MasterAbgleich4711.txt")).size(), 2 * zeilen(master).size());
}

// The fake device as a program of its own with a state file: the format
// KavroSync sends is in it at the fake's exit with its content number word.
TEST_F(KavroSyncProzess, ClipSendToTheFakeProgramWithItsStateFile) {
  const fs::path zustand = tmp / "fake.state";
  schreibe(zustand, "format 14 3 4096 50 Schon da\n");
  const fs::path fakeProgramm = fs::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
  auto pid = platform::startDetached(fakeProgramm, {"--kdnr", "4711", "--type", "D1", "--firmware", "1280", "--port-file",
                                                    (tmp / "ports").string(), "--memory", (tmp / "speicher").string(),
                                                    "--state", zustand.string()});
  ASSERT_TRUE(pid);
  const std::string ports = fakePorts();
  ASSERT_EQ(ports.rfind("udp=", 0), 0u) << ports;
  test::geraeteListe(inst, static_cast<std::uint16_t>(std::stoi(ports.substr(4))));
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  const Lauf l = starte({"SendClip=1", "Schliessen=1", "TimeStamp=" + (tmp / "e.txt").string(), "IndexIni=1",
                         "Pfad=" + clip.string(), "ClipNr=17", "SubNr=8193", "Name=Neu"});
  EXPECT_EQ(l.code, 0) << bericht(l);
  EXPECT_NE(lies(tmp / "e.txt").find("ClipSend:OK"), std::string::npos) << lies(tmp / "e.txt");
  // The fake writes its state file when it ends: wait for its end, however
  // long a loaded machine takes.
  ASSERT_TRUE(platform::endDetached(pid.value(), kFrist));
  const std::string s = lies(zustand);
  EXPECT_NE(s.find("format 14 3 4096 50 Schon da\n"), std::string::npos) << s;
  EXPECT_NE(s.find("format 14 17 8193 "), std::string::npos) << s;
  EXPECT_NE(s.find(" Neu\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\nclock "), std::string::npos) << s;
}

// The slave reconcile as the planning program starts it, against the fake
// device program holding a surplus clip and a misnamed one: the surplus goes,
// the misnamed one is renamed, the missing clip and logo are sent, the clock
// set, "zload.ovl" sent and loaded; the fake's state file shows it all.
TEST_F(KavroSyncProzess, SlaveReconcileAgainstTheFakeProgram) {
  const int wort = common::BildNrKodieren(0x0600, 1, 25);
  const fs::path zustand = tmp / "slave.state";
  schreibe(zustand, "format 14 101 " + std::to_string(wort) + " 25 Falscher Name\nformat 14 103 " +
                        std::to_string(wort) + " 25 Ueberzaehlig\n");
  const fs::path fakeProgramm = fs::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
  auto pid = platform::startDetached(fakeProgramm, {"--kdnr", "4712", "--type", "D1", "--firmware", "1280", "--port-file",
                                                    (tmp / "ports").string(), "--memory", (tmp / "speicher").string(),
                                                    "--state", zustand.string()});
  ASSERT_TRUE(pid);
  const std::string ports = fakePorts();
  ASSERT_EQ(ports.rfind("udp=", 0), 0u) << ports;
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
               std::to_string(std::stoi(ports.substr(4))) + "\r\n" + test::timeOutZeile() + "ZeitVariable=-30\r\n");
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  // The master's list holds the length the device counts in the clip.
  std::int32_t frames = 25;
  {
    devicelink::test::FakeDevice messung(test::geraet209());
    auto link = messung.connect();
    devicelink::FormatJob job;
    if (link && devicelink::SendFrmtBig(*link, clip, 1, &job, 0, 14)) frames = static_cast<std::int32_t>(job.Ergebnis);
  }
  const fs::path data = archiv / "Data";
  common::PDatenArray liste;
  for (const auto& [nr, name] : std::vector<std::pair<std::int32_t, std::string>>{{101, "Richtiger Name"}, {102, "Fehlt"}}) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Name = name;
    e.GrafikFormat = 0x0600;
    e.SubNr = 1;
    e.Frames = frames;
    liste.push_back(e);
    fs::copy_file(clip, archiv / ("0" + std::to_string(nr) + ".mpg"));
  }
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", liste)));
  common::DatenArray logo;
  logo.Nr = logo.BildNr = common::ErsteLogoNr + 2;
  logo.Name = "Logo 2";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "FilesArchiv.txt", {logo})));
  schreibe(archiv / "02.ELG", "logo two");
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  schreibe(data / "PlaySCR.dat", "play script");
  schreibe(data / "4711.ini", "[Encoder]\r\nBitrate=4000\r\n");
  schreibe(data / "4711.dat", "load file");
  schreibe(inst / "Data" / "4711" / "4711.ini", "[Transmit]\r\nSenden='Seite1'\r\n");

  const auto archivVorher = ordnerInhalt(archiv);
  const Lauf l = starte({"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1",
                         "AllesAbgleichen=1", "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
                         "ProtokollPfad=" + (tmp / "prot").string()});
  EXPECT_EQ(l.code, 0) << bericht(l);
  // The master's archive is the run's source only: its scripts, its INI and
  // its tables are as they were, and nothing of the slave was added.
  EXPECT_EQ(aenderungen(archivVorher, ordnerInhalt(archiv)), "");
  const std::vector<std::string> protokoll = zeilen(lies(inst / "Data" / "SlaveAbgleich4712.txt"));
  ASSERT_FALSE(protokoll.empty());
  EXPECT_TRUE(std::any_of(protokoll.begin(), protokoll.end(),
                          [](const std::string& z) { return z.ends_with("Abgleich beendet"); }));
  EXPECT_TRUE(protokoll.back().ends_with("Slave-Abgleich Ende (4712) mit Fehler-Nr.:0")) << protokoll.back();

  // The fake writes its state file when it ends: wait for its end, however
  // long a loaded machine takes.
  ASSERT_TRUE(platform::endDetached(pid.value(), kFrist));
  const std::string st = lies(zustand);
  EXPECT_EQ(st.find("format 14 103 "), std::string::npos) << st;                       // surplus deleted
  EXPECT_NE(st.find("format 14 101 " + std::to_string(wort) + " 25 Richtiger Name\n"), std::string::npos) << st;
  EXPECT_NE(st.find("format 14 102 " + std::to_string(wort) + " "), std::string::npos) << st;  // missing clip sent
  EXPECT_NE(st.find("\nfile sent 02.ELG\n"), std::string::npos) << st;
  EXPECT_NE(st.find("\nfile sent zload.ovl\n"), std::string::npos) << st;
  EXPECT_NE(st.find("\nclocksets 1\n"), std::string::npos) << st;
  EXPECT_NE(st.find("\nupdates 1\n"), std::string::npos) << st;
}


// The demo device as "./kavro run" prepares it (KavroDemo), the master of a
// slave: a slave reconcile sends each item once, arriving byte for byte as
// the demo device holds it, and the next run sends nothing: the master's
// list gives the sizes its device holds, the sizes the slave's copies have.
TEST_F(KavroSyncProzess, ASlaveOfTheDemoDeviceGetsEachItemOnceAndThenNothing) {
  const fs::path demo = tmp / "demo";
  const std::vector<std::string> items = kavroplan::test::demoQuellen(tmp / "quellen");
  ASSERT_EQ(items.size(), 4u) << "ffmpeg made no demo content";
  std::vector<std::string> argumente = {(demo / "4711").string(), (demo / "4711.state").string(),
                                        "--archive=" + archiv.string()};
  argumente.insert(argumente.end(), items.begin(), items.end());
  const auto vorbereitet = platform::runProcess(KAVRODEMO_PROGRAMM, argumente);
  ASSERT_TRUE(vorbereitet.ok()) << vorbereitet.error().text;
  ASSERT_EQ(vorbereitet->exitCode, 0) << vorbereitet->err;
  // The archive keeps the files as they were made.
  for (const char* nr : {"0101", "0102", "0103", "0104"}) {
    fs::copy_file(tmp / "quellen" / (std::string(nr) + ".mpg"), archiv / (std::string(nr) + ".mpg"));
  }

  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x03;  // every format announcement through the UDP link, where the fake counts it
  fakecoder::FakeCoder slave(c);
  ASSERT_TRUE(slave.start());
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Demo\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
               std::to_string(slave.udpPort()) + "\r\n" + test::timeOutZeile());
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  common::DateiSperrenAlleAufheben();
  const std::vector<std::string> args = {"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1",
                                         "AllesAbgleichen=1", "Protokoll=1", "Schliessen=1", "IndexMaster=1",
                                         "IndexSlave=2", "ProtokollPfad=" + (tmp / "prot").string()};
  Lauf l = starte(args);
  EXPECT_EQ(l.code, 0) << bericht(l);
  for (const std::uint32_t nr : {101u, 102u, 103u, 104u}) {
    const auto kopie = slave.format(14, nr);
    ASSERT_TRUE(kopie.has_value()) << nr << bericht(l);
    EXPECT_TRUE(lies(demo / "4711" / "formats" / "14" / std::to_string(nr)) ==
                std::string(kopie->data.begin(), kopie->data.end()))
        << nr;
  }
  const std::size_t gesendet = slave.requests('C');
  EXPECT_GE(gesendet, 4u);
  // The slave's catalogue is the master's: its pictures keep their display
  // time, its clips their length.
  const auto daten = slave.file("Daten.xml");
  ASSERT_TRUE(daten.has_value()) << bericht(l);
  const auto master = katalogZeilen(lies(archiv / "Data" / "Daten.xml"));
  const auto kopie = katalogZeilen(std::string(daten->begin(), daten->end()));
  ASSERT_EQ(master.size(), 4u);
  for (const auto& [id, spalten] : master) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(kopie.count(id));
    for (const char* spalte : {"Zeit", "Grafik", "Video", "Name", "BildNr"}) {
      EXPECT_EQ(kopie.at(id).at(spalte), spalten.at(spalte)) << spalte;
    }
  }

  l = starte(args);
  EXPECT_EQ(l.code, 0) << bericht(l);
  EXPECT_EQ(slave.requests('C'), gesendet) << "the second run sent formats again" << bericht(l);
}

// The demo device's master on a slave whose memory holds all but one of its
// clips: what fits arrives, and the one the slave refuses for want of room
// is offered once (neither again for every block of the plan that shows it
// nor once more in the pass of the missing files, each time after a new
// connection), one failed step. The next run offers it once again.
TEST_F(KavroSyncProzess, ASlaveWithoutRoomForOneClipOffersItOnceARun) {
  const fs::path demo = tmp / "demo";
  const std::vector<std::string> items = kavroplan::test::demoQuellen(tmp / "quellen");
  ASSERT_EQ(items.size(), 4u) << "ffmpeg made no demo content";
  std::vector<std::string> argumente = {(demo / "4711").string(), (demo / "4711.state").string(),
                                        "--archive=" + archiv.string()};
  argumente.insert(argumente.end(), items.begin(), items.end());
  const auto vorbereitet = platform::runProcess(KAVRODEMO_PROGRAMM, argumente);
  ASSERT_TRUE(vorbereitet.ok()) << vorbereitet.error().text;
  ASSERT_EQ(vorbereitet->exitCode, 0) << vorbereitet->err;
  for (const char* nr : {"0101", "0102", "0103", "0104"}) {
    fs::copy_file(tmp / "quellen" / (std::string(nr) + ".mpg"), archiv / (std::string(nr) + ".mpg"));
  }
  // Room for every item but half of the smaller clip: whichever clip goes last does not fit.
  std::uintmax_t alle = 0;
  for (const char* nr : {"101", "102", "103", "104"}) alle += fs::file_size(demo / "4711" / "formats" / "14" / nr);
  const std::uintmax_t kleinererClip = std::min(fs::file_size(demo / "4711" / "formats" / "14" / "103"),
                                                fs::file_size(demo / "4711" / "formats" / "14" / "104"));
  ASSERT_GT(kleinererClip, 256u * 1024u);

  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x03;
  c.memoryBytes = alle - kleinererClip / 2 + 64 * 1024;
  fakecoder::FakeCoder slave(c);
  ASSERT_TRUE(slave.start());
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Demo\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
               std::to_string(slave.udpPort()) + "\r\n" + test::timeOutZeile());
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  common::DateiSperrenAlleAufheben();
  for (int lauf = 1; lauf <= 2; ++lauf) {
    SCOPED_TRACE(lauf);
    const fs::path prot = tmp / ("prot" + std::to_string(lauf));
    const Lauf l = starte({"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1",
                           "AllesAbgleichen=1", "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
                           "ProtokollPfad=" + prot.string()});
    EXPECT_EQ(l.code, 1) << bericht(l);
    std::size_t da = 0;
    for (const std::uint32_t nr : {101u, 102u, 103u, 104u}) da += slave.format(14, nr).has_value();
    EXPECT_EQ(da, 3u) << bericht(l);
    std::size_t abgelehnt = 0;
    for (const std::string& zeile : zeilen(lies(prot / "SlaveAbgleich4712.txt"))) {
      abgelehnt += zeile.find("1095") != std::string::npos;
    }
    EXPECT_EQ(abgelehnt, 1u) << bericht(l);
  }
}

// A slave run killed mid-way (kill -9, while it waits for the device's
// answer) leaves its session held at the device. The next run cannot
// connect without the switch (3008); with VerbindungErzwingen=1 it takes the
// device over and goes through: nothing else the killed run left (its
// marker, the device's in-use entry naming this PC) stands in the way.
TEST_F(KavroSyncProzess, AKilledSlaveRunBlocksNothingThatVerbindungErzwingenCannotTakeOver) {
  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x03;
  devicelink::RPlayStatus p1;
  p1.PlanByte = 1;
  c.playStatus = {devicelink::writePlayStatus(p1)};
  fakecoder::FakeCoder fake(c);
  ASSERT_TRUE(fake.start());
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
               std::to_string(fake.udpPort()) + "\r\n" + test::timeOutZeile());
  const fs::path data = archiv / "Data";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {})));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  schreibe(data / "PlaySCR.dat", "play script");
  const std::vector<std::string> args = {"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1",
                                         "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
                                         "ProtokollPfad=" + (tmp / "prot").string()};

  // The first run hangs once it is logged in: the device never answers its
  // next requests. It is killed there.
  fake.addFault({'*', 1, -1, fakecoder::FaultAction::DropAnswer, 0});
  ::setenv("XDG_RUNTIME_DIR", (tmp / "run").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto pid = platform::startDetached(inst / "App" / "bin" / "KavroSync", args, inst / "App");
  ASSERT_TRUE(pid);
  const auto ende = std::chrono::steady_clock::now() + kFrist;
  while (fake.requests('*') == 0 && std::chrono::steady_clock::now() < ende && platform::processRunning(pid.value()))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GE(fake.requests('*'), 1u) << "the run never got to the device";
  ::kill(pid.value(), SIGKILL);
  int status = 0;
  ::waitpid(pid.value(), &status, 0);
  fake.clearFaults();

  Lauf l = starte(args);
  EXPECT_EQ(l.code, 3008) << bericht(l);
  std::vector<std::string> mit = args;
  mit.push_back("VerbindungErzwingen=1");
  l = starte(mit);
  EXPECT_EQ(l.code, 0) << bericht(l);
  EXPECT_TRUE(fake.file("@PlaySCR.dat").has_value());
}

// Each request to end (a kill, Ctrl+C, a closed terminal or a logout) that
// comes while a slave run waits for its slave ends the run in order: nothing
// more is sent to the slave, the protocol says the run was stopped, the exit
// code is 1026 (never the signal's death), and no marker of the run is left.
TEST_F(KavroSyncProzess, EveryTerminationSignalStopsASlaveRunInOrder) {
  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x03;
  devicelink::RPlayStatus p1;
  p1.PlanByte = 1;
  c.playStatus = {devicelink::writePlayStatus(p1)};
  fakecoder::FakeCoder fake(c);
  ASSERT_TRUE(fake.start());
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\nIP=127.0.0.1:" +
               std::to_string(fake.udpPort()) + "\r\n" + test::timeOutZeile());
  const fs::path data = archiv / "Data";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {})));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  schreibe(data / "PlaySCR.dat", "play script");
  schreibe(data / "@EPG_Data.csv", "04711,\"News\",1\r\n");
  // Requests that change the device: sends, deletions, renames, clock, updates.
  const auto schreibzugriffe = [&fake] {
    std::size_t n = 0;
    for (const std::uint8_t cmd : {'C', 'D', 's', 'v', 'w', 't', '%', 'p', 'x'}) n += fake.requests(cmd);
    return n;
  };
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const fs::path prot = tmp / ("prot" + std::to_string(signal));
    // The run waits once it is logged in: the device answers none of its next requests.
    fake.addFault({'*', 1, -1, fakecoder::FaultAction::DropAnswer, 0});
    const std::size_t vorher = fake.requests('*');
    std::atomic<int> pid{0};
    platform::RunOptions opt;
    opt.workDir = inst / "App";
    opt.timeout = kFrist;
    opt.extraEnv = {"QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + (tmp / "run").string(), "LANG=de_DE.UTF-8"};
    opt.started = [&pid](int p) { pid = p; };
    std::optional<platform::Result<platform::ProcessResult>> ergebnis;
    std::thread lauf([&] {
      ergebnis.emplace(platform::runProcess(
          inst / "App" / "bin" / "KavroSync",
          {"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1", "AllesAbgleichen=1",
           "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2", "ProtokollPfad=" + prot.string()},
          opt));
    });
    const auto ende = std::chrono::steady_clock::now() + kFrist;
    // The signal goes to the run once both are known: its process (the
    // runner names it on its own thread, which a loaded machine may not run
    // for a while after the child started: a kill of process 0 would hit the
    // test's own process group) and its wait for the device.
    while ((pid.load() <= 0 || fake.requests('*') == vorher) && std::chrono::steady_clock::now() < ende)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool dort = pid.load() > 0 && fake.requests('*') > vorher;
    const std::size_t zugriffe = schreibzugriffe();
    if (dort) ::kill(pid.load(), signal);
    fake.clearFaults();
    lauf.join();
    ASSERT_TRUE(dort) << "the run never got to the device";
    ASSERT_TRUE(ergebnis && ergebnis->ok());
    EXPECT_FALSE((*ergebnis)->timedOut);
    const std::string wasWar = kavrosync::bericht((*ergebnis)->exitCode, (*ergebnis)->err, prot);
    EXPECT_EQ((*ergebnis)->exitCode, texts::kFehlerBenutzerAbbruch) << wasWar;
    EXPECT_EQ(schreibzugriffe(), zugriffe) << wasWar;
    EXPECT_FALSE(fake.file("@EPG_Data.csv").has_value()) << wasWar;
    const std::string protokoll = lies(prot / "SlaveAbgleich4712.txt");
    EXPECT_NE(protokoll.find("Abbruch durch Benutzer"), std::string::npos) << protokoll;
    EXPECT_NE(protokoll.find("Abgleich beendet"), std::string::npos) << protokoll;
    EXPECT_FALSE(fs::exists(prot / "Slaveabgleich4712"));
    EXPECT_FALSE(fs::exists(inst / "App" / "Data" / "Slaveabgleich4712"));
  }
}

// A slave run that cannot use its slave (nothing answers at its address; the
// slave is held by another PC) ends with 3008 and leaves the master's archive
// as it was: no INI of the slave, no script, no change of the master's INI.
TEST_F(KavroSyncProzess, AnUnusableSlaveLeavesNothingInTheMastersArchive) {
  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x03;
  c.heldBy = fakecoder::Holder{"Andere Redaktion", "10.1.2.3"};
  fakecoder::FakeCoder gehalten(c);
  ASSERT_TRUE(gehalten.start());
  const fs::path data = archiv / "Data";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {})));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  schreibe(data / "PlaySCR.dat", "play script of the master\r\n");
  schreibe(data / "4711.ini", "[Redundanzgeraete]\r\nMaster=1\r\nListe=4712(0)\r\n");
  // Nothing answers at port 1: a short time-out; the held device answers, and
  // must not be taken for an unreachable one on a loaded machine.
  const struct {
    const char* wozu;
    std::string adresse;
    std::string alles;
    std::string timeOut;
  } faelle[] = {
      {"unreachable, everything", "127.0.0.1:1", "AllesAbgleichen=1", "TimeOut=2\r\n"},
      {"unreachable, scripts only", "127.0.0.1:1", "AllesAbgleichen=0", "TimeOut=2\r\n"},
      {"held by another PC", "127.0.0.1:" + std::to_string(gehalten.udpPort()), "AllesAbgleichen=1",
       test::timeOutZeile()},
  };
  for (const auto& f : faelle) {
    schreibe(inst / "Data" / "KavroDeck.ini",
             "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\nDuplikatpfad=" +
                 archiv.string() + "\r\n[Geraet2]\r\nNr=4712\r\nName=Slave\r\nSlave=1\r\nMasterDevice=1\r\n"
                 "IPAuto=0\r\nIP=" + f.adresse + "\r\n" + f.timeOut);
    const auto vorher = ordnerInhalt(archiv);
    const fs::path prot = tmp / "prot" / f.wozu;
    const Lauf l = starte({"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1", f.alles,
                           "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
                           "ProtokollPfad=" + prot.string()});
    EXPECT_EQ(l.code, 3008) << f.wozu << ": " << bericht(l);
    EXPECT_EQ(aenderungen(vorher, ordnerInhalt(archiv)), "") << f.wozu;
    const std::string protokoll = lies(prot / "SlaveAbgleich4712.txt");
    EXPECT_NE(protokoll.find("Verbindung konnte nicht hergestellt werden  (4712)"), std::string::npos)
        << f.wozu << ": " << protokoll;
  }
  EXPECT_FALSE(gehalten.file("@PlaySCR.dat").has_value());
}

// A device started just before the list is fetched, as the fake program
// simulates it: the master check counts (exit code) what the archive holds
// and the device lacks. The device holds all eight archive entries, so the
// count is 0, unless its list never comes whole: then the check fails with
// 1020 and the run line of the broken list, and counts nothing.
TEST_F(KavroSyncProzess, AMemoryListRightAfterTheDeviceStartedIsWholeOrAFailure) {
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  common::Zustand().pfad.App = (inst / "App").string();
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  const int wort = common::BildNrKodieren(0x0600, 1, 25);
  std::string zustand;
  common::PDatenArray liste;
  for (std::int32_t nr = 21; nr <= 28; ++nr) {
    common::DatenArray e;
    e.Nr = e.BildNr = nr;
    e.Name = "Clip " + std::to_string(nr);
    e.GrafikFormat = 0x0600;
    e.SubNr = 1;
    e.Frames = 25;
    liste.push_back(e);
    zustand += "format 14 " + std::to_string(nr) + " " + std::to_string(wort) + " 25 " + e.Name + "\n";
    // Tagged as the archive keeps its clips: each would be counted if the device lacked it.
    const fs::path kopie = archiv / ("00" + std::to_string(nr) + ".mpg");
    fs::copy_file(clip, kopie);
    ASSERT_TRUE(StandardMasterDienste().TagSchreiben(kopie, wort));
  }
  const fs::path data = archiv / "Data";
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", liste)));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();

  const fs::path fakeProgramm = fs::path(KAVRO_BIN_DIR) / "tests/support/fakecoder/fakecoder";
  const struct {
    const char* wozu;
    std::vector<std::string> geraet;  // the fake program's options for its start
    int code;
  } faelle[] = {
      {"answered at once", {}, 0},
      {"slow lists", {"--list-delay", "100"}, 0},
      {"the first list broken off", {"--cut-lists", "4:1"}, 0},
      {"every list broken off", {"--cut-lists", "4:1000"}, texts::kFehlerVerbindungUnterbrochen},
  };
  int lauf = 0;
  for (const auto& f : faelle) {
    // A fresh device: the memory as the state file holds it, in a memory folder of this start.
    const fs::path ordner = tmp / ("geraet" + std::to_string(++lauf));
    schreibe(ordner / "state", zustand);
    std::vector<std::string> args = {"--kdnr", "4711", "--type", "D1", "--firmware", "1280", "--port-file",
                                      (ordner / "ports").string(), "--memory", (ordner / "speicher").string(),
                                      "--state", (ordner / "state").string()};
    args.insert(args.end(), f.geraet.begin(), f.geraet.end());
    auto pid = platform::startDetached(fakeProgramm, args);
    ASSERT_TRUE(pid) << f.wozu;
    std::string ports = lies(ordner / "ports");
    for (const auto ende = std::chrono::steady_clock::now() + kFrist;
         ports.empty() && std::chrono::steady_clock::now() < ende; ports = lies(ordner / "ports")) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(ports.rfind("udp=", 0), 0u) << f.wozu << ": " << ports;
    test::geraeteListe(inst, static_cast<std::uint16_t>(std::stoi(ports.substr(4))));
    const fs::path prot = tmp / ("prot" + std::to_string(lauf));
    const Lauf l = starte({"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "Masterabgleichpruefen=1",
                           "MasterAbgleichAnzahlAnzeigen=1", "Protokoll=1", "Schliessen=1", "IndexMaster=1",
                           "ProtokollPfad=" + prot.string()});
    EXPECT_EQ(l.code, f.code) << f.wozu << ": " << bericht(l);
    const std::string protokoll = lies(prot / "MasterAbgleich4711.txt");
    // The protocol is written in Windows-1252.
    EXPECT_EQ(protokoll.find("-Liste konnte nicht korrekt geladen werden") != std::string::npos, f.code != 0)
        << f.wozu << ": " << protokoll;
    // With the link's report of a list without its end.
    EXPECT_EQ(protokoll.find("Error: 1046 (GetIdx0)") != std::string::npos, f.code != 0) << f.wozu << ": " << protokoll;
    if (f.code == 0) {
      EXPECT_NE(protokoll.find("Ger\xE4tespeicher von Ger\xE4t geholt: 8"), std::string::npos)
          << f.wozu << ": " << protokoll;
    }
    ASSERT_TRUE(platform::endDetached(pid.value(), kFrist)) << f.wozu;
  }
}

// A slave that files slowly: it confirms a clip's length only once it has
// filed the clip, here twice as long after the clip's data as the link's
// three tries wait for that answer, over the UDP link as over the TCP bulk
// link. The clip arrives whole and goes once, and no failure is reported:
// before the run would send it again it asks the slave what it holds. A slave
// that answers nothing more from the clip's data on still ends the run with
// the link lost.
TEST_F(KavroSyncProzess, ASlowSlaveGetsItsClipOnceAndAGoneOneEndsWithItsCode) {
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  // The master's list holds the length the device counts in the clip.
  std::int32_t frames = 25;
  {
    devicelink::test::FakeDevice messung(test::geraet209());
    auto link = messung.connect();
    devicelink::FormatJob job;
    if (link && devicelink::SendFrmtBig(*link, clip, 1, &job, 0, 14)) frames = static_cast<std::int32_t>(job.Ergebnis);
  }
  const fs::path data = archiv / "Data";
  common::DatenArray e;
  e.Nr = e.BildNr = 101;
  e.Name = "Langsam";
  e.GrafikFormat = 0x0600;
  e.SubNr = 1;
  e.Frames = frames;
  fs::copy_file(clip, archiv / "0101.mpg");
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {e})));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();
  schreibe(data / "PlaySCR.dat", "play script");
  schreibe(data / "4711.ini", "[Encoder]\r\nBitrate=4000\r\n");

  const struct {
    const char* wozu;
    std::uint8_t identFlags;  // 0x03: the clip over UDP; 0x07: over the TCP bulk link
    bool weg;                 // the slave answers nothing more once the clip's data begin
    int code;
  } faelle[] = {
      {"slow, UDP", 0x03, false, 0},
      {"slow, TCP", 0x07, false, 0},
      {"gone, TCP", 0x07, true, texts::kFehlerVerbindungUnterbrochen},
  };
  int lauf = 0;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wozu);
    fakecoder::FakeConfig c = test::geraet209();
    c.customerNr = 4712;
    c.identFlags = f.identFlags;
    // A try waits the device list's time-out in units of 40 ms.
    const std::uintmax_t filingMs = 2 * 3 * static_cast<std::uintmax_t>(testsupport::GeraeteTimeOut()) * 40;
    c.filingBytesPerMs = static_cast<std::uint32_t>(std::max<std::uintmax_t>(1, fs::file_size(clip) / filingMs));
    fakecoder::FakeCoder slave(c);
    ASSERT_TRUE(slave.start());
    schreibe(inst / "Data" / "KavroDeck.ini",
             "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
             "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\n"
             "IP=127.0.0.1:" + std::to_string(slave.udpPort()) + "\r\n" + test::timeOutZeile());
    std::atomic<bool> ende{false};
    std::thread waechter;
    if (f.weg) {
      waechter = std::thread([&] {
        while (!ende && slave.tcpBlocks() == 0 && slave.requests('I') == 0) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // From now on it answers nothing on its link.
        if (!ende) slave.addFault({.command = -1, .nth = 1, .times = -1, .action = fakecoder::FaultAction::DropRequest});
      });
    }
    const fs::path prot = tmp / ("prot" + std::to_string(++lauf));
    const Lauf l = starte({"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1",
                           "AllesAbgleichen=1", "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
                           "ProtokollPfad=" + prot.string()});
    ende = true;
    if (waechter.joinable()) waechter.join();
    EXPECT_EQ(l.code, f.code) << bericht(l);
    const std::string protokoll = lies(prot / "SlaveAbgleich4712.txt");
    if (f.weg) {
      EXPECT_NE(protokoll.find("101 \"Langsam\" konnte NICHT \xFC" "bertragen werden"), std::string::npos) << protokoll;
      continue;
    }
    const auto gehalten = slave.format(14, 101);
    ASSERT_TRUE(gehalten.has_value()) << bericht(l);
    EXPECT_EQ(gehalten->name, "Langsam");
    EXPECT_EQ(gehalten->frames, static_cast<std::uint32_t>(frames));
    // Announced once, over the one link or the other.
    EXPECT_EQ(slave.requests('C') + static_cast<std::size_t>(slave.tcpConnections()), 1u) << bericht(l);
    EXPECT_NE(protokoll.find("101 \"Langsam\" wurde \xFC" "bertragen (1. Versuch)"), std::string::npos) << protokoll;
    EXPECT_EQ(protokoll.find("NICHT \xFC" "bertragen"), std::string::npos) << protokoll;
  }
}

// A slave that files a clip more slowly than the link's older rule allowed
// for: it confirms the clip's length over the TCP bulk link only once it has
// filed it, three times as long after the data as a link that assumed eight
// megabytes a second of filing would have waited. The run waits for that
// answer: the clip counts as sent at the first try, the slave lists it once,
// and the next run finds it there and sends nothing.
TEST_F(KavroSyncProzess, ASlaveFilingAClipSlowlyConfirmsItAndTheNextRunLeavesIt) {
  fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
  const fs::path clip = test::testClip(tmp / "clips");
  ASSERT_FALSE(clip.empty());
  // The length the device counts in the clip, and the bytes it files.
  std::int32_t frames = 25;
  std::uintmax_t gefiled = 0;
  {
    devicelink::test::FakeDevice messung(test::geraet209());
    auto link = messung.connect();
    devicelink::FormatJob job;
    ASSERT_TRUE(link && devicelink::SendFrmtBig(*link, clip, 1, &job, 0, 14));
    frames = static_cast<std::int32_t>(job.Ergebnis);
    const auto f = messung.fake.format(14, 1);
    ASSERT_TRUE(f.has_value());
    gefiled = f->data.size();
  }
  ASSERT_GT(gefiled, 0u);
  const fs::path data = archiv / "Data";
  common::DatenArray e;
  e.Nr = e.BildNr = 101;
  e.Name = "Gemach";
  e.GrafikFormat = 0x0600;
  e.SubNr = 1;
  e.Frames = frames;
  fs::copy_file(clip, archiv / "0101.mpg");
  ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {e})));
  {
    common::TDataSets tabellen(data);
    tabellen.DataSetDateinamenSetzen(data);
    tabellen.DataSetsNeu();
  }
  common::DateiSperrenAlleAufheben();

  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = 4712;
  c.identFlags = 0x07;  // the clip goes over the TCP bulk link
  // What a link waiting for an answer to data, the pause after the length
  // and eight megabytes a second of filing gave the device.
  const devicelink::LinkSettings programm;
  const std::uintmax_t frueher =
      static_cast<std::uintmax_t>((programm.tcpDataAnswerLimit + programm.tcpLengthPause).count()) + gefiled / 8192;
  const std::uintmax_t filingMs = 3 * frueher;
  c.filingBytesPerMs = static_cast<std::uint32_t>(std::max<std::uintmax_t>(1, gefiled / filingMs));
  fakecoder::FakeCoder slave(c);
  ASSERT_TRUE(slave.start());
  schreibe(inst / "Data" / "KavroDeck.ini",
           "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:1\r\n"
           "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nMasterDevice=1\r\nIPAuto=0\r\n"
           "IP=127.0.0.1:" + std::to_string(slave.udpPort()) + "\r\n" + test::timeOutZeile());
  const auto lauf = [&](const fs::path& prot) {
    return starte({"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "Slaveabgleichen=1", "AllesAbgleichen=1",
                   "Protokoll=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2", "ProtokollPfad=" + prot.string()});
  };
  const auto gleichnamige = [&] {
    int n = 0;
    for (const fakecoder::FakeFormat& f : slave.formats()) n += f.name == "Gemach" ? 1 : 0;
    return n;
  };

  const Lauf erster = lauf(tmp / "prot1");
  EXPECT_EQ(erster.code, 0) << bericht(erster);
  const std::string protokoll = lies(tmp / "prot1" / "SlaveAbgleich4712.txt");
  EXPECT_NE(protokoll.find("101 \"Gemach\" wurde \xFC" "bertragen (1. Versuch)"), std::string::npos) << protokoll;
  EXPECT_EQ(protokoll.find("NICHT \xFC" "bertragen"), std::string::npos) << protokoll;
  const auto gehalten = slave.format(14, 101);
  ASSERT_TRUE(gehalten.has_value()) << bericht(erster);
  EXPECT_EQ(gehalten->frames, static_cast<std::uint32_t>(frames));
  EXPECT_EQ(gleichnamige(), 1);
  // Sent once, over the TCP bulk link, never announced again over UDP.
  EXPECT_EQ(slave.tcpConnections(), 1);
  EXPECT_EQ(slave.requests('C'), 0u);

  const Lauf zweiter = lauf(tmp / "prot2");
  EXPECT_EQ(zweiter.code, 0) << bericht(zweiter);
  const std::string protokoll2 = lies(tmp / "prot2" / "SlaveAbgleich4712.txt");
  EXPECT_EQ(protokoll2.find("\"Gemach\" wurde \xFC" "bertragen"), std::string::npos) << protokoll2;
  EXPECT_EQ(slave.tcpConnections(), 1) << "the clip went again";
  EXPECT_EQ(slave.requests('C'), 0u);
  EXPECT_EQ(gleichnamige(), 1);
}

}  // namespace
}  // namespace kavro::kavrosync
