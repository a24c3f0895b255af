/*
 * Checks how a transport stream is recognised from the start of a file: two sync bytes, one packet
 * apart, must stand where 188-byte or 192-byte packets have them. Each case is written to the same
 * file and then judged. The folder carries the process id, so parallel runs do not share it, and
 * it is removed at the end.
 */
#include "tools/shared/TsPacketStart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Packets of `size` bytes with the sync byte where a packet of that size has it.
std::string Packets(int count, int size)
{
    std::string packet(static_cast<std::size_t>(size), '\x11');
    // A 192-byte packet has four bytes before its sync byte. The filler 0x11 cannot be taken for a
    // sync.
    packet[size == 192 ? 4 : 0] = '\x47';
    std::string all;
    for (int i = 0; i < count; ++i)
        all += packet;
    return all;
}

TEST(TsPacketStart, SyncAtTheStartOfTwoPackets)
{
    const fs::path dir = fs::temp_directory_path() / ("kavro_tsstart_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string ts = Packets(4, 188);
    const std::string m2ts = Packets(4, 192);
    // With four bytes cut off, 192-byte packets have syncs at 0 and 192, which fits neither 0 and
    // 188 nor 4 and 196.
    const struct {
        const char* name;
        std::string bytes;
        bool starts;
    } cases[] = {
        {"188-byte packets", ts, true},
        {"192-byte packets", m2ts, true},
        {"cut by 100 bytes", ts.substr(100), false},
        {"cut by one byte", ts.substr(1), false},
        {"192-byte packets cut by 4", m2ts.substr(4), false},
        {"one packet only", ts.substr(0, 188), false},
        {"one packet and its next sync", ts.substr(0, 189), true},
        {"empty", "", false},
        {"sync bytes only at 0", std::string(1, '\x47') + std::string(400, '\0'), false},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "in.ts";
        // The temporary stream is closed at the end of this statement, so the bytes are in the
        // file before it is read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_EQ(kavro::tools::StartsWithTsPackets(file.string()), c.starts) << c.name;
    }
    EXPECT_FALSE(kavro::tools::StartsWithTsPackets((dir / "missing.ts").string()));
    fs::remove_all(dir);
}

}  // namespace
