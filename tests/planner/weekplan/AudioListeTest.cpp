/*
 * Checks the list of audio sources offered for a device: first the preset made from controller
 * kind and memory class, then the full list, which also depends on switched-on sources, encoder
 * support and the chosen player. The lists are compared by their numbers, and a few texts are
 * checked separately. Catalogue and switches are passed in as functions, so the second test needs
 * no tables.
 */
#include "planner/weekplan/AudioListe.h"

#include "common/SonderInhalte.h"
#include "common/texts/Sprache.h"

#include <gtest/gtest.h>

#include <set>

using namespace kavro::planner::weekplan;

namespace {

std::string text(int nr)
{
    return kavro::texts::GetTextSprache(nr);
}

// Reduces a list to its numbers in order, so a comparison covers both the selection and the
// sequence.
std::vector<std::int32_t> nummern(const std::vector<AudioEintrag>& liste)
{
    std::vector<std::int32_t> n;
    for (const AudioEintrag& e : liste)
        n.push_back(e.Nummer);
    return n;
}

}  // namespace

TEST(AudioListe, PresetByControllerKindAndMemoryClass)
{
    const struct
    {
        std::int32_t art;
        std::int64_t klasse;
        std::vector<std::int32_t> nummern;
    } faelle[] = {{12, 1, {0}}, {12, 16, {0, 1}}, {14, 1, {0, 1, 2, 3, 4}}, {13, 16, {0}}};
    // Memory class 16 adds entry 1 for kind 12 but not for kind 13, while kind 14 gets all five
    // even with class 1.
    for (const auto& f : faelle) {
        const auto liste = AudioListeVorbelegen(f.art, f.klasse, text);
        EXPECT_EQ(nummern(liste), f.nummern) << f.art << "/" << f.klasse;
        EXPECT_EQ(liste[0].Text, "Audio intern");
    }
    EXPECT_EQ(AudioListeVorbelegen(14, 1, text)[1].Text, "Audio-Kanal " + kavro::common::SonderNrInText(65280));
}

TEST(AudioListe, CandidatesBySwitchesKindAndTheChosenPlayer)
{
    // The codes appear in the list as 65280 = 1, 65282 = 3, 100000 = 5, 100001 = 6 and 100003 = 8.
    // The chosen player's own code, 100000 + senderID, is left out: senderID 1 removes entry 6,
    // and without a week plan both 5 and 6 stay.
    const std::set<std::int32_t> an = {65280, 65282, 100000, 100001, 100003};
    const struct
    {
        const char* fall;
        std::int32_t art;
        std::int64_t klasse;
        bool encoderAudio;
        std::optional<std::int32_t> senderID;
        std::vector<std::int32_t> nummern;
    } faelle[] = {
        {"player 2 chosen", 14, 16, true, 1, {0, 1, 3, 5, 8}},
        {"player 1 chosen", 14, 16, true, 0, {0, 1, 3, 6, 8}},
        {"no week plan", 14, 16, true, std::nullopt, {0, 1, 3, 5, 6, 8}},
        {"firmware too old", 14, 16, false, 0, {0}},
        {"kind 12 large", 12, 16, true, 0, {0, 1}},
        {"kind 12 small", 12, 1, true, 0, {0}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        AudioListeEingabe e;
        e.ControlerArt = f.art;
        e.Speicherklasse = f.klasse;
        e.encoderAudio = f.encoderAudio;
        e.senderID = f.senderID;
        e.eingeschaltet = [&an](std::int32_t code) { return an.count(code) > 0; };
        // Only one code has a catalogue name, so entry 3 must end in " - Studio" while entry 5
        // shows its plain text.
        e.katalogName = [](std::int32_t code) -> std::optional<std::string> {
            if (code == 65282)
                return std::string("Studio");
            return std::nullopt;
        };
        e.text = text;
        const auto liste = AudioListeLaden(e);
        EXPECT_EQ(nummern(liste), f.nummern);
        for (const AudioEintrag& eintrag : liste) {
            if (eintrag.Nummer == 3) {
                EXPECT_EQ(eintrag.Text, kavro::common::SonderNrInText(65282) + " - Studio");
            }
            if (eintrag.Nummer == 5) {
                EXPECT_EQ(eintrag.Text, kavro::common::SonderNrInText(100000));
            }
        }
    }
}
