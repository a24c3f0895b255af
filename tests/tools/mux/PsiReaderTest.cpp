/*
 * Feeds hand-built PAT and PMT sections to the reader and checks what it leaves in three places:
 * the analysis (PIDs and types as found in the input), the settings (types and ids for the output)
 * and the log. Bytes and PmtSection build the input, and the fixture supplies new state for its
 * tests. ParsePmt also takes a PmtAssembly that carries a partly received section from one call to
 * the next, so unrelated sections need separate ones. A return of 0 means no fatal error, which
 * includes a section that is still incomplete.
 */
#include "tools/mux/PsiReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/MuxTestSupport.h"

namespace kavro::mux {
namespace {

using test::CapturedConsole;
using test::ReadAll;
using test::ScratchDir;

// Takes ints so that values above 0x7F need no cast at the call, and appends byte by byte so that
// embedded zeros survive, which a plain string literal would cut off.
std::string Bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s += static_cast<char>(v);
    return s;
}

// One elementary stream entry of a PMT. The descriptors are raw bytes, tag and length included,
// and PmtSection derives the entry's ES_info_length from their size.
struct Stream {
    int type;
    int pid;
    std::string descriptors;
};

// A PMT section (CRC left 0: the reader ignores it).
std::string PmtSection(int pcrPid, const std::vector<Stream>& streams, const std::string& programInfo = "")
{
    // Program number 1, version 1 marked current, section 0 of 0. The 0xE0 and 0xF0 masks set the
    // reserved bits above a 13-bit PID and a 12-bit length, so PID 0x101 becomes E1 01.
    std::string body = Bytes({0x00, 0x01, 0xC3, 0x00, 0x00, 0xE0 | (pcrPid >> 8), pcrPid & 0xFF,
                              0xF0 | static_cast<int>(programInfo.size() >> 8),
                              static_cast<int>(programInfo.size() & 0xFF)});
    body += programInfo;
    for (const auto& st : streams) {
        body += Bytes({st.type, 0xE0 | (st.pid >> 8), st.pid & 0xFF, 0xF0 | static_cast<int>(st.descriptors.size() >> 8),
                       static_cast<int>(st.descriptors.size() & 0xFF)});
        body += st.descriptors;
    }
    // section_length counts what follows the length field, including the 4 CRC bytes but not the 3
    // bytes in front: with no streams and no program info it is 9 + 4 = 13.
    const int length = static_cast<int>(body.size()) + 4;
    return Bytes({0x02, 0xB0 | (length >> 8), length & 0xFF}) + body + Bytes({0, 0, 0, 0});
}

class PsiReader : public ::testing::Test {
protected:
    ScratchDir dir{"psi"};
    CapturedConsole console;
    TsAnalysis a = DefaultTsAnalysis();
    MuxSettings s = DefaultMuxSettings();
    PmtAssembly m;
    void SetUp() override
    {
        // The path must be set before the first AppendLog, since the tests read the log back from
        // this file.
        s.log_path = dir.file("psi.log");
        AppendLog(s, "");
    }
};

TEST_F(PsiReader, PatTakesTheLastNonZeroProgram)
{
    // programs 0 (network PID 0x10) and 1 (PMT 0x1000)
    const std::string pat = Bytes({0x00, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x10, 0x00,
                                   0x01, 0xF0, 0x00, 0, 0, 0, 0});
    // Length 0x11 is 17; less 5 header bytes and 4 CRC bytes that leaves 8, two entries of 4.
    // Program 0 names the network PID, so it must not end up in pmt_pid.
    EXPECT_EQ(ParsePat(a, pat), 0);
    EXPECT_EQ(a.pmt_pid, 0x1000);
    const std::string two = Bytes({0x00, 0xB0, 0x11, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01, 0xE1, 0x00, 0x00,
                                   0x02, 0xE2, 0x00, 0, 0, 0, 0});
    EXPECT_EQ(ParsePat(a, two), 0);
    EXPECT_EQ(a.pmt_pid, 0x200);
}

TEST_F(PsiReader, PatErrors)
{
    EXPECT_EQ(ParsePat(a, Bytes({0x02, 0xB0, 0x0D})), 0x206);       // table_id
    EXPECT_EQ(ParsePat(a, Bytes({0x00, 0xB0, 0x0C, 0, 0})), 0x206);  // 12 - 9 not a multiple of 4
    // 5 - 9 is -4, which is a multiple of 4, so the divisibility check alone would let this length
    // through.
    EXPECT_EQ(ParsePat(a, Bytes({0x00, 0xB0, 0x05})), 0x206);       // negative
    EXPECT_EQ(ParsePat(a, Bytes({0x00})), 0x206);                   // cut short
    // entries beyond the given bytes are not read
    EXPECT_EQ(ParsePat(a, Bytes({0x00, 0xB0, 0x0D, 0, 1, 0xC1, 0, 0, 0x00, 0x01})), 0);
    EXPECT_EQ(a.pmt_pid, 0);
}

TEST_F(PsiReader, PmtWithVideoAndTwoAudioStreams)
{
    // Three audio streams for two slots: the first two in table order are taken, and PID 0x103
    // leaves no trace, not even in the log.
    const std::string section = PmtSection(0x100, {{0x1B, 0x100, Bytes({0x28, 0x04, 1, 2, 3, 4})},
                                                   {0x03, 0x101, ""},
                                                   {0x81, 0x102, ""},
                                                   {0x03, 0x103, ""}});
    EXPECT_EQ(ParsePmt(a, section, s, m), 0);
    EXPECT_EQ(a.pcr_pid, 0x100);
    EXPECT_EQ(a.video_pid, 0x100);
    EXPECT_EQ(a.video_stream_type, 0x1B);
    EXPECT_EQ(s.video_stream_type, 0x1B);
    EXPECT_EQ(a.video_es_info, Bytes({0x28, 0x04, 1, 2, 3, 4}));
    EXPECT_EQ(a.audio_pid[0], 0x101);
    EXPECT_EQ(a.audio_pid[1], 0x102);
    EXPECT_EQ(a.audio_stream_type[0], 0x03);
    EXPECT_EQ(a.audio_stream_type[1], 0x81);
    EXPECT_EQ(s.audio_stream_type[0], 0x03);
    // The analysis keeps the input's type 0x81, while the output settings carry AC-3 as private
    // data, type 0x06 with stream id 0xBD.
    EXPECT_EQ(s.audio_stream_type[1], 0x06);
    EXPECT_EQ(s.audio_stream_id[0], 0);
    EXPECT_EQ(s.audio_stream_id[1], 0xBD);
    EXPECT_EQ(ReadAll(s.log_path), "video: H.264\naudio: mp2\naudio: ac3\n");
}

TEST_F(PsiReader, AudioTypeTable)
{
    // Private data (0x06) is AC-3 only when a descriptor says so: the DVB
    // AC-3 descriptor, the ATSC one, or the registration "AC-3". MPEG audio,
    // subtitles or teletext carried alike are no sound of the devices.
    const std::string dvbAc3 = Bytes({0x6A, 0x01, 0x00});
    const std::string atscAc3 = Bytes({0x81, 0x02, 0x00, 0x00});
    const std::string registration = Bytes({0x05, 0x04, 'A', 'C', '-', '3'});
    const std::string subtitles = Bytes({0x59, 0x08, 'd', 'e', 'u', 0x10, 0, 1, 0, 1});
    // An outType of 0 means the stream is not taken as sound: its PID slot stays 0xFFFF and
    // nothing is logged. The row with subtitles before the registration makes the reader step over
    // one descriptor to find the next.
    const struct {
        int type;
        std::string descriptors;
        uint16_t outType;
        uint16_t outId;
        const char* log;
    } cases[] = {{0x04, "", 0x03, 0, "audio: mp2\n"},
                 {0x06, dvbAc3, 0x06, 0xBD, "audio: ac3\n"},
                 {0x06, atscAc3, 0x06, 0xBD, "audio: ac3\n"},
                 {0x06, subtitles + registration, 0x06, 0xBD, "audio: ac3\n"},
                 {0x06, "", 0, 0, ""},
                 {0x06, subtitles, 0, 0, ""},
                 {0x06, Bytes({0x05, 0x04, 'B', 'S', 'S', 'D'}), 0, 0, ""},
                 {0x06, Bytes({0x6A, 0x09, 0x00}), 0, 0, ""},  // a descriptor longer than its entry
                 {0x81, "", 0x06, 0xBD, "audio: ac3\n"},
                 {0x0F, "", 0x0F, 0, "audio: aac (ADTS)\n"},
                 {0x11, "", 0x11, 0, "audio: aac (LATM)\n"},
                 {0x02, "", 0, 0, ""}};
    for (const auto& c : cases) {
        // Several rows share type 0x06, so the descriptor length helps to tell which one failed.
        SCOPED_TRACE(c.descriptors.size());
        TsAnalysis fresh = DefaultTsAnalysis();
        MuxSettings settings = DefaultMuxSettings();
        settings.log_path = s.log_path;
        // The cases share one log file yet expect just their own lines, so this call with new
        // settings has to start the log afresh.
        AppendLog(settings, "");
        PmtAssembly assembly;
        ASSERT_EQ(ParsePmt(fresh, PmtSection(0x100, {{c.type, 0x101, c.descriptors}}), settings, assembly), 0);
        EXPECT_EQ(settings.audio_stream_type[0], c.outType) << c.type;
        EXPECT_EQ(settings.audio_stream_id[0], c.outId) << c.type;
        EXPECT_EQ(fresh.audio_pid[0], c.outType ? 0x101 : 0xFFFF) << c.type;
        EXPECT_EQ(ReadAll(settings.log_path), c.log) << c.type;
    }
}

TEST_F(PsiReader, PmtAcrossTwoPackets)
{
    std::vector<Stream> streams;
    for (int i = 0; i < 40; ++i)
        streams.push_back({0x06, 0x200 + i, Bytes({0x6A, 0x01, 0x00})});
    // 3 + 9 + 40 * 8 + 4 = 336 bytes. A first packet holds 183 of them: 188 less the 4-byte header
    // and the pointer byte. The other 153 come with the second call, where section_length must
    // keep the stuffing out of the table.
    const std::string section = PmtSection(0x100, streams);
    ASSERT_GT(section.size(), 183u);
    EXPECT_EQ(ParsePmt(a, std::string_view(section).substr(0, 183), s, m), 0);
    EXPECT_EQ(a.pcr_pid, 0);  // nothing read from the first piece alone
    // the second packet's piece runs to the end of its packet (stuffing after)
    const std::string rest = section.substr(183) + std::string(100, '\xFF');
    EXPECT_EQ(ParsePmt(a, rest, s, m), 0);
    EXPECT_EQ(a.pcr_pid, 0x100);
    EXPECT_EQ(a.audio_pid[0], 0x200);
    EXPECT_EQ(a.audio_pid[1], 0x201);
}

TEST_F(PsiReader, PmtErrorsAndMalformedEntries)
{
    EXPECT_EQ(ParsePmt(a, Bytes({0x00, 0xB0, 0x10}), s, m), 0x208);
    // A new assembly for the next bad section, so that bytes kept from an earlier call cannot mix
    // with it.
    PmtAssembly fresh;
    // A section too short for its header, and one whose program_info_length runs past it.
    EXPECT_EQ(ParsePmt(a, Bytes({0x02, 0xB0, 0x04, 0, 0, 0, 0}), s, fresh), 0x208);
    PmtAssembly third;
    std::string section = PmtSection(0x100, {{0x1B, 0x100, ""}});
    // Bytes 10 and 11 hold program_info_length; 0x0F 0xFF makes it 4095, far more than the section
    // has.
    section[10] = 0x0F;
    section[11] = static_cast<char>(0xFF);
    EXPECT_EQ(ParsePmt(a, section, s, third), 0x208);
    // An entry claiming more descriptor bytes than are left damages the
    // table: the run stops rather than write a stream without that entry.
    PmtAssembly fourth;
    std::string claims = PmtSection(0x100, {{0x03, 0x101, ""}, {0x1B, 0x100, "ab"}});
    claims[claims.size() - 4 - 3] = 0x30;  // ES_info_length of the second entry: 0x30
    TsAnalysis b = DefaultTsAnalysis();
    EXPECT_EQ(ParsePmt(b, claims, s, fourth), 0x208);
    // Entries ahead of the damaged one are already stored when the error returns, so a caller must
    // go by the return code and not by whether fields are filled.
    EXPECT_EQ(b.audio_pid[0], 0x101);
    EXPECT_EQ(b.video_pid, 0xFFFF);
}

TEST_F(PsiReader, PassthroughStreams)
{
    s.passthrough = true;
    // The first video stream takes the video slot; the other three, including the second video
    // stream, become ancillary streams in table order.
    const std::string section = PmtSection(0x100, {{0x1B, 0x100, ""},
                                                   {0x06, 0x101, Bytes({0x56, 0x00})},
                                                   {0x06, 0x102, ""},
                                                   {0x24, 0x103, ""}});
    EXPECT_EQ(ParsePmt(a, section, s, m), 0);
    // The output PID is built from the slot and the stream type, (12 + slot) * 256 | type: slot 0
    // with type 0x06 gives 0x0C06, slot 2 with type 0x24 gives 0x0E24.
    EXPECT_EQ(s.anc_pid[0], 0x0C06);
    EXPECT_EQ(s.anc_pid[1], 0x0D06);
    EXPECT_EQ(s.anc_pid[2], 0x0E24);
    EXPECT_EQ(a.anc_pid[0], 0x101);
    EXPECT_EQ(a.anc_pid[2], 0x103);
    ASSERT_EQ(a.anc_es_entries.size(), 3u);
    // The entry is kept byte for byte and still names the input PID 0x101; the output PID is held
    // apart in the settings.
    EXPECT_EQ(a.anc_es_entries[0], Bytes({0x06, 0xE1, 0x01, 0xF0, 0x02, 0x56, 0x00}));
    EXPECT_EQ(a.audio_pid[0], 0xFFFF);
    EXPECT_EQ(ReadAll(s.log_path),
              "video: H.264\n"
              "anc00: 0x06 - ISO/IEC 13818-1 PES packets containing private data\n"
              "anc01: 0x06 - ISO/IEC 13818-1 PES packets containing private data\n"
              "anc02: 0x24 - ITU-T Rec. H.265 | HEVC video\n");
}

TEST_F(PsiReader, TwentyFirstPassthroughStreamIsReported)
{
    s.passthrough = true;
    std::vector<Stream> streams;
    // PIDs run from 0x1A0 to 0x1B4, so the PID in the error message is that of the last stream, i
    // = 20.
    for (int i = 0; i < 21; ++i)
        streams.push_back({0x06, 0x1A0 + i, ""});
    EXPECT_EQ(ParsePmt(a, PmtSection(0x100, streams), s, m), 0);
    EXPECT_EQ(a.anc_es_entries.size(), 21u);
    // The last slot gives 31 * 256 + 6 = 0x1F06, still within 13 bits; one slot further would be
    // 0x2006, which no longer fits a PID.
    EXPECT_EQ(s.anc_pid[19], ((12 + 19) * 256) | 0x06);
    EXPECT_EQ(console.err(), "--> ERROR 0x0212 (too many stream in PMT;  PID = 0x1b4)\n");
}

TEST(StreamTypeNames, Table)
{
    // The rows sit on the edges of the ranges: 0x7F has its own name just below the user private
    // range, which runs up to 0xFF, and 0x100 shows that a value wider than a byte is not cut down
    // to 0x00 but is looked up as it stands.
    EXPECT_EQ(StreamTypeName(0x00), "unknown");
    EXPECT_EQ(StreamTypeName(0x03), "mp2 audio");
    EXPECT_EQ(StreamTypeName(0x1B), "H.264/AVC video");
    EXPECT_EQ(StreamTypeName(0x20).substr(0, 3), "MVC");
    EXPECT_EQ(StreamTypeName(0x21), "unknown");
    EXPECT_EQ(StreamTypeName(0x24), "ITU-T Rec. H.265 | HEVC video");
    EXPECT_EQ(StreamTypeName(0x7F), "H.265/HEVC video");
    EXPECT_EQ(StreamTypeName(0x80), "User Private");
    EXPECT_EQ(StreamTypeName(0xFF), "User Private");
    EXPECT_EQ(StreamTypeName(0x100), "unknown");
}

}  // namespace
}  // namespace kavro::mux
