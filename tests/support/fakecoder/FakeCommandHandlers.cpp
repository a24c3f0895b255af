// Handlers of the device commands: database update, reset, index lists,
// delete, rename, renumber, erase, directory, text commands and teletext pages.
#include "FakeCoder.h"

#include <algorithm>
#include <filesystem>

namespace kavro::fakecoder {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kNext = 127;
constexpr std::size_t kPage = 960;
constexpr std::uint16_t kInvalidClipNo = 16;
constexpr std::uint16_t kFileInUse = 15;
constexpr std::uint16_t kNotFound = 2;
constexpr std::uint8_t kDirectoryList = 255;

// Low byte first, the order get16 reads: code 16 becomes the bytes 10 00 in hex.
Bytes result(std::uint16_t code) { return {static_cast<std::uint8_t>(code & 0xFF), static_cast<std::uint8_t>(code >> 8)}; }

// Neither put16 nor put32 checks its range, so b must already reach past the last byte written.
// Bits above the low 16 are dropped here: 65541 is written as 5.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Bytes beyond the end read as zero, which lets a handler take a short request: in one of three
// bytes, the word at offset 3 is 0.
std::uint16_t get16(const Bytes& b, std::size_t at) {
    return static_cast<std::uint16_t>((at < b.size() ? b[at] : 0) | (at + 1 < b.size() ? b[at + 1] : 0) << 8);
}

// Stops at the first zero byte, after max bytes or at the end of b, whichever comes first, so a
// completely filled field needs no terminator.
std::string zeroText(const Bytes& b, std::size_t at, std::size_t max) {
    std::string s;
    for (std::size_t i = at; i < b.size() && i < at + max && b[i]; ++i) s.push_back(static_cast<char>(b[i]));
    return s;
}

// Copies at most max - 1 characters and writes no terminator itself. The entry builders start from
// a zero-filled buffer, so the field's last byte stays zero: with max 40, a name of 50 characters
// keeps its first 39.
void putText(Bytes& b, std::size_t at, std::size_t max, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && i + 1 < max; ++i) b[at + i] = static_cast<std::uint8_t>(text[i]);
}

// Rounds up to whole units of 512 bytes: 513 bytes give 1024 / 512 = 2, and an empty item gives 0.
std::uint32_t sectorsOf(const FakeIndexItem& f) { return static_cast<std::uint32_t>((f.bytes + 511) / 512); }

// One single index entry of 92 bytes.
Bytes singleEntry(const FakeIndexItem& f) {
    Bytes e(92, 0);
    // The short name has only bytes 1 to 24 before the number at 25, hence the limit.
    const std::size_t n = std::min<std::size_t>(f.name.size(), 24);
    e[0] = static_cast<std::uint8_t>(n);
    // putText holds back one place for a terminator, so n + 1 is what lets all n characters
    // through.
    putText(e, 1, n + 1, f.name);
    put16(e, 25, f.number);
    e[27] = static_cast<std::uint8_t>(f.sub);  // this older field holds one byte
    put32(e, 30, sectorsOf(f));
    // The low 16 bits of the number stand both here and at 25; its high word has no place in this
    // entry.
    put16(e, 34, f.number);
    put16(e, 36, f.sub);
    put32(e, 44, f.frames);
    // This field runs to the end of the entry (52 + 40 = 92) and holds up to 39 characters, so a
    // name cut at 24 in the short field can be longer here.
    putText(e, 52, 40, f.name);
    return e;
}

// One grouped index entry of 64 bytes.
Bytes groupedEntry(const FakeIndexItem& f) {
    Bytes e(64, 0);
    put32(e, 2, sectorsOf(f));
    put16(e, 6, f.number);
    put16(e, 8, f.sub);
    put32(e, 16, f.frames);
    putText(e, 24, 40, f.name);
    return e;
}

}  // namespace

void FakeCoder::registerCommandHandlers() {
    handlers_['p'] = &FakeCoder::onUpdate;
    handlers_['x'] = &FakeCoder::onReset;
    handlers_['*'] = &FakeCoder::onIndex;
    handlers_['+'] = &FakeCoder::onFastIndex;
    handlers_['s'] = &FakeCoder::onDelete;
    handlers_['v'] = &FakeCoder::onRename;
    handlers_['w'] = &FakeCoder::onRenumber;
    handlers_['t'] = &FakeCoder::onErase;
    handlers_[')'] = &FakeCoder::onDir;
    handlers_['&'] = &FakeCoder::onText;
    // 39 is the character code of the apostrophe. The handler answers under 39 with a page and
    // under 40 with a status.
    handlers_[39] = &FakeCoder::onGetPage;
    handlers_['%'] = &FakeCoder::onPutPage;
}

std::vector<Reply> FakeCoder::onUpdate(Session& s, const Bytes&) {
    // A refused update answers with its error code.
    if (auto code = takeFailure('p')) return {{'p', result(*code)}};
    // The session counts its own polls: with updateBusyPolls at 2, the first two requests get the
    // "next" answer and the third completes the update.
    if (s.updatePolls < cfg_.updateBusyPolls) {
        ++s.updatePolls;
        return {{kNext, {}}};
    }
    // Starting again from zero makes the next update pass through its busy polls too.
    s.updatePolls = 0;
    ++dataUpdates_;
    return {{'p', {}}};
}

std::vector<Reply> FakeCoder::onReset(Session& s, const Bytes& d) {
    // The guard is the first four bytes, low byte first; the cast keeps the top byte's shift out
    // of signed arithmetic. Shorter data gives 0, and the size check below refuses it even if
    // resetGuard is 0 as well.
    const std::uint32_t guard = d.size() >= 4 ? (d[0] | d[1] << 8 | d[2] << 16 | static_cast<std::uint32_t>(d[3]) << 24) : 0;
    if (d.size() < 5 || guard != cfg_.resetGuard) return {{'x', {1}}};
    ++resets_;
    lastResetMode_ = d[4];
    // A completed reset ends the login of this session; a refused one has returned above and
    // changes nothing.
    s.loggedIn = false;
    return {{'x', {}}};
}

// True tells the caller to leave out the empty answer that ends a list, because the answers are
// kept in the session for an endless one. The previous list's answers are cleared first in either
// case. An empty list returns false and so still gets its end.
bool FakeCoder::endlessList(Session& s, const std::vector<Reply>& answers) {
    s.endless.clear();
    if (!cfg_.endlessLists || answers.empty()) return false;
    s.endless = answers;
    return true;
}

std::vector<Reply> FakeCoder::onIndex(Session& s, const Bytes& d) {
    if (d.empty()) return {{'*', {}}};
    // A second byte of 1 asks for grouped entries; a request with the type alone gets one entry
    // per answer.
    const bool grouped = d.size() >= 2 && d[1] == 1;
    std::vector<Reply> all;
    std::vector<FakeIndexItem> list = indexOfType(d[0]);
    if (d[0] == kDirectoryList) {
        // The directory list names the plain files of the memory (INI files,
        // "KAVRO.ini", "Files.txt" ...).
        const std::vector<FakeIndexItem> files = plainFiles();
        list.insert(list.end(), files.begin(), files.end());
    }
    const bool liste = d[0] != kDirectoryList;
    // Both the delay and the cut leave the directory list alone, so a request for type 255 does
    // not use up a cut either.
    s.slowList = liste && cfg_.indexAnswerDelay.count() > 0;
    s.listCut = liste && indexCuts_ > 0;
    if (s.listCut) {
        // The device stops in the middle of its list: the entries before the
        // break arrive, the list's end never does.
        --indexCuts_;
        if (list.size() > indexCutEntries_) list.resize(indexCutEntries_);
    }
    if (grouped) {
        // groupedPerAnswer is the step of this loop and must be above zero. With 10 per answer, 25
        // entries make answers of 10, 10 and 5 entries, or 640, 640 and 320 bytes.
        for (std::size_t i = 0; i < list.size(); i += cfg_.groupedPerAnswer) {
            Bytes answer;
            for (std::size_t k = i; k < list.size() && k < i + cfg_.groupedPerAnswer; ++k) {
                const Bytes e = groupedEntry(list[k]);
                answer.insert(answer.end(), e.begin(), e.end());
            }
            all.push_back({'*', answer});
        }
    } else {
        for (const FakeIndexItem& f : list) all.push_back({'*', singleEntry(f)});
    }
    // A cut list gets no empty end answer and must not repeat, so the endless answers of an
    // earlier list are cleared here instead of in endlessList.
    if (s.listCut) {
        s.endless.clear();
        if (all.empty()) return {};  // broken off before its first entry
    } else if (!endlessList(s, all)) {
        all.push_back({'*', {}});
    }
    // The first answer goes out now and the rest wait in the session. At this point there is at
    // least one: an empty list has either returned above or received its end answer.
    s.pending.assign(all.begin() + 1, all.end());
    return {all.front()};
}

// Applies to the next index requests, one cut each: with entries 3 and times 2, two lists break
// off after three entries and the third is whole. A list shorter than the limit still loses its
// end answer.
void FakeCoder::cutIndexLists(std::size_t entries, int times) {
    std::lock_guard lock(mu_);
    indexCutEntries_ = entries;
    indexCuts_ = times;
}

std::vector<Reply> FakeCoder::onFastIndex(Session& s, const Bytes& d) {
    if (!cfg_.fastIndex) return {{'}', {}}};
    if (d.empty()) return {{'+', {}}};
    // The most specific source wins: a queue set for this type and player, then one for the type,
    // then the simulated play list, and last the stored formats.
    if (d.size() > 1)
        if (auto q = playerQueues_.find({d[0], d[1]}); q != playerQueues_.end()) return queueAnswers(s, q->second);
    if (auto q = queues_.find(d[0]); q != queues_.end()) return queueAnswers(s, q->second);
    // A simulated device's play list of a player (types 128 + controller kind).
    if (cfg_.profile && d[0] >= 0x80) return queueAnswers(s, playListLocked(d.size() > 1 ? d[1] : 0));
    std::vector<Reply> all;
    std::vector<FakeIndexItem> list = indexOfType(d[0]);
    if (d[0] == 4) {
        // The audio index lists the clips with their versions; the archive's
        // list files (formats 0, -1, -2) are not clips.
        std::erase_if(list, [](const FakeIndexItem& f) { return f.number == 0 || (f.number >> 16) == 0xFFFF; });
    }
    constexpr std::size_t kPerAnswer = 180;
    for (std::size_t i = 0; i < list.size(); i += kPerAnswer) {
        // Each entry takes 8 bytes and the last answer is only as long as needed: 400 entries give
        // answers of 1440, 1440 and 320 bytes.
        Bytes answer(8 * std::min(kPerAnswer, list.size() - i), 0);
        for (std::size_t k = 0; i + k < list.size() && k < kPerAnswer; ++k) {
            put32(answer, 8 * k, list[i + k].number);
            put32(answer, 8 * k + 4, d[0] == 4 ? list[i + k].version : list[i + k].sub);
        }
        all.push_back({'+', answer});
    }
    if (!endlessList(s, all)) all.push_back({'+', {}});
    s.pending.assign(all.begin() + 1, all.end());
    return {all.front()};
}

std::vector<Reply> FakeCoder::onDelete(Session&, const Bytes& d) {
    if (auto code = takeFailure('s')) return {{'s', result(*code)}};
    if (d.size() < 3) return {{'s', result(kInvalidClipNo)}};
    // The number is split around the type byte: low word at 0, high word at 3. The bytes 02 00 04
    // 01 00 mean type 4, number 65538. A request of three bytes has a high word of 0.
    const std::uint32_t number = get16(d, 0) | static_cast<std::uint32_t>(get16(d, 3)) << 16;
    auto it = formats_.find({d[2], number});
    if (it == formats_.end()) return {{'s', result(kInvalidClipNo)}};
    dropFormatFiles(d[2], number);
    formats_.erase(it);
    return {{'s', result(0)}};
}

std::vector<Reply> FakeCoder::onRename(Session&, const Bytes& d) {
    if (auto code = takeFailure('v')) return {{'v', result(*code)}};
    // 531 is the fixed length of this request: 19 bytes ahead of two text fields of 256 each.
    if (d.size() != 531) return {{'v', result(1)}};
    const std::uint32_t number = get16(d, 0) | static_cast<std::uint32_t>(get16(d, 3)) << 16;
    const std::string first = zeroText(d, 19, 256);
    const std::string second = zeroText(d, 275, 256);
    // Number 0 and type 0 with a second text mean a file; without the second text the request
    // falls through to the formats.
    if (number == 0 && d[2] == 0 && !second.empty()) {
        // A file: old name at 19, new name at 275.
        std::error_code ec;
        if (!validName(first) || !validName(second) || !fs::exists(memoryDir_ / first)) return {{'v', result(kNotFound)}};
        fs::rename(memoryDir_ / first, memoryDir_ / second, ec);
        if (!ec) noteFileEvent({FileEvent::Kind::Renamed, first, second});
        return {{'v', result(ec ? kFileInUse : 0)}};
    }
    auto it = formats_.find({d[2], number});
    if (it == formats_.end()) return {{'v', result(kInvalidClipNo)}};
    it->second.name = first;
    keepFormatMeta(it->second);
    return {{'v', result(0)}};
}

std::vector<Reply> FakeCoder::onRenumber(Session&, const Bytes& d) {
    if (auto code = takeFailure('w')) return {{'w', result(*code)}};
    if (d.size() != 531) return {{'w', result(1)}};
    const std::uint8_t type = d[2];
    const std::uint32_t oldNr = get16(d, 0) | static_cast<std::uint32_t>(get16(d, 3)) << 16;
    const std::uint32_t newNr = get16(d, 9) | static_cast<std::uint32_t>(get16(d, 11)) << 16;
    auto it = formats_.find({type, oldNr});
    if (it == formats_.end()) return {{'w', result(kInvalidClipNo)}};
    // Moving a format onto its own number is not a collision; without the first test it would be
    // dropped as the one in its own way.
    if (newNr != oldNr && formats_.count({type, newNr})) {
        if (!cfg_.renumberReplaces) return {{'w', result(kFileInUse)}};
        dropFormatFiles(type, newNr);
        formats_.erase({type, newNr});
        it = formats_.find({type, oldNr});
    }
    // Copied before the old entry is erased, since the iterator is of no use afterwards. The copy
    // is then stored under the new number with its new sub value.
    FakeFormat f = it->second;
    dropFormatFiles(type, oldNr);
    formats_.erase(it);
    f.number = newNr;
    f.sub = get16(d, 13);
    storeFormat(f);
    return {{'w', result(0)}};
}

std::vector<Reply> FakeCoder::onErase(Session&, const Bytes& d) {
    if (auto code = takeFailure('t')) return {{'t', result(*code)}};
    const std::string name(d.begin(), d.end());
    std::error_code ec;
    // remove returns false both for a missing file and on an error, so either case answers "not
    // found" and no event is noted.
    if (!validName(name) || !fs::remove(memoryDir_ / name, ec)) return {{'t', result(kNotFound)}};
    noteFileEvent({FileEvent::Kind::Erased, name, {}});
    return {{'t', result(0)}};
}

std::vector<Reply> FakeCoder::onDir(Session& s, const Bytes&) {
    std::vector<std::pair<std::string, std::uint8_t>> entries;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(memoryDir_, ec)) {
        const std::string name = e.path().filename().string();
        if (name == "formats") continue;
        entries.emplace_back(name, e.is_directory() ? 0x10 : 0x20);
    }
    // The directory iterator promises no order; sorting by name makes the answers repeatable.
    std::sort(entries.begin(), entries.end());
    std::vector<Reply> all;
    for (const auto& [name, attr] : entries) {
        Bytes answer{attr};
        answer.insert(answer.end(), name.begin(), name.end());
        all.push_back({')', answer});
    }
    if (!endlessList(s, all)) all.push_back({')', {}});
    s.pending.assign(all.begin() + 1, all.end());
    return {all.front()};
}

std::vector<Reply> FakeCoder::onText(Session&, const Bytes& d) {
    // A device reads the command up to its ";" or the first zero byte, so
    // "STAT", "STAT;" and a player command "STAT;" with zero bytes behind are
    // the same command.
    std::string text(d.begin(), d.end());
    // The length 2 is needed: without it the string would end before its zero byte, and only the
    // ";" would be searched for.
    text = text.substr(0, text.find_first_of(std::string(";\0", 2)));
    if (cfg_.dropOnCommand) return {{'M', {}}};
    if (text == "STAT") {
        Bytes answer;
        // A configured status comes first, then the simulated device's, and a block of 240 zero
        // bytes if neither gives any.
        for (const Bytes& block : cfg_.playStatus) answer.insert(answer.end(), block.begin(), block.end());
        if (answer.empty() && cfg_.profile) answer = simulatedStatusLocked();
        if (answer.empty()) answer.assign(240, 0);
        return {{'&', answer}};
    }
    if (text == "NOP" && cfg_.nopAnswersStatus && !cfg_.playStatus.empty()) return {{'&', cfg_.playStatus.front()}};
    // "NOP" and anything else: no status.
    return {{'&', {0}}};
}

std::vector<Reply> FakeCoder::onGetPage(Session& s, const Bytes& d) {
    const Bytes notFound = {0x0F, 0xF0};
    if (d.size() < 3) return {{40, notFound}};
    const std::uint16_t word = get16(d, 0);
    const PageImage* found = nullptr;
    // With the top bit set, the word is a page number to be matched together with the third byte:
    // 0x8064 looks for page 100. Without it, the word is a position in the stored pages, counted
    // from 1.
    if (word & 0x8000) {
        const std::uint16_t page = word & 0x7FFF;
        for (const PageImage& p : pages_) {
            if (get16(p, 0) == page && p[2] == d[2]) found = &p;
        }
    } else if (word >= 1 && word <= pages_.size()) {
        found = &pages_[word - 1];
    }
    if (!found) return {{40, notFound}};
    // The page goes out first; this closing status follows as the pending answer.
    s.pending.assign({{40, {0x01, 0x00}}});
    return {{39, *found}};
}

std::vector<Reply> FakeCoder::onPutPage(Session& s, const Bytes& d) {
    // Parts of a page are collected in the session until an empty request closes it. The buffer is
    // emptied then even if the size is wrong, so a failed page leaves nothing in the next one.
    if (!d.empty()) {
        s.pageBuf.insert(s.pageBuf.end(), d.begin(), d.end());
        return {{kNext, {}}};
    }
    const Bytes page = s.pageBuf;
    s.pageBuf.clear();
    if (page.size() != kPage) return {{'%', {1}}};
    // A page with the same number and third byte is replaced in place, so it keeps its position
    // for onGetPage.
    for (PageImage& p : pages_) {
        if (get16(p, 0) == get16(page, 0) && p[2] == page[2]) {
            p = page;
            return {{'%', {0}}};
        }
    }
    pages_.push_back(page);
    return {{'%', {0}}};
}

}  // namespace kavro::fakecoder
