/*
 * Checks how SicherungsPfadPruefen deals with a backup folder that is usable, missing or on
 * another PC's share. With boxes allowed, the message goes to the callback, the result is empty
 * and pfad.ztsave moves to the fallback folder. Without boxes, the message is the return value and
 * pfad.ztsave stays as it was. In the missing-folder cases the device list ends up holding the
 * fallback as a relative path.
 */
#include "common/SicherungsPfad.h"

#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::common;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Numbers 1274 and 1278 give the bare folder name, since the function builds the fallback path and
// its setting from looked-up text. Any other number comes back as "T" and the number, which makes
// the message's parts recognisable.
std::string textNr(int nr)
{
    return nr == 1274 || nr == 1278 ? "ztSave" : "T" + std::to_string(nr);
}

}  // namespace

TEST(SicherungsPfad, WritableFolderNeedsNothing)
{
    TempDir dir;
    RPfad pfad;
    pfad.Pfad = dir.path().string() + "/";
    pfad.ztsave = (dir / "Sicherung").string();
    fs::create_directories(pfad.ztsave);
    kavro::platform::IniFile liste(dir / "KavroDeck.ini");
    int gezeigt = 0;
    EXPECT_EQ(SicherungsPfadPruefen(pfad, liste, textNr, true, [&](const std::string&) { ++gezeigt; }), "");
    EXPECT_EQ(gezeigt, 0);
    // The list was opened on a file that does not exist, so its absence afterwards shows that no
    // setting was saved.
    EXPECT_FALSE(fs::exists(dir / "KavroDeck.ini"));
}

TEST(SicherungsPfad, MissingFolderIsShownAndReplaced)
{
    TempDir dir;
    RPfad pfad;
    pfad.Pfad = dir.path().string() + "/";
    // The parent "weg" is missing as well, so the whole path is absent.
    pfad.ztsave = (dir / "weg" / "Sicherung").string();
    kavro::platform::IniFile liste(dir / "KavroDeck.ini");
    std::string gezeigt;
    EXPECT_EQ(SicherungsPfadPruefen(pfad, liste, textNr, true, [&](const std::string& m) { gezeigt = m; }), "");
    EXPECT_EQ(gezeigt, "T1271 \"" + (dir / "weg" / "Sicherung").string() + "\" T1272\nT1273\n\"" + pfad.Pfad
                           + "ztSave\"");
    EXPECT_EQ(pfad.ztsave, (dir / "ztSave").string());
    EXPECT_TRUE(fs::is_directory(dir / "ztSave"));
    EXPECT_EQ(liste.readString("Sicherung", "Pfad"), ".\\ztSave");
}

// The box and the setting name the folder the program falls back to as it
// is on disk: an existing folder spelt otherwise ("ztsave") is that folder,
// and no second one is made beside it.
TEST(SicherungsPfad, TheBoxNamesTheFallbackAsItIsOnDisk)
{
    // The empty entry stands for an installation without any fallback folder; there the looked-up
    // spelling "ztSave" is expected.
    for (const char* vorhanden : {"", "ztsave", "ZTSAVE"}) {
        TempDir dir;
        if (*vorhanden)
            fs::create_directories(dir / vorhanden);
        const std::string erwartet = *vorhanden ? vorhanden : "ztSave";
        RPfad pfad;
        pfad.Pfad = dir.path().string() + "/";
        pfad.ztsave = (dir / "weg" / "Sicherung").string();
        kavro::platform::IniFile liste(dir / "KavroDeck.ini");
        std::string gezeigt;
        SicherungsPfadPruefen(pfad, liste, textNr, true, [&](const std::string& m) { gezeigt = m; });
        // The text after the last line break is the quoted fallback path, so the comparison does
        // not depend on the lines before it.
        EXPECT_EQ(gezeigt.substr(gezeigt.rfind('\n') + 1), "\"" + pfad.Pfad + erwartet + "\"") << vorhanden;
        EXPECT_EQ(pfad.ztsave, (dir / erwartet).string()) << vorhanden;
        // The setting spells the folder as the box shows it.
        EXPECT_EQ(liste.readString("Sicherung", "Pfad"), ".\\" + erwartet) << vorhanden;
    }
}

TEST(SicherungsPfad, WithoutBoxesTheMessageGoesBackAndTheFolderStays)
{
    TempDir dir;
    RPfad pfad;
    pfad.Pfad = dir.path().string() + "/";
    pfad.ztsave = (dir / "weg" / "Sicherung").string();
    kavro::platform::IniFile liste(dir / "KavroDeck.ini");
    // With boxes off there is no callback to call, so nullptr is passed and the message has to
    // come back as the result.
    const std::string meldung = SicherungsPfadPruefen(pfad, liste, textNr, false, nullptr);
    EXPECT_EQ(meldung.rfind("T1271 ", 0), 0u);
    EXPECT_EQ(pfad.ztsave, (dir / "weg" / "Sicherung").string());
    EXPECT_TRUE(fs::is_directory(pfad.ztsave));  // created with its parents
    // The setting already names the fallback although this run keeps its configured folder, so the
    // two differ from here on.
    EXPECT_EQ(liste.readString("Sicherung", "Pfad"), ".\\ztSave");
}

TEST(SicherungsPfad, AShareOfAnotherPcIsNamedAndNeverMadeHere)
{
    TempDir dir;
    const std::string teilung = "\\\\server\\share\\ztSave";
    // The run without boxes keeps the share as the path, the run with boxes changes to the local
    // folder. The share's name must appear in both, once in the returned text and once in the
    // shown one.
    for (bool boxen : {false, true}) {
        RPfad pfad;
        pfad.Pfad = dir.path().string() + "/";
        pfad.ztsave = teilung;
        kavro::platform::IniFile liste(dir / "KavroDeck.ini");
        std::string gezeigt;
        const std::string meldung =
            SicherungsPfadPruefen(pfad, liste, textNr, boxen, [&](const std::string& m) { gezeigt = m; });
        EXPECT_NE((boxen ? gezeigt : meldung).find("\"" + teilung + "\""), std::string::npos) << boxen;
        EXPECT_EQ(pfad.ztsave, boxen ? (dir / "ztSave").string() : teilung);
        // Backslashes are ordinary characters in Linux file names, so an attempt to create the
        // share would show up as an entry in the current folder.
        EXPECT_FALSE(fs::exists(fs::current_path() / teilung));
    }
    EXPECT_TRUE(fs::is_directory(dir / "ztSave"));
}
