/*
 * Drives the message box functions without a window. A scripted presenter answers in place of the
 * operator, a vector takes the log lines and a map stands for the program's settings. These are
 * installed as global hooks by the fixture and removed again after the test. The tests then look
 * at three things: the returned answer, the requests that reached the presenter and the texts that
 * went to the log.
 */
#include "common/texts/MsgBox.h"
#include "common/texts/InputQuery.h"
#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <stdexcept>

using namespace kavro::texts;

namespace {

// Answers boxes from a script and keeps what was asked.
class BoxSkript
{
public:
    // Taken from the front, one for each box shown; when none is left, the box counts as
    // cancelled.
    std::deque<BoxAntwort> antworten;
    // Requests in the order they came, kept as copies so they can be examined after the call.
    std::vector<BoxAnfrage> gefragt;

    // The returned function holds this, so the script has to outlive the time its presenter is
    // installed. The fixture ensures that by removing the presenter in TearDown.
    BoxPresenter presenter()
    {
        return [this](const BoxAnfrage& a) {
            gefragt.push_back(a);
            if (antworten.empty())
                return BoxAntwort{kIdCancel, false};
            BoxAntwort b = antworten.front();
            antworten.pop_front();
            return b;
        };
    }
};

class MsgBoxTest : public ::testing::Test
{
protected:
    BoxSkript skript;
    std::vector<std::string> log;
    // std::less<> lets find() look up a string_view without building a std::string first.
    std::map<std::string, bool, std::less<>> einstellungen;

    void SetUp() override
    {
        BoxPresenterSetzen(skript.presenter());
        LogSenkeSetzen([this](const std::string& s) { log.push_back(s); });
        // Two functions, one to read and one to write. Reading a key that is absent returns the
        // default given by the caller and does not create the key.
        EinstellungsZugriffSetzen({[this](std::string_view key, bool standard) {
                                       auto it = einstellungen.find(key);
                                       return it == einstellungen.end() ? standard : it->second;
                                   },
                                   [this](std::string_view key, bool wert) { einstellungen[std::string(key)] = wert; }});
        MeldungenErlaubtSetzen(true);
    }
    // The hooks point into this fixture object, which is destroyed after the test, so none of them
    // may stay installed.
    void TearDown() override
    {
        BoxPresenterSetzen(nullptr);
        LogSenkeSetzen(nullptr);
        EinstellungsZugriffSetzen({});
        MeldungenErlaubtSetzen(false);
        LetzteAktionSetzen("");
        SprachOffsetSetzen(kOffsetDeutsch);
    }
};

TEST_F(MsgBoxTest, QuietModeLogsAndAnswersZero)
{
    MeldungenErlaubtSetzen(false);
    // This answer has to stay unused: if a box were shown, the result would be kIdYes instead of
    // 0.
    skript.antworten.push_back({kIdYes, false});
    EXPECT_EQ(MsgBox("Datei fehlt"), 0);
    EXPECT_EQ(MsgBox("Weiter?", "Frage", kMbYesNo | kMbIconQuestion), 0);
    EXPECT_EQ(MsgBoxFehler("Senden"), 0);
    EXPECT_TRUE(skript.gefragt.empty());
    // MsgBoxFehler puts text 1022 before the place it is given, and the log receives the joined
    // text.
    EXPECT_EQ(log, (std::vector<std::string>{"Datei fehlt", "Weiter?", GetTextSprache(1022) + "Senden"}));
}

TEST_F(MsgBoxTest, BoxesStartSilent)
{
    // Until the main window allows them, boxes only log.
    MeldungenErlaubtSetzen(false);
    EXPECT_FALSE(MeldungenErlaubt());
    MsgBox("x");
    EXPECT_TRUE(skript.gefragt.empty());
}

TEST_F(MsgBoxTest, ShownBoxesCarryCaptionAndFlags)
{
    skript.antworten = {{kIdOk, false}, {kIdNo, false}, {kIdOk, false}};
    EXPECT_EQ(MsgBox("Hallo"), kIdOk);
    EXPECT_EQ(MsgBox("Weiter?", "", kMbYesNo | kMbIconWarning), kIdNo);
    EXPECT_EQ(MsgBoxFehler("DateiSenden"), kIdOk);
    ASSERT_EQ(skript.gefragt.size(), 3u);
    // A caption that is left out and one that is empty both become "Kavro".
    EXPECT_EQ(skript.gefragt[0].caption, "Kavro");
    EXPECT_EQ(skript.gefragt[0].flags, kMbOk);
    EXPECT_EQ(skript.gefragt[1].caption, "Kavro");
    EXPECT_EQ(skript.gefragt[1].flags, kMbYesNo | kMbIconWarning);
    // Text 1022 is joined to the place without a space between them.
    EXPECT_EQ(skript.gefragt[2].text, "Fehler inDateiSenden");
    // A text is either shown or logged; boxes that were shown leave no log line.
    EXPECT_TRUE(log.empty());
}

TEST_F(MsgBoxTest, WithoutPresenterNothingIsShownAndTheTextIsLogged)
{
    BoxPresenterSetzen(nullptr);
    EXPECT_EQ(MsgBox("kein Fenster"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"kein Fenster"}));
}

TEST_F(MsgBoxTest, CheckBoxesAskAlsoWhenQuiet)
{
    // The check box variants ask for a decision the caller needs, so the switch that silences
    // MsgBox does not apply to them.
    MeldungenErlaubtSetzen(false);
    skript.antworten = {{kIdYes, true}, {kIdOk, false}};
    bool checked = false;
    EXPECT_EQ(MsgBoxMitCheck("Löschen?", "Block", "nicht mehr fragen", checked, true), kIdYes);
    EXPECT_TRUE(checked);
    // checked is still true from the first box, so the false below shows that the second answer
    // was written back.
    EXPECT_EQ(MsgBoxMitCheckOKButton("Hinweis", "Info", "Meldung nicht mehr anzeigen", checked, false), kIdOk);
    EXPECT_FALSE(checked);
    ASSERT_EQ(skript.gefragt.size(), 2u);
    const BoxAnfrage& a = skript.gefragt[0];
    EXPECT_EQ(a.art, BoxAnfrage::Art::EigeneBox);
    EXPECT_EQ(a.checkCaption, "nicht mehr fragen");
    EXPECT_TRUE(a.checkVisible);
    // The button captions come from the text table: 1624 and 1625 for Yes and No, 557 for the
    // single OK button.
    EXPECT_EQ(a.jaCaption, GetTextSprache(1624));
    EXPECT_EQ(a.neinCaption, GetTextSprache(1625));
    EXPECT_TRUE(a.neinVisible);
    const BoxAnfrage& b = skript.gefragt[1];
    EXPECT_EQ(b.jaCaption, GetTextSprache(557));
    EXPECT_FALSE(b.neinVisible);
    EXPECT_FALSE(b.checkVisible);
}

TEST_F(MsgBoxTest, DeleteQuestionHonoursTheSetting)
{
    // Setting off: Yes at once, nothing shown.
    einstellungen["LoeschenNachfragen"] = false;
    // The last argument false leaves the decision to the setting; with true, as below, the box is
    // shown even though the setting is off.
    EXPECT_EQ(MsgBoxLoeschen("Block löschen?", "Löschen", true, false), kIdYes);
    EXPECT_TRUE(skript.gefragt.empty());

    // Always ask: the box comes and the setting stays.
    skript.antworten.push_back({kIdNo, true});
    EXPECT_EQ(MsgBoxLoeschen("Block löschen?", "Löschen", true, true), kIdNo);
    ASSERT_EQ(skript.gefragt.size(), 1u);
    EXPECT_EQ(skript.gefragt[0].checkCaption, "Nachfrage nicht wieder anzeigen");
    EXPECT_FALSE(einstellungen["LoeschenNachfragen"]);

    // Default (true): asks and stores the opposite of the check box.
    einstellungen.clear();
    skript.antworten.push_back({kIdYes, true});
    EXPECT_EQ(MsgBoxLoeschen("Block löschen?", "Löschen", true, false), kIdYes);
    // The map was cleared before, so at() would throw if nothing had been stored. The ticked box
    // is stored as false, which turns the question off.
    EXPECT_FALSE(einstellungen.at("LoeschenNachfragen"));
    einstellungen["LoeschenNachfragen"] = true;
    skript.antworten.push_back({kIdYes, false});
    MsgBoxLoeschen("Block löschen?", "Löschen", true, false);
    // Without the tick, true is stored and the question comes again next time.
    EXPECT_TRUE(einstellungen.at("LoeschenNachfragen"));
}

TEST_F(MsgBoxTest, ExceptionReportIsLoggedOrShown)
{
    LetzteAktionSetzen("timBlockTimer_Beginn");
    FehlerQuelle sender{"TfSendeliste", "timBlockTimer"};
    // The report is built from the exception's text, its parent and own type, the sender's class
    // and name, and the last action on a second line.
    Fehlerhandler(sender, std::out_of_range("Index außerhalb"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Exception: Index außerhalb Parent: std::exception durch Typ: std::out_of_range bei "
                      "TfSendeliste Name timBlockTimer\ntimBlockTimer_Beginn");
    // ExceptionAnzeigen is not in the map yet, and the report went to the log without a box.
    EXPECT_TRUE(skript.gefragt.empty());

    einstellungen["ExceptionAnzeigen"] = true;
    skript.antworten.push_back({kIdOk, false});
    Fehlerhandler(sender, std::runtime_error("kaputt"));
    ASSERT_EQ(skript.gefragt.size(), 1u);
    EXPECT_EQ(skript.gefragt[0].text.rfind("Exception: kaputt Parent: ", 0), 0u);
    // Still the one line from the first report: with the setting on, the box replaces the log
    // entry.
    EXPECT_EQ(log.size(), 1u);
}

TEST(BoolZuInt, Values)
{
    EXPECT_EQ(BoolZuInt(true), 1);
    EXPECT_EQ(BoolZuInt(false), 0);
}

}  // namespace

// Stands outside the unnamed namespace but can still use MsgBoxTest, since names in it are visible
// throughout the same source file.
TEST_F(MsgBoxTest, InputQueryGibtVorgabeUndNimmtTextNurMitOk)
{
    // Shown even while boxes are switched off: the operator asked for it.
    MeldungenErlaubtSetzen(false);
    std::vector<std::vector<std::string>> gefragt;
    // A text means OK with that input, nullopt means Cancel.
    std::deque<std::optional<std::string>> antworten = {"Neu", std::nullopt};
    EingabePresenterSetzen([&](const std::string& c, const std::string& p, const std::string& v) {
        gefragt.push_back({c, p, v});
        auto a = antworten.front();
        antworten.pop_front();
        return a;
    });
    std::string text = "Alt";
    EXPECT_TRUE(InputQuery("Titel", "Frage", text));
    EXPECT_EQ(text, "Neu");
    // Cancelled, so text keeps its value. The default recorded for this second call is "Neu",
    // which shows that the first answer had been written back.
    EXPECT_FALSE(InputQuery("Titel2", "Frage2", text));
    EXPECT_EQ(text, "Neu");
    EXPECT_EQ(gefragt, (std::vector<std::vector<std::string>>{{"Titel", "Frage", "Alt"}, {"Titel2", "Frage2", "Neu"}}));
    // Without a presenter nothing can be typed: Cancel, text kept.
    EingabePresenterSetzen({});
    EXPECT_FALSE(InputQuery("Titel", "Frage", text));
    EXPECT_EQ(text, "Neu");
}
