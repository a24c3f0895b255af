// The check's analysis recorded while the probe runs and replayed later must
// say exactly what the analysis says when it runs in its place: the same
// console text, warnings and log texts in the same order, the same record and
// the same stopping error.
#include "tools/conv/stream/EarlyAnalysis.h"

#include "tools/conv/CheckAction.h"
#include "tools/conv/stream/ProgramStreamAnalyser.h"
#include "tools/conv/stream/PsHeaders.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kavro::conv;
using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

namespace {

// Everything a context is told, in order, as one text.
struct Transcript {
    // Holds only the console text written since the last Take; older text has already moved into
    // text.
    std::ostringstream console;
    std::string text;
    StreamContext context;
    Transcript()
    {
        // The callbacks below capture this, and out points at this object's console, so a
        // Transcript must stay where it was built: a copy would still write into the first one.
        context.out = &console;
        // Console text written so far is taken before the warning is added, which keeps the real
        // order. Without Take, a warning between two printed lines would end up ahead of both.
        context.warn = [this](std::uint16_t code, const std::string& argument) {
            Take();
            text += "[warning " + std::to_string(code) + " " + argument + "]";
        };
        context.log = [this](const std::string& log) {
            Take();
            text += "[log " + log + "]";
        };
    }
    // Console text so far, moved into the transcript.
    void Take()
    {
        text += console.str();
        // Emptied after copying, or the next Take would add the same text again.
        console.str({});
    }
    std::string Whole()
    {
        // Text printed after the last warning or log is still waiting in console.
        Take();
        return text;
    }
};

std::string stillStream(std::size_t pictureBytes)
{
    PsAnalysis frame;
    frame.horizontal_size = 720;
    frame.vertical_size = 576;
    std::string es = Hex("000001B8 00 08 00 00 00000100 00 0F FF F8");
    // The 16 bytes of GOP and picture header are filled up to pictureBytes, which must not be
    // smaller or the headers are cut. The filler has no zero byte, so it cannot form a start code.
    es.resize(pictureBytes, '\x55');
    StillStreamPlan plan = DefaultPlan();
    return BuildStillStream(es, plan, frame, StreamContext{});
}

// A video packet whose payload does not begin with a start code: the video
// parser warns about it.
std::string strayVideoPacket()
{
    // The length 8 covers four stray bytes plus the four-byte sequence end code 000001B7.
    return MakePackHeader(0, 3172) + MakePesHeader(0xE0, 8, 0, kNoTimestamp, kNoTimestamp) + "\x12\x34\x56\x78" +
           Hex("000001B7");
}

}  // namespace

TEST(EarlyAnalysis, ReplaySaysWhatTheAnalysisSaysInItsPlace)
{
    std::string clean;
    while (clean.size() < 5 * kPsChunkSize) clean += stillStream(150000);
    std::string badCode = clean;
    // Offset 3 is the last byte of a start code at the head of pack 40, counted from 0; the prefix
    // 00 00 01 stays and only the code changes.
    badCode[DefaultPlan().pack_size * 40 + 3] = '\x42';
    std::string junk = clean;
    // The junk begins 5 bytes before a multiple of kPsChunkSize and runs past it, so it does not
    // fit within one chunk.
    junk.insert(2 * kPsChunkSize - 5, std::string(70001, '\x07'));
    const std::string cases[] = {clean, clean.substr(0, clean.size() - 12345), junk, badCode,
                                 strayVideoPacket() + clean + strayVideoPacket()};
    bool sawWarning = false;
    bool sawError = false;
    for (const std::string& bytes : cases) {
        for (const bool detailed : {true, false}) {
            SCOPED_TRACE(testing::Message() << "size " << bytes.size() << " detailed " << detailed);
            ScratchDir dir("early");
            const std::string file = (dir / "in.mpg").string();
            WriteAll(file, bytes);

            Transcript live;
            PsAnalysis direct = CheckStartRecord();
            const StreamStatus directStatus = AnalyseProgramStream(direct, live.context, detailed, file);

            // Starts from the same record as the direct run; the replay below gets no file name
            // and can only repeat what was recorded here.
            const RecordedAnalysis recorded = AnalyseRecorded(file, detailed, CheckStartRecord());
            Transcript replayed;
            PsAnalysis again = CheckStartRecord();
            const StreamStatus replayStatus = ReplayRecorded(recorded, again, replayed.context);

            const std::string said = live.Whole();
            EXPECT_EQ(replayed.Whole(), said);
            EXPECT_TRUE(again == direct);
            // Must stop the test on a mismatch, because replayStatus is dereferenced below
            // whenever directStatus holds an error.
            ASSERT_EQ(replayStatus.has_value(), directStatus.has_value());
            if (directStatus) {
                EXPECT_EQ(replayStatus->code, directStatus->code);
                EXPECT_EQ(replayStatus->argument, directStatus->argument);
            }
            sawWarning = sawWarning || said.find("[warning") != std::string::npos;
            sawError = sawError || directStatus.has_value();
            if (detailed && !directStatus) {
                EXPECT_NE(said.find("100%"), std::string::npos);
            }
        }
    }
    // The cases must reach what the record carries besides console text.
    EXPECT_TRUE(sawWarning);
    EXPECT_TRUE(sawError);
}

TEST(EarlyAnalysis, TakenOnlyOnceForItsOwnPathPassAndStart)
{
    ScratchDir dir("early_take");
    const std::string file = (dir / "in.mpg").string();
    WriteAll(file, stillStream(20000));
    InputInfo input;
    input.path = file;
    Settings settings;
    settings.doCheck = true;
    settings.detailed = true;

    // Yields a callable; running it stores the result where TakeEarlyAnalysis finds it, with no
    // handle passed between them.
    const auto analyse = EarlyAnalysisFor(input, settings);
    ASSERT_TRUE(analyse);
    analyse();
    EXPECT_FALSE(TakeEarlyAnalysis(file, false, CheckStartRecord()));  // another pass: dropped
    // Recorded afresh before the next attempt, since a refused take also drops the record.
    // Otherwise the next refusal would prove nothing about the path.
    analyse();
    EXPECT_FALSE(TakeEarlyAnalysis(file + "x", true, CheckStartRecord()));
    analyse();
    EXPECT_FALSE(TakeEarlyAnalysis(file, true, PsAnalysis{}));  // another start record
    analyse();
    const auto taken = TakeEarlyAnalysis(file, true, CheckStartRecord());
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->analysis.i_picture_count, 1);
    EXPECT_FALSE(TakeEarlyAnalysis(file, true, CheckStartRecord()));
    analyse();
    ForgetEarlyAnalysis();
    EXPECT_FALSE(TakeEarlyAnalysis(file, true, CheckStartRecord()));
}

TEST(EarlyAnalysis, OnlyAChecksProgramStreamIsAnalysedEarly)
{
    ScratchDir dir("early_which");
    WriteAll(dir / "ps.mpg", stillStream(20000));
    // One transport packet of 4 + 184 = 188 bytes. The explicit length 4 is needed because the
    // literal contains a zero byte that would end it after two characters.
    WriteAll(dir / "ts.ts", std::string("\x47\x40\x00\x10", 4) + std::string(184, '\xFF'));
    WriteAll(dir / "short.mpg", std::string("\x00\x00\x01", 3));
    struct Case {
        const char* file;
        bool check;
        bool dev;
        bool early;
    };
    const Case cases[] = {
        {"ps.mpg", true, false, true},   {"ps.mpg", false, false, false}, {"ps.mpg", true, true, false},
        {"ts.ts", true, false, false},   {"short.mpg", true, false, false}, {"missing.mpg", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        InputInfo input;
        input.path = (dir / c.file).string();
        Settings settings;
        settings.doCheck = c.check;
        settings.devMode = c.dev;
        // Both functions must agree: where early analysis isn't worthwhile, the callable is empty.
        EXPECT_EQ(WorthAnalysingEarly(input, settings), c.early);
        EXPECT_EQ(static_cast<bool>(EarlyAnalysisFor(input, settings)), c.early);
    }
}
