/*
 * Runs the network side of a simulated play-out device: it opens the UDP, search and TCP sockets,
 * serves them from one polling thread, and starts a further thread for each accepted TCP
 * connection. A UDP request goes through fault counting, retry detection and the journal to a
 * handler looked up by command byte, and the answers are altered by the matching faults on their
 * way out. Sessions are kept per sender address and port, so each peer has its own last request
 * and answers to repeat. The mutex guards this shared state and is let go before anything that
 * sleeps or sends. Handlers and memory are set up in the constructor, and stop() joins the threads
 * before it closes their sockets.
 */
#include "FakeCoder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kavro::fakecoder {

namespace {

constexpr std::uint8_t kNext = 127;  // "next answer" and acknowledge

// Returns a bound socket, or -1 with the reason in error if one is given. It is non-blocking
// because run() reads each socket until nothing is left. With port 0 the kernel picks the port,
// and getsockname reads back which one it was.
int openUdp(const char* ip, std::uint16_t port, std::uint16_t* boundPort, std::string* error) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = std::string("socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &sa.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (error) *error = std::string("bind ") + ip + ": " + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    if (boundPort) *boundPort = ntohs(sa.sin_port);
    return fd;
}

std::uint64_t peerKey(const sockaddr_in& a) {
    // The cast comes before the shift because a 32-bit value would lose its top 16 bits. The port
    // fills the low 16 bits, so two sockets on one address get separate sessions: port 5000 gives
    // 0x1388 there.
    return static_cast<std::uint64_t>(a.sin_addr.s_addr) << 16 | ntohs(a.sin_port);
}

// Resetting to -1 makes a second call harmless and also makes poll skip the entry.
void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

FakeCoder::FakeCoder(FakeConfig config) : cfg_(std::move(config)) {
    // The configured holder only sets the starting state; the flag is kept apart from the
    // configuration so that it can change while the device runs.
    held_ = cfg_.heldBy.has_value();
    garbleRng_.seed(cfg_.garbleSeed);
    memoryDir_ = cfg_.memoryDir;
    if (memoryDir_.empty()) {
        // mkdtemp replaces the X characters in place, so tmpl holds the real folder name
        // afterwards. Only a folder made here is marked as owned; one given by the test outlives
        // the device.
        std::string tmpl = (std::filesystem::temp_directory_path() / "fakecoder-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) {
            memoryDir_ = tmpl;
            ownMemoryDir_ = true;
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(memoryDir_, ec);
    // Needs memoryDir_ settled and created, so it comes after the folder steps.
    loadMemory();
    registerHandlers();
}

FakeCoder::~FakeCoder() {
    // The threads must have ended before the folder goes, since handlers may still write into it.
    stop();
    if (ownMemoryDir_) {
        std::error_code ec;
        std::filesystem::remove_all(memoryDir_, ec);
    }
}

bool FakeCoder::start(std::string* error) {
    // The TCP bulk link uses the UDP port number: with any free port, try
    // until a port is free for both. Without TCP a port of its own choice is
    // still one that a test's own TCP stand-in can listen on.
    for (int attempt = 0; attempt < 50; ++attempt) {
        udpFd_ = openUdp(cfg_.host.c_str(), cfg_.udpPort, &udpPort_, error);
        if (udpFd_ < 0) return false;
        const bool tcpFree = openTcpListener(error);
        // With TCP off the listener was only a probe; closing it leaves the number free for a test
        // to listen on.
        if (tcpFree && !cfg_.tcpEnabled) closeFd(tcpFd_);
        // With TCP off and a fixed UDP port, a taken TCP port does not matter, so the UDP socket
        // is kept.
        if (tcpFree || (!cfg_.tcpEnabled && cfg_.udpPort != 0)) break;
        closeFd(udpFd_);
        // A fixed port gets one try, as a repeat would ask for the same number; a free port gets
        // up to 50.
        if (cfg_.udpPort != 0 || attempt == 49) return false;
    }
    if (cfg_.listenSearch) {
        // The search arrives as a loopback broadcast; the answer leaves from
        // the search port of the device's own address. A port free on the
        // broadcast address may be taken on 127.0.0.1 by another socket: then
        // try another one, as for the TCP port above.
        for (int attempt = 0;; ++attempt) {
            searchBcastFd_ = openUdp("127.255.255.255", cfg_.searchPort, &searchPort_, error);
            if (searchBcastFd_ < 0) return false;
            // Binds the number the broadcast socket just got, not cfg_.searchPort, which may be 0.
            searchFd_ = openUdp(cfg_.host.c_str(), searchPort_, nullptr, error);
            if (searchFd_ >= 0) break;
            closeFd(searchBcastFd_);
            if (cfg_.searchPort != 0 || attempt == 49) return false;
        }
    }
    if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    // A simulated device plays on with the scripts its memory holds.
    if (cfg_.profile) restoreScripts();
    // Set before the thread starts, because run() leaves its loop as soon as it reads false.
    running_ = true;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Listens on udpPort_, so openUdp must have filled that in first. On failure tcpFd_ is -1 again.
bool FakeCoder::openTcpListener(std::string* error) {
    tcpFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(udpPort_);
    ::inet_pton(AF_INET, cfg_.host.c_str(), &sa.sin_addr);
    const int on = 1;
    ::setsockopt(tcpFd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // A failed socket call is caught only here; the setsockopt before it merely fails on -1.
    if (tcpFd_ < 0 || ::bind(tcpFd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(tcpFd_, 4) != 0) {
        if (error) *error = std::string("tcp listen: ") + std::strerror(errno);
        closeFd(tcpFd_);
        return false;
    }
    return true;
}

void FakeCoder::stop() {
    // The exchange lets only the first call after a start write and join; a repeated call, or one
    // after a failed start, goes on to close whatever is open.
    if (running_.exchange(false)) {
        const char c = 'x';
        [[maybe_unused]] const auto n = ::write(wakeFd_[1], &c, 1);
        thread_.join();
    }
    // Joined after the serving thread, which is the one that adds to this list, so no connection
    // thread can appear during the loop.
    for (auto& t : tcpThreads_) {
        if (t.joinable()) t.join();
    }
    tcpThreads_.clear();
    closeFd(tcpFd_);
    closeFd(udpFd_);
    closeFd(searchBcastFd_);
    closeFd(searchFd_);
    closeFd(wakeFd_[0]);
    closeFd(wakeFd_[1]);
}

void FakeCoder::run() {
    // Larger than any UDP payload, so no datagram is cut on reading.
    Bytes buf(65536);
    while (running_) {
        // The positions matter below: 0 wakes, 1 is the request port, 2 and 3 are search, 4 is
        // TCP. poll ignores negative descriptors, so a switched-off search or TCP needs no special
        // case.
        pollfd fds[5] = {{wakeFd_[0], POLLIN, 0}, {udpFd_, POLLIN, 0}, {searchBcastFd_, POLLIN, 0}, {searchFd_, POLLIN, 0},
                         {tcpFd_, POLLIN, 0}};
        if (::poll(fds, 5, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents) break;
        // Busy from here until what came is served (a TCP connection until
        // its thread ends).
        ++working_;
        if (fds[4].revents & POLLIN) {
            const int conn = ::accept4(tcpFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (conn >= 0) {
                // Counted before the thread exists, so the total cannot touch zero in between: 1
                // for this pass, 2 with the connection, 1 when the pass ends, 0 when the
                // connection ends.
                ++working_;
                tcpThreads_.emplace_back([this, conn] {
                    serveTcp(conn);
                    --working_;
                });
            }
        }
        for (int i = 1; i < 4; ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            for (;;) {
                sockaddr_in from{};
                socklen_t len = sizeof from;
                const ssize_t n = ::recvfrom(fds[i].fd, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
                // On a non-blocking socket this is how the loop ends once the queue is empty.
                if (n < 0) break;
                if (i == 1) {
                    serveDatagram(buf.data(), static_cast<std::size_t>(n), from);
                } else {
                    serveSearch(fds[i].fd, Bytes(buf.begin(), buf.begin() + n), from);
                }
            }
        }
        --working_;
    }
}

bool FakeCoder::busy() const {
    if (working_ > 0) return true;
    // What has arrived but is not taken yet: datagrams, a connection.
    int waiting = 0;
    // FIONREAD tells the size of the next waiting datagram without taking it from the serving
    // thread.
    if (udpFd_ >= 0 && ::ioctl(udpFd_, FIONREAD, &waiting) == 0 && waiting > 0) return true;
    pollfd pfd{tcpFd_, POLLIN, 0};
    return tcpFd_ >= 0 && ::poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN) != 0;
}

void FakeCoder::addFault(const Fault& fault) {
    std::lock_guard lock(mu_);
    // Remembers how many datagrams were already counted, so that nth starts at 1 from now. After
    // five 'D' requests the base is 5, and the sixth is occurrence 1. Key -1 holds the total over
    // all commands but the search.
    faults_.push_back({fault, fault.command == -1 ? seen_[-1] : seen_[fault.command]});
}

void FakeCoder::clearFaults() {
    std::lock_guard lock(mu_);
    faults_.clear();
}

void FakeCoder::goneAtFileSend(const std::string& name) {
    std::lock_guard lock(mu_);
    goneAtFileSend_ = name;
}

// Call it once per datagram with mu_ held, since each call advances the counters.
std::vector<Fault> FakeCoder::faultsFor(int cmd) {
    const int n = ++seen_[cmd];
    const int total = cmd == kSearchCommand ? 0 : ++seen_[-1];
    std::vector<Fault> hit;
    for (const ArmedFault& armed : faults_) {
        const Fault& f = armed.fault;
        if (f.command != -1 && f.command != cmd) continue;
        if (f.command == -1 && cmd == kSearchCommand) continue;
        const int occurrence = (f.command == -1 ? total : n) - armed.base;
        // With base 5, nth 2 and times 3 the occurrences 2, 3 and 4 match, which are the datagrams
        // 7, 8 and 9 of that command.
        if (occurrence >= f.nth && (f.times < 0 || occurrence < f.nth + f.times)) hit.push_back(f);
    }
    return hit;
}

FakeCoder::Session& FakeCoder::sessionFor(const sockaddr_in& from) {
    Session& s = sessions_[peerKey(from)];
    s.peer = from;
    return s;
}

void FakeCoder::serveDatagram(const std::uint8_t* dg, std::size_t size, const sockaddr_in& from) {
    if (size < 2) return;
    const std::uint8_t seq = dg[0];
    const std::uint8_t cmd = dg[1];
    // The data is copied once for the handler (and kept as the last request)
    // and once for the journal: a clip passes here datagram by datagram.
    Bytes data(dg + 2, dg + size);

    std::unique_lock lock(mu_);
    Session* s = &sessionFor(from);
    // Retries are counted too. A DropAnswer with times 1 therefore hits the first datagram only,
    // and the retry gets the stored answer.
    const std::vector<Fault> faults = faultsFor(cmd);
    // A request that repeats the previous one (same sequence byte, command and
    // data) is a retry: answered again, never executed twice.
    const bool retry = s->lastSeq == seq && s->lastCmd == cmd && s->lastData == data;
    journal_.push_back({seq, cmd, data, retry, false});
    if (cmd == 'D' && goneAtFileSend_ && std::string(data.begin(), data.end()) == *goneAtFileSend_) {
        goneAtFileSend_.reset();
        // The default command -1 with times -1 drops every later request of any peer. Searches are
        // still answered, because a fault for any command does not match them.
        Fault weg;
        weg.times = -1;
        weg.action = FaultAction::DropRequest;
        faults_.push_back({weg, seen_[-1]});
        journal_.back().dropped = true;
        return;
    }
    for (const Fault& f : faults) {
        // Returns before the last request is remembered, so when the PC sends it again it counts
        // as new and is executed.
        if (f.action == FaultAction::DropRequest) {
            journal_.back().dropped = true;
            return;
        }
    }

    std::vector<Reply> replies;
    if (retry) {
        replies = s->lastReplies;
    } else {
        // Any other request ends what an index list's faults did.
        if (cmd != kNext && cmd != '*') s->listCut = s->slowList = false;
        // The handler runs with mu_ held. A command without a handler leaves replies empty, so
        // nothing is sent.
        if (auto it = handlers_.find(cmd); it != handlers_.end()) replies = (this->*(it->second))(*s, data);
        if (s->filing) {
            // A format being filed: no list shows it and its length is not
            // confirmed before it is filed; a device switched off meanwhile
            // keeps nothing and answers nothing.
            Session::Filing filing = std::move(*s->filing);
            s->filing.reset();
            // Tests can query the device during the wait, but later datagrams queue up, as this is
            // the serving thread. The session is looked up afresh once the lock is back.
            lock.unlock();
            if (!waitWhileRunning(filing.ms)) return;
            lock.lock();
            s = &sessionFor(from);
            replies = filedLocked(std::move(filing));
        }
        // Scrambled before it is kept: a retry gets the same garbage again.
        garbleLocked(replies);
        s->lastSeq = seq;
        s->lastCmd = cmd;
        s->lastData = std::move(data);
        s->lastReplies = replies;
    }
    std::vector<Fault> alle = faults;
    if (s->slowList && (cmd == kNext || cmd == '*')) {
        // The pause is added as one more delay fault. Being last in the list, its value replaces
        // that of an injected delay.
        alle.push_back({cmd, 1, 1, FaultAction::DelayAnswer, static_cast<int>(cfg_.indexAnswerDelay.count())});
    }
    const sockaddr_in peer = s->peer;
    // sendReplies may sleep, so it works on copies without the lock.
    lock.unlock();
    sendReplies(peer, seq, replies, cmd, alle);
}

// Applies all faults to each answer in list order, so several can combine; of two delays the later
// one counts.
void FakeCoder::sendReplies(const sockaddr_in& peer, std::uint8_t seq, const std::vector<Reply>& replies, int /*cmdForFaults*/,
                            const std::vector<Fault>& faults) {
    for (const Reply& r : replies) {
        Bytes dg;
        std::uint8_t outSeq = seq;
        std::uint8_t outCmd = r.cmd;
        Bytes data = r.data;
        bool drop = false;
        int copies = 1;
        int delayMs = 0;
        bool decoy = false;
        for (const Fault& f : faults) {
            switch (f.action) {
            case FaultAction::DropAnswer: drop = true; break;
            case FaultAction::RepeatAnswer: copies = 2; break;
            case FaultAction::DelayAnswer: delayMs = f.value; break;
            case FaultAction::WrongSequence: outSeq = static_cast<std::uint8_t>(seq + 1); break;
            case FaultAction::ShortAnswer:
                if (data.size() > static_cast<std::size_t>(f.value)) data.resize(static_cast<std::size_t>(f.value));
                break;
            case FaultAction::OversizedAnswer:
                // The value counts the whole datagram with its two leading bytes: 2000 pads the
                // data to 1998 bytes.
                if (data.size() + 2 < static_cast<std::size_t>(f.value)) data.resize(static_cast<std::size_t>(f.value) - 2, 0xEE);
                break;
            case FaultAction::DecoyFromOtherPort: decoy = true; break;
            case FaultAction::ReplaceCommand:
                outCmd = static_cast<std::uint8_t>(f.value);
                data.clear();
                break;
            case FaultAction::DropRequest: break;
            }
        }
        if (drop) continue;
        dg.reserve(2 + data.size());
        dg.push_back(outSeq);
        dg.push_back(outCmd);
        dg.insert(dg.end(), data.begin(), data.end());
        if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        if (decoy) {
            Bytes fake = dg;
            // Flips bits in the first data byte, so a PC that wrongly accepts the decoy sees
            // different data under the right sequence and command bytes.
            if (fake.size() > 2) fake[2] ^= 0x5A;
            sendFrom(ntohs(peer.sin_port), fake);
        }
        for (int i = 0; i < copies; ++i) {
            ::sendto(udpFd_, dg.data(), dg.size(), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
        }
    }
}

void FakeCoder::serveSearch(int /*fd*/, const Bytes& dg, const sockaddr_in& from) {
    std::unique_lock lock(mu_);
    ++searchQueries_;
    // Counted before the content is checked, so a malformed or foreign query also uses up a
    // fault's occurrence.
    const std::vector<Fault> faults = faultsFor(kSearchCommand);
    lock.unlock();
    if (dg.size() != 12 || dg[0] != 3 || dg[1] != 0 || dg[2] != 0 || dg[3] != 0x80) return;
    const std::uint32_t mixed = dg[4] | dg[5] << 8 | dg[6] << 16 | static_cast<std::uint32_t>(dg[7]) << 24;
    // Both numbers have 16 bits, so the upper half of the word must be zero. With the defaults
    // 4711 (0x1267) and 0x4B56 the word is 0x5931, sent as 31 59 00 00. A query for another number
    // gets no answer.
    if ((mixed ^ cfg_.linkConstant) != cfg_.customerNr) return;
    Bytes answer(28, 0);
    answer[0] = 3;
    const std::uint16_t m = cfg_.customerNr ^ cfg_.linkConstant;
    answer[4] = m & 0xFF;
    answer[5] = m >> 8;
    answer[8] = cfg_.deviceType;
    // Low byte first: firmware 832 is 0x0340 and goes out as 40 03.
    answer[9] = cfg_.firmware & 0xFF;
    answer[10] = cfg_.firmware >> 8;
    bool drop = false;
    for (const Fault& f : faults) {
        if (f.action == FaultAction::DropAnswer || f.action == FaultAction::DropRequest) drop = true;
        if (f.action == FaultAction::ShortAnswer) answer.resize(static_cast<std::size_t>(f.value));
        // Sends the answer as it stands at this point, so a ShortAnswer earlier in the list cuts
        // the decoy too. It goes out even if the real answer is then dropped.
        if (f.action == FaultAction::DecoyFromOtherPort) sendFrom(ntohs(from.sin_port), answer);
    }
    if (drop) return;
    ::sendto(searchFd_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
}

void FakeCoder::sendFrom(std::uint16_t toPort, const Bytes& datagram) {
    // Port 0 gives a fresh port for each call, which is what makes the sender foreign to the PC.
    const int fd = openUdp("127.0.0.1", 0, nullptr, nullptr);
    if (fd < 0) return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(toPort);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
}

std::vector<JournalEntry> FakeCoder::journal() const {
    std::lock_guard lock(mu_);
    // Returns a copy made under the lock, so a test can read it while the serving thread goes on
    // adding entries.
    return journal_;
}

std::size_t FakeCoder::count(std::uint8_t cmd) const {
    std::lock_guard lock(mu_);
    std::size_t n = 0;
    for (const auto& e : journal_) n += e.cmd == cmd ? 1 : 0;
    return n;
}

std::size_t FakeCoder::requests(std::uint8_t cmd) const {
    std::lock_guard lock(mu_);
    std::size_t n = 0;
    for (const auto& e : journal_) n += e.cmd == cmd && !e.retry && !e.dropped ? 1 : 0;
    return n;
}

std::size_t FakeCoder::searchQueries() const {
    std::lock_guard lock(mu_);
    return searchQueries_;
}

std::vector<Bytes> FakeCoder::bulkBlocks() const {
    std::lock_guard lock(mu_);
    return bulkBlocks_;
}

Bytes FakeCoder::looseData() const {
    std::lock_guard lock(mu_);
    return looseData_;
}

std::string FakeCoder::pcName() const {
    std::lock_guard lock(mu_);
    return pcName_;
}

bool FakeCoder::heldByOther() const {
    std::lock_guard lock(mu_);
    return held_;
}

bool FakeCoder::sessionLoggedIn() const {
    std::lock_guard lock(mu_);
    // Goes through the sessions kept by peer; the one of the serial fronts is a separate member
    // and does not count here.
    for (const auto& [key, s] : sessions_)
        if (s.loggedIn) return true;
    return false;
}

std::uint16_t FakeCoder::takeOverWord() const {
    std::lock_guard lock(mu_);
    return takeOverWord_;
}

}  // namespace kavro::fakecoder
