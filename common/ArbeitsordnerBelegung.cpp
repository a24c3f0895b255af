#include "common/ArbeitsordnerBelegung.h"

#include "common/Log.h"
#include "platform/FileLock.h"
#include "platform/ProcessIdentity.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kavro::common {

namespace fs = std::filesystem;

namespace {

// More planning programs of one user on one PC than anyone runs.
constexpr int kHoechstens = 32;

// How long a folder whose holder has ended may stay held by a program that
// holder was just starting: its copy of the open lock file goes once its
// program runs (or it gives up).
constexpr std::chrono::seconds kNachlaufFrist{10};

struct Belegung
{
    std::mutex mutex;
    fs::path ordner;
    platform::FileLock lock;
};

Belegung& belegung()
{
    static Belegung b;
    return b;
}

fs::path Normal(const fs::path& ordner)
{
    fs::path n = ordner.lexically_normal();
    return n.has_filename() ? n : n.parent_path();
}

fs::path SperrDatei(const fs::path& ordner)
{
    const fs::path n = Normal(ordner);
    return n.parent_path() / ("." + n.filename().string() + ".lock");
}

fs::path Kandidat(const fs::path& basis, int n)
{
    return n == 1 ? basis : basis.parent_path() / (basis.filename().string() + "_" + std::to_string(n));
}

// The holder's name in its lock file, for a later program that finds the
// folder held.
void HalterEintragen(const platform::FileLock& lock)
{
    const auto ich = platform::ownProcessIdentity();
    if (!ich || !lock.held())
        return;
    const std::string text = platform::processIdentityText(*ich) + "\n";
    if (::ftruncate(lock.fd(), 0) != 0 ||
        ::pwrite(lock.fd(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        LogSchreiben("Working folder lock " + lock.path().string() + ": its holder could not be noted");
}

// True when the program named in the lock file has ended. A program killed
// while it started another one leaves that child a copy of the open lock
// file until the child's own program runs: for that moment the folder is
// still held although its holder is gone. A file that names nobody (written
// by a program that does not note itself, or not yet written) counts as held
// by a running program.
bool HalterBeendet(const fs::path& sperrDatei)
{
    std::ifstream in(sperrDatei, std::ios::binary);
    std::string text;
    if (!in || !std::getline(in, text))
        return false;
    const auto halter = platform::parseProcessIdentity(text);
    return halter && !platform::processIdentityRunning(*halter);
}

// The lock of a working folder; a folder whose holder has ended is waited for
// until that holder's last child lets it go.
platform::Result<platform::FileLock> SperreNehmen(const fs::path& ordner)
{
    const fs::path datei = SperrDatei(ordner);
    auto lock = platform::FileLock::tryLock(datei, platform::FileLock::Mode::Exclusive);
    if (!lock && lock.error().code == platform::kErrLocked && HalterBeendet(datei)) {
        LogSchreiben("Working folder " + ordner.string() + " is still held by a program its ended holder started: " +
                     "waiting for it to let go");
        lock = platform::FileLock::tryLock(datei, platform::FileLock::Mode::Exclusive, kNachlaufFrist);
    }
    return lock;
}

}  // namespace

fs::path ArbeitsordnerBelegen(const fs::path& ordner)
{
    Belegung& b = belegung();
    std::lock_guard guard(b.mutex);
    b.lock.release();
    b.ordner.clear();
    const fs::path basis = Normal(ordner);
    for (int n = 1; n <= kHoechstens; ++n) {
        const fs::path kandidat = Kandidat(basis, n);
        auto lock = SperreNehmen(kandidat);
        if (lock) {
            HalterEintragen(*lock);
            b.lock = std::move(*lock);
            b.ordner = kandidat;
            if (n > 1)
                LogSchreiben("Working folder " + basis.string() + " is used by another planning program of this PC: " +
                             "this one works in " + kandidat.string());
            return kandidat;
        }
        if (lock.error().code != platform::kErrLocked) {
            LogSchreiben("Working folder " + kandidat.string() + " could not be held: " + lock.error().text);
            return basis;
        }
    }
    LogSchreiben("Working folder " + basis.string() + ": no free one among " + std::to_string(kHoechstens));
    return basis;
}

bool ArbeitsordnerAlleinEntfernen(const fs::path& ordner, const std::function<void()>& entfernen)
{
    Belegung& b = belegung();
    std::lock_guard guard(b.mutex);
    const fs::path normal = Normal(ordner);
    if (b.lock.held() && b.ordner == normal) {
        if (entfernen)
            entfernen();
        return true;
    }
    auto lock = SperreNehmen(normal);
    if (!lock && lock.error().code == platform::kErrLocked)
        return false;
    // Nobody holds it (or no lock can be made there, so nobody can).
    if (entfernen)
        entfernen();
    return true;
}

void ArbeitsordnerFreigeben()
{
    Belegung& b = belegung();
    std::lock_guard guard(b.mutex);
    b.lock.release();
    b.ordner.clear();
}

}  // namespace kavro::common
