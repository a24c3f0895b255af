#include "tools/mux/TsRewriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/RunTermination.h"
#include "tools/mux/InputPreparation.h"
#include "tools/mux/PacketWriters.h"
#include "tools/shared/TsStructure.h"
#include "tools/shared/WriteFailure.h"

namespace kavro::mux {

namespace {

// The output of the pass: each packet is written where it goes in one block,
// and the block leaves with one write when the next packet would not fit.
// Nothing leaves before the program tables, so until then the block grows
// (only at the start of a stream).
class OutputBlock {
public:
    OutputBlock(size_t blockSize, std::ostream& file) : limit_(blockSize), buf_(blockSize + 188), file_(file) {}

    // Room for n bytes at the end of the output, to be filled by the caller.
    char* room(size_t n)
    {
        if (open_ && fill_ > 0 && fill_ + n > limit_)
            flush();
        if (fill_ + n > buf_.size())
            buf_.resize(std::max(2 * buf_.size(), fill_ + n));
        char* p = buf_.data() + fill_;
        fill_ += n;
        return p;
    }
    size_t size() const { return fill_; }
    bool isOpen() const { return open_; }
    // The tables are written: blocks may follow them.
    void open() { open_ = true; }
    void flush()
    {
        if (fill_ > 0)
            file_.write(buf_.data(), static_cast<std::streamsize>(fill_));
        fill_ = 0;
    }
    void discard() { fill_ = 0; }

private:
    size_t limit_;
    std::vector<char> buf_;
    size_t fill_ = 0;
    bool open_ = false;
    std::ostream& file_;
};

// A string as the output (single groups, the tests' view of the emitter).
struct StringOutput {
    std::string& s;
    char* room(size_t n)
    {
        const size_t at = s.size();
        s.resize(at + n);
        return s.data() + at;
    }
};

template <class Output>
void WriteGroup(const MuxSettings& s, PacketGroup& g, EmitterState& e, Output& out);

struct PassState {
    PacketGroup group;
    EmitterState emitter;
    TsPacketState packets;
    std::string packet;  // the packet in hand, its room kept from packet to packet
    kavro::tools::TsStructureWatch structure;
    uint64_t packetIndex = 0;
};

uint8_t At(std::string_view s, size_t i)
{
    return static_cast<uint8_t>(s[i]);
}

// Cuts the visible input bytes into packets and runs them through the
// analysis; appends what the emitter gives to `out` and sets `used` to the
// bytes of the whole packets taken. An incomplete packet stays.
MuxStatus ProcessChunk(TsAnalysis& a, MuxSettings& s, std::string_view input, bool last, PassState& pass,
                       OutputBlock& out, size_t& used)
{
    size_t q = 0;
    const size_t syncOffset = a.packet_size == 192 ? 4 : 0;
    std::string& packet = pass.packet;
    used = 0;
    while (input.size() - q >= a.packet_size) {
        if (static_cast<uint8_t>(input[q + syncOffset]) != 0x47)
            return ReportFailure(s, 0x0205, "");
        // Scrambled packets or a program table that changes: the output would
        // play nothing, or lose all after the change, without a word.
        if (!pass.structure.take(reinterpret_cast<const uint8_t*>(input.data() + q + syncOffset), pass.packetIndex++)) {
            (void)ReportFailure(s, 0x0201, pass.structure.finding());
            return MuxStatus(0x0201);
        }
        packet.resize(188);  // the analysis may have given the last one another size
        std::memcpy(packet.data(), input.data() + q + syncOffset, 188);
        packet[1] = static_cast<char>(At(packet, 1) & 0x5F);  // no error or priority bit from the input
        const uint16_t pid = static_cast<uint16_t>((At(packet, 1) & 0x1F) << 8 | At(packet, 2));
        bool closes = false;
        if (auto st = AnalyseTsPacket(pid, a, s, packet, pass.group, pass.packets, closes); st.stopped())
            return st;
        if (closes)
            WriteGroup(s, pass.group, pass.emitter, out);
        q += a.packet_size;
    }
    used = q;
    if (last) {
        pass.group.has_video = false;
        pass.group.prev_pcr = pass.group.cur_pcr;
        WriteGroup(s, pass.group, pass.emitter, out);
    }
    return {};
}

template <class Output>
void WriteGroup(const MuxSettings& s, PacketGroup& g, EmitterState& e, Output& out)
{
    const uint64_t n = g.packets.size();
    if (n == 0) {
        g.has_video = false;
        return;
    }
    uint64_t spacing = std::numeric_limits<uint64_t>::max();
    uint64_t step = 0;
    uint64_t opcr = 10;
    if (g.has_video) {
        const uint64_t delta = g.cur_pcr - g.prev_pcr;  // at least 1: intervals close on a rising PCR
        spacing = (n * s.pcr_interval + delta - 1) / delta;
        if (spacing < s.pcr_min_spacing)
            spacing = s.pcr_min_spacing;
        if (spacing == 0)
            spacing = 1;
        step = spacing * delta / n;
        opcr = step / (spacing + 1);
        if (opcr > 100)
            opcr = 100;
        if (opcr < e.min_pcr_step)
            e.min_pcr_step = opcr;
        opcr = e.min_pcr_step;
    }
    uint64_t pcr = g.prev_pcr;
    for (uint64_t h = 0; h < n; ++h) {
        const PacketView p = g.packets[h];
        if (h % spacing == 0) {
            if (h > 0)
                pcr += step;
            const uint8_t cc = s.pcr_pid == s.video_pid ? e.video_cc : 0;
            WritePcrPacket(out.room(188), s.pcr_pid, cc, pcr, opcr);
        }
        const uint16_t pid = static_cast<uint16_t>((At(p, 1) & 0x1F) << 8 | At(p, 2));
        const bool hasPayload = (At(p, 3) & 0x10) != 0;
        const bool pusi = (At(p, 1) & 0x40) != 0;
        int counter = -1;
        if (pid == s.video_pid) {
            if (hasPayload)
                e.video_cc = (e.video_cc + 1) & 0x0F;
            counter = e.video_cc;
        } else if (pid == s.audio_pid[0] || pid == s.audio_pid[1]) {
            const int i = pid == s.audio_pid[1] ? 1 : 0;
            if (pusi)  // an adaptation-only PCR on the audio PID, interpolated at this packet
                WritePcrPacket(out.room(188), s.audio_pid[i], e.audio_cc[i],
                               g.prev_pcr + (g.cur_pcr - g.prev_pcr) * h / n, 10);
            if (hasPayload)
                e.audio_cc[i] = (e.audio_cc[i] + 1) & 0x0F;
            counter = e.audio_cc[i];
        }
        if (counter >= 0)
            p[3] = static_cast<char>((At(p, 3) & 0xF0) | counter);
        std::memcpy(out.room(p.size()), p.data(), p.size());
    }
    g.packets.clear();
    g.has_video = false;
}

}  // namespace

std::string EmitPacketGroup(const MuxSettings& s, PacketGroup& g, EmitterState& e)
{
    std::string out;
    AppendPacketGroup(s, g, e, out);
    return out;
}

void AppendPacketGroup(const MuxSettings& s, PacketGroup& g, EmitterState& e, std::string& out)
{
    StringOutput o{out};
    WriteGroup(s, g, e, o);
}

MuxStatus RewriteTransportStream(TsAnalysis& a, MuxSettings& s)
{
    return RewriteTransportStream(a, s, kRewriteBlockSize);
}

namespace {

// A stream without its program tables, or whose only video is of a kind the
// devices do not play, would give an output that nothing can play.
MuxStatus CheckPlayable(const TsAnalysis& a, const MuxSettings& s)
{
    if (a.pmt_pid == 0)
        return ReportFailure(s, 0x0206, "");
    if (a.pcr_pid == 0)
        return ReportFailure(s, 0x0208, "");
    if (a.video_stream_type == 0 && a.unplayable_video_type != 0)
        return ReportFailure(s, 0x0210, "");
    return {};
}

// The output could not be written (a full disk, say): 0x0004 with the
// output's folder and the system's reason; the part written is no stream.
MuxStatus OutputFailure(const MuxSettings& s)
{
    const int error = errno != 0 ? errno : EIO;
    return ReportFailure(s, 0x0004, kavro::tools::FolderAndReason(s.output_path, std::strerror(error)));
}

MuxStatus WriteFailed(const MuxSettings& s, bool& writeFailed)
{
    writeFailed = true;
    return OutputFailure(s);
}

// The pass itself, writing into `outFile`. `unplayable` tells a stop after
// which the output must go.
MuxStatus RewriteInto(TsAnalysis& a, MuxSettings& s, size_t blockSize, std::ifstream& in, uint64_t size,
                      std::fstream& outFile, bool& unplayable, bool& writeFailed)
{
    errno = 0;
    outFile.write(std::string(188, '\0').data(), 188);

    // The input is read and the output written in blocks of blockSize, but
    // the packets are taken in chunks of 64 KiB as they always were: the
    // program tables are built once the first chunk's output passes a chunk,
    // so they see the same analysis whatever the block size.
    constexpr size_t kChunk = 65536;
    PassState pass;
    // Bytes read: [head, visible) handed to the analysis, [visible, filled) later.
    const size_t capacity = std::max<size_t>(blockSize, kChunk) + kChunk;
    const auto input = std::make_unique_for_overwrite<char[]>(capacity);
    size_t head = 0;
    size_t visible = 0;
    size_t filled = 0;
    OutputBlock output(blockSize, outFile);
    uint64_t chunkPos = 0;  // bytes handed to the analysis, as a run of 64 KiB reads would
    uint64_t filePos = 0;
    bool fileEnded = false;
    bool first = true;
    bool last = false;
    while (!last) {
        const uint64_t want = chunkPos + kChunk <= size ? kChunk : size - chunkPos;
        last = chunkPos + kChunk > size;
        if (filled - visible < want && !fileEnded) {
            // What is left is less than a chunk and one packet: move it to the front.
            std::memmove(input.get(), input.get() + head, filled - head);
            filled -= head;
            visible -= head;
            head = 0;
            const size_t read = static_cast<size_t>(std::min<uint64_t>(capacity - filled, size - filePos));
            in.read(input.get() + filled, static_cast<std::streamsize>(read));
            const size_t got = static_cast<size_t>(in.gcount());
            filled += got;
            filePos += got;
            fileEnded = got < read || filePos == size;
        }
        visible += std::min<size_t>(static_cast<size_t>(want), filled - visible);
        chunkPos += want;
        const std::string_view pending(input.get() + head, visible - head);
        if (first) {
            if (!pending.empty() && static_cast<uint8_t>(pending[0]) == 0x47)
                a.packet_size = 188;
            else if (pending.size() > 4 && static_cast<uint8_t>(pending[4]) == 0x47)
                a.packet_size = 192;
            else
                return ReportFailure(s, 0x0205, "");
            first = false;
        }
        size_t used = 0;
        const auto st = ProcessChunk(a, s, pending, last, pass, output, used);
        head += used;
        if (!output.isOpen() && (output.size() >= kChunk || (last && output.size() > 0))) {
            const std::string tables = BuildPat(s) + BuildPmt(s, a);
            outFile.write(tables.data(), static_cast<std::streamsize>(tables.size()));
            output.open();
        }
        if (st.stopped() || last) {
            if (output.isOpen())
                output.flush();
            else
                output.discard();
        }
        if (!outFile)
            return WriteFailed(s, writeFailed);
        if (st.stopped())
            return st;
    }
    in.close();

    if (auto st = CheckPlayable(a, s); st.stopped()) {
        unplayable = true;
        return st;
    }
    if (auto st = FinishParameterSets(a, s, pass.packets); st.stopped())
        return st;
    // Without a single PCR every clock of the output would be 0: the stream
    // cannot be timed, which is no success.
    if (a.pcr_pid != 0 && !pass.packets.pcr_seen && !pass.packets.awaiting_payload) {
        char pid[8];
        std::snprintf(pid, sizeof pid, "%04x", a.pcr_pid);
        return ReportFailure(s, 0x0200, std::string("no PCR on PID 0x") + pid);
    }

    // Field-coded video counts fields, not frames.
    if (a.frame_mbs_only_flag == 0 && (a.pic_struct == 1 || a.pic_struct == 2) && a.pic_struct_changed == 1)
        a.frame_count = static_cast<int32_t>(static_cast<uint32_t>(a.frame_count) >> 1);

    // Counted at one rate, pictures of another would be announced longer or
    // shorter than they play.
    if (a.num_units_in_tick != 0 && a.time_scale != 0) {
        const double fps = static_cast<double>(a.time_scale) / a.num_units_in_tick * (a.video_stream_type == 0x1B ? 0.5 : 1.0);
        if (const std::string finding = kavro::tools::FrameRateFinding(pass.structure.videoTiming(), fps); !finding.empty()) {
            (void)ReportFailure(s, 0x0201, finding);
            return MuxStatus(0x0201);
        }
    }

    std::string start;
    if (auto st = BuildStartPacket(s, a, start); st.stopped())
        return st;
    outFile.seekp(0);
    outFile.write(start.data(), 188);
    outFile.flush();
    // A write that failed (a full disk, say) must not pass as a complete stream.
    if (!outFile)
        return WriteFailed(s, writeFailed);
    return {};
}

}  // namespace

MuxStatus RewriteTransportStream(TsAnalysis& a, MuxSettings& s, size_t blockSize)
{
    blockSize = std::max<size_t>(blockSize, 188);
    std::ifstream in(a.input_path, std::ios::binary);
    if (!in)
        return ReportFailure(s, 0x0003, a.input_path);
    in.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(in.tellg());
    in.seekg(0);
    // Truncating the input itself would lose it before a byte is read.
    if (auto st = RefuseWritingOverInput(a.input_path, s.output_path, 0x0004, s); st.stopped())
        return st;
    // Written under a work name beside the output and renamed when complete:
    // an interrupted run leaves nothing under the output's name, and what a
    // killed run left there goes with the next run.
    platform::removeStaleWorkFiles(std::filesystem::path(s.output_path).parent_path());
    platform::WorkFile work(platform::workNameFor(s.output_path));
    errno = 0;
    std::fstream outFile(work.path(), std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
    if (!outFile)
        return OutputFailure(s);
    bool unplayable = false;
    bool writeFailed = false;
    const MuxStatus st = RewriteInto(a, s, blockSize, in, size, outFile, unplayable, writeFailed);
    outFile.close();
    if (unplayable || writeFailed)
        return st;  // and no output
    // A stream made here whose pictures or sound arrive late is a failed
    // conversion, not a success with a warning beside it.
    if (!st.stopped() && a.input_converted && a.pes_late) {
        AppendLog(s, "\nthe converted stream delivers a PES after its PTS: no output");
        return MuxStatus(0x0201);
    }
    if (st.stopped())
        return st;  // a refused stream leaves nothing under the output's name
    if (!outFile)  // the close flushed the rest, or could not
        return OutputFailure(s);
    if (auto moved = work.moveTo(s.output_path); !moved)
        return ReportFailure(s, 0x0004, s.output_path + " (" + moved.error().text + ")");
    return {};
}

}  // namespace kavro::mux
