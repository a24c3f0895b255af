#include "apps/Install/Installation.h"

#include "apps/Install/CabLeser.h"
#include "apps/Install/ExeSektion.h"
#include "common/texts/Language.h"
#include "platform/BackupFolder.h"
#include "platform/ErrorCodes.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "teletext/ZtDef.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <system_error>
#include <unistd.h>

namespace kavro::install {

namespace fs = std::filesystem;

namespace {

std::string gross(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

bool betretbar(const fs::path& p)
{
    std::error_code ec;
    return fs::is_directory(p, ec) && ::access(p.c_str(), X_OK) == 0;
}

// A path of blanks only names no folder.
bool ohneOrdner(const std::string& pfad)
{
    return pfad.find_first_not_of(" \t") == std::string::npos;
}

bool ausfuehrbar(const fs::path& p)
{
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
}

// The regular, not hidden files of a folder whose name matches the mask.
std::vector<fs::path> passendeDateien(const fs::path& ordner, const std::string& maske)
{
    std::vector<fs::path> liste;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ordner, ec)) {
        std::string name = e.path().filename().string();
        if (name.empty() || name[0] == '.' || !e.is_regular_file(ec))
            continue;
        bool passt = maske == "*.EXE" ? ausfuehrbar(e.path()) : MaskePasst(maske, name);
        if (passt)
            liste.push_back(e.path());
    }
    std::sort(liste.begin(), liste.end());
    return liste;
}

std::string jetztText()
{
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char puffer[32];
    std::strftime(puffer, sizeof puffer, "%d.%m.%Y %H:%M:%S", &tm);
    return puffer;
}

}  // namespace

bool MaskePasst(const std::string& maske, const std::string& name)
{
    // Classic wildcard match, case ignored.
    size_t m = 0, n = 0, stern = std::string::npos, merk = 0;
    auto gleich = [](char a, char b) { return std::toupper((unsigned char)a) == std::toupper((unsigned char)b); };
    while (n < name.size()) {
        if (m < maske.size() && (maske[m] == '?' || gleich(maske[m], name[n]))) {
            ++m;
            ++n;
        } else if (m < maske.size() && maske[m] == '*') {
            stern = m++;
            merk = n;
        } else if (stern != std::string::npos) {
            m = stern + 1;
            n = ++merk;
        } else {
            return false;
        }
    }
    while (m < maske.size() && maske[m] == '*')
        ++m;
    return m == maske.size();
}

std::string TextFormat(const std::string& format, const std::vector<std::string>& argumente)
{
    std::string r;
    size_t arg = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd')) {
            if (arg < argumente.size())
                r += argumente[arg++];
            ++i;
        } else {
            r += format[i];
        }
    }
    return r;
}

std::string IniFehlerGrund(const platform::Error& fehler)
{
    switch (fehler.code) {
    case platform::kErrUnmappable:
        return texts::GetLangText(24);
    case platform::kErrInvalidName:
        return texts::GetLangText(25);
    default:
        return texts::GetLangText(26);
    }
}

std::vector<int> LaufendeProgrammeIn(const fs::path& ordner)
{
    std::vector<int> prozesse;
    std::error_code ec;
    const fs::path basis = fs::weakly_canonical(ordner, ec);
    if (ec || basis.empty() || !fs::is_directory(basis, ec))
        return prozesse;
    for (const auto& e : fs::directory_iterator("/proc", ec)) {
        const std::string name = e.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::error_code lesen;
        std::string programm = fs::read_symlink(e.path() / "exe", lesen).string();
        if (lesen)
            continue;  // another user's process, or one that just ended
        // A program file replaced while it runs still runs from here.
        const std::string geloescht = " (deleted)";
        if (programm.size() > geloescht.size() &&
            programm.compare(programm.size() - geloescht.size(), geloescht.size(), geloescht) == 0)
            programm.resize(programm.size() - geloescht.size());
        const fs::path rel = fs::path(programm).lexically_relative(basis);
        if (!rel.empty() && *rel.begin() != ".." && rel != ".")
            prozesse.push_back(std::stoi(name));
    }
    std::sort(prozesse.begin(), prozesse.end());
    return prozesse;
}

std::string Installation::text(int nr) const
{
    return texts::GetLangText(nr);
}

void Installation::VorherigeInstallationLesen()
{
    platform::IniFile ini(m_z.iniDatei);
    m_z.oldVersion = ini.readInteger("Manager", "Version", 0);
    std::string instDir = ini.readString("Install", "InstDir");
    std::string instPath = ini.readString("Install", "InstPath");
    std::string kandidat = instPath;
    if (!instDir.empty()) {
        if (!kandidat.empty() && kandidat.back() != '/')
            kandidat += '/';
        kandidat += instDir;
    }
    // A folder that cannot be shown any more counts as no previous installation.
    std::error_code ec;
    if (!kandidat.empty() && fs::is_directory(kandidat, ec)) {
        m_z.previousInstallPath = gross(kandidat);
        m_z.wPath = kandidat;
        return;
    }
    const char* home = std::getenv("HOME");
    std::string basis = home && *home ? home : "/";
    if (basis.back() != '/')
        basis += '/';
    m_z.wPath = basis + kGruppenName;
    m_z.previousInstallPath = gross(basis);
}

void Installation::ShowReadme()
{
    std::error_code ec;
    fs::path liesmich = m_z.tempDir / "Liesmich.txt";
    fs::path readme = m_z.tempDir / "Readme.txt";
    fs::remove(liesmich, ec);
    fs::remove(readme, ec);
    if (!m_z.readme)
        return;
    (void)ExtractSection(m_z.programmDatei, "LiesME", liesmich);
    (void)ExtractSection(m_z.programmDatei, "ReadME", readme);
    fs::path datei = m_z.deutsch ? liesmich : readme;
    if (fs::exists(datei, ec))
        m_sicht.dokumentOeffnen(datei);
}

Installation::Vorbereitung Installation::PrepareFolder()
{
    if (ohneOrdner(m_z.installDir)) {
        // Nothing is created for an empty path: its "ztSave" would land at
        // the root of the file system.
        m_sicht.beep();
        m_sicht.fehler(text(5));
        return Vorbereitung::OrdnerSeite;
    }
    if (!betretbar(dir())) {
        if (!m_sicht.frage(TextFormat(text(1), {m_z.installDir})))
            return Vorbereitung::OrdnerSeite;
        int fehler = 0;
        std::string ordner = m_z.installDir;
        if (!ordner.empty() && ordner.back() == '/') {
            // A folder typed with a closing separator is not created here.
            ordner.pop_back();
        } else if (::mkdir(ordner.c_str(), 0777) != 0) {
            fehler = errno;
        }
        const std::string sicherung = platform::SicherungsOrdnerIn(ordner).string();
        if (::mkdir(sicherung.c_str(), 0777) != 0) {
            if (fehler == 0)
                fehler = errno;
        } else {
            m_sicherungAngelegt = sicherung;
        }
        if (fehler != 0) {
            m_sicht.beep();
            m_sicht.fehler(TextFormat(text(2), {std::to_string(fehler), sicherung}));
            return Vorbereitung::OrdnerSeite;
        }
        m_z.installDir = ordner;
        if (!betretbar(dir())) {
            m_sicht.beep();
            m_sicht.fehler(TextFormat(text(3), {std::to_string(errno)}));
            return Vorbereitung::Schliessen;
        }
    }
    while (m_z.installDir.size() > 1 && m_z.installDir.back() == '/')
        m_z.installDir.pop_back();
    // A folder typed relative to where the wizard was started is stored absolute: the INI and the menu
    // entries are read from other folders, and a desktop entry's command must be an absolute path.
    for (std::string* pfad : {&m_z.installDir, &m_z.wPath}) {
        std::error_code ec;
        const fs::path absolut = fs::absolute(*pfad, ec);
        if (pfad->empty() || ec)
            continue;
        *pfad = absolut.lexically_normal().string();
        while (pfad->size() > 1 && pfad->back() == '/')
            pfad->pop_back();
    }

    std::error_code ec;
    fs::path alteSchrift = dir() / "ZTEXT.FON";
    if (fs::exists(alteSchrift, ec) && !fs::remove(alteSchrift, ec))
        return Vorbereitung::SchriftGesperrt;
    // The font is replaced by the extraction: one that cannot be renamed
    // (in use, or in a folder that cannot be written) stops the installation
    // here, before the backup. The suite keeps its font in App; older
    // installations kept it at the top.
    for (const fs::path& ordner : {dir(), dir() / "App"}) {
        const fs::path schrift = ordner / "ZT.FON";
        if (!fs::exists(schrift, ec))
            continue;
        const fs::path alt = ordner / "ZT.OLD";
        fs::rename(schrift, alt, ec);
        if (ec)
            return Vorbereitung::SchriftGesperrt;
        fs::rename(alt, schrift, ec);
    }

    utsname u{};
    std::string system = ::uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "?";
    m_sicht.memo(" ");
    m_sicht.memo("System: " + system);
    m_sicht.memo("SRC: " + m_z.tempDir.string());
    m_sicht.memo("DST: " + m_z.installDir);
    // Every step works in the installation folder: it is the current folder
    // of the installation.
    m_sicht.memo("CDir: " + m_z.installDir);
    if (m_z.oldVersion != 0)
        m_sicht.memo("Kavro old: " + std::to_string(m_z.oldVersion));
    m_sicht.memo(" ");
    m_sicht.memo(" *** Installation  *** ");
    return Vorbereitung::Weiter;
}

bool Installation::VorherigeInstallationImOrdner() const
{
    std::error_code ec;
    return m_z.previousInstallPath == gross(m_z.wPath) || fs::exists(dir() / "KavroPlan", ec);
}

bool Installation::BackupFiles(const fs::path& quelle, const std::string& maske, const std::string& neueEndung,
                               const fs::path& ziel)
{
    for (const fs::path& datei : passendeDateien(quelle, maske)) {
        fs::path name = datei.filename();
        if (!neueEndung.empty())
            name.replace_extension(neueEndung);
        if (!teletext::FileCopy(datei, ziel / name)) {
            m_sicht.memo(TextFormat(text(8), {datei.string(), ziel.string()}));
            return false;
        }
        // The copy keeps the original's permissions: a program backed up
        // stays a program.
        std::error_code ec;
        fs::permissions(ziel / name, fs::status(datei, ec).permissions(), ec);
    }
    return true;
}

void Installation::DeleteFiles(const fs::path& ordner, const std::string& maske)
{
    std::error_code ec;
    for (const fs::path& datei : passendeDateien(ordner, maske))
        fs::remove(datei, ec);
}

platform::Result<void> Installation::InstallFiles()
{
    auto r = dateienInstallieren();
    if (!r && !m_sicherungAngelegt.empty()) {
        // The backup folder this installation made stays only with something in it.
        std::error_code ec;
        if (fs::is_empty(m_sicherungAngelegt, ec))
            fs::remove(m_sicherungAngelegt, ec);
    }
    return r;
}

platform::Result<void> Installation::dateienInstallieren()
{
    if (!betretbar(dir())) {
        int fehler = errno;
        m_sicht.memo(TextFormat(text(3), {std::to_string(fehler)}));
        return platform::Error{fehler, TextFormat(text(3), {std::to_string(fehler)})};
    }
    std::error_code ec;
    // The device configuration of the previous installation is kept: aside
    // while the cabinet brings its own, back under its name when the files
    // are in and also when the installation fails on the way.
    if (auto cnf = platform::findNoCase(dir(), "Anlagen.CNF"))
        fs::rename(*cnf, dir() / "Anlagen.CCC", ec);
    struct KonfigurationZurueck
    {
        Installation& inst;
        ~KonfigurationZurueck() { inst.GeraeteKonfigurationZurueck(); }
    } zurueck{*this};

    if (VorherigeInstallationImOrdner()) {
        m_sicht.memo(text(9));
        const fs::path sicherung = platform::SicherungsOrdnerIn(dir());
        if (!betretbar(sicherung) && fs::create_directory(sicherung, ec))
            m_sicherungAngelegt = sicherung;
        for (const char* maske : {"*.EXE", "*.HLP", "*.DLL", "*.FON", "*.CNF", "*.CHY", "*.CHW"})
            BackupFiles(dir(), maske, "", sicherung);
        // The page files in use lie in App/KavroPage; older installations
        // kept them in the folder's own "KavroPage".
        for (const fs::path& seiten : {dir() / "App" / "KavroPage", dir() / "KavroPage"})
            if (betretbar(seiten))
                BackupFiles(seiten, "*.ZTW", "", sicherung);
        DeleteFiles(dir(), "A*.ZTW");
        DeleteFiles(dir(), "A*.IDW");
        if (m_z.oldVersion < 607)
            DeleteFiles(dir() / "Transmit", "R*.STS");
    }

    AlteProgrammorteRaeumen();

    m_sicht.memo(text(10));
    fs::path cab = m_z.tempDir / "KavroSetup.cab";
    int schreibFehler = 0;
    auto teil = ExtractSection(m_z.programmDatei, "KavroSetup", cab, &schreibFehler);
    if (!teil && schreibFehler != 0) {
        // A full or read-only temporary folder (TMPDIR): said in the
        // installation's language, with the system's error number.
        const std::string t = text(20) + TextFormat(text(8), {cab.filename().string(), m_z.tempDir.string()}) + " (" +
                              std::to_string(schreibFehler) + ")";
        m_sicht.memo(t);
        return platform::Error{schreibFehler, t};
    }
    if (!teil)
        return teil.error();

    m_sicht.memo(text(11));
    TSTCabReader leser;
    if (auto r = leser.ExtractFiles(cab, dir()); !r)
        return r;
    fs::remove(cab, ec);
    return {};
}

void Installation::GeraeteKonfigurationZurueck()
{
    // The one from the cabinet (whole or cut short) gives way to the old one.
    std::error_code ec;
    if (auto alt = platform::findNoCase(dir(), "Anlagen.CCC")) {
        if (auto neu = platform::findNoCase(dir(), "Anlagen.CNF"))
            fs::remove(*neu, ec);
        fs::rename(*alt, dir() / "Anlagen.CNF", ec);
    }
}

void Installation::AlteProgrammorteRaeumen()
{
    // Older installations kept the programs of App in App itself, where the
    // page editor's program took the place of the page folder "App/KavroPage".
    // They live in App/bin now; what is left at the old places goes.
    std::error_code ec;
    for (const char* programm : {"KavroSync", "KavroConv", "KavroMux", "KavroPage", "KavroLink"}) {
        const fs::path alt = dir() / "App" / programm;
        if (ausfuehrbar(alt) && !fs::is_symlink(alt, ec))
            fs::remove(alt, ec);
    }
}

void Installation::FinishInstallation()
{
    for (const char* maske : {"KavroW?.PIF", "*.H31", "*.H95", "*.C95"})
        DeleteFiles(dir(), maske);

    if (m_z.programmGruppe) {
        m_sicht.memo(text(14));
        m_sicht.memo(std::string("   Name: ") + kGruppenName);
        if (!ProgrammGruppeAnlegen(dir(), m_z.menue))
            m_sicht.memo("Err. CreateGroup");
    }

    std::error_code ec;
    for (const char* alt : {"WinSock.DLL", "KavroWS.DLL"})
        if (auto p = platform::findNoCase(dir(), alt))
            fs::remove(*p, ec);

    // The device list's last-write time is the installation stamp the
    // programs compare with what a device last worked with (its teletext is
    // renewed when they differ). The programs keep that time at their own
    // writes, so the installation of an existing folder moves it here; the
    // list itself stays as the operator left it.
    if (auto daten = platform::findNoCase(dir(), "Data"))
        if (auto liste = platform::findNoCase(*daten, "KavroDeck.ini"); liste && fs::is_regular_file(*liste, ec)) {
            fs::last_write_time(*liste, fs::file_time_type::clock::now(), ec);
            if (ec)
                m_sicht.memo(liste->string() + ": " + ec.message());
        }

    // A new user's configuration folder may not exist yet.
    fs::create_directories(m_z.iniDatei.parent_path(), ec);
    platform::IniFile ini(m_z.iniDatei);
    // An entry that cannot be written (a folder name outside the INI file's
    // code page, a file that cannot be replaced) is reported: the installed
    // programs would not find the installation.
    std::vector<std::string> fehlend;
    auto merken = [&](const std::string& eintrag, const platform::Result<void>& ok) {
        if (ok)
            return;
        fehlend.push_back(eintrag);
        m_sicht.memo(TextFormat(text(18), {eintrag, m_z.iniDatei.string(), IniFehlerGrund(ok.error())}));
    };
    if (!ini.valueExists("KavroPaint", "Version"))
        merken("[KavroPaint]", ini.eraseSection("KavroPaint"));
    if (ini.readInteger("KavroPage", "Version", 0) < 601)
        merken("[KavroPage]", ini.eraseSection("KavroPage"));
    merken("[Install] InstDir", ini.writeString("Install", "InstDir", ""));
    merken("[Install] InstPath", ini.writeString("Install", "InstPath", m_z.wPath));
    const std::string datiert = jetztText();
    merken("[Install] " + datiert, ini.writeString("Install", datiert, m_z.wPath));
    // The file keeps the user's own permissions: it is not opened to everyone.

    if (fehlend.empty()) {
        m_sicht.memo(" - Kavro-Installation OK ");
    } else {
        m_sicht.memo(text(19));
        std::string liste;
        for (const std::string& e : fehlend)
            liste += "\n" + e;
        m_sicht.fehler(text(19) + "\n" + m_z.iniDatei.string() + ":" + liste);
    }
    m_sicht.beep();
}

int Installation::TakeOverGraphicsArchive()
{
    std::error_code ec;
    fs::path quelle = m_z.grfDir;
    fs::path ziel = dir() / "ZGRAF";
    fs::create_directory(ziel, ec);
    int ergebnis = 1;
    if (auto eins = platform::findNoCase(quelle, "ZGRAF.GRY")) {
        ergebnis = 2;
        m_sicht.vmemo("");
        m_sicht.vmemo(text(15) + eins->string());
        if (teletext::FileCopy(*eins, ziel / "ZGRAF.GRY"))
            ergebnis = 0;
        else
            m_sicht.vmemo("*** Error while Copy (Disk full?)");
    } else if (auto bilder = platform::findNoCase(quelle, "ZGRAF");
               bilder && platform::findNoCase(*bilder, "ZGRAF.IGY")) {
        m_sicht.vmemo("");
        ergebnis = 0;
        for (const fs::path& datei : passendeDateien(*bilder, "G*.GCY")) {
            m_sicht.vmemo(text(15) + "\"" + datei.filename().string() + "\"");
            if (fs::exists(ziel / datei.filename(), ec)) {
                m_sicht.vmemo(text(16));
                continue;
            }
            if (!teletext::FileCopy(datei, ziel / datei.filename())) {
                m_sicht.vmemo("*** Error while Copy (Disk full?)");
                ergebnis = 2;
            }
        }
    }
    if (ergebnis == 0) {
        m_sicht.vmemo("");
        m_sicht.vmemo(text(17));
    } else if (ergebnis == 1) {
        m_sicht.vmemo("");
        m_sicht.vmemo("");
        for (int n : {20, 21, 22, 23})
            m_sicht.vmemo(text(n));
        m_sicht.beep();
    } else {
        m_sicht.vmemo("");
        for (int n = 30; n <= 36; ++n)
            m_sicht.vmemo(text(n));
        m_sicht.beep();
    }
    return ergebnis;
}

void Installation::RunPaintCheck()
{
    auto programm = platform::findNoCase(dir(), "KavroPaint");
    if (!programm)
        return;
    std::error_code ec;
    fs::create_directory(dir() / "ZGraf", ec);
    platform::RunOptions optionen;
    optionen.workDir = dir();
    auto r = platform::runProcess(*programm, {"/CHK", "/CHK"}, optionen);
    if (!r)
        m_sicht.fehler("Fehler (" + std::to_string(r.error().code) + ") beim Ausführen: " + programm->string() +
                       " /CHK /CHK");
}

void Installation::StartInstalledProgram()
{
    if (!m_z.kavroStarten)
        return;
    fs::path programm = dir() / "KavroPlan";
    if (!betretbar(dir()))
        m_sicht.fehler("Error SetCurrentDir: " + std::to_string(errno));
    // The installed program is the user's now: it stays when the installer ends.
    auto r = platform::startDetached(programm, {}, dir(), platform::ChildLife::Outlives);
    if (!r)
        m_sicht.fehler("Fehler (" + std::to_string(r.error().code) + ") beim Starten: " + programm.string());
}

}  // namespace kavro::install
