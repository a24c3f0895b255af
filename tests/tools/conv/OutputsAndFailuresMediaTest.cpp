// KavroConv as built, on inputs made here with ffmpeg and outputs into an
// ordinary, a read-only and a full folder (a write limit): each case with its
// exit code, its message and the files it leaves. What the program writes by
// default passes its own check; a folder that takes no output is an output
// error naming the folder and the system's reason; an input ffmpeg cannot
// read is an input error; nothing is left beside the output, and the run's
// work folder is gone with it.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "ConvTestSupport.h"
#include "platform/Process.h"
#include "tests/tools/support/UnwritableFolder.h"

namespace fs = std::filesystem;
using namespace kavro;
using kavro::conv::test::MakeMedia;
using kavro::conv::test::ReadAll;
using kavro::conv::test::WriteAll;
using kavro::tools::test::UnwritableFolder;
using kavro::tools::test::WriteLimit;

namespace {

struct Ran {
    int code = -1;
    std::string out;
    std::string err;
    bool workFolderLeft = true;
};

// The run's own folders in the user's work folder ("<pid>.XXXXXX").
bool WorkFolderOf(int pid)
{
    std::error_code ec;
    const fs::path base = fs::temp_directory_path() / ("kavro-work-" + std::to_string(::geteuid()));
    for (const auto& e : fs::directory_iterator(base, ec))
        if (e.path().filename().string().rfind(std::to_string(pid) + ".", 0) == 0)
            return true;
    return false;
}

Ran RunBuilt(const std::vector<std::string>& args,
             const fs::path& program = fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv")
{
    int pid = 0;
    platform::RunOptions options;
    options.timeout = std::chrono::seconds(300);
    options.started = [&pid](int p) { pid = p; };
    // Started as a user starts it: in the temporary folder where the check looks.
    options.extraEnv = {"TMPDIR=" + fs::temp_directory_path().string()};
    const auto r = platform::runProcess(program, args, options);
    if (!r)
        return {};
    return {r->exitCode, r->out, r->err, pid != 0 && WorkFolderOf(pid)};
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

class ConvOutputs : public ::testing::Test {
protected:
    static fs::path dir;
    static bool webpMade;

    static void SetUpTestSuite()
    {
        dir = fs::temp_directory_path() / ("kavroconv_outputs_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "in");
        MakeMedia(dir / "in/pic.jpg", {"-f", "lavfi", "-i", "testsrc=size=720x576", "-frames:v", "1"});
        MakeMedia(dir / "in/clip.ts", {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                                       "sine=sample_rate=48000", "-t", "0.4", "-c:v", "libx264", "-preset",
                                       "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "ac3"});
        WriteAll(dir / "in/empty.txt", "");  // a text logo of no text: convert refuses it
        // The same stream with its first 100 bytes cut: it starts mid-packet.
        WriteAll(dir / "in/cut.ts", ReadAll(dir / "in/clip.ts").substr(100));
        // An animated WebP, which ffmpeg writes but cannot decode.
        webpMade = kavro::conv::test::Tool("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                      "testsrc=size=160x120:rate=10", "-t", "0.5", "-loop", "0",
                                                      (dir / "in/anim.webp").string()})
                       .has_value();
    }
    static void TearDownTestSuite() { fs::remove_all(dir); }

    static std::string In(const std::string& name) { return (dir / "in" / name).string(); }
    static std::string Log() { return (dir / "run.log").string(); }
};

fs::path ConvOutputs::dir;
bool ConvOutputs::webpMade = false;

// The default of a still (no "-f") is one the check takes, as a PAL still is.
TEST_F(ConvOutputs, StillWithoutFormatPassesItsOwnCheck)
{
    const fs::path out = dir / "still";
    fs::create_directories(out);
    const Ran made = RunBuilt({In("pic.jpg"), "-still", "-o", (out / "still.mpg").string(), "-l", Log()});
    ASSERT_EQ(made.code, 0) << made.err;
    EXPECT_NE(ReadAll(Log()).find("- Video: 720x576; DAR 1.33333"), std::string::npos) << ReadAll(Log());
    EXPECT_EQ(Names(out), std::vector<std::string>{"still.mpg"});
    for (const char* format : {"", "PAL"}) {
        std::vector<std::string> args = {(out / "still.mpg").string(), "-check", "-l", Log()};
        if (*format)
            args.insert(args.end(), {"-f", format});
        const Ran checked = RunBuilt(args);
        EXPECT_EQ(checked.code, 0) << format << checked.err;
        EXPECT_NE(checked.out.find("MPEG2 SD (720x576; DAR 4:3); mp2\n\nInput seems to be valid"), std::string::npos)
            << checked.out;
    }
}

TEST_F(ConvOutputs, FailuresNameTheirCauseAndLeaveNothing)
{
    const UnwritableFolder readOnly(dir / "ro");
    if (readOnly.reason().empty())
        GTEST_SKIP() << "no folder here refuses a new file";
    // A still's whole size, so that a limit one byte below it lets the
    // encoded frame through and stops the output.
    const fs::path sized = dir / "sized";
    fs::create_directories(sized);
    ASSERT_EQ(RunBuilt({In("pic.jpg"), "-still", "-f", "PAL", "-o", (sized / "s.mpg").string(), "-l", Log()}).code, 0);
    const auto stillSize = fs::file_size(sized / "s.mpg");

    const std::string tooLarge = std::strerror(EFBIG);
    enum class Folder { Ordinary, ReadOnly, Full };
    const struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> action;
        std::string output;  // file name in the case's folder
        Folder folder;
        std::uintmax_t limit;
        int code;
        std::string message;  // on standard error
    } cases[] = {
        {"conv into a read-only folder", In("clip.ts"), {"-conv", "-f", "PAL"}, "o.mpg", Folder::ReadOnly, 0, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + readOnly.path().string() + ": " + readOnly.reason() + ")"},
        {"still into a read-only folder", In("pic.jpg"), {"-still", "-f", "PAL"}, "o.mpg", Folder::ReadOnly, 0,
         0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + readOnly.path().string() + ": " + readOnly.reason() + ")"},
        {"snapshot into a read-only folder", In("clip.ts"), {"-snap"}, "o.jpg", Folder::ReadOnly, 0, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + readOnly.path().string() + ": " + readOnly.reason() + ")"},
        {"conv into a full folder", In("clip.ts"), {"-conv", "-f", "PAL"}, "o.mpg", Folder::Full, 32768, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: " + (dir / "Full conv").string() + ": " + tooLarge + ")"},
        {"still into a full folder", In("pic.jpg"), {"-still", "-f", "PAL"}, "o.mpg", Folder::Full, stillSize - 1,
         0x0420, "--> ERROR 0x0420 (couldn't open output file: " + (dir / "Full still").string() + ": "},
        {"animated WebP", In("anim.webp"), {"-still", "-f", "PAL"}, "o.mpg", Folder::Ordinary, 0, 0x0003,
         "--> ERROR 0x0003 (couldn't open input file '" + In("anim.webp") + "')"},
        {"a TS cut mid-packet", In("cut.ts"), {"-check"}, "", Folder::Ordinary, 0, 0x0500,
         "--> ERROR 0x0500 (Check failed: TS packet sync missing at the start)"},
        {"the same TS whole", In("clip.ts"), {"-check"}, "", Folder::Ordinary, 0, 0, ""},
        // Neither the logo nor its picture (the output's name + ".png").
        {"text logo of an empty text", In("empty.txt"), {"-logo"}, "x4.elg", Folder::Ordinary, 0, 0x1021,
         "--> ERROR 0x1021 (while running imagemagick)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.input == In("anim.webp") && !webpMade) {
            ADD_FAILURE() << "ffmpeg could not make an animated WebP";
            continue;
        }
        fs::path folder = readOnly.path();
        if (c.folder != Folder::ReadOnly) {
            folder = dir / (std::string(c.folder == Folder::Full ? "Full " : "Ordinary ") +
                            (c.folder == Folder::Full ? std::string(c.action[0]).substr(1) : c.name));
            fs::create_directories(folder);
        }
        std::vector<std::string> args = {c.input};
        args.insert(args.end(), c.action.begin(), c.action.end());
        if (!c.output.empty())
            args.insert(args.end(), {"-o", (folder / c.output).string()});
        args.insert(args.end(), {"-l", Log()});
        Ran r;
        {
            std::optional<WriteLimit> limit;
            if (c.limit != 0)
                limit.emplace(c.limit);
            r = RunBuilt(args);
        }
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.message.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        if (c.folder == Folder::Full) {
            EXPECT_NE(r.err.find(tooLarge), std::string::npos) << r.err;
        }
        if (c.folder == Folder::ReadOnly) {
            EXPECT_FALSE(fs::exists(folder / c.output));
        } else {
            EXPECT_EQ(Names(folder), std::vector<std::string>{}) << "files left beside the output";
        }
        EXPECT_FALSE(r.workFolderLeft) << "the run's work folder stayed";
        EXPECT_EQ(Names(dir / "in").size(), 5u - (webpMade ? 0u : 1u)) << "files left beside the input";
    }
}

// No file of a run is written over what the run reads: an output named like
// the input (or, for a carousel, like a web file of its folder) is refused
// before anything is made; a log named so would empty it at once, so the run
// goes on without a log. However the name is spelt, the operator's files stay.
TEST_F(ConvOutputs, NoInputIsWrittenOver)
{
    const fs::path own = dir / "own";
    fs::create_directories(own);
    // A copy of the program: a carousel's versions are counted beside it.
    const fs::path program = own / "KavroConv";
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv", program);
    const struct Case {
        const char* name;
        const char* input;
        std::vector<std::string> args;  // "@" stands for the run's folder spelt anew
        int code;
        std::string message;
        std::vector<std::string> made;  // beside the inputs
    } cases[] = {
        {"still over its picture", "pic.jpg", {"-still", "-o", "@pic.jpg"}, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: @pic.jpg (the input file itself))", {}},
        {"snapshot over its picture", "pic.jpg", {"-snap", "-o", "@pic.jpg"}, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: @pic.jpg (the input file itself))", {}},
        {"text logo over its text", "logo.txt", {"-logo", "-o", "@logo.txt"}, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: @logo.txt (the input file itself))", {}},
        {"text logo's picture over the input", "pic.png", {"-logo", "-text", "Kavro", "-o", "@pic"}, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: @pic.png (the input file itself))", {}},
        {"carousel over a web file", "web", {"-dsmcc", "-o", "@web/index.html"}, 0x0420,
         "--> ERROR 0x0420 (couldn't open output file: @web/index.html (the input file itself))", {}},
        {"snapshot's log over its picture", "pic.jpg", {"-snap", "-o", "@thumb.jpg", "-l", "@pic.jpg"}, 0,
         "--> ERROR 0x1010 (couldn't open log file '@pic.jpg')", {"thumb.jpg"}},
        {"text logo's log over its text", "logo.txt", {"-logo", "-o", "@logo.elg", "-l", "@logo.txt"}, 0,
         "--> ERROR 0x1010 (couldn't open log file '@logo.txt')", {"logo.elg", "logo.elg.png"}},
        {"carousel's log over a web file", "web", {"-dsmcc", "-o", "@web.hex", "-l", "@web/style.css"}, 0,
         "--> ERROR 0x1010 (couldn't open log file '@web/style.css')", {"web.hex"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = own / c.name;
        fs::create_directories(folder / "web");
        fs::copy_file(In("pic.jpg"), folder / "pic.jpg");
        fs::copy_file(In("pic.jpg"), folder / "pic.png");
        WriteAll(folder / "logo.txt", "Kavro");
        WriteAll(folder / "web/index.html", "<html>Kavro</html>");
        WriteAll(folder / "web/style.css", "body{}");
        const std::string picture = ReadAll(folder / "pic.jpg");
        const std::string spelt = (folder / ".." / c.name).string() + "/";
        std::vector<std::string> args = {(folder / c.input).string()};
        for (const std::string& a : c.args)
            args.push_back(a.starts_with("@") ? spelt + a.substr(1) : a);
        if (std::find(args.begin(), args.end(), "-l") == args.end())
            args.insert(args.end(), {"-l", Log()});
        const Ran r = RunBuilt(args, program);
        EXPECT_EQ(r.code, c.code) << r.err;
        std::string message = c.message;
        message.replace(message.find('@'), 1, spelt);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_TRUE(ReadAll(folder / "pic.jpg") == picture) << "the picture changed";
        EXPECT_TRUE(ReadAll(folder / "pic.png") == picture) << "the picture changed";
        EXPECT_EQ(ReadAll(folder / "logo.txt"), "Kavro");
        EXPECT_EQ(ReadAll(folder / "web/index.html"), "<html>Kavro</html>");
        EXPECT_EQ(ReadAll(folder / "web/style.css"), "body{}");
        EXPECT_EQ(Names(folder / "web"), (std::vector<std::string>{"index.html", "style.css"}));
        std::vector<std::string> expected = {"logo.txt", "pic.jpg", "pic.png", "web"};
        expected.insert(expected.end(), c.made.begin(), c.made.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(folder), expected);
        EXPECT_FALSE(r.workFolderLeft) << "the run's work folder stayed";
    }
}

// A logo file's place is changed in the file itself: it is read whole before
// the new one is written, so naming it as the output is no loss.
TEST_F(ConvOutputs, LogoFileIsMovedInPlace)
{
    const fs::path folder = dir / "inplace";
    fs::create_directories(folder);
    WriteAll(folder / "logo.txt", "Kavro");
    const std::string logo = (folder / "logo.elg").string();
    const Ran made = RunBuilt({(folder / "logo.txt").string(), "-logo", "-o", logo, "-l", Log()});
    ASSERT_EQ(made.code, 0) << made.err;
    const std::string before = ReadAll(logo);
    const Ran moved = RunBuilt({logo, "-logo", "-top", "7", "-o", (folder / "." / "logo.elg").string(), "-l", Log()});
    EXPECT_EQ(moved.code, 0) << moved.err;
    const std::string after = ReadAll(logo);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(static_cast<unsigned char>(after[8]) | static_cast<unsigned char>(after[9]) << 8, 7) << "top";
    EXPECT_TRUE(after.substr(16) == before.substr(16)) << "the logo's picture changed";
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"logo.elg", "logo.elg.png", "logo.txt"}));
}

// A run killed while ffmpeg writes leaves its hidden work file; the next run
// into that folder removes it, and leaves the work of a running process.
TEST_F(ConvOutputs, NextRunRemovesWhatAKilledRunLeft)
{
    const fs::path out = dir / "killed";
    fs::create_directories(out);
    // A process that has ended: this test's own child, run and reaped.
    int ended = 0;
    platform::RunOptions options;
    options.started = [&ended](int p) { ended = p; };
    ASSERT_TRUE(platform::runProcess("true", {}, options));
    const std::string stale = ".o~" + std::to_string(ended) + "~part.mpg";
    const std::string live = ".o~" + std::to_string(::getpid()) + "~part.mpg";
    WriteAll(out / stale, "half a stream");
    WriteAll(out / live, "a stream in the making");
    const Ran r = RunBuilt({In("clip.ts"), "-snap", "-o", (out / "thumb.jpg").string(), "-l", Log()});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Names(out), (std::vector<std::string>{live, "thumb.jpg"}));
    // A logo file and a carousel are made whole in memory and written under
    // a work name too; so is a text logo's picture.
    for (const std::string& left : {".logo.elg~" + std::to_string(ended) + "~part.png",
                                    ".logo~" + std::to_string(ended) + "~part.elg",
                                    ".web~" + std::to_string(ended) + "~part.hex"})
        WriteAll(out / left, "half a file");
    WriteAll(dir / "logo.txt", "Kavro");
    const Ran logo = RunBuilt({(dir / "logo.txt").string(), "-logo", "-o", (out / "logo.elg").string(), "-l", Log()});
    EXPECT_EQ(logo.code, 0) << logo.err;
    fs::create_directories(dir / "killed-web");
    WriteAll(dir / "killed-web/index.html", "<html>Kavro</html>");
    // A copy of the program: a carousel's versions are counted beside it.
    const fs::path program = dir / "killed-bin/KavroConv";
    fs::create_directories(program.parent_path());
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv", program);
    const Ran carousel =
        RunBuilt({(dir / "killed-web").string(), "-dsmcc", "-o", (out / "web.hex").string(), "-l", Log()}, program);
    EXPECT_EQ(carousel.code, 0) << carousel.err;
    EXPECT_EQ(Names(out), (std::vector<std::string>{live, "logo.elg", "logo.elg.png", "thumb.jpg", "web.hex"}));
}

}  // namespace
