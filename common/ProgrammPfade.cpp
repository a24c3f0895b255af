/*
 * Finds the program, App and working folders, fills RPfad with the suite's paths, and prepares the
 * folders and backup settings at the start. PfadeEinrichten runs PfadeBestimmen first, since all
 * its later steps use those paths. A main folder that cannot be made or a Data folder that cannot
 * be written is returned as a PfadFehler; trouble with the device list or the backup folder is
 * only logged.
 */
#include "common/ProgrammPfade.h"

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "common/PfadTexte.h"
#include "common/SystemInfo.h"
#include "platform/BackupFolder.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

// Success is judged by whether the folder is there afterwards, so one that already existed is no
// error.
std::optional<PfadFehler> anlegen(const fs::path& ordner)
{
    std::error_code ec;
    fs::create_directories(ordner, ec);
    if (fs::is_directory(ordner))
        return std::nullopt;
    // create_directories reports nothing when a file holds the name.
    return PfadFehler{ordner.string(), ec ? ec.message() : std::strerror(ENOTDIR)};
}

// The backup folder is spelt "ztSave"; a stored ".\\ztsave" (as older backup
// checks wrote it) or any other case names the same folder.
fs::path SicherungsOrdnerSchreibweise(const fs::path& ordner)
{
    // Only the last part of the path is compared, and the parent folder is kept.
    if (platform::foldCaseUtf8(ordner.filename().string()) == "ztsave")
        return platform::SicherungsOrdnerIn(ordner.parent_path());
    return ordner;
}

void nichtGespeichert(const fs::path& ini, const std::string& grund)
{
    LogSchreiben("In " + ini.string() + " could NOT be saved: " + grund);
}

}  // namespace

fs::path ProgrammOrdnerBestimmen(std::string_view argv0)
{
    std::error_code ec;
    // A name with a slash is relative to the current folder, so this must run before that folder
    // is changed. Without a slash the program was found by a search, and its name says nothing
    // about where it lies.
    if (argv0.find('/') != std::string_view::npos)
        return fs::absolute(fs::path(std::string(argv0)), ec).lexically_normal().parent_path();
    return platform::ownProgramFolder();
}

fs::path AppOrdnerBestimmen(std::string_view argv0)
{
    return platform::appFolderOf(ProgrammOrdnerBestimmen(argv0));
}

fs::path ArbeitsOrdnerBestimmen(std::string_view argv0)
{
    std::error_code ec;
    const fs::path aktuell = fs::current_path(ec);
    // The current folder can be unreadable or already deleted; the App folder then stands in.
    if (ec)
        return AppOrdnerBestimmen(argv0);
    const fs::path programm = ProgrammOrdnerBestimmen(argv0);
    // Compares the folders themselves, not their spelling, so a symbolic link to the program
    // folder matches too. If the comparison fails, the current folder is kept.
    if (fs::equivalent(aktuell, programm, ec) && !ec)
        return platform::appFolderOf(programm);
    return aktuell;
}

fs::path GeraeteListeDatei(const RPfad& pfad)
{
    return fs::path(pfad.Data) / "KavroDeck.ini";
}

fs::path BenutzerIniDatei(const RPfad& pfad)
{
    return fs::path(pfad.Data) / (PcUser() + ".ini");
}

void PfadeBestimmen(const fs::path& programmOrdner, RPfad& pfad)
{
    const fs::path basis = programmOrdner.lexically_normal();
    // Joining an empty name adds a closing separator: Pfad ends in "/", the other paths do not.
    pfad.Pfad = (basis / "").string();
    pfad.App = (basis / "App").string();
    pfad.KavroPage = (basis / "App" / "KavroPage").string();
    pfad.Data = (basis / "Data").string();
    // Only the path is set; PfadeEinrichten does not create this folder.
    pfad.Data_User = (basis / "Data" / PcUser()).string();
    pfad.Hilfe = (basis / "other" / "help").string();
}

std::optional<PfadFehler> PfadeEinrichten(const fs::path& programmOrdner, RPfad& pfad)
{
    PfadeBestimmen(programmOrdner, pfad);
    const fs::path basis = programmOrdner.lexically_normal();
    // The data folder first: it holds the log, which then records a folder
    // that cannot be made.
    for (const std::string* ordner : {&pfad.Data, &pfad.App, &pfad.KavroPage}) {
        if (auto fehler = anlegen(*ordner))
            return fehler;
    }
    // An existing folder passes the loop above even when it is read-only, so writing is tested
    // separately. The reason given is always "permission denied", whatever stopped the test.
    if (!OrdnerSchreibbar(pfad.Data))
        return PfadFehler{pfad.Data, std::strerror(EACCES)};

    const fs::path liste = GeraeteListeDatei(pfad);
    std::error_code ec;
    platform::IniFile ini(liste);
    ini.keepModificationTime(true);
    // Written only when the list is missing, so an alias already stored is never blanked.
    if (!fs::exists(liste, ec)) {
        if (auto ok = ini.writeString("Installation", "Alias", ""); !ok)
            nichtGespeichert(liste, ok.error().text);
    }

    std::string sicherung = ini.readString("Sicherung", "Pfad", "");
    // A missing and an empty entry are treated alike. The default is set before saving, so it
    // holds for this run even when the save fails.
    if (sicherung.empty()) {
        sicherung = ".\\ztSave";
        if (auto ok = ini.writeString("Sicherung", "Pfad", sicherung); !ok)
            nichtGespeichert(liste, ok.error().text);
    }
    // Unlike the path, these two defaults are not written back to the file.
    pfad.SicherungAnzahl = ini.readInteger("Sicherung", "Anzahl", 30);
    pfad.SicherungNachfrage = ini.readBool("Sicherung", "Nachfrage", true);

    auto nativ = platform::nativePath(sicherung, basis);
    if (!nativ) {
        // A drive or share this PC does not know: kept as stored, so that the
        // start's check names it and falls back to the program's folder.
        LogSchreiben(nativ.error().text);
        // This still counts as success: ztsave holds the raw stored text and no folder is made for
        // it.
        pfad.ztsave = sicherung;
        return std::nullopt;
    }
    // The conversion to a native path must come before the spelling check, because on Linux a
    // backslash does not separate path parts and ".\ztsave" would be one single name.
    pfad.ztsave = RelativenPfadAufloesen(SicherungsOrdnerSchreibweise(*nativ).string(), basis);
    // The start goes on without the folder, and ztsave keeps its path.
    if (auto fehler = anlegen(pfad.ztsave))
        LogSchreiben("Folder " + fehler->ordner + " cannot be created: " + fehler->grund);
    return std::nullopt;
}

}  // namespace kavro::common
