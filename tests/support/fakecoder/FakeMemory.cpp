// The device's memory: files in its folder, formats (data in the folder's
// "formats" sub-folder, names and numbers here), teletext pages, the clock,
// and device error codes handed out on demand.
#include "FakeCoder.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace kavro::fakecoder {

namespace fs = std::filesystem;

namespace {

// A write in progress, beside its target under a name no listing shows.
constexpr const char* kFiling = ".filing-";

bool isFiling(const fs::path& p) {
    return p.filename().string().rfind(kFiling, 0) == 0;
}

// A format's name and numbers lie in such a file beside its data; usedBytes leaves them out, so
// they take no device memory.
bool isMeta(const fs::path& p) {
    return p.extension() == ".meta";
}

// Whole or not at all: the data goes to a file of its own and takes the
// name once it is complete on disk.
bool writeBytes(const fs::path& p, const Bytes& data) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    // The part file lies in the target's own folder, so the rename stays within one file system
    // and replaces an old file in one step.
    const fs::path part = p.parent_path() / (kFiling + p.filename().string());
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    out.close();
    // Tested after close, since the last buffered bytes are written there and a full disk may show
    // only then.
    if (out) fs::rename(part, p, ec);
    if (!out || ec) {
        fs::remove(part, ec);
        return false;
    }
    return true;
}

// An empty file gives empty Bytes, not nullopt; only a file that cannot be opened counts as
// missing.
std::optional<Bytes> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    const std::string s = all.str();
    return Bytes(s.begin(), s.end());
}

}  // namespace

// Names of up to 199 bytes pass, which leaves room for the eight characters writeBytes puts in
// front.
bool FakeCoder::validName(const std::string& name) const {
    // The device's file system is flat: no folders, no parent references.
    return !name.empty() && name.size() < 200 && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name != "." && name != ".." && name.find('\0') == std::string::npos;
}

// Type 3, number 12 lies in formats/3/12. loadMemory reads both numbers back from these names, so
// the layout must match there.
fs::path FakeCoder::formatPath(std::uint8_t type, std::uint32_t number) const {
    return memoryDir_ / "formats" / std::to_string(type) / std::to_string(number);
}

// Walks the whole folder on each call instead of keeping a count, so it is right after any write
// or removal but costs more as files grow in number.
std::uint64_t FakeCoder::usedBytes() const {
    std::uint64_t used = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(memoryDir_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec) && !isMeta(it->path())) used += it->file_size(ec);
    }
    return used;
}

bool FakeCoder::fileInto(const fs::path& p, const Bytes& data) {
    std::error_code ec;
    if (cfg_.memoryBytes != 0) {
        const auto before = fs::is_regular_file(p, ec) ? fs::file_size(p, ec) : 0;
        // The file being replaced gives its room back first: with a limit of 100, 90 used and an
        // old file of 30, a new one of 40 just fits. A refusal here leaves the old file alone,
        // while a failed write below removes it.
        if (usedBytes() - before + data.size() > cfg_.memoryBytes) return false;
    }
    if (writeBytes(p, data)) return true;
    // A full folder: the device keeps nothing of it.
    fs::remove(p, ec);
    return false;
}

fs::path FakeCoder::formatMetaPath(std::uint8_t type, std::uint32_t number) const {
    return memoryDir_ / "formats" / std::to_string(type) / (std::to_string(number) + ".meta");
}

bool FakeCoder::keepFormatMeta(const FakeFormat& f) {
    // The name comes last because it may hold blanks; loadMemory takes three numbers and then the
    // rest of the line.
    const std::string line = std::to_string(f.sub) + ' ' + std::to_string(f.frames) + ' ' + std::to_string(f.version) +
                             ' ' + f.name + '\n';
    return writeBytes(formatMetaPath(f.type, f.number), Bytes(line.begin(), line.end()));
}

void FakeCoder::dropFormatFiles(std::uint8_t type, std::uint32_t number) {
    std::error_code ec;
    fs::remove(formatMetaPath(type, number), ec);
    fs::remove(formatPath(type, number), ec);
}

bool FakeCoder::storeFormat(FakeFormat f) {
    const fs::path p = formatPath(f.type, f.number);
    // A format whose data is filed but not its name is not kept: the old
    // name goes first, so a kill in between leaves no format with another's.
    std::error_code ec;
    fs::remove(formatMetaPath(f.type, f.number), ec);
    if (!fileInto(p, f.data) || !keepFormatMeta(f)) {
        // A format whose file went with the failed write is gone too.
        if (!fs::exists(p, ec) || !fs::exists(formatMetaPath(f.type, f.number), ec)) {
            // The old meta file was removed above, so a refusal for lack of room normally ends
            // here too: the old format leaves both the map and the disk, which keeps the two in
            // step.
            formats_.erase({f.type, f.number});
            dropFormatFiles(f.type, f.number);
        }
        return false;
    }
    // Taken over whole: a clip of a hundred megabytes is not copied again.
    formats_[{f.type, f.number}] = std::move(f);
    return true;
}

// Rebuilds formats_ from the folder. The meta files lead: data without one, as a store broken off
// halfway leaves it, is not loaded. Missing folders just give empty loops, as errors go to ec.
void FakeCoder::loadMemory() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(memoryDir_, ec)) {
        // Part files left by a write that never finished are cleared away here.
        if (isFiling(e.path())) fs::remove(e.path(), ec);
    }
    for (const auto& typeDir : fs::directory_iterator(memoryDir_ / "formats", ec)) {
        const std::string typeName = typeDir.path().filename().string();
        // Length and digits are checked before stoi runs, so it cannot throw; a folder named 256
        // is passed over because a type is one byte.
        if (!typeDir.is_directory(ec) || typeName.empty() || typeName.size() > 3 ||
            typeName.find_first_not_of("0123456789") != std::string::npos || std::stoi(typeName) > 255)
            continue;
        std::vector<fs::path> metas;
        std::error_code ec2;
        for (const auto& e : fs::directory_iterator(typeDir.path(), ec2)) {
            if (isFiling(e.path()))
                fs::remove(e.path(), ec2);
            else if (isMeta(e.path()))
                metas.push_back(e.path());
        }
        for (const fs::path& meta : metas) {
            const std::string nr = meta.stem().string();
            if (nr.empty() || nr.size() > 10 || nr.find_first_not_of("0123456789") != std::string::npos) continue;
            const auto line = readBytes(meta);
            const auto data = readBytes(meta.parent_path() / nr);
            if (!line || !data) continue;
            std::istringstream words(std::string(line->begin(), line->end()));
            FakeFormat f;
            f.type = static_cast<std::uint8_t>(std::stoi(typeName));
            f.number = static_cast<std::uint32_t>(std::stoull(nr));
            unsigned long sub = 0, frames = 0, version = 0;
            if (!(words >> sub >> frames >> version)) continue;
            f.sub = static_cast<std::uint16_t>(sub);
            f.frames = static_cast<std::uint32_t>(frames);
            f.version = static_cast<std::uint32_t>(version);
            // Skips just the one blank after the version, so "1 50 2 Evening News" gives the name
            // "Evening News", and an empty name stays empty.
            std::getline(words.ignore(1), f.name);
            f.data = *data;
            // std::move is only a cast, so the key is still read from an intact f before the
            // assignment takes its contents.
            formats_[{f.type, f.number}] = std::move(f);
        }
    }
}

std::vector<FakeIndexItem> FakeCoder::indexOfType(std::uint8_t type) const {
    // Without the data: an index of clips of megabytes must not copy them.
    std::vector<FakeIndexItem> out;
    for (const auto& [key, f] : formats_) {
        if (key.first == type) out.push_back({f.number, f.name, f.sub, f.frames, f.version, f.data.size()});
    }
    if (auto it = synthetic_.find(type); it != synthetic_.end()) {
        // Made-up entries follow the stored ones: a count of 3 adds S1 to S3 with numbers 1 to 3.
        // They are not in formats_, so format() does not find them.
        for (std::size_t i = 1; i <= it->second; ++i) {
            FakeIndexItem f;
            f.number = static_cast<std::uint32_t>(i);
            f.name = "S" + std::to_string(i);
            out.push_back(f);
        }
    }
    return out;
}

std::vector<FakeIndexItem> FakeCoder::plainFiles() const {
    std::vector<FakeIndexItem> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(memoryDir_, ec)) {
        // The "formats" folder drops out here as well, not being a regular file.
        if (!e.is_regular_file(ec) || isFiling(e.path())) continue;
        FakeIndexItem f;
        f.name = e.path().filename().string();
        f.bytes = static_cast<std::size_t>(e.file_size(ec));
        out.push_back(f);
    }
    // A directory is read in no fixed order; sorting by name makes the listing repeatable.
    std::sort(out.begin(), out.end(), [](const FakeIndexItem& a, const FakeIndexItem& b) { return a.name < b.name; });
    return out;
}

void FakeCoder::setFileEventHook(std::function<void(const FileEvent&)> hook) {
    std::lock_guard lock(mu_);
    fileEventHook_ = std::move(hook);
}

// Runs where the handlers run, under the device's lock.
void FakeCoder::noteFileEvent(FileEvent e) {
    fileEvents_.push_back(std::move(e));
    // The hook gets a reference into fileEvents_, which a later event may move, so a hook that
    // keeps the event must copy it.
    if (fileEventHook_) fileEventHook_(fileEvents_.back());
}

std::vector<FileEvent> FakeCoder::fileEvents() const {
    std::lock_guard lock(mu_);
    return fileEvents_;
}

// With a count of 2 the code is handed out twice and the third call finds nothing. A count of zero
// or less is never used up and fails each time. The code is copied first because erase ends the
// iterator.
std::optional<std::uint16_t> FakeCoder::takeFailure(std::uint8_t cmd) {
    auto it = failures_.find(cmd);
    if (it == failures_.end()) return std::nullopt;
    const std::uint16_t code = it->second.first;
    if (it->second.second > 0 && --it->second.second == 0) failures_.erase(it);
    return code;
}

void FakeCoder::putFile(const std::string& name, const Bytes& data) {
    std::lock_guard lock(mu_);
    // The result is dropped: a file that does not fit is simply not there, which file() shows.
    fileInto(memoryDir_ / name, data);
}

std::optional<Bytes> FakeCoder::file(const std::string& name) const {
    std::lock_guard lock(mu_);
    if (!validName(name)) return std::nullopt;
    return readBytes(memoryDir_ / name);
}

void FakeCoder::putFormat(const FakeFormat& f) {
    std::lock_guard lock(mu_);
    storeFormat(f);
}

// Hands out a copy, data included, so the caller can use it after the lock is gone.
std::optional<FakeFormat> FakeCoder::format(std::uint8_t type, std::uint32_t number) const {
    std::lock_guard lock(mu_);
    auto it = formats_.find({type, number});
    if (it == formats_.end()) return std::nullopt;
    return it->second;
}

// Answers without the copying of data that formats() does.
std::size_t FakeCoder::formatCount() const {
    std::lock_guard lock(mu_);
    return formats_.size();
}

std::vector<FakeFormat> FakeCoder::formats() const {
    std::lock_guard lock(mu_);
    std::vector<FakeFormat> all;
    for (const auto& [key, f] : formats_) all.push_back(f);
    return all;
}

void FakeCoder::putPage(const PageImage& page) {
    std::lock_guard lock(mu_);
    pages_.push_back(page);
}

std::vector<PageImage> FakeCoder::pages() const {
    std::lock_guard lock(mu_);
    return pages_;
}

void FakeCoder::addSyntheticIndex(std::uint8_t type, std::size_t n) {
    std::lock_guard lock(mu_);
    // Replaces the count set earlier for this type; it does not add to it.
    synthetic_[type] = n;
}

void FakeCoder::failNext(std::uint8_t cmd, std::uint16_t result, int times) {
    std::lock_guard lock(mu_);
    // A later call for the same command replaces what is left of an earlier one.
    failures_[cmd] = {result, times};
}

void FakeCoder::failFileSend(const std::string& name, std::uint16_t result, int times) {
    std::lock_guard lock(mu_);
    fileSendFailures_[name] = {result, times};
}

Bytes FakeCoder::lastLengthInfo() const {
    std::lock_guard lock(mu_);
    return lastLengthInfo_;
}

std::vector<std::pair<std::uint8_t, std::uint32_t>> FakeCoder::reloads() const {
    std::lock_guard lock(mu_);
    return reloads_;
}

int FakeCoder::resets() const {
    std::lock_guard lock(mu_);
    return resets_;
}

int FakeCoder::dataUpdates() const {
    std::lock_guard lock(mu_);
    return dataUpdates_;
}

int FakeCoder::lastResetMode() const {
    std::lock_guard lock(mu_);
    return lastResetMode_;
}

std::string FakeCoder::clockText() const {
    std::lock_guard lock(mu_);
    return clockTextLocked();
}

void FakeCoder::failReload(std::uint8_t subCode, int times) {
    std::lock_guard lock(mu_);
    // Zero or less lets reloads through, since onQuery tests for a count above zero; in failNext
    // such a count lasts without end.
    reloadFailures_[subCode] = times;
}

void FakeCoder::setClockOffset(std::chrono::seconds offset) {
    std::lock_guard lock(mu_);
    clockOffset_ = offset;
}

// If the clock was stopped at 12:00 and would now show 12:05, letting go moves the offset back
// five minutes, so it goes on from 12:00.
void FakeCoder::stopClockAt(std::optional<std::chrono::sys_seconds> at) {
    std::lock_guard lock(mu_);
    // Let go, it runs on from where it stands, not from where it would be.
    if (!at && clockStop_ && clockOffset_) clockOffset_ = runningClockLocked() - pcWallClock();
    // Set last, because runningClockLocked needs the old stop to tell where the clock stands.
    clockStop_ = at;
}

// Gives the earlier of the running time and the stop, so a stop still ahead lets the clock run up
// to it and hold there.
std::chrono::sys_seconds FakeCoder::runningClockLocked() const {
    const std::chrono::sys_seconds t = pcWallClock() + clockOffset_.value_or(std::chrono::seconds(0));
    return clockStop_ && t > *clockStop_ ? *clockStop_ : t;
}

int FakeCoder::clockSets() const {
    std::lock_guard lock(mu_);
    return clockSets_;
}

// Puts the local date and time into a sys_seconds as if they were UTC: 14:30 on the PC's clock is
// 14:30 here in any time zone. The result is for sums with other wall times, not a real instant.
std::chrono::sys_seconds FakeCoder::pcWallClock() {
    using namespace std::chrono;
    const std::time_t now = system_clock::to_time_t(system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    const sys_days d{year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                     day{static_cast<unsigned>(local.tm_mday)}};
    return d + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

// Reads clock_ as the same kind of zone-free wall time as pcWallClock, so the difference of the
// two is the clock's offset.
std::chrono::sys_seconds FakeCoder::clockAsTime() const {
    using namespace std::chrono;
    const year_month_day d{year{clock_[0]}, month{static_cast<unsigned>(clock_[1])}, day{static_cast<unsigned>(clock_[2])}};
    return sys_days{d} + hours{clock_[3]} + minutes{clock_[4]} + seconds{clock_[5]};
}

std::string FakeCoder::clockTextLocked() const {
    // An offset of zero counts as set, and the clock runs. A stop acts only on this branch, as the
    // fixed clock below does not look at it.
    if (clockOffset_) {
        // The running clock: the PC clock moved by the offset.
        using namespace std::chrono;
        const sys_seconds t = runningClockLocked();
        // Rounding down to the day leaves a time of day from 0 up to 24 hours, also for dates
        // before 1970.
        const auto tag = floor<days>(t);
        const year_month_day d{tag};
        const hh_mm_ss<seconds> u{t - tag};
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02u.%02u.%04d %02d:%02d:%02d", static_cast<unsigned>(d.day()),
                      static_cast<unsigned>(d.month()), static_cast<int>(d.year()), static_cast<int>(u.hours().count()),
                      static_cast<int>(u.minutes().count()), static_cast<int>(u.seconds().count()));
        return buf;
    }
    char buf[32];
    // The remainders keep each field to its width whatever a clock message held: the byte 0xFF is
    // read as 165 and shown as 65.
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", clock_[2] % 100, clock_[1] % 100, clock_[0] % 10000,
                  clock_[3] % 100, clock_[4] % 100, clock_[5] % 100);
    return buf;
}

}  // namespace kavro::fakecoder
