/*
 * Sends one clip file to the device as transport-stream blocks and settles its length afterwards.
 * SendTsClip maps the file and takes one of three routes: a prepared stream goes out nearly as it
 * is, another transport stream is moved onto the player's PIDs, and anything else is converted as
 * a program stream. The routes share sendBlock and the link's target, where a value other than 0
 * stops the sending. They leave behind a length and a picture count, from which the common end
 * part forms the exchange with the device and the closing message.
 */
#include "devicelink/TsClip.h"

#include "common/Inhaltsnummer.h"

#include "devicelink/ClipStream.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/MappedFile.h"
#include "devicelink/MpegScan.h"
#include "devicelink/PsClip.h"
#include "devicelink/TsOutput.h"
#include "devicelink/TsPsConverter.h"
#include "devicelink/TsScan.h"
#include "devicelink/WireBytes.h"
#include "platform/Files.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace kavro::devicelink {

namespace fs = std::filesystem;

namespace {

// A multiple of 188, so no packet is split between two blocks.
constexpr std::size_t kPreparedChunk = 32712;  // 174 packets

fs::path traceFolder(const LinkSettings& s) { return s.traceDir.empty() ? platform::privateWorkDir() : s.traceDir; }

}  // namespace

// Reads the frame count from the first packet of a prepared stream, or gives nothing, which sends
// the caller to the scanning route. The mark is a packet with its error bit set, an adaptation
// field without payload, and the flags for PCR and private data. The size check covers each index
// used below.
std::optional<std::uint32_t> preparedFrames(const std::uint8_t* p, std::size_t size) {
    if (size < 188 || p[0] != 0x47 || !(p[1] & 0x80) || ((p[3] >> 4) & 3) != 2 || p[4] == 0 || p[5] != 0x12) return std::nullopt;
    // Byte 12 is the length of the private data that starts at byte 13. The count in bytes 23 to
    // 26 needs 14 bytes of it, the factor in bytes 27 to 30 needs 18.
    if (p[1] == 0x82 && p[12] > 13) {
        // Low byte first: E8 03 00 00 gives 1000, and a factor of 2 makes it 2000. The top byte is
        // widened before its shift to keep it out of an int's sign bit.
        std::uint32_t frames = static_cast<std::uint32_t>(p[23] | p[24] << 8 | p[25] << 16) | static_cast<std::uint32_t>(p[26]) << 24;
        const std::uint32_t factor = static_cast<std::uint32_t>(p[27] | p[28] << 8 | p[29] << 16) | static_cast<std::uint32_t>(p[30]) << 24;
        if (p[12] > 17 && factor != 0) frames *= factor;
        return frames;
    }
    if (p[1] == 0x84) return 1;
    return std::nullopt;
}

// Returns the length in frames once the device has accepted the clip, otherwise -1. The job may be
// null.
std::int32_t SendTsClip(TCoderLink& link, const fs::path& file, std::uint16_t number, FormatJob* job, std::int32_t clipValue) {
    (void)number;
    LinkView& view = link.view();
    const auto say = [&view](const std::string& text) { view.setMessage(text); };
    // Set ahead of the opening, so a file that cannot be opened leaves the clip refused; it is
    // cleared once the file is mapped.
    link.setTarget(LinkCodes::ClipRefused);
    const auto started = std::chrono::steady_clock::now();
    const MappedFile clip(file);
    if (!clip.isOpen()) {
        ReportLinkError(link, 1095, "File not found or used: " + file.string(), false);
        return -1;
    }
    // Holds the gauge's range for a moment, in units of 2048 bytes and at least 1 for a tiny file;
    // from the reset on it counts the bytes sent.
    link.TransferCount = std::max<std::uint64_t>(1, clip.size() / 2048);
    view.setGaugeMax(link.TransferCount);
    link.TransferCount = 0;
    link.AckMode = true;
    link.setTarget(0);

    const fs::path folder = traceFolder(link.settings());
    std::error_code ec;
    // Errors are ignored here: without the folder the trace streams fail quietly and the transfer
    // goes on.
    fs::create_directories(folder, ec);
    std::ofstream traceTs(folder / "TSF.ts", std::ios::binary | std::ios::trunc);
    std::ofstream traceTxt(folder / "TSF.ts.txt", std::ios::trunc);

    // Every route sends through this. Nothing goes out once the target is set, so callers may
    // ignore the result if they test the target themselves, as the prepared routes do.
    const auto sendBlock = [&link](const std::uint8_t* data, std::size_t size) {
        if (link.target() != 0 || BreakBeforeBlock(link)) return false;
        link.Send('F', data, size);
        link.TransferCount += size;
        return link.target() == 0;
    };

    std::int32_t length = 0;
    std::uint32_t counted = 0;
    std::uint32_t audioFrames = 0;  // audio frames a converted program stream carried
    double announced = -1;          // a prepared stream's playing time in seconds; none: -1
    const std::uint8_t* d = clip.data();
    const std::size_t size = clip.size();
    // Two sync bytes one packet apart are required, so a file of a single packet is not taken for
    // a transport stream.
    const bool isTs = size > 188 && d[0] == 0x47 && d[188] == 0x47;
    if (isTs) {
        if (const auto frames = preparedFrames(d, size)) {
            length = static_cast<std::int32_t>(*frames);
            counted = *frames;
            // The count goes to the device unchanged, with the content number word
            // sent: it plays in the unit that word names, whatever its time stamps say.
            announced = common::ZaehlungInSekunden(counted, clipValue);
            if (d[1] == 0x82) {
                // Seconds and 25ths.
                const long long ms = std::llround(announced * 1000.0);
                char buf[64];
                // A 25th is 40 ms: 12520 ms is shown as 12:13.
                std::snprintf(buf, sizeof buf, "PTime: %lld:%lld Sec:Frm", ms / 1000, ms % 1000 / 40);
                say(buf);
            } else {
                say("AuxData: " + std::to_string(length) + " Frm");
            }
            if (job && job->option == 16) {
                // Packet by packet, without packets that lost their sync byte and without null packets.
                std::vector<std::uint8_t> block;
                // An incomplete packet at the end of the file is left out.
                for (std::size_t off = 0; off + 188 <= size && link.target() == 0; off += 188) {
                    if (d[off] != 0x47 || tsPid(d + off) == 0x1FFF) continue;
                    block.insert(block.end(), d + off, d + off + 188);
                    traceTs.write(reinterpret_cast<const char*>(d + off), 188);
                    if (block.size() >= kPreparedChunk) {
                        // The block grows by whole packets and so meets the limit exactly; the
                        // rest up to the block size is zeros.
                        block.resize(kClipBlock, 0);
                        sendBlock(block.data(), block.size());
                        block.clear();
                    }
                    // Turns the operator's break into a target, which ends the loop and keeps the
                    // remainder from being sent.
                    if (UserBreak) link.setTarget(LinkCodes::UserBreak);
                }
                if (!block.empty() && link.target() == 0) {
                    block.resize(kClipBlock, 0);
                    sendBlock(block.data(), block.size());
                }
            } else {
                // One block's room: the file's bytes, then zeros to the block size.
                std::vector<std::uint8_t> block(kClipBlock, 0);
                for (std::size_t off = 0; off < size && link.target() == 0; off += kPreparedChunk) {
                    const std::size_t n = std::min(kPreparedChunk, size - off);
                    traceTs.write(reinterpret_cast<const char*>(d + off), static_cast<std::streamsize>(n));
                    std::memcpy(block.data(), d + off, n);
                    // The buffer is reused, so a short last chunk must wipe what the previous one
                    // left. The room behind the chunk is never written and stays zero.
                    if (n < kPreparedChunk) std::memset(block.data() + n, 0, kPreparedChunk - n);
                    sendBlock(block.data(), block.size());
                }
            }
        } else {
            const TsScan scan(d, size);
            TsPids pids;
            TsScanResult found = scan.FindPat(pids);
            // The direct search for audio and video PIDs stands in only for a missing PAT; a PAT
            // whose PMT fails ends in a refusal.
            found = found.ok ? scan.FindPmt(pids) : scan.FindAvPids(pids);
            std::uint8_t pcr[6] = {};
            std::uint64_t pcrValue = 0;
            if (found.ok) found = scan.FindPcr(pids, pcr, pcrValue);
            std::optional<std::uint64_t> firstPts;
            if (found.ok) {
                std::size_t at = 0;
                firstPts = scan.NaechsterPts(pids, at);
                if (!firstPts) found = {false, "No PTS found in TS!"};
            }
            if (!found.ok) {
                say(found.error);
                link.setTarget(LinkCodes::ClipRefused);
            } else {
                const std::uint64_t lastPts = scan.LetzterPts(pids).value_or(*firstPts);
                // PTS ticks run at 90 kHz, 3600 to a frame at 25 per second, and 8000 are added
                // first: a span of 90000 gives 98000 / 3600 = 27. With a single PTS the span is 0
                // and the length 2.
                length = static_cast<std::int32_t>((static_cast<std::int64_t>(lastPts) - static_cast<std::int64_t>(*firstPts) + 8000) / 3600);
                char buf[160];
                std::snprintf(buf, sizeof buf, "PTime: %d Sec  PCR: %llX  PTS: %llX  dPTS:%.3f", length / 25,
                              static_cast<unsigned long long>(pcrValue), static_cast<unsigned long long>(*firstPts),
                              (static_cast<double>(*firstPts) - static_cast<double>(pcrValue)) / 90000.0);
                say(buf);

                // Re-multiplexing onto the player's PIDs.
                TsOutput out(sendBlock, &traceTs, &traceTxt, say);
                // This packet carries the length and therefore must go ahead of the clip's own
                // packets.
                out.PutPcr(makeAuxPacket(pcr, *firstPts, static_cast<std::uint32_t>(length)), kVideoPid);
                for (std::size_t i = 0; i < scan.packets() && link.target() == 0; ++i) {
                    const std::uint8_t* source = scan.packet(i);
                    // Set before any packet is skipped, so the position follows the source and not
                    // the output.
                    link.ByteCount = (i + 1) * 188;
                    out.position = link.ByteCount;
                    if (source[0] != 0x47) continue;
                    const int pid = tsPid(source);
                    // Tables, null packets and further programs are dropped here.
                    if (pid != pids.video && pid != pids.audio && pid != pids.pcr) continue;
                    // The header is changed below, and the mapped file is read-only here.
                    TsPacket p;
                    std::memcpy(p.data(), source, p.size());
                    const int afc = (p[3] >> 4) & 3;
                    if (tsHasPcr(p.data())) {
                        std::uint8_t pcrHere[6];
                        for (int k = 0; k < 6; ++k) pcrHere[k] = p[6 + k];
                        if (afc == 3) {
                            // PCR and payload: the PCR goes first in a packet of its own.
                            out.PutPcr(makePcrPacket(pcrHere), kVideoPid);
                            // Clears the adaptation flags so the PCR is not announced a second
                            // time. The field keeps its length, which leaves the payload where it
                            // is.
                            p[5] = 0;
                        } else if (afc == 2) {
                            out.PutPcr(makePcrPacket(pcrHere), kVideoPid);
                            continue;
                        }
                    }
                    if (afc == 2) continue;  // adaptation only, nothing to carry
                    // Besides the high PID bits this clears the error bit; the new PID is handed
                    // over beside the packet.
                    p[1] &= 0x60;  // keep the start and priority bits
                    p[2] = 0;
                    out.PutPcr(p, pid == pids.audio ? kAudioPid : kVideoPid);
                    if (UserBreak) link.setTarget(LinkCodes::UserBreak);
                    if (i % 1000 == 0) view.setGaugePos(link.ByteCount / 2048);
                }
                // Also reached after a stop, when sendBlock no longer lets anything out.
                out.PutPcr({}, -1);
                counted = out.videoStarts();
            }
        }
    } else {
        // A program stream: converted into a transport stream.
        const ClipLength measured = TsTimeCode(d, size, say);
        length = static_cast<std::int32_t>(measured.frames);
        if (job) job->Ergebnis = length;
        const std::size_t first = firstStartCode(d, size);
        // A clip already in the internal form is refused before any conversion.
        if (isInternalClip(d, size, link.settings().linkConstant)) {
            link.setTarget(LinkCodes::InternalClip);
        } else {
            TsOutput out(sendBlock, &traceTs, &traceTxt, say);
            PsToTsHooks hooks;
            hooks.message = say;
            hooks.breakRequested = [] { return static_cast<bool>(UserBreak); };
            hooks.progress = [&](std::uint64_t pos) {
                link.ByteCount = pos;
                view.setGaugePos(pos / 2048);
            };
            hooks.trace = &traceTxt;
            hooks.sourceName = file.filename().string();
            hooks.numberTag = measured.numberTag;
            hooks.lengthFrames = static_cast<std::uint32_t>(length);
            hooks.firstVideoPts = FindFirstVideoPes(d, size);
            // The bounds test comes first because the start code may lie at the very end of the
            // data. A sequence header there means a bare video stream without packs.
            const PsToTsResult r = first + 4 <= size && d[first + 3] == 0xB3
                                       ? (say("Video only (Seq. HDR) found !"), TsVideoOnly(d, size, first, out, hooks))
                                       : AnalyseTs(d, size, first, out, hooks);
            // A code set by the link during sending outranks the converter's, while the operator's
            // break replaces either.
            if (r.code != 0 && link.target() == 0) link.setTarget(static_cast<std::uint8_t>(r.code));
            if (UserBreak) link.setTarget(LinkCodes::UserBreak);
            counted = r.pictures;
            audioFrames = r.audioFrames;
        }
    }
    traceTs.close();
    traceTxt.close();

    const ClipEndState end = endClipData(link, job, length == 0);
    // Runs after a failed or stopped transfer as well; end.code is looked at only afterwards.
    const ClipEnd answer = exchangeClipLength(link, end.count, length, clipValue);
    if (answer == ClipEnd::NoAnswer) return -1;
    // An accepted length is not enough: a clip that ended with a code or has no length is still
    // reported as failed.
    if (answer == ClipEnd::Accepted && end.code == 0 && length != 0) {
        if (job) job->Ergebnis = length;
        // Differing counts are no failure; the message then shows both numbers instead of the
        // playing times.
        if (counted == static_cast<std::uint32_t>(length)) {
            // A prepared stream's count is in the unit of the clip's content number word.
            const double video = announced >= 0 ? announced : counted * kPictureSeconds;
            view.setMessage(clipOkText(std::chrono::steady_clock::now() - started, audioFrames * kAudioFrameSeconds, video));
        } else {
            char buf[96];
            std::snprintf(buf, sizeof buf, "TxOK; PlyTime: %u  FrCnt: %u Frames", static_cast<unsigned>(length), counted);
            view.setMessage(buf);
        }
        return length;
    }
    reportClipFailure(link, end.code);
    return -1;
}

}  // namespace kavro::devicelink
