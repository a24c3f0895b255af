// The device's side of the TCP bulk link: a 12-byte hello with the check
// word, the 531-byte format header (its check word at 3-4 also mixes in the
// format number), blocks of 32,768 bytes, and the length information. The
// device tells them apart by their order and size: the length information is
// the only message of 4, 9 or 13 bytes, and it comes alone, after the answer
// to the last block.
#include "FakeCoder.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace kavro::fakecoder {

namespace {

constexpr std::size_t kHello = 12;
constexpr std::size_t kHeader = 531;
constexpr std::size_t kBlock = 32768;

// Reads up to `want` bytes to `into`: waits up to `firstWaitMs` for the
// first ones, then goes on while more follow within `gapMs`; how many arrived.
std::size_t readSome(int fd, std::uint8_t* into, std::size_t want, int firstWaitMs, int gapMs = 50) {
    std::size_t got = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(firstWaitMs);
    while (got < want && std::chrono::steady_clock::now() < end) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 5) <= 0) continue;
        const ssize_t n = ::recv(fd, into + got, want - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
        end = std::chrono::steady_clock::now() + std::chrono::milliseconds(gapMs);
    }
    return got;
}

Bytes readSome(int fd, std::size_t want, int firstWaitMs) {
    Bytes out(want);
    out.resize(readSome(fd, out.data(), want, firstWaitMs));
    return out;
}

void sendAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t off = 0;
    while (off < size) {
        const ssize_t n = ::send(fd, data + off, size - off, MSG_NOSIGNAL);
        if (n <= 0) return;
        off += static_cast<std::size_t>(n);
    }
}

void sendAll(int fd, const Bytes& b) { sendAll(fd, b.data(), b.size()); }

}  // namespace

bool FakeCoder::waitWhileRunning(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (running_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(end - std::chrono::steady_clock::now(), std::chrono::milliseconds(10)));
    return running_;
}

bool FakeCoder::waitWhileConnected(int fd, int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (running_ && std::chrono::steady_clock::now() < end) {
        // A PC that went away (closed, or its process ended) is not waited
        // for: the held answer would reach nobody.
        pollfd pfd{fd, POLLIN, 0};
        std::uint8_t byte = 0;
        if (::poll(&pfd, 1, 10) > 0 &&
            ((pfd.revents & (POLLHUP | POLLERR)) != 0 || ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0))
            return false;
    }
    return running_;
}

void FakeCoder::serveTcp(int fd) {
    {
        std::lock_guard lock(mu_);
        ++tcpConnections_;
    }
    const auto check = [this](std::uint16_t value) { return static_cast<std::uint16_t>(cfg_.customerNr ^ cfg_.linkConstant ^ value); };
    const Bytes hello = readSome(fd, kHello, 2000);
    if (hello.size() != kHello || hello[2] != 0xF0 || (hello[3] << 8 | hello[4]) != check(0)) {
        ::close(fd);
        return;
    }
    Bytes answer(kHello, 0);
    answer[5] = cfg_.deviceType;
    answer[7] = cfg_.identFlags;
    sendAll(fd, answer);

    const Bytes header = readSome(fd, kHeader, 2000);
    if (header.size() != kHeader) {
        ::close(fd);
        return;
    }
    FakeFormat f;
    f.type = header[2];
    f.number = header[0] | header[1] << 8;
    for (std::size_t i = 19; i < 19 + 255 && header[i] != 0; ++i) f.name.push_back(static_cast<char>(header[i]));
    std::uint16_t result = 0;
    {
        std::lock_guard lock(mu_);
        if (auto code = takeFailure('C')) result = *code;
        if (result == 0 && !announcedFits(header)) result = 399;  // a full device
    }
    if ((header[3] << 8 | header[4]) != check(static_cast<std::uint16_t>(header[9] | header[10] << 8))) result = 1;
    sendAll(fd, {static_cast<std::uint8_t>(result & 0xFF), static_cast<std::uint8_t>(result >> 8)});
    if (result != 0) {
        ::close(fd);
        return;
    }

    // A block is read into one reused buffer and answered as soon as it is
    // whole; filing it into the clip comes after the answer, while the PC
    // prepares its next block.
    FakeIncoming data;
    const auto pending = std::make_unique_for_overwrite<std::uint8_t[]>(kBlock);
    std::size_t fill = 0;
    static constexpr std::uint8_t kBlockAnswer[2] = {0, 0};
    for (;;) {
        // A short message after a block is the length information; a block's
        // pieces follow each other closely.
        const bool maybeLength = fill == 4 || fill == 9 || fill == 13;
        const std::size_t got = readSome(fd, pending.get() + fill, kBlock - fill, fill == 0 ? 5000 : maybeLength ? 20 : 500,
                                         maybeLength ? 20 : 50);
        fill += got;
        if (got == 0 && fill == 0) break;
        if (fill == kBlock) {
            {
                std::lock_guard lock(mu_);
                ++tcpBlocks_;
            }
            sendAll(fd, kBlockAnswer, sizeof kBlockAnswer);
            data.append(pending.get(), kBlock);
            fill = 0;
            continue;
        }
        if (got == 0 && maybeLength) {
            // The length information: the count arrived, kept only when it matches.
            const Bytes info(pending.get(), pending.get() + fill);
            const std::uint32_t count = info[0] | info[1] << 8 | info[2] << 16 | static_cast<std::uint32_t>(info[3]) << 24;
            auto received = static_cast<std::uint32_t>(data.size());
            const bool whole = count == received;
            int filingDelayMs = 0;
            int answerDelayMs = 0;
            bool unheard = false;  // a device that answers nothing more never got it
            bool silent = false;   // it files but its answer is lost
            {
                std::lock_guard lock(mu_);
                // Faults on 'A' count the length information over TCP too; a
                // delay holds back the answer of a device that has filed.
                for (const Fault& fault : faultsFor('A')) {
                    if (fault.action == FaultAction::DelayAnswer) answerDelayMs = fault.value;
                    if (fault.action == FaultAction::DropRequest) unheard = true;
                    if (fault.action == FaultAction::DropAnswer) silent = true;
                }
                if (!unheard) lastLengthInfo_ = info;
                if (whole && !unheard) filingDelayMs = filingMs(data.size());
            }
            // Files what came whole; false when a full memory kept nothing.
            const auto file = [&] {
                f.data = data.take();
                if (info.size() >= 8) {
                    f.frames = info[4] | info[5] << 8 | info[6] << 16 | static_cast<std::uint32_t>(info[7]) << 24;
                }
                if (info.size() >= 12) f.sub = static_cast<std::uint16_t>(info[8] | info[9] << 8);
                std::lock_guard lock(mu_);
                return storeFormat(std::move(f));
            };
            if (unheard || silent) {
                if (whole && !unheard && waitWhileRunning(filingDelayMs)) file();
                // Silent until the PC gives up and closes the connection.
                std::uint8_t byte = 0;
                while (running_) {
                    pollfd pfd{fd, POLLIN, 0};
                    if (::poll(&pfd, 1, 10) > 0 && ::recv(fd, &byte, 1, 0) <= 0) break;
                }
                ::close(fd);
                return;
            }
            // The clip is listed only once it is filed, and only then is its
            // length confirmed: a PC asking meanwhile does not see it yet. A
            // device switched off while it files keeps nothing.
            if (!waitWhileRunning(filingDelayMs)) {
                ::close(fd);
                return;
            }
            // A full memory kept nothing: the count says so.
            if (whole && !file()) received = 0;
            if (!waitWhileConnected(fd, answerDelayMs)) {
                ::close(fd);
                return;
            }
            sendAll(fd, {static_cast<std::uint8_t>(received), static_cast<std::uint8_t>(received >> 8),
                         static_cast<std::uint8_t>(received >> 16), static_cast<std::uint8_t>(received >> 24)});
            break;
        }
        if (got == 0) break;  // a broken message: the device gives up
    }
    readSome(fd, 1, 500);  // until the PC closes
    ::close(fd);
}

int FakeCoder::tcpConnections() const {
    std::lock_guard lock(mu_);
    return tcpConnections_;
}

int FakeCoder::tcpBlocks() const {
    std::lock_guard lock(mu_);
    return tcpBlocks_;
}

}  // namespace kavro::fakecoder
