#include "ToolStub.h"

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace kavro::toolstub {
namespace {

// Empty fields are kept, which the positions depend on: "write\tx\t" gives three fields, the last
// one empty. An empty line gives one empty field, so f[0] exists for the callers.
std::vector<std::string> felder(const std::string& zeile)
{
    std::vector<std::string> teile;
    std::string::size_type anfang = 0;
    for (;;) {
        const auto tab = zeile.find('\t', anfang);
        teile.push_back(zeile.substr(anfang, tab == std::string::npos ? std::string::npos : tab - anfang));
        if (tab == std::string::npos)
            return teile;
        anfang = tab + 1;
    }
}

bool textSchreiben(const fs::path& datei, const std::string& text)
{
    std::ofstream aus(datei, std::ios::binary | std::ios::trunc);
    aus << text;
    return static_cast<bool>(aus);
}

}  // namespace

// The backslash is escaped as well, otherwise a text holding a backslash and an "n" would come
// back as a line break.
std::string Maskieren(const std::string& text)
{
    std::string m;
    for (char c : text) {
        switch (c) {
        case '\\': m += "\\\\"; break;
        case '\n': m += "\\n"; break;
        case '\t': m += "\\t"; break;
        default: m += c;
        }
    }
    return m;
}

std::string Demaskieren(const std::string& text)
{
    std::string t;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        // Pairs are consumed from left to right, so two backslashes and an "n" become one
        // backslash and an "n". An unknown pair yields its second character, and a lone backslash
        // at the end stays.
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char n = text[++i];
            t += n == 'n' ? '\n' : n == 't' ? '\t' : n;
        } else {
            t += text[i];
        }
    }
    return t;
}

fs::path SteuerOrdner(const fs::path& programm)
{
    return fs::path(programm.string() + ".stub");
}

bool Einrichten(const fs::path& programm, const fs::path& stubProgramm)
{
    std::error_code ec;
    // Removes the link itself, not the program it points to. An error here shows up below, because
    // no link can be created where something still stands.
    fs::remove(programm, ec);
    fs::remove_all(SteuerOrdner(programm), ec);
    fs::create_directories(programm.parent_path(), ec);
    fs::create_symlink(stubProgramm, programm, ec);
    if (ec)
        return false;
    // True only if the folder was newly made, so one left over from a failed removal counts as a
    // failure.
    return fs::create_directories(SteuerOrdner(programm), ec);
}

bool SkriptSchreiben(const fs::path& programm, const Skript& skript, int lauf)
{
    const std::string name = lauf > 0 ? "run" + std::to_string(lauf) + ".txt" : "default.txt";
    return textSchreiben(SteuerOrdner(programm) / name, SkriptText(skript));
}

// Entries at their default are left out, since SkriptAusText starts from the same defaults. The
// exit line is written even for 0.
std::string SkriptText(const Skript& s)
{
    std::string text;
    if (!s.standardAusgabe.empty())
        text += "stdout\t" + Maskieren(s.standardAusgabe) + "\n";
    if (!s.fehlerAusgabe.empty())
        text += "stderr\t" + Maskieren(s.fehlerAusgabe) + "\n";
    if (s.verzoegerung.count() > 0)
        text += "delay_ms\t" + std::to_string(s.verzoegerung.count()) + "\n";
    for (const Datei& d : s.dateien)
        text += "write\t" + Maskieren(d.ziel) + "\t" + Maskieren(d.quelle.string()) + "\n";
    text += "exit\t" + std::to_string(s.exitCode) + "\n";
    return text;
}

// Repeated stdout and stderr lines add up, while the last delay_ms or exit line wins. Unknown
// keywords are skipped; a number that cannot be parsed throws.
Skript SkriptAusText(const std::string& text)
{
    Skript s;
    std::istringstream ein(text);
    std::string zeile;
    while (std::getline(ein, zeile)) {
        const auto f = felder(zeile);
        if (f.size() < 2)
            continue;
        if (f[0] == "stdout")
            s.standardAusgabe += Demaskieren(f[1]);
        else if (f[0] == "stderr")
            s.fehlerAusgabe += Demaskieren(f[1]);
        else if (f[0] == "delay_ms")
            s.verzoegerung = std::chrono::milliseconds(std::stoll(f[1]));
        else if (f[0] == "exit")
            s.exitCode = std::stoi(f[1]);
        else if (f[0] == "write")
            s.dateien.push_back({Demaskieren(f[1]), f.size() > 2 ? fs::path(Demaskieren(f[2])) : fs::path()});
    }
    return s;
}

// A "run" line opens an entry, and the cwd and arg lines after it belong to that entry. Without a
// record file the list is empty. An empty argument is kept, as "arg\t" still splits into two
// fields.
std::vector<Aufruf> AufrufeLesen(const fs::path& programm)
{
    std::vector<Aufruf> aufrufe;
    std::ifstream ein(SteuerOrdner(programm) / "record.txt", std::ios::binary);
    std::string zeile;
    while (std::getline(ein, zeile)) {
        const auto f = felder(zeile);
        if (f.size() < 2)
            continue;
        if (f[0] == "run") {
            aufrufe.push_back({});
            aufrufe.back().lauf = std::stoi(f[1]);
        } else if (aufrufe.empty()) {
            // Lines ahead of the first "run" have no entry to go to, and back() must not be called
            // on an empty vector.
            continue;
        } else if (f[0] == "cwd") {
            aufrufe.back().ordner = Demaskieren(f[1]);
        } else if (f[0] == "arg") {
            aufrufe.back().argumente.push_back(Demaskieren(f[1]));
        }
    }
    return aufrufe;
}

}  // namespace kavro::toolstub
