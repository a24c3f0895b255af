// Handlers of the link core: hello, take-over, login, queries of 'q', the
// "next" request, bulk parts and their query, and data blocks.
#include "FakeCoder.h"

#include <arpa/inet.h>

#include <cstring>

namespace kavro::fakecoder {

namespace {

constexpr std::uint8_t kHello = 255;
constexpr std::uint8_t kTakeOver = 254;
constexpr std::uint8_t kNext = 127;
constexpr std::size_t kBulkBlock = 32768;

void putLe32(Bytes& out, std::uint32_t v) {
    // One insert: every bulk part is answered with such a word.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

void FakeCoder::registerHandlers() {
    handlers_[kHello] = &FakeCoder::onHello;
    handlers_[kTakeOver] = &FakeCoder::onTakeOver;
    handlers_['O'] = &FakeCoder::onLogin;
    handlers_['q'] = &FakeCoder::onQuery;
    handlers_['~'] = &FakeCoder::onBye;
    handlers_[kNext] = &FakeCoder::onNext;
    handlers_['I'] = &FakeCoder::onBulkPart;
    handlers_['J'] = &FakeCoder::onBulkQuery;
    handlers_['F'] = &FakeCoder::onData;
    registerFileHandlers();
    registerCommandHandlers();
}

std::vector<Reply> FakeCoder::onHello(Session& s, const Bytes&) {
    // Held by the configured holder, or by another PC that is logged in.
    std::optional<Holder> holder;
    // The configured holder comes first; the loop fills in a logged-in session only while there is
    // none.
    if (held_) holder = cfg_.heldBy;
    for (const auto& [key, other] : sessions_) {
        if (&other != &s && other.loggedIn && !holder) holder = Holder{pcName_.empty() ? "PC" : pcName_, "127.0.0.1"};
    }
    if (!holder) return {{kHello, {0, 0}}};
    // The address sits in bytes 5 to 8, in network order, and the name follows from byte 11 behind
    // its length. For "PC" the answer has 11 + 1 + 2 = 14 bytes.
    Bytes data(11, 0);
    in_addr ip{};
    ::inet_pton(AF_INET, holder->ip.c_str(), &ip);
    std::memcpy(data.data() + 5, &ip.s_addr, 4);
    const std::size_t n = std::min<std::size_t>(holder->name.size(), 40);
    data.push_back(static_cast<std::uint8_t>(n));
    data.insert(data.end(), holder->name.begin(), holder->name.begin() + static_cast<std::ptrdiff_t>(n));
    return {{'M', data}};
}

std::vector<Reply> FakeCoder::onTakeOver(Session& s, const Bytes& data) {
    if (data.size() < 2) return {{kTakeOver, {1}}};
    // XOR with the link constant undoes the PC's encoding. The word is kept even when the
    // take-over is then refused.
    takeOverWord_ = static_cast<std::uint16_t>((data[0] | data[1] << 8) ^ cfg_.linkConstant);
    // The PC sends its customer number as it has it, negated when it forces
    // the take-over; both name this device.
    const auto negated = static_cast<std::uint16_t>(-static_cast<int>(cfg_.customerNr));
    // For customer 1000 the words 1000 and 64536 (65536 - 1000) pass; any other leaves holder and
    // sessions as they were.
    if (takeOverWord_ != cfg_.customerNr && takeOverWord_ != negated) return {{kTakeOver, {1}}};
    // This frees the device but does not log the caller in; that takes an onLogin, which now finds
    // held_ false.
    held_ = false;
    for (auto& [key, other] : sessions_) {
        if (&other != &s) other.loggedIn = false;
    }
    return {{kTakeOver, {0}}};
}

std::vector<Reply> FakeCoder::onLogin(Session& s, const Bytes& data) {
    if (data.size() < 2) return {};
    const std::uint16_t nr = static_cast<std::uint16_t>((data[0] | data[1] << 8) ^ cfg_.linkConstant);
    if (nr != cfg_.customerNr) return {};  // not this device's customer: no answer
    // This branch comes before held_ is looked at, so an old device logs the PC in even while
    // held.
    if (cfg_.oldGeneration) {
        s.loggedIn = true;
        return {{'O', {}}};
    }
    // A held device still answers, with type 0xFF, but the session stays logged out.
    const std::uint8_t type = held_ ? 0xFF : cfg_.deviceType;
    const std::uint8_t fwA = cfg_.firmwareHighFirst ? cfg_.firmware >> 8 : cfg_.firmware & 0xFF;
    const std::uint8_t fwB = cfg_.firmwareHighFirst ? cfg_.firmware & 0xFF : cfg_.firmware >> 8;
    const std::uint16_t word = cfg_.identWord ^ cfg_.linkConstant;
    Bytes answer = {fwA, fwB, type, cfg_.userLetter, cfg_.identFlags, static_cast<std::uint8_t>(word & 0xFF),
                    static_cast<std::uint8_t>(word >> 8)};
    // The length can only shorten the answer: 4 keeps firmware, type and user letter, and a value
    // above 7 changes nothing.
    answer.resize(std::min(answer.size(), cfg_.loginAnswerLength));
    s.loggedIn = !held_;
    return {{'M', answer}};
}

std::vector<Reply> FakeCoder::onQuery(Session&, const Bytes& data) {
    if (data.empty()) return {{'q', {1}}};
    const std::uint8_t sub = data[0];
    // The byte 0x59 gives 5 * 10 + 9 = 59. A byte the message lacks counts as 0, and digits above
    // 9 are not refused.
    const auto fromBcd = [&](std::size_t at) { return at < data.size() ? (data[at] >> 4) * 10 + (data[at] & 0x0F) : 0; };
    switch (sub) {
    case 11: {
        // The PC tells its name: [11, n, n bytes].
        const std::size_t n = data.size() >= 2 ? std::min<std::size_t>(data[1], data.size() - 2) : 0;
        pcName_.assign(data.begin() + 2, data.begin() + 2 + static_cast<std::ptrdiff_t>(n));
        return {{'q', {}}};
    }
    case 10:  // clock: hour, minute, second, year, month, day as BCD
        // clock_ runs from year to second, while the message puts the time first, hence the
        // crossed indexes.
        clock_[3] = fromBcd(1);
        clock_[4] = fromBcd(2);
        clock_[5] = fromBcd(3);
        clock_[0] = 2000 + fromBcd(4);
        clock_[1] = fromBcd(5);
        clock_[2] = fromBcd(6);
        ++clockSets_;
        // A running clock must go on from the time just set, so its offset becomes that time less
        // the PC's. Without an offset the clock stands still at clock_.
        if (clockOffset_) clockOffset_ = clockAsTime() - pcWallClock();
        return {{'q', {}}};
    case 110: {
        const std::string text = clockTextLocked();
        return {{'q', Bytes(text.begin(), text.end())}};
    }
    case 100: {
        Bytes answer;
        std::uint32_t free = cfg_.freeSpace;
        if (cfg_.memoryBytes != 0) {
            const std::uint64_t used = usedBytes();
            // The shift counts whole units of 2^20 bytes, rounded down: 3.5 of them free are
            // reported as 3. More used than allowed gives 0, not a wrapped number.
            free = static_cast<std::uint32_t>((used < cfg_.memoryBytes ? cfg_.memoryBytes - used : 0) >> 20);
        }
        putLe32(answer, free);
        return {{'q', answer}};
    }
    case 3: case 4: case 5: case 6: case 7: case 17: case 18: case 19: {
        const std::uint32_t value = data.size() >= 5 ? (data[1] | data[2] << 8 | data[3] << 16 | static_cast<std::uint32_t>(data[4]) << 24) : 0;
        // A planned failure uses up one count and is not noted in reloads_: with a count of 2, two
        // requests fail and the third is recorded.
        if (auto it = reloadFailures_.find(sub); it != reloadFailures_.end() && it->second > 0) {
            if (--it->second == 0) reloadFailures_.erase(it);
            return {{'q', {1}}};
        }
        reloads_.emplace_back(sub, value);
        // A simulated device's player takes the script sent for it.
        if (cfg_.profile && (sub == 4 || sub >= 17)) loadScriptLocked(sub == 4 ? 0 : sub - 16);
        return {{kNext, {}}};
    }
    default: return {{'q', {1}}};
    }
}

// Single blocks and finished bulk blocks both end up here. Bytes that come while the session
// receives nothing are kept apart in looseData_.
void FakeCoder::acceptData(Session& s, const std::uint8_t* data, std::size_t len) {
    if (s.receiving) {
        s.incoming.append(data, len);
    } else {
        looseData_.insert(looseData_.end(), data, data + len);
    }
}

std::vector<Reply> FakeCoder::onBye(Session& s, const Bytes&) {
    s.loggedIn = false;
    // Dropping the queues keeps a later onNext from handing out answers left over from before the
    // bye.
    s.pending.clear();
    s.endless.clear();
    return {};
}

std::vector<Reply> FakeCoder::onNext(Session& s, const Bytes&) {
    // An empty kNext answer tells the PC that the list is over. A cut list stays silent instead,
    // even if endless holds entries.
    if (s.pending.empty() && s.listCut) return {};
    // Refilling from endless means the end never comes: entries A and B go out as A, B, A, B.
    if (s.pending.empty() && !s.endless.empty()) s.pending.assign(s.endless.begin(), s.endless.end());
    if (s.pending.empty()) return {{kNext, {}}};
    Reply r = s.pending.front();
    s.pending.pop_front();
    return {r};
}

std::vector<Reply> FakeCoder::onBulkPart(Session& s, const Bytes& d) {
    if (d.size() < 10) return {{kNext, {141}}};
    // All fields are little-endian: mask (4 bytes), length, offset and block number (2 each), then
    // the data from byte 10.
    const std::uint32_t mask = d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24;
    const std::size_t len = d[4] | d[5] << 8;
    const std::size_t off = d[6] | d[7] << 8;
    const std::uint16_t nr = static_cast<std::uint16_t>(d[8] | d[9] << 8);
    // A part may end exactly at the block's end: 512 bytes at offset 32256 pass, at 32257 they are
    // refused.
    if (len != d.size() - 10 || off + len > kBulkBlock) return {{kNext, {141}}};
    // A new number drops whatever the last block held. The mask must go with it, or old bits would
    // make the new block look complete.
    if (nr != s.bulkNr) {
        s.bulkNr = nr;
        s.bulkMask = 0;
        s.bulkBuf.assign(kBulkBlock, 0);
        s.bulkCommitted = false;
    }
    std::memcpy(s.bulkBuf.data() + off, d.data() + 10, len);
    // OR makes a repeated part harmless, and the answer names all parts so far: masks 1 and 4 give
    // 5.
    s.bulkMask |= mask;
    Bytes answer;
    putLe32(answer, s.bulkMask);
    return {{'I', answer}};
}

std::vector<Reply> FakeCoder::onBulkQuery(Session& s, const Bytes&) {
    // A block is taken over by the query, not by its last part, and only once, so a repeated query
    // does not append the same 32768 bytes again.
    if (s.bulkMask == 0xFFFFFFFFu && !s.bulkCommitted) {
        s.bulkCommitted = true;
        bulkBlocks_.push_back(s.bulkBuf);
        acceptData(s, s.bulkBuf.data(), s.bulkBuf.size());
    }
    Bytes answer;
    putLe32(answer, s.bulkMask);
    return {{'J', answer}};
}

std::vector<Reply> FakeCoder::onData(Session& s, const Bytes& data) {
    acceptData(s, data.data(), data.size());
    return {{kNext, {}}};
}

}  // namespace kavro::fakecoder
