/*
 * Checks that a 16-bit tag can be written to the end of a program stream or transport stream file
 * and read back, that a byte pattern is replaced in place, and that a file which can't be written
 * stops the run. The tests build their input in a scratch folder and then look at the bytes on
 * disk or, for the action, at the stop code and console text. The tag writers' last argument is
 * false for a first tag and true where one is already there.
 */
#include "tools/conv/ReplaceInFile.h"
#include "tools/conv/TagAction.h"
#include "tools/conv/TagTrailer.h"
#include "tools/conv/ErrorReport.h"

#include "ConvTestSupport.h"
#include "tools/shared/ByteHelpers.h"

using namespace kavro::conv;
using namespace kavro::conv::test;
using namespace std::string_literals;

TEST(TagTrailer, ProgramStreamTrailerTakesThePlaceOfTheEndCode)
{
    const auto path = (ScratchDir() / "clip.mpg").string();
    WriteAll(path, "\x00\x00\x01\xBA...data...\x00\x00\x01\xB9"s);
    EXPECT_FALSE(ReadPsTag(path));
    ASSERT_TRUE(WritePsTag(path, 4660, false));
    const std::string bytes = ReadAll(path);
    // The last 14 bytes are ten of trailer and the four-byte end code: start code 00 00 01 BF,
    // length 4, then 4660 as 12 34 between two 23 bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 14), "\x00\x00\x01\xBF\x00\x04\x23\x12\x34\x23\x00\x00\x01\xB9"s);
    // Four bytes of start code, ten of data and the 14 new ones. The old end code isn't kept
    // before the trailer, so the file grows from 18 to 28 bytes and not to 32.
    EXPECT_EQ(bytes.size(), 4u + 10 + 14);
    EXPECT_EQ(ReadPsTag(path), 4660);
    // Replacing keeps the size.
    ASSERT_TRUE(WritePsTag(path, 65535, true));
    EXPECT_EQ(ReadAll(path).size(), bytes.size());
    EXPECT_EQ(ReadPsTag(path), 65535);
}

TEST(TagTrailer, ProgramStreamWithoutEndCodeGetsTheTrailerAppended)
{
    const auto path = (ScratchDir() / "clip.mpg").string();
    WriteAll(path, "abcdef"s);
    ASSERT_TRUE(WritePsTag(path, 0, false));
    EXPECT_EQ(ReadAll(path), "abcdef"s + PsTagBytes(0));
    EXPECT_EQ(ReadPsTag(path), 0);
}

TEST(TagTrailer, TransportStreamPacket)
{
    const auto path = (ScratchDir() / "clip.ts").string();
    std::string ts;
    // Three null packets (PID 0x1FFF) of 4 + 184 = 188 bytes; the tag adds a fourth.
    for (int i = 0; i < 3; ++i)
        ts += "\x47\x1F\xFF\x10"s + std::string(184, '\xFF');
    WriteAll(path, ts);
    EXPECT_FALSE(ReadTsTag(path));
    ASSERT_TRUE(WriteTsTag(path, 0x1234, false));
    EXPECT_EQ(ReadAll(path).size(), 4u * 188);
    const std::string packet = TsTagPacket(0x1234);
    // Adaptation field control 0x20 means no payload, and the field's length 0xB7 is 183: 4 header
    // bytes, the length byte and 183 more fill the 188.
    EXPECT_EQ(packet.substr(0, 10), "\x47\x9F\xFE\x20\xB7\x02\x23\x12\x34\x23"s);
    EXPECT_EQ(packet.substr(10), std::string(178, '\xFF'));
    EXPECT_EQ(ReadTsTag(path), 0x1234);
    ASSERT_TRUE(WriteTsTag(path, 7, true));
    EXPECT_EQ(ReadAll(path).size(), 4u * 188);
    EXPECT_EQ(ReadTsTag(path), 7);

    // A transport stream that ends with a program-stream trailer: the trailer becomes a packet.
    const auto moved = (ScratchDir() / "moved.ts").string();
    WriteAll(moved, ts + PsTagBytes(99));
    EXPECT_EQ(ReadPsTag(moved), 99);
    ASSERT_TRUE(MovePsTagToPacket(moved, 99));
    EXPECT_EQ(ReadAll(moved).size(), 4u * 188);
    EXPECT_EQ(ReadTsTag(moved), 99);
}

TEST(TagTrailer, ShortOrMissingFilesHaveNoTag)
{
    const auto dir = ScratchDir();
    // Has the trailer's start code but ends before its length and value, so the reader must give
    // no tag.
    WriteAll(dir / "short", "\x00\x00\x01\xBF"s);
    EXPECT_FALSE(ReadPsTag((dir / "short").string()));
    EXPECT_FALSE(ReadTsTag((dir / "short").string()));
    EXPECT_FALSE(ReadPsTag((dir / "none").string()));
    EXPECT_FALSE(WritePsTag((dir / "none").string(), 1, false));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

TEST(ReplaceInFile, EveryHeaderPatchedOnceAcrossChunkBorders)
{
    const std::string searched = kavro::tools::IntToBytes(0x000001B378043813ULL, 8);
    const std::string written = kavro::tools::IntToBytes(0x000001B378043833ULL, 8);
    const auto path = (ScratchDir() / "hd.m2v").string();
    std::string bytes(2 * kReplaceChunk + 100, '\x55');
    // A match at the start, one inside a chunk, one with 3 bytes before the first border and 5
    // after it, one that ends right on the second border and one at the file's very end.
    const std::size_t offsets[] = {0, 1000, kReplaceChunk - 3, 2 * kReplaceChunk - 8, bytes.size() - 8};
    for (const std::size_t o : offsets)
        bytes.replace(o, 8, searched);
    WriteAll(path, bytes);
    EXPECT_EQ(ReplaceInFile(path, searched, written), std::size(offsets));
    std::string expected = bytes;
    for (const std::size_t o : offsets)
        expected.replace(o, 8, written);
    EXPECT_EQ(ReadAll(path), expected);
    // A second pass finds nothing; the length never changes.
    EXPECT_EQ(ReplaceInFile(path, searched, written), 0u);
    EXPECT_EQ(ReadAll(path), expected);
}

TEST(ReplaceInFile, EmptyAndMissingFiles)
{
    const auto dir = ScratchDir();
    WriteAll(dir / "empty", "");
    EXPECT_EQ(ReplaceInFile((dir / "empty").string(), "ab", "cd"), 0u);
    EXPECT_EQ(ReadAll(dir / "empty"), "");
    EXPECT_FALSE(ReplaceInFile((dir / "none").string(), "ab", "cd"));
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    // A path that cannot be opened for writing is a failure, not "nothing found".
    std::filesystem::create_directory(dir / "folder.mpg");
    EXPECT_FALSE(ReplaceInFile((dir / "folder.mpg").string(), "ab", "cd"));
}

TEST(TagAction, AFileThatCannotBeWrittenStops)
{
    // A folder stands for the file that cannot be written (the tests may run
    // with rights that write any file).
    const auto dir = ScratchDir();
    std::filesystem::create_directory(dir / "clip.mpg");
    for (const char* container : {"mpeg", "mpegts"}) {
        SCOPED_TRACE(container);
        CapturedConsole console;
        InputInfo input;
        input.path = (dir / "clip.mpg").string();
        input.container = container;
        Settings s;
        s.logFile = (dir / "log").string();
        s.writeTag = true;
        s.tagValue = 7;
        try {
            TagAction(input, s);
            ADD_FAILURE() << "no stop";
        } catch (const RunStopped& stop) {
            EXPECT_EQ(stop.code, 0x0603);
        }
        EXPECT_EQ(console.err.str(), "\n--> ERROR 0x0603 (couldn't write file '" + input.path + "')\n");
        EXPECT_EQ(console.out.str(), "");
    }
}
