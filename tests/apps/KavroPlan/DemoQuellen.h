// The demo's four items as KavroDemo takes them, made small by Debian's
// ffmpeg: two one-frame still pictures and two clips of eight and six
// seconds (as long as the demo's own, so a block of them plays on while a
// test looks), MPEG-2 program streams as the demo makes them; KavroDemo sends
// each to the device as a send does, so they must be real streams.
#pragma once

#include "devicelink/MediaTools.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {

// The clips' lengths at 25 frames a second, as the device measures them.
constexpr int kTestclipFrames = 200;
constexpr int kMandelbrotFrames = 150;

// The items "101:p:Testbild:<ordner>/0101.mpg" ... (empty when ffmpeg failed).
inline std::vector<std::string> demoQuellen(const std::filesystem::path& ordner) {
    namespace fs = std::filesystem;
    fs::create_directories(ordner);
    const auto bild = [&](const char* quelle, const char* datei) {
        return devicelink::test::ffmpeg({"-f", "lavfi", "-i", quelle, "-frames:v", "1", "-c:v", "mpeg2video", "-f", "vob"},
                                        ordner / datei);
    };
    const auto clip = [&](const char* quelle, int frames, const char* datei) {
        const std::string sekunden = std::to_string(frames / 25);
        return devicelink::test::ffmpeg({"-f", "lavfi", "-i", quelle, "-f", "lavfi", "-i",
                                         "sine=frequency=440:sample_rate=48000", "-t", sekunden, "-c:v", "mpeg2video",
                                         "-c:a", "mp2", "-f", "vob"},
                                        ordner / datei);
    };
    if (!bild("testsrc=size=352x288:rate=25", "0101.mpg") || !bild("smptebars=size=352x288:rate=25", "0102.mpg") ||
        !clip("testsrc2=size=352x288:rate=25", kTestclipFrames, "0103.mpg") ||
        !clip("mandelbrot=size=352x288:rate=25", kMandelbrotFrames, "0104.mpg"))
        return {};
    return {"101:p:Testbild:" + (ordner / "0101.mpg").string(), "102:p:Farbbalken:" + (ordner / "0102.mpg").string(),
            "103:c:Testclip:" + (ordner / "0103.mpg").string(), "104:c:Mandelbrot:" + (ordner / "0104.mpg").string()};
}

}  // namespace kavro::kavroplan::test
