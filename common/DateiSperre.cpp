/*
 * Keeps exclusive locks on data files in one process-wide map, keyed by the folded path.
 * DateiSperren adds and erases the entries, DateiGesperrt looks them up by the same key, and
 * DateiSperrenAlleAufheben empties the map.
 */
#include "common/DateiSperre.h"

#include "platform/FileLock.h"
#include "platform/TextCodec.h"

#include <map>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

// OffeneDateien: the held files by their lower-case name.
std::map<std::string, platform::FileLock>& offeneDateien()
{
    static std::map<std::string, platform::FileLock> m;
    return m;
}

std::string schluessel(const fs::path& datei)
{
    std::error_code ec;
    // Relative, unnormalised and differently cased spellings of one path share a key:
    // /d/x/../A.xml and /d/a.xml both give /d/a.xml.
    return platform::foldCaseUtf8(fs::absolute(datei, ec).lexically_normal().string());
}

}  // namespace

platform::Result<void> DateiSperren(const fs::path& datei, bool halten)
{
    std::error_code ec;
    if (!fs::is_regular_file(datei, ec))
        return platform::success();
    auto& offen = offeneDateien();
    const std::string name = schluessel(datei);
    auto it = offen.find(name);
    if (!halten) {
        if (it != offen.end()) {
            it->second.release();
            offen.erase(it);
        }
        return platform::success();
    }
    // Holds are not counted: a second hold succeeds at once, and a single release frees the file.
    if (it != offen.end() && it->second.held())
        return platform::success();
    auto lock = platform::FileLock::tryLock(datei, platform::FileLock::Mode::Exclusive);
    if (!lock)
        return lock.error();
    offen[name] = std::move(lock.value());
    return platform::success();
}

bool DateiGesperrt(const fs::path& datei)
{
    const auto it = offeneDateien().find(schluessel(datei));
    return it != offeneDateien().end() && it->second.held();
}

void DateiSperrenAlleAufheben()
{
    for (auto& [name, lock] : offeneDateien())
        lock.release();
    offeneDateien().clear();
}

}  // namespace kavro::common
