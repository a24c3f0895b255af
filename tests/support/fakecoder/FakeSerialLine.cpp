/*
 * Plays the device end of a serial line on a pseudo-terminal. One thread reads the master side and
 * passes each byte to a state machine chosen by the mode and, for a modem, by whether a call is
 * up. A finished frame or block goes through serve(), which may ignore it or call serveSerial(),
 * and the answers return through nmSend() or sendBlock(). The parser state belongs to that thread
 * and needs no lock, while mu_ guards the armed faults, the dial answer, the records and the
 * counters.
 */
#include "FakeSerialLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace kavro::fakecoder {

namespace {

constexpr std::uint8_t kPre = 0x55;
constexpr std::uint8_t kStart = 0xE4;
constexpr std::uint8_t kHello = 0xFF;
constexpr std::uint8_t kAck = 0xC4;
constexpr std::uint8_t kWantData = 0xC6;
constexpr std::uint8_t kRepeat = 0xD5;

// Device states of the modem's data mode.
enum BlockState { Idle = 10, SawAck, HeaderBytes, WantC5, WantHeaderCheck, WantC2, DataBytes, WantC3, WantDataCheck };

// Adds the bytes modulo 65536 into total and returns the low byte: for 0x80 0x90 the total is
// 0x0110 and the result 0x10.
std::uint8_t sum8(const Bytes& b, std::uint16_t* total = nullptr) {
    std::uint16_t s = 0;
    for (std::uint8_t x : b) s = static_cast<std::uint16_t>(s + x);
    if (total) *total = s;
    return static_cast<std::uint8_t>(s);
}

}  // namespace

// Runs one request under the coder's lock. A command without a handler is still counted and
// journaled, but adds no reply of its own.
std::vector<Reply> FakeCoder::serveSerial(std::uint8_t cmd, const Bytes& data, bool streamAll) {
    std::lock_guard lock(mu_);
    ++seen_[cmd];
    journal_.push_back({0, cmd, data, false, false});
    std::vector<Reply> replies;
    if (auto it = handlers_.find(cmd); it != handlers_.end()) replies = (this->*(it->second))(serialSession_, data);
    if (serialSession_.filing) {
        // A serial front files the format before its answer goes.
        replies = filedLocked(std::move(*serialSession_.filing));
        // Moving the format out leaves the optional engaged; without the reset the next request
        // would file it again.
        serialSession_.filing.reset();
    }
    // Example: 400 queue entries make answers of 180, 180, 40 and 0 entries. queueAnswers()
    // returns the first and leaves three pending; with streamAll all four go out in a row,
    // otherwise one.
    if (streamAll) {
        replies.insert(replies.end(), serialSession_.pending.begin(), serialSession_.pending.end());
        serialSession_.pending.clear();
    } else if (replies.size() > 1) {
        // One answer per request on a serial line: the rest wait for "next".
        serialSession_.pending.insert(serialSession_.pending.begin(), replies.begin() + 1, replies.end());
        replies.resize(1);
    }
    return replies;
}

// A pair that cannot be opened leaves both descriptors at -1, which ok() reports. The master is
// raw so that bytes such as 0x0D pass unchanged, and non-blocking so that put() can watch running_
// while the other side does not read.
FakeSerialLine::FakeSerialLine(FakeCoder& coder, SerialMode mode) : coder_(coder), mode_(mode) {
    char name[256] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    slavePath_ = name;
    termios tio{};
    ::tcgetattr(master_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (::pipe2(wake_, O_CLOEXEC) != 0) return;
    // Set before the thread starts, since run() leaves its loop as soon as it finds this false.
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

// The byte in the pipe ends a waiting poll at once. The descriptors are closed after the join,
// because the thread uses them until it ends.
FakeSerialLine::~FakeSerialLine() {
    running_ = false;
    if (wake_[1] >= 0) {
        const char c = 0;
        [[maybe_unused]] auto n = ::write(wake_[1], &c, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : {master_, slave_, wake_[0], wake_[1]}) {
        if (fd >= 0) ::close(fd);
    }
}

void FakeSerialLine::setDialAnswer(const std::string& answer) {
    std::lock_guard lock(mu_);
    dialAnswer_ = answer;
}

// Replaces the whole set, so counts left from an earlier call are dropped rather than added to.
void FakeSerialLine::arm(const SerialFaults& faults) {
    std::lock_guard lock(mu_);
    faults_ = faults;
}

void FakeSerialLine::dtr(bool on) {
    // A modem hangs up and goes back to commands when DTR drops.
    if (!on) {
        carrier_ = false;
        online_ = false;
    }
}

std::vector<std::string> FakeSerialLine::atCommands() const {
    std::lock_guard lock(mu_);
    return atCommands_;
}

std::vector<std::string> FakeSerialLine::dials() const {
    std::lock_guard lock(mu_);
    return dials_;
}

Bytes FakeSerialLine::helloData() const {
    std::lock_guard lock(mu_);
    return hello_;
}

int FakeSerialLine::requests(std::uint8_t cmd) const {
    std::lock_guard lock(mu_);
    const auto it = requests_.find(cmd);
    return it == requests_.end() ? 0 : it->second;
}

int FakeSerialLine::retries() const {
    std::lock_guard lock(mu_);
    return retries_;
}

int FakeSerialLine::repeatsAsked() const {
    std::lock_guard lock(mu_);
    return repeatsAsked_;
}

int FakeSerialLine::badHeadersSeen() const {
    std::lock_guard lock(mu_);
    return badHeaders_;
}

// The pipe ends the wait at shutdown. A failed read gives -1 and hands on no bytes. Answers are
// sent from inside onByte(), so reading here pauses until they are out.
void FakeSerialLine::run() {
    while (running_) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (::poll(fds, 2, 50) <= 0) continue;
        if (fds[1].revents != 0) break;
        std::uint8_t buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i) onByte(buf[i]);
    }
}

void FakeSerialLine::put(const Bytes& b) {
    std::size_t off = 0;
    while (off < b.size() && running_) {
        const ssize_t n = ::write(master_, b.data() + off, b.size() - off);
        if (n > 0) {
            off += static_cast<std::size_t>(n);
        } else {
            pollfd pfd{master_, POLLOUT, 0};
            ::poll(&pfd, 1, 10);
        }
    }
}

// Reads the line itself on the serving thread while run() is held inside onByte(). Bytes other
// than the wanted ones are thrown away, and nothing comes back after two seconds or at shutdown.
std::optional<std::uint8_t> FakeSerialLine::awaitByte(std::initializer_list<std::uint8_t> wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (running_ && std::chrono::steady_clock::now() < end) {
        pollfd pfd{master_, POLLIN, 0};
        if (::poll(&pfd, 1, 10) <= 0) continue;
        std::uint8_t b = 0;
        if (::read(master_, &b, 1) != 1) continue;
        if (std::find(wanted.begin(), wanted.end(), b) != wanted.end()) return b;
    }
    return std::nullopt;
}

std::vector<Reply> FakeSerialLine::serve(std::uint8_t cmd, const Bytes& data) {
    {
        std::lock_guard lock(mu_);
        ++requests_[cmd];
        if (faults_.ignoredRequests > 0) {
            --faults_.ignoredRequests;
            return {};
        }
    }
    if (cmd == kHello) {
        std::lock_guard lock(mu_);
        hello_ = data;
        if (offerFast_) return {{kHello, {0x01, 0x00}}};
        return {{kHello, {0x01}}};
    }
    return coder_.serveSerial(cmd, data, mode_ == SerialMode::Modem);
}

void FakeSerialLine::onByte(std::uint8_t b) {
    if (mode_ == SerialMode::NullModem) {
        nmByte(b);
    } else if (online_) {
        blockByte(b);
    } else {
        atByte(b);
    }
}

// ---- null modem ----------------------------------------------------------

void FakeSerialLine::nmByte(std::uint8_t b) {
    // State 1 waits for the break, 2 for the first preamble byte, 3 for the start byte; 5 collects
    // the header, 6 the data, 7 checks the data, 8 and 9 take the two trailer bytes.
    switch (state_) {
    case 1:
        if (b == 0x00) state_ = 2;  // the break
        return;
    case 2:
        if (b == kPre) state_ = 3;
        return;
    case 3:
        if (b == kStart) {
            buf_ = {b};
            state_ = 5;
        } else if (b != kPre) {
            state_ = 1;
        }
        return;
    case 5: {
        // Ten bytes come first: start byte, two bytes not examined here, block number (3-6),
        // command (7) and length (8-9), low byte first. The eleventh is the check, both halves of
        // the sum added: 0x0103 needs 0x04. It is kept in buf_ too, so data starts at index 11.
        if (buf_.size() < 10) {
            buf_.push_back(b);
            return;
        }
        std::uint16_t s = 0;
        sum8(buf_, &s);
        if (b != static_cast<std::uint8_t>((s & 0xFF) + (s >> 8))) {
            std::lock_guard lock(mu_);
            ++badHeaders_;
            state_ = 1;
            return;
        }
        buf_.push_back(b);
        need_ = static_cast<std::size_t>(buf_[8] | buf_[9] << 8);
        state_ = need_ > 0 ? 6 : 8;
        return;
    }
    case 6:
        buf_.push_back(b);
        if (buf_.size() == 11 + need_) state_ = 7;
        return;
    case 7: {
        const Bytes data(buf_.begin() + 11, buf_.end());
        std::uint16_t s = 0;
        sum8(data, &s);
        // Here the halves are combined with XOR, not added: 0x0103 needs 0x02. A frame that fails
        // is dropped without an answer.
        state_ = b == static_cast<std::uint8_t>((s >> 8) ^ (s & 0xFF)) ? 8 : 1;
        return;
    }
    case 8:
    case 9:
        // The device answers once the whole frame is in, trailer included. The
        // sender clears its receive queue between frame and trailer: on a cable
        // the frame is still on its way then, but a pseudo-terminal delivers it
        // at once, and an answer sent before the trailer could be cleared away.
        if (b != kPre) {
            state_ = b == 0x00 ? 2 : 1;  // a frame without its trailer is not answered
            return;
        }
        if (state_ == 8) {
            state_ = 9;
            return;
        }
        break;
    default: state_ = 1; return;
    }
    state_ = 1;
    const std::uint32_t blockNr = buf_[3] | buf_[4] << 8 | buf_[5] << 16 | static_cast<std::uint32_t>(buf_[6]) << 24;
    nmFrame(blockNr, buf_[7], Bytes(buf_.begin() + 11, buf_.end()));
}

// A repeat is recognised by block number, command and data together. Its stored replies go out
// without calling serve(), so an armed ignore count is not used up. Replies to one frame share a
// number, the request's plus one.
void FakeSerialLine::nmFrame(std::uint32_t blockNr, std::uint8_t cmd, const Bytes& data) {
    if (haveLast_ && blockNr == lastBlock_ && cmd == lastCmd_ && data == lastData_) {
        // The PC missed our reply and repeats: answered again, not executed twice.
        {
            std::lock_guard lock(mu_);
            ++retries_;
            ++requests_[cmd];
        }
        for (const Reply& r : lastReplies_) nmSend(blockNr + 1, r);
        return;
    }
    const std::vector<Reply> replies = serve(cmd, data);
    // The command '~' may have no reply: it is remembered as done, so a repeat does not run it
    // twice.
    if (replies.empty() && cmd != '~') {
        // Not answered: the repeat must be executed.
        haveLast_ = false;
        return;
    }
    haveLast_ = true;
    lastBlock_ = blockNr;
    lastCmd_ = cmd;
    lastData_ = data;
    lastReplies_ = replies;
    for (const Reply& r : replies) nmSend(blockNr + 1, r);
}

void FakeSerialLine::nmSend(std::uint32_t blockNr, const Reply& r) {
    bool badHeader = false;
    bool oversize = false;
    {
        std::lock_guard lock(mu_);
        if (faults_.badReplyHeaders > 0) {
            --faults_.badReplyHeaders;
            badHeader = true;
        }
        if (faults_.oversizeReplies > 0) {
            --faults_.oversizeReplies;
            oversize = true;
        }
    }
    // The fault changes the announced length alone: the header check is computed over the false
    // length, and the reply's real data still follows.
    const std::size_t len = oversize ? 3000 : r.data.size();
    Bytes f{0x00, kPre, kPre, kPre, kPre, kStart};
    const std::uint16_t check = coder_.serialCheckWord();
    f.push_back(check & 0xFF);
    f.push_back(check >> 8);
    for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(blockNr >> (8 * i)));
    f.push_back(r.cmd);
    f.push_back(len & 0xFF);
    f.push_back(static_cast<std::uint8_t>(len >> 8));
    std::uint16_t s = 0;
    sum8(Bytes(f.begin() + 5, f.end()), &s);
    f.push_back(static_cast<std::uint8_t>((s & 0xFF) + (s >> 8) + (badHeader ? 1 : 0)));
    if (!r.data.empty()) {
        f.insert(f.end(), r.data.begin(), r.data.end());
        sum8(r.data, &s);
        f.push_back(static_cast<std::uint8_t>((s >> 8) ^ (s & 0xFF)));
    }
    f.push_back(kPre);
    f.push_back(kPre);
    put(f);
}

// ---- Hayes modem ---------------------------------------------------------

void FakeSerialLine::atByte(std::uint8_t b) {
    // Collects a command up to the carriage return, in capitals; a line that does not begin with
    // AT gets no answer. "atdt123" is recorded as command "DT123" and dial "T123".
    if (echo_) put(Bytes{b});
    if (b == '\n') return;
    if (b != '\r') {
        line_.push_back(static_cast<char>(std::toupper(b)));
        return;
    }
    std::string cmd = line_;
    line_.clear();
    if (cmd.rfind("AT", 0) != 0) return;
    cmd = cmd.substr(2);
    std::string dialAnswer;
    {
        std::lock_guard lock(mu_);
        atCommands_.push_back(cmd);
        dialAnswer = dialAnswer_;
        if (!cmd.empty() && cmd[0] == 'D') dials_.push_back(cmd.substr(1));
    }
    if (!cmd.empty() && cmd[0] == 'D') {
        put("\r\n" + dialAnswer + "\r\n");
        if (dialAnswer.rfind("CONNECT", 0) == 0) {
            carrier_ = true;
            // A hang-up can leave a block half received, so the parser starts afresh before
            // online_ routes bytes to it.
            state_ = Idle;
            online_ = true;
        }
        return;
    }
    if (cmd == "Z") echo_ = true;
    if (cmd == "E0") echo_ = false;
    if (cmd == "E1") echo_ = true;
    put("\r\nOK\r\n");
}

void FakeSerialLine::blockByte(std::uint8_t b) {
    // A block arrives as 0xC4 0xC1, command, length (low byte first), 0xC5 and check; after the
    // 0xC6 answer come 0xC2, the data, 0xC3 and a second check. A repeat byte leaves the parser
    // idle, so the sender must begin again with the header.
    switch (state_) {
    case SawAck:
        if (b == 0xC1) {
            buf_.clear();
            state_ = HeaderBytes;
            return;
        }
        if (b == kAck) return;
        state_ = Idle;
        return;
    case HeaderBytes:
        buf_.push_back(b);
        if (buf_.size() == 3) state_ = WantC5;
        return;
    case WantC5:
        if (b == 0xC5) {
            state_ = WantHeaderCheck;
            return;
        }
        put(Bytes{kRepeat});
        state_ = Idle;
        return;
    case WantHeaderCheck: {
        // For command 0x41 with 300 bytes (0x2C 0x01) this is 0x41 + 0x2C + 0x01 + 0x86 = 0xF4.
        // Larger sums keep the low byte.
        const auto want = static_cast<std::uint8_t>(buf_[0] + buf_[1] + buf_[2] + 0x86);
        bool reject = false;
        {
            std::lock_guard lock(mu_);
            if (b != want) ++badHeaders_;
            if (b == want && faults_.rejectedHeaders > 0) {
                --faults_.rejectedHeaders;
                reject = true;
            }
        }
        if (b != want || reject) {
            put(Bytes{kRepeat});
            state_ = Idle;
            return;
        }
        need_ = static_cast<std::size_t>(buf_[1] | buf_[2] << 8);
        lastCmd_ = buf_[0];
        if (need_ == 0) {
            put(Bytes{kAck});
            state_ = Idle;
            blockDone(lastCmd_, {});
            return;
        }
        put(Bytes{kWantData});
        state_ = WantC2;
        return;
    }
    case WantC2:
        if (b == 0xC2) {
            buf_.clear();
            state_ = DataBytes;
        } else if (b == kAck) {
            state_ = SawAck;
        }
        return;
    case DataBytes:
        buf_.push_back(b);
        if (buf_.size() == need_) state_ = WantC3;
        return;
    case WantC3:
        if (b == 0xC3) {
            state_ = WantDataCheck;
            return;
        }
        put(Bytes{kRepeat});
        state_ = Idle;
        return;
    case WantDataCheck:
        if (b != static_cast<std::uint8_t>(0xC3 + sum8(buf_))) {
            put(Bytes{kRepeat});
            state_ = Idle;
            return;
        }
        put(Bytes{kAck});
        state_ = Idle;
        blockDone(lastCmd_, buf_);
        return;
    default:
        if (b == kAck) state_ = SawAck;
        return;
    }
}

void FakeSerialLine::blockDone(std::uint8_t cmd, const Bytes& data) {
    {
        std::lock_guard lock(mu_);
        // The block is already acknowledged, but the command is neither counted nor served.
        // Setting -1, which no command byte equals, makes the fault fire once.
        if (faults_.dropCarrierOn == cmd) {
            faults_.dropCarrierOn = -1;
            carrier_ = false;
            online_ = false;
            return;
        }
    }
    for (const Reply& r : serve(cmd, data)) sendBlock(r);
}

// Each of up to four attempts starts again with the header. An armed bad header is used up per
// attempt, not per reply: with a count of 2 and a PC that asks for a repeat each time, the third
// header is good. Two seconds without a wanted byte abandon the reply.
void FakeSerialLine::sendBlock(const Reply& r) {
    const std::size_t n = r.data.size();
    for (int attempt = 0; attempt < 4; ++attempt) {
        bool badHeader = false;
        {
            std::lock_guard lock(mu_);
            if (faults_.badReplyHeaders > 0) {
                --faults_.badReplyHeaders;
                badHeader = true;
            }
        }
        const auto lo = static_cast<std::uint8_t>(n & 0xFF);
        const auto hi = static_cast<std::uint8_t>(n >> 8);
        const auto check = static_cast<std::uint8_t>(r.cmd + lo + hi + 0x86 + (badHeader ? 1 : 0));
        put(Bytes{kAck, kAck, 0xC1, r.cmd, lo, hi, 0xC5, check});
        auto answer = awaitByte({kAck, kWantData, kRepeat});
        if (!answer) return;
        if (*answer == kRepeat) {
            std::lock_guard lock(mu_);
            ++repeatsAsked_;
            continue;
        }
        if (n == 0) return;
        if (*answer != kWantData) continue;
        Bytes data{0xC2};
        data.insert(data.end(), r.data.begin(), r.data.end());
        data.push_back(0xC3);
        data.push_back(static_cast<std::uint8_t>(0xC3 + sum8(r.data)));
        put(data);
        answer = awaitByte({kAck, kRepeat});
        if (!answer) return;
        if (*answer == kAck) return;
        std::lock_guard lock(mu_);
        ++repeatsAsked_;
    }
}

}  // namespace kavro::fakecoder
