// The simulated play-out device: its play script reading, its play-out by
// the clock, its status answer read with the link's own reader, and the
// whole round through the link (send a script, load it, ask the status).
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/PlayStatus.h"
#include "FakeDevice.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <map>

namespace kavro::devicelink {
namespace {

using namespace std::chrono;
using fakecoder::DeviceProfile;
using fakecoder::PlayerNow;
using fakecoder::PlayItem;
using fakecoder::PlayScript;

// A script as the planning program writes one: header, configuration,
// instant lines, autostart and a week plan with a Monday and a Sunday block.
constexpr const char* kScript =
    ";=================================================\r\n"
    ";Abspielliste \"QUNA 4 Profi\": @PlaySCR.dat // V 1.15 - 10.03.12\r\n"
    ";Player: 1\r\n"
    "\r\n"
    "#CONFIG\r\n"
    "VERS = 8:0:5:10\r\n"
    "ELOGO = A,1,\r\n"
    "\r\n"
    "#AUTO /U0\r\n"
    "30-75\r\n"
    "\r\n"
    "#PLAY\r\n"
    ";---Sonntag---\r\n"
    "!0-06:00:00:00 /U0 /ID:3\r\n"
    "13\r\n"
    ";---Montag---\r\n"
    "!1-14:30:00:00 /U0 /ID:17 /C\r\n"
    "L2,12-250,S0-5,13,\r\n"
    "65283,99\r\n"
    "!1-20:00:00:00 /R /U1 /ID:18\r\n"
    "12-50\r\n"
    "#END\r\n"
    "14\r\n";

// Device memory: picture 12 (1 frame), clip 13 (100 frames), picture 30 (1
// frame); 99 is not on the device.
std::uint32_t frames(std::uint32_t nr) {
    const std::map<std::uint32_t, std::uint32_t> m{{12, 1}, {13, 100}, {30, 1}};
    const auto it = m.find(nr);
    return it == m.end() ? 0 : it->second;
}

// Monday 2024-01-01 at a time of day.
sys_seconds monday(int h, int m, int s) { return sys_days{2024y / 1 / 1} + hours{h} + minutes{m} + seconds{s}; }

TEST(SimulatedDevice, ReadsThePlayScriptAsThePlanningProgramWritesIt) {
    const PlayScript s = fakecoder::parsePlayScript(kScript);
    EXPECT_FALSE(s.halted);
    EXPECT_FALSE(s.instant);
    EXPECT_EQ(s.autostart, (std::vector<PlayItem>{{30, 75}}));
    ASSERT_EQ(s.week.size(), 3u);
    EXPECT_EQ(s.week[0].day, 0);
    EXPECT_EQ(s.week[0].scriptId, 3);
    EXPECT_EQ(s.week[1].day, 1);
    EXPECT_EQ(s.week[1].frames, (14 * 60 + 30) * 60 * 25);
    EXPECT_EQ(s.week[1].scriptId, 17);
    EXPECT_FALSE(s.week[1].repeat);
    // Logo switches and special items are no content; nothing after "#END" counts.
    EXPECT_EQ(s.week[1].items, (std::vector<PlayItem>{{12, 250}, {13, 0}, {99, 0}}));
    EXPECT_TRUE(s.week[2].repeat);
    EXPECT_EQ(s.week[2].scriptId, 18);

    const PlayScript halted = fakecoder::parsePlayScript("#CONFIG\r\n#INSTANT /N /U0\r\n\r\n;ANGEHALTEN\r\n#END\r\n");
    EXPECT_TRUE(halted.halted);
    EXPECT_TRUE(halted.instant);
    EXPECT_TRUE(halted.week.empty());
    const PlayScript manual = fakecoder::parsePlayScript("#INSTANT /N /R /U1\r\n13,12-25\r\n\r\n#END\r\n");
    EXPECT_TRUE(manual.instantRepeat);
    EXPECT_EQ(manual.instantItems, (std::vector<PlayItem>{{13, 0}, {12, 25}}));
}

TEST(SimulatedDevice, PlaysTheBlockWhoseStartCameLast) {
    const PlayScript s = fakecoder::parsePlayScript(kScript);
    const sys_seconds loaded = monday(8, 0, 0);
    struct Case {
        const char* what;
        sys_seconds now;
        std::uint16_t state, scriptId;
        std::uint32_t item, times;
        std::int64_t elapsed;
        std::vector<PlayItem> following;
    };
    const Case cases[] = {
        // Sunday's block played its 4 s clip long ago: the autostart loops (75 frames).
        {"autostart before the block", monday(14, 29, 59), PlayerNow::kPlaying, 0, 30, 75, 2, {}},
        {"block start", monday(14, 30, 0), PlayerNow::kPlaying, 17, 12, 250, 0, {{13, 0}}},
        {"picture shown 10 s", monday(14, 30, 9), PlayerNow::kPlaying, 17, 12, 250, 9, {{13, 0}}},
        {"then the clip", monday(14, 30, 10), PlayerNow::kPlaying, 17, 13, 0, 0, {}},
        {"clip ends at 14:30:14, autostart again", monday(14, 30, 14), PlayerNow::kPlaying, 0, 30, 75, 0, {}},
        {"a repeated block plays on", monday(23, 59, 59), PlayerNow::kPlaying, 18, 12, 50, 1, {}},
        {"Sunday digit 0", sys_days{2024y / 1 / 7} + hours{6} + seconds{3}, PlayerNow::kPlaying, 3, 13, 0, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlayerNow n = fakecoder::playoutAt(s, loaded, c.now, frames);
        EXPECT_EQ(n.state, c.state);
        EXPECT_EQ(n.scriptId, c.scriptId);
        EXPECT_EQ(n.item, c.item);
        EXPECT_EQ(n.times, c.times);
        EXPECT_EQ(n.elapsedSeconds, c.elapsed);
        EXPECT_EQ(n.following, c.following);
    }
}

TEST(SimulatedDevice, InstantItemsPlayAtOnceAndAHaltedScriptPlaysNothing) {
    const sys_seconds loaded = monday(14, 0, 0);
    // Instant clip 13 (4 s) once, then the plan: nothing scheduled, no autostart.
    const PlayScript once = fakecoder::parsePlayScript("#INSTANT /N /U0\r\n13\r\n#PLAY\r\n!1-13:00:00:00 /ID:5\r\n12-25\r\n#END\r\n");
    PlayerNow n = fakecoder::playoutAt(once, loaded, loaded + seconds{2}, frames);
    EXPECT_EQ(n.scriptId, PlayerNow::kManualStart);
    EXPECT_EQ(n.item, 13u);
    EXPECT_EQ(n.elapsedSeconds, 2);
    n = fakecoder::playoutAt(once, loaded, loaded + seconds{5}, frames);
    EXPECT_EQ(n.state, PlayerNow::kStandBy);
    EXPECT_EQ(n.scriptId, 0);
    EXPECT_EQ(n.item, 0u);

    // Repeated instant items run until the next start of the plan.
    const PlayScript repeated =
        fakecoder::parsePlayScript("#INSTANT /N /R\r\n13\r\n#PLAY\r\n!1-14:10:00:00 /ID:6\r\n12-25\r\n#END\r\n");
    n = fakecoder::playoutAt(repeated, loaded, monday(14, 9, 59), frames);
    EXPECT_EQ(n.scriptId, PlayerNow::kManualStart);
    EXPECT_EQ(n.elapsedSeconds, 3);  // 599 s into a loop of 4 s
    n = fakecoder::playoutAt(repeated, loaded, monday(14, 10, 0), frames);
    EXPECT_EQ(n.scriptId, 6);
    EXPECT_EQ(n.item, 12u);

    // An instant section without playable items leaves the plan as it is.
    const PlayScript empty = fakecoder::parsePlayScript("#INSTANT /N /U0\r\n\r\n#PLAY\r\n!1-13:59:58:00 /ID:7\r\n13\r\n#END\r\n");
    EXPECT_EQ(fakecoder::playoutAt(empty, loaded, loaded, frames).scriptId, 7);

    const PlayScript halted = fakecoder::parsePlayScript(std::string(kScript).insert(0, ";ANGEHALTEN\r\n"));
    n = fakecoder::playoutAt(halted, loaded, monday(14, 30, 1), frames);
    EXPECT_EQ(n.state, PlayerNow::kStandBy);
    EXPECT_EQ(n.item, 0u);
}

// A script sent while a manual start plays: without an "#INSTANT" section
// the manual start plays on where it was (repeated: up to the plan's next
// start); with one, even an empty one, it ends; one that ended before the
// load is not brought back.
TEST(SimulatedDevice, ALaterScriptWithoutInstantLinesLeavesTheManualStartPlaying) {
    const PlayScript hand =
        fakecoder::parsePlayScript("#INSTANT /N /R\r\n13\r\n#PLAY\r\n!1-16:00:00:00 /ID:6\r\n12-25\r\n#END\r\n");
    const PlayScript once = fakecoder::parsePlayScript("#INSTANT /N\r\n13\r\n#PLAY\r\n#END\r\n");
    const sys_seconds started = monday(14, 0, 0);
    struct Case {
        const char* what;
        const PlayScript& held;
        const char* next;
        sys_seconds load, now;
        std::uint16_t scriptId;
        std::int64_t elapsed;
    };
    const std::string plan = "#AUTO\r\n30-75\r\n#PLAY\r\n!1-15:00:00:00 /ID:7\r\n12-25\r\n"
                             "!1-16:00:00:00 /ID:8\r\n12-25\r\n#END\r\n";
    const std::string halt = "#INSTANT /C\r\n\r\n" + plan;
    const Case cases[] = {
        {"plays on after the load", hand, plan.c_str(), monday(14, 10, 1), monday(14, 10, 2), PlayerNow::kManualStart, 2},
        {"up to the next start of the new plan", hand, plan.c_str(), monday(14, 10, 1), monday(15, 0, 0), 7, 0},
        {"an empty instant section ends it", hand, halt.c_str(), monday(14, 10, 1), monday(14, 10, 2), 0, 1},
        {"one that ended before the load stays ended", once, plan.c_str(), monday(14, 0, 5), monday(14, 0, 6), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sys_seconds instantFrom{};
        const PlayScript held = fakecoder::keptManualStart(c.held, started, started, fakecoder::parsePlayScript(c.next),
                                                           c.load, frames, instantFrom);
        const PlayerNow n = fakecoder::playoutAt(held, c.load, instantFrom, c.now, frames);
        EXPECT_EQ(n.scriptId, c.scriptId);
        EXPECT_EQ(n.elapsedSeconds, c.elapsed);  // the autostart from the load on
        EXPECT_EQ(n.state, PlayerNow::kPlaying);
    }
}

// A clip's count is in the unit its content number word names (the unit the
// memory list reports and the planning program reads back): 24-ms audio frames
// for MPEG audio, else pictures at the word's frame rate. Each clip, held with
// its word and started at once, plays for its own length and then ends.
TEST(SimulatedDevice, AClipPlaysItsCountInTheUnitOfItsWord) {
    const struct Case {
        const char* what;
        std::uint16_t word;
        std::uint32_t count;
        std::uint32_t played;  // 25ths of a second
    } cases[] = {
        {"H.264 HD at 25", 0x0801, 500, 500},
        {"H.264 HD at 50 (rate code 4)", 0x8801, 1000, 500},
        {"24 (rate code 1)", 0x2801, 480, 500},
        {"29.97 (rate code 3)", 0x6801, 600, 501},  // 20.02 s: 500.5 25ths
        {"59.94 (rate code 7)", 0xE801, 1199, 500},
        {"MPEG audio: 24-ms frames whatever its rate bits", 0x1701, 12500, 7500},
        {"MPEG audio, rate bits set", 0x9701, 500, 300},
        {"a still picture of one frame", 0x0301, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fakecoder::playedFrames(c.count, c.word), c.played);

        fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
        fakecoder::FakeCoder fake(cfg);
        fake.setClockOffset(seconds{0});
        fakecoder::FakeFormat clip;
        clip.number = 17;
        clip.type = 14;
        clip.sub = c.word;
        clip.frames = c.count;
        fake.putFormat(clip);
        ASSERT_TRUE(fake.loadScriptFromOther(0, "#INSTANT /N /U0\r\n17\r\n#END\r\n"));
        // A second before its end it plays; a second after it, the player stands by.
        const auto length = seconds{c.played / 25};
        if (length >= seconds{2}) {
            fake.setClockOffset(length - seconds{1});
            EXPECT_EQ(fake.playerNow(0).item, 17u);
        }
        fake.setClockOffset(length + seconds{1});
        EXPECT_EQ(fake.playerNow(0).state, PlayerNow::kStandBy);
    }
}

// The device clock as its clock text shows it ("dd.mm.yyyy hh:nn:ss").
sys_seconds geraeteUhr(const fakecoder::FakeCoder& fake) {
    int tag = 0, monat = 0, jahr = 0, h = 0, m = 0, sek = 0;
    const std::string text = fake.clockText();
    EXPECT_EQ(std::sscanf(text.c_str(), "%d.%d.%d %d:%d:%d", &tag, &monat, &jahr, &h, &m, &sek), 6) << text;
    return sys_days{year{jahr} / month{static_cast<unsigned>(monat)} / day{static_cast<unsigned>(tag)}} + hours{h} +
           minutes{m} + seconds{sek};
}

// A running clock stopped at an instant stands there however far its offset
// moves it on, and the players play by it; let go, it runs on from where it
// stood, not from where the offset puts it.
TEST(SimulatedDevice, AStoppedClockHoldsThePlayersUntilItIsLetGo) {
    fakecoder::FakeCoder fake(fakecoder::simulatedDevice());
    fake.setClockOffset(seconds{0});
    fakecoder::FakeFormat clip;
    clip.number = 17;
    clip.type = 14;
    clip.sub = 0x0801;
    clip.frames = 1500;  // 60 s
    fake.putFormat(clip);
    const sys_seconds start = geraeteUhr(fake);
    fake.stopClockAt(start);
    ASSERT_TRUE(fake.loadScriptFromOther(0, "#INSTANT /N /U0\r\n17\r\n#END\r\n"));
    // An hour on, the clip would have ended long ago.
    fake.setClockOffset(hours{1});
    EXPECT_EQ(geraeteUhr(fake), start);
    EXPECT_EQ(fake.playerNow(0).item, 17u);
    EXPECT_EQ(fake.playerNow(0).elapsedSeconds, 0);
    fake.stopClockAt(start + seconds{10});
    EXPECT_EQ(geraeteUhr(fake), start + seconds{10});
    EXPECT_EQ(fake.playerNow(0).elapsedSeconds, 10);
    fake.stopClockAt(std::nullopt);
    const PlayerNow weiter = fake.playerNow(0);
    EXPECT_EQ(weiter.item, 17u) << "the clock jumped to where the offset puts it";
    EXPECT_GE(weiter.elapsedSeconds, 10);
    EXPECT_GE(geraeteUhr(fake), start + seconds{10});
    fake.setClockOffset(hours{1});
    EXPECT_EQ(fake.playerNow(0).state, PlayerNow::kStandBy) << "the clock is let go: the offset moves it on";
}

TEST(SimulatedDevice, TheStatusAnswerCarriesTheProfile) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> options;
        std::uint8_t players;
        std::uint16_t clusterBits, pages;
        std::uint8_t encoderByte;
        std::uint32_t player2Word;
        std::uint16_t player2State;
        bool encoderA;
    };
    const Case cases[] = {
        {"defaults", {}, 1, 24, 200, 1, 0, 0, true},
        {"two players, small memory, no teletext, no encoders",
         {{"player-types", "h264ac3,h265"}, {"cluster-bits", "20"}, {"pages", "off"}, {"encoders", "none"},
          {"encoder-byte", "3"}},
         2, 20, 65535, 3, 0x5F | 2u << 16, 1, false},
        {"a player that does not run", {{"players", "2"}, {"player-types", "mpeg2,off"}}, 2, 24, 200, 1, 0x1F | 2u << 16, 6,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceProfile p;
        for (const auto& [name, value] : c.options) {
            std::string error;
            ASSERT_TRUE(fakecoder::applyProfileOption(p, name, value, &error)) << error;
        }
        PlayerNow playing;
        playing.state = PlayerNow::kPlaying;
        playing.scriptId = 17;
        playing.item = 13;
        playing.times = 3;
        playing.elapsedSeconds = 3723;  // 1:02:03
        std::vector<std::uint8_t> answer;
        for (std::size_t i = 0; i < p.players.size(); ++i) {
            const auto b = fakecoder::statusBlock(p, i, playing);
            answer.insert(answer.end(), b.begin(), b.end());
        }
        const auto s1 = readPlayStatus(answer, 1);
        ASSERT_TRUE(s1);
        EXPECT_EQ(s1->PlayerAnzahl(), c.players);
        EXPECT_EQ(s1->ClusterBits, c.clusterBits);
        EXPECT_EQ(s1->SeitenAnzahl, c.pages);
        EXPECT_EQ(s1->EncoderByte, c.encoderByte);
        EXPECT_EQ(s1->Status, PlayerNow::kPlaying);
        EXPECT_EQ(s1->ScriptID, 17);
        EXPECT_EQ(s1->DatenID, 13);
        EXPECT_EQ(s1->Wiederholung, 3);
        EXPECT_EQ(s1->Laufzeit[0], 0x03);
        EXPECT_EQ(s1->Laufzeit[1], 0x02);
        EXPECT_EQ(s1->Laufzeit[2], 0x01);
        // Encoder A's logo inserter: bits 8-9 of slot word 0; player 1's type in word 4.
        EXPECT_EQ(((s1->SlotWoerter[0] >> 8) & 3) == 1, c.encoderA);
        EXPECT_EQ(s1->SlotWoerter[4] & 0xFF, p.players[0].type);
        if (c.players > 1) {
            EXPECT_EQ(s1->SlotWoerter[5] & 0x700FFu, c.player2Word & 0x700FFu);
            EXPECT_EQ(readPlayStatus(answer, 2)->Status, c.player2State);
        }
    }
    DeviceProfile p;
    std::string error;
    EXPECT_FALSE(fakecoder::applyProfileOption(p, "players", "5", &error));
    EXPECT_FALSE(fakecoder::applyProfileOption(p, "player-types", "mpeg4", &error));
    EXPECT_NE(error.find("mpeg4"), std::string::npos);
    EXPECT_FALSE(fakecoder::applyProfileOption(p, "encoders", "E", &error));
    EXPECT_FALSE(fakecoder::applyProfileOption(p, "colour", "red", &error));
}

TEST(SimulatedDevice, AProfileFileSetsTheDeviceAndItsProfile) {
    test::TempDir dir;
    const auto file = dir / "device.ini";
    std::ofstream(file) << "; a two-player device\n[Device]\ntype = D1\nplayers = 2\npages = 400\n";
    DeviceProfile p;
    std::vector<std::string> other;
    std::string error;
    ASSERT_TRUE(fakecoder::readProfileFile(file.string(), p,
                                           [&](const std::string& n, const std::string& v, std::string*) {
                                               other.push_back(n + "=" + v);
                                               return true;
                                           },
                                           &error))
        << error;
    EXPECT_EQ(p.players.size(), 2u);
    EXPECT_EQ(p.pages, 400);
    EXPECT_EQ(other, std::vector<std::string>{"type=D1"});
    std::ofstream(file) << "players = 9\n";
    EXPECT_FALSE(fakecoder::readProfileFile(file.string(), p, nullptr, &error));
    EXPECT_NE(error.find(":1:"), std::string::npos) << error;
}

// Through the link: the script sent and loaded for player 1 becomes the
// device's "@PlaySCR.act"; the status reports its block playing by the
// device clock the PC set, and the play list holds the items that follow.
TEST(SimulatedDevice, PlaysTheScriptThePcSentAndLoaded) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xCD;
    cfg.firmware = 0x0510;
    cfg.profile = DeviceProfile{};
    test::FakeDevice dev(cfg);
    dev.fake.setClockOffset(seconds{0});
    fakecoder::FakeFormat picture;
    picture.number = 12;
    picture.type = 14;
    picture.frames = 1;
    dev.fake.putFormat(picture);
    fakecoder::FakeFormat clip = picture;
    clip.number = 13;
    clip.frames = 100;
    dev.fake.putFormat(clip);

    auto link = dev.connect();
    ASSERT_TRUE(link && link->LoggedIn);
    // Monday 14:30:05: the block started 5 s ago and shows its picture.
    ASSERT_TRUE(SetDateTime(*link, DeviceDateTime{2024, 1, 1, 14, 30, 5}));
    test::TempDir dir;
    std::ofstream(dir / "PlaySCR.dat", std::ios::binary) << kScript;
    ASSERT_TRUE(SendFile(*link, dir / "PlaySCR.dat", "@PlaySCR.dat"));
    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(SendCmd(*link, "STAT", buffer));
    EXPECT_EQ(readPlayStatus(buffer, 1)->Status, PlayerNow::kStandBy);  // not loaded yet
    ASSERT_TRUE(ReloadPlayer(*link, 1));
    ASSERT_TRUE(dev.fake.file("@PlaySCR.act"));
    EXPECT_EQ(*dev.fake.file("@PlaySCR.act"), *dev.fake.file("@PlaySCR.dat"));

    ASSERT_TRUE(SendCmd(*link, "STAT", buffer));
    const auto s = readPlayStatus(buffer, 1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Status, PlayerNow::kPlaying);
    EXPECT_EQ(s->ScriptID, 17);
    EXPECT_EQ(s->DatenID, 12);
    EXPECT_EQ(s->Wiederholung, 250);
    EXPECT_GE(s->Laufzeit[0], 0x05);  // the clock runs on from the time set
    EXPECT_EQ(s->ClusterBits, 24);
    std::string clock;
    ASSERT_TRUE(GetDateTime(*link, clock));
    EXPECT_EQ(clock.rfind("01.01.2024 14:30:", 0), 0u) << clock;

    std::vector<IdxEintrag> list;
    ASSERT_EQ(GetIdxFast(*link, list, 0x80 + 14, 0), 1);
    EXPECT_EQ(list[0].Nr, 13u);
}

}  // namespace
}  // namespace kavro::devicelink
