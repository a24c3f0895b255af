/*
 * Makes small media files on demand by running ffmpeg with a stored argument list, and reads
 * properties of media files back through ffprobe. Fixture() looks for the file in a per-process
 * temporary folder first and encodes only when it is absent, so the files on disk are the cache
 * that tests share. Both tools are started through RunProgram(). A global gtest environment
 * deletes the folder once the tests are over.
 */
#include "support/MediaFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/Process.h"

namespace kavro::mux::test {

namespace {

namespace fs = std::filesystem;

class FixtureCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        // With an error_code, a folder that can't be deleted doesn't throw out of the teardown. If
        // no test asked for a fixture, FixtureFolder() creates the folder here and it is removed
        // at once.
        std::error_code ec;
        fs::remove_all(FixtureFolder(), ec);
    }
};

// This runs during static initialisation, so the environment is registered before the tests start.
// gtest owns the object and deletes it; nothing here may do so.
[[maybe_unused]] const auto* const kCleanup = ::testing::AddGlobalTestEnvironment(new FixtureCleanup);

// Holds the arguments that go between the common options and the output path, both added by
// Fixture(). The testsrc and sine sources are endless by default, so a recipe needs -t, a source
// duration or -frames:v to finish. Recipes without an output -f, such as tone.mp3 and pic.jpg,
// leave the format to the file extension, so renaming them can change what is made.
const std::map<std::string, std::vector<std::string>>& Recipes()
{
    static const std::map<std::string, std::vector<std::string>> recipes = {
        {"h264_ac3.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "2", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-x264opts",
          "keyint=25:nal-hrd=vbr:pic_struct=1:bitrate=300:vbv-maxrate=300:vbv-bufsize=300", "-c:a", "ac3", "-b:a",
          "96k", "-f", "mpegts"}},
        {"h264_mp2.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "mp2",
          "-f", "mpegts"}},
        {"h265_mp2.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "1", "-c:v", "libx265", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-x265-params",
          "keyint=25:log-level=error", "-c:a", "mp2", "-f", "mpegts"}},
        {"h264.m2ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "ac3",
          "-f", "mpegts", "-mpegts_m2ts_mode", "1"}},
        // Long enough for dozens of 64 KiB chunks.
        {"h264_mp2_long.ts",
         {"-f", "lavfi", "-i", "testsrc=size=352x288:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "6", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "3M", "-pix_fmt", "yuv420p", "-g", "25",
          "-c:a", "mp2", "-f", "mpegts"}},
        // Its streams on other PIDs (0x200, 0x201), as a second clip joined behind another has them.
        {"h264_ac3_pid200.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "1", "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p", "-g", "25", "-c:a", "ac3",
          "-mpegts_start_pid", "0x200", "-f", "mpegts"}},
        {"mpeg2_mp2.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "1", "-c:v", "mpeg2video", "-c:a", "mp2", "-f", "mpegts"}},
        // Audio only, as ffmpeg's muxer packs it: several frames in each PES packet.
        {"mp2_audio.ts",
         {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:a", "mp2", "-f", "mpegts"}},
        {"ac3_audio.ts",
         {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:a", "ac3", "-f", "mpegts"}},
        {"tone.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "1", "-c:a", "libmp3lame"}},
        // Longer sound at 44.1 kHz, which KavroMux makes 48 kHz MP2.
        {"tone12s.mp3", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "12", "-c:a", "libmp3lame"}},
        // 50 pictures a second, 4 s: counted at its own rate it is 200 pictures.
        {"h264_720p50.ts",
         {"-f", "lavfi", "-i", "testsrc=size=1280x720:rate=50", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
          "-t", "4", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g", "50", "-c:a", "mp2",
          "-f", "mpegts"}},
        // Phone clips: 10 s of pictures whose sound starts 0.5 s after them, or
        // whose sound runs 0.5 s on past the last picture.
        {"h264_sound_late.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=10", "-itsoffset", "0.5", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=48000:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
          "yuv420p", "-g", "25", "-c:a", "mp2", "-f", "mpegts"}},
        {"h264_sound_longer.ts",
         {"-f", "lavfi", "-i", "testsrc=size=176x144:rate=25:duration=10", "-f", "lavfi", "-i",
          "sine=frequency=440:sample_rate=48000:duration=10.5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt",
          "yuv420p", "-g", "25", "-c:a", "mp2", "-f", "mpegts"}},
        {"pic.jpg", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=1", "-frames:v", "1"}},
        {"pic.png", {"-f", "lavfi", "-i", "testsrc=size=200x200:rate=1", "-frames:v", "1"}},
    };
    return recipes;
}

}  // namespace

// The process id in the name keeps test executables that run at the same time from deleting each
// other's files.
std::string FixtureFolder()
{
    static const std::string folder = [] {
        const fs::path p = fs::temp_directory_path() / ("kavromux-fixtures-" + std::to_string(::getpid()));
        // An existing folder is accepted. A real failure throws, which leaves the static unset, so
        // the next call tries again.
        fs::create_directories(p);
        return p.string();
    }();
    return folder;
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args)
{
    ProgramRun r;
    const auto run = kavro::platform::runProcess(program, args);
    // If the process could not be run, exitCode keeps its default of -1 and err holds the reason,
    // so a caller that compares with 0 handles this like a failed program.
    if (!run) {
        r.err = run.error().text;
        return r;
    }
    r.exitCode = run->exitCode;
    r.out = run->out;
    r.err = run->err;
    return r;
}

// Failures are recorded as non-fatal gtest failures and the path is returned all the same, so the
// calling test carries on and may get a path with no file behind it.
std::string Fixture(const std::string& name)
{
    const std::string path = FixtureFolder() + "/" + name;
    if (fs::exists(path))
        return path;
    const auto recipe = Recipes().find(name);
    if (recipe == Recipes().end()) {
        ADD_FAILURE() << "no recipe for fixture " << name;
        return path;
    }
    // "-v error" limits ffmpeg's messages to errors, which keeps the failure text below short, and
    // "-y" stops it from asking before it overwrites. The path must come last, because ffmpeg
    // applies options to the file named after them.
    std::vector<std::string> args = {"-v", "error", "-y"};
    args.insert(args.end(), recipe->second.begin(), recipe->second.end());
    args.push_back(path);
    const ProgramRun r = RunProgram("ffmpeg", args);
    if (r.exitCode != 0)
        ADD_FAILURE() << "ffmpeg could not make " << name << ": " << r.err;
    return path;
}

std::string KavroMuxPath()
{
    return std::string(KAVRO_BIN_DIR) + "/tools/mux/KavroMux";
}

// An empty result means that ffprobe printed nothing, which includes the case where it could not
// be run; the exit code is not passed on.
std::string Probe(const std::string& file, const std::string& streamType, const std::string& entry,
                  bool countFrames)
{
    std::vector<std::string> args = {"-v", "error"};
    // Fields such as nb_read_frames are only filled in when ffprobe reads the frames, which takes
    // longer, so the caller has to ask for it.
    if (countFrames)
        args.push_back("-count_frames");
    // "v" becomes "v:0", the first video stream. Format entries belong to no stream and need no
    // selector.
    if (!streamType.empty()) {
        args.push_back("-select_streams");
        args.push_back(streamType + ":0");
    }
    // These writer options drop the section lines and the key, so "nb_read_frames=50" is printed
    // as "50".
    args.insert(args.end(), {"-show_entries", entry, "-of", "default=noprint_wrappers=1:nokey=1", file});
    std::string out = RunProgram("ffprobe", args).out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    // Only the first line is kept: "25/1\n25/1" gives "25/1".
    const auto nl = out.find('\n');
    return nl == std::string::npos ? out : out.substr(0, nl);
}

// Unlike Probe(), this keeps the output as printed, final newline included, and has ffprobe count
// frames on each call.
std::string ProbeAll(const std::string& file, const std::string& entries)
{
    return RunProgram("ffprobe", {"-v", "error", "-count_frames", "-show_entries", entries, "-of",
                                  "default=noprint_wrappers=1:nokey=1", file})
        .out;
}

}  // namespace kavro::mux::test
