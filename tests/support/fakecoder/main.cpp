// fakecoder: the fake play-out device as a program of its own, for trying the
// transfer utility and the planning program without hardware. It serves on
// 127.0.0.1 until it is stopped (SIGINT or SIGTERM).
#include "FakeCoder.h"
#include "FakeState.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int) { stopRequested = 1; }

void usage() {
    std::cerr << "usage: fakecoder [--kdnr N] [--port N] [--search-port N] [--type HEX] [--firmware N]\n"
                 "                 [--flags N] [--user C] [--link-constant N] [--memory DIR] [--held-by NAME]\n"
                 "                 [--port-file FILE] [--state FILE]\n";
}

}  // namespace

int main(int argc, char** argv) {
    kavro::fakecoder::FakeConfig cfg;
    std::string portFile;
    std::string stateFile;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        const auto number = [&](int base) { return std::strtoul(next().c_str(), nullptr, base); };
        if (a == "--kdnr") cfg.customerNr = static_cast<std::uint16_t>(number(10));
        else if (a == "--port") cfg.udpPort = static_cast<std::uint16_t>(number(10));
        else if (a == "--search-port") cfg.searchPort = static_cast<std::uint16_t>(number(10));
        else if (a == "--type") cfg.deviceType = static_cast<std::uint8_t>(number(16));
        else if (a == "--firmware") cfg.firmware = static_cast<std::uint16_t>(number(10));
        else if (a == "--flags") cfg.identFlags = static_cast<std::uint8_t>(number(0));
        else if (a == "--user") cfg.userLetter = static_cast<std::uint8_t>(next().at(0));
        else if (a == "--link-constant") cfg.linkConstant = static_cast<std::uint16_t>(number(0));
        else if (a == "--memory") cfg.memoryDir = next();
        else if (a == "--held-by") cfg.heldBy = kavro::fakecoder::Holder{next(), "10.1.2.3"};
        else if (a == "--port-file") portFile = next();
        else if (a == "--state") stateFile = next();
        else {
            usage();
            return 2;
        }
    }
    kavro::fakecoder::FakeCoder fake(cfg);
    std::string error;
    if (!fake.start(&error)) {
        std::cerr << "fakecoder: " << error << "\n";
        return 1;
    }
    if (!stateFile.empty() && !kavro::fakecoder::readStateFile(fake, stateFile, &error)) {
        std::cerr << "fakecoder: " << error << "\n";
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    const std::string ports = "udp=" + std::to_string(fake.udpPort()) + " search=" + std::to_string(fake.searchPort());
    std::cout << ports << std::endl;
    if (!portFile.empty()) {
        // Written to a temporary name first, so a reader never sees half a line.
        const std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << ports << "\n";
        std::rename(tmp.c_str(), portFile.c_str());
    }
    while (!stopRequested) ::pause();
    fake.stop();
    if (!stateFile.empty() && !kavro::fakecoder::writeStateFile(fake, stateFile)) {
        std::cerr << "fakecoder: cannot write " << stateFile << "\n";
        return 1;
    }
    return 0;
}
