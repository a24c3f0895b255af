/*
 * Checks how the archive folder of a device section is prepared from the path stored in the INI.
 * An empty path leads to a new, unused folder whose name is written back; a stored one is resolved
 * against the program folder and created; one that cannot be mapped gives an error. Temporary
 * folders stand for the program folder, so the results can be checked on disk as well as in the
 * returned structure.
 */
#include "planner/weekplan/ArchivOrdner.h"

#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;
using kavro::platform::IniFile;
namespace fs = std::filesystem;

TEST(ArchivOrdner, EmptyPathMakesAUniqueFolderAndWritesItBack)
{
    kavro::platform::test::TempDir programm;
    fs::create_directories(programm.path() / "Data" / "Archiv" / "4711");  // taken already
    IniFile deck(programm.path() / "Data" / "KavroDeck.ini");
    // Gives the section a number but no Duplikatpfad, which is the case that makes a new folder.
    ASSERT_TRUE(deck.writeInteger("Geraet3", "Nr", 4711).ok());
    const ArchivOrdnerErgebnis e = ArchivOrdnerVorbereiten(deck, 3, 4711, programm.path());
    EXPECT_TRUE(e.fehler.empty()) << e.fehler;
    EXPECT_EQ(e.gespeichert, "./Data/Archiv/4711_1");
    // Read through a second IniFile, so the path must have reached the disk and not just the
    // object deck.
    EXPECT_EQ(IniFile(programm.path() / "Data" / "KavroDeck.ini").readString("Geraet3", "Duplikatpfad"),
              "./Data/Archiv/4711_1");
    EXPECT_EQ(fs::path(e.Duplikat), programm.path() / "Data" / "Archiv" / "4711_1");
    EXPECT_TRUE(fs::is_directory(programm.path() / "Data" / "Archiv" / "4711_1" / "Data"));
    EXPECT_EQ(fs::path(e.Duplikat_Data), programm.path() / "Data" / "Archiv" / "4711_1" / "Data");

    // Chosen again, the stored folder is used as it is.
    const ArchivOrdnerErgebnis wieder = ArchivOrdnerVorbereiten(deck, 3, 4711, programm.path());
    EXPECT_EQ(wieder.gespeichert, "./Data/Archiv/4711_1");
    EXPECT_FALSE(fs::exists(programm.path() / "Data" / "Archiv" / "4711_2"));
}

TEST(ArchivOrdner, StoredPathsInEitherFormAreCreated)
{
    kavro::platform::test::TempDir programm;
    kavro::platform::test::TempDir anderswo;
    IniFile deck(programm.path() / "KavroDeck.ini");
    // Covers a relative path with backslashes, one with a closing slash and an absolute one
    // containing a blank. The second must come back without its slash, because fs::path treats
    // "13/" and "13" as different.
    const struct
    {
        std::string gespeichert;
        fs::path ordner;
    } faelle[] = {{".\\Data\\Archiv\\12", programm.path() / "Data" / "Archiv" / "12"},
                  {"./Archiv/13/", programm.path() / "Archiv" / "13"},
                  {(anderswo.path() / "a b").string(), anderswo.path() / "a b"}};
    for (const auto& f : faelle) {
        ASSERT_TRUE(deck.writeString("Geraet1", "Duplikatpfad", f.gespeichert).ok());
        const ArchivOrdnerErgebnis e = ArchivOrdnerVorbereiten(deck, 1, 12, programm.path());
        EXPECT_TRUE(e.fehler.empty()) << e.fehler;
        EXPECT_EQ(fs::path(e.Duplikat), f.ordner) << f.gespeichert;
        EXPECT_TRUE(fs::is_directory(f.ordner / "Data")) << f.gespeichert;
        // Preparing must leave the stored spelling alone, even where the resolved path looks
        // different.
        EXPECT_EQ(deck.readString("Geraet1", "Duplikatpfad"), f.gespeichert);
    }
    // A drive path with no mapping cannot be used: an error, nothing made.
    ASSERT_TRUE(deck.writeString("Geraet1", "Duplikatpfad", "Q:\\Archiv").ok());
    const ArchivOrdnerErgebnis e = ArchivOrdnerVorbereiten(deck, 1, 12, programm.path());
    EXPECT_FALSE(e.fehler.empty());
    EXPECT_TRUE(e.Duplikat.empty());
}
