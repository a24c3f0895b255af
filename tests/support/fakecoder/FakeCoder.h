// A fake play-out device (coder) on 127.0.0.1 for the tests of the device
// link: it plays the device's side of the protocol over UDP (and the search
// broadcast), keeps a journal of what it received, and injects faults on
// demand (drop, repeat, delay, wrong sequence byte, short or oversized
// answers, decoys from a foreign port). One handler per command.
#pragma once

#include "FakeIncoming.h"
#include "FakePlayout.h"
#include "FakeProfile.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>

namespace kavro::fakecoder {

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
    std::string host = "127.0.0.1";      // the loopback address it serves on (UDP, TCP, search answers)
    std::uint16_t udpPort = 0;           // 0: any free port
    std::uint16_t searchPort = 0;        // 0: any free port
    bool listenSearch = true;
    std::uint32_t freeSpace = 123456;
    std::size_t fetchChunk = 1024;          // data bytes per 'G' answer
    std::int64_t fetchTotalDelta = 0;       // added to the total the device reports after a fetch
    bool endlessFetch = false;              // a fetch never ends: past the end the data starts over
    int updateBusyPolls = 2;                // 'p' answered "busy" this often before "done"
    bool fastIndex = true;                  // answers '+'; otherwise '}' (not supported)
    std::size_t groupedPerAnswer = 22;      // 64-byte entries per grouped index answer
    bool endlessLists = false;              // index and directory lists never end: they start over
    std::vector<Bytes> playStatus;          // 240-byte blocks answered to "STAT"
    bool nopAnswersStatus = false;          // "NOP" answered with the first block (older firmware's status)
    bool dropOnCommand = false;             // answers a text command with 'M' (connection dropped)
    bool tcpEnabled = true;                 // listens for the TCP bulk link on the UDP port number
                                            // (free for TCP either way)
    std::uint16_t nullModemConstant = 0x4E4D;  // mixed into the check word of null-modem frames
    // Renumbering ('w') onto a number in use replaces the format there (as the
    // devices do that take a replaced item's new version over its number);
    // otherwise it is refused as in use.
    bool renumberReplaces = false;
    // A simulated device: "STAT" reports this profile and what each player
    // plays by the play script it loaded (unless `playStatus` is set), a
    // reload of a player ('q' 4, 17-19) makes its "@PlaySCR.dat" the active
    // "@PlaySCR.act", and the play list ('+' of types from 128 on) holds
    // the items that follow the running one.
    std::optional<DeviceProfile> profile;
    // Each answer of an index list (not the directory list) goes out after
    // this pause: a device slow to list its memory.
    std::chrono::milliseconds indexAnswerDelay{0};
    // The device files a format before it confirms its length information: at
    // this many bytes a millisecond (0: at once), over UDP and TCP alike. A
    // large clip then keeps the PC waiting for the answer, as real devices do.
    std::uint32_t filingBytesPerMs = 0;
    // The size of the device's memory in bytes (0: whatever its folder takes):
    // a format or file that does not fit is not kept, as when the folder
    // fills up, and the free space it reports is what is left.
    std::uint64_t memoryBytes = 0;
    // A hostile device: every answer whose command byte is in this set goes
    // out with its data scrambled (same length, each byte changed; an answer
    // without data, such as a list's end, stays as it is), so a list still
    // ends but its entries are garbage. Every other answer stays intact.
    std::set<std::uint8_t> garbledAnswers;
    std::uint32_t garbleSeed = 1;  // the scrambling is the same run after run
};

// The simulated device as the fakecoder program is by default: type CD
// (one player of the newer family), firmware 5.10, the default profile.
// Its clock runs with the PC clock once `setClockOffset(0s)` is called.
FakeConfig simulatedDevice();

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
    int nth = 1;       // first datagram of that command it applies to, counted from 1 after the fault is added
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

// A format in the device's memory.
struct FakeFormat {
    std::uint32_t number = 0;
    std::uint8_t type = 0;
    std::string name;
    // The sub-number word (sub-number, format and rate of the content number):
    // the clip value of the length information, reported in index answers.
    std::uint16_t sub = 0;
    std::uint32_t frames = 0;
    std::uint32_t version = 0;  // audio clips: the version the audio index reports
    Bytes data;
};

// What an index answer tells of a format; its data stay in the memory.
struct FakeIndexItem {
    std::uint32_t number = 0;
    std::string name;
    std::uint16_t sub = 0;
    std::uint32_t frames = 0;
    std::uint32_t version = 0;
    std::size_t bytes = 0;
};

// A teletext page: the 960-byte image (bytes 0-1 page number, byte 2 sub-page).
using PageImage = Bytes;

struct Reply {
    std::uint8_t cmd = 0;
    Bytes data;
};

// What happened to a named file of the memory, in order: stored from the PC,
// fetched by the PC, erased, renamed (name -> newName).
struct FileEvent {
    enum class Kind { Sent, Fetched, Erased, Renamed };
    Kind kind = Kind::Sent;
    std::string name;
    std::string newName;
    bool operator==(const FileEvent&) const = default;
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
    std::string address() const { return cfg_.host + ":" + std::to_string(udpPort_); }

    void addFault(const Fault& fault);
    void clearFaults();

    std::vector<JournalEntry> journal() const;
    // Datagrams of a command received, retries included.
    std::size_t count(std::uint8_t cmd) const;
    // Requests of a command, not counting retries (same sequence byte again)
    // and requests a fault dropped.
    std::size_t requests(std::uint8_t cmd) const;
    std::size_t searchQueries() const;
    // 32 KiB blocks completed through the bulk parts, in order.
    std::vector<Bytes> bulkBlocks() const;
    // Data of 'F' messages and completed bulk blocks outside any transfer.
    Bytes looseData() const;
    std::string pcName() const;
    bool heldByOther() const;
    // A PC's session is logged in now (a link between its login and goodbye).
    bool sessionLoggedIn() const;
    std::uint16_t takeOverWord() const;

    // The device's memory.
    void putFile(const std::string& name, const Bytes& data);
    std::optional<Bytes> file(const std::string& name) const;
    void putFormat(const FakeFormat& f);
    std::optional<FakeFormat> format(std::uint8_t type, std::uint32_t number) const;
    std::size_t formatCount() const;
    // Every format of the memory, data included, by type and number.
    std::vector<FakeFormat> formats() const;
    void putPage(const PageImage& page);
    std::vector<PageImage> pages() const;
    // Synthetic index entries of a type (numbers 1..n), for long lists.
    void addSyntheticIndex(std::uint8_t type, std::size_t n);
    // The next `times` index lists (not the directory list) break off after
    // `entries` entries: the list's end never comes, the device answers no
    // further "next" request of it.
    void cutIndexLists(std::size_t entries, int times = 1);
    // From now on the answers of these commands carry scrambled data (see
    // FakeConfig::garbledAnswers); an empty set makes the device honest again.
    void garbleAnswers(std::set<std::uint8_t> commands);
    // Answers scrambled so far.
    std::size_t garbledCount() const;
    // The next `times` requests of a command get this 2-byte result (device error code).
    void failNext(std::uint8_t cmd, std::uint16_t result, int times = 1);
    // Sends ('D') of the file with this name get this result, `times` times
    // (-1: every one from now on); nothing of it is stored.
    void failFileSend(const std::string& name, std::uint16_t result, int times = -1);
    // The device goes silent the moment the PC asks to send it the file with
    // this name (once): that request and every one after it go unanswered,
    // as when the device went off, until clearFaults (or a new device on its
    // state file).
    void goneAtFileSend(const std::string& name);
    // The last length information ('A') the PC sent, and the reloads and resets it asked for.
    Bytes lastLengthInfo() const;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> reloads() const;
    int resets() const;
    // The data updates ('p', the device reloads its teletext) it carried out.
    int dataUpdates() const;
    // The mode byte of the last accepted reset; -1 before any.
    int lastResetMode() const;
    // Files sent, fetched, erased and renamed, in order (successful ones only).
    std::vector<FileEvent> fileEvents() const;
    // Called on the device's thread with each file event as it happens,
    // before the PC gets its answer (a test may end the PC's process there).
    void setFileEventHook(std::function<void(const FileEvent&)> hook);
    std::string clockText() const;
    // The next `times` reloads of a sub-code (player 1: 4, player 2: 17 ...)
    // are refused (answered as not loaded) and not recorded.
    void failReload(std::uint8_t subCode, int times = 1);
    // From now on the clock runs at this offset from the PC clock; a clock
    // set through the protocol moves the offset. Counts the sets.
    void setClockOffset(std::chrono::seconds offset);
    // The running clock stands still once it shows `at` (local time, as
    // clockText shows it) and stays there, whatever its offset, until it is
    // let go (nullopt): then it runs on from where it stands.
    void stopClockAt(std::optional<std::chrono::sys_seconds> at);
    int clockSets() const;
    // TCP bulk link: connections accepted, and blocks of 32,768 bytes received.
    int tcpConnections() const;
    int tcpBlocks() const;
    // Whether the device still works on what a PC sent: requests waiting at
    // its ports, one being served, a TCP bulk connection open, or a format
    // that came whole being filed. A PC that has gone leaves a device that
    // may still file its last format: what it holds is settled once this is
    // false.
    bool busy() const;
    std::filesystem::path memoryDir() const { return memoryDir_; }

    // One message that arrived over a serial line (null modem or modem): runs
    // its handler in the serial session and journals it. The first answer is
    // returned; further answers wait for "next" requests (127), unless the
    // line streams them (the modem link asks for none): then all come at once.
    std::vector<Reply> serveSerial(std::uint8_t cmd, const Bytes& data, bool streamAll = false);
    std::uint16_t serialCheckWord() const { return static_cast<std::uint16_t>(cfg_.customerNr ^ cfg_.nullModemConstant); }

    // Play status and play queues, changeable while the device runs.
    // Blocks of 240 bytes answered to "STAT" from now on.
    void setPlayStatus(std::vector<Bytes> blocks);
    // The fast index ('+') of a queue type (128 + controller kind) answers
    // these Nr/Extra pairs, in this order, instead of the formats of that type.
    void setQueue(std::uint8_t type, std::vector<std::pair<std::uint32_t, std::uint32_t>> entries);
    // The same for one player: the request's sub-type is the player index.
    // A player list, when set, is answered before the type's list.
    void setQueue(std::uint8_t type, std::uint8_t player, std::vector<std::pair<std::uint32_t, std::uint32_t>> entries);

    // The simulated device (with a profile): what a player (0-based) plays
    // now by its clock, and the play script it holds.
    PlayerNow playerNow(std::size_t player) const;
    std::optional<PlayScript> activeScript(std::size_t player) const;
    // Another PC sends a player its play script and loads it (a manual
    // start from a second PC): the player plays it from now on.
    bool loadScriptFromOther(std::size_t player, const std::string& text);

    // Sends a datagram to a port from a socket of its own (tests of foreign senders).
    static void sendFrom(std::uint16_t toPort, const Bytes& datagram);

private:
    struct Session {
        sockaddr_in peer{};
        bool loggedIn = false;
        std::deque<Reply> pending;  // further answers, one per "next" request (127)
        std::vector<Reply> endless;  // an endless list: what "next" starts over with
        bool listCut = false;        // the running index list broke off: "next" gets no answer
        bool slowList = false;       // the running index list answers after indexAnswerDelay
        std::optional<std::uint8_t> lastSeq;
        std::uint8_t lastCmd = 0;
        Bytes lastData;
        std::vector<Reply> lastReplies;
        std::uint16_t bulkNr = 0xFFFF;
        std::uint32_t bulkMask = 0;
        Bytes bulkBuf;
        bool bulkCommitted = false;
        // An incoming file ('D') or format ('C') until its length information.
        bool receiving = false;
        bool receivingFile = false;
        std::string incomingName;
        FakeFormat incomingFormat;
        FakeIncoming incoming;
        // A format that came whole and is still being filed: its length is
        // confirmed, and any list shows it, only once it is filed.
        struct Filing {
            FakeFormat format;
            std::uint32_t received = 0;
            int ms = 0;
        };
        std::optional<Filing> filing;
        // An outgoing file or format for 'G' requests.
        bool sending = false;
        Bytes outgoing;
        int updatePolls = 0;
        Bytes pageBuf;
    };
    using Handler = std::vector<Reply> (FakeCoder::*)(Session&, const Bytes&);

    void run();
    void serveDatagram(const std::uint8_t* dg, std::size_t size, const sockaddr_in& from);
    void serveSearch(int fd, const Bytes& dg, const sockaddr_in& from);
    void sendReplies(const sockaddr_in& peer, std::uint8_t seq, const std::vector<Reply>& replies, int cmdForFaults,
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
    std::string clockTextLocked() const;
    std::chrono::sys_seconds clockAsTime() const;
    // The running clock (clockOffset_ set): the PC clock moved by the offset,
    // up to where it stops.
    std::chrono::sys_seconds runningClockLocked() const;
    // The PC's local wall clock (what a device set from the PC keeps), on the
    // same scale as clockAsTime.
    static std::chrono::sys_seconds pcWallClock();
    std::optional<std::uint16_t> takeFailure(std::uint8_t cmd);
    bool validName(const std::string& name) const;
    std::filesystem::path formatPath(std::uint8_t type, std::uint32_t number) const;
    // False when the memory is full: nothing of the format is kept.
    bool storeFormat(FakeFormat f);
    // Keeps a format that has been filed; the answer to its length
    // information (a count of 0 when a full memory kept nothing).
    std::vector<Reply> filedLocked(Session::Filing filing);
    // Files data under a path of the memory; false, with no cut file left,
    // when it does not fit or the folder is full. The file appears under its
    // name only whole, so a device killed at any moment keeps what it filed
    // and nothing cut.
    bool fileInto(const std::filesystem::path& p, const Bytes& data);
    // A format's name, sub-number word, frame count and version beside its
    // data ("formats/<type>/<number>.meta"), written as soon as it is filed
    // or renamed: a device started again on the same folder holds it.
    std::filesystem::path formatMetaPath(std::uint8_t type, std::uint32_t number) const;
    bool keepFormatMeta(const FakeFormat& f);
    void dropFormatFiles(std::uint8_t type, std::uint32_t number);
    // What a device killed on this folder had filed: its formats, read at
    // start; a write it was killed in leaves nothing.
    void loadMemory();
    std::uint64_t usedBytes() const;
    // A format header announces a size the memory can take (a full device
    // refuses it with 399).
    bool announcedFits(const Bytes& header) const;
    // How long the device files `bytes` of a format before it answers.
    int filingMs(std::size_t bytes) const;
    // Waits `ms` or until the device is switched off; whether it still runs.
    bool waitWhileRunning(int ms) const;
    // As waitWhileRunning, and false as soon as the PC on fd has gone.
    bool waitWhileConnected(int fd, int ms) const;
    std::vector<FakeIndexItem> indexOfType(std::uint8_t type) const;
    // The plain files of the memory folder, as the directory list (type 255) shows them.
    std::vector<FakeIndexItem> plainFiles() const;

    // Handlers of files and formats.
    std::vector<Reply> onSendFile(Session&, const Bytes&);
    std::vector<Reply> onSendFormat(Session&, const Bytes&);
    std::vector<Reply> onLength(Session&, const Bytes&);
    std::vector<Reply> onGetFile(Session&, const Bytes&);
    std::vector<Reply> onGetFormat(Session&, const Bytes&);
    std::vector<Reply> onPosition(Session&, const Bytes&);
    // Handlers of device commands.
    std::vector<Reply> onUpdate(Session&, const Bytes&);
    std::vector<Reply> onReset(Session&, const Bytes&);
    // With endless lists on: keeps the answers of a list to start over with; true then (no end answer).
    bool endlessList(Session& s, const std::vector<Reply>& answers);
    std::vector<Reply> onIndex(Session&, const Bytes&);
    std::vector<Reply> onFastIndex(Session&, const Bytes&);
    std::vector<Reply> onDelete(Session&, const Bytes&);
    std::vector<Reply> onRename(Session&, const Bytes&);
    std::vector<Reply> onRenumber(Session&, const Bytes&);
    std::vector<Reply> onErase(Session&, const Bytes&);
    std::vector<Reply> onDir(Session&, const Bytes&);
    std::vector<Reply> onText(Session&, const Bytes&);
    std::vector<Reply> onGetPage(Session&, const Bytes&);
    std::vector<Reply> onPutPage(Session&, const Bytes&);
    void serveTcp(int fd);
    bool openTcpListener(std::string* error);
    void registerFileHandlers();
    void registerCommandHandlers();

    FakeConfig cfg_;
    int udpFd_ = -1;
    int searchBcastFd_ = -1;
    int searchFd_ = -1;
    int wakeFd_[2] = {-1, -1};
    std::uint16_t udpPort_ = 0;
    std::uint16_t searchPort_ = 0;
    std::thread thread_;
    std::atomic<bool> running_{false};
    // Requests being served and TCP bulk connections open (see busy).
    std::atomic<int> working_{0};

    mutable std::mutex mu_;
    std::map<int, Handler> handlers_;
    struct ArmedFault {
        Fault fault;
        int base = 0;  // datagrams of its command seen before it was added
    };
    std::vector<ArmedFault> faults_;
    std::map<int, int> seen_;  // datagrams received per command
    std::vector<JournalEntry> journal_;
    std::size_t searchQueries_ = 0;
    std::vector<Bytes> bulkBlocks_;
    Bytes looseData_;
    std::map<std::uint64_t, Session> sessions_;
    std::string pcName_;
    std::filesystem::path memoryDir_;
    bool ownMemoryDir_ = false;
    std::map<std::pair<std::uint8_t, std::uint32_t>, FakeFormat> formats_;
    std::map<std::uint8_t, std::size_t> synthetic_;
    std::vector<PageImage> pages_;
    std::map<std::uint8_t, std::pair<std::uint16_t, int>> failures_;
    std::mt19937 garbleRng_;
    std::size_t garbled_ = 0;
    // Scrambles the data of the answers whose command is chosen (mu_ held).
    void garbleLocked(std::vector<Reply>& replies);
    std::size_t indexCutEntries_ = 0;
    int indexCuts_ = 0;  // index lists still to break off
    std::map<std::string, std::pair<std::uint16_t, int>> fileSendFailures_;
    std::optional<std::string> goneAtFileSend_;
    Bytes lastLengthInfo_;
    std::vector<std::pair<std::uint8_t, std::uint32_t>> reloads_;
    int resets_ = 0;
    int dataUpdates_ = 0;
    int lastResetMode_ = -1;
    std::vector<FileEvent> fileEvents_;
    std::function<void(const FileEvent&)> fileEventHook_;
    void noteFileEvent(FileEvent e);
    int tcpFd_ = -1;
    int tcpConnections_ = 0;
    int tcpBlocks_ = 0;
    std::vector<std::thread> tcpThreads_;
    int clock_[6] = {2024, 1, 1, 0, 0, 0};  // year, month, day, hour, minute, second
    std::map<std::uint8_t, int> reloadFailures_;
    std::optional<std::chrono::seconds> clockOffset_;  // set: the clock runs with the PC clock
    std::optional<std::chrono::sys_seconds> clockStop_;  // set: the running clock goes no further
    int clockSets_ = 0;
    bool held_ = false;
    std::uint16_t takeOverWord_ = 0;
    Session serialSession_;  // the one peer of the serial fronts
    // Play queues set by setQueue, by index type.
    std::map<std::uint8_t, std::vector<std::pair<std::uint32_t, std::uint32_t>>> queues_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::pair<std::uint32_t, std::uint32_t>>> playerQueues_;
    std::vector<Reply> queueAnswers(Session& s, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries);

    // The simulated device's play-out (FakeDevicePlayout.cpp).
    struct ActiveScript {
        PlayScript script;
        std::chrono::sys_seconds loaded{};
        std::chrono::sys_seconds instantFrom{};  // its instant items began
    };
    std::array<std::optional<ActiveScript>, 4> scripts_;
    std::chrono::sys_seconds deviceNowLocked() const;
    PlayerNow playerNowLocked(std::size_t player) const;
    FramesOf framesOfLocked() const;
    // Makes a player's sent script the active one; false when none was sent.
    bool loadScriptLocked(std::size_t player);
    // The active scripts kept in the memory folder from an earlier run.
    void restoreScripts();
    Bytes simulatedStatusLocked() const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> playListLocked(std::size_t player) const;
};

}  // namespace kavro::fakecoder
