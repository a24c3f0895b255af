// Placeholder fields of a template page filled from a value file.
#include "apps/KavroLink/Platzhalter.h"

#include "apps/KavroLink/LinkLauf.h"
#include "apps/KavroLink/LinkTestHilfen.h"

#include <gtest/gtest.h>

namespace kavro::kavrolink {
namespace {

using test::lies;
using test::schreibe;
using test::TempDir;

// Lays the given rows into a blank page, one byte per cell. A row longer than 40 bytes would run
// on into the next row's cells.
teletext::TafelSatz seite(const std::vector<std::string>& zeilen, std::uint8_t sprache = 0) {
    teletext::TafelSatz s;
    s.Text.fill(' ');
    s.Sprache = sprache;
    for (std::size_t r = 0; r < zeilen.size(); ++r) {
        std::copy(zeilen[r].begin(), zeilen[r].end(), s.Text.begin() + static_cast<long>(r * 40));
    }
    return s;
}

// Rows count from 1 here: row 2 is cells 40 to 79.
std::string zeile(const teletext::TafelSatz& s, int r) {
    return std::string(s.Text.begin() + (r - 1) * 40, s.Text.begin() + r * 40);
}

// Takes at most 40 bytes: the subtraction is unsigned, so a longer row would wrap to a huge count.
std::string auf40(std::string z) { return z + std::string(40 - z.size(), ' '); }

struct Fall {
    const char* name;
    std::vector<std::string> vorlage;
    std::string werte;
    std::vector<std::string> erwartet;
    // Compared whole, so an empty list means that no message may come.
    std::vector<std::string> protokoll;
};

TEST(Platzhalter, FelderWerdenGefuelltUmgebrochenUndGeleert) {
    // A field is as wide as its mark with the underscores: "#Preis_____" has 11 cells, so nine
    // digits leave two blanks before the one already there. Of "eins zweidreivier" the first
    // 9-cell field keeps only "eins", since the cut after "zwei" would split a word; the second
    // takes "zweidreiv" and "ier" is lost, with one message for both.
    const Fall faelle[] = {
        {"padded", {"Wert: #Preis_____ Ende"}, "#Preis=123456789", {"Wert: 123456789   Ende"}, {}},
        {"wraps at a blank", {"#Text____", "#Text____"}, "#Text=eins zwei drei", {"eins zwei", "drei     "}, {}},
        {"wraps at an earlier blank", {"#Text____", "#Text____"}, "#Text=eins zweidreivier", {"eins     ", "zweidreiv"},
         {"Text länger als Platzhalter, Text wird umgebrochen!"}},
        {"hard cut", {"#Ab___", "#Ab___"}, "#Ab=abcdefghij", {"abcdef", "ghij  "},
         {"Text länger als Platzhalter, Text wird umgebrochen!"}},
        {"unfilled blanked, other text kept", {"#Leer___ x #-y_ z"}, "#Anders=1", {"         x #-y_ z"}, {}},
        {"block without =", {"#A__"}, "#A 5", {"   "}, {"Falscher Platzhalter: \"#A 5\""}},
        {"continued lines", {"#T______________"}, "#T=ab\ncd", {"ab cd           "}, {}},
    };
    for (const auto& f : faelle) {
        auto s = seite(f.vorlage);
        std::vector<std::string> log;
        platzhalterFuellen(s, platzhalterBloecke(f.werte), [&](const std::string& t) { log.push_back(t); });
        // Only the rows listed in the case are compared.
        for (std::size_t r = 0; r < f.erwartet.size(); ++r) {
            EXPECT_EQ(zeile(s, static_cast<int>(r) + 1), auf40(f.erwartet[r])) << f.name;
        }
        EXPECT_EQ(log, f.protokoll) << f.name;
    }
}

TEST(Platzhalter, NationaleBuchstaben) {
    // The é takes code 0x23, which is the plain "#", so the "#" itself has to move to 0x5F.
    EXPECT_EQ(nationalUmsetzen("\xE9#", 2), "\x23\x5F");          // French
    EXPECT_EQ(nationalUmsetzen("\xC4\xDF", 0), "\x5B\x7E");       // German
    EXPECT_EQ(nationalUmsetzen("\xA3@x", 1), "\x23\x40x");        // English
    EXPECT_EQ(nationalUmsetzen("\xE9", 0), "\xE9");               // no row: kept
}

TEST(Platzhalter, JobSchreibtDasErgebnisNebenDieWertedatei) {
    TempDir tmp;
    auto s = seite({"#Name_____"});
    const auto bytes = teletext::WriteTafelSatz(s);
    schreibe(tmp.path() / "seite.wrl", std::string(bytes.begin(), bytes.end()));
    // The CR of the line end must not reach the page: the row checked below has blanks right after
    // the name.
    schreibe(tmp.path() / "seite.txt", "#Name=Kavro\r\n");
    LinkLauf lauf{{}, tmp.path() / "LkProt.txt"};
    ASSERT_TRUE(lauf.ausfuehren({"/PE:" + (tmp / "seite")}));
    EXPECT_EQ(lauf.meldung(), "OK");
    EXPECT_EQ(lauf.exitCode(), 0);
    const std::string ergebnis = lies(tmp.path() / "seite.wrz");
    // Stops the test before the copy, which would run past the fixed array if the file were longer
    // than one record.
    ASSERT_EQ(ergebnis.size(), 1042u);
    teletext::TafelSatzBytes gelesen{};
    std::copy(ergebnis.begin(), ergebnis.end(), gelesen.begin());
    EXPECT_EQ(zeile(teletext::ReadTafelSatz(gelesen), 1), auf40("Kavro     "));
}

TEST(Platzhalter, FehlendeVorlageIstEinFehler) {
    TempDir tmp;
    schreibe(tmp.path() / "w.txt", "#A=1\n");
    LinkLauf lauf{{}, tmp.path() / "LkProt.txt"};
    // The run still returns true when the job fails; the failure shows in the exit code and the
    // log.
    ASSERT_TRUE(lauf.ausfuehren({"/p1", "/PE:" + (tmp / "w")}));
    EXPECT_EQ(lauf.exitCode(), 1);
    EXPECT_NE(lies(tmp.path() / "LkProt.txt").find("w.wrl nicht gefunden"), std::string::npos);
    // A failed job leaves no result file behind.
    EXPECT_FALSE(std::filesystem::exists(tmp.path() / "w.wrz"));
}

}  // namespace
}  // namespace kavro::kavrolink
