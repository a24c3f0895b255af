// KavroConv as built, on inputs made here with ffmpeg: a transport stream of
// two programs is converted (and snapped) from the program the check
// describes, whatever ffmpeg would pick itself; temporary names given with
// "-t" are the run's alone; a work folder that fills is a temporary-file
// error that names the system's reason; a snapshot's output name must be a
// picture's.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <utility>

#include "ConvTestSupport.h"
#include "platform/Process.h"
#include "tests/tools/support/UnwritableFolder.h"

namespace fs = std::filesystem;
using namespace kavro;
using kavro::conv::test::MakeMedia;
using kavro::conv::test::ReadAll;
using kavro::conv::test::Tool;
using kavro::conv::test::WriteAll;
using kavro::tools::test::WriteLimit;

namespace {

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
};

Ran RunBuilt(const std::vector<std::string>& args)
{
    platform::RunOptions options;
    options.timeout = std::chrono::seconds(300);
    options.extraEnv = {"TMPDIR=" + fs::temp_directory_path().string()};
    const auto r = platform::runProcess(fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv", args, options);
    if (!r)
        return {};
    return {r->exitCode, r->out, r->err};
}

std::vector<std::string> Names(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The colour in the middle of the first picture of a file, as "r g b" of
// the 16x16 pixels there averaged by ffmpeg.
std::string MiddleColour(const fs::path& file)
{
    const auto raw = Tool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", file.string(), "-frames:v", "1",
                                     "-vf", "crop=16:16,scale=1:1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    if (!raw || raw->size() != 3)
        return "no picture";
    const auto level = [&](int i) {
        const int v = static_cast<std::uint8_t>((*raw)[i]);
        return v > 160 ? "high" : v < 90 ? "low" : "mid";
    };
    return std::string(level(0)) + " " + level(1) + " " + level(2);
}

constexpr char kRed[] = "high low low";
constexpr char kBlue[] = "low low high";

class ProgramAndWorkFiles : public ::testing::Test {
protected:
    static fs::path dir;

    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("kavroconv_programs_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        const std::vector<std::string> red = {"-f", "lavfi", "-i", "color=c=red:size=720x576:rate=25:duration=1"};
        const std::vector<std::string> blue = {"-f", "lavfi", "-i", "color=c=blue:size=352x288:rate=25:duration=1"};
        const std::vector<std::string> sound48 = {"-f", "lavfi", "-i", "sine=f=440:r=48000:d=1"};
        const std::vector<std::string> sound44 = {"-f", "lavfi", "-i", "sine=f=880:r=44100:d=1"};
        const std::vector<std::string> codecs = {"-c:v", "mpeg2video", "-c:a", "mp2"};
        auto make = [&](const char* name, std::vector<std::vector<std::string>> inputs, std::vector<std::string> tail) {
            std::vector<std::string> args;
            for (const auto& i : inputs)
                args.insert(args.end(), i.begin(), i.end());
            for (std::size_t i = 0; i < inputs.size(); ++i)
                args.insert(args.end(), {"-map", std::to_string(i)});
            args.insert(args.end(), codecs.begin(), codecs.end());
            args.insert(args.end(), tail.begin(), tail.end());
            MakeMedia(dir / "in" / name, args);
        };
        // ffmpeg alone takes the larger picture (red) and the 48 kHz sound.
        make("red-then-blue.ts", {red, sound48, blue, sound44},
             {"-program", "title=a:st=0:st=1", "-program", "title=b:st=2:st=3"});
        make("blue-then-red.ts", {blue, sound44, red, sound48},
             {"-program", "title=a:st=0:st=1", "-program", "title=b:st=2:st=3"});
        // The last program has no sound of its own.
        make("red-then-silent-blue.ts", {red, sound48, blue},
             {"-program", "title=a:st=0:st=1", "-program", "title=b:st=2"});
        MakeMedia(dir / "in/noisy.jpg", {"-f", "lavfi", "-i", "testsrc=size=720x576", "-vf", "noise=alls=100:allf=t",
                                         "-frames:v", "1"});
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static std::string In(const std::string& name) { return (dir / "in" / name).string(); }
    static std::string Log() { return (dir / "run.log").string(); }
};

fs::path ProgramAndWorkFiles::dir;

TEST_F(ProgramAndWorkFiles, TheProgramTheCheckDescribesIsTheOneConverted)
{
    const struct Case {
        const char* input;
        const char* described;  // the check's line
        const char* colour;     // of the stream and of the snapshot
        const char* sampleRate;
    } cases[] = {
        {"red-then-blue.ts", "MPEG2 (352x288; DAR 11:9); mp2", kBlue, "sample_rate=48000\n"},
        {"blue-then-red.ts", "MPEG2 (720x576; DAR 5:4); mp2", kRed, "sample_rate=48000\n"},
        {"red-then-silent-blue.ts", "MPEG2 (352x288; DAR 11:9)", kBlue, "sample_rate=48000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const Ran checked = RunBuilt({In(c.input), "-check", "-l", Log()});
        EXPECT_EQ(checked.out.rfind(c.described, 0), 0u) << checked.out;

        const fs::path out = dir / (std::string(c.input) + ".mpg");
        const Ran converted = RunBuilt({In(c.input), "-conv", "-f", "PAL", "-o", out.string(), "-l", Log()});
        ASSERT_EQ(converted.code, 0) << converted.err;
        EXPECT_EQ(MiddleColour(out), c.colour);
        // One picture and one sound: the described program's, or silence for it.
        EXPECT_EQ(Tool("ffprobe", {"-v", "error", "-show_entries", "format=nb_streams", "-of",
                                   "default=noprint_wrappers=1", out.string()}),
                  "nb_streams=2\n");
        EXPECT_EQ(Tool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=sample_rate",
                                   "-of", "default=noprint_wrappers=1", out.string()}),
                  c.sampleRate);

        const fs::path thumb = dir / (std::string(c.input) + ".jpg");
        const Ran snapped = RunBuilt({In(c.input), "-snap", "-h", "72", "-o", thumb.string(), "-l", Log()});
        ASSERT_EQ(snapped.code, 0) << snapped.err;
        EXPECT_EQ(MiddleColour(thumb), c.colour);
    }
}

// A prefix given with -t names files of the run alone: a file of the user's
// under one of its names, or another run's mark, is refused before anything
// is written, and stays as it was; a fresh prefix leaves nothing behind.
TEST_F(ProgramAndWorkFiles, TemporaryNamesGivenAreTheRunsAlone)
{
    const fs::path folder = dir / "tmp";
    fs::create_directories(folder);
    const struct Case {
        const char* name;
        const char* prefix;
        const char* existing;  // a file there before the run; "" none
        int code;
        std::string message;
    } cases[] = {
        {"the user's file under the probe's name", "mine", "mine_ffmpeg.txt", 0x0403,
         "--> ERROR 0x0403 (couldn't open temporal video file '" + (folder / "mine_ffmpeg.txt").string() +
             "': the name exists"},
        {"the user's file under the still's name", "still", "still.m2v", 0x0403,
         "--> ERROR 0x0403 (couldn't open temporal video file '" + (folder / "still.m2v").string() +
             "': the name exists"},
        {"another run's mark (the prefix itself)", "shared", "shared", 0x0403,
         "--> ERROR 0x0403 (couldn't open temporal video file '" + (folder / "shared").string() +
             "': the name exists"},
        {"a fresh prefix", "fresh", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.existing)
            WriteAll(folder / c.existing, "the user's");
        const fs::path out = dir / (std::string(c.prefix) + ".mpg");
        const Ran r = RunBuilt({In("noisy.jpg"), "-still", "-f", "PAL", "-o", out.string(), "-t",
                                (folder / c.prefix).string(), "-l", Log()});
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.message.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(out), c.code == 0);
        std::vector<std::string> left;
        if (*c.existing) {
            EXPECT_EQ(ReadAll(folder / c.existing), "the user's");
            left.push_back(c.existing);
        }
        EXPECT_EQ(Names(folder), left) << "temporary files left";
        for (const auto& name : left)
            fs::remove(folder / name);
    }
}

// A work folder that takes no more (a write limit stands for the full disk)
// stops the run with the temporary-file error and the system's reason; the
// part written goes, and no output appears. A snapshot's output that is no
// picture's name is refused before anything runs.
TEST_F(ProgramAndWorkFiles, FullWorkFolderAndAnOutputNoSnapshotCanHave)
{
    const std::string tooLarge = std::strerror(EFBIG);
    const struct Case {
        const char* name;
        std::vector<std::string> action;
        const char* output;
        std::uintmax_t limit;
        int code;
        std::string message;
    } cases[] = {
        {"probe text into a full work folder", {"-still", "-f", "PAL"}, "a.mpg", 1, 0x0403,
         "_ffmpeg.txt': " + tooLarge + ")"},
        {"still's frame into a full work folder", {"-still", "-f", "PAL"}, "b.mpg", 6000, 0x0403,
         ".m2v': " + tooLarge + ")"},
        {"snapshot named as a stream", {"-snap"}, "c.mpg", 0, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + (dir / "snap/c.mpg").string() +
             " (a snapshot is written as .jpg, .jpeg, .png or .pam))"},
        {"snapshot named as a GIF", {"-snap"}, "d.gif", 0, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + (dir / "snap/d.gif").string() +
             " (a snapshot is written as .jpg, .jpeg, .png or .pam))"},
        {"snapshot named as a picture", {"-snap"}, "e.png", 0, 0, ""},
        // The picture's extension counts in any case, and ".jpeg" is a JPEG.
        {"snapshot named as a JPEG in capitals", {"-snap"}, "f.JPG", 0, 0, ""},
        {"snapshot named as a PNG in capitals", {"-snap"}, "g.PNG", 0, 0, ""},
        {"snapshot named .jpeg", {"-snap"}, "h.jpeg", 0, 0, ""},
        {"snapshot named .Jpeg", {"-snap"}, "i.Jpeg", 0, 0, ""},
    };
    fs::create_directories(dir / "snap");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path out = dir / "snap" / c.output;
        std::vector<std::string> args = {In("noisy.jpg")};
        args.insert(args.end(), c.action.begin(), c.action.end());
        args.insert(args.end(), {"-o", out.string(), "-l", (dir / (std::string(c.output) + ".log")).string()});
        Ran r;
        {
            std::optional<WriteLimit> limit;
            if (c.limit != 0)
                limit.emplace(c.limit);
            r = RunBuilt(args);
        }
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.message.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(fs::exists(out), c.code == 0);
    }
    EXPECT_EQ(Names(dir / "snap"), (std::vector<std::string>{"e.png", "f.JPG", "g.PNG", "h.jpeg", "i.Jpeg"}))
        << "files left beside the outputs";
    // Each is the picture its name says.
    const std::string jpeg("\xFF\xD8\xFF", 3), png("\x89PNG", 4);
    for (const auto& [name, magic] : {std::pair{"e.png", png}, std::pair{"f.JPG", jpeg}, std::pair{"g.PNG", png},
                                      std::pair{"h.jpeg", jpeg}, std::pair{"i.Jpeg", jpeg}}) {
        std::ifstream in(dir / "snap" / name, std::ios::binary);
        std::string head(magic.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, magic) << name;
    }
}

}  // namespace
