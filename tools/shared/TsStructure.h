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

// Follows the packets of one stream, one 188-byte packet at a time.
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

private:
    struct Program {
        std::vector<std::uint32_t> entries;  // PAT: number << 16 | PMT PID; PMT: type << 16 | PID
        bool known = false;
    };
    void tableSeen(Program& table, std::vector<std::uint32_t> entries, const char* what, std::uint64_t index);

    void clockSeen(const std::uint8_t* packet, unsigned pid, std::uint64_t index);

    Program pat_;
    Program pmt_;
    std::uint16_t pmtPid_ = 0x2000;  // none yet
    std::string finding_;
    bool watchClock_ = false;
    std::uint16_t pcrPid_ = 0x2000;          // of the first PMT; none yet
    std::vector<std::uint16_t> mediaPids_;   // its video and sound streams
    bool mediaStarted_ = false;
    std::uint64_t lastPcr_ = 0;
};

// The whole file: the packet size (188, or 192 with a 4-byte prefix) taken
// from its start, each packet's sync byte, and the watch above. The finding
// is empty for a fit stream; a file that does not start with packets is
// left to the callers' own start check.
struct TsFileStructure {
    bool readable = false;
    std::string finding;
};
TsFileStructure ScanTsFile(const std::string& path);

}  // namespace kavro::tools
