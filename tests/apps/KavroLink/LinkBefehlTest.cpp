// Which command a line is: the matching rules as one table.
#include "apps/KavroLink/LinkBefehl.h"

#include <gtest/gtest.h>

namespace kavro::kavrolink {
namespace {

// A command line as typed and the command it must be recognised as.
struct Fall {
    const char* zeile;
    Befehl befehl;
};

// Rows differ in case, in trailing text and in length, because a key matches either the beginning
// of a line or the whole line. "/W" and "/@" are whole-line keys, so one more character, even a
// blank, makes the line unknown.
TEST(LinkBefehl, ErkenntZeilenNachIhrenSchluesseln) {
    const Fall faelle[] = {
        {"/P0", Befehl::P0},
        {"/p1", Befehl::P1},
        {"/P1extra", Befehl::P1},              // three-character keys match the beginning
        {"/W", Befehl::Warten},
        {"/w", Befehl::Warten},
        {"/W ", Befehl::Unbekannt},            // "/W" only as the whole line
        {"/Wx", Befehl::Unbekannt},
        {"/@", Befehl::Uhrzeit},
        {"/@x", Befehl::Unbekannt},
        {"/d:50", Befehl::Delay},
        {"/PE:Vorlage", Befehl::Platzhalter},
        {"/l:U10.0.0.1", Befehl::Link},
        {"/AA4711", Befehl::AudioAbgleich},
        {"/cv:a.ztw", Befehl::LadeDatei},
        {"/CL:a", Befehl::MischenParam},
        {"/CM:a", Befehl::Mischen},
        {"/KI:a", Befehl::MischIndex},
        {"/E:x", Befehl::Erase},
        {"/A:a,b", Befehl::Senden},
        {"/R:a,b", Befehl::Holen},
        {"/LD", Befehl::UpdateDaten},
        {"/le", Befehl::ReloadEpg},
        {"/LS2", Befehl::ReloadPlayer},
        {"/LB:5", Befehl::ReloadBox},
        {"/LX:7", Befehl::ReloadX},
        {"/RP", Befehl::RP},
        {"/RS", Befehl::ResetCoder},
        {"/F", Befehl::Format},
        {"/fd0:5", Befehl::Format},            // "/F" matches any line that begins with it
        {"/FOO", Befehl::Format},
        {"/GD:x,y", Befehl::HoleDir},
        {"/gf:", Befehl::HoleFormatIndex},
        {"/GX:", Befehl::HoleFreiplatz},
        {"/GP:100,a", Befehl::HoleSeite},
        {"/GW:100,a", Befehl::HoleSeiteGross},
        {"/GA:a", Befehl::HoleAlleSeiten},
        {"/SP:100,a", Befehl::SendeSeite},
        {"/SW:100,a", Befehl::SendeSeiteGross},
        {"/DP:100", Befehl::LoescheSeite},
        {"/SF:a,1", Befehl::SendeClip},
        {"/DF:1", Befehl::LoescheClip},
        {"/SC:PLAY", Befehl::PlayerCmd},
        {"/GP", Befehl::Unbekannt},            // four-character keys need all four
        {"/udp", Befehl::Unbekannt},
        {"", Befehl::Unbekannt},
        {"L:U", Befehl::Unbekannt},
    };
    // One loop over all rows; the line is printed on failure, as the row could not be told
    // otherwise.
    for (const auto& f : faelle) {
        EXPECT_EQ(erkenneBefehl(f.zeile), f.befehl) << "line: \"" << f.zeile << "\"";
    }
}

// Settings, opening a link and the mix index work without a device. An unknown line counts as
// needing a link, so a new command that is to run without one must be covered by brauchtLink.
TEST(LinkBefehl, NurDieGeraetebefehleBrauchenEinenLink) {
    EXPECT_FALSE(brauchtLink(Befehl::P1));
    EXPECT_FALSE(brauchtLink(Befehl::Link));
    EXPECT_FALSE(brauchtLink(Befehl::MischIndex));
    EXPECT_TRUE(brauchtLink(Befehl::Erase));
    EXPECT_TRUE(brauchtLink(Befehl::Uhrzeit));
    EXPECT_TRUE(brauchtLink(Befehl::Unbekannt));
}

TEST(LinkBefehl, LangeZeilenWerdenAbgeschnittenUndDerSchluesselIstGross) {
    EXPECT_EQ(befehlsZeile(std::string(300, 'x')).size(), 255u);
    // 255 letters, not bytes: a UTF-8 name is cut between letters.
    std::string umlaute = "/A:";
    // Each letter takes two bytes in UTF-8, so the line has 303 letters but 603 bytes.
    for (int i = 0; i < 300; ++i) umlaute += "\xC3\xBC";  // "ü"
    const std::string geschnitten = befehlsZeile(umlaute);
    // The 255 letters kept are the 3 of "/A:" and 252 umlauts of two bytes each, 507 bytes in all.
    EXPECT_EQ(geschnitten.size(), 3u + 2u * 252u);
    EXPECT_EQ(geschnitten.substr(geschnitten.size() - 2), "\xC3\xBC");
    EXPECT_EQ(befehlsZeile("/A:\xC3\xBC"), "/A:\xC3\xBC");
    // The key is the first three characters in upper case; a line with only two gives both of
    // them.
    EXPECT_EQ(befehlsSchluessel("/ld:xyz"), "/LD");
    EXPECT_EQ(befehlsSchluessel("/e"), "/E");
}

}  // namespace
}  // namespace kavro::kavrolink
