/*
 * Turns PAT and PMT sections into the PIDs and stream types of the run. ParsePat finds the PMT's
 * PID; ParsePmt then gathers a section that may span several packets and, once it is complete,
 * passes its stream loop to ReadEsLoop. That sorts the entries into one video, up to two audio
 * and, in passthrough mode, further streams. What the input holds goes into TsAnalysis, what the
 * output should carry into MuxSettings. Both parsers return 0 or an error code.
 */
#include "tools/mux/PsiReader.h"

#include <cstdio>

#include "tools/mux/MuxErrors.h"
#include "tools/shared/TsStructure.h"

namespace kavro::mux {

namespace {

// Reads the low 12 bits of a big-endian pair, the form of the length fields: B0 1D gives 0x01D =
// 29. The caller must have checked that at + 1 is inside the data.
uint16_t Low12(std::string_view b, size_t at)
{
    return static_cast<uint16_t>(((static_cast<uint8_t>(b[at]) & 0x0F) << 8) | static_cast<uint8_t>(b[at + 1]));
}

// The same for 13-bit PIDs: the upper three bits are reserved, so E1 00 gives PID 0x100.
uint16_t Low13(std::string_view b, size_t at)
{
    return static_cast<uint16_t>(((static_cast<uint8_t>(b[at]) & 0x1F) << 8) | static_cast<uint8_t>(b[at + 1]));
}

// The format decides the notation, and the anc numbering uses it for decimals as well. Text beyond
// 15 characters would be cut.
std::string Hex(unsigned value, const char* format)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Reads the ES loop of a complete PMT section body (after the program
// descriptors). False when an entry claims more descriptor bytes than the
// section has left: the table is damaged, and the streams after it (or the
// video) would silently be missing from the output.
bool ReadEsLoop(TsAnalysis& a, std::string_view loop, MuxSettings& s)
{
    bool videoTaken = false;
    int audioTaken = 0;
    int ancTaken = 0;
    a.anc_es_entries.clear();  // a re-read section gives the same list, not a longer one
    size_t at = 0;
    // An entry has 5 fixed bytes in front of its descriptors; a remainder shorter than that is
    // ignored.
    while (at + 5 <= loop.size()) {
        const uint8_t streamType = static_cast<uint8_t>(loop[at]);
        const uint16_t pid = Low13(loop, at + 1);
        const uint16_t infoLength = Low12(loop, at + 3);
        if (at + 5 + infoLength > loop.size())
            return false;
        // These are views into the section buffer, so whatever is kept beyond this call is copied
        // into a string.
        const std::string_view entry = loop.substr(at, 5 + infoLength);
        const std::string_view descriptors = entry.substr(5);
        at += 5 + infoLength;

        // Only the first H.264 or H.265 stream becomes the video. A later one falls through to the
        // rules below: dropped normally, treated as a further stream in passthrough mode.
        if (!videoTaken && (streamType == 0x1B || streamType == 0x24)) {
            videoTaken = true;
            a.video_pid = pid;
            a.video_stream_type = streamType;
            s.video_stream_type = streamType;
            AppendLog(s, streamType == 0x1B ? "video: H.264" : "video: H.265");
            a.video_es_info = std::string(descriptors);
            continue;
        }
        // Noted only: without a playable video beside it the run stops.
        if ((streamType == 0x01 || streamType == 0x02 || streamType == 0x10) && a.unplayable_video_type == 0)
            a.unplayable_video_type = streamType;
        // Outside passthrough mode only audio is taken, and entries after the second accepted one
        // are dropped.
        if (!s.passthrough) {
            if (audioTaken >= 2)
                continue;
            const int n = audioTaken;
            // The analysis keeps the type found in the input, the settings the type to write,
            // which can differ: 0x04 becomes 0x03, and 0x81 becomes 0x06. A continue in here goes
            // to the next entry without using up the audio slot.
            switch (streamType) {
            case 0x03:
            case 0x04:
                a.audio_stream_type[n] = streamType;
                s.audio_stream_type[n] = 0x03;
                AppendLog(s, "audio: mp2");
                break;
            case 0x06:
                // Private data: AC-3 only when its descriptors say so; MPEG
                // audio relabelled as AC-3 would play as nothing.
                if (!kavro::tools::PrivateStreamIsAc3(reinterpret_cast<const uint8_t*>(descriptors.data()),
                                                      descriptors.size()))
                    continue;
                [[fallthrough]];
            case 0x81:
                a.audio_stream_type[n] = streamType;
                s.audio_stream_type[n] = 0x06;
                s.audio_stream_id[n] = 0xBD;
                AppendLog(s, "audio: ac3");
                break;
            case 0x0F:
                a.audio_stream_type[n] = 0x0F;
                s.audio_stream_type[n] = 0x0F;
                AppendLog(s, "audio: aac (ADTS)");
                break;
            case 0x11:
                a.audio_stream_type[n] = 0x11;
                s.audio_stream_type[n] = 0x11;
                AppendLog(s, "audio: aac (LATM)");
                break;
            default:
                continue;
            }
            // Reached only for an accepted type, so PID and type always share the same index.
            a.audio_pid[n] = pid;
            ++audioTaken;
            continue;
        }
        // The whole entry is stored even when the stream gets no number below.
        a.anc_es_entries.emplace_back(entry);
        if (ancTaken < 20) {
            const int k = ancTaken;
            // Builds the output PID from the position and the type: the first stream with type
            // 0x81 gets 12 * 256 + 0x81 = 0x0C81. The twentieth starts at 31 * 256 = 0x1F00; one
            // more would give 0x2000, beyond 13 bits.
            s.anc_pid[k] = static_cast<uint16_t>(((12 + k) * 256) | streamType);
            AppendLog(s, "anc" + Hex(k, "%02u") + ": 0x" + Hex(streamType, "%02X") + " - " +
                             StreamTypeName(streamType));
            a.anc_pid[k] = pid;
            ++ancTaken;
        } else {
            (void)ReportFailure(s, 0x0212, "PID = 0x" + Hex(pid, "%x"));
        }
    }
    return true;
}

}  // namespace

// Expects the section from its table_id on. If several programs are listed, the last one's PID
// remains; if there is none, pmt_pid is left alone and the result is still 0.
uint16_t ParsePat(TsAnalysis& a, std::string_view section)
{
    if (section.size() < 3 || static_cast<uint8_t>(section[0]) != 0x00)
        return 0x206;
    const int sectionLength = Low12(section, 1);
    // The length counts 5 header bytes and 4 CRC bytes besides the 4-byte entries, so 13 means (13
    // - 9) / 4 = 1 program.
    if (sectionLength - 9 < 0 || (sectionLength - 9) % 4 != 0)
        return 0x206;
    const int entries = (sectionLength - 9) / 4;
    for (int i = 0; i < entries; ++i) {
        const size_t at = 8 + 4 * static_cast<size_t>(i);
        if (at + 4 > section.size())
            break;  // only entries within the given bytes are read
        const uint16_t programNumber =
            static_cast<uint16_t>((static_cast<uint8_t>(section[at]) << 8) | static_cast<uint8_t>(section[at + 1]));
        // Program number 0 announces the network PID, not a PMT.
        if (programNumber != 0)
            a.pmt_pid = Low13(section, at + 2);
    }
    return 0;
}

// A length of 0 in m marks that no section has been started. This function does not reset m, so a
// new section needs a cleared one; calling again with a complete one parses the same bytes once
// more.
uint16_t ParsePmt(TsAnalysis& a, std::string_view piece, MuxSettings& s, PmtAssembly& m)
{
    if (m.pmt_section_length == 0) {
        if (piece.size() < 3 || static_cast<uint8_t>(piece[0]) != 0x02)
            return 0x208;
        m.pmt_section_length = Low12(piece, 1);
        m.pmt_section = std::string(piece.substr(0, m.pmt_section_length + 3u));
    } else {
        // The length does not count the 3 bytes up to and including itself: 200 means 203 bytes in
        // all. If the first piece brought 183, only 20 are taken from the next and the stuffing
        // behind them is left out.
        const size_t wanted = m.pmt_section_length + 3u;
        if (m.pmt_section.size() < wanted)
            m.pmt_section.append(piece.substr(0, wanted - m.pmt_section.size()));
    }
    if (m.pmt_section.size() < m.pmt_section_length + 3u)
        return 0;  // the next PMT packet continues it

    // table_id .. program_info_length (12 bytes), the loop, CRC_32 (ignored)
    std::string_view section(m.pmt_section);
    // The smallest section has 12 bytes up to the stream loop and the 4 CRC bytes; this check also
    // covers the fixed offsets read below.
    if (section.size() < 16)
        return 0x208;
    section.remove_suffix(4);
    a.pcr_pid = Low13(section, 8);
    const size_t programInfoLength = Low12(section, 10);
    if (12 + programInfoLength > section.size())
        return 0x208;
    if (!ReadEsLoop(a, section.substr(12 + programInfoLength), s))
        return 0x208;
    return 0;
}

// The table is indexed by the stream type itself, 0x00 to 0x20, so the order of its entries must
// not change. The last two names are each joined from two literals; a comma between them would
// shift the index.
std::string StreamTypeName(uint16_t t)
{
    static const char* const kNames[] = {
        "unknown",
        "MPEG1 video",
        "MPEG2 video",
        "mp2 audio",
        "mp2 audio",
        "ISO/IEC 13818-1 private_sections",
        "ISO/IEC 13818-1 PES packets containing private data",
        "ISO/IEC 13522 MHEG",
        "ISO/IEC 13818-1 Annex A DSM-CC",
        "ITU-T Rec. H.222.1",
        "ISO/IEC 13818-6 type A",
        "ISO/IEC 13818-6 type B",
        "ISO/IEC 13818-6 type C",
        "ISO/IEC 13818-6 type D",
        "ISO/IEC 13818-1 auxiliary",
        "AAC with ADT transport syntax",
        "ISO/IEC 14496-2 Visual",
        "AAC with LATM transport syntax",
        "ISO/IEC 14496-1 SL-packetized stream or FlexMux stream carried in PES packets",
        "ISO/IEC 14496-1 SL-packetized stream or FlexMux stream carried in ISO/IEC 14496_sections",
        "ISO/IEC 13818-6 Synchronized Download Protocol",
        "Metadata carried in PES packets",
        "Metadata carried in metadata_sections",
        "Metadata carried in ISO/IEC 13818-6 Data Carousel",
        "Metadata carried in ISO/IEC 13818-6 Object Carousel",
        "Metadata carried in ISO/IEC 13818-6 Synchronized Download Protocol",
        "IPMP stream (defined in ISO/IEC 13818-11",
        "H.264/AVC video",
        "AAC without transport syntax",
        "ISO/IEC 14496-17 Text",
        "Auxiliary video stream as defined in ISO/IEC 23002-3",
        "SVC video sub-bitstream of an AVC video stream conforming to one or more profiles defined in Annex G "
        "of ITU-T Rec. H.264 | ISO/IEC 14496-10",
        "MVC video sub-bitstream of an AVC video stream conforming to one or more profiles defined in Annex H "
        "of ITU-T Rec. H.264 | ISO/IEC 14496-10",
    };
    if (t < sizeof kNames / sizeof kNames[0])
        return kNames[t];
    if (t == 0x24)
        return "ITU-T Rec. H.265 | HEVC video";
    if (t == 0x7F)
        return "H.265/HEVC video";
    // The upper bound matters because t is 16 bits wide: values above 0xFF end up as unknown.
    if (t >= 0x80 && t <= 0xFF)
        return "User Private";
    return "unknown";
}

}  // namespace kavro::mux
