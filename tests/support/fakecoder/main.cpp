// fakecoder: the simulated play-out device as a program of its own, for
// trying the transfer utility and the planning program without hardware. It
// serves on 127.0.0.1 until it is stopped (SIGINT or SIGTERM).
#include "FakeCoder.h"
#include "FakeProfile.h"
#include "FakeState.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

namespace {

// The handler only sets this flag, because very little may be done inside one; the wait loop in
// main reads it and the shutdown then runs as ordinary code.
volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

using kavro::fakecoder::FakeConfig;

// Reads the whole text as an unsigned number up to max. A 0x prefix selects hexadecimal whatever
// the base, so with base 10 "0x510" gives 1296 and "510" gives 510; base 0 also takes a leading
// zero as octal, so "010" gives 8. Empty text and trailing characters as in "12a" fail. value may
// be written even when the result is false, so callers use it only after true.
bool number(const std::string& text, unsigned long max, int base, unsigned long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    value = std::strtoul(text.c_str(), &end, hex ? 16 : base);
    return end && *end == '\0' && value <= max;
}

// "--garble *,+,42": command bytes as characters (not digits) or numbers.
bool garbledCommands(const std::string& v, std::set<std::uint8_t>& commands) {
    // Collected apart and handed over only at the end, so a bad item leaves the caller's set as it
    // was.
    std::set<std::uint8_t> chosen;
    std::size_t start = 0;
    // The bound includes v.size() so that an empty last item is still looked at: "*," comes round
    // again with start 2 and an empty item, which number refuses.
    while (start <= v.size()) {
        const std::size_t comma = v.find(',', start);
        const std::string item = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        unsigned long n = 0;
        // A single non-digit stands for its own byte, so "*,+,42" yields 42, 43 and 42 again,
        // which the set keeps as two commands. A single digit counts as a number: "7" is 7, not
        // the character's byte 55.
        if (item.size() == 1 && !std::isdigit(static_cast<unsigned char>(item[0]))) chosen.insert(static_cast<std::uint8_t>(item[0]));
        else if (number(item, 255, 10, n)) chosen.insert(static_cast<std::uint8_t>(n));
        else return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    commands = std::move(chosen);
    return true;
}

// The device's own settings (the rest of the profile is in FakeProfile.h).
struct DeviceOption {
    const char* name;
    const char* value;
    const char* help;
    // Stores the value in the configuration, or returns false when it is unusable; the message is
    // left to applyDeviceOption.
    bool (*apply)(FakeConfig&, const std::string&);
};

// Each row serves both the lookup in applyDeviceOption and the text of help, so a new row is
// accepted and listed without further changes. The defaults in square brackets are plain text and
// do not follow the configuration.
const DeviceOption kDeviceOptions[] = {
    {"kdnr", "N", "customer number the device answers to [4711]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         // The assignment runs only after number succeeds, so a bad value leaves the field alone.
         // The comma expression makes the result true even when the number is 0. The other numeric
         // rows work the same way.
         return number(v, 65535, 10, n) && (c.customerNr = static_cast<std::uint16_t>(n), true);
     }},
    {"type", "HEX", "device-type byte: CD one player, D1 two, D3 four [CD]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         // Base 16 makes the prefix optional: "D1" and "0xD1" both give 209.
         return number(v, 255, 16, n) && (c.deviceType = static_cast<std::uint8_t>(n), true);
     }},
    {"firmware", "N", "firmware word, decimal or 0x...: 0x510 is version 5.10 [0x510]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 65535, 10, n) && (c.firmware = static_cast<std::uint16_t>(n), true);
     }},
    {"flags", "N", "identification flags [7]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 255, 0, n) && (c.identFlags = static_cast<std::uint8_t>(n), true);
     }},
    {"user", "C", "user letter of the login answer",
     [](FakeConfig& c, const std::string& v) { return !v.empty() && (c.userLetter = static_cast<std::uint8_t>(v[0]), true); }},
    {"link-constant", "N", "constant mixed into customer numbers",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 65535, 0, n) && (c.linkConstant = static_cast<std::uint16_t>(n), true);
     }},
    {"free-space", "N", "free space the device reports [123456]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 0xFFFFFFFFul, 10, n) && (c.freeSpace = static_cast<std::uint32_t>(n), true);
     }},
    {"memory-size", "MB", "size of its memory: what does not fit is not kept, as with a full folder [its folder's]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         // Widened to 64 bits before the shift, so large sizes do not overflow: 4096 becomes
         // 4294967296 bytes.
         return number(v, 0xFFFFFFFFul, 10, n) && (c.memoryBytes = static_cast<std::uint64_t>(n) << 20, true);
     }},
    {"filing-rate", "KB", "kilobytes a millisecond it files a format at before it confirms its length [at once]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         // The limit keeps the product within 32 bits: 1048575 * 1024 is 1073740800.
         return number(v, 0xFFFFFul, 10, n) && (c.filingBytesPerMs = static_cast<std::uint32_t>(n) * 1024, true);
     }},
    {"address", "A", "loopback address it serves on, in 127.0.0.0/8 [127.0.0.1]",
     [](FakeConfig& c, const std::string& v) {
         in_addr a{};
         // Only a complete dotted address whose first byte is 127 passes; s_addr is in network
         // order, so it is converted before the shift picks that byte.
         if (::inet_pton(AF_INET, v.c_str(), &a) != 1 || (ntohl(a.s_addr) >> 24) != 127) return false;
         c.host = v;
         return true;
     }},
    {"port", "N", "protocol port (UDP and TCP) [any free port]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 65535, 10, n) && (c.udpPort = static_cast<std::uint16_t>(n), true);
     }},
    {"search-port", "N", "search port [any free port]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 65535, 10, n) && (c.searchPort = static_cast<std::uint16_t>(n), true);
     }},
    {"memory", "DIR", "the device's file memory [a fresh temporary folder]",
     [](FakeConfig& c, const std::string& v) { return !v.empty() && (c.memoryDir = v, true); }},
    {"held-by", "NAME", "another user holds the device until a take-over",
     [](FakeConfig& c, const std::string& v) { return (c.heldBy = kavro::fakecoder::Holder{v, "10.1.2.3"}, true); }},
    {"garble", "CMDS", "a hostile device: the answers of these commands carry scrambled data, e.g. '*' (the index\n"
                       "                             lists) or '*,+' (a character, or a number 0-255, each); others stay intact",
     [](FakeConfig& c, const std::string& v) { return garbledCommands(v, c.garbledAnswers); }},
    {"garble-seed", "N", "seed of the scrambling [1]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 0xFFFFFFFFul, 10, n) && (c.garbleSeed = static_cast<std::uint32_t>(n), true);
     }},
    {"list-delay", "MS", "every answer of an index list comes that many ms late [0]",
     [](FakeConfig& c, const std::string& v) {
         unsigned long n = 0;
         return number(v, 60000, 10, n) && (c.indexAnswerDelay = std::chrono::milliseconds(n), true);
     }},
};

// "--cut-lists N" or "N:T": the first T index lists after the start (1 without
// ":T") stop after N entries, without their end.
bool listCut(const std::string& v, std::size_t& entries, int& times) {
    const std::size_t colon = v.find(':');
    unsigned long n = 0;
    unsigned long t = 1;
    // Without a colon, substr gets npos as its length and takes the whole text. N may be 0, which
    // cuts a list before its first entry.
    if (!number(v.substr(0, colon), 13000, 10, n)) return false;
    // "5:2" gives 5 entries and 2 lists, "5" leaves t at 1, and "5:" fails because the part after
    // the colon is empty. T must be at least 1, since main reads 0 times as no cut at all.
    if (colon != std::string::npos && (!number(v.substr(colon + 1), 1000000, 10, t) || t == 0)) return false;
    entries = n;
    times = static_cast<int>(t);
    return true;
}

// Finds the row by exact name and lets it store the value. A refused value and an unknown name
// both return false but with different messages; error may be null when the caller wants none.
bool applyDeviceOption(FakeConfig& cfg, const std::string& name, const std::string& value, std::string* error) {
    for (const DeviceOption& o : kDeviceOptions) {
        if (name != o.name) continue;
        if (o.apply(cfg, value)) return true;
        if (error) *error = "bad value for " + name + ": " + value;
        return false;
    }
    if (error) *error = "unknown option " + name;
    return false;
}

void help(std::ostream& out) {
    out << "usage: fakecoder [options]\n"
           "A simulated play-out device on the loopback interface. Without options it is a device the planning\n"
           "program works with in full: type CD, firmware 5.10, one MPEG-2 player, encoders A-D on,\n"
           "16 MiB clusters, 200 teletext pages. Its clock runs on from the time the PC sets, and each\n"
           "player plays the play script it loaded.\n\n"
           "The device:\n";
    for (const DeviceOption& o : kDeviceOptions) {
        std::string head = std::string("  --") + o.name + " " + o.value;
        // Short heads are padded so the descriptions line up: "  --kdnr N" grows from 10 to 28
        // characters. A longer head is not cut and is just followed by the one space.
        if (head.size() < 28) head.resize(28, ' ');
        out << head << " " << o.help << "\n";
    }
    out << "\nWhat it reports of itself (its profile):\n" << kavro::fakecoder::profileOptionHelp();
    out << "\nThe program:\n"
           "  --profile FILE             read options from FILE, one \"name = value\" a line (names as\n"
           "                             above without \"--\"; [sections] and ; comments are skipped);\n"
           "                             options given after it on the command line win\n"
           "  --fixed-clock              the clock stands still between the PC's settings\n"
           "  --port-file FILE           write \"udp=N search=N\" to FILE once serving\n"
           "  --watch-pid PID            end when process PID has ended (the program it serves)\n"
           "  --state FILE               read formats from FILE at start, write the device's state at exit\n"
           "  --cut-lists N[:T]          the first T index lists after the start (default 1) stop after\n"
           "                             N entries without their end, as a device just started may\n"
           "  --help                     this text\n";
}

}  // namespace

// Exit codes: 0 after a normal end or --help, 1 when the state cannot be read or written or the
// device does not start, 2 for a bad command line.
int main(int argc, char** argv) {
    FakeConfig cfg = kavro::fakecoder::simulatedDevice();
    // A working copy that the profile options change; it takes effect only when it is put back
    // into cfg after the loop.
    kavro::fakecoder::DeviceProfile profile = *cfg.profile;
    std::string portFile;
    std::string stateFile;
    bool fixedClock = false;
    std::size_t cutEntries = 0;
    int cutTimes = 0;
    unsigned long watched = 0;
    // Lets readProfileFile pass on names that belong to the device table, so one file can hold
    // both kinds of option. It writes straight into cfg.
    const auto other = [&](const std::string& name, const std::string& value, std::string* error) {
        return applyDeviceOption(cfg, name, value, error);
    };
    // Options are applied as they are read, so a later one overwrites an earlier one, including
    // what a profile file set.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            help(std::cout);
            return 0;
        }
        if (a == "--fixed-clock") {
            fixedClock = true;
            continue;
        }
        // rfind with position 0 only tests the prefix. Past this point an option needs a value,
        // and the next argument is taken as it stands, even if it starts with "--".
        if (a.rfind("--", 0) != 0 || i + 1 >= argc) {
            std::cerr << "fakecoder: " << (a.rfind("--", 0) != 0 ? "unexpected " + a : a + " needs a value")
                      << " (see --help)\n";
            return 2;
        }
        const std::string name = a.substr(2);
        const std::string value = argv[++i];
        std::string error;
        bool ok = true;
        if (name == "port-file") portFile = value;
        else if (name == "watch-pid") {
            // The limit keeps the number within a positive pid_t. 0 is refused because it means
            // here that no process is watched.
            ok = number(value, 0x7FFFFFFF, 10, watched) && watched > 0;
            if (!ok) error = "bad value for watch-pid: " + value;
        }
        else if (name == "state") stateFile = value;
        else if (name == "cut-lists") {
            ok = listCut(value, cutEntries, cutTimes);
            if (!ok) error = "bad value for cut-lists: " + value;
        }
        else if (name == "profile") ok = kavro::fakecoder::readProfileFile(value, profile, other, &error);
        else if (kavro::fakecoder::isProfileOption(name)) ok = kavro::fakecoder::applyProfileOption(profile, name, value, &error);
        else ok = applyDeviceOption(cfg, name, value, &error);
        if (!ok) {
            std::cerr << "fakecoder: " << error << " (see --help)\n";
            return 2;
        }
    }
    // Must come before the device is built from cfg, or the profile options would be lost.
    cfg.profile = profile;
    kavro::fakecoder::FakeCoder fake(cfg);
    // The clock runs with the PC clock from the start; a setting moves it.
    if (!fixedClock) fake.setClockOffset(std::chrono::seconds(0));
    // Tested by the count, because an entry limit of 0 is a valid request. Set before start so
    // that the very first list is already cut.
    if (cutTimes > 0) fake.cutIndexLists(cutEntries, cutTimes);
    // The memory is read before the device answers anyone: a PC that asks at
    // once gets the whole list, not the part read so far.
    std::string error;
    // Failing here leaves before the write at the end, so a state file that could not be read is
    // not overwritten.
    if (!stateFile.empty() && !kavro::fakecoder::readStateFile(fake, stateFile, &error)) {
        std::cerr << "fakecoder: " << error << "\n";
        return 1;
    }
    if (!fake.start(&error)) {
        std::cerr << "fakecoder: " << error << "\n";
        return 1;
    }
    // Installed before the ports are announced, so whoever waits for them can stop the program at
    // once and still get its state written.
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // Asked for only after start, since a port left open in the options is known only then. endl
    // flushes the line, so a parent reading through a pipe sees it immediately.
    const std::string ports = "udp=" + std::to_string(fake.udpPort()) + " search=" + std::to_string(fake.searchPort());
    std::cout << ports << std::endl;
    if (!portFile.empty()) {
        // Written to a temporary name first, so a reader never sees half a line.
        const std::string tmp = portFile + ".tmp";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the rename.
        std::ofstream(tmp) << ports << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    // Without a process to watch it waits for a signal; with one it also
    // ends once that process is gone (looked at every 200 ms).
    while (!stopRequested) {
        if (watched == 0) {
            ::pause();
        } else {
            // Signal 0 delivers nothing and only checks that the process exists. Other errors such
            // as EPERM mean it is still there, so only ESRCH ends the wait.
            if (::kill(static_cast<pid_t>(watched), 0) != 0 && errno == ESRCH) break;
            ::usleep(200000);
        }
    }
    // Reached by a signal and by the end of the watched process alike. The device stops before its
    // state is written, so the file holds its final state.
    fake.stop();
    if (!stateFile.empty() && !kavro::fakecoder::writeStateFile(fake, stateFile)) {
        std::cerr << "fakecoder: cannot write " << stateFile << "\n";
        return 1;
    }
    return 0;
}
