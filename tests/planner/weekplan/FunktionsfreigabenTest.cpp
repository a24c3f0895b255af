/*
 * Checks which controls of the week plan are visible or enabled for a given device and plan state.
 * The table cases start from offen(), an open plan on a large device, and change a few fields
 * before calling FunktionenEntscheiden, so a differing result traces back to that change.
 * EPGFuerWochenplan is checked separately, since it needs just the chosen sender, the EPG settings
 * and the player list.
 */
#include "planner/weekplan/Funktionsfreigaben.h"

#include <gtest/gtest.h>

using namespace kavro::planner::weekplan;

namespace {

// Fields not set here keep their defaults. The "everything" row relies on those defaults
// permitting teletext, plan, EPG and channel picture editing.
FunktionsLage offen()
{
    FunktionsLage l;
    l.planOffen = true;
    l.Speicherklasse = 16;
    l.DevCode = 205;
    l.wochenplanGewaehlt = true;
    l.epgSchluesselAn = true;
    l.menuesAn = true;
    return l;
}

}  // namespace

TEST(Funktionsfreigaben, StartAndHaltFollowThePlayOutState)
{
    // Start shows on a halted plan and halt on a running one, so the two are not visible together.
    // Write protection, external access or a missing plan hides both. The enabled mark is
    // separate: it goes off just for the virtual device, where start stays visible but disabled.
    const struct
    {
        const char* fall;
        bool planOffen, angehalten, schreibschutz, virtuell;
        // The trailing underscore is needed because extern is a C++ keyword.
        std::int32_t extern_;
        bool start, halt, aktiv;
    } faelle[] = {
        {"running", true, false, false, false, 0, false, true, true},
        {"halted", true, true, false, false, 0, true, false, true},
        {"write-protected", true, false, true, false, 0, false, false, true},
        {"write-protected halted", true, true, true, false, 0, false, false, true},
        {"external access", true, true, false, false, 1, false, false, true},
        {"virtual", true, true, false, true, 0, true, false, false},
        {"no plan", false, true, false, false, 0, false, false, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        FunktionsLage l = offen();
        l.planOffen = f.planOffen;
        l.angehalten = f.angehalten;
        l.Schreibschutz = f.schreibschutz;
        l.virtuell = f.virtuell;
        l.extzugriff = f.extern_;
        const Funktionsfreigaben a = FunktionenEntscheiden(l);
        EXPECT_EQ(a.startSichtbar, f.start);
        EXPECT_EQ(a.haltSichtbar, f.halt);
        EXPECT_EQ(a.startHaltAktiv, f.aktiv);
    }
}

TEST(Funktionsfreigaben, DeviceCapabilitiesGateTheControls)
{
    const struct
    {
        const char* fall;
        // Lambdas without captures convert to this plain function pointer. Each one edits the
        // fresh state built in the loop, so no change carries over to the next row.
        void (*aendern)(FunktionsLage&);
        // Some results depend on two conditions. Small memory alone hides redaktion and code 211
        // alone disables kanalbilder, but individuell disappears only when both apply, as in
        // "small 211". Switching off teletext disables kanalbilder as well.
        bool videotext, kanalbilder, redaktion, individuell, epg;
    } faelle[] = {
        {"everything", [](FunktionsLage&) {}, true, true, true, true, true},
        {"no teletext", [](FunktionsLage& l) { l.VideotextBearbeiten = false; }, false, false, true, true, true},
        {"plan not editable", [](FunktionsLage& l) { l.SendeplanBearbeiten = false; }, true, false, true, true, true},
        {"code 211", [](FunktionsLage& l) { l.DevCode = 211; }, true, false, true, true, true},
        {"small memory", [](FunktionsLage& l) { l.Speicherklasse = 1; }, true, true, false, true, true},
        {"small 211", [](FunktionsLage& l) { l.Speicherklasse = 1; l.DevCode = 211; }, true, false, false, false, true},
        {"external access", [](FunktionsLage& l) { l.extzugriff = 2; }, false, false, false, true, false},
        {"no EPG mode", [](FunktionsLage& l) { l.EPGBearbeiten = false; }, true, true, true, true, false},
        {"no week plan", [](FunktionsLage& l) { l.wochenplanGewaehlt = false; }, true, true, true, true, false},
        {"no channel pictures", [](FunktionsLage& l) { l.KanalbilderErlaubt = false; }, true, false, true, true, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        FunktionsLage l = offen();
        f.aendern(l);
        const Funktionsfreigaben a = FunktionenEntscheiden(l);
        EXPECT_EQ(a.videotextAn, f.videotext);
        EXPECT_EQ(a.kanalbilderAn, f.kanalbilder);
        EXPECT_EQ(a.redaktionSichtbar, f.redaktion);
        EXPECT_EQ(a.individuellSichtbar, f.individuell);
        EXPECT_EQ(a.epgAn, f.epg);
    }
}

TEST(Funktionsfreigaben, HiddenViewClosesTheShownPlanPanelAndMenusFollowThePlan)
{
    FunktionsLage l = offen();
    // Memory class 1 hides the plan view, so a panel that is already showing must be told to
    // close. With no panel showing there is nothing to close, and the mark stays false.
    l.Speicherklasse = 1;
    l.sendeplanPanelSichtbar = true;
    EXPECT_TRUE(FunktionenEntscheiden(l).sendeplanSchliessen);
    l.sendeplanPanelSichtbar = false;
    EXPECT_FALSE(FunktionenEntscheiden(l).sendeplanSchliessen);

    // A default state has no open plan. Fetching data and batch sending are offered just in this
    // state, while saving, closing and slave matching need an open plan, so the two groups swap
    // when offen() is used below.
    FunktionsLage zu;
    const Funktionsfreigaben a = FunktionenEntscheiden(zu);
    EXPECT_TRUE(a.videotextAn);  // the page editor works without a plan
    EXPECT_TRUE(a.datenHolenAn);
    EXPECT_FALSE(a.datenSichernAn);
    EXPECT_FALSE(a.sendeplanSchliessenAn);
    EXPECT_FALSE(a.slaveAbgleichenAn);
    EXPECT_TRUE(a.stapelSendenAn);
    EXPECT_FALSE(a.zeitEingabeSichtbar);
    EXPECT_FALSE(a.katalogeAn);
    const Funktionsfreigaben b = FunktionenEntscheiden(offen());
    EXPECT_FALSE(b.datenHolenAn);
    EXPECT_TRUE(b.datenSichernAn);
    EXPECT_TRUE(b.sendeplanSchliessenAn);
    EXPECT_TRUE(b.slaveAbgleichenAn);
    EXPECT_FALSE(b.stapelSendenAn);
    EXPECT_TRUE(b.katalogeAn);
    EXPECT_TRUE(b.transferKanalbilderAn);
}

TEST(Funktionsfreigaben, EPGOfTheChosenWeekPlan)
{
    // Sender ids of the device's players count from 0 while player numbers count from 1. For
    // sender 1 with {"A", "PP2"}, channel A takes the plan of player 2, which is sender 1, so the
    // result is true. A plain "P" means the channel's own plan. The "P4" entry has no effect
    // because player 4 is not in this list.
    const std::vector<std::int32_t> player = {1, 2};
    const struct
    {
        const char* fall;
        std::int32_t senderID;
        std::map<std::string, std::string> epg;
        bool an;
    } faelle[] = {
        {"own plan", 0, {{"P1", "P"}}, true},
        {"other player own", 1, {{"P1", "P"}}, false},
        {"encoder takes player 2", 1, {{"A", "PP2"}}, true},
        {"device player takes player 1", 0, {{"P2", "PP1"}}, true},
        {"missing player takes player 1", 0, {{"P4", "PP1"}}, false},
        {"external channel A", 265280, {{"A", "P"}}, true},
        {"external channel B not set", 265281, {{"A", "P"}}, false},
        {"nothing", 0, {}, false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(EPGFuerWochenplan(f.senderID, f.epg, player), f.an) << f.fall;
}
