// The recording stand-in program: see ToolStub.h.
#include "ToolStub.h"

#include "platform/ExitCode.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace kavro::toolstub;
namespace platform = kavro::platform;

namespace {

// A file that cannot be opened reads as an empty text.
std::string lesen(const fs::path& datei)
{
    std::ifstream ein(datei, std::ios::binary);
    std::ostringstream text;
    text << ein.rdbuf();
    return text.str();
}

// Appends this run to the record under a lock, so that runs started at once
// count on; the number of this run.
int aufzeichnen(const fs::path& steuer, const std::vector<std::string>& argumente)
{
    const fs::path datei = steuer / "record.txt";
    // The control folder must exist, as only the file is created. If the open fails, the run
    // counts as number 1 and is not recorded. O_APPEND puts the block at the end whatever was read
    // before.
    const int fd = ::open(datei.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return 1;
    ::flock(fd, LOCK_EX);
    // Two earlier headers make this run number 3. An argument cannot be mistaken for a header: its
    // line starts with "arg" and its line breaks are escaped. The lock has to last from this count
    // until the block is written, or two runs could take the same number.
    int laeufe = 0;
    {
        std::istringstream alt(lesen(datei));
        std::string zeile;
        while (std::getline(alt, zeile))
            laeufe += zeile.rfind("run\t", 0) == 0 ? 1 : 0;
    }
    const int lauf = laeufe + 1;
    std::error_code ec;
    std::string block = "run\t" + std::to_string(lauf) + "\n";
    block += "cwd\t" + Maskieren(fs::current_path(ec).string()) + "\n";
    for (const auto& a : argumente)
        block += "arg\t" + Maskieren(a) + "\n";
    const char* p = block.data();
    std::size_t rest = block.size();
    // write may take only part of the block, so the loop goes on with the rest and gives up on an
    // error.
    while (rest > 0) {
        const ssize_t w = ::write(fd, p, rest);
        if (w <= 0)
            break;
        p += w;
        rest -= static_cast<std::size_t>(w);
    }
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return lauf;
}

// With "arg:-o" the arguments "-i a -o b" give "b"; with "arg:TimeStamp=" the argument
// "TimeStamp=5" gives "5". The arguments are tried in order and the first hit of either kind
// decides. No hit, or a name with nothing after it, gives an empty path, which main takes as an
// error.
fs::path zielPfad(const std::string& ziel, const std::vector<std::string>& argumente)
{
    if (ziel.rfind("arg:", 0) != 0)
        return ziel;
    const std::string name = ziel.substr(4);
    for (std::size_t i = 0; i < argumente.size(); ++i) {
        if (argumente[i] == name)
            return i + 1 < argumente.size() ? fs::path(argumente[i + 1]) : fs::path();
        if (argumente[i].size() > name.size() && argumente[i].rfind(name, 0) == 0)
            return argumente[i].substr(name.size());
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // Started as one of the suite's programs, with the requests to end held
    // until it takes them over: the stand-in has no handler of its own, so a
    // request ends it as the signal does, also during its scripted delay.
    sigset_t anfragen;
    sigemptyset(&anfragen);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&anfragen, signal);
    ::sigprocmask(SIG_UNBLOCK, &anfragen, nullptr);
    const std::vector<std::string> argumente(argv + 1, argv + argc);
    // The folder follows the name the program was started by, not the link's target, so several
    // links to one program keep separate scripts and records.
    const fs::path steuer = SteuerOrdner(argv[0]);
    // Recorded before the delay, so a run that is ended while it waits still appears in the
    // record.
    const int lauf = aufzeichnen(steuer, argumente);

    fs::path skriptDatei = steuer / ("run" + std::to_string(lauf) + ".txt");
    std::error_code ec;
    if (!fs::exists(skriptDatei, ec))
        skriptDatei = steuer / "default.txt";
    const Skript skript = fs::exists(skriptDatei, ec) ? SkriptAusText(lesen(skriptDatei)) : Skript{};

    if (skript.verzoegerung.count() > 0)
        std::this_thread::sleep_for(skript.verzoegerung);
    for (const Datei& d : skript.dateien) {
        const fs::path ziel = zielPfad(d.ziel, argumente);
        // Ends before the scripted output is printed; files of earlier entries are already written
        // by then.
        if (ziel.empty()) {
            std::cerr << "toolstub: no target for " << d.ziel << "\n";
            return 99;
        }
        // The temporary stream creates or empties the file and closes it at the end of the
        // statement.
        if (d.quelle.empty())
            std::ofstream(ziel, std::ios::binary | std::ios::trunc);
        else
            fs::copy_file(d.quelle, ziel, fs::copy_options::overwrite_existing, ec);
    }
    std::cout << skript.standardAusgabe << std::flush;
    std::cerr << skript.fehlerAusgabe;
    if (platform::exitCodeNeedsTrailer(skript.exitCode)) {
        // The trailer needs a line of its own: after an error text "abc" a line break is added
        // first, after "abc\n" or no text it is not.
        if (!skript.fehlerAusgabe.empty() && skript.fehlerAusgabe.back() != '\n')
            std::cerr << "\n";
        std::cerr << platform::exitCodeTrailer(skript.exitCode);
    }
    std::cerr << std::flush;
    return platform::exitStatusFor(skript.exitCode);
}
