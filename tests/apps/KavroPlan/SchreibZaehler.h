// Counts how often files are written, from the kernel's file events of
// their folders (inotify), for tests and benches that hold a run to writing a
// file once.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {

namespace fs = std::filesystem;

// Counts the writes of files in their folders: a file renamed over the old
// one (how an INI is saved), or one written in place and closed. The close of
// a descriptor that wrote nothing is no write: the INI writer holds its lock
// on a read-write descriptor of the file, whose close the kernel reports as
// IN_CLOSE_WRITE although the file's bytes came by the rename. Also keeps the
// events seen per file (R renamed over, M modified, C closed after writing)
// for the failure message.
class SchreibZaehler
{
public:
    explicit SchreibZaehler(const std::vector<fs::path>& dateien)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        for (const fs::path& d : dateien) {
            const int w =
                inotify_add_watch(m_fd, d.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY);
            m_ordner[w] = d.parent_path();
            m_anzahl[d] = 0;
        }
    }
    ~SchreibZaehler() { ::close(m_fd); }
    bool bereit() const { return m_fd >= 0 && !m_ordner.empty() && m_ordner.begin()->first >= 0; }
    // Takes in what happened so far; the writes of a file since the last call.
    std::map<fs::path, int> abholen()
    {
        for (auto& [d, n] : m_anzahl)
            n = 0;
        for (auto& [d, e] : m_ereignisse)
            e.clear();
        alignas(inotify_event) char puffer[64 * 1024];
        for (ssize_t n; (n = ::read(m_fd, puffer, sizeof puffer)) > 0;) {
            for (char* p = puffer; p < puffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0) {
                    const fs::path datei = m_ordner[e->wd] / e->name;
                    if (auto it = m_anzahl.find(datei); it != m_anzahl.end()) {
                        bool& geschrieben = m_geaendert[datei];
                        std::string& ereignisse = m_ereignisse[datei];
                        if (e->mask & IN_MODIFY) {
                            geschrieben = true;
                            ereignisse += 'M';
                        }
                        if (e->mask & IN_MOVED_TO) {
                            ++it->second;
                            geschrieben = false;
                            ereignisse += 'R';
                        }
                        if ((e->mask & IN_CLOSE_WRITE) && geschrieben) {
                            ++it->second;
                            geschrieben = false;
                            ereignisse += 'C';
                        }
                    }
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
        return m_anzahl;
    }
    // The events of the last call's writes, for a failure message.
    std::string ereignisse(const fs::path& datei) const
    {
        const auto it = m_ereignisse.find(datei);
        return it == m_ereignisse.end() ? std::string() : it->second;
    }

private:
    int m_fd = -1;
    std::map<int, fs::path> m_ordner;
    std::map<fs::path, int> m_anzahl;
    std::map<fs::path, bool> m_geaendert;
    std::map<fs::path, std::string> m_ereignisse;
};

}  // namespace kavro::kavroplan::test
