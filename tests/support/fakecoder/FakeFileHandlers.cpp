// Handlers of file and format transfer: announcements ('D' file, 'C' format
// header), the length exchange ('A'), fetch requests ('E' file, '#' format)
// and position requests ('G').
#include "FakeCoder.h"

#include <fstream>
#include <sstream>

namespace kavro::fakecoder {

namespace {

// Low byte first: 1000 becomes E8 03 00 00 in hex.
Bytes le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

Bytes result(std::uint16_t code) { return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)}; }

// Builds the value from the highest byte down; bytes beyond the end count as zero, so a short
// buffer is no error.
std::uint32_t readLe32(const Bytes& d, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | (at + static_cast<std::size_t>(i) < d.size() ? d[at + static_cast<std::size_t>(i)] : 0);
    return v;
}

constexpr std::uint16_t kNotFound = 2;
constexpr std::uint16_t kOutOfSpace = 399;
constexpr std::uint8_t kAudio = 4;

// An audio clip may arrive with its description ahead of the data ("#MPL",
// its length at 12, the clip's version at 24 and title at 36): the device
// keeps version and title and stores the clip without it.
void takeAudioDescription(FakeFormat& f) {
    const Bytes& d = f.data;
    // Data without the mark, or too short for the fixed part of 36 bytes, stays as it is.
    if (d.size() < 36 || d[0] != '#' || d[1] != 'M' || d[2] != 'P' || d[3] != 'L') return;
    const std::uint32_t length = readLe32(d, 12);
    // A length that would end inside the fixed part or beyond the data leaves the clip untouched,
    // so the reads and the erase below stay in range.
    if (length < 36 || length > d.size()) return;
    f.version = readLe32(d, 24);
    // A name from the format header takes precedence over the title in the description.
    if (f.name.empty()) {
        for (std::size_t i = 36; i < length && d[i] != 0; ++i) f.name.push_back(static_cast<char>(d[i]));
    }
    // Must come last: d refers to these same bytes, and version and title are read from them.
    f.data.erase(f.data.begin(), f.data.begin() + length);
}

}  // namespace

bool FakeCoder::announcedFits(const Bytes& header) const {
    // The size at 5-8 in 1,024-byte units (+ 1), in the longer headers only.
    if (cfg_.memoryBytes == 0 || header.size() < 9) return true;
    // Widened to 64 bits before multiplying, because a large 32-bit unit count times 1024 would
    // overflow.
    const std::uint64_t announced = static_cast<std::uint64_t>(readLe32(header, 5)) * 1024;
    const std::uint64_t used = usedBytes();
    // The first test keeps the unsigned subtraction from wrapping. The 1024 allows for the extra
    // unit in the announcement: with 10240 bytes free, 11 units (11264) fit and 12 do not.
    return used < cfg_.memoryBytes && announced <= cfg_.memoryBytes - used + 1024;
}

// Whole milliseconds, rounded down: 5000 bytes at 2000 per millisecond take 2. A rate of 0
// switches the delay off.
int FakeCoder::filingMs(std::size_t bytes) const {
    if (cfg_.filingBytesPerMs == 0) return 0;
    return static_cast<int>(bytes / cfg_.filingBytesPerMs);
}

void FakeCoder::registerFileHandlers() {
    handlers_['D'] = &FakeCoder::onSendFile;
    handlers_['C'] = &FakeCoder::onSendFormat;
    handlers_['A'] = &FakeCoder::onLength;
    handlers_['E'] = &FakeCoder::onGetFile;
    handlers_['#'] = &FakeCoder::onGetFormat;
    handlers_['G'] = &FakeCoder::onPosition;
}

std::vector<Reply> FakeCoder::onSendFile(Session& s, const Bytes& data) {
    const std::string name(data.begin(), data.end());
    if (auto code = takeFailure('D')) return {{'D', result(*code)}};
    // A positive count is used up one refusal at a time; a negative one is never counted down and
    // refuses this name each time.
    if (auto it = fileSendFailures_.find(name); it != fileSendFailures_.end() && it->second.second != 0) {
        const std::uint16_t code = it->second.first;
        if (it->second.second > 0) --it->second.second;
        return {{'D', result(code)}};
    }
    if (!validName(name)) return {{'D', result(1)}};
    // Set only once the name is accepted. onLength later uses these fields to tell a file from a
    // format and to find where the bytes belong.
    s.receiving = true;
    s.receivingFile = true;
    s.incomingName = name;
    s.incoming.clear();
    return {{'D', result(0)}};
}

std::vector<Reply> FakeCoder::onSendFormat(Session& s, const Bytes& h) {
    if (auto code = takeFailure('C')) return {{'C', result(*code)}};
    if (h.size() != 3 && h.size() != 9 && h.size() != 531) return {{'C', result(17)}};
    if (!announcedFits(h)) return {{'C', result(kOutOfSpace)}};
    FakeFormat f;
    f.type = h[2];
    f.number = h[0] | h[1] << 8;
    // Only type 4 takes a high number word from the header: low word 5 and high word 1 give 65541.
    // The header of three bytes has no room for it.
    if (h.size() >= 9 && f.type == 4) f.number |= static_cast<std::uint32_t>(h[3] | h[4] << 8) << 16;
    if (h.size() == 531) {
        // Reads at most 255 characters and stops at the first zero byte.
        for (std::size_t i = 19; i < 19 + 255 && h[i] != 0; ++i) f.name.push_back(static_cast<char>(h[i]));
        if (f.type == kAudio) f.version = static_cast<std::uint32_t>(h[11] | h[12] << 8);
    }
    s.receiving = true;
    s.receivingFile = false;
    s.incomingFormat = f;
    s.incoming.clear();
    return {{'C', result(0)}};
}

std::vector<Reply> FakeCoder::onLength(Session& s, const Bytes& info) {
    lastLengthInfo_ = info;
    // Counted before the bytes are taken out below, because the answer needs the number
    // afterwards.
    std::uint32_t received = static_cast<std::uint32_t>(s.incoming.size());
    // The transfer counts only when the PC's byte count is what arrived.
    if (s.receiving && info.size() >= 4 && readLe32(info, 0) == received) {
        if (s.receivingFile) {
            if (fileInto(memoryDir_ / s.incomingName, s.incoming.take())) {
                noteFileEvent({FileEvent::Kind::Sent, s.incomingName, {}});
            } else {
                received = 0;  // a full memory kept nothing: the count says so
            }
        } else {
            FakeFormat f = s.incomingFormat;
            f.data = s.incoming.take();
            // The frame count and the word after it are optional; shorter length information
            // leaves the values set by onSendFormat.
            if (info.size() >= 8) f.frames = readLe32(info, 4);
            // A clip's length information carries its content number word.
            if (info.size() >= 12) f.sub = static_cast<std::uint16_t>(readLe32(info, 8) & 0xFFFF);
            if (f.type == kAudio) takeAudioDescription(f);
            // The device files the format before it confirms its length:
            // the session's server keeps the answer until it is filed.
            const int ms = filingMs(f.data.size());
            // This branch returns early, so it has to close the transfer itself. The empty return
            // sends nothing yet; the length answer comes from filedLocked.
            s.receiving = false;
            s.incoming.clear();
            s.filing = Session::Filing{std::move(f), received, ms};
            return {};
        }
    }
    s.receiving = false;
    s.incoming.clear();
    // On a mismatch the data is dropped but the count that arrived is still answered, so the
    // sender can see the difference.
    return {{'A', le32(received)}};
}

std::vector<Reply> FakeCoder::filedLocked(Session::Filing filing) {
    // A full memory kept nothing: the count says so.
    const std::uint32_t received = storeFormat(std::move(filing.format)) ? filing.received : 0;
    return {{'A', le32(received)}};
}

std::vector<Reply> FakeCoder::onGetFile(Session& s, const Bytes& data) {
    const std::string name(data.begin(), data.end());
    if (auto code = takeFailure('E')) return {{'E', result(*code)}};
    std::ifstream in(memoryDir_ / name, std::ios::binary);
    if (!validName(name) || !in) return {{'E', result(kNotFound)}};
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    // The whole file is held in the session, so the position requests are served from this copy
    // and not from the disk.
    s.outgoing.assign(bytes.begin(), bytes.end());
    s.sending = true;
    noteFileEvent({FileEvent::Kind::Fetched, name, {}});
    // The answer is the two-byte code followed by the four-byte size: for 1000 bytes, 00 00 E8 03
    // 00 00 in hex.
    Bytes answer = result(0);
    const Bytes size = le32(static_cast<std::uint32_t>(s.outgoing.size()));
    answer.insert(answer.end(), size.begin(), size.end());
    return {{'E', answer}};
}

std::vector<Reply> FakeCoder::onGetFormat(Session& s, const Bytes& d) {
    if (auto code = takeFailure('#')) return {{'#', result(*code)}};
    if (d.size() < 3) return {{'#', result(1)}};
    // The top bit of the type is ignored in the lookup: 0x84 finds a format of type 4.
    const std::uint8_t type = d[2] & 0x7F;
    std::uint32_t number = d[0] | d[1] << 8;
    if (d.size() >= 5) number |= static_cast<std::uint32_t>(d[3] | d[4] << 8) << 16;
    auto it = formats_.find({type, number});
    if (it == formats_.end()) return {{'#', result(kNotFound)}};
    s.outgoing = it->second.data;
    s.sending = true;
    Bytes answer = result(0);
    const Bytes size = le32(static_cast<std::uint32_t>(s.outgoing.size()));
    answer.insert(answer.end(), size.begin(), size.end());
    return {{'#', answer}};
}

std::vector<Reply> FakeCoder::onPosition(Session& s, const Bytes& d) {
    if (!s.sending || d.size() < 4) return {{127, {1}}};
    std::size_t pos = readLe32(d, 0);
    // Positions past the end wrap to the start, so the end is never reached; the empty test avoids
    // a division by zero.
    if (cfg_.endlessFetch && !s.outgoing.empty()) pos %= s.outgoing.size();
    if (pos < s.outgoing.size()) {
        // The last part may be shorter: with 2500 bytes and a chunk of 1000, position 2000 yields
        // 500 bytes, and position 2500 ends the transfer with the total.
        const std::size_t end = std::min(s.outgoing.size(), pos + cfg_.fetchChunk);
        return {{'G', Bytes(s.outgoing.begin() + static_cast<std::ptrdiff_t>(pos), s.outgoing.begin() + static_cast<std::ptrdiff_t>(end))}};
    }
    s.sending = false;
    // Added as a signed 64-bit value so that a negative delta can report fewer bytes than were
    // held.
    const auto total = static_cast<std::uint32_t>(static_cast<std::int64_t>(s.outgoing.size()) + cfg_.fetchTotalDelta);
    return {{'A', le32(total)}};
}

}  // namespace kavro::fakecoder
