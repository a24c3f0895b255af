// A fake play-out device (coder) on 127.0.0.1 for the tests of the device
// link: it plays the device's side of the protocol over UDP (and the search
// broadcast), keeps a journal of what it received, and injects faults on
// demand (drop, repeat, delay, wrong sequence byte, short or oversized
// answers, decoys from a foreign port). One handler per command.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

namespace kavro::fakecoder {

using Bytes = std::vector<std::uint8_t>;

// Pseudo command number for faults on the search port.
constexpr int kSearchCommand = 0x100;

struct Holder {
    std::string name;          // holder's name as the device reports it
    std::string ip = "10.1.2.3";
};

struct FakeConfig {
    std::uint16_t customerNr = 4711;
    std::uint16_t linkConstant = 0x4B56;
    std::uint32_t resetGuard = 54321;
    std::uint8_t deviceType = 0x0C;      // device-type byte of the login answer
    std::uint16_t firmware = 832;        // sent high byte first for coder types 7 and above
    bool firmwareHighFirst = true;
    std::uint8_t userLetter = 0;
    std::uint8_t identFlags = 0x07;
    std::uint16_t identWord = 0x1234;
    bool oldGeneration = false;          // answers the login with 'O' and no data
    std::size_t loginAnswerLength = 7;   // data bytes of the login answer (fewer: a truncated answer)
    std::optional<Holder> heldBy;        // another user holds the device until a take-over
    std::filesystem::path memoryDir;     // the device's file memory
    std::uint16_t udpPort = 0;           // 0: any free port
    std::uint16_t searchPort = 0;        // 0: any free port
    bool listenSearch = true;
};

enum class FaultAction {
    DropRequest,         // as if the request was lost: not executed, not answered
    DropAnswer,          // executed, the answer is lost
    RepeatAnswer,        // the answer goes out twice
    DelayAnswer,         // the answer goes out after `value` ms
    WrongSequence,       // the answer carries the sequence byte + 1
    ShortAnswer,         // the answer is cut to `value` data bytes
    OversizedAnswer,     // the answer is padded to `value` bytes in all (beyond any message)
    DecoyFromOtherPort,  // a copy of the answer comes first from another port
    ReplaceCommand,      // the answer carries command `value` and no data
};

struct Fault {
    int command = -1;  // -1: any command
    int nth = 1;       // first datagram of that command it applies to (counted from 1)
    int times = 1;     // how many datagrams in a row; -1: all from nth on
    FaultAction action = FaultAction::DropAnswer;
    int value = 0;
};

struct JournalEntry {
    std::uint8_t seq = 0;
    std::uint8_t cmd = 0;
    Bytes data;
    bool retry = false;    // same sequence byte and command as the previous request
    bool dropped = false;  // a fault dropped the request
};

struct Reply {
    std::uint8_t cmd = 0;
    Bytes data;
};

class FakeCoder {
public:
    explicit FakeCoder(FakeConfig config = {});
    ~FakeCoder();
    FakeCoder(const FakeCoder&) = delete;
    FakeCoder& operator=(const FakeCoder&) = delete;

    // Opens the sockets and starts serving on its own thread.
    bool start(std::string* error = nullptr);
    void stop();

    std::uint16_t udpPort() const { return udpPort_; }
    std::uint16_t searchPort() const { return searchPort_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(udpPort_); }

    void addFault(const Fault& fault);
    void clearFaults();

    std::vector<JournalEntry> journal() const;
    std::size_t count(std::uint8_t cmd) const;
    std::size_t searchQueries() const;
    // 32 KiB blocks completed through the bulk parts, in order.
    std::vector<Bytes> bulkBlocks() const;
    // Data of 'F' messages and completed bulk blocks outside any transfer.
    Bytes looseData() const;
    std::string pcName() const;
    bool heldByOther() const;
    std::uint16_t takeOverWord() const;

    // Sends a datagram to a port from a socket of its own (tests of foreign senders).
    static void sendFrom(std::uint16_t toPort, const Bytes& datagram);

private:
    struct Session {
        sockaddr_in peer{};
        bool loggedIn = false;
        std::deque<Reply> pending;  // further answers, one per "next" request (127)
        std::optional<std::uint8_t> lastSeq;
        std::uint8_t lastCmd = 0;
        Bytes lastData;
        std::vector<Reply> lastReplies;
        std::uint16_t bulkNr = 0xFFFF;
        std::uint32_t bulkMask = 0;
        Bytes bulkBuf;
        bool bulkCommitted = false;
    };
    using Handler = std::vector<Reply> (FakeCoder::*)(Session&, const Bytes&);

    void run();
    void serveDatagram(const Bytes& dg, const sockaddr_in& from);
    void serveSearch(int fd, const Bytes& dg, const sockaddr_in& from);
    void sendReplies(Session& s, std::uint8_t seq, const std::vector<Reply>& replies, int cmdForFaults,
                     const std::vector<Fault>& faults);
    std::vector<Fault> faultsFor(int cmd);
    Session& sessionFor(const sockaddr_in& from);
    void registerHandlers();

    // Handlers of the link core.
    std::vector<Reply> onHello(Session&, const Bytes&);
    std::vector<Reply> onTakeOver(Session&, const Bytes&);
    std::vector<Reply> onLogin(Session&, const Bytes&);
    std::vector<Reply> onQuery(Session&, const Bytes&);
    std::vector<Reply> onBye(Session&, const Bytes&);
    std::vector<Reply> onNext(Session&, const Bytes&);
    std::vector<Reply> onBulkPart(Session&, const Bytes&);
    std::vector<Reply> onBulkQuery(Session&, const Bytes&);
    std::vector<Reply> onData(Session&, const Bytes&);

    void acceptData(Session& s, const std::uint8_t* data, std::size_t len);

    FakeConfig cfg_;
    int udpFd_ = -1;
    int searchBcastFd_ = -1;
    int searchFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::uint16_t udpPort_ = 0;
    std::uint16_t searchPort_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};

    mutable std::mutex mu_;
    std::map<int, Handler> handlers_;
    std::vector<Fault> faults_;
    std::map<int, int> seen_;  // datagrams received per command
    std::vector<JournalEntry> journal_;
    std::size_t searchQueries_ = 0;
    std::vector<Bytes> bulkBlocks_;
    Bytes looseData_;
    std::map<std::uint64_t, Session> sessions_;
    std::string pcName_;
    bool held_ = false;
    std::uint16_t takeOverWord_ = 0;
};

}  // namespace kavro::fakecoder
