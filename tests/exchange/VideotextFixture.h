// A device with teletext editing against the fake play-out device: an App
// folder with the page folder and the real KavroLink of the build, the page
// editor's device INI in the device folder, an archive, and the private work
// folder inside the test's own folder.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "SitzungsFixture.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "exchange/PlanZustand.h"
#include "exchange/Videotext.h"
#include "platform/Files.h"

namespace kavro::exchange::test {

namespace fs = std::filesystem;

class VideotextTest : public SitzungsTest {
 protected:
  explicit VideotextTest(FakeConfig cfg = geraet209()) : SitzungsTest(std::move(cfg)) {}

  void SetUp() override {
    SitzungsTest::SetUp();
    const char* alt = std::getenv("TMPDIR");
    hatteTmp_ = alt != nullptr;
    tmpAlt_ = alt ? alt : "";
    fs::create_directories(tmp / "temp");
    ::setenv("TMPDIR", (tmp / "temp").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);

    common::KavroZustand& z = common::Zustand();
    z.pfad.App = (tmp / "App").string();
    z.pfad.KavroPage = (tmp / "App" / "KavroPage").string();
    z.pfad.DataGeraet = (tmp / "Data" / "4711").string();
    z.pfad.Duplikat = (tmp / "archiv").string();
    z.pfad.Duplikat_Data = (tmp / "archiv" / "Data").string();
    fs::create_directories(z.pfad.KavroPage);
    fs::create_directories(tmp / "App" / "bin");
    fs::create_directories(z.pfad.DataGeraet);
    fs::create_directories(z.pfad.Duplikat_Data);
    fs::create_symlink(KAVROLINK_PROGRAMM, tmp / "App" / "bin" / "KavroLink");
    formelSetzen("news+wetter");
    z.iniGeraeteNrKavroPage = std::make_shared<platform::IniFile>(editorIni());
    common::KavroGeraet& k = z.oKavro;
    k.VideotextBearbeiten = true;
    k.DevCode = 209;
    Videotext() = {};
    Plan().reset();
    VideotextPauseSetzen([this](std::chrono::milliseconds ms) { videotextPausen.push_back(ms); });
  }

  void TearDown() override {
    VideotextPauseSetzen({});
    Videotext() = {};
    Plan().reset();
    if (hatteTmp_) {
      ::setenv("TMPDIR", tmpAlt_.c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    SitzungsTest::TearDown();
  }

  fs::path editorIni() const { return tmp / "Data" / "4711" / "4711.ini"; }
  fs::path seitenOrdner() const { return tmp / "App" / "KavroPage"; }
  fs::path archivDaten() const { return tmp / "archiv" / "Data"; }

  void formelSetzen(const std::string& formel) {
    std::ofstream(editorIni(), std::ios::trunc) << "[EDITOR]\r\nPgCnt=200\r\n[Transmit]\r\nSenden=" << formel
                                                << "\r\n";
  }

  // A page file of the page folder with the pages given (page number, title).
  void seitenDatei(const std::string& name, std::initializer_list<std::pair<std::uint16_t, std::string>> seiten) {
    std::vector<teletext::TafelSatz> saetze;
    for (const auto& [nr, titel] : seiten) {
      teletext::TafelSatz s = kavrolink::test::seite(nr);
      s.Titel = teletext::MakeTitel(titel);
      saetze.push_back(s);
    }
    kavrolink::test::schreibeSeitenDatei(seitenOrdner() / (name + ".ztw"), saetze);
  }

  // The files of KavroLink's job left in the work folder.
  std::vector<std::string> arbeitsReste() const {
    std::vector<std::string> reste;
    for (const auto& e : fs::directory_iterator(platform::privateWorkDir())) {
      const std::string name = e.path().filename().string();
      if (name.rfind("4711.", 0) == 0) reste.push_back(name);
    }
    return reste;
  }

  bool ereignis(FileEvent::Kind art, const std::string& name) const {
    const auto ev = device.fake.fileEvents();
    return std::any_of(ev.begin(), ev.end(), [&](const FileEvent& e) { return e.kind == art && e.name == name; });
  }

  std::vector<std::chrono::milliseconds> videotextPausen;

 private:
  bool hatteTmp_ = false;
  std::string tmpAlt_;
};

}  // namespace kavro::exchange::test
