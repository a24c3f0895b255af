/*
 * Checks the typed access to a user's INI file: defaults, number and colour conversion, key names
 * per view, and values written and read back. The tests write either through the settings object
 * or straight into the file, then compare the other side, so both the stored text and its
 * interpretation are fixed. Without a file the object still answers with defaults, but refuses to
 * write.
 */
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/WindowsFarbe.h"

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"

#include <gtest/gtest.h>

using namespace kavro::exchange;
using kavro::platform::IniFile;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

class BenutzerEinstellungenTest : public ::testing::Test
{
protected:
    // Opens the same file through a new object on every call, so the tests can write past the
    // settings object under test.
    std::shared_ptr<IniFile> datei() { return std::make_shared<IniFile>(m_ordner / "host_user.ini"); }
    // The raw text of the file, for checks of spelling and line ends; a missing file gives an
    // empty text.
    std::string inhalt() { return kavro::platform::readFile(m_ordner / "host_user.ini").valueOr(""); }
    void schreiben(const std::string& sektion, const std::string& key, const std::string& wert)
    {
        ASSERT_TRUE(datei()->writeString(sektion, key, wert).ok());
    }
    TempDir m_ordner;
};

}  // namespace

TEST_F(BenutzerEinstellungenTest, AMissingFileGivesTheDefaults)
{
    // Settings without any INI object and settings whose file does not exist must behave alike.
    for (const BenutzerEinstellungen& ini : {BenutzerEinstellungen(nullptr), BenutzerEinstellungen(datei())}) {
        EXPECT_EQ(ini.Zoom(), 1);
        EXPECT_EQ(ini.UndoAnzahl(), 10);
        EXPECT_EQ(ini.lesen(ini::Ansicht), "I");
        EXPECT_EQ(ini.lesen(ini::WindowState), "Normal");
        EXPECT_EQ(ini.lesen(ini::Geraet), 0);
        EXPECT_EQ(ini.lesen(ini::Sprache), "");
        EXPECT_FALSE(ini.lesen(ini::ExceptionAnzeigen));
        EXPECT_TRUE(ini.lesen(ini::GetDataOnLoad));
        EXPECT_TRUE(ini.lesen(ini::LoeschenNachfragen));
        EXPECT_FALSE(ini.lesen(ini::BlockThumbs));
        EXPECT_FALSE(ini.lesen(ini::GrafikThumbs));
        EXPECT_EQ(ini.lesen(ini::BrowserPfad), "C:\\");
        EXPECT_EQ(ini.lesen(ini::FarbeMarke), 0xFF0000);
        EXPECT_EQ(ini.lesen(ini::MarkeGroesse), 25);
        EXPECT_EQ(ini.lesen(ini::HoeheDateienUebertragen), 150);
        EXPECT_EQ(ini.LastFolder(3), -5);
        // The caller's rectangle is the default for a window with no stored position.
        EXPECT_EQ(ini.Fenster("Abspielliste", {1, 2, 3, 4}).Height, 4);
    }
    EXPECT_FALSE(fs::exists(m_ordner / "host_user.ini"));  // reading creates nothing
    BenutzerEinstellungen ohne(nullptr);
    EXPECT_FALSE(ohne.schreiben(ini::Zoom, 3));
}

TEST_F(BenutzerEinstellungenTest, ZoomAndUndoDepthBelowOne)
{
    // The same text goes into both keys, but the fallbacks differ: "-3" reads as zoom 1 and as
    // undo depth 10. "$10" is hexadecimal and gives 16.
    struct Fall
    {
        const char* gespeichert;
        int zoom;
        int undo;
    };
    // 0 would divide the pixel scale by zero: it reads as 1 like a negative zoom.
    const Fall faelle[] = {{"-3", 1, 10}, {"0", 1, 10}, {"abc", 1, 10}, {"", 1, 10}, {"4", 4, 4}, {"$10", 16, 16}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.gespeichert);
        schreiben("Sendeplan", "Zoom", fall.gespeichert);
        schreiben("Einstellungen", "UndoAnzahl", fall.gespeichert);
        BenutzerEinstellungen ini(datei());
        EXPECT_EQ(ini.Zoom(), fall.zoom);
        EXPECT_EQ(ini.UndoAnzahl(), fall.undo);
    }
}

TEST_F(BenutzerEinstellungenTest, BooleansAreOneAndZero)
{
    BenutzerEinstellungen ini(datei());
    // False is also the default of this key, yet the line must still be written.
    ASSERT_TRUE(ini.schreiben(ini::ExceptionAnzeigen, false));
    ASSERT_TRUE(ini.schreiben(ini::AnzeigeProgrammOrdner, true));
    EXPECT_NE(inhalt().find("ExceptionAnzeigen=0\r\n"), std::string::npos);
    EXPECT_NE(inhalt().find("AnzeigeProgrammOrdner=1\r\n"), std::string::npos);
    schreiben("BlockForm", "BlockThumbs", "2");          // any other number is true
    schreiben("Einstellungen", "GetDataOnLoad", "ja");  // no number: the default
    // The default here is false, so true can only come from the stored 2. For GetDataOnLoad the
    // default is true, which is why "ja" reads as true.
    EXPECT_TRUE(ini.lesen(ini::BlockThumbs));
    EXPECT_TRUE(ini.lesen(ini::GetDataOnLoad));
}

TEST_F(BenutzerEinstellungenTest, KeysDifferingInCaseAreOneKey)
{
    // The settings dialog writes "FontFarbeManuellSTart".
    schreiben("einstellungen", "FontFarbeManuellSTart", "255");
    BenutzerEinstellungen ini(datei());
    // A stored text colour is used as it stands; it is not worked out from the background.
    EXPECT_EQ(ini.TextFarbe(ini::FarbeManuellStart), 255);
    // Writing a background also writes the text colour that suits it. 0x000080 is dark, so white
    // is stored: 0xFFFFFF, or 16777215 in the file.
    ini.FarbeSchreiben(ini::FarbeManuellStart, 0x000080);
    EXPECT_EQ(ini.TextFarbe(ini::FarbeManuellStart), 0xFFFFFF);
    const std::string text = inhalt();
    EXPECT_EQ(text.find("FontFarbeManuellStart"), std::string::npos);  // the old line was changed, none added
    EXPECT_NE(text.find("FontFarbeManuellSTart=16777215"), std::string::npos);
    // The section was created in lower case and must be found again in that spelling, without a
    // second one being added.
    EXPECT_EQ(text.find("[Einstellungen]"), std::string::npos);
}

TEST_F(BenutzerEinstellungenTest, ColoursAndTheirTextColours)
{
    EXPECT_EQ(FarbeInRgb(0x12345678), 0x345678u);   // only the colour bytes
    // With 0xFF in the top byte the value names a system colour by its low byte and is not a
    // colour itself; an index without an entry gives black.
    EXPECT_EQ(FarbeInRgb(static_cast<std::int32_t>(0xFF00000F)), 0xF0F0F0u);  // clBtnFace
    EXPECT_EQ(FarbeInRgb(static_cast<std::int32_t>(0xFF000005)), 0xFFFFFFu);  // clWindow
    EXPECT_EQ(FarbeInRgb(static_cast<std::int32_t>(0xFF0000FF)), 0u);          // no such system colour
    EXPECT_EQ(TextFarbeFuer(0x000000), 0xFFFFFFu);
    EXPECT_EQ(TextFarbeFuer(0xFFFFFF), 0u);
    // The system colour is resolved before black or white is chosen: black calls for white text.
    EXPECT_EQ(TextFarbeFuer(static_cast<std::int32_t>(0xFF000008)), 0xFFFFFFu);  // clWindowText is black

    BenutzerEinstellungen ini(datei());
    EXPECT_EQ(ini.Farbe(ini::Farbe1), -1);  // not set: the scheme applies
    EXPECT_EQ(ini.Farbe(ini::Farbe2), 0xBFFFBF);
    EXPECT_EQ(ini.TextFarbe(ini::Farbe2), 0);  // light green: black text
    EXPECT_EQ(ini.TextFarbe(ini::FarbeHilfslinie), 0xFFFFFF);  // dark green: white text
    // A system colour is stored unresolved, so it reads back with its 0xFF byte. Its text colour
    // is taken from the resolved light grey and is therefore black.
    ini.FarbeSchreiben(ini::FarbeAktuell, static_cast<std::int32_t>(0xFF00000F));
    EXPECT_EQ(ini.Farbe(ini::FarbeAktuell), static_cast<std::int32_t>(0xFF00000F));
    EXPECT_EQ(ini.TextFarbe(ini::FarbeAktuell), 0);
}

TEST_F(BenutzerEinstellungenTest, WorkstationFolderIsAppliedOnlyWhenItMapsAndExists)
{
    const fs::path programm = m_ordner.path();
    fs::create_directories(programm / "Data" / "Bilder");
    // An empty optional means that the stored folder is not applied. The last case maps without
    // trouble but does not exist, so mapping alone is not enough.
    struct Fall
    {
        std::string gespeichert;
        std::optional<fs::path> ordner;
    };
    const Fall faelle[] = {
        {"C:\\", std::nullopt},                             // a drive with no mapping on this PC
        {"\\\\server\\share\\clips", std::nullopt},         // a share likewise
        {(programm / "Data" / "Bilder").string(), programm / "Data" / "Bilder"},
        {".\\Data\\Bilder", programm / "Data" / "Bilder"},  // relative to the program folder
        {(programm / "gibtsnicht").string(), std::nullopt},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.gespeichert);
        schreiben("BlockForm", "BrowserPfad", fall.gespeichert);
        EXPECT_EQ(BenutzerEinstellungen(datei()).BrowserOrdner(programm), fall.ordner);
    }
}

TEST_F(BenutzerEinstellungenTest, PanelKeysPerView)
{
    BenutzerEinstellungen ini(datei());
    EXPECT_TRUE(ini.PanelSichtbar('R', "PanelSendeStatus"));
    EXPECT_FALSE(ini.PanelSichtbar('I', "PanelSendeStatus"));
    EXPECT_TRUE(ini.PanelSichtbar('M', "PanelSendeStatus"));
    ini.PanelSichtbarSchreiben('I', "PanelSendeStatus", true);
    ini.PanelSichtbarSchreiben('M', "PanelKatalogBlock", false);
    ini.PanelBreiteSchreiben('X', "PanelSendePlan", 640);
    ini.SpaltenBreiteSchreiben('R', "PanelKatalogBlock", 2, 77);
    const std::string text = inhalt();
    EXPECT_NE(text.find("PanelSendeStatus_Import=1"), std::string::npos);
    EXPECT_NE(text.find("PanelKatalogBlock=0"), std::string::npos);
    EXPECT_NE(text.find("Breite_X_PanelSendePlan=640"), std::string::npos);
    EXPECT_NE(text.find("Breite_R_PanelKatalogBlock_2=77"), std::string::npos);
    EXPECT_TRUE(ini.PanelSichtbar('I', "PanelSendeStatus"));
    EXPECT_EQ(ini.PanelBreite('X', "PanelSendePlan"), 640);
    EXPECT_EQ(ini.SpaltenBreite('R', "PanelKatalogBlock", 2), 77);
    // A width belongs to one view: the 640 written for X must not appear in M, where the missing
    // key reads as 0.
    EXPECT_EQ(ini.PanelBreite('M', "PanelSendePlan"), 0);
}

TEST_F(BenutzerEinstellungenTest, CatalogueAndWindowSectionsRoundTrip)
{
    BenutzerEinstellungen ini(datei());
    BlockFormWerte werte;
    werte.BlockStartSofort = false;
    werte.BlockStartBlockEnde = true;
    werte.ArbeitsplatzAnsicht = 1;
    werte.GrafikThumbs = true;
    werte.ArbeitsplatzFilter = "*.png";
    werte.BrowserPfad = "/srv/bilder";
    werte.TreeWidth = 180;
    werte.TreeVisible = false;
    ini.BlockFormSchreiben(werte);
    // The argument supplies the values for missing keys, so a field that was not written would
    // come back with its initial value.
    const BlockFormWerte gelesen = ini.BlockForm(BlockFormWerte{});
    EXPECT_FALSE(gelesen.BlockStartSofort);
    EXPECT_TRUE(gelesen.BlockStartBlockEnde);
    EXPECT_EQ(gelesen.ArbeitsplatzAnsicht, 1);
    EXPECT_TRUE(gelesen.GrafikThumbs);
    EXPECT_EQ(gelesen.ArbeitsplatzFilter, "*.png");
    EXPECT_EQ(gelesen.BrowserPfad, "/srv/bilder");
    EXPECT_EQ(gelesen.TreeWidth, 180);
    EXPECT_FALSE(gelesen.TreeVisible);

    ini.FensterSchreiben("DateienHinzufuegen", {5, 6, 700, 200});
    // The fallback rectangle is all zeros, so the four numbers can only come from the file.
    const FensterRechteck platz = ini.Fenster("DateienHinzufuegen", {});
    EXPECT_EQ(platz.Left, 5);
    EXPECT_EQ(platz.Top, 6);
    EXPECT_EQ(platz.Width, 700);
    EXPECT_EQ(platz.Height, 200);
    ini.LastBlockSchreiben(2, 41);
    // Zero has to be stored as a real value, because a missing folder entry reads as -5 and not as
    // 0.
    ini.LastFolderSchreiben(2, 0);
    EXPECT_EQ(ini.LastBlock(2), 41);
    EXPECT_EQ(ini.LastFolder(2), 0);
    // Nothing was written under 3, so this is the default: the 41 stored under 2 must not spill
    // over.
    EXPECT_EQ(ini.LastBlock(3), 0);
}
