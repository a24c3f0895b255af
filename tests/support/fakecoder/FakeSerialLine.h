// The fake device's serial fronts on a pseudo-terminal pair: the link opens
// slavePath(), the fake serves the master side on its own thread.
//   NullModem: frames with break (read as a zero byte), preamble, header,
//              checks, block numbers and trailer, each answered once its
//              trailer is in; the hello may offer 115,200 bit/s.
//   Modem:     a Hayes modem (echo, "OK", dial, "CONNECT"/"BUSY", carrier,
//              hang-up on DTR drop) and, once connected, the device's side
//              of the block protocol with its handshake bytes.
// Faults are armed by counters; what arrived is counted for the tests.
#pragma once

#include "FakeCoder.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kavro::fakecoder {

enum class SerialMode { NullModem, Modem };

struct SerialFaults {
    int badReplyHeaders = 0;    // next replies sent with a wrong header check
    int ignoredRequests = 0;    // next requests (frames or blocks) not answered
    int rejectedHeaders = 0;    // modem: next block headers of the PC answered with the repeat byte
    int oversizeReplies = 0;    // null modem: next replies announce 3,000 data bytes
    int dropCarrierOn = -1;     // modem: the carrier drops when this command arrives
};

class FakeSerialLine {
public:
    FakeSerialLine(FakeCoder& coder, SerialMode mode);
    ~FakeSerialLine();
    FakeSerialLine(const FakeSerialLine&) = delete;
    FakeSerialLine& operator=(const FakeSerialLine&) = delete;

    bool ok() const { return master_ >= 0; }
    std::string slavePath() const { return slavePath_; }

    // Null modem: answer the hello with two data bytes (faster rate) or one,
    // whichever link letter greeted.
    void offerFastRate(bool yes) { offerFast_ = yes; }
    // Modem: the answer to a dial ("CONNECT 9600", "BUSY", "NO CARRIER" ...).
    void setDialAnswer(const std::string& answer);
    void arm(const SerialFaults& faults);

    // The modem's carrier and DTR, for the link's hooks.
    bool carrier() const { return carrier_; }
    void dtr(bool on);

    std::vector<std::string> atCommands() const;
    std::vector<std::string> dials() const;
    Bytes helloData() const;
    int requests(std::uint8_t cmd) const;   // requests of a command, retries included
    int retries() const;                    // requests that repeated the previous one
    int repeatsAsked() const;               // repeat bytes (bad blocks) the PC sent
    int badHeadersSeen() const;             // PC headers with a wrong check

private:
    void run();
    void onByte(std::uint8_t b);
    // Null modem.
    void nmByte(std::uint8_t b);
    void nmFrame(std::uint32_t blockNr, std::uint8_t cmd, const Bytes& data);
    void nmSend(std::uint32_t blockNr, const Reply& r);
    // Modem.
    void atByte(std::uint8_t b);
    void blockByte(std::uint8_t b);
    void blockDone(std::uint8_t cmd, const Bytes& data);
    void sendBlock(const Reply& r);
    std::optional<std::uint8_t> awaitByte(std::initializer_list<std::uint8_t> wanted);
    void put(const Bytes& b);
    void put(const std::string& s) { put(Bytes(s.begin(), s.end())); }
    std::vector<Reply> serve(std::uint8_t cmd, const Bytes& data);

    FakeCoder& coder_;
    SerialMode mode_;
    int master_ = -1;
    int slave_ = -1;  // kept open so the line stays up between the link's opens
    std::string slavePath_;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> offerFast_{true};
    std::atomic<bool> carrier_{false};
    std::atomic<bool> online_{false};  // modem: connected, the block protocol runs

    mutable std::mutex mu_;
    SerialFaults faults_;
    std::string dialAnswer_ = "CONNECT 9600";
    std::vector<std::string> atCommands_;
    std::vector<std::string> dials_;
    Bytes hello_;
    std::map<int, int> requests_;
    int retries_ = 0;
    int repeatsAsked_ = 0;
    int badHeaders_ = 0;

    // Receive state of the serving thread.
    int state_ = 1;
    Bytes buf_;
    std::uint16_t sum_ = 0;
    std::size_t need_ = 0;
    std::uint32_t lastBlock_ = 0;
    bool haveLast_ = false;
    std::uint8_t lastCmd_ = 0;
    Bytes lastData_;
    std::vector<Reply> lastReplies_;
    bool echo_ = true;
    std::string line_;
};

}  // namespace kavro::fakecoder
