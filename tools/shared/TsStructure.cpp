/*
 * Walks a transport stream packet by packet and stops at the first finding: lost sync, scrambling,
 * a changed table or a clock that does not rise. ScanTsFile cuts the file into packets and feeds
 * them to a TsStructureWatch. The watch learns the PMT PID from the PAT, then the clock, media and
 * video PIDs from the first PMT, so packets of those streams count only after that table was read.
 * FrameRateFinding is separate: it judges the picture count and time span the watch has gathered.
 */
#include "tools/shared/TsStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

namespace kavro::tools {

namespace {

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*x", digits, value);
    return text;
}

// The section that starts in this packet, when it lies in it whole: from
// its table id to the end of its CRC. Empty otherwise.
std::vector<std::uint8_t> WholeSection(const std::uint8_t* p)
{
    // Needs both the unit-start flag and the payload flag; without them no section begins here.
    if (!(p[1] & 0x40) || !(p[3] & 0x10))
        return {};
    std::size_t at = 4;
    if (p[3] & 0x20)
        at += 1 + p[4];
    if (at >= 188)
        return {};
    at += 1 + p[at];  // pointer field
    if (at + 3 > 188)
        return {};
    // The 12-bit length counts the bytes after these first three. At least 9 are required, five of
    // header and four of CRC, so callers may read the 8-byte header and subtract the CRC. A PAT
    // with one program has length 13, 16 bytes in all.
    const std::size_t length = static_cast<std::size_t>(p[at + 1] & 0x0F) << 8 | p[at + 2];
    if (at + 3 + length > 188 || length < 9)
        return {};
    return {p + at, p + at + 3 + length};
}

}  // namespace

void TsStructureWatch::tableSeen(Program& table, std::vector<std::uint32_t> entries, const char* what,
                                 std::uint64_t index)
{
    // The first table becomes the reference and later ones must match it entry for entry, so a
    // mere change of order is a finding too.
    if (!table.known) {
        table.entries = std::move(entries);
        table.known = true;
        return;
    }
    if (entries != table.entries)
        finding_ = std::string("the program table changes (") + what + " at packet " + std::to_string(index) + ")";
}

namespace {

// The stream types whose packets start the clock's watch, as KavroMux takes
// them: H.264 and H.265 video, MPEG audio, AC-3 and AAC.
bool IsMediaType(unsigned type)
{
    // Type 0x06 counts here whatever its descriptors say; only deviceAudio_ depends on them.
    switch (type) {
    case 0x1B: case 0x24: case 0x03: case 0x04: case 0x06: case 0x81: case 0x0F: case 0x11:
        return true;
    default:
        return false;
    }
}

}  // namespace

void TsStructureWatch::clockSeen(const std::uint8_t* p, unsigned pid, std::uint64_t index)
{
    const bool adaptation = (p[3] & 0x20) != 0;
    // A field length above 0 guarantees that the flags byte p[5] belongs to the adaptation field.
    if (pid == pcrPid_ && adaptation && p[4] > 0 && (p[5] & 0x10) != 0) {
        const std::uint64_t pcr = (static_cast<std::uint64_t>(p[6]) << 25 | static_cast<std::uint64_t>(p[7]) << 17 |
                                   static_cast<std::uint64_t>(p[8]) << 9 | static_cast<std::uint64_t>(p[9]) << 1 |
                                   p[10] >> 7);
        // Until media has started, a PCR may step back and simply replaces the last one.
        // Afterwards an equal value is a finding as well.
        if (mediaStarted_ && pcr <= lastPcr_) {
            finding_ = "PCR error; " + std::to_string(pcr) + " <= " + std::to_string(lastPcr_) + " (PID " +
                       Hex(pid, 4) + " at packet " + std::to_string(index) + ")";
            return;
        }
        lastPcr_ = pcr;
    }
    // Set after the PCR test, so a PCR in the packet that brings the first media payload is not
    // yet judged.
    if ((p[3] & 0x10) != 0 && std::find(mediaPids_.begin(), mediaPids_.end(), pid) != mediaPids_.end())
        mediaStarted_ = true;
}

bool PrivateStreamIsAc3(const std::uint8_t* d, std::size_t length)
{
    // Each step skips tag, length and body; a descriptor that claims more bytes than are left ends
    // the walk with false.
    for (std::size_t at = 0; at + 2 <= length; at += 2u + d[at + 1]) {
        const std::uint8_t tag = d[at];
        const std::size_t size = d[at + 1];
        if (at + 2 + size > length)
            return false;
        if (tag == 0x6A || tag == 0x81)
            return true;
        if (tag == 0x05 && size >= 4 && d[at + 2] == 'A' && d[at + 3] == 'C' && d[at + 4] == '-' && d[at + 5] == '3')
            return true;
    }
    return false;
}

void TsStructureWatch::videoSeen(const std::uint8_t* p)
{
    if (!(p[1] & 0x40) || !(p[3] & 0x10))
        return;
    std::size_t at = 4;
    if (p[3] & 0x20)
        at += 1 + p[4];
    // The 14 bytes are nine of PES header and five of time stamp. Packets without the 00 00 01
    // start code or the PTS flag are not counted.
    if (at + 14 > 188 || p[at] != 0 || p[at + 1] != 0 || p[at + 2] != 1 || !(p[at + 7] & 0x80))
        return;
    const std::uint8_t* t = p + at + 9;
    const std::uint64_t pts = static_cast<std::uint64_t>(t[0] & 0x0E) << 29 | static_cast<std::uint64_t>(t[1]) << 22 |
                              static_cast<std::uint64_t>(t[2] & 0xFE) << 14 | static_cast<std::uint64_t>(t[3]) << 7 |
                              t[4] >> 1;
    // Only a repeat directly after its twin is skipped. The initial all-ones value cannot equal a
    // 33-bit PTS, so the first picture always counts.
    if (pts == previousPts_)
        return;
    previousPts_ = pts;
    // Packets come in decoding order, which can differ from display order, so the span needs a
    // minimum and a maximum, not the first and last seen.
    if (video_.pictures == 0 || pts < video_.firstPts)
        video_.firstPts = pts;
    if (video_.pictures == 0 || pts > video_.lastPts)
        video_.lastPts = pts;
    ++video_.pictures;
}

std::string FrameRateFinding(const VideoTiming& v, double fps)
{
    // The negated comparison also catches a NaN rate. A span above half the 33-bit range is taken
    // as a wrap and not judged.
    if (!(fps > 0.0) || v.pictures < 2 || v.lastPts - v.firstPts > (std::uint64_t{1} << 32))
        return "";
    const double frame = 90000.0 / fps;
    const double span = static_cast<double>(v.lastPts - v.firstPts);
    const double pictures = static_cast<double>(v.pictures);
    // A picture or two of the clip's ends may be cut; a rate that changes
    // leaves a gap of many pictures.
    auto fits = [&](double step) {
        // At 25 fps a step is 3600: 251 pictures over 900000 ticks fit exactly. Joining 5 s at 25
        // and 5 s at 50 gives 375 pictures over about 900000 ticks; steps of 3600, 1800 and 7200
        // all miss by far more than the 45000 allowed.
        const double off = std::abs((pictures - 1.0) * step - span);
        return off <= std::max(3.0 * step, span / 20.0);
    };
    if (fits(frame) || fits(frame / 2.0) || fits(frame * 2.0))
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "the frame rate changes (%llu pictures at %.3f fps, PTS span %.3f s)",
                  static_cast<unsigned long long>(v.pictures), fps, span / 90000.0);
    return text;
}

bool TsStructureWatch::take(const std::uint8_t* p, std::uint64_t index)
{
    if (!finding_.empty())
        return false;
    // PID 0x1FFF marks null packets, which carry no content, so their scrambling bits are ignored
    // below.
    const unsigned pid = static_cast<unsigned>(p[1] & 0x1F) << 8 | p[2];
    // Scrambling control (top two bits of byte 3): a device has no key.
    if ((p[3] & 0xC0) != 0 && pid != 0x1FFF) {
        finding_ = "scrambled packets (PID " + Hex(pid, 4) + " at packet " + std::to_string(index) + ")";
        return false;
    }
    // Runs before the tables are parsed, so a packet is judged by the PIDs earlier packets taught.
    if (watchClock_) {
        clockSeen(p, pid, index);
        if (!finding_.empty())
            return false;
    }
    if (pid == videoPid_)
        videoSeen(p);
    // While pmtPid_ is 0x2000, beyond any 13-bit PID, only the PAT gets past this test.
    if (pid != 0 && pid != pmtPid_)
        return true;
    const std::vector<std::uint8_t> section = WholeSection(p);
    if (section.empty())
        return true;
    // Program loop or stream loop: between the fixed header and the CRC.
    const std::size_t end = section.size() - 4;
    std::vector<std::uint32_t> entries;
    if (pid == 0 && section[0] == 0x00) {
        for (std::size_t at = 8; at + 4 <= end; at += 4) {
            const unsigned number = static_cast<unsigned>(section[at]) << 8 | section[at + 1];
            const unsigned pmt = static_cast<unsigned>(section[at + 2] & 0x1F) << 8 | section[at + 3];
            // Number 0 points to the network table, not to a program.
            if (number != 0)
                entries.push_back(number << 16 | pmt);
        }
        // Must precede the move of entries below. Program 1 on PID 0x0100 is stored as 0x00010100,
        // and the mask gives back 0x0100.
        if (pmtPid_ == 0x2000 && !entries.empty())
            pmtPid_ = entries.back() & 0x1FFF;
        tableSeen(pat_, std::move(entries), "PAT", index);
    } else if (pid == pmtPid_ && section[0] == 0x02 && end >= 12) {
        // Stream entries begin after the 12 fixed bytes and the program's own descriptors.
        std::size_t at = 12 + (static_cast<std::size_t>(section[10] & 0x0F) << 8 | section[11]);
        while (at + 5 <= end) {
            const unsigned type = section[at];
            const unsigned es = static_cast<unsigned>(section[at + 1] & 0x1F) << 8 | section[at + 2];
            entries.push_back(type << 16 | es);
            const std::size_t infoLength = static_cast<std::size_t>(section[at + 3] & 0x0F) << 8 | section[at + 4];
            // Only the first PMT sets the audio, media, video and clock fields; tableSeen marks it
            // known, so it has to come after them. The bound on infoLength keeps the descriptor
            // walk inside the section.
            if (!pmt_.known && at + 5 + infoLength <= end &&
                (type == 0x03 || type == 0x04 || type == 0x81 ||
                 (type == 0x06 && PrivateStreamIsAc3(section.data() + at + 5, infoLength))))
                deviceAudio_ = true;
            if (!pmt_.known && IsMediaType(type))
                mediaPids_.push_back(static_cast<std::uint16_t>(es));
            if (!pmt_.known && videoPid_ == 0x2000 && (type == 0x1B || type == 0x24))
                videoPid_ = static_cast<std::uint16_t>(es);
            at += 5 + (static_cast<std::size_t>(section[at + 3] & 0x0F) << 8 | section[at + 4]);
        }
        if (!pmt_.known)
            pcrPid_ = static_cast<std::uint16_t>((section[8] & 0x1F) << 8 | section[9]);
        tableSeen(pmt_, std::move(entries), "PMT", index);
    }
    return finding_.empty();
}

TsFileStructure ScanTsFile(const std::string& path)
{
    TsFileStructure result;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return result;
    result.readable = true;
    constexpr std::size_t kBlock = 1 << 20;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock + 192);
    std::size_t packetSize = 0;
    std::size_t filled = 0;
    std::uint64_t consumed = 0;  // file offset of buffer[0]
    std::uint64_t index = 0;
    TsStructureWatch watch(true);
    for (;;) {
        in.read(reinterpret_cast<char*>(buffer.get() + filled), static_cast<std::streamsize>(kBlock + 192 - filled));
        filled += static_cast<std::size_t>(in.gcount());
        // Decided once, on the first fill. A start that fits neither size returns with an empty
        // finding.
        if (packetSize == 0) {
            if (filled >= 189 && buffer[0] == 0x47 && buffer[188] == 0x47)
                packetSize = 188;
            else if (filled >= 197 && buffer[4] == 0x47 && buffer[196] == 0x47)
                packetSize = 192;
            else
                return result;
        }
        // Bytes before the sync byte: 0 or 4. The watch is handed the packet from its sync byte
        // on.
        const std::size_t sync = packetSize - 188;
        std::size_t at = 0;
        for (; at + packetSize <= filled; at += packetSize, ++index) {
            if (buffer[at + sync] != 0x47) {
                result.finding = "TS packet sync lost at byte " + std::to_string(consumed + at + sync);
                return result;
            }
            if (!watch.take(buffer.get() + at + sync, index)) {
                result.finding = watch.finding();
                return result;
            }
        }
        const bool ended = !in;
        // Less than one packet is left over; it moves to the front for the next read to complete.
        // A first full buffer of 1048768 bytes holds 5578 packets of 188 and leaves 104 bytes.
        std::copy(buffer.get() + at, buffer.get() + filled, buffer.get());
        consumed += at;
        filled -= at;
        if (ended)
            break;
    }
    // A piece of a packet at the end is dropped, as KavroMux drops it.
    result.video = watch.videoTiming();
    // Reached only when no finding stopped the scan; after an early return these fields keep their
    // defaults.
    result.deviceAudio = watch.hasDeviceAudio();
    result.programKnown = watch.programKnown();
    return result;
}

}  // namespace kavro::tools
