// bench_devicelink [size in MB, default 100] [work folder] [udp|tcp]
//
// Sends a transport-stream clip of the given size (made with ffmpeg) as a
// clip format to the fake play-out device on the loopback interface, once
// over the UDP link and once over the TCP bulk link (the clip's packets are
// prepared for the player on the way, as in every send), and sets beside each
// a plain blast of the same bytes in the link's block size: UDP datagrams of
// 1,024 bytes each answered by a 2-byte datagram (the link's pace), TCP blocks
// of 32 KiB each answered with 2 bytes, and TCP blocks without answers. Each
// figure is the median of five runs, in MB/s, with the link's share of the blast.
// With "udp" or "tcp" as third argument it sends the clip once over that link
// alone and prints its time: the form to run under a profiler or callgrind,
// whose instruction counts do not depend on how busy the machine is.
#include "devicelink/FileTransfer.h"
#include "devicelink/TcpLink.h"
#include "devicelink/UdpLink.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace kavro::devicelink;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Ffmpeg(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"-v", "error", "-y"};
    all.insert(all.end(), args.begin(), args.end());
    const auto run = kavro::platform::runProcess("ffmpeg", all);
    return run && run->exitCode == 0;
}

// An H.264/MP2 transport stream of about the given size: a short clip looped
// with stream copy.
bool MakeClip(const fs::path& work, const fs::path& file, double megabytes)
{
    const std::string part = (work / "part.ts").string();
    if (!Ffmpeg({"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000", "-t", "4", "-c:v", "libx264", "-preset", "ultrafast",
                 "-b:v", "15M", "-g", "25", "-c:a", "mp2", "-f", "mpegts", part}))
        return false;
    const double partMb = static_cast<double>(fs::file_size(part)) / 1e6;
    const int loops = std::max(0, static_cast<int>(megabytes / partMb) - 1);
    const bool made = Ffmpeg({"-stream_loop", std::to_string(loops), "-i", part, "-c", "copy", "-f", "mpegts",
                              file.string()});
    fs::remove(part);
    return made;
}

LinkSettings BenchSettings(std::uint16_t searchPort)
{
    LinkSettings s;
    s.broadcastAddress = "127.255.255.255";
    s.searchPort = searchPort;
    return s;
}

// Keeps the link's last message for a failure report.
class LastMessage : public LinkView {
public:
    void setMessage(const std::string& text) override { last = text; }
    std::string message() const override { return last; }
    std::string last;
};

// One send of the clip to a fresh fake device; seconds, or a negative value on failure.
double SendClip(const fs::path& clip, bool overTcp)
{
    kavro::fakecoder::FakeConfig cfg;
    cfg.tcpEnabled = overTcp;
    cfg.deviceType = 0xC1;
    kavro::fakecoder::FakeCoder fake(cfg);
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake device: %s\n", error.c_str());
        return -1;
    }
    LastMessage view;
    TUdpLink udp(fake.address(), 0, &view, 4711, -100, BenchSettings(fake.searchPort()));
    if (!udp.LoggedIn) return -1;
    FormatJob job;
    job.VideoTitle = "Clip";
    const auto start = Clock::now();
    // With the device's TCP listener off, the same call goes over UDP.
    const bool sent = SendFrmtBig(udp, clip, 401, &job, 3, FormatTypes::TsClip);
    const double seconds = Seconds(start);
    const auto stored = fake.format(FormatTypes::TsClip, 401);
    if (!sent || !stored || stored->data.size() < fs::file_size(clip) / 2 || fake.tcpConnections() != (overTcp ? 1 : 0)) {
        std::fprintf(stderr, "send %s: %s, stored %zu bytes; %s\n", overTcp ? "TCP" : "UDP", sent ? "done" : "failed",
                     stored ? stored->data.size() : 0, view.last.c_str());
        return -1;
    }
    return seconds;
}

int BoundSocket(int type, sockaddr_in& addr)
{
    const int fd = ::socket(AF_INET, type, 0);
    addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return fd;
}

// UDP: 1,024-byte datagrams, each answered with 2 bytes before the next goes.
double UdpBlast(std::uint64_t bytes)
{
    sockaddr_in peer{};
    sockaddr_in self{};
    const int server = BoundSocket(SOCK_DGRAM, peer);
    const int client = BoundSocket(SOCK_DGRAM, self);
    const std::uint64_t datagrams = bytes / 1024;
    std::thread echo([&] {
        char buf[2048];
        sockaddr_in from{};
        for (std::uint64_t i = 0; i < datagrams; ++i) {
            socklen_t len = sizeof from;
            if (::recvfrom(server, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len) <= 0) break;
            ::sendto(server, buf, 2, 0, reinterpret_cast<sockaddr*>(&from), len);
        }
    });
    std::vector<char> block(1024, 'x');
    char answer[16];
    const auto start = Clock::now();
    for (std::uint64_t i = 0; i < datagrams; ++i) {
        ::sendto(client, block.data(), block.size(), 0, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
        if (::recv(client, answer, sizeof answer, 0) <= 0) break;
    }
    const double seconds = Seconds(start);
    echo.join();
    ::close(server);
    ::close(client);
    return seconds;
}

// TCP: blocks of blockSize written to a reader; with answered, the reader
// answers each block with 2 bytes and the writer waits for it (the bulk
// link's pace), otherwise the writes go back to back.
double TcpBlast(std::uint64_t bytes, std::size_t blockSize, bool answered)
{
    bytes -= bytes % blockSize;
    sockaddr_in addr{};
    const int listener = BoundSocket(SOCK_STREAM, addr);
    ::listen(listener, 1);
    std::thread reader([&] {
        const int fd = ::accept(listener, nullptr, nullptr);
        std::vector<char> buf(1 << 16);
        std::uint64_t got = 0;
        std::uint64_t inBlock = 0;
        while (got < bytes) {
            const ssize_t n = ::read(fd, buf.data(), std::min<std::uint64_t>(buf.size(), blockSize - inBlock));
            if (n <= 0) break;
            got += static_cast<std::uint64_t>(n);
            inBlock += static_cast<std::uint64_t>(n);
            if (inBlock == blockSize) {
                inBlock = 0;
                if (answered) (void)::write(fd, "ok", 2);
            }
        }
        (void)::write(fd, "k", 1);
        ::close(fd);
    });
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    std::vector<char> block(blockSize, 'x');
    char answer[2];
    const auto start = Clock::now();
    for (std::uint64_t sent = 0; sent + blockSize <= bytes; sent += blockSize) {
        if (::write(fd, block.data(), block.size()) <= 0) break;
        if (answered && ::recv(fd, answer, 2, MSG_WAITALL) != 2) break;
    }
    char done = 0;
    (void)::read(fd, &done, 1);
    const double seconds = Seconds(start);
    reader.join();
    ::close(fd);
    ::close(listener);
    return seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    const double sizeMb = argc > 1 ? std::atof(argv[1]) : 100.0;
    const fs::path work = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kavro-devicelink-bench";
    fs::create_directories(work);
    const fs::path clip = work / "clip.ts";
    if (!MakeClip(work, clip, sizeMb)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    const auto bytes = static_cast<std::uint64_t>(fs::file_size(clip));
    const double mb = static_cast<double>(bytes) / 1e6;
    if (argc > 3) {
        const std::string only = argv[3];
        if (only != "udp" && only != "tcp") {
            std::fprintf(stderr, "the third argument is udp or tcp\n");
            return 2;
        }
        const double s = SendClip(clip, only == "tcp");
        fs::remove(clip);
        if (s < 0) return 1;
        std::printf("%s link, clip of %.1f MB to the fake device: %.3f s, %.1f MB/s\n", only.c_str(), mb, s, mb / s);
        return 0;
    }

    struct Row {
        const char* name;
        std::function<double()> run;
        std::vector<double> seconds;
    };
    Row rows[] = {
        {"UDP link, clip to the fake device", [&] { return SendClip(clip, false); }, {}},
        {"UDP blast, 1,024 B, one answer each", [&] { return UdpBlast(bytes); }, {}},
        {"TCP bulk link, clip to the fake device", [&] { return SendClip(clip, true); }, {}},
        {"TCP blast, 32 KiB blocks, answer each", [&] { return TcpBlast(bytes, 32768, true); }, {}},
        {"TCP blast, 32 KiB blocks, no answers", [&] { return TcpBlast(bytes, 32768, false); }, {}},
    };
    for (int round = 0; round < 5; ++round)
        for (Row& row : rows) {
            const double s = row.run();
            if (s < 0) {
                std::fprintf(stderr, "%s failed\n", row.name);
                return 1;
            }
            row.seconds.push_back(s);
        }
    std::printf("clip: %.1f MB, median of 5 runs, side by side\n", mb);
    for (const Row& row : rows) std::printf("%-40s %7.2f s %8.1f MB/s\n", row.name, Median(row.seconds), mb / Median(row.seconds));
    std::printf("UDP link at %.0f %% of the UDP blast, TCP link at %.0f %% of the TCP blast\n",
                100 * Median(rows[1].seconds) / Median(rows[0].seconds),
                100 * Median(rows[3].seconds) / Median(rows[2].seconds));
    fs::remove(clip);
    return 0;
}
