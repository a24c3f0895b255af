// Device commands against the fake device, one group per command.
#include "devicelink/DeviceCommands.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/PlayStatus.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace kavro::devicelink {
namespace {

using fakecoder::FakeFormat;
using fakecoder::FaultAction;

// Builds a stored format whose size is the real length of its data, while the frame count is set
// apart from it. The index tests can therefore choose size and frames freely; the fill byte 0x11
// carries no meaning for them.
FakeFormat clip(std::uint32_t number, const std::string& name, std::uint32_t frames, std::size_t bytes, std::uint8_t sub = 0,
                std::uint8_t type = 12) {
    FakeFormat f;
    f.number = number;
    f.type = type;
    f.name = name;
    f.frames = frames;
    f.sub = sub;
    f.data.assign(bytes, 0x11);
    return f;
}

TEST(ReloadCommand, EverySubCodeReachesTheDevice) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    EXPECT_TRUE(ReloadPlayer(*link, 1));
    EXPECT_TRUE(ReloadPlayer(*link, 2));
    EXPECT_TRUE(ReloadPlayer(*link, 3));
    EXPECT_TRUE(ReloadPlayer(*link, 4));
    EXPECT_TRUE(ReloadEpg(*link));
    // 70000 does not fit in 16 bits; cut to two bytes it would reach the device as 4464, so the
    // comparison below also guards the width of the box number.
    EXPECT_TRUE(ReloadBox(*link, 70000));
    EXPECT_TRUE(ReloadFormats(*link));
    EXPECT_TRUE(ReloadNit(*link));
    // Pairs of sub code and number in the order of the calls. The arguments 1 to 4 of ReloadPlayer
    // are not the codes sent: they become 4, 17, 18 and 19. An argument outside that range, such
    // as 5 below, gives false.
    const std::vector<std::pair<std::uint8_t, std::uint32_t>> want = {{4, 0},  {17, 0}, {18, 0}, {19, 0},
                                                                       {5, 0},  {3, 70000}, {6, 0}, {7, 0}};
    EXPECT_EQ(dev.fake.reloads(), want);
    EXPECT_FALSE(ReloadPlayer(*link, 5));
}

TEST(ReloadCommand, UnexpectedAnswerIsNotOk) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    // The device does answer, but under a command the caller does not expect. ReloadEpg must judge
    // the answer's command and not take the arrival of any answer as success.
    dev.fake.addFault({'q', 1, 1, FaultAction::ReplaceCommand, 'q'});
    EXPECT_FALSE(ReloadEpg(*link));
    EXPECT_EQ(view.messages.back(), "Loading not OK!");
}

TEST(ResetCommand, GuardNumberAndDisconnect) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    EXPECT_TRUE(Reset(*link, 2));
    EXPECT_EQ(dev.fake.resets(), 1);
    // A successful reset also ends the session on this side, so the link cannot be used for
    // further commands without a new login.
    EXPECT_FALSE(link->LoggedIn);
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd != 'x') continue;
        const std::uint32_t guard = dev.settings.resetGuard;
        // The message is the guard as four bytes, lowest first, followed by the argument given to
        // Reset, here 2.
        EXPECT_EQ(e.data, (fakecoder::Bytes{static_cast<std::uint8_t>(guard), static_cast<std::uint8_t>(guard >> 8),
                                            static_cast<std::uint8_t>(guard >> 16), static_cast<std::uint8_t>(guard >> 24), 2}));
    }
}

// The fake is set to expect a guard of 11111, which is not the one Reset sends, so it refuses and
// counts no reset. The link is logged out all the same: a caller must not rely on the session
// after either outcome.
TEST(ResetCommand, WrongGuardIsRefusedAndStillDisconnects) {
    fakecoder::FakeConfig cfg;
    cfg.resetGuard = 11111;
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(Reset(*link, 0));
    EXPECT_EQ(view.messages.back(), "Reset not OK!");
    EXPECT_EQ(dev.fake.resets(), 0);
    EXPECT_FALSE(link->LoggedIn);
}

TEST(ClockCommands, BcdMessageOfTheExample) {
    // After the leading 10 come hour, minute, second, year, month and day, each as two decimal
    // digits in one byte: 23:59:07 becomes 0x23 0x59 0x07. Only the last two digits of the year
    // are sent, so 2024 gives 0x24 and 1999 gives 0x99.
    EXPECT_EQ(clockMessage({2024, 3, 9, 23, 59, 7}), (std::vector<std::uint8_t>{10, 0x23, 0x59, 0x07, 0x24, 0x03, 0x09}));
    EXPECT_EQ(clockMessage({1999, 12, 31, 0, 0, 0}), (std::vector<std::uint8_t>{10, 0, 0, 0, 0x99, 0x12, 0x31}));
}

TEST(ClockCommands, SetThenRead) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    ASSERT_TRUE(SetDateTime(*link, {2024, 3, 9, 23, 59, 7}));
    EXPECT_TRUE(view.saidAction("Setting Date && Time"));
    EXPECT_EQ(view.messages.back(), "OK !");
    std::string text;
    ASSERT_TRUE(GetDateTime(*link, text));
    EXPECT_EQ(text, "09.03.2024 23:59:07");
}

TEST(ClockCommands, SilentDeviceReportsTheQuery) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    // The fault has no end, so a repeated query would go unanswered too.
    dev.fake.addFault({'q', 1, -1, FaultAction::DropRequest, 0});
    // Filled beforehand to show that GetDateTime empties the text on failure and leaves no old
    // time for the caller to display.
    std::string text = "stale";
    EXPECT_FALSE(GetDateTime(*link, text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(view.messages.back(), "Error: 1042 (GetDateTime0)");
}

TEST(SpaceCommand, ValueAndShortAnswer) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_EQ(GetSpace(*link), 123456u);
    dev.fake.addFault({'q', 1, 1, FaultAction::ShortAnswer, 3});
    // Failure is reported as 0, which is also what a full device would give; the message in the
    // view is what tells the two apart. The fault counts requests from the moment it is added, so
    // the successful call above does not use it up.
    EXPECT_EQ(GetSpace(*link), 0u);
    EXPECT_EQ(view.messages.back(), "Error: 1042 (GetSpace1)");
}

TEST(UpdateCommand, PollsWhileBusy) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_TRUE(UpdateCoderData(*link));
    // The number shown stays one below the number of requests: three 'p' requests end with
    // "Polling: 2".
    EXPECT_EQ(view.messages.back(), "Polling: 2");
    EXPECT_EQ(dev.fake.requests('p'), 3u);
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd == 'p') {
            EXPECT_EQ(e.data, fakecoder::Bytes{1});  // firmware 832: a new device
        }
    }
}

TEST(IndexCommands, SingleEntriesPageThroughNext) {
    fakecoder::FakeConfig cfg;
    cfg.identFlags = 0x01;  // no grouped answers
    test::FakeDevice dev(cfg);
    dev.fake.putFormat(clip(5, "Intro", 250, 1024 * 1024, 1));
    dev.fake.putFormat(clip(9, "Weather", 1500, 4 * 1024 * 1024, 0));
    auto link = dev.connect();
    std::vector<IdxEintrag> entries;
    ASSERT_EQ(GetIdx(*link, entries, 12), 2);
    EXPECT_EQ(entries[0].Nr, 5u);
    EXPECT_EQ(entries[0].Extra, 1u);
    EXPECT_EQ(entries[1].Nr, 9u);
    EXPECT_FALSE(link->AckMode);
    std::vector<std::string> lines;
    ASSERT_EQ(GetIdxList(*link, lines, 12), 2);
    // The clip holds 1,048,576 bytes, or 1,024 KB, and the line divides by 1,000 to print 1.024MB.
    // The last figure is KB per frame, rounded: 1024 / 250 = 4.1 gives 4, and for the second clip
    // 4096 / 1500 = 2.7 gives 3.
    EXPECT_EQ(lines[0], "     5/1: (    250 fr,    1.024MB:   4) Intro");
    EXPECT_EQ(lines[1], "     9/0: (   1500 fr,    4.096MB:   3) Weather");
    EXPECT_EQ(dev.fake.requests(127), 4u);  // per list: one "next" for the second entry, one for the end
}

TEST(IndexCommands, GroupedAnswersHoldManyEntries) {
    test::FakeDevice dev;  // flags 0x07: grouped index answers
    for (std::uint32_t i = 1; i <= 50; ++i) dev.fake.putFormat(clip(i, "C" + std::to_string(i), i * 25, 512 * i));
    auto link = dev.connect();
    std::vector<std::string> lines;
    ASSERT_EQ(GetIdxList(*link, lines, 12), 50);
    // 512 bytes are half a KB, 0.0005MB, shown as 0.001MB. Clip 50 has 25,600 bytes, 25 KB, and so
    // 0.025MB. Both have far less than half a KB per frame, which rounds to 0.
    EXPECT_EQ(lines[0], "     1/0: (     25 fr,    0.001MB:   0) C1");
    EXPECT_EQ(lines[49], "    50/0: (   1250 fr,    0.025MB:   0) C50");
    EXPECT_EQ(dev.fake.requests(127), 3u);  // 22 + 22 + 6 entries, then the end
}

TEST(IndexCommands, LongListsKeepThirteenThousandEntries) {
    fakecoder::FakeConfig cfg;
    cfg.fastIndex = false;
    test::FakeDevice dev(cfg);
    dev.fake.addSyntheticIndex(14, 13005);
    auto link = dev.connect();
    std::vector<IdxEintrag> entries;
    EXPECT_EQ(GetIdxFast(*link, entries, 14, 0), 13000);  // '}' falls back to the single list
    // The list stops growing at 13,000 entries, but the reading goes on. Entries past the limit
    // land in the last place, each over the one before, so index 12999 ends up with number 13005
    // while index 12998 still holds 12999. Numbers 13000 to 13004 are lost.
    EXPECT_EQ(entries.back().Nr, 13005u);
    EXPECT_EQ(entries[12998].Nr, 12999u);
    EXPECT_GT(dev.fake.count('+'), 0u);
}

// A device whose lists loop: every list reader gives up after a bounded
// number of answers, reports it and leaves the acknowledge mode.
TEST(IndexCommands, EndlessListsAreGivenUp) {
    // The lambdas bring readers with different list types to one signature and drop the list,
    // since only the result and the report matter. GetIdxFast reports under the same name as
    // GetIdx, so the row's name is needed to see which case failed.
    const struct {
        const char* name;
        bool fastIndex;
        std::function<int(TCoderLink&)> read;
        int failed;
        const char* report;
    } cases[] = {
        {"single", false, [](TCoderLink& l) { std::vector<IdxEintrag> e; return GetIdx(l, e, 14); }, -1, "GetIdx3"},
        {"fast", true, [](TCoderLink& l) { std::vector<IdxEintrag> e; return GetIdxFast(l, e, 14, 0); }, -1, "GetIdx3"},
        {"lines", false, [](TCoderLink& l) { std::vector<std::string> e; return GetIdxList(l, e, 14); }, -1, "GetIdx3"},
        {"folder", false, [](TCoderLink& l) { std::vector<std::string> e; return GetDir(l, "\\", e, 1); }, -1, "GetDir2"},
    };
    for (const auto& c : cases) {
        fakecoder::FakeConfig cfg;
        cfg.fastIndex = c.fastIndex;
        cfg.endlessLists = true;
        // A new device for each row keeps the request count below free of the requests of earlier
        // rows.
        test::FakeDevice dev(cfg);
        dev.fake.addSyntheticIndex(14, 3);
        dev.fake.putFile("a.txt", {1});
        test::RecordingView view;
        auto link = dev.connect(&view);
        ASSERT_TRUE(link->LoggedIn) << c.name;
        EXPECT_EQ(c.read(*link), c.failed) << c.name;
        EXPECT_TRUE(view.saidMessage(std::string(c.report) + " (endless list)")) << c.name;
        EXPECT_FALSE(link->AckMode) << c.name;
        // The first answer is drawn by the command that opens the list, and each further one by a
        // 127. A reader that stops at the limit has therefore sent at least one 127 fewer than the
        // limit, which is the least accepted here.
        EXPECT_GT(dev.fake.requests(127), static_cast<std::size_t>(kMaxListAnswers) - 2) << c.name;
    }
}

TEST(IndexCommands, FastListOfEightByteEntries) {
    test::FakeDevice dev;
    dev.fake.addSyntheticIndex(4, 400);
    auto link = dev.connect();
    std::vector<IdxEintrag> entries;
    // The audio index must come by the fast list alone. The count with the first and last numbers
    // shows that the 400 entries arrive in full across the grouped answers, and the missing '*'
    // that no older list was used.
    ASSERT_EQ(GetAudioIdx(*link, entries), 400);
    EXPECT_EQ(entries[0].Nr, 1u);
    EXPECT_EQ(entries[399].Nr, 400u);
    EXPECT_EQ(dev.fake.count('*'), 0u);
}

TEST(IndexCommands, OldCoderUsesTheOldList) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x02;  // coder type 4
    cfg.firmware = 828;
    cfg.firmwareHighFirst = false;
    test::FakeDevice dev(cfg);
    dev.fake.addSyntheticIndex(2, 3);
    auto link = dev.connect();
    std::vector<IdxEintrag> entries;
    // The caller uses the same function as for newer devices. With this type and firmware it must
    // go straight to '*' without first trying '+'.
    EXPECT_EQ(GetIdxFast(*link, entries, 2, 0), 3);
    EXPECT_EQ(dev.fake.count('+'), 0u);
    EXPECT_EQ(dev.fake.requests('*'), 1u);
}

TEST(IndexCommands, SilentListReportsAndLeavesAckModeOff) {
    test::FakeDevice dev;
    dev.fake.addSyntheticIndex(12, 5);
    test::RecordingView view;
    auto link = dev.connect(&view);
    // The first 127 still gets through and later ones are dropped, so the list falls silent after
    // it has begun. GetIdx must then return -1 and not the number of entries read so far.
    dev.fake.addFault({127, 2, -1, FaultAction::DropRequest, 0});
    std::vector<IdxEintrag> entries;
    EXPECT_EQ(GetIdx(*link, entries, 12), -1);
    EXPECT_FALSE(link->AckMode);
    EXPECT_EQ(view.messages.back(), "Error: 1046 (GetIdx0)");
}

TEST(IndexLines, EveryLayout) {
    // Long entry, type 2: the number starts at byte 25, the size at byte 30 with the low byte
    // first, and the name at byte 52. 0x1000 is 4,096 sectors of 512 bytes, or 2,048 KB, printed
    // as 0.002GB.
    std::vector<std::uint8_t> other(92, 0);
    other[25] = 7;
    other[30] = 0x00;
    other[31] = 0x10;  // 4,096 sectors
    const std::string name = "Picture";
    std::copy(name.begin(), name.end(), other.begin() + 52);
    EXPECT_EQ(indexLine(other, 2, false), "     7/0: (0.002GB) Picture");

    // In the short entry the name comes first, with its length in byte 0: 3, then "Abc". The
    // number is again at byte 25, but the size now sits in bytes 28 and 29: 0x07D0 is 2,000 MB,
    // printed as 2.000GB.
    std::vector<std::uint8_t> shortOther(30, 0);
    shortOther[0] = 3;
    shortOther[1] = 'A';
    shortOther[2] = 'b';
    shortOther[3] = 'c';
    shortOther[25] = 8;
    shortOther[28] = 0xD0;
    shortOther[29] = 0x07;  // 2,000 MB
    EXPECT_EQ(indexLine(shortOther, 4, false), "     8/0: (2.000GB) Abc");

    // For type 12 the same two bytes of the short entry hold a running time instead of a size. At
    // 25 frames a second, 10 seconds become 250 frames, and the line shows no size.
    std::vector<std::uint8_t> shortClip = shortOther;
    shortClip[28] = 10;  // seconds
    shortClip[29] = 0;
    EXPECT_EQ(indexLine(shortClip, 12, false), "     8/0: (    250 fr) Abc");
}

TEST(DeleteRenameRenumber, TableOfOutcomes) {
    test::FakeDevice dev;
    dev.fake.putFormat(clip(5, "Intro", 250, 100));
    dev.fake.putFile("old.txt", {1, 2, 3});
    test::RecordingView view;
    auto link = dev.connect(&view);
    // Rename keeps the number.
    EXPECT_TRUE(RenFrmt(*link, 5, 12, "Opening"));
    EXPECT_TRUE(view.saidAction("Rename Video/PS (5): Opening"));
    EXPECT_EQ(dev.fake.format(12, 5)->name, "Opening");
    // Renumber moves it (coder type 7 may renumber).
    EXPECT_TRUE(ReNrFrmt(*link, 5, 12, 70001, 2));
    EXPECT_TRUE(view.saidAction("ReNumber: 5 --> 70001.2"));
    EXPECT_FALSE(dev.fake.format(12, 5).has_value());
    // 70001 needs more than 16 bits; cut to two bytes, the clip would be found under 4465 instead.
    ASSERT_TRUE(dev.fake.format(12, 70001).has_value());
    EXPECT_EQ(dev.fake.format(12, 70001)->sub, 2);
    // Renumbering a missing one is refused by the device.
    EXPECT_FALSE(ReNrFrmt(*link, 5, 12, 6, 0));
    EXPECT_EQ(view.messages.back(), "Error: 1049 (ReNumber Err (12/5))");
    // Delete.
    EXPECT_TRUE(DelFrmt(*link, 70001, 12));
    EXPECT_TRUE(view.saidMessage("Delete Video (70001)"));
    EXPECT_EQ(dev.fake.formatCount(), 0u);
    EXPECT_FALSE(DelFrmt(*link, 70001, 12));
    EXPECT_EQ(view.messages.back(), "Error: 1048 (Invalid ClipNo)");
    // Files.
    EXPECT_TRUE(RenFile(*link, "old.txt", "new.txt"));
    EXPECT_TRUE(view.saidAction("RenameFile old.txt ==> new.txt"));
    EXPECT_TRUE(dev.fake.file("new.txt").has_value());
    EXPECT_FALSE(RenFile(*link, "old.txt", "x.txt"));
    EXPECT_EQ(view.messages.back(), "Error: 1049 (Rename Err (old.txt))");
    EXPECT_TRUE(EraseFile(*link, "new.txt"));
    EXPECT_FALSE(dev.fake.file("new.txt").has_value());
    EXPECT_FALSE(EraseFile(*link, "new.txt"));
    EXPECT_EQ(view.messages.back(), "Error: 1045 (File not found (2))");
}

TEST(DeleteRenameRenumber, TypePermissions) {
    test::FakeDevice dev;  // coder type 7
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(DelFrmt(*link, 1, 2));  // pictures need coder type 4 or below
    EXPECT_EQ(view.messages.back(), "Error: 1048 (Wrong CoderTyp!)");
    EXPECT_FALSE(RenFrmt(*link, 1, 4, "x"));  // audio needs coder type 5
    EXPECT_FALSE(DelFrmt(*link, 1, 13));      // games need device type 0xE1
    // The three refusals above are decided on this side, so neither delete nor rename requests
    // have left. The counts have to be read here, before the unknown type below, which the type
    // check does not hold back.
    EXPECT_EQ(dev.fake.count('s'), 0u);
    EXPECT_EQ(dev.fake.count('v'), 0u);
    // An unknown type is named in a box and passes on.
    EXPECT_FALSE(DelFrmt(*link, 3, 9));
    ASSERT_FALSE(view.questions.empty());
    EXPECT_EQ(view.questions.back(), "$.DelFrmt(Nr/Typ?): 3/9");
    EXPECT_TRUE(view.saidMessage("Delete ?9? (3)"));
}

TEST(DeleteRenameRenumber, RenumberNeedsAPlayer) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xE1;  // coder type 11
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(ReNrFrmt(*link, 1, 12, 2, 0));
    EXPECT_EQ(view.messages.back(), "Error: 1048 (Wrong CoderTyp!)");
    // Being refused for the coder type leaves the session as it was, unlike a reset.
    EXPECT_TRUE(link->LoggedIn);
}

TEST(DirectoryCommand, EntriesPerLine) {
    test::FakeDevice dev;
    for (int i = 0; i < 11; ++i) dev.fake.putFile("f" + std::to_string(i) + ".txt", {1});
    std::filesystem::create_directories(dev.fake.memoryDir() / "DATA");
    auto link = dev.connect();
    std::vector<std::string> lines;
    // The result counts entries, not lines: 11 files and one folder make 12, which at five per
    // line fill lines of 5, 5 and 2.
    EXPECT_EQ(GetDir(*link, "\\", lines, 5), 12);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 15), "         <DATA>");
    EXPECT_EQ(lines[0].size(), 75u);
    // The folder comes first and the files follow in text order, so f10 stands between f1 and f2.
    // The first line ends with f2, the second holds f3 to f7, and f8 and f9 are left for the
    // third.
    EXPECT_EQ(lines[2], "         f8.txt         f9.txt");  // each entry right-aligned in 15 columns
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd == ')') {
            // GetDir adds the wildcard to the folder it is given, so a caller passes the bare path
            // with its closing backslash.
            EXPECT_EQ(std::string(e.data.begin(), e.data.end()), "\\*.*");
        }
    }
}

TEST(TextCommand, StatusOfTwoPlayers) {
    fakecoder::FakeConfig cfg;
    RPlayStatus p1;
    p1.Status = 4;
    p1.ScriptID = 0xFFFF;
    RPlayStatus p2;
    p2.Status = 6;
    p2.DatenID = 4711;
    cfg.playStatus = {writePlayStatus(p1), writePlayStatus(p2)};
    test::FakeDevice dev(cfg);
    auto link = dev.connect();
    std::vector<std::uint8_t> buffer;
    ASSERT_TRUE(SendCmd(*link, "STAT", buffer));
    // The buffer was passed in empty: SendCmd gives it the full size itself, and the status blocks
    // are then read from it by player number, counted from 1.
    ASSERT_EQ(buffer.size(), kCmdBufferSize);
    EXPECT_EQ(readPlayStatus(buffer, 1)->ScriptID, 0xFFFF);
    EXPECT_EQ(readPlayStatus(buffer, 2)->DatenID, 4711);
    // "NOP" carries no status: the buffer stays as it was.
    const auto before = buffer;
    // False does not have to mean a failed transfer; it is also the result when an answer brings
    // no status. A caller must not take the unchanged buffer for a new one.
    EXPECT_FALSE(SendCmd(*link, "NOP", buffer));
    EXPECT_EQ(buffer, before);
}

TEST(TextCommand, DroppedConnection) {
    fakecoder::FakeConfig cfg;
    cfg.dropOnCommand = true;
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto link = dev.connect(&view);
    std::vector<std::uint8_t> buffer;
    EXPECT_FALSE(SendCmd(*link, "STAT", buffer));
    EXPECT_EQ(view.messages.back(), "Error: 1711 (Device Disconnected)");
    // SendCmd itself notices the closed connection and ends the session, so no separate disconnect
    // is needed before LoggedIn can be trusted.
    EXPECT_FALSE(link->LoggedIn);
}

// Makes a 960-byte page that starts with its number, low byte first, and its sub page. Page 0x101
// with sub page 2 begins 01 01 02. The different fill bytes let a comparison tell one page from
// another.
std::vector<std::uint8_t> pageImage(std::uint16_t page, std::uint8_t sub, std::uint8_t fill) {
    std::vector<std::uint8_t> p(960, fill);
    p[0] = static_cast<std::uint8_t>(page & 0xFF);
    p[1] = static_cast<std::uint8_t>(page >> 8);
    p[2] = sub;
    return p;
}

TEST(PageCommands, PutThenGetByNumberAndPosition) {
    test::FakeDevice dev;
    auto link = dev.connect();
    const auto p100 = pageImage(0x100, 0, 'A');
    const auto p101 = pageImage(0x101, 2, 'B');
    ASSERT_TRUE(link->PutPage(p100.data()));
    ASSERT_TRUE(link->PutPage(p101.data()));
    EXPECT_EQ(dev.fake.pages().size(), 2u);
    // By number, the page is in the low 16 bits and the sub page above them, so the key is
    // 0x20101. With false as first argument the value is a position instead, and position 1 below
    // gives the first page, not the second.
    ASSERT_TRUE(link->GetPage(true, 0x101 | 2u << 16));
    EXPECT_TRUE(std::equal(p101.begin(), p101.end(), link->Answer.begin()));
    ASSERT_TRUE(link->GetPage(false, 1));
    EXPECT_TRUE(std::equal(p100.begin(), p100.end(), link->Answer.begin()));
    EXPECT_FALSE(link->AckMode);
}

TEST(PageCommands, NotFoundIsNoWrongPage) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(link->GetPage(true, 0x555));
    // A page the device does not have is an ordinary outcome and brings no error message. The two
    // zero bytes stand where the page number would be, so the answer cannot pass for page 0x555.
    EXPECT_FALSE(view.saidMessage("Wrong Page"));
    EXPECT_EQ(link->Answer[0], 0);
    EXPECT_EQ(link->Answer[1], 0);
}

TEST(PageCommands, StatusZeroIsWrongPage) {
    test::FakeDevice dev;
    dev.fake.putPage(pageImage(0x100, 0, 'A'));
    test::RecordingView view;
    auto link = dev.connect(&view);
    // The status answer (40) comes without its status word: status 0.
    dev.fake.addFault({127, 1, 1, FaultAction::ReplaceCommand, 40});
    EXPECT_FALSE(link->GetPage(true, 0x100));
    EXPECT_EQ(view.messages.back(), "Error: 1088 (Wrong Page)");
    EXPECT_EQ(link->Answer[0], 0);
}

TEST(PageCommands, ShortPageIsWrongPage) {
    test::FakeDevice dev;
    dev.fake.putPage(pageImage(0x100, 0, 'A'));
    test::RecordingView view;
    auto link = dev.connect(&view);
    // The page is cut to 500 of its 960 bytes. GetPage must reject it as a whole, since a caller
    // that compares or shows 960 bytes would otherwise read past what was received.
    dev.fake.addFault({39, 1, 1, FaultAction::ShortAnswer, 500});
    EXPECT_FALSE(link->GetPage(true, 0x100));
    EXPECT_EQ(view.messages.back(), "Error: 1088 (Wrong Page)");
}

}  // namespace
}  // namespace kavro::devicelink
