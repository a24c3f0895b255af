// The built program with its run folder or the archive on a full or a
// read-only disk (a small tmpfs in a private mount namespace of its own),
// against a master and a slave fake device: what goes to a device or into
// the archive is whole or not written at all. Every device file and archive
// file is compared before and after; a run that could not write says why in
// its run lines and on standard error, and an earlier whole protocol stays.
#include "SyncGeraet.h"

#include "common/DataSets.h"
#include "common/DateiSperre.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "devicelink/PlayStatus.h"
#include "platform/ExitCode.h"
#include "platform/Process.h"
#include "support/TestFrist.h"
#include "support/TestNamensraum.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <map>
#include <string>
#include <vector>

namespace kavro::kavrosync {
namespace {

namespace fs = std::filesystem;
using test::aenderungen;
using test::lies;
using test::ordnerInhalt;
using test::schreibe;

const std::chrono::milliseconds kFrist = testsupport::Frist(std::chrono::seconds(120));

struct Lauf {
  int code = -1;       // the full code
  std::string ausgabe; // standard output and error
};

// The files below a folder less the filler of a full disk.
std::map<std::string, std::string> inhalt(const fs::path& ordner) {
  auto m = ordnerInhalt(ordner);
  m.erase(".voll");
  return m;
}

fakecoder::FakeConfig geraet(std::uint16_t nummer) {
  fakecoder::FakeConfig c = test::geraet209();
  c.customerNr = nummer;
  c.identFlags = 0x03;
  return c;
}

class SyncSchreiben : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(master.start());
    ASSERT_TRUE(slave.start());
    fs::create_directories(inst / "App" / "bin");
    fs::create_symlink(KAVROSYNC_PROGRAMM, programm);
    fs::create_symlink(KAVROCONV_PROGRAMM, inst / "App" / "bin" / "KavroConv");
    fs::create_directories(tmp / "run");
    ::chmod((tmp / "run").c_str(), 0700);
    schreibe(inst / "Data" / "KavroDeck.ini",
             "[Geraet1]\r\nNr=4711\r\nName=Master\r\nIPAuto=0\r\nIP=127.0.0.1:" + std::to_string(master.udpPort()) +
                 "\r\n" + test::timeOutZeile() + "[Geraet2]\r\nNr=4712\r\nName=Slave\r\nMaster=0\r\nSlave=1\r\nIPAuto=0\r\n"
                 "IP=127.0.0.1:" + std::to_string(slave.udpPort()) + "\r\n" + test::timeOutZeile());
    // The master's archive: no clip, one logo, the tables, the master's INI and EPG.
    const fs::path data = archiv / "Data";
    fs::create_directories(data);
    ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "GeraetespeicherArchiv.txt", {})));
    common::DatenArray logo;
    logo.Nr = logo.BildNr = common::ErsteLogoNr + 1;
    logo.Name = "Logo 1";
    ASSERT_TRUE(static_cast<bool>(common::GeraetespeicherDateiSchreiben(data / "FilesArchiv.txt", {logo})));
    schreibe(archiv / "01.ELG", std::string(128 * 1024, 'L'));
    {
      common::TDataSets tabellen(data);
      tabellen.DataSetDateinamenSetzen(data);
      tabellen.DataSetsNeu();
    }
    common::DateiSperrenAlleAufheben();
    schreibe(data / "4711.ini", "[Encoder]\r\nBitrate=4000\r\nLogo=1\r\n[Archiv]\r\nLastArchiv=alt\r\n");
    schreibe(data / "@EPG_Data.csv", "04711,\"Nachrichten\",\"20:00\"\r\n04711,\"Wetter\",\"20:15\"\r\n");
    // What each device holds before: its INI.
    schreibe(master.memoryDir() / "4711.ini", "[KavroDeck]\r\nGeräte-Nr=4711\r\n[Redundanzgeraete]\r\nListe=4712(1)\r\n");
    schreibe(slave.memoryDir() / "4712.ini", "[KavroDeck]\r\nGeräte-Nr=4712\r\n[Encoder]\r\nBitrate=3000\r\n");
  }

  std::vector<std::string> slaveArgumente(const fs::path& prot) const {
    return {"Master=4711", "Slave=4712", "Archiv=" + archiv.string(), "SlaveAbgleichen=1", "AllesAbgleichen=1",
            "Protokoll=1", "Fenster=1", "Schliessen=1", "IndexMaster=1", "IndexSlave=2",
            "GeraetespeicherAusArchiv=1", "ProtokollPfad=" + prot.string()};
  }
  std::vector<std::string> masterArgumente(const fs::path& prot) const {
    return {"Master=4711", "Slave=0", "Archiv=" + archiv.string(), "MasterAbgleichen=1", "Protokoll=1",
            "Fenster=1", "Schliessen=1", "IndexMaster=1", "ProtokollPfad=" + prot.string()};
  }

  // Runs the program in a mount namespace with `platten` mounted; what the
  // disk at `abbild` held at the end is copied to tmp/abbild (the disk goes
  // with the namespace).
  // With a `grenze` > 0 the program writes no file beyond that many bytes
  // (a disk that fills while the run goes on).
  Lauf starte(const std::vector<std::string>& args, const std::vector<testsupport::Einhaengung>& platten = {},
              const fs::path& abbild = {}, std::uintmax_t grenze = 0) {
    const fs::path aus = tmp / ("ausgabe" + std::to_string(++laeufe_) + ".txt");
    const fs::path kopie = tmp / "abbild";
    fs::remove_all(kopie);
    fs::create_directories(kopie);
    // The program ends with the shell, and the shell with the test.
    std::string skript = "setpriv --pdeathsig KILL -- \"$0\" \"$@\"; rc=$?";
    if (grenze > 0) {
      // A write past the limit fails (the signal that comes with it is ignored).
      skript = "(trap '' XFSZ; ulimit -f " + std::to_string(grenze / 512) +
               "; exec setpriv --pdeathsig KILL -- \"$0\" \"$@\"); rc=$?";
    }
    if (!abbild.empty()) skript += "; cp -a \"" + abbild.string() + "/.\" \"" + kopie.string() + "/\"";
    skript += "; exit $rc";
    std::vector<std::string> alle = {"-c", skript, programm.string()};
    alle.insert(alle.end(), args.begin(), args.end());
    const std::vector<std::string> umgebung = {"QT_QPA_PLATFORM=offscreen",
                                               "XDG_RUNTIME_DIR=" + (tmp / "run").string(), "LANG=de_DE.UTF-8"};
    Lauf l;
    if (platten.empty()) {
      // Without a disk of its own no mount namespace is needed.
      platform::RunOptions opt;
      opt.workDir = inst / "App";
      opt.timeout = kFrist;
      opt.extraEnv = umgebung;
      auto r = platform::runProcess("/bin/sh", alle, opt);
      EXPECT_TRUE(r.ok());
      if (!r.ok()) return l;
      EXPECT_FALSE(r->timedOut);
      l.code = r->exitCode;
      l.ausgabe = r->out + r->err;
      return l;
    }
    const int pid = testsupport::programmImNamensraum(platten, "/bin/sh", alle, inst / "App", umgebung, aus);
    EXPECT_GT(pid, 0);
    if (pid <= 0) return l;
    const std::optional<int> status = testsupport::kindAbwarten(pid, kFrist);
    if (!status) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ADD_FAILURE() << "KavroSync did not end";
      return l;
    }
    l.ausgabe = lies(aus);
    EXPECT_TRUE(WIFEXITED(*status));
    const int roh = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
    EXPECT_NE(roh, testsupport::namensraum_detail::kKeinNamensraum) << "no mount namespace: " << l.ausgabe;
    EXPECT_NE(roh, testsupport::namensraum_detail::kPlatteNichtBereit) << "disk not prepared: " << l.ausgabe;
    l.code = platform::fullExitCode(roh, l.ausgabe);
    return l;
  }

  std::string bericht(const Lauf& l) const {
    std::string text = "\n--- exit code " + std::to_string(l.code) + "\n--- output:\n" + l.ausgabe;
    for (const fs::path& datei : {inst / "Data" / "SlaveAbgleich4712.txt", inst / "Data" / "MasterAbgleich4711.txt"}) {
      text += "\n--- " + datei.filename().string() + ":\n" + lies(datei);
    }
    return text;
  }

  std::size_t gesendet(const fakecoder::FakeCoder& geraet) const {
    std::size_t n = 0;
    for (const fakecoder::FileEvent& e : geraet.fileEvents()) n += e.kind == fakecoder::FileEvent::Kind::Sent;
    return n;
  }

  test::TempDir tmp;
  fs::path inst = tmp / "inst";
  fs::path programm = inst / "App" / "bin" / "KavroSync";
  fs::path archiv = tmp / "Archiv";
  fakecoder::FakeCoder master{geraet(4711)};
  fakecoder::FakeCoder slave{geraet(4712)};

 private:
  int laeufe_ = 0;
};

// Three slave runs in a row: the first sends the logo with the slave's file
// list; the second and third send no logo again and leave every file of the
// slave as the first left it.
TEST_F(SyncSchreiben, TheSecondAndThirdSlaveRunLeaveTheSlaveAsItWas) {
  Lauf l = starte(slaveArgumente(tmp / "prot1"));
  ASSERT_EQ(l.code, 0) << bericht(l);
  ASSERT_TRUE(slave.file("01.ELG").has_value());
  const std::string dateien = lies(slave.memoryDir() / "Files.txt");
  ASSERT_FALSE(dateien.empty());
  EXPECT_NE(dateien.find("Logo 1"), std::string::npos) << dateien;
  const auto nachErstem = inhalt(slave.memoryDir());
  std::size_t logos = 0;
  for (const auto& e : slave.fileEvents()) logos += e.kind == fakecoder::FileEvent::Kind::Sent && e.name == "01.ELG";
  EXPECT_EQ(logos, 1u);
  for (int lauf = 2; lauf <= 3; ++lauf) {
    l = starte(slaveArgumente(tmp / ("prot" + std::to_string(lauf))));
    EXPECT_EQ(l.code, 0) << bericht(l);
    EXPECT_NE(lies(tmp / ("prot" + std::to_string(lauf)) / "SlaveAbgleich4712.txt").find("Logos wurden nicht ver\xE4ndert"),
              std::string::npos)
        << lauf;
    std::size_t jetzt = 0;
    for (const auto& e : slave.fileEvents()) jetzt += e.kind == fakecoder::FileEvent::Kind::Sent && e.name == "01.ELG";
    EXPECT_EQ(jetzt, 1u) << "run " << lauf << " sent the logo again";
    EXPECT_EQ(aenderungen(nachErstem, inhalt(slave.memoryDir())), "")
        << "run " << lauf << " 4712.ini after the first run:\n" << nachErstem.at("4712.ini") << bericht(l);
  }
}

// Runs on a full or a read-only disk after a good run: a run folder that
// cannot be written stops the run before it reaches a device (3008, the
// folder and the reason on standard error and in the window's lines), and
// the last whole protocol stays; an archive that cannot be written ends a
// master reconcile as not done (3002) with the file named, and leaves every
// archive file whole. A slave reconcile never writes its master's archive.
TEST_F(SyncSchreiben, AFullOrReadOnlyDiskSendsNothingHalfWritten) {
  if (const std::string hindernis = testsupport::NamensraumHindernis(); !hindernis.empty()) GTEST_SKIP() << hindernis;
  enum class Ort { Laufordner, Archiv };
  const struct Fall {
    const char* wozu;
    bool slaveLauf;
    Ort ort;
    bool voll;
    int code;
    const char* zeile;  // in the output; "" for none
  } faelle[] = {
      {"slave, run folder full", true, Ort::Laufordner, true, 3008, "kann nicht beschrieben werden: No space left"},
      {"slave, run folder read-only", true, Ort::Laufordner, false, 3008, "kann nicht beschrieben werden: Read-only"},
      {"slave, archive full", true, Ort::Archiv, true, 0, ""},
      {"slave, archive read-only", true, Ort::Archiv, false, 0, ""},
      {"master, run folder full", false, Ort::Laufordner, true, 3008, "kann nicht beschrieben werden: No space left"},
      {"master, run folder read-only", false, Ort::Laufordner, false, 3008, "kann nicht beschrieben werden: Read-only"},
      {"master, archive full", false, Ort::Archiv, true, 3002, "konnte nicht geschrieben werden: "},
      {"master, archive read-only", false, Ort::Archiv, false, 3002, "konnte nicht geschrieben werden: "},
  };
  // A good run of each first: the devices hold what the archive gives them.
  Lauf l = starte(slaveArgumente(tmp / "gut"));
  ASSERT_EQ(l.code, 0) << bericht(l);
  l = starte(masterArgumente(tmp / "gut"));
  ASSERT_EQ(l.code, 3000) << bericht(l);
  const fs::path lauf = tmp / "lauf";
  fs::create_directories(lauf);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wozu);
    fakecoder::FakeCoder& geraet = f.slaveLauf ? slave : master;
    const auto geraetVorher = inhalt(geraet.memoryDir());
    const std::size_t gesendetVorher = gesendet(geraet);
    // The master's archive INI is marked as another archive's, so that a
    // master run has to register this one there.
    schreibe(archiv / "Data" / "4711.ini", "[Encoder]\r\nBitrate=4000\r\nLogo=1\r\n[Archiv]\r\nLastArchiv=alt\r\n");
    const auto archivVorher = inhalt(archiv);
    const fs::path protokoll = inst / "Data" / (f.slaveLauf ? "SlaveAbgleich4712.txt" : "MasterAbgleich4711.txt");
    const std::string protokollVorher = lies(protokoll);
    ASSERT_FALSE(protokollVorher.empty());

    testsupport::Einhaengung platte;
    platte.ordner = f.ort == Ort::Laufordner ? lauf : archiv;
    platte.optionen = f.ort == Ort::Archiv ? "size=4m" : "size=256k";
    platte.voll = f.voll;
    platte.nurLesen = !f.voll;
    if (f.ort == Ort::Archiv) {
      // The disk hides the folder it is mounted over: it takes a copy.
      const fs::path quelle = tmp / "archivkopie";
      fs::remove_all(quelle);
      fs::copy(archiv, quelle, fs::copy_options::recursive);
      platte.inhaltVon = quelle;
    }
    l = starte(f.slaveLauf ? slaveArgumente(lauf) : masterArgumente(lauf), {platte}, platte.ordner);
    EXPECT_EQ(l.code, f.code) << bericht(l);
    if (*f.zeile) {
      EXPECT_NE(l.ausgabe.find(f.zeile), std::string::npos) << l.ausgabe;
      EXPECT_NE(l.ausgabe.find("KavroSync: "), std::string::npos) << l.ausgabe;
    }
    // Every archive file is as it was, and no half-written one was added.
    const auto archivNachher = f.ort == Ort::Archiv ? inhalt(tmp / "abbild") : inhalt(archiv);
    EXPECT_EQ(aenderungen(archivVorher, archivNachher), "");
    if (f.ort == Ort::Laufordner) {
      // Nothing reached the device; the last whole protocol stays.
      EXPECT_EQ(gesendet(geraet), gesendetVorher);
      EXPECT_EQ(aenderungen(geraetVorher, inhalt(geraet.memoryDir())), "");
      EXPECT_EQ(lies(protokoll), protokollVorher);
    } else {
      // Whatever reached the device is whole: no file there is empty.
      for (const auto& [name, bytes] : inhalt(geraet.memoryDir())) EXPECT_FALSE(bytes.empty()) << name;
    }
    if (!f.slaveLauf && f.ort == Ort::Archiv) {
      // The registration the archive could not take did not reach the
      // device either (the session's own close mark does).
      auto archivTeil = [](const std::string& ini) {
        const std::size_t von = ini.find("[Archiv]");
        return von == std::string::npos ? std::string() : ini.substr(von, ini.find("\n[", von) - von);
      };
      EXPECT_FALSE(archivTeil(geraetVorher.at("4711.ini")).empty());
      EXPECT_EQ(archivTeil(lies(master.memoryDir() / "4711.ini")), archivTeil(geraetVorher.at("4711.ini")));
      EXPECT_NE(l.ausgabe.find((archiv / "Data" / "4711.ini").string() + " konnte nicht geschrieben werden"),
                std::string::npos)
          << l.ausgabe;
    }
  }
}

// A run folder that cannot be made: the installation's App/Data read-only
// (where a run without ProtokollPfad= makes its dated run folder), or a
// ProtokollPfad= below a read-only folder. The run stops before it reaches a
// device (3008) and names the run folder and the folder above it that
// refused it, with the reason, never a missing file; nothing is sent and the
// last whole protocol stays.
TEST_F(SyncSchreiben, ARunFolderThatCannotBeMadeIsNamedWithTheFolderThatRefusedIt) {
  if (const std::string hindernis = testsupport::NamensraumHindernis(); !hindernis.empty()) GTEST_SKIP() << hindernis;
  Lauf l = starte(slaveArgumente(tmp / "gut"));
  ASSERT_EQ(l.code, 0) << bericht(l);
  l = starte(masterArgumente(tmp / "gut"));
  ASSERT_EQ(l.code, 3000) << bericht(l);
  const fs::path appDaten = inst / "App" / "Data";
  const fs::path lauf = tmp / "lauf";
  fs::create_directories(appDaten);
  fs::create_directories(lauf);
  const struct {
    const char* wozu;
    bool slaveLauf;
    fs::path nurLesen;     // the read-only folder
    bool protokollPfad;    // ProtokollPfad= names a run folder below it
  } faelle[] = {
      {"slave, App/Data read-only", true, appDaten, false},
      {"master, App/Data read-only", false, appDaten, false},
      {"slave, its run folder below a read-only folder", true, lauf, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.wozu);
    fakecoder::FakeCoder& geraet = f.slaveLauf ? slave : master;
    const auto geraetVorher = inhalt(geraet.memoryDir());
    const std::size_t gesendetVorher = gesendet(geraet);
    const fs::path protokoll = inst / "Data" / (f.slaveLauf ? "SlaveAbgleich4712.txt" : "MasterAbgleich4711.txt");
    const std::string protokollVorher = lies(protokoll);
    std::vector<std::string> args = f.slaveLauf ? slaveArgumente(lauf / "neu") : masterArgumente(lauf / "neu");
    if (!f.protokollPfad) std::erase_if(args, [](const std::string& a) { return a.starts_with("ProtokollPfad="); });
    testsupport::Einhaengung platte(f.nurLesen, true);
    l = starte(args, {platte});
    EXPECT_EQ(l.code, 3008) << bericht(l);
    EXPECT_NE(l.ausgabe.find("KavroSync: Der Laufordner " + f.nurLesen.string() + "/"), std::string::npos) << l.ausgabe;
    EXPECT_NE(l.ausgabe.find(" kann nicht beschrieben werden: " + f.nurLesen.string() + ": Read-only file system"),
              std::string::npos)
        << l.ausgabe;
    EXPECT_EQ(l.ausgabe.find("No such file or directory"), std::string::npos) << l.ausgabe;
    EXPECT_EQ(gesendet(geraet), gesendetVorher);
    EXPECT_EQ(aenderungen(geraetVorher, inhalt(geraet.memoryDir())), "");
    EXPECT_EQ(lies(protokoll), protokollVorher);
  }
}

// A run folder that passes the start check but cannot take the tables the
// run loads from the archive (a few KiB free): the run stops before it
// sends anything built on them (3008 for the master's INI copy, as a run
// folder the start check finds full; 1025, data not loaded, for the tables),
// with the file and the reason on standard error; it never says the data
// were sent.
// Slave runs on a slave never reconciled and on one reconciled before (the
// master's INI copy the slave's settings are built on, or the tables), and a
// master run (its archive is whole: the reason is the disk, not the archive),
// which registers the archive on its device before it loads the tables.
TEST_F(SyncSchreiben, ANearlyFullRunFolderStopsTheRunBeforeItSendsAnything) {
  if (const std::string hindernis = testsupport::NamensraumHindernis(); !hindernis.empty()) GTEST_SKIP() << hindernis;
  const struct Fall {
    const char* wozu;
    bool slaveLauf;
    bool gutVorher;        // a good run of the same kind comes first
    std::size_t frei;      // bytes free on the run folder's disk
    int code;
    const char* datei;     // how the file named below the run folder ends
    const char* erlaubt;   // a file the run may send before it loads the tables ("" none)
  } faelle[] = {
      {"slave never reconciled", true, false, 16 * 1024, 3008, "/4711.ini", ""},
      {"slave reconciled before", true, true, 16 * 1024, 3008, "/4711.ini", ""},
      {"slave, tables", true, true, 32 * 1024, 1025, ".xml", ""},
      {"master", false, true, 16 * 1024, 1025, ".xml", "4711.ini"},
  };
  const fs::path lauf = tmp / "lauf";
  fs::create_directories(lauf);
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wozu);
    if (f.gutVorher) {
      const Lauf gut = starte(f.slaveLauf ? slaveArgumente(tmp / "gut") : masterArgumente(tmp / "gut"));
      ASSERT_EQ(gut.code, f.slaveLauf ? 0 : 3000) << bericht(gut);
    }
    fakecoder::FakeCoder& geraet = f.slaveLauf ? slave : master;
    const auto geraetVorher = inhalt(geraet.memoryDir());
    const std::size_t gesendetVorher = gesendet(geraet);
    const auto archivVorher = inhalt(archiv);
    testsupport::Einhaengung platte;
    platte.ordner = lauf;
    platte.optionen = "size=256k";
    platte.voll = true;
    platte.frei = f.frei;
    const Lauf l = starte(f.slaveLauf ? slaveArgumente(lauf) : masterArgumente(lauf), {platte}, lauf);
    EXPECT_EQ(l.code, f.code) << bericht(l);
    // The file the run folder could not take, and why.
    const std::size_t zeile = l.ausgabe.find("KavroSync: " + lauf.string() + "/");
    ASSERT_NE(zeile, std::string::npos) << l.ausgabe;
    const std::string text = l.ausgabe.substr(zeile, l.ausgabe.find('\n', zeile) - zeile);
    EXPECT_NE(text.find(std::string(f.datei) + " konnte nicht geschrieben werden: No space left on device"),
              std::string::npos)
        << text;
    EXPECT_EQ(l.ausgabe.find("erfolgreich versandt"), std::string::npos) << l.ausgabe;
    for (const auto& [name, text] : inhalt(tmp / "abbild")) {
      EXPECT_EQ(text.find("erfolgreich versandt"), std::string::npos) << name;
    }
    // Nothing reached the device, and the archive is as it was.
    std::string neu;
    for (std::size_t i = 0, n = 0; i < geraet.fileEvents().size(); ++i) {
      const fakecoder::FileEvent& e = geraet.fileEvents()[i];
      if (e.kind == fakecoder::FileEvent::Kind::Sent && ++n > gesendetVorher && e.name != f.erlaubt) neu += e.name + " ";
    }
    EXPECT_EQ(neu, "") << bericht(l);
    EXPECT_EQ(aenderungen(geraetVorher, inhalt(geraet.memoryDir())), "");
    EXPECT_EQ(aenderungen(archivVorher, inhalt(archiv)), "");
  }
}

// A disk that fills while the slave run goes on, here past the protocol of
// an earlier run in the same run folder: the slave's files stay whole, and
// the protocol, which lost lines, does not replace the last whole one; the
// run says so on standard error.
TEST_F(SyncSchreiben, AProtocolThatLostLinesDoesNotReplaceTheLastWholeOne) {
  const fs::path prot = tmp / "prot";
  Lauf l = starte(slaveArgumente(prot));
  ASSERT_EQ(l.code, 0) << bericht(l);
  const auto slaveVorher = inhalt(slave.memoryDir());
  const fs::path protokoll = inst / "Data" / "SlaveAbgleich4712.txt";
  const std::string protokollVorher = lies(protokoll);
  ASSERT_FALSE(protokollVorher.empty());
  l = starte(slaveArgumente(prot), {}, {}, 4096);
  // The slave needed nothing the limit refused.
  EXPECT_EQ(l.code, 0) << bericht(l);
  EXPECT_NE(l.ausgabe.find("KavroSync: " + (prot / "SlaveAbgleich4712.txt").string() + " ist unvollst"),
            std::string::npos)
      << l.ausgabe;
  EXPECT_EQ(lies(protokoll), protokollVorher);
  const auto slaveNachher = inhalt(slave.memoryDir());
  for (const auto& [name, bytes] : slaveNachher) EXPECT_FALSE(bytes.empty()) << name;
  for (const char* name : {"Files.txt", "4712.ini", "@EPG_Data.csv", "01.ELG"}) {
    EXPECT_EQ(slaveNachher.at(name), slaveVorher.at(name)) << name;
  }
}


// A run folder that takes the tables but not the play script the slave run
// writes for its player (a slave with one player; the slave reconciled
// before): the script is not sent, and the run names the file with the
// reason in its protocol and on standard error, as it names its other files,
// besides the line that the script could not be made and sent.
TEST_F(SyncSchreiben, APlayScriptTheRunFolderCannotTakeIsNamedWithTheReason) {
  if (const std::string hindernis = testsupport::NamensraumHindernis(); !hindernis.empty()) GTEST_SKIP() << hindernis;
  devicelink::RPlayStatus p1;
  p1.PlanByte = 1;
  slave.setPlayStatus({devicelink::writePlayStatus(p1)});
  const fs::path lauf = tmp / "lauf";
  fs::create_directories(lauf);
  // Free space for the tables and the slave's INI, not for every file after
  // them: the script fails first, and the files after it may fail as well.
  for (const std::size_t frei : {52 * 1024, 64 * 1024}) {
    SCOPED_TRACE(std::to_string(frei / 1024) + " KiB free");
    const Lauf gut = starte(slaveArgumente(tmp / "gut"));
    ASSERT_EQ(gut.code, 0) << bericht(gut);
    ASSERT_TRUE(slave.file("@PlaySCR.dat").has_value()) << bericht(gut);
    testsupport::Einhaengung platte;
    platte.ordner = lauf;
    platte.optionen = "size=256k";
    platte.voll = true;
    platte.frei = frei;
    const Lauf l = starte(slaveArgumente(lauf), {platte}, lauf);
    EXPECT_NE(l.code, 0) << bericht(l);
    const std::string grund = "/PlaySCR.dat konnte nicht geschrieben werden: ";
    const std::size_t zeile = l.ausgabe.find(grund);
    ASSERT_NE(zeile, std::string::npos) << l.ausgabe;
    const std::size_t anfang = l.ausgabe.rfind('\n', zeile) + 1;
    const std::string text = l.ausgabe.substr(anfang, l.ausgabe.find('\n', zeile) - anfang);
    EXPECT_TRUE(text.starts_with("KavroSync: " + lauf.string() + "/")) << text;
    EXPECT_NE(text.find("No space left on device"), std::string::npos) << text;
    const std::string protokoll = lies(tmp / "abbild" / "SlaveAbgleich4712.txt");
    EXPECT_NE(protokoll.find(text.substr(std::string("KavroSync: ").size())), std::string::npos) << protokoll;
    EXPECT_NE(protokoll.find("PlaySCR.dat konnte NICHT erfolgreich erstellt"), std::string::npos) << protokoll;
    // Whatever script the slave holds is whole (a script the run could
    // write before the disk filled may have gone); nothing there is empty.
    const auto skript = slave.file("@PlaySCR.dat");
    ASSERT_TRUE(skript.has_value());
    const std::string skriptText(skript->begin(), skript->end());
    EXPECT_NE(skriptText.find("#END"), std::string::npos) << skriptText;
    for (const auto& [name, bytes] : inhalt(slave.memoryDir())) EXPECT_FALSE(bytes.empty()) << name;
  }
}

}  // namespace
}  // namespace kavro::kavrosync
