// The KavroConv program as its callers see it: exit status, standard output,
// standard error and the log. The binary is copied into a scratch folder so
// that its default log lands there.
#include "ConvTestSupport.h"
#include "tools/conv/Options.h"

using namespace kavro::conv;
using namespace kavro::conv::test;
namespace fs = std::filesystem;

namespace {

struct Program {
    fs::path dir;
    fs::path binary;
};

Program CopyProgram()
{
    Program p{ScratchDir(), {}};
    p.binary = p.dir / "KavroConv";
    fs::copy_file(fs::path(KAVRO_BIN_DIR) / "tools/conv/KavroConv", p.binary);
    return p;
}

kavro::platform::ProcessResult RunProgram(const Program& p, const std::vector<std::string>& args)
{
    kavro::platform::RunOptions options;
    options.workDir = p.dir;
    auto result = kavro::platform::runProcess(p.binary, args, options);
    EXPECT_TRUE(result) << result.error().text;
    return result ? *result : kavro::platform::ProcessResult{};
}

}  // namespace

TEST(ConvProgram, NoArgumentsPrintsUsageAndLogsHeaderAndCommandLine)
{
    const Program p = CopyProgram();
    WriteAll(p.dir / "KavroConv.log", "earlier run\n");
    const auto r = RunProgram(p, {});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, UsageText("1.3.03"));
    EXPECT_EQ(r.err, "");
    // Not truncated in this case: appended.
    EXPECT_EQ(ReadAll(p.dir / "KavroConv.log"),
              "earlier run\nKavro - KavroConv ver1.3.03\n\nCommand line:\n" + p.binary.string() + "\n");
}

TEST(ConvProgram, VersionWithoutLineEndAndWithoutLog)
{
    const Program p = CopyProgram();
    const auto r = RunProgram(p, {"-v"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1.3.03");
    EXPECT_FALSE(fs::exists(p.dir / "KavroConv.log"));
}

TEST(ConvProgram, MissingInputStopsWithItsCode)
{
    const Program p = CopyProgram();
    WriteAll(p.dir / "KavroConv.log", "earlier run\n");
    const auto r = RunProgram(p, {"no such.mpg", "-conv"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "\n--> ERROR 0x0003 (couldn't open input file 'no such.mpg')\n");
    EXPECT_EQ(ReadAll(p.dir / "KavroConv.log"),
              "Kavro - KavroConv ver1.3.03\n\nCommand line:\n" + p.binary.string() +
                  " \"no such.mpg\" -conv\n\n--> ERROR 0x0003 (couldn't open input file 'no such.mpg')\n");
}

TEST(ConvProgram, BadLogoHeaderExitsWith1300)
{
    const Program p = CopyProgram();
    WriteAll(p.dir / "bad.elg", "XL\x01\x01\x10\x00");
    const auto r = RunProgram(p, {"bad.elg", "-logo", "-l", "run.log"});
    // The status byte is 0x14; the runner takes the full code from the "ExitCode=" line.
    EXPECT_EQ(r.exitCode, 1300);
    EXPECT_TRUE(r.err.starts_with("\n--> ERROR 0x0514 (Logo file has unexpected Header)\n")) << r.err;
    const std::string log = ReadAll(p.dir / "run.log");
    EXPECT_TRUE(log.ends_with("\n\n--> ERROR 0x0514 (Logo file has unexpected Header)\n")) << log;
    EXPECT_EQ(log.find("--> Done"), std::string::npos);
}

TEST(ConvProgram, ReplacePatchesInPlaceAndEndsDone)
{
    const Program p = CopyProgram();
    const std::string header("\x00\x00\x01\xB3\x78\x04\x38\x13", 8);
    WriteAll(p.dir / "hd.m2v", header + "xyz" + header);
    const auto r = RunProgram(p, {"hd.m2v", "-replace"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n--> Done\n");
    const std::string patched("\x00\x00\x01\xB3\x78\x04\x38\x33", 8);
    EXPECT_EQ(ReadAll(p.dir / "hd.m2v"), patched + "xyz" + patched);
    const std::string log = ReadAll(p.dir / "KavroConv.log");
    EXPECT_NE(log.find("\nSettings:\n- Action: \n\n\n--> Done\n\n"), std::string::npos) << log;
}

TEST(ConvProgram, CarouselTakesAFolderWithoutProbe)
{
    const Program p = CopyProgram();
    std::filesystem::create_directory(p.dir / "web");
    WriteAll(p.dir / "web" / "index.html", "<html></html>");
    const auto r = RunProgram(p, {"web", "-dsmcc"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.out.ends_with("\n--> Done\n"));
    EXPECT_GT(std::filesystem::file_size(p.dir / "web.hex"), 0u);
    const std::string log = ReadAll(p.dir / "KavroConv.log");
    EXPECT_NE(log.find("\nInput:\n- Path: web\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("call of ffmpeg"), std::string::npos);
}

// Each run on a folder is a new version of its carousel, also for a folder
// whose name holds commas (the state file's separator): its line is found
// again, counted up and kept once, and a folder named like its first part
// keeps a count of its own. The version is read back from the carousel.
TEST(ConvProgram, CarouselVersionsCountOnForFoldersNamedWithCommas)
{
    const Program p = CopyProgram();
    for (const char* folder : {"we", "we,b", "we,b,2024"}) {
        std::filesystem::create_directory(p.dir / folder);
        WriteAll(p.dir / folder / "index.html", "<html></html>");
    }
    WriteAll(p.dir / "dsmcc.csv", "we,5\nwe,b,7\nother,3\n");
    const struct Run {
        const char* folder;
        int version;
    } runs[] = {{"we,b", 8}, {"we,b", 9}, {"we", 6}, {"we,b,2024", 0}, {"we,b,2024", 1}, {"we,b", 10}};
    for (const Run& run : runs) {
        SCOPED_TRACE(std::string(run.folder) + " run for version " + std::to_string(run.version));
        const auto r = RunProgram(p, {run.folder, "-dsmcc", "-o", "out.hex"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string carousel = ReadAll(p.dir / "out.hex");
        ASSERT_GE(carousel.size(), 8192u);
        // The DSI's transaction id carries the low six bits of the version
        // in bits 16 to 21 and toggles bit 0 with every version.
        const unsigned id = static_cast<unsigned char>(carousel[12]) << 24 |
                            static_cast<unsigned char>(carousel[13]) << 16 |
                            static_cast<unsigned char>(carousel[14]) << 8 | static_cast<unsigned char>(carousel[15]);
        EXPECT_EQ((id >> 16) & 0x3F, static_cast<unsigned>(run.version));
        EXPECT_EQ(id & 1, static_cast<unsigned>(run.version & 1));
    }
    EXPECT_EQ(ReadAll(p.dir / "dsmcc.csv"), "we,6\nwe,b,10\nother,3\nwe,b,2024,1\n");
}

// The state file holds one line per folder: a folder whose name holds a line
// end cannot be counted, so its run stops before it writes a carousel, and
// the other folders' lines stay as they were.
TEST(ConvProgram, CarouselOfAFolderNamedWithALineEndIsRefused)
{
    const Program p = CopyProgram();
    for (const char* folder : {"nl\nx", "cr\rx"}) {
        SCOPED_TRACE(folder);
        std::filesystem::create_directory(p.dir / folder);
        WriteAll(p.dir / folder / "index.html", "<html></html>");
        WriteAll(p.dir / "dsmcc.csv", "x,57\n");
        const auto r = RunProgram(p, {folder, "-dsmcc", "-o", "out.hex"});
        EXPECT_EQ(r.exitCode, 0x0424) << r.err;
        EXPECT_NE(r.err.find("--> ERROR 0x0424 (couldn't update the carousel's state file: the folder's name holds a "
                             "line end: '" + std::string(folder) + "')"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(ReadAll(p.dir / "dsmcc.csv"), "x,57\n");
        EXPECT_FALSE(fs::exists(p.dir / "out.hex"));
    }
}

// A run killed while it wrote the new count left it under its temporary
// name; the next run, holding the lock no writer works without, removes it
// and nothing else.
TEST(ConvProgram, CarouselRemovesTheCountAKilledRunLeft)
{
    const Program p = CopyProgram();
    std::filesystem::create_directory(p.dir / "web");
    WriteAll(p.dir / "web" / "index.html", "<html></html>");
    WriteAll(p.dir / "dsmcc.csv", "web,4\n");
    WriteAll(p.dir / ".dsmcc.csv.tmp-Ab3xYz", "web,5\n");
    WriteAll(p.dir / ".dsmcc.csv.tmp-notours", "kept");
    WriteAll(p.dir / ".other.csv.tmp-Ab3xYz", "kept");
    const auto r = RunProgram(p, {"web", "-dsmcc"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadAll(p.dir / "dsmcc.csv"), "web,5\n");
    EXPECT_FALSE(fs::exists(p.dir / ".dsmcc.csv.tmp-Ab3xYz"));
    EXPECT_TRUE(fs::exists(p.dir / ".dsmcc.csv.tmp-notours"));
    EXPECT_TRUE(fs::exists(p.dir / ".other.csv.tmp-Ab3xYz"));
}

TEST(DeriveOutputName, ExtensionByActionAndCaseSensitiveCompare)
{
    struct Case { const char* input; const char* action; const char* output; };
    const Case cases[] = {
        {"clip.avi", "conv", "clip.mpg"},      {"clip.mpg", "conv", "clip_new.mpg"},
        {"pic.png", "logo", "pic.ELG"},        {"web", "dsmcc", "web.hex"},
        {"CLIP.MPG", "conv", "CLIP.mpg"},      {"C:\\my.dir\\clip", "conv", "C:\\my.mpg"},
        {"clip.mpg", "snap", "clip.jpg"},      {"logo.ELG", "logo", "logo_new.ELG"},
        {"a.b/clip", "check", "a.mpg"},        {"x.jpgz", "snap", "x_new.jpg"},
    };
    for (const auto& c : cases) {
        Settings s;
        s.doSnapshot = std::string(c.action) == "snap";
        s.doLogo = std::string(c.action) == "logo";
        s.doDsmcc = std::string(c.action) == "dsmcc";
        InputInfo in;
        in.path = c.input;
        DeriveOutputName(s, in);
        EXPECT_EQ(s.outputFile, c.output) << c.input << ' ' << c.action;
    }
}
