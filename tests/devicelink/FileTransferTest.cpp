// File and format transfer against the fake device: round trips, lost
// datagrams, device error codes, length mismatches, time-outs and breaks.
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "TempDir.h"
#include "WaitUntil.h"
#include "teletext/SchreibGrenze.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>

namespace kavro::devicelink {
namespace {

using fakecoder::Fault;
using fakecoder::FaultAction;
using test::pattern;
using test::readFile;
using test::writeFile;

struct RoundTrip {
    const char* name;
    std::size_t size;
    std::uint8_t flags;
    bool dropSome;
};

class FileRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(FileRoundTrip, SentFileComesBackUnchanged) {
    const RoundTrip& c = GetParam();
    fakecoder::FakeConfig cfg;
    cfg.identFlags = c.flags;
    test::FakeDevice dev(cfg);
    test::TempDir dir;
    const auto data = pattern(c.size, static_cast<unsigned>(c.size));
    writeFile(dir / "clip.bin", data);
    test::RecordingView view;
    auto link = dev.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    if (c.dropSome) {
        dev.fake.addFault({'F', 3, 2, FaultAction::DropAnswer, 0});
        dev.fake.addFault({'G', 2, 1, FaultAction::DropAnswer, 0});
        dev.fake.addFault({'A', 1, 1, FaultAction::DropAnswer, 0});
    }
    ASSERT_TRUE(SendFile(*link, dir / "clip.bin", "Clip.bin")) << view.messages.back();
    EXPECT_EQ(link->ByteCount, c.size);
    EXPECT_EQ(dev.fake.file("Clip.bin"), data);
    // Blocks of 2,048 bytes go as datagrams of at most 1,024; a lost answer
    // costs a repeat, which the device answers without taking the data twice.
    EXPECT_EQ(dev.fake.requests('F'), (c.size + 1023) / 1024);
    if (c.dropSome && c.size > 4096) {
        EXPECT_GE(dev.fake.count('F'), dev.fake.requests('F') + 2);
    }
    EXPECT_NE(view.messages.back().find(" *** Transfer OK *** (Time: 0:"), std::string::npos);
    EXPECT_EQ(view.gaugeMax, std::max<std::size_t>(1, c.size / 2048));

    ASSERT_TRUE(GetFile(*link, "Clip.bin", dir / "back.bin")) << view.messages.back();
    EXPECT_EQ(readFile(dir / "back.bin"), data);
    EXPECT_FALSE(std::filesystem::exists(dir / "back.$$$"));
    EXPECT_FALSE(link->AckMode);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FileRoundTrip,
                         ::testing::Values(RoundTrip{"empty", 0, 0x07, false}, RoundTrip{"oneBlock", 2048, 0x07, false},
                                           RoundTrip{"big", 100 * 1024, 0x07, false},
                                           RoundTrip{"bigNoBulk", 100 * 1024, 0x00, false},
                                           RoundTrip{"bigLossy", 100 * 1024, 0x07, true},
                                           RoundTrip{"bigLossyNoBulk", 100 * 1024, 0x00, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileSend, EmptyFileSendsOnlyTheLength) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "empty", {});
    auto link = dev.connect();
    ASSERT_TRUE(SendFile(*link, dir / "empty", ""));
    EXPECT_EQ(dev.fake.count('F'), 0u);
    EXPECT_EQ(dev.fake.lastLengthInfo(), (fakecoder::Bytes{0, 0, 0, 0}));
    EXPECT_TRUE(dev.fake.file("empty").has_value());
}

TEST(FileSend, MissingLocalFileAsks) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(SendFile(*link, "/no/such/file", ""));
    ASSERT_EQ(view.questions.size(), 1u);
    EXPECT_EQ(view.questions[0], "File not found: /no/such/file");
    EXPECT_EQ(dev.fake.count('D'), 0u);
}

TEST(FileSend, DeviceErrorsInTheFileHeader) {
    const struct {
        std::uint16_t code;
        const char* message;
    } cases[] = {{399, "Error: 1095 (Device out of disk space!)"},
                 {15, "Error: 1095 (File In Use)"},
                 {10, "Error: 1095 (Disk full)"},
                 {300, "Error: 1095 (Device-WR-Err: 300)"}};
    for (const auto& c : cases) {
        test::FakeDevice dev;
        test::TempDir dir;
        writeFile(dir / "a.txt", pattern(5000, 1));
        test::RecordingView view;
        auto link = dev.connect(&view);
        dev.fake.failNext('D', c.code);
        EXPECT_FALSE(SendFile(*link, dir / "a.txt", ""));
        EXPECT_EQ(view.messages.back(), c.message);
        EXPECT_EQ(dev.fake.count('F'), 0u) << c.code;
        EXPECT_TRUE(link->LoggedIn);  // a device error does not end the session
    }
}

TEST(FileSend, WrongDeviceTypeIsRefused) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x00;  // coder type 2, no file system
    cfg.firmwareHighFirst = false;
    test::FakeDevice dev(cfg);
    test::TempDir dir;
    writeFile(dir / "a.txt", pattern(10, 1));
    test::RecordingView view;
    auto link = dev.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    EXPECT_FALSE(SendFile(*link, dir / "a.txt", ""));
    EXPECT_EQ(view.messages.back(), "Error: 1092 (Wrong Coder-Type !)");
}

// A view that sets the break after a number of pumps, as an operator's cancel does.
class BreakingView : public test::RecordingView {
public:
    explicit BreakingView(int after) : after_(after) {}
    void pump() override {
        if (armed && --after_ <= 0 && !UserBreak) {
            UserBreak = true;
            if (onBreak) onBreak();
        }
    }
    bool armed = false;
    std::function<void()> onBreak;

private:
    int after_;
};

TEST(FileSend, UserBreakStopsAtOnce) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "big.bin", pattern(200 * 1024, 3));
    BreakingView view(40);
    auto link = dev.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    // Counted by the link: the device may not have read the last datagrams yet.
    std::uint8_t seqAtBreak = 0;
    view.onBreak = [&] { seqAtBreak = link->SeqNr; };
    view.armed = true;
    EXPECT_FALSE(SendFile(*link, dir / "big.bin", ""));
    EXPECT_EQ(link->LinkCode, LinkCodes::UserBreak);
    EXPECT_GT(dev.fake.requests('F'), 0u);  // the break came in the middle of the data
    // At most the rest of the block under way goes out after the break.
    EXPECT_LE(static_cast<std::uint8_t>(link->SeqNr - seqAtBreak), 1);
    EXPECT_EQ(dev.fake.count('A'), 0u);
    EXPECT_FALSE(dev.fake.file("big.bin").has_value());
    UserBreak = false;
}

TEST(FileFetch, UserBreakStopsAtOnce) {
    test::FakeDevice dev;
    test::TempDir dir;
    dev.fake.putFile("big.bin", pattern(200 * 1024, 4));
    BreakingView view(20);
    auto link = dev.connect(&view);
    ASSERT_TRUE(link->LoggedIn);
    // Counted by the link: the device may not have read the last request yet.
    std::uint8_t seqAtBreak = 0;
    view.onBreak = [&] { seqAtBreak = link->SeqNr; };
    view.armed = true;
    EXPECT_FALSE(GetFile(*link, "big.bin", dir / "big.bin"));
    EXPECT_EQ(link->LinkCode, LinkCodes::UserBreak);
    EXPECT_GT(dev.fake.requests('G'), 0u);  // the break came in the middle of the fetch
    EXPECT_LE(static_cast<std::uint8_t>(link->SeqNr - seqAtBreak), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "big.bin"));
    UserBreak = false;
}

TEST(FileFetch, LengthMismatchKeepsTheTemporaryFileAndTheOldOne) {
    fakecoder::FakeConfig cfg;
    cfg.fetchTotalDelta = 1;
    test::FakeDevice dev(cfg);
    test::TempDir dir;
    const auto data = pattern(5000, 4);
    dev.fake.putFile("List.txt", data);
    writeFile(dir / "List.txt", {'o', 'l', 'd'});
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(GetFile(*link, "List.txt", dir / "List.txt"));
    EXPECT_TRUE(view.saidMessage("<5845>"));
    EXPECT_EQ(readFile(dir / "List.$$$"), data);
    EXPECT_EQ(readFile(dir / "List.txt"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

// A fetch whose local file cannot be written (a full disk, here a write limit
// below the file's size; a folder that is not there) fails, keeps the old
// local file and leaves no temporary file behind.
TEST(FileFetch, LocalWriteFailureLeavesNoTemporaryFile) {
    struct Fall {
        const char* name;
        bool diskFull;
        bool format;
    };
    const Fall faelle[] = {{"file, full disk", true, false},
                           {"file, missing folder", false, false},
                           {"format, full disk", true, true},
                           {"format, missing folder", false, true}};
    for (const Fall& f : faelle) {
        test::FakeDevice dev;
        test::TempDir dir;
        const auto data = pattern(5000, 9);
        dev.fake.putFile("big.bin", data);
        fakecoder::FakeFormat picture;
        picture.number = 12;
        picture.type = 2;
        picture.data = data;
        dev.fake.putFormat(picture);
        const std::filesystem::path folder = f.diskFull ? dir.path() : dir / "missing";
        if (f.diskFull) writeFile(folder / "big.bin", {'o', 'l', 'd'});
        test::RecordingView view;
        auto link = dev.connect(&view);
        ASSERT_TRUE(link->LoggedIn) << f.name;
        bool ok = true;
        {
            std::optional<teletext::test::SchreibGrenze> limit;
            if (f.diskFull) limit.emplace(1000);
            ok = f.format ? GetFrmt(*link, folder / "big.bin", 12, 2) : GetFile(*link, "big.bin", folder / "big.bin");
        }
        EXPECT_FALSE(ok) << f.name;
        EXPECT_FALSE(std::filesystem::exists(folder / "big.$$$")) << f.name;
        if (f.diskFull) {
            EXPECT_EQ(readFile(folder / "big.bin"), (std::vector<std::uint8_t>{'o', 'l', 'd'})) << f.name;
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder)) << f.name;
        }
        EXPECT_EQ(view.messages.back().rfind("Error: 199", 0), 0u) << f.name << ": " << view.messages.back();
    }
}

TEST(FileFetch, MissingDeviceFileIsReported) {
    test::FakeDevice dev;
    test::TempDir dir;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(GetFile(*link, "nothing.txt", dir / "x.txt"));
    EXPECT_EQ(view.messages.back(), "Error: 1995 (File not found (2))");
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
}

TEST(FileFetch, SilentDeviceEndsWithTimeOut) {
    test::FakeDevice dev;
    test::TempDir dir;
    dev.fake.putFile("a.txt", pattern(3000, 5));
    test::RecordingView view;
    auto link = dev.connect(&view);
    dev.fake.addFault({'G', 2, -1, FaultAction::DropRequest, 0});
    EXPECT_FALSE(GetFile(*link, "a.txt", dir / "a.txt"));
    EXPECT_EQ(link->LinkCode, LinkCodes::TimeOut);
    EXPECT_EQ(view.messages.back(), "Error: 1991 (TimeOut)");
    EXPECT_LE(dev.fake.count('G'), 1u + 3u * kFetchRetries);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.txt"));
}

TEST(FileFetch, DeviceThatNeverGivesDataEndsToo) {
    test::FakeDevice dev;
    test::TempDir dir;
    dev.fake.putFile("a.txt", pattern(3000, 5));
    auto link = dev.connect();
    // Every position request answered with an empty 'G': "repeat the position".
    dev.fake.addFault({'G', 1, -1, FaultAction::ReplaceCommand, 'G'});
    EXPECT_FALSE(GetFile(*link, "a.txt", dir / "a.txt"));
    EXPECT_EQ(dev.fake.requests('G'), static_cast<std::size_t>(kFetchRetries));
}

// A device that never sends its total and keeps answering position requests
// with data: the fetch stops at the size the device announced, keeps nothing
// beyond it and leaves the local file alone.
TEST(FileFetch, DeviceThatKeepsSendingIsStoppedAtTheAnnouncedSize) {
    fakecoder::FakeConfig cfg;
    cfg.endlessFetch = true;
    test::FakeDevice dev(cfg);
    test::TempDir dir;
    const auto data = pattern(5000, 7);
    dev.fake.putFile("loop.bin", data);
    fakecoder::FakeFormat picture;
    picture.number = 12;
    picture.type = 2;
    picture.data = data;
    dev.fake.putFormat(picture);
    writeFile(dir / "loop.bin", {'o', 'l', 'd'});
    test::RecordingView view;
    auto link = dev.connect(&view);

    EXPECT_FALSE(GetFile(*link, "loop.bin", dir / "loop.bin"));
    EXPECT_EQ(view.messages.back(), "Error: 1091 (<5845>)");
    EXPECT_EQ(readFile(dir / "loop.$$$"), data);
    EXPECT_EQ(readFile(dir / "loop.bin"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    // Five answers carry the file, the sixth one is the first too many.
    EXPECT_EQ(dev.fake.requests('G'), 6u);

    EXPECT_FALSE(GetFrmt(*link, dir / "G12.GCY", 12, 2));
    EXPECT_EQ(view.messages.back(), "Error: 1091 (<5845>)");
    EXPECT_FALSE(std::filesystem::exists(dir / "G12.GCY"));
}

// Without an announced size the fetch ends where the 4-byte position would
// wrap; the size a device announces is the bound otherwise.
TEST(FileFetch, LimitIsTheAnnouncedSizeOrWhatThePositionCounts) {
    EXPECT_EQ(fetchLimit({0, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(fetchLimit({0, 0, 0x88, 0x13, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(fetchLimit({0, 0, 0x88, 0x13, 0, 0}), 5000u);
    EXPECT_EQ(fetchLimit({0, 0, 0, 0, 0, 0, 9}), 0u);
}

// A device whose memory is full keeps nothing of what does not fit (no cut
// file): a file or picture whose size no header announced fails at its length
// information, which counts nothing kept; what fits goes in, and the free
// space it reports is what is left.
TEST(FullMemory, WhatDoesNotFitIsNotKeptAndTheSendFails) {
    struct Case {
        const char* name;
        std::size_t size;
        bool picture;  // a format of type 2 (three-byte header), else a file
        bool fits;
    };
    const Case cases[] = {
        {"file that fits", 20000, false, true},
        {"file too large", 50000, false, false},
        {"picture that fits", 20000, true, true},
        {"picture too large", 50000, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakecoder::FakeConfig cfg;
        cfg.deviceType = c.picture ? 0x02 : 0x0C;
        cfg.firmwareHighFirst = !c.picture;
        cfg.memoryBytes = 3u << 20;
        test::FakeDevice dev(cfg);
        // What the memory holds already leaves 40,000 bytes.
        dev.fake.putFile("belegt.bin", fakecoder::Bytes((3u << 20) - 40000, 0xAA));
        test::TempDir dir;
        const auto data = pattern(c.size, 3);
        writeFile(dir / "Neu.bin", data);
        auto link = dev.connect();
        const bool sent = c.picture ? SendFrmtBig(*link, dir / "Neu.bin", 12, nullptr, 0, 2) : SendFile(*link, dir / "Neu.bin", "");
        EXPECT_EQ(sent, c.fits);
        if (c.picture) {
            EXPECT_EQ(dev.fake.format(2, 12).has_value(), c.fits);
            EXPECT_EQ(std::filesystem::exists(dev.fake.memoryDir() / "formats" / "2" / "12"), c.fits) << "no cut file";
        } else {
            EXPECT_EQ(dev.fake.file("Neu.bin").has_value(), c.fits) << "no cut file";
        }
        EXPECT_EQ(GetSpace(*link), 0u) << "less than a megabyte is left either way";
    }
}

TEST(FormatSend, PictureGoesWithAThreeByteHeader) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x02;  // coder type 4, pictures
    cfg.firmwareHighFirst = false;
    test::FakeDevice dev(cfg);
    test::TempDir dir;
    const auto data = pattern(7000, 6);
    writeFile(dir / "G12.GCX", data);
    auto link = dev.connect();
    ASSERT_TRUE(SendFrmtBig(*link, dir / "G12.GCX", 12, nullptr, 0, 2));
    const auto f = dev.fake.format(2, 12);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->data, data);
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd == 'C') {
            EXPECT_EQ(e.data, (fakecoder::Bytes{12, 0, 2}));
        }
    }
    std::vector<std::uint8_t> fetched;
    ASSERT_TRUE(GetFrmt(*link, dir / "back.GCX", 12, 2));
    EXPECT_EQ(readFile(dir / "back.GCX"), data);
}

// A device that files a format slowly over UDP lists it only once it is
// filed, and only then confirms its length; switched off while it files, it
// keeps nothing (a restart on its memory finds no format, no cut file).
TEST(FormatSend, SlowFilingOverUdpIsListedOnlyOnceFiled) {
    const struct Case {
        const char* name;
        bool switchedOff;
        std::uint32_t bytesPerMs;  // of 65,536 bytes
    } cases[] = {
        // Some 3.3 s of filing, within what the link allows for below.
        {"filed and confirmed", false, 20},
        // Some 65 s: the device is switched off long before.
        {"switched off while filing", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir memory;
        fakecoder::FakeConfig cfg;
        cfg.deviceType = 0x02;  // coder type 4, pictures: no TCP bulk link
        cfg.firmwareHighFirst = false;
        cfg.tcpEnabled = false;
        cfg.memoryDir = memory.path();
        cfg.filingBytesPerMs = c.bytesPerMs;
        auto dev = std::make_unique<test::FakeDevice>(cfg);
        // The link waits long enough for the filing (10,000 bytes a second).
        if (!c.switchedOff) dev->settings.filingBytesPerSecond = 10000;
        test::TempDir dir;
        const auto data = pattern(65536, 4);
        writeFile(dir / "G12.GCX", data);
        test::RecordingView view;
        auto link = dev->connect(&view);
        ASSERT_TRUE(link->LoggedIn);
        auto sent = std::async(std::launch::async, [&] { return SendFrmtBig(*link, dir / "G12.GCX", 12, nullptr, 0, 2); });
        ASSERT_TRUE(test::waitUntil([&] { return !dev->fake.lastLengthInfo().empty(); }));
        EXPECT_FALSE(dev->fake.format(2, 12).has_value()) << "listed before it was filed";
        EXPECT_TRUE(dev->fake.busy()) << "a device filing a format is not settled";
        if (c.switchedOff) {
            dev->fake.stop();
            EXPECT_FALSE(sent.get()) << "confirmed by a device switched off while it filed";
            dev.reset();
            test::FakeDevice again(cfg);
            EXPECT_FALSE(again.fake.format(2, 12).has_value());
            EXPECT_FALSE(std::filesystem::exists(memory.path() / "formats" / "2" / "12"));
            continue;
        }
        EXPECT_TRUE(sent.get()) << (view.messages.empty() ? std::string() : view.messages.back());
        const auto stored = dev->fake.format(2, 12);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->data, data);
        link.reset();
        EXPECT_TRUE(test::waitUntil([&] { return !dev->fake.busy(); })) << "the device never settled";
    }
}

TEST(FormatSend, AudioWithLongHeaderAndNoJobSendsNothing) {
    test::FakeDevice dev;  // coder type 7: 531-byte headers
    test::TempDir dir;
    writeFile(dir / "a.mp2", pattern(100, 1));
    auto link = dev.connect();
    EXPECT_TRUE(SendFrmt(*link, dir / "a.mp2", 5, nullptr, 0, 4));
    EXPECT_EQ(dev.fake.count('C'), 0u);
}

TEST(FormatSend, PlayListAudioAndGameWithTheirNames) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "list.dat", pattern(300, 2));
    const std::string script = "line one   \r\nline two\t\r\n";
    writeFile(dir / "game.gms", {script.begin(), script.end()});
    auto link = dev.connect();
    ASSERT_TRUE(SendFrmt(*link, dir / "list.dat", 0, nullptr, 0, 4));
    ASSERT_TRUE(dev.fake.format(4, 0).has_value());
    EXPECT_EQ(dev.fake.format(4, 0)->name, "PlayList.dat");
    ASSERT_TRUE(SendFrmt(*link, dir / "game.gms", 3, nullptr, 0, 13));
    const auto game = dev.fake.format(13, 3);
    ASSERT_TRUE(game.has_value());
    EXPECT_EQ(game->name, "game.gms");
    const std::string expected = "line one\nline two\n";
    EXPECT_EQ(game->data, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

TEST(FormatSend, TransportStreamPlayedAsItIs) {
    test::FakeDevice dev;
    test::TempDir dir;
    std::vector<std::uint8_t> ts(188 * 20, 0xFF);
    for (std::size_t i = 0; i < ts.size(); i += 188) ts[i] = 0x47;
    writeFile(dir / "clip.ts", ts);
    test::RecordingView view;
    auto link = dev.connect(&view);
    FormatJob job;
    job.VideoTitle = "Evening News";
    job.prefix = {1, 2, 3};
    ASSERT_TRUE(SendFrmtBig(*link, dir / "clip.ts", 77, &job, 0, 15));
    EXPECT_EQ(job.Ergebnis, 20);
    EXPECT_TRUE(view.saidMessage("Load 20 TS-Packets"));
    const auto f = dev.fake.format(15, 77);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->name, "Evening News");
    EXPECT_EQ(f->data, ts);
    // With a job the length information carries the packet count.
    EXPECT_EQ(dev.fake.lastLengthInfo(),
              (fakecoder::Bytes{0xB0, 0x0E, 0, 0, 20, 0, 0, 0, 0}));
}

TEST(FormatSend, NotATransportStreamIsRefusedAfterAnEmptyLength) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "clip.ts", pattern(4000, 9));
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(SendFrmt(*link, dir / "clip.ts", 5, nullptr, 0, 15));
    EXPECT_EQ(view.messages.back(), "Error: 1096 (No Transport Stream File!)");
    EXPECT_EQ(dev.fake.lastLengthInfo(), fakecoder::Bytes{});
    EXPECT_FALSE(dev.fake.format(15, 5).has_value());
}

TEST(FormatSend, SendFrmtBigFillsTheActionFormat) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "a.ts", pattern(10, 1));
    test::RecordingView view;
    auto link = dev.connect(&view);
    view.setAction("Sending over %s");
    SendFrmtBig(*link, dir / "a.ts", 1, nullptr, 0, 15);
    EXPECT_TRUE(view.saidAction("Sending over UDP"));
}

TEST(FormatStream, GameScriptsAreTextProcessedWhateverTheCase) {
    test::TempDir dir;
    const std::string text = "a  \nb\r\n\nc";
    writeFile(dir / "x.GmS", {text.begin(), text.end()});
    writeFile(dir / "x.bin", {text.begin(), text.end()});
    const std::string want = "a\nb\n\nc\n";
    EXPECT_EQ(LoadFormatStream(dir / "x.GmS"), std::vector<std::uint8_t>(want.begin(), want.end()));
    EXPECT_EQ(LoadFormatStream(dir / "x.bin"), std::vector<std::uint8_t>(text.begin(), text.end()));
    EXPECT_TRUE(LoadFormatStream(dir / "missing.gms").empty());
}

TEST(FileFetch, TemporaryNameReplacesTheExtension) {
    EXPECT_EQ(fetchTempName("/x/Files.txt"), std::filesystem::path("/x/Files.$$$"));
    EXPECT_EQ(fetchTempName("/x/noext"), std::filesystem::path("/x/noext.$$$"));
}

}  // namespace
}  // namespace kavro::devicelink

namespace kavro::devicelink {
namespace {

TEST(DeviceNames, GoInTheWindowsCodePage) {
    test::FakeDevice dev;
    test::TempDir dir;
    writeFile(dir / "a.txt", pattern(10, 1));
    test::RecordingView view;
    auto link = dev.connect(&view);
    ASSERT_TRUE(SendFile(*link, dir / "a.txt", "Grüße.txt"));
    EXPECT_TRUE(dev.fake.file("Gr\xFC\xDF" "e.txt").has_value());
    // A character Windows-1252 cannot hold: refused before anything is sent.
    const std::size_t before = dev.fake.count('D');
    EXPECT_FALSE(SendFile(*link, dir / "a.txt", "Łódź.txt"));
    EXPECT_EQ(dev.fake.count('D'), before);
    EXPECT_NE(view.messages.back().find("Error: 1092 ("), std::string::npos);
}

}  // namespace
}  // namespace kavro::devicelink
