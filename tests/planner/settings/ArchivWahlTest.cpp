// The archive folder chooser of the device tab: where it starts, and that it
// asks again until a folder passes, while Cancel leaves the field alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "EinstellungsOrdner.h"
#include "planner/settings/ArchivWahl.h"
#include "support/plandienste/BoxSkript.h"

namespace kavro::planner::settings {
namespace {

namespace fs = std::filesystem;

class ArchivWahlTest : public ::testing::Test {
 protected:
  // Answers the chooser from a list; nothing (Cancel) once it is used up.
  OrdnerWaehler waehler(std::vector<std::string> antworten) {
    return [this, antworten = std::move(antworten)](const std::string& start) mutable -> std::optional<std::string> {
      starts.push_back(start);
      if (antworten.empty()) return std::nullopt;
      std::string a = antworten.front();
      antworten.erase(antworten.begin());
      return a;
    };
  }
  const common::RPfad& pfad() const { return common::Zustand().pfad; }

  test::EinstellungsOrdner ordner;
  kavro::test::BoxSkript boxen;
  std::vector<std::string> starts;
};

TEST_F(ArchivWahlTest, StartordnerIstDasFeldSeinNaechsterElternordnerOderDasDatenarchiv) {
  const fs::path da = ordner.pfad() / "Sicherung";
  fs::create_directories(da);
  struct Fall {
    std::string feld;
    fs::path erwartet;
  };
  const Fall faelle[] = {
      {da.string(), da},
      {(da / "fehlt" / "tiefer").string(), da},
      {"", ordner.pfad() / "Data" / "Archiv"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(fs::path(ArchivStartOrdner(f.feld, pfad())), f.erwartet) << f.feld;
}

TEST_F(ArchivWahlTest, FragtBisEinOrdnerPasst) {
  const std::string gut = (ordner.pfad() / "Archive" / "12").string();
  const std::string imApp = (ordner.pfad() / "App" / "Archiv").string();
  const std::string daten = (ordner.pfad() / "Data").string();
  boxen.antworten({texts::kIdOk, texts::kIdOk});
  EXPECT_EQ(ArchivOrdnerWaehlen("", 12, pfad(), waehler({imApp, daten, gut})), gut);
  ASSERT_EQ(boxen.gefragt.size(), 2u);
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(2467) + " " + imApp);
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(1470));
  EXPECT_EQ(boxen.gefragt[1].text, texts::GetTextSprache(2467) + " " + daten);
  // Each new try starts where the refused one was.
  EXPECT_EQ(starts, (std::vector<std::string>{(ordner.pfad() / "Data" / "Archiv").string(), imApp, daten}));
}

TEST_F(ArchivWahlTest, AbbrechenGibtNichts) {
  const std::string imApp = (ordner.pfad() / "App").string();
  boxen.antworten({texts::kIdOk});
  EXPECT_FALSE(ArchivOrdnerWaehlen("", 12, pfad(), waehler({imApp})));
  EXPECT_EQ(boxen.gefragt.size(), 1u);
  EXPECT_FALSE(ArchivOrdnerWaehlen("", 12, pfad(), waehler({})));
  EXPECT_EQ(boxen.gefragt.size(), 1u);
}

}  // namespace
}  // namespace kavro::planner::settings
