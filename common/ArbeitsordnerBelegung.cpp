#include "common/ArbeitsordnerBelegung.h"

#include "common/Log.h"
#include "platform/FileLock.h"

#include <mutex>
#include <string>
#include <system_error>

namespace kavro::common {

namespace fs = std::filesystem;

namespace {

// More planning programs of one user on one PC than anyone runs.
constexpr int kHoechstens = 32;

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
        auto lock = platform::FileLock::tryLock(SperrDatei(kandidat), platform::FileLock::Mode::Exclusive);
        if (lock) {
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
    auto lock = platform::FileLock::tryLock(SperrDatei(normal), platform::FileLock::Mode::Exclusive);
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
