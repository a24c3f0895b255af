#include "apps/Install/Programmgruppe.h"

#include "InstallTestHilfen.h"

#include <gtest/gtest.h>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

TEST(Programmgruppe, ExecArgumentsAreQuotedAsTheFormatAsks)
{
    const std::pair<const char*, const char*> faelle[] = {
        {"/opt/KavroW/KavroPlan", "/opt/KavroW/KavroPlan"},
        {"/home/a b/KavroPlan", "\"/home/a b/KavroPlan\""},
        {"/x/$(rm -rf ~)/K", "\"/x/\\$(rm -rf ~)/K\""},
        {"/x/\"q\"/K", "\"/x/\\\"q\\\"/K\""},
        {"/x/100%/K", "/x/100%%/K"},
        {"/x/`id`", "\"/x/\\`id\\`\""},
    };
    for (auto [roh, erwartet] : faelle)
        EXPECT_EQ(DesktopExecArgument(roh), erwartet) << roh;
}

TEST(Programmgruppe, ItemsFollowTheHelpFilesPresent)
{
    TempOrdner tmp;
    auto eintraege = GruppenEintraege(tmp.pfad());
    ASSERT_EQ(eintraege.size(), 2u);
    EXPECT_EQ(eintraege[0].name, "Kavro.Win");
    EXPECT_TRUE(eintraege[0].programm);
    EXPECT_EQ(eintraege[1].name, "Kavro.HLP");
    EXPECT_EQ(eintraege[1].ziel, tmp / "Kavro.hlp");

    schreiben(tmp / "KavroW.HLP", "help");
    schreiben(tmp / "KavroWe.HLP", "help");
    eintraege = GruppenEintraege(tmp.pfad());
    ASSERT_EQ(eintraege.size(), 3u);
    EXPECT_EQ(eintraege[1].name, "KavroW.HLP");
    EXPECT_EQ(eintraege[2].name, "KavroEng.HLP");
}

TEST(Programmgruppe, GroupIsMadeAgainAndEntriesValidate)
{
    TempOrdner tmp;
    MenueOrte orte{tmp / "share", tmp / "config"};
    fs::path installDir = tmp / "mit Blank" / "KavroW";
    schreiben(installDir / "KavroPlan", "#!/bin/sh\n", 0755);
    schreiben(orte.daten / "applications/KavroW/alt.desktop", "[Desktop Entry]\n");
    ASSERT_TRUE(ProgrammGruppeAnlegen(installDir, orte).ok());
    fs::path ordner = orte.daten / "applications/KavroW";
    EXPECT_FALSE(fs::exists(ordner / "alt.desktop"));
    std::string plan = lesen(ordner / "KavroPlan.desktop");
    EXPECT_NE(plan.find("Name=Kavro.Win\n"), std::string::npos);
    EXPECT_NE(plan.find("Exec=\"" + (installDir / "KavroPlan").string() + "\"\n"), std::string::npos) << plan;
    EXPECT_NE(lesen(ordner / "Hilfe.desktop").find("URL=file://"), std::string::npos);
    EXPECT_TRUE(fs::exists(orte.daten / "desktop-directories/KavroW.directory"));
    std::string menue = lesen(orte.konfig / "menus/applications-merged/KavroW.menu");
    EXPECT_NE(menue.find("<Filename>KavroW-KavroPlan.desktop</Filename>"), std::string::npos);

    if (!programmVorhanden("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    std::vector<fs::path> dateien{orte.daten / "desktop-directories/KavroW.directory"};
    for (const auto& e : fs::directory_iterator(ordner))
        dateien.push_back(e.path());
    EXPECT_EQ(dateien.size(), 3u);
    for (const fs::path& d : dateien) {
        std::string aus;
        EXPECT_EQ(ausfuehren("desktop-file-validate", {d.string()}, &aus), 0) << d << aus;
    }
}

}  // namespace
