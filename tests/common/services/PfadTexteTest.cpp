/*
 * Runs the text functions for paths and command lines over literal strings, most of them in small
 * tables whose loops print the failing input. The PC, user and address names differ from machine
 * to machine, so those are checked by form: not empty, a limited length, allowed characters, and
 * PcUser joined from the other two names.
 */
#include "common/PfadTexte.h"
#include "common/SystemInfo.h"

#include <gtest/gtest.h>

using namespace kavro::common;

TEST(PfadTexte, OutsideTheProgram)
{
    const std::filesystem::path app = "/opt/Kavro/App";
    const std::filesystem::path data = "/opt/Kavro/Data";
    struct Fall { const char* pfad; bool ausserhalb; };
    // App and all the rows below it count as inside, in any letter case. Data itself is inside
    // too, but a folder below it is not: /opt/Kavro/Data/Archiv gives true, as does an empty path.
    const Fall faelle[] = {
        {"/opt/Kavro/App", false},      {"/opt/Kavro/App/KavroPage", false}, {"/OPT/kavro/app/x", false},
        {"/opt/Kavro/Data", false},     {"/opt/kavro/DATA", false},          {"/opt/Kavro/Data/Archiv", true},
        {"/srv/archiv", true},          {"", true},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(PfadAusserhalbProgramm(f.pfad, app, data), f.ausserhalb) << f.pfad;
}

TEST(PfadTexte, PartsOfPathsAndCommandLines)
{
    // Only a leading dot with either separator is resolved against the folder; a bare "ztSave"
    // comes back unchanged.
    EXPECT_EQ(RelativenPfadAufloesen(".\\ztSave", "/opt/Kavro"), "/opt/Kavro/ztSave");
    EXPECT_EQ(RelativenPfadAufloesen("./ztSave/alt", "/opt/Kavro"), "/opt/Kavro/ztSave/alt");
    EXPECT_EQ(RelativenPfadAufloesen("/srv/ztSave", "/opt/Kavro"), "/srv/ztSave");
    EXPECT_EQ(RelativenPfadAufloesen("ztSave", "/opt/Kavro"), "ztSave");

    struct Teil { const char* pfad; const char* letzter; };
    for (const auto& t : {Teil{"C:\\Kavro\\Data\\4711", "4711"}, Teil{"/opt/Kavro/x.ini", "x.ini"},
                          Teil{"nur", "nur"}, Teil{"endet\\", ""}, Teil{"", ""}})
        EXPECT_EQ(LetzterPfadTeil(t.pfad), t.letzter) << t.pfad;

    EXPECT_TRUE(PfadZeichenGueltig("/opt/Kavro/Data/Archiv/4711/Bild (1)_a-b+c;{x}~[y].jpg"));
    EXPECT_TRUE(PfadZeichenGueltig("C:\\Kavro\\#1"));
    for (const char* nein : {"Gerät.jpg", "a&b", "a'b", "a\"b", "a$b", "a,b", "a\tb"})
        EXPECT_FALSE(PfadZeichenGueltig(nein)) << nein;

    struct Zeile { const char* befehl; const char* programm; };
    // A quoted program name ends at the closing quote. If that quote is missing, the name runs to
    // the end of the text, blanks included.
    for (const auto& z : {Zeile{"\"KavroSync.exe\" Master=1", "KavroSync.exe"},
                          Zeile{"KavroConv.exe \"a b.jpg\" -tag", "KavroConv.exe"},
                          Zeile{"KavroConv", "KavroConv"}, Zeile{"\"C:\\Mein Ordner\\x.exe", "C:\\Mein Ordner\\x.exe"},
                          Zeile{"", ""}})
        EXPECT_EQ(ProgrammAusBefehlszeile(z.befehl), z.programm) << z.befehl;
}

TEST(SystemInfo, NamesOfThePcAndUser)
{
    EXPECT_FALSE(PCNameHolen().empty());
    EXPECT_LE(ComputerNameHolen().size(), 15u);
    EXPECT_EQ(ComputerNameHolen().find('.'), std::string::npos);
    EXPECT_FALSE(UserNameHolen().empty());
    EXPECT_EQ(PcUser(), PCNameHolen() + "_" + UserNameHolen());
    // rfind with position 0 can match only at the start, so this asks for a prefix.
    EXPECT_EQ(WindowsVersion().rfind("Linux", 0), 0u);
    const std::string ips = IPAdressenHolen();
    for (char c : ips)
        EXPECT_TRUE((c >= '0' && c <= '9') || c == '.' || c == ';') << ips;
}
