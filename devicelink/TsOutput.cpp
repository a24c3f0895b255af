/*
 * Collects single transport packets into the padded blocks that the sink receives. PutPcr stamps
 * PID and continuity counter, then sorts by kind: an auxiliary packet goes straight into the
 * block, while a PCR packet is kept with the packets that follow it until the next PCR packet or a
 * negative PID releases them. The delay is needed because the increment written into a PCR packet
 * depends on how many packets follow it. A run must end with the negative PID, or the held packets
 * and the last partial block never reach the sink.
 */
#include "devicelink/TsOutput.h"

#include "devicelink/TsScan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kavro::devicelink {

namespace {

constexpr std::size_t kBlockPackets = 174;
constexpr std::size_t kBlockBytes = 32768;

bool isAux(const TsPacket& p) { return (p[1] & 0x80) && ((p[3] >> 4) & 3) == 2 && p[4] > 0 && p[5] == 0x12; }
// The 0x02 flag (private data) tells the two kinds apart. A PCR packet marked with 0x80 in p[1]
// matches neither test and is held like an ordinary packet.
bool isPcrOnly(const TsPacket& p) {
    return !(p[1] & 0x80) && ((p[3] >> 4) & 3) == 2 && p[4] > 0 && (p[5] & 0x10) && !(p[5] & 0x02);
}

void writePcr(std::uint8_t* at, std::uint64_t base) {
    at[0] = static_cast<std::uint8_t>(base >> 25);
    at[1] = static_cast<std::uint8_t>(base >> 17);
    at[2] = static_cast<std::uint8_t>(base >> 9);
    at[3] = static_cast<std::uint8_t>(base >> 1);
    at[4] = static_cast<std::uint8_t>((base & 1) << 7 | 0x7E);
    at[5] = 0;
}

}  // namespace

TsPacket makeAuxPacket(const std::uint8_t pcr6[6], std::uint64_t startPts, std::uint32_t frames) {
    TsPacket p{};
    p.fill(0xFF);
    p[0] = 0x47;
    p[1] = 0x80 | (kVideoPid >> 8);
    p[2] = kVideoPid & 0xFF;
    p[3] = 0x20;
    p[4] = 183;
    p[5] = 0x12;
    for (int k = 0; k < 6; ++k) p[6 + k] = pcr6[k];
    // 18 private bytes follow: two 5-byte time stamps, the frame count with its low byte first,
    // and four zeros.
    p[12] = 18;
    writePts(&p[13], startPts, 4);
    // 3600 ticks of the 90 kHz clock are one frame at 25 per second, so 250 frames put the end
    // 900000 ticks after the start.
    writePts(&p[18], startPts + static_cast<std::uint64_t>(frames) * 3600, 5);
    for (int k = 0; k < 4; ++k) p[23 + k] = static_cast<std::uint8_t>(frames >> (8 * k));
    for (int k = 0; k < 4; ++k) p[27 + k] = 0;
    return p;
}

TsPacket makePcrPacket(const std::uint8_t pcr6[6]) {
    TsPacket p{};
    p.fill(0xFF);
    p[0] = 0x47;
    p[1] = kVideoPid >> 8;
    p[2] = kVideoPid & 0xFF;
    p[3] = 0x20;
    p[4] = 183;
    p[5] = 0x10;
    for (int k = 0; k < 6; ++k) p[6 + k] = pcr6[k];
    return p;
}

void AdaptationFuellen(TsPacket& p, std::size_t n) {
    if (n == 0 || n > 183) return;
    std::array<std::uint8_t, 184> payload{};
    std::copy_n(p.begin() + 4, n, payload.begin());
    p[3] = static_cast<std::uint8_t>((p[3] & 0xCF) | 0x30);
    // With n = 100 the adaptation length is 83: flags at byte 5, stuffing in 6 to 87, payload in
    // 88 to 187. With n = 183 it is 0 and only the length byte is inserted.
    const std::size_t adaptLen = 183 - n;
    p[4] = static_cast<std::uint8_t>(adaptLen);
    if (adaptLen > 0) {
        p[5] = 0;
        for (std::size_t i = 6; i < 5 + adaptLen; ++i) p[i] = 0xFF;
    }
    std::copy_n(payload.begin(), n, p.begin() + 5 + static_cast<std::ptrdiff_t>(adaptLen));
}

TsOutput::TsOutput(Sink sink, std::ofstream* traceTs, std::ofstream* traceTxt, std::function<void(const std::string&)> message)
    : sink_(std::move(sink)), traceTs_(traceTs), traceTxt_(traceTxt), message_(std::move(message)), block_(kBlockBytes, 0) {}

TsOutput::~TsOutput() {
    // A conversion that stops without its flush still leaves in the trace
    // every packet it handed on.
    traceBlock();
}

void TsOutput::PutPcr(TsPacket p, int pid) {
    if (pid < 0) {
        if (heldPcr_) PutTsPackets(&*heldPcr_, 1);
        PutTsPackets(held_.data(), held_.size());
        heldPcr_.reset();
        held_.clear();
        sendBlock();
        return;
    }
    p[0] = 0x47;
    p[1] = static_cast<std::uint8_t>((p[1] & 0xE0) | ((pid >> 8) & 0x1F));
    p[2] = static_cast<std::uint8_t>(pid & 0xFF);
    const bool payload = (p[3] >> 4) & 1;
    std::uint8_t& cc = pid == kAudioPid ? ccAudio_ : ccVideo_;
    // The counter moves only for packets with payload; adaptation-only packets repeat the last
    // value, as transport streams require.
    if (payload) cc = static_cast<std::uint8_t>((cc + 1) & 0x0F);
    p[3] = static_cast<std::uint8_t>((p[3] & 0xF0) | cc);
    if (payload && pid == kVideoPid && (p[1] & 0x40)) ++videoStarts_;

    if (isAux(p)) {
        PutTsPackets(&p, 1);
        holding_ = true;
        return;
    }
    if (isPcrOnly(p)) {
        std::uint64_t increment = 10;
        if (pid == kVideoPid) {
            if (heldPcr_ && !held_.empty()) {
                const std::uint64_t now = pcrBase(&p[6]);
                const std::uint64_t before = pcrBase(&(*heldPcr_)[6]);
                // Clock ticks per packet: PCRs 3600 apart with 40 packets between them give 90. A
                // value above twice the running average is replaced by that average, and 100 is
                // the ceiling. A PCR that does not advance gives 0.
                double inc = now > before ? static_cast<double>(now - before) / static_cast<double>(held_.size()) : 0.0;
                if (average_ == 0) average_ = inc;
                if (inc > 2 * average_) inc = average_;
                if (inc > 100) inc = 100;
                if (inc < 5 * average_) average_ = (inc + 3 * average_) / 4;
                increment = static_cast<std::uint64_t>(inc);
                if (traceTxt_) {
                    char line[160];
                    const int n = std::snprintf(
                        line, sizeof line, "%8llX %sPCR: %8.3f - %8.3f = %4.3f OCnt: %5u/%u/%u (P:%u)\n",
                        static_cast<unsigned long long>(position), "", now / 90000.0, before / 90000.0,
                        (static_cast<double>(now) - static_cast<double>(before)) / 90000.0,
                        static_cast<unsigned>(held_.size()), static_cast<unsigned>(increment),
                        static_cast<unsigned>(average_), static_cast<unsigned>(pid));
                    if (n > 0) traceTxt_->write(line, std::min<std::streamsize>(n, sizeof line - 1));
                }
            } else if (heldPcr_) {
                increment = 0;
                if (message_) message_("PCR without Data in between!");
            }
        }
        if (heldPcr_) {
            TsPacket& prev = *heldPcr_;
            // Sets the OPCR flag; the six OPCR bytes replace stuffing right behind the PCR, at 12
            // to 17.
            prev[5] |= 0x08;
            writePcr(&prev[12], increment);
            PutTsPackets(&prev, 1);
        }
        PutTsPackets(held_.data(), held_.size());
        held_.clear();
        heldPcr_ = p;
        return;
    }
    held_.push_back(p);
}

void TsOutput::PutTsPackets(const TsPacket* packets, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(block_.data() + fill_, packets[i].data(), packets[i].size());
        fill_ += packets[i].size();
        // 174 packets are 32712 bytes, so sending here leaves room for the next copy and 56 bytes
        // of padding.
        if (fill_ >= kBlockPackets * 188) sendBlock();
    }
}

void TsOutput::traceBlock() {
    if (traceTs_ && fill_ > traced_) {
        traceTs_->write(reinterpret_cast<const char*>(block_.data() + traced_), static_cast<std::streamsize>(fill_ - traced_));
    }
    traced_ = fill_;
}

void TsOutput::sendBlock() {
    if (fill_ == 0) return;
    traceBlock();
    std::memset(block_.data() + fill_, 0, kBlockBytes - fill_);
    // After the first refusal the sink is not called again, but blocks are still traced and
    // emptied so that filling can go on.
    if (!failed_ && !sink_(block_.data(), kBlockBytes)) failed_ = true;
    fill_ = 0;
    traced_ = 0;
}

}  // namespace kavro::devicelink
