#include "InstallTestHilfen.h"

#include "apps/Install/CabDatei.h"
#include "apps/Install/ExeSektion.h"
#include "platform/Files.h"
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kavro::install::test {

namespace fs = std::filesystem;

TempOrdner::TempOrdner()
{
    // mkdtemp replaces the XXXXXX in place and therefore needs a writable buffer. If it fails, the
    // path stays empty.
    std::string vorlage = (fs::temp_directory_path() / "kavro-install-XXXXXX").string();
    char* p = ::mkdtemp(vorlage.data());
    m_pfad = p ? fs::path(p) : fs::path();
}

// The iterator enters a subfolder only on the next increment, after its mode was set to 0755, so
// locked folders can be walked and emptied too.
TempOrdner::~TempOrdner()
{
    std::error_code ec;
    // Read-only folders and files are made writable so they can go.
    for (auto it = fs::recursive_directory_iterator(m_pfad, ec); it != fs::recursive_directory_iterator(); ++it)
        ::chmod(it->path().c_str(), 0755);
    fs::remove_all(m_pfad, ec);
}

// The mode is set with chmod after writing, so the umask does not change it. A failed write ends
// only this helper, not the calling test.
void schreiben(const fs::path& p, const std::string& inhalt, unsigned m)
{
    fs::create_directories(p.parent_path());
    if (fs::exists(p))
        ::chmod(p.c_str(), 0644);
    ASSERT_TRUE(platform::writeFileAtomic(p, inhalt).ok()) << p;
    ::chmod(p.c_str(), m);
}

// The marker text keeps a missing file apart from an empty one in comparisons.
std::string lesen(const fs::path& p)
{
    auto r = platform::readFile(p);
    return r ? r.value() : std::string("<missing>");
}

// Returns the permission bits without the file type, or 0 when the path cannot be examined.
unsigned modus(const fs::path& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

int ausfuehren(const std::string& programm, const std::vector<std::string>& args, std::string* ausgabe)
{
    auto pfad = platform::findProgram(programm, {});
    if (!pfad)
        return -1;
    auto r = platform::runProcess(*pfad, args);
    if (!r)
        return -1;
    if (ausgabe)
        *ausgabe = r.value().out + r.value().err;
    return r.value().exitCode;
}

bool programmVorhanden(const std::string& name)
{
    return platform::findProgram(name, {}).has_value();
}

fs::path cabinetMachen(const fs::path& ordner, const std::vector<std::string>& mitglieder, const fs::path& cab)
{
    std::vector<std::string> args{"-c", "-z", cab.string()};
    args.insert(args.end(), mitglieder.begin(), mitglieder.end());
    auto gcab = platform::findProgram("gcab", {});
    EXPECT_TRUE(gcab.has_value()) << "gcab is needed for the installer tests";
    if (!gcab)
        return cab;
    platform::RunOptions o;
    o.workDir = ordner;
    auto r = platform::runProcess(*gcab, args, o);
    EXPECT_TRUE(r.ok() && r.value().exitCode == 0) << (r ? r.value().err : r.error().text);

    std::string bytes = lesen(cab);
    auto eintraege = CabEintraegeLesen(bytes);
    EXPECT_TRUE(eintraege.ok());
    if (eintraege) {
        for (const auto& e : eintraege.value()) {
            // Cabinet names use backslashes: "App\bin\KavroSync" becomes "App/bin/KavroSync" to
            // find the source file.
            std::string rel = e.name;
            for (char& c : rel)
                if (c == '\\')
                    c = '/';
            unsigned m = modus(ordner / rel);
            std::uint16_t a = e.attribute;
            // The owner's bits decide: 0755 gets the execute attribute, 0444 the read-only one.
            if (m & 0100)
                a |= kCabAttrExec;
            if (!(m & 0200))
                a |= kCabAttrReadOnly;
            CabAttributSetzen(bytes, e, a);
        }
        CabZeitenAusOrdner(bytes, eintraege.value(), ordner);
        EXPECT_TRUE(platform::writeFileAtomic(cab, bytes).ok());
    }
    return cab;
}

void installerMachen(const fs::path& ziel, const fs::path& cab)
{
    // The literal is split after \x7f because the "E" would otherwise count as a hex digit.
    std::string datei = "\x7f" "ELF program image stand-in\n";
    datei += SektionSchreiben("LiesME", "Deutsche Hinweise\n");
    datei += SektionSchreiben("ReadME", "English notes\n");
    datei += SektionSchreiben("KavroSetup", lesen(cab));
    schreiben(ziel, datei, 0755);
}

}  // namespace kavro::install::test
