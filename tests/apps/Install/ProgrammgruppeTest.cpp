/*
 * Checks how the installer turns an installed folder into a menu group. The first two tests run
 * tables of paths through functions without making files. The third derives entries from help
 * files put in a temporary folder. The last writes a whole group below temporary data and
 * configuration folders and reads the results back.
 */
#include "apps/Install/Programmgruppe.h"

#include "InstallTestHilfen.h"

#include <gtest/gtest.h>

using namespace kavro::install;
using namespace kavro::install::test;
namespace fs = std::filesystem;

namespace {

TEST(Programmgruppe, ExecArgumentsAreQuotedAsTheFormatAsks)
{
    // Two rules act apart: a blank, a quote, a dollar sign or a backtick puts the whole path in
    // quotes, with the last three escaped by a backslash, while a percent sign is doubled and
    // needs no quotes, so /x/100%/K becomes /x/100%%/K.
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

// A folder with "%" gets an entry that is right by the format ("%%") but that
// many launchers refuse: the wizard asks before it takes such a folder.
TEST(Programmgruppe, FoldersWithPercentAreNotStartedByCommonLaunchers)
{
    const std::pair<const char*, bool> faelle[] = {
        {"/opt/KavroW", true}, {"/home/a b/Kavro W", true}, {"/x/100%", false}, {"/x/%u/KavroW", false},
        {"/x/50%%", false},    {"relativ", true},
    };
    for (auto [ordner, startbar] : faelle)
        EXPECT_EQ(MenueEintragStartbar(ordner), startbar) << ordner;
}

TEST(Programmgruppe, HelpItemsOnlyForHelpFilesPresent)
{
    struct Fall
    {
        std::vector<const char*> dateien;
        std::vector<const char*> eintraege;
    };
    // KavroW.HLP takes the place of Kavro.hlp when both are there, and the file KavroWe.HLP is
    // listed as KavroEng.HLP.
    const Fall faelle[] = {
        {{}, {"Kavro.Win"}},
        {{"Kavro.hlp"}, {"Kavro.Win", "Kavro.HLP"}},
        {{"KavroW.HLP", "Kavro.hlp"}, {"Kavro.Win", "KavroW.HLP"}},
        {{"KavroW.HLP", "KavroWe.HLP"}, {"Kavro.Win", "KavroW.HLP", "KavroEng.HLP"}},
        {{"KavroWe.HLP"}, {"Kavro.Win", "KavroEng.HLP"}},
    };
    for (const Fall& f : faelle) {
        TempOrdner tmp;
        for (const char* d : f.dateien)
            schreiben(tmp / d, "help");
        auto eintraege = GruppenEintraege(tmp.pfad());
        std::vector<std::string> namen;
        for (const auto& e : eintraege) {
            namen.push_back(e.name);
            // The test makes no program file, so only the help entries can be checked for a target
            // on disk.
            if (!e.programm) {
                EXPECT_TRUE(fs::exists(e.ziel)) << e.ziel;
            }
        }
        EXPECT_EQ(namen, std::vector<std::string>(f.eintraege.begin(), f.eintraege.end()))
            << ::testing::PrintToString(f.dateien);
        EXPECT_TRUE(eintraege.front().programm);
    }
}

TEST(Programmgruppe, GroupIsMadeAgainAndEntriesValidate)
{
    TempOrdner tmp;
    MenueOrte orte{tmp / "share", tmp / "config"};
    fs::path installDir = tmp / "mit Blank" / "KavroW";
    schreiben(installDir / "KavroPlan", "#!/bin/sh\n", 0755);
    schreiben(installDir / "KavroW.HLP", "help");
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
    // The menu names an entry by its path below "applications" with the slash turned into a dash,
    // hence KavroW-KavroPlan.desktop.
    EXPECT_NE(menue.find("<Filename>KavroW-KavroPlan.desktop</Filename>"), std::string::npos);

    // Skipping leaves the test at once, so this stands after the checks that need no outside tool.
    if (!programmVorhanden("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    std::vector<fs::path> dateien{orte.daten / "desktop-directories/KavroW.directory"};
    for (const auto& e : fs::directory_iterator(ordner))
        dateien.push_back(e.path());
    // Three files: the group's .directory file added by hand, KavroPlan.desktop and Hilfe.desktop.
    // An old entry left behind would make four.
    EXPECT_EQ(dateien.size(), 3u);
    for (const fs::path& d : dateien) {
        std::string aus;
        EXPECT_EQ(ausfuehren("desktop-file-validate", {d.string()}, &aus), 0) << d << aus;
    }
}

}  // namespace
