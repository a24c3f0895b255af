/*
 * Pins the wording behind numeric result codes in German and English. GetError covers the program
 * codes and SitzungsCodeText the session codes; the two number ranges overlap but have separate
 * texts. Both follow the global language offset, so a test switches that offset and asks again,
 * and the fixture sets it back to German afterwards.
 */
#include "common/texts/FehlerCodes.h"
#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

using namespace kavro::texts;

namespace {

// The language offset outlives a test. Tests here that check German texts first rely on this reset
// and do not set the language themselves.
class FehlerCodesTest : public ::testing::Test
{
protected:
    void TearDown() override { SprachOffsetSetzen(kOffsetDeutsch); }
};

// One program code with the exact German text expected for it. 1004 and 1005 are not in the table
// because their texts contain a folder; they have their own test.
struct CodeFall
{
    int code;
    const char* deutsch;
};

// Every program code with its German text.
const CodeFall kCodes[] = {
    {1001, "Kein Master angegeben"},
    {1002, "Kein Slave angegeben"},
    {1003, "Kein Archiv-Pfad angegeben"},
    {1006, "Keine Redaktions-Daten vorhanden."},
    {1007, "'Geraetespeicher.txt' nicht vorhanden"},
    {1008, "Abgleich mit Gerät wird momentan durchgeführt."},
    {1009, "Auf Gerät wurde noch kein Abgleich durchgeführt."},
    {1010, "Gerät wurde bereits aus anderem Archiv abgeglichen."},
    {1011, "Controlerart unterschiedlich."},
    {1012, "Gerät ist selbst ein Master."},
    {1013, "Gerätetyp unterschiedlich."},
    {1014, "Verfügbare Tafelanzahl zu gering."},
    {1015, "Datenaustausch zum Gerät nicht aktiviert."},
    {1016, "Verbindung zum Gerät nicht möglich."},
    {1017, "Senden nicht möglich. 'Sendeplan Bearbeiten' und 'Videotext Bearbeiten' MÜSSEN aktiviert sein!"},
    {1018, "Gerät darf kein Virtuelles Gerät sein."},
    {1019, "Das Gerät wurde zuletzt mit einer anderen Version bearbeitet."},
    {1020, "Verbindung zu Gerät wurde unterbrochen."},
    {1021, "Falsche Betriebsart eingestellt."},
    {1022, "Slave wurde nicht konfiguriert."},
    {1023, "Ausführbare Datei nicht vorhanden"},
    {1024, "Im Webinterface darf KEINE 0 als 'ClipNr as Logo' vergeben werden!"},
    {1025, "Redaktionsdaten aus Archiv konnte NICHT geladen werden"},
    {1026, "Abbruch durch Benutzer"},
    {2001, "Videotext ist deaktivert."},
    {3000, "Im Masterabgleich wurden Änderungen erfolgreich durchgeführt."},
    {3001, "Im 'Masterabgleich' wurden Änderungen erfolgreich durchgeführt + der Sendeplan muss aktualisiert werden."},
    {3002, "Im 'Masterabgleich' wurden Änderungen durchgeführt + Fehler beim Abgleich."},
    {3003, "Im 'Masterabgleich' wurden Änderungen durchgeführt + der Sendeplan muss aktualisiert werden + Fehler beim Abgleich."},
    {3004, "In MasterabgleichPruefen gibt es Änderungen."},
    {3005, "In 'MasterabgleichPruefen' gibt es Änderungen + der Sendeplan muss aktualisiert werden."},
    {3006, "In 'MasterabgleichPruefen' gibt es Änderungen + Fehler beim Abgleich."},
    {3007, "In 'MasterabgleichPruefen' gibt es Änderungen + der Sendeplan muss aktualisiert werden + Fehler beim Abgleich."},
    {3008, "Beim Senden sind Fehler aufgetreten"},
};

TEST_F(FehlerCodesTest, EveryCodeHasItsTextInBothLanguages)
{
    for (const CodeFall& c : kCodes) {
        // The language is set anew for each code because the previous round ended in English.
        SprachOffsetSetzen(kOffsetDeutsch);
        EXPECT_EQ(GetError(c.code), c.deutsch) << c.code;
        SprachOffsetSetzen(kOffsetEnglisch);
        std::string englisch = GetError(c.code);
        EXPECT_FALSE(englisch.empty()) << c.code;
        // The English text is not pinned word for word; it only has to exist and differ from the
        // German, which catches a code that falls back to German.
        EXPECT_NE(englisch, c.deutsch) << c.code;
    }
}

TEST_F(FehlerCodesTest, ArchiveCodesNameTheFolder)
{
    // 1004 takes its folder from the second argument and 1005 from the third. The word "unused" in
    // the other place would show up in the result if the two were mixed up.
    EXPECT_EQ(GetError(1004, "/srv/archiv/4711", "unused"), "Archiv-Pfad:/srv/archiv/4711 existiert nicht");
    EXPECT_EQ(GetError(1005, "unused", "/srv/archiv/4711/Data"),
              "Archiv-Pfad:/srv/archiv/4711/Data für Redaktionsdaten existiert nicht.");
    // The English wording is KavroSync's own, word for word.
    SprachOffsetSetzen(kOffsetEnglisch);
    EXPECT_EQ(GetError(1004, "/srv/archiv/4711"), "Archiv-path:/srv/archiv/4711 not existing");
    EXPECT_EQ(GetError(1005, "unused", "/srv/archiv/4711/Data"),
              "Archiv-path:/srv/archiv/4711/Data for editorial-data not existing.");
}

TEST_F(FehlerCodesTest, CodesOutsideTheListHaveNoText)
{
    // Mostly the neighbours of the valid ranges: 1000 and 1027 around 1001 to 1026, 2000 and 2002
    // around 2001, 2999 and 3009 around 3000 to 3008. An unknown code gives an empty string, not
    // an error.
    for (int code : {0, 999, 1000, 1027, 2000, 2002, 2999, 3009, 4000, -1})
        EXPECT_EQ(GetError(code), "") << code;
}

TEST_F(FehlerCodesTest, UserAbortFollowsTheLanguage)
{
    EXPECT_EQ(GetError(1026), "Abbruch durch Benutzer");
    SprachOffsetSetzen(kOffsetEnglisch);
    // In English this code gives the same text as number 955 of the general text table, so a
    // change to that entry shows here as well.
    EXPECT_EQ(GetError(1026), GetTextSprache(955));
    EXPECT_NE(GetError(1026), "Abbruch durch Benutzer");
}

TEST_F(FehlerCodesTest, SessionCodesKeepTheirOwnTexts)
{
    EXPECT_EQ(SitzungsCodeText(static_cast<int>(SitzungsCode::CoderBusy)), "Coder ist beschäftigt");
    EXPECT_EQ(SitzungsCodeText(static_cast<int>(SitzungsCode::WinNoSema)), "Semaphore nicht erstellt");
    // 1000 is a session code but no program code, while 1001 below is a program code but no
    // session code. Passing a number to the wrong function therefore gives an empty or a different
    // text.
    EXPECT_EQ(SitzungsCodeText(1000), "Coder nicht gefunden");
    EXPECT_EQ(SitzungsCodeText(1002), "Coder nicht verbunden");
    EXPECT_EQ(SitzungsCodeText(0), "");
    EXPECT_EQ(SitzungsCodeText(1001), "");
    // The same number as a program code means something else.
    EXPECT_NE(SitzungsCodeText(1003), GetError(1003));
    SprachOffsetSetzen(kOffsetEnglisch);
    // The plain numbers 1003 and 1010 are used here; their English texts match the busy and
    // semaphore codes that are addressed by name above.
    EXPECT_EQ(SitzungsCodeText(1003), "Coder is busy");
    EXPECT_EQ(SitzungsCodeText(1010), "Not create semaphore");
}

}  // namespace
