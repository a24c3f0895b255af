/*
 * Sends files, formats and memory streams to the device in blocks of up to 2,048 bytes, and
 * fetches files into a temporary file that replaces the local one once complete. A send opens with
 * 'C' or 'D', waits for the result word in CheckFileHeader, streams 'F' blocks in acknowledge mode
 * and closes with the 'A' length exchange. In a fetch this side sets the pace: each 'G' names the
 * next byte position until the device answers 'A' with its total. The link carries the shared
 * state: target() the fault, ByteCount the bytes sent, TransferCount the gauge range or total.
 */
#include "devicelink/FileTransfer.h"

#include "devicelink/DeviceText.h"
#include "devicelink/FormatHeader.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/PsClip.h"
#include "devicelink/TcpLink.h"
#include "devicelink/TsClip.h"
#include "devicelink/WireBytes.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

namespace kavro::devicelink {

namespace fs = std::filesystem;

namespace {

// Size of a full data block and also the unit of the gauge while sending.
constexpr std::size_t kBlock = 2048;
constexpr int kTextRetryRecord = 5844;
constexpr int kTextLengthError = 5845;
constexpr int kTextTimeoutRetry = 5846;
constexpr int kTextRecord = 5847;
constexpr int kTextCmdRetry = 5848;

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::string transferOkText(std::chrono::steady_clock::duration d) {
    const double secs = std::chrono::duration<double>(d).count();
    const int minutes = static_cast<int>(secs / 60);
    char buf[96];
    std::snprintf(buf, sizeof buf, " *** Transfer OK *** (Time: %d:%3.1f Sec)", minutes, secs - minutes * 60.0);
    return buf;
}

// Gives 0 for a file whose size cannot be read, the same as for an empty one.
std::uint64_t fileSize(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

// Reads the whole current answer.
std::vector<std::uint8_t> readAnswer(TCoderLink& link) {
    std::vector<std::uint8_t> out(link.AnswerLen);
    for (auto& b : out) b = link.GetByte();
    return out;
}

}  // namespace

// Number 17 of type 2 gives ZGRAF/G17.GCX. Type 1 shares the .GCY name of type 0 for sending but
// has no default for a fetch, and types from 4 on have none at all; callers report an empty path
// as a file not found.
fs::path defaultFormatFile(std::uint8_t type, std::uint32_t number, bool forFetch) {
    const std::string n = std::to_string(number);
    switch (type) {
    case 0: return fs::path("ZGRAF") / ("G" + n + ".GCY");
    case 1: return forFetch ? fs::path() : fs::path("ZGRAF") / ("G" + n + ".GCY");
    case 2: return fs::path("ZGRAF") / ("G" + n + ".GCX");
    case 3: return fs::path("ZGRAF") / ("G" + n + ".GCZ");
    default: return {};
    }
}

// G17.GCX is fetched as G17.$$$ in the same folder, so the final rename does not have to cross
// file systems.
fs::path fetchTempName(const fs::path& localFile) {
    fs::path tmp = localFile;
    tmp.replace_extension(".$$$");
    return tmp;
}

// Runs directly after the send of a 'C' or 'D' request: it first looks at the fault that send may
// have left, then reads the device's verdict. Only true allows data blocks to follow.
bool CheckFileHeader(TCoderLink& link, std::uint8_t expectedCmd) {
    link.view().setMessage("");
    if (link.target() != 0) {
        ReportLinkError(link, 1092, "", true);
        return false;
    }
    if (!link.Receive()) {
        ReportLinkError(link, 1093, "No FileHeader", true);
        return false;
    }
    if (link.AnswerCmd != expectedCmd || link.AnswerLen < 2) {
        char text[48];
        std::snprintf(text, sizeof text, "FileHeader: %02X/%d", link.AnswerCmd, link.AnswerLen);
        link.skipAnswer(0);
        ReportLinkError(link, 1094, text, true);
        return false;
    }
    const std::uint8_t lo = link.GetByte();
    const std::uint8_t hi = link.GetByte();
    // Two bytes have been read by now, hence 2 here and 0 where the answer is untouched.
    link.skipAnswer(2);
    // Low byte first: 8F 01 gives 399, the disk-full code tested below.
    const int result = lo | hi << 8;
    if (result == 0) return true;
    if (result == 399) {
        // A refusal, not a lost answer: the caller must not take it for a
        // silent device and reconnect to try the same file again.
        link.setTarget(LinkCodes::DiskFull);
        ReportLinkError(link, 1095, "Device out of disk space!", false);
    } else if (result <= 255) {
        // Codes up to 255 fit the link's one-byte fault code, so the report can take its text from
        // there.
        link.setTarget(static_cast<std::uint8_t>(result));
        ReportLinkError(link, 1095, "", false);
    } else {
        // A larger code does not fit into target() and is shown as a number in the text instead.
        ReportLinkError(link, 1095, "Device-WR-Err: " + std::to_string(result), false);
    }
    return false;
}

// Tells the device how much was sent and compares its own count with ByteCount. ByteCount must
// therefore hold exactly the bytes of this transfer, prefix included.
bool exchangeLength(TCoderLink& link, const std::vector<std::uint8_t>& lengthInfo, int reportMismatch) {
    link.Send('A', lengthInfo.data(), lengthInfo.size());
    if (!link.Receive()) {
        ReportLinkError(link, 1096, "No length-info", true);
        return false;
    }
    if (link.AnswerCmd != 'A' || link.AnswerLen < 4) {
        link.skipAnswer(0);
        ReportLinkError(link, 1097, "Wrong length-info", true);
        return false;
    }
    const std::vector<std::uint8_t> answer = readAnswer(link);
    const auto deviceCount = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(le32At(answer, 0))));
    // In the send functions here this was a count of blocks; from now on it is the number of bytes
    // sent.
    link.TransferCount = link.ByteCount;
    if (deviceCount != link.ByteCount) {
        ReportLinkError(link, reportMismatch, link.view().uiText(kTextLengthError), true);
        return false;
    }
    return true;
}

namespace {

// After the data blocks: a short pause, acknowledge mode off, the length exchange.
bool finishDataPhase(TCoderLink& link, const std::vector<std::uint8_t>& info, std::chrono::steady_clock::time_point start) {
    Delay(link.view(), std::chrono::milliseconds(4));
    // The acknowledge mode applies to the data blocks only. Senders that fail earlier do not come
    // through here and switch it off themselves.
    link.AckMode = false;
    if (!exchangeLength(link, info, 1091)) return false;
    link.view().setGaugePos(link.TransferCount);
    link.view().setMessage(transferOkText(std::chrono::steady_clock::now() - start));
    return true;
}

}  // namespace

bool SendFile(TCoderLink& link, const fs::path& localFile, std::string deviceName) {
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as not found.
    if (!fs::is_regular_file(localFile, ec)) {
        link.view().ask("File not found: " + localFile.string(), PromptButtons::Ok, true);
        return false;
    }
    if (!link.LoggedIn) return false;
    if (!link.HddCoder) {
        ReportLinkError(link, 1092, "Wrong Coder-Type !", true);
        return false;
    }
    link.AckMode = false;
    // The default name on the device is the file name without its folder.
    if (deviceName.empty()) deviceName = localFile.filename().string();
    const auto wireName = toDevice(link, deviceName, 1092);
    if (!wireName) return false;
    link.view().setAction("Send: " + localFile.string());
    link.Send('D', *wireName);
    if (!CheckFileHeader(link, 'D')) return false;
    // Without a job there is no prefix, and the length message is the byte count alone.
    return SendFileData(link, 'D', localFile, nullptr);
}

namespace {

// One data block; on a modem link a failed block is repeated up to six times.
void sendDataBlock(TCoderLink& link, const std::uint8_t* data, std::size_t len, std::uint64_t& blockNr, int& repeats) {
    // An empty block or a break leaves ByteCount and blockNr unchanged.
    if (len == 0 || BreakBeforeBlock(link)) return;
    // Counted once, before the send; the repeats below do not add to it, or the count would no
    // longer match the device's in exchangeLength.
    link.ByteCount += len;
    link.view().setGaugePos(blockNr);
    link.Send('F', data, len);
    // On other links a fault simply stays in target(), which ends the loops in SendFileData.
    if (link.Kind == LinkKind::Modem) {
        while (link.target() != 0 && link.target() != LinkCodes::ModemStop &&
               link.target() != LinkCodes::ModemRetriesExceeded && link.target() != LinkCodes::UserBreak) {
            ++repeats;
            // The counter belongs to SendFileData and is not set back between blocks, so the six
            // repeats are shared by the whole file: four spent on block 3 leave two for the rest.
            if (repeats > 6) {
                link.setTarget(LinkCodes::ModemRetriesExceeded);
                break;
            }
            char buf[96];
            // The interface text serves as the printf format, so it must take exactly two int
            // values, the repeat and the block number.
            std::snprintf(buf, sizeof buf, link.view().uiText(kTextRetryRecord).c_str(), repeats, static_cast<int>(blockNr));
            link.view().setMessage(buf);
            link.view().pump();
            // Two empty blocks go ahead of the repeated one; they carry no data and are not
            // counted.
            link.Send('F', nullptr, 0);
            link.Send('F', nullptr, 0);
            link.Send('F', data, len);
        }
    }
    ++blockNr;
}

}  // namespace

// Sends the job's prefix, if any, then the file, then the length exchange. The header must have
// been accepted before, as SendFile and SendFrmt ensure with CheckFileHeader.
bool SendFileData(TCoderLink& link, std::uint8_t /*cmd*/, const fs::path& localFile, FormatJob* job) {
    std::ifstream in(localFile, std::ios::binary);
    if (!in) {
        ReportLinkError(link, 1095, "File not found: " + localFile.string(), false);
        return false;
    }
    const std::uint64_t size = fileSize(localFile);
    // 5,000 bytes give 2. A file below 2,048 bytes would give 0 and is raised to 1, so the gauge
    // has a range.
    link.TransferCount = std::max<std::uint64_t>(1, size / kBlock);
    link.view().setGaugeMax(link.TransferCount);
    const auto start = std::chrono::steady_clock::now();
    link.AckMode = true;
    // Must be 0 before the first block, since sendDataBlock only adds to it and exchangeLength
    // compares the sum.
    link.ByteCount = 0;
    std::uint64_t blockNr = 1;
    int repeats = 0;

    if (job && job->PreLen() > 0) {
        // The prefix goes in blocks of its own and the file starts a new one: 3,000 prefix bytes
        // make blocks of 2,048 and 952.
        for (std::size_t off = 0; off < job->prefix.size() && link.target() == 0; off += kBlock) {
            const std::size_t n = std::min(kBlock, job->prefix.size() - off);
            sendDataBlock(link, job->prefix.data() + off, n, blockNr, repeats);
        }
    }
    std::vector<std::uint8_t> buf(kBlock);
    while (link.target() == 0) {
        in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(buf.size()));
        // The last read usually comes up short and sets the stream's fail state, yet gcount still
        // gives the bytes to send; the next round then finds 0 and ends the loop.
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        sendDataBlock(link, buf.data(), got, blockNr, repeats);
    }
    in.close();
    // A reported fault ends the transfer here, without the length exchange.
    if (ReportLinkError(link, 1096, "", link.target() == LinkCodes::UserBreak)) {
        link.AckMode = false;
        return false;
    }
    std::vector<std::uint8_t> info;
    putLe32(info, static_cast<std::uint32_t>(link.ByteCount));
    // A job without a prefix adds its Ergebnis and a zero byte, which makes nine bytes instead of
    // four. SendFrmt passes the packet count of a transport stream this way.
    if (job && job->PreLen() == 0) {
        putLe32(info, static_cast<std::uint32_t>(job->Ergebnis));
        info.push_back(0);
    }
    return finishDataPhase(link, info, start);
}

// Sends a stream already in memory, without repeats. An empty stream sends no block and goes
// straight to the length exchange with a count of 0.
bool SendStreamData(TCoderLink& link, const std::vector<std::uint8_t>& stream) {
    link.TransferCount = std::max<std::uint64_t>(1, stream.size() / kBlock);
    link.view().setGaugeMax(link.TransferCount);
    const auto start = std::chrono::steady_clock::now();
    link.AckMode = true;
    link.ByteCount = 0;
    std::uint64_t blockNr = 1;
    // Faults other than a user break do not end the loop; whether the data arrived is settled by
    // the length exchange, because ByteCount includes each block handed to Send.
    for (std::size_t off = 0; off < stream.size() && link.target() != LinkCodes::UserBreak && !BreakBeforeBlock(link);
         off += kBlock) {
        const std::size_t n = std::min(kBlock, stream.size() - off);
        link.ByteCount += n;
        link.view().setGaugePos(blockNr++);
        link.Send('F', stream.data() + off, n);
    }
    if (link.target() == LinkCodes::UserBreak) {
        ReportLinkError(link, 1096, "", true);
        link.AckMode = false;
        return false;
    }
    std::vector<std::uint8_t> info;
    putLe32(info, static_cast<std::uint32_t>(link.ByteCount));
    return finishDataPhase(link, info, start);
}

// Gives an empty stream for a file that cannot be opened, the same as for an empty one.
std::vector<std::uint8_t> LoadFormatStream(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string ext = file.extension().string();
    // Makes ".gms" and ".GMS" equal. The unsigned char matters because toupper is undefined for
    // negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    if (ext != ".GMS") return bytesOf(text);
    // Game script: each line without trailing blanks, ended by a single line feed.
    std::vector<std::uint8_t> out;
    // "A \r\n\r\nB" becomes "A\n\nB\n": blank lines are kept, and the last line gets a line feed
    // even if it had none.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '\t')) line.pop_back();
        out.insert(out.end(), line.begin(), line.end());
        out.push_back(10);
    }
    return out;
}

// Builds the format header, sends it with 'C', and hands over to the data sender of the type once
// the device has accepted it. The file name, title and game stream are prepared before the header
// goes out, so a failure in converting a name sends nothing.
bool SendFrmt(TCoderLink& link, fs::path localFile, std::uint32_t number, FormatJob* job, std::int32_t clipValue,
              std::uint8_t type) {
    if (localFile.empty()) localFile = defaultFormatFile(type, number, false);
    std::error_code ec;
    if (localFile.empty() || !fs::is_regular_file(localFile, ec)) {
        ReportLinkError(link, 1092, "File not found: " + localFile.string(), false);
        return false;
    }
    if (!link.HddCoder) {
        ReportLinkError(link, 1092, "Wrong Coder-Type !", true);
        return false;
    }
    link.AckMode = false;

    FormatHeader header;
    header.length = formatHeaderLength(type, link.UserKennung, link.CoderTyp);
    header.numberLow = static_cast<std::uint16_t>(number & 0xFFFF);
    header.numberHigh = static_cast<std::uint16_t>(number >> 16);
    header.type = type;
    // These types announce their size in the header and have their first bytes examined.
    const bool streamType = type == FormatTypes::Audio || (type >= FormatTypes::PsClip && type <= FormatTypes::TsPlay);
    std::vector<std::uint8_t> head;  // the file's first 1,024 bytes
    std::uint64_t size = 0;
    if (streamType) {
        size = fileSize(localFile);
        // Units of 1,024 bytes, always one more than the whole ones: 10,000 bytes give 10, and
        // exactly 2,048 give 3.
        header.sizeUnits = static_cast<std::uint32_t>(size / 1024 + 1);
        std::ifstream in(localFile, std::ios::binary);
        head.resize(1024);
        in.read(reinterpret_cast<char*>(head.data()), 1024);
        // Cut to what was really read, so that the size test for TsPlay below guards its look at
        // byte 188.
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
        // The link's Answer buffer must have room for these 1,024 bytes.
        std::copy(head.begin(), head.end(), link.Answer.begin());
    }
    // With a job, a TS clip is known by its low 16 bits only; SendTsClip is also given just those.
    if (job && type == FormatTypes::TsClip) header.numberHigh = 0;
    // The job that goes with the data in the default case. It is dropped once the 531-byte header
    // has carried the description, so that SendFileData sends neither a prefix nor the longer
    // length message.
    FormatJob* dataJob = job;
    if (header.length == 531) {
        if (!job) {
            if (type == FormatTypes::Audio) {
                // Returns true although nothing has been sent; only number 0, the play list, goes
                // without a job.
                if (number != 0) return true;  // audio formats go only with their description
                header.nameArea = bytesOf("PlayList.dat");
            } else {
                const auto name = toDevice(link, localFile.filename().string(), 1092);
                if (!name) return false;
                header.nameArea = bytesOf(*name);
            }
        } else {
            if (type >= FormatTypes::PsClip && type <= FormatTypes::TsPlay) {
                const auto title = toDevice(link, job->VideoTitle, 1092);
                if (!title) return false;
                // Cut after the conversion, so the 49 counts bytes on the wire and no UTF-8
                // sequence is split.
                header.nameArea = bytesOf(title->substr(0, 49));
            } else if (type == FormatTypes::Audio) {
                header.audioWord = job->audioWord;
                // The audio title is taken as the bytes it already holds, without toDevice.
                header.nameArea = job->audioTitle;
            }
            dataJob = nullptr;
        }
    }
    std::vector<std::uint8_t> gameStream;
    // Read before the header is sent, so the device does not wait for the file between its
    // acceptance and the first block.
    if (type == FormatTypes::Game) gameStream = LoadFormatStream(localFile);

    const std::vector<std::uint8_t> wire = writeFormatHeader(header);
    link.Send('C', wire.data(), wire.size());
    if (!CheckFileHeader(link, 'C')) return false;

    switch (type) {
    case FormatTypes::PsClip: {
        // A negative frame count is a failure, while 0 still counts as success. The job receives
        // the value in either case.
        const std::int32_t frames = SendPsClip(link, localFile, number, job, clipValue);
        if (job) job->Ergebnis = frames;
        return frames >= 0;
    }
    case FormatTypes::TsClip: {
        const std::int32_t frames = SendTsClip(link, localFile, static_cast<std::uint16_t>(number & 0xFFFF), job, clipValue);
        if (job) job->Ergebnis = frames;
        return frames >= 0;
    }
    case FormatTypes::Game: return SendStreamData(link, gameStream);
    case FormatTypes::TsPlay:
        // A transport stream consists of 188-byte packets that each begin with 0x47, so two such
        // bytes 188 apart are required. A file below 189 bytes cannot show both and is refused.
        if (head.size() > 188 && head[0] == 0x47 && head[188] == 0x47) {
            if (job) {
                // Whole packets only: 1,000 bytes give 5. SendFileData passes the number on in the
                // length message when the job has no prefix.
                job->Ergebnis = static_cast<std::int32_t>(size / 188);
                job->prefix.clear();
                link.view().setMessage("Load " + std::to_string(job->Ergebnis) + " TS-Packets");
            }
            return SendFileData(link, 'C', localFile, job);
        }
        // The device has accepted the header and expects data, so the transfer is closed with an
        // empty 'A' and its answer is discarded before the report.
        link.Send('A', nullptr, 0);
        if (!link.Receive()) {
            ReportLinkError(link, 1096, "No length-info", false);
            return false;
        }
        link.skipAnswer(0);
        ReportLinkError(link, 1096, "No Transport Stream File!", false);
        return false;
    default: return SendFileData(link, 'C', localFile, dataJob);
    }
}

namespace {

// Replaces the first "%s" by hand, so other percent signs in the text do no harm and a text
// without "%s" comes back unchanged.
std::string withArgument(const std::string& format, const std::string& arg) {
    const auto at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + arg + format.substr(at + 2);
}

}  // namespace

// Sends a format over the given link, but tries TCP first for a TS clip when the device offers it
// and the link is UDP. UDP follows only if the TCP attempt neither succeeded, was broken off nor
// went unanswered at the length.
bool SendFrmtBig(TCoderLink& link, const fs::path& localFile, std::uint32_t number, FormatJob* job,
                 std::int32_t clipValue, std::uint8_t type) {
    // Set in advance so that a failure before any data leaves -1. Audio jobs keep their value.
    if (job && type != FormatTypes::Audio) job->Ergebnis = -1;
    if (!link.LoggedIn) return false;
    auto* udp = dynamic_cast<TUdpLink*>(&link);
    if (type == FormatTypes::TsClip && (link.IdentFlags & IdentFlagBits::BulkTcp) && udp) {
        // The action line holds the caller's text with "%s" in it; it is saved here because the
        // next setAction replaces it.
        const std::string format = link.view().action();
        bool sent = false;
        bool unanswered = false;
        {
            // Lives only within this block, so the TCP link is gone before UDP is used again. Its
            // LengthUnanswered has to be read before the block ends.
            TTcpLink tcp(*udp);
            if (tcp.LoggedIn) {
                link.view().setAction(withArgument(format, "TCP"));
                sent = SendFrmt(tcp, localFile, number, job, clipValue, type);
                // Only the answer was missing: the send itself went without a fault.
                unanswered = !sent && tcp.LengthUnanswered && link.target() == LinkCodes::Reported;
            }
        }
        if (sent) return true;
        if (unanswered && !UserBreak) {
            // Every block went and the device kept silent at the length: it
            // may still be filing the clip, which then arrived whole. Sent
            // again over UDP it would come twice; the device's silence is
            // reported instead, and the caller asks the device what it holds.
            link.setTarget(LinkCodes::TimeOut);
            ReportLinkError(link, 1096, "No length-info", false);
            return false;
        }
        // A transfer the operator broke off is not started again over UDP.
        if (UserBreak || link.target() == LinkCodes::UserBreak) {
            // Either sign of a break leaves the same code, so the caller finds it in target().
            link.setTarget(LinkCodes::UserBreak);
            return false;
        }
        link.view().setAction("BigTCP is BUSY, try UDP:");
    }
    // After a failed TCP attempt the line no longer contains "%s" and stays as it is; otherwise
    // "UDP" is put in.
    link.view().setAction(withArgument(link.view().action(), "UDP"));
    return SendFrmt(link, localFile, number, job, clipValue, type);
}

namespace {

// A fetch into a folder that is not there could store no byte: the device is
// not asked, and the report names the folder rather than a full disk.
bool fetchFolderThere(TCoderLink& link, const fs::path& localFile) {
    const fs::path folder = localFile.parent_path();
    std::error_code ec;
    // A bare file name has no parent folder and goes into the current one, so it passes.
    if (folder.empty() || fs::is_directory(folder, ec)) return true;
    ReportLinkError(link, 1998, "Folder not found: " + folder.string(), false);
    return false;
}

}  // namespace

bool GetFile(TCoderLink& link, const std::string& deviceName, fs::path localFile) {
    if (!link.HddCoder) {
        ReportLinkError(link, 1992, "Wrong Coder-Type !", true);
        return false;
    }
    if (!link.LoggedIn) return false;
    link.AckMode = false;
    // Without a local name the device name is used as the path, folders included, and the check
    // below then applies to that folder.
    if (localFile.empty()) localFile = deviceName;
    if (!fetchFolderThere(link, localFile)) return false;
    const auto wireName = toDevice(link, deviceName, 1992);
    if (!wireName) return false;
    link.Send('E', *wireName);
    if (link.target() != 0) {
        ReportLinkError(link, 1992, "", false);
        return false;
    }
    return GetFileData(link, 'E', localFile);
}

// Fetches one format by number and type. The request has three bytes, or five for audio, and the
// answer goes to GetFileData or, for a PS clip, to GetFileChecked.
bool GetFrmt(TCoderLink& link, fs::path localFile, std::uint32_t number, std::uint8_t type) {
    if (!link.LoggedIn || !link.HddCoder) {
        ReportLinkError(link, 1092, "Wrong Coder-Type !", false);
        return false;
    }
    if (localFile.empty()) localFile = defaultFormatFile(type, number, true);
    if (localFile.empty()) {
        ReportLinkError(link, 1092, "File not found: ", false);
        return false;
    }
    if (!fetchFolderThere(link, localFile)) return false;
    link.AckMode = false;
    std::vector<std::uint8_t> msg;
    putLe16(msg, number & 0xFFFF);
    // The top bit is removed for the wire: 0x82 is asked for as 0x02.
    msg.push_back(static_cast<std::uint8_t>(type & 0x7F));
    // Only audio numbers are sent with their upper half, behind the type.
    if (type == FormatTypes::Audio) putLe16(msg, number >> 16);
    link.Send('#', msg.data(), msg.size());
    if (link.target() != 0) {
        ReportLinkError(link, 1992, "", false);
        return false;
    }
    if (type == FormatTypes::PsClip) return GetFileChecked(link, localFile);
    return GetFileData(link, '#', localFile);
}

// Bytes 2 to 5 of the answer hold the announced length: 00 00 00 10 00 00 allows 4,096 bytes. A
// shorter answer announces none, and the limit is then the largest position that 32 bits can hold.
std::uint64_t fetchLimit(const std::vector<std::uint8_t>& requestAnswer) {
    return requestAnswer.size() >= 6 ? le32At(requestAnswer, 2) : std::uint64_t{0xFFFFFFFF};
}

// Fetches the data block by block and hands each to take in order; false from take ends the fetch.
// The outcome tells whether the device agreed to send (started) and whether its total matched the
// bytes received (complete). A caller must not keep the data unless complete is set.
FetchOutcome fetchData(TCoderLink& link, std::uint8_t expectedCmd,
                       const std::function<bool(const std::vector<std::uint8_t>&)>& take) {
    FetchOutcome result;
    LinkView& view = link.view();
    const std::uint64_t maxData = link.MaxData ? link.MaxData : kMaxData;
    view.setGaugePos(0);
    // A provisional range, replaced as soon as the device has announced the length.
    view.setGaugeMax(400000 / maxData);
    if (!link.Receive()) {
        ReportLinkError(link, 1993, "FileHeader", false);
        return result;
    }
    if (link.AnswerCmd != expectedCmd || link.AnswerLen < 2) {
        link.skipAnswer(0);
        ReportLinkError(link, 1994, "FileHeader", false);
        return result;
    }
    const std::vector<std::uint8_t> head = readAnswer(link);
    if (head[0] != 0 || head[1] != 0) {
        ReportLinkError(link, 1995, "File not found (" + std::to_string(head[0]) + ")", false);
        return result;
    }
    // From here on the file exists on the device, which lets GetFileData create a local one even
    // if no data follows.
    result.started = true;
    // The 400,000 stands in for the gauge only; what may be received is set by fetchLimit.
    const std::uint64_t expected = head.size() >= 6 ? le32At(head, 2) : 400000;
    // The added 1 keeps this above 0, which the remainder at the end of the loop relies on.
    result.gaugeMax = expected / maxData + 1;
    view.setGaugeMax(result.gaugeMax);
    const std::uint64_t limit = fetchLimit(head);

    std::uint64_t blockNr = 1;
    link.TransferCount = 0;
    // Counts silent requests in a row, since any answer sets it back. Empty answers have their own
    // counter, which only real data resets.
    int unanswered = 0;
    int emptyAnswers = 0;
    const bool countedDisplay = link.Kind == LinkKind::Udp || link.Kind == LinkKind::Ipx;
    for (;;) {
        std::vector<std::uint8_t> pos;
        // The position advances only with received data, so a repeated request asks for the same
        // bytes again.
        putLe32(pos, result.position);
        link.Send('G', pos.data(), pos.size());
        if (link.target() == LinkCodes::UserBreak || UserBreak) {
            // Gives a break noticed by either test the same fault code.
            link.setTarget(LinkCodes::UserBreak);
            ReportLinkError(link, 1991, "", false);
            return result;
        }
        if (!link.Receive()) {
            // The device did not answer: ask again for the same position a
            // bounded number of times, then give up with the time-out.
            if (link.target() == 0 && ++unanswered < kFetchRetries) {
                view.setMessage(view.uiText(kTextTimeoutRetry) + std::to_string(blockNr));
                continue;
            }
            // A fault already present is kept; only plain silence becomes a time-out.
            if (link.target() == 0) link.setTarget(LinkCodes::TimeOut);
            ReportLinkError(link, 1991, "", false);
            return result;
        }
        unanswered = 0;
        if (link.AnswerCmd != 'G' && link.AnswerCmd != 'A') {
            link.skipAnswer(0);
            ReportLinkError(link, 1997, "Wrong FileData", false);
            return result;
        }
        const std::vector<std::uint8_t> data = readAnswer(link);
        if (link.AnswerCmd == 'A') {
            link.TransferCount = le32At(data, 0);
            // The 'A' answer carries the device's total; the fetch is complete only if exactly
            // that many bytes have arrived.
            result.complete = result.position == link.TransferCount;
            if (result.complete) {
                view.setMessage(" *** Transfer OK ***");
            } else {
                view.setMessage(view.uiText(kTextLengthError));
                ReportLinkError(link, 1091, view.uiText(kTextLengthError), false);
            }
            return result;
        }
        if (data.empty()) {
            view.setMessage(view.uiText(kTextCmdRetry) + std::to_string(blockNr));
            if (++emptyAnswers >= kFetchRetries) {
                link.setTarget(LinkCodes::TimeOut);
                ReportLinkError(link, 1991, "", false);
                return result;
            }
            continue;
        }
        emptyAnswers = 0;
        // Tested before the block is handed on. With a limit of 4,096 and position 4,000, a block
        // of 96 bytes still fits and one of 200 does not.
        if (result.position + data.size() > limit) {
            // More than the device announced (or than the position can count):
            // a device that keeps sending would otherwise fill the disk.
            result.overrun = true;
            view.setMessage(view.uiText(kTextLengthError));
            ReportLinkError(link, 1091, view.uiText(kTextLengthError), false);
            return result;
        }
        const std::uint32_t before = result.position;
        result.position += static_cast<std::uint32_t>(data.size());
        // On UDP and IPX the line changes only when a 4,096-byte boundary is passed: from 4,000 to
        // 4,100 it does, from 4,100 to 4,200 it does not.
        if (!countedDisplay || result.position / 4096 != before / 4096) {
            char buf[64];
            std::snprintf(buf, sizeof buf, " %d Bytes: %u", static_cast<int>(blockNr), result.position);
            view.setMessage(view.uiText(kTextRecord) + buf);
        }
        if (!take(data)) {
            ReportLinkError(link, 1998, "Disk full", false);
            return result;
        }
        ++blockNr;
        // The remainder lets the gauge start over when more blocks come than were estimated.
        view.setGaugePos(blockNr % result.gaugeMax);
    }
}

// The error is dropped on purpose of the caller's result: the fetch has failed already, and a file
// that is not there needs no removal.
void removeUnwritten(const fs::path& tmp) {
    std::error_code ec;
    fs::remove(tmp, ec);
}

// The temporary file must be closed by now. The outcome of the remove is overwritten by that of
// the rename, so a missing old file is no error.
bool replaceWithFetched(TCoderLink& link, const fs::path& tmp, const fs::path& localFile, std::uint64_t gaugeMax) {
    link.view().setGaugePos(gaugeMax);
    std::error_code ec;
    fs::remove(localFile, ec);
    fs::rename(tmp, localFile, ec);
    if (ec) {
        ReportLinkError(link, 1999, "Directory full", false);
        return false;
    }
    return true;
}

// Collects the data in the temporary file and touches the local file only after a complete fetch.
bool GetFileData(TCoderLink& link, std::uint8_t expectedCmd, const fs::path& localFile) {
    const fs::path tmp = fetchTempName(localFile);
    std::ofstream out;
    bool writeFailed = false;
    const FetchOutcome r = fetchData(link, expectedCmd, [&](const std::vector<std::uint8_t>& data) {
        // Opened with the first block, so a refused or unanswered request leaves no file behind.
        if (!out.is_open()) out.open(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        // Also catches a failed open, because writing to a stream that is not open sets its fail
        // state.
        writeFailed = !out;
        return !writeFailed;
    });
    if (r.started && !out.is_open()) out.open(tmp, std::ios::binary | std::ios::trunc);  // an empty file
    if (out.is_open()) {
        out.close();
        // Closing writes out what is still buffered, so a full disk may show only here.
        if (out.fail()) {
            ReportLinkError(link, 1999, "Directory full", false);
            link.TransferCount = 0;
            writeFailed = true;
        }
    }
    if (writeFailed) {
        // What the disk did not take is no part of the file worth keeping.
        removeUnwritten(tmp);
        return false;
    }
    // The old local file stays as it was, and the part received remains under the temporary name.
    if (!r.complete) return false;
    return replaceWithFetched(link, tmp, localFile, r.gaugeMax);
}

}  // namespace kavro::devicelink
