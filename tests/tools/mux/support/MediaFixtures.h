#pragma once
// Tiny media made with the real ffmpeg at test time (small sizes, a second or
// two), once per test executable, in a folder removed at the end.
#include <string>
#include <vector>

namespace kavro::mux::test {

// The path of the named fixture, made on first use:
//   "h264_ac3.ts"  H.264 176x144 25 fps 2 s, AC-3 audio
//   "h264_mp2.ts"  H.264 176x144 25 fps 1 s, MP2 audio
//   "h265_mp2.ts"  H.265 176x144 25 fps 1 s, MP2 audio
//   "mpeg2_mp2.ts" MPEG-2 video 176x144 25 fps 1 s, MP2 audio
//   "h264_mp2_long.ts" H.264 352x288 25 fps 6 s at 3 Mbit/s, MP2 audio
//   "h264.m2ts"    H.264 1 s with AC-3 audio, in 192-byte packets
//   "mp2_audio.ts" 10 s of MP2 audio alone;  "ac3_audio.ts" 2 s of AC-3 alone
//   "tone.mp3"     1 s of sine, MPEG-1 Layer III with an ID3v2 tag
//   "tone12s.mp3"  12 s of sine at 44.1 kHz, MPEG-1 Layer III
//   "h264_720p50.ts" H.264 1280x720 50 fps 4 s, MP2 audio
//   "h264_sound_late.ts"   H.264 176x144 25 fps 10 s, MP2 audio from 0.5 s on (10 s of it)
//   "h264_sound_longer.ts" H.264 176x144 25 fps 10 s, 10.5 s of MP2 audio
//   "pic.jpg"      320x240 JPEG;  "pic.png" 200x200 PNG
std::string Fixture(const std::string& name);

// Runs a program with an argument vector; its exit code, standard output
// and standard error.
struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args);

// The KavroMux program of this build.
std::string KavroMuxPath();

// ffprobe's value of `key` (an -show_entries field, e.g. "stream=nb_read_frames")
// for the first stream of the given type ("v", "a", or "" for the format).
std::string Probe(const std::string& file, const std::string& streamType, const std::string& entry,
                  bool countFrames = false);

// ffprobe's values of the entries for all streams (counting frames), one a
// line, video first as ffmpeg writes it.
std::string ProbeAll(const std::string& file, const std::string& entries);

// A folder for the fixtures of this executable.
std::string FixtureFolder();

}  // namespace kavro::mux::test
