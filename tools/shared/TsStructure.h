#pragma once
// What makes a transport stream unfit for the devices although a player
// could read it: packets that are scrambled, a program table that changes
// within the stream (two clips joined, say: the second half would be lost),
// and bytes that are no packets where a packet is due. KavroConv's check
// and KavroMux's rewriting pass ask the same questions here, so that what
// the check passes, KavroMux takes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kavro::tools {

// The pictures of the video stream of the first program table, as their PES
// packets carry them: how many (a PES whose PTS repeats the one before is the
// rest of the same picture) and the span of their time stamps (90 kHz).
struct VideoTiming {
    std::uint64_t pictures = 0;
    std::uint64_t firstPts = 0;  // the earliest shown
    std::uint64_t lastPts = 0;   // the latest shown
};

// Whether the pictures fill their time stamps' span at `fps` (one picture a
// PES, or one field a PES for video coded in fields; a rate given in fields
// for video coded in frames). A stream whose picture
// rate changes (two clips of 25 and 50 pictures a second joined, say) does
// not: counted at one rate it would be announced longer or shorter than it
// plays. The finding's text, empty when they fit or cannot be judged (no
// rate, fewer than two pictures, time stamps that wrap).
std::string FrameRateFinding(const VideoTiming& timing, double fps);

// Whether a stream of type 0x06 (private data in PES packets) is AC-3: only
// when its descriptors say so (the DVB AC-3 descriptor 0x6A, the ATSC one
// 0x81, or a registration descriptor "AC-3"). MPEG audio, subtitles or
// teletext are carried as 0x06 too.
bool PrivateStreamIsAc3(const std::uint8_t* descriptors, std::size_t length);

// Follows the packets of one stream, one 188-byte packet at a time. The
// program it follows is the last one the PAT lists, the one KavroMux takes.
class TsStructureWatch {
public:
    // With `watchClock`, also the clock: a PCR of the program's PCR PID that
    // does not rise once the first picture or sound has come (two clips
    // joined on one program table, each with its own clock, say) is found
    // as KavroMux's analysis finds it, where it stops the run. KavroMux's own
    // pass leaves that to its analysis.
    explicit TsStructureWatch(bool watchClock = false) : watchClock_(watchClock) {}

    // Takes the packet at index `index` (counted from 0); false once the
    // stream is found unfit (the first finding stays).
    bool take(const std::uint8_t* packet, std::uint64_t index);
    // The first finding as a short text, empty while none.
    const std::string& finding() const { return finding_; }
    // The video's pictures so far.
    const VideoTiming& videoTiming() const { return video_; }
    // Whether the program table lists sound the devices play: MPEG audio
    // (0x03, 0x04) or AC-3 (0x81, or 0x06 described as AC-3).
    // False when no whole program table was read (one spread over packets).
    bool hasDeviceAudio() const { return deviceAudio_; }
    bool programKnown() const { return pmt_.known; }

private:
    struct Program {
        std::vector<std::uint32_t> entries;  // PAT: number << 16 | PMT PID; PMT: type << 16 | PID
        bool known = false;
    };
    void tableSeen(Program& table, std::vector<std::uint32_t> entries, const char* what, std::uint64_t index);

    void clockSeen(const std::uint8_t* packet, unsigned pid, std::uint64_t index);
    void videoSeen(const std::uint8_t* packet);

    Program pat_;
    Program pmt_;
    std::uint16_t pmtPid_ = 0x2000;  // none yet
    std::string finding_;
    bool watchClock_ = false;
    std::uint16_t pcrPid_ = 0x2000;          // of the first PMT; none yet
    std::vector<std::uint16_t> mediaPids_;   // its video and sound streams
    bool mediaStarted_ = false;
    std::uint64_t lastPcr_ = 0;
    std::uint16_t videoPid_ = 0x2000;  // of the first PMT; none yet
    VideoTiming video_;
    bool deviceAudio_ = false;
    std::uint64_t previousPts_ = ~std::uint64_t{0};
};

// The whole file: the packet size (188, or 192 with a 4-byte prefix) taken
// from its start, each packet's sync byte, and the watch above. The finding
// is empty for a fit stream; a file that does not start with packets is
// left to the callers' own start check.
struct TsFileStructure {
    bool readable = false;
    std::string finding;
    VideoTiming video;
    bool programKnown = false;
    bool deviceAudio = false;
};
TsFileStructure ScanTsFile(const std::string& path);

}  // namespace kavro::tools
