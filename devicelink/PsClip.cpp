/*
 * Sends a program-stream clip to the device as 'F' blocks and fetches one back into a local file.
 * A clip is measured, then sent as it is, wrapped as plain video or converted; afterwards the byte
 * count is announced and the device's echo of it decides whether the clip arrived. The link's
 * target is the shared result code: once it is not 0 no further block goes out. TransferCount
 * holds the bytes sent, which become the announced count. Fetching collects the data into blocks,
 * rebuilds the program stream in a temporary file and replaces the local file at the very end.
 */
#include "devicelink/PsClip.h"

#include "devicelink/ClipStream.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/MappedFile.h"
#include "devicelink/MpegScan.h"
#include "devicelink/PsConverter.h"
#include "devicelink/WireBytes.h"

#include <chrono>
#include <cstdio>
#include <fstream>

namespace kavro::devicelink {

namespace fs = std::filesystem;

namespace {

constexpr int kTextLengthError = 5845;
constexpr std::uint16_t kFirmwareWithoutKeep = 320;

// Device types for which endClipData leaves out its 4 ms pause.
bool noPauseBeforeLength(std::uint8_t coderTyp) { return coderTyp == 7 || coderTyp == 11 || coderTyp == 12 || coderTyp == 13; }

}  // namespace

// The count is cut to 32 bits, low byte first: 4097 goes out as 01 10 00 00. exchangeClipLength
// compares the same 32 bits.
std::vector<std::uint8_t> clipLengthInfo(std::uint64_t byteCount, std::int32_t frames, std::int32_t clipValue) {
    std::vector<std::uint8_t> info;
    putLe32(info, static_cast<std::uint32_t>(byteCount));
    putLe32(info, static_cast<std::uint32_t>(frames));
    putLe32(info, static_cast<std::uint32_t>(clipValue));
    info.push_back(0);
    return info;
}

// Whole minutes are split off and the rest keeps one decimal: 75.5 seconds print as 1:15.5.
std::string clipOkText(std::chrono::steady_clock::duration d, double audioSeconds, double videoSeconds) {
    const double secs = std::chrono::duration<double>(d).count();
    const int minutes = static_cast<int>(secs / 60);
    char buf[160];
    std::snprintf(buf, sizeof buf, " *OK* (Time: %d:%3.1f Sec; Len A: %.3f  V: %.3f Sec)", minutes, secs - minutes * 60.0,
                  audioSeconds, videoSeconds);
    return buf;
}

std::int32_t SendPsClip(TCoderLink& link, const fs::path& file, std::uint32_t number, FormatJob* job, std::int32_t clipValue) {
    LinkView& view = link.view();
    // The refusal code stands until the sequence header is accepted, so a wrong format reaches the
    // end of the function with this code still set.
    link.setTarget(LinkCodes::ClipRefused);
    const MappedFile clip(file);
    if (!clip.isOpen()) {
        ReportLinkError(link, 1095, "File not found: " + file.string(), false);
        return -1;
    }
    const auto started = std::chrono::steady_clock::now();
    // Used for a moment as the gauge's range in units of 2048 bytes, at least 1 for tiny files;
    // from the reset on it counts bytes sent.
    link.TransferCount = std::max<std::uint64_t>(1, clip.size() / 2048);
    view.setGaugeMax(link.TransferCount);
    link.TransferCount = 0;
    link.AckMode = true;

    // The block writer hands its finished blocks to this function; false tells it that the link
    // has failed and the block did not count as sent.
    const auto sendBlock = [&link](const std::uint8_t* data, std::size_t size) {
        if (link.target() != 0) return false;
        // The view's turn before the block; a break asked for there (or while
        // the block went out, which marks the block with 255 although it went
        // through) is the operator's to decide, which the conversion asks
        // before its next packet: the block in hand goes whole, as keeping or
        // going on needs it.
        if (BreakBeforeBlock(link)) link.setTarget(0);
        link.Send('F', data, size);
        link.TransferCount += size;
        if (link.target() == LinkCodes::UserBreak && UserBreak) link.setTarget(0);
        return link.target() == 0;
    };
    ClipBlockWriter writer(link.settings().linkConstant, sendBlock);

    std::int32_t length = 0;
    PsConversion conversion;
    const SeqHdrInfo seq = SeqHdrPruefen(clip.data(), clip.size());
    if (!seq.accepted()) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "PS-File: Wrong Format: %dx%d (%d FpsIDX)", seq.width, seq.height, seq.rateCode);
        view.setMessage(buf);
        // All ones marks a clip of which nothing was sent. endClipData passes the value on
        // unchanged, and the device is still given a length message.
        link.TransferCount = ~std::uint64_t{0};
    } else {
        link.setTarget(0);
        const auto say = [&view](const std::string& text) { view.setMessage(text); };
        const ClipLength measured = PsTimeCode(clip.data(), clip.size(), say);
        length = static_cast<std::int32_t>(measured.frames);
        // The measured length goes into the job before the transfer; a clip kept after a break
        // overwrites it with the shorter one.
        if (job) job->Ergebnis = length;
        const std::size_t first = firstStartCode(clip.data(), clip.size());
        link.ByteCount = first;
        if (isInternalClip(clip.data(), clip.size(), link.settings().linkConstant)) {
            view.setMessage("QDRN intern stream found !");
            // An internal stream already has its block form, so it bypasses the writer and goes
            // out in pieces of kClipBlock, the last one shorter. The target is tested before each
            // piece.
            for (std::size_t off = 0; off < clip.size() && link.target() == 0 && !BreakBeforeBlock(link); off += kClipBlock) {
                const std::size_t n = std::min(kClipBlock, clip.size() - off);
                link.Send('F', clip.data() + off, n);
                link.TransferCount += n;
                link.ByteCount = off + n;
                view.setGaugePos(link.ByteCount / 2048);
            }
        } else if (first + 4 <= clip.size() && clip[first + 3] == 0xB3) {
            // The file starts with a sequence header instead of a pack header, so there are no
            // packets to take apart. The size test comes first, which keeps the read of the code
            // byte inside the file.
            view.setMessage("Video only (Seq. HDR) found !");
            convertVideoOnly(clip.data(), clip.size(), first, measured.numberTag, writer, [] { return static_cast<bool>(UserBreak); });
        } else {
            PsConverterHooks hooks;
            hooks.message = say;
            hooks.breakRequested = [] { return static_cast<bool>(UserBreak); };
            hooks.progress = [&](std::uint64_t pos) {
                // ByteCount follows the position in the source file and drives the gauge, while
                // TransferCount follows the converted bytes sent.
                link.ByteCount = pos;
                view.setGaugePos(pos / 2048);
            };
            hooks.onBreak = [&](std::size_t pos) {
                GopScanner scan(clip.data(), clip.size());
                // Looks for a time code in the last kTimeCodeTail bytes before the break, starting
                // at 0 when the clip is not that far yet. The result is in frames at 25 per
                // second, so 250 shows as 10 Sek; a negative result becomes 0.
                const std::int64_t tc = scan.GopZeitcode(pos > kTimeCodeTail ? pos - kTimeCodeTail : 0, static_cast<std::int64_t>(pos));
                const std::int64_t reached = std::max<std::int64_t>(0, tc);
                const std::string question = "User break: PS - Transfer\n-- Sollen die \xC3\xBC" "bertragenen Daten (" +
                                             std::to_string(reached / 25) + " Sek" + ") gespeichert werden ??\n" +
                                             "   (Break Ignorieren: Transfer fortsetzen)";
                // Yes and Ignore must clear UserBreak: left set, it would make endClipData fail
                // the kept clip, or bring the question up again at once. Any other answer leaves
                // it set and discards the clip.
                switch (view.ask(question, PromptButtons::YesNoIgnore, false)) {
                case PromptAnswer::Yes:
                    UserBreak = false;
                    length = static_cast<std::int32_t>(reached);
                    return BreakDecision::KeepWhatWasSent;
                case PromptAnswer::Ignore: UserBreak = false; return BreakDecision::Continue;
                default: link.setTarget(LinkCodes::UserBreak); return BreakDecision::Discard;
                }
            };
            conversion = AnalysePs(clip.data(), clip.size(), first, writer, hooks);
            if (conversion.code != 0) {
                // A refused conversion takes its code into the target. With the count at 0,
                // endClipData then announces 1.
                link.setTarget(static_cast<std::uint8_t>(conversion.code));
                link.TransferCount = 0;
            }
            if (conversion.kept && job) job->Ergebnis = length;
        }
    }

    // Accepted, refused and broken clips all meet here, because the device is sent the length
    // message in each case.
    const ClipEndState end = endClipData(link, job, false);
    const ClipEnd answer = exchangeClipLength(link, end.count, length, clipValue);
    if (answer == ClipEnd::NoAnswer) return -1;
    // A matching count is not enough: the transfer itself must also have ended with code 0.
    if (answer == ClipEnd::Accepted && end.code == 0) {
        view.setMessage(clipOkText(std::chrono::steady_clock::now() - started, conversion.audioFrames * kAudioFrameSeconds,
                                       conversion.pictures * kPictureSeconds));
        return length;
    }
    if (end.code == LinkCodes::UserBreak && link.FirmwareNr < kFirmwareWithoutKeep) {
        // Older devices keep half a clip: take it away again.
        UserBreak = false;
        // The target is cleared for the delete command and set back afterwards, so that the caller
        // still sees a user break.
        link.setTarget(0);
        DelFrmt(link, number, 12);
        link.setTarget(LinkCodes::UserBreak);
        return -1;
    }
    reportClipFailure(link, end.code);
    return -1;
}

ClipEndState endClipData(TCoderLink& link, FormatJob* job, bool noLength) {
    // Taken before the count can be raised below, so the job shows what was really sent.
    if (job) job->KBytes = static_cast<std::int32_t>(link.TransferCount / 1024);
    if (!noPauseBeforeLength(link.CoderTyp)) Delay(link.view(), std::chrono::milliseconds(4));
    link.AckMode = false;
    // Must come before the code is read, so that a pending break counts as a failure and spoils
    // the count.
    if (UserBreak) link.setTarget(LinkCodes::UserBreak);
    ClipEndState end;
    end.code = link.target();
    // A refused or broken clip must not stay on the device: its count is made
    // one too many, so the device drops what it got (all ones stays as it is).
    end.count = link.TransferCount;
    // After 65536 bytes a good clip announces 65536, a failed one 65537. All ones is left out
    // because adding one would wrap it to 0.
    if ((end.code != 0 || noLength) && end.count != ~std::uint64_t{0}) ++end.count;
    return end;
}

ClipEnd exchangeClipLength(TCoderLink& link, std::uint64_t count, std::int32_t length, std::int32_t clipValue) {
    const std::vector<std::uint8_t> info = clipLengthInfo(count, length, clipValue);
    link.Send('A', info.data(), info.size());
    if (!link.Receive()) {
        ReportLinkError(link, 1096, "No length-info", false);
        return ClipEnd::NoAnswer;
    }
    // The comparison below reads four bytes, so a shorter answer is dropped here and counts as no
    // answer.
    if (link.AnswerCmd != 'A' || link.AnswerLen < 4) {
        link.skipAnswer(0);
        ReportLinkError(link, 1097, "Wrong length-info", false);
        return ClipEnd::NoAnswer;
    }
    std::vector<std::uint8_t> answer(link.AnswerLen);
    for (auto& b : answer) b = link.GetByte();
    // A different count is not reported here; the caller does that through reportClipFailure.
    return le32At(answer, 0) == static_cast<std::uint32_t>(count) ? ClipEnd::Accepted : ClipEnd::Rejected;
}

void reportClipFailure(TCoderLink& link, std::uint8_t code) {
    // Puts back the code from before the length exchange. Code 0 here means that the transfer went
    // through but the device's count differed, which gets its own message.
    link.setTarget(code);
    // A refused clip keeps its code; the message line already names the reason.
    if (code == LinkCodes::ClipRefused || code == LinkCodes::ClipMpeg1 || code == LinkCodes::InternalClip) return;
    if (code != 0) {
        ReportLinkError(link, 1092, "", false);
    } else {
        ReportLinkError(link, 1091, link.view().uiText(kTextLengthError), false);
    }
}

// Returns true only when the whole clip was fetched, written and put in place of localFile.
bool GetFileChecked(TCoderLink& link, const fs::path& localFile) {
    LinkView& view = link.view();
    const fs::path tmp = fetchTempName(localFile);
    std::ofstream out;
    const ProgramStreamRebuilder rebuild;
    const auto write = [&out](const std::vector<std::uint8_t>& bytes) {
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    std::vector<std::uint8_t> collected;
    bool clipEnded = false;
    bool inconsistencyShown = false;
    // Whole 32 KiB blocks (or the rest at the end) become program stream.
    const auto writeRecords = [&](bool all) {
        // Without all, an incomplete block stays for the next call: 70000 collected bytes give two
        // blocks of 32768 and leave 4464. Once the clip's end was read, nothing more is written.
        while (!clipEnded && (collected.size() >= kClipBlock || (all && !collected.empty()))) {
            const std::size_t n = std::min(kClipBlock, collected.size());
            const ClipRecords recs = readClipRecords(collected.data(), n, link.settings().linkConstant);
            std::vector<std::uint8_t> ps;
            for (const ClipRecord& r : recs.records) rebuild.put(r, ps);
            write(ps);
            clipEnded = recs.ended;
            if (!recs.consistent && !inconsistencyShown) {
                inconsistencyShown = true;
                view.ask("File has inconsistence", PromptButtons::Ok, true);
            }
            collected.erase(collected.begin(), collected.begin() + static_cast<std::ptrdiff_t>(n));
        }
    };
    const auto open = [&] {
        // The file is created with the first data, so a fetch that never starts leaves no
        // temporary file behind.
        if (out.is_open()) return;
        out.open(tmp, std::ios::binary | std::ios::trunc);
        write(rebuild.start());
    };
    bool writeFailed = false;
    const FetchOutcome r = fetchData(link, '#', [&](const std::vector<std::uint8_t>& data) {
        open();
        collected.insert(collected.end(), data.begin(), data.end());
        writeRecords(false);
        // Returning false ends the fetch; the flag lets the code after it tell a disk error from a
        // link error.
        writeFailed = !out;
        return !writeFailed;
    });
    if (writeFailed) {
        removeUnwritten(tmp);
        return false;
    }
    if (!r.started) return false;
    // Does nothing if data came; a fetch that started without data still gets its stream start
    // here.
    open();
    writeRecords(true);
    write(rebuild.finish());
    // Closing flushes the buffer, so the test that follows also catches a disk that fills up with
    // the last bytes.
    out.close();
    if (out.fail()) {
        ReportLinkError(link, 1998, "Disk full", false);
        removeUnwritten(tmp);
        return false;
    }
    if (!r.complete) return false;
    return replaceWithFetched(link, tmp, localFile, r.gaugeMax);
}

}  // namespace kavro::devicelink
