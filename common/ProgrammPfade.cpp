#include "common/ProgrammPfade.h"

#include "common/Log.h"
#include "common/PfadTexte.h"
#include "common/SystemInfo.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace kavro::common {
namespace {

platform::Result<void> anlegen(const fs::path& ordner)
{
    std::error_code ec;
    fs::create_directories(ordner, ec);
    if (ec || !fs::is_directory(ordner, ec))
        return platform::Error{platform::kErrFileIo,
                               "The folder \"" + ordner.string() + "\" cannot be created: " + ec.message()};
    return platform::success();
}

// The backup folder is spelt "ztSave"; a stored ".\ztsave" (the backup check
// writes that spelling) or any other case names the same folder, as Windows
// finds it. An existing folder of another case is kept.
fs::path SicherungsOrdnerSchreibweise(const fs::path& ordner)
{
    std::error_code ec;
    if (fs::exists(ordner, ec))
        return ordner;
    if (auto gefunden = platform::findNoCase(ordner.parent_path(), ordner.filename().string()))
        return *gefunden;
    if (platform::foldCaseUtf8(ordner.filename().string()) == "ztsave")
        return ordner.parent_path() / "ztSave";
    return ordner;
}

}  // namespace

fs::path ProgrammOrdnerBestimmen(std::string_view argv0)
{
    std::error_code ec;
    if (argv0.find('/') != std::string_view::npos)
        return fs::absolute(fs::path(std::string(argv0)), ec).lexically_normal().parent_path();
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path GeraeteListeDatei(const RPfad& pfad)
{
    return fs::path(pfad.Data) / "KavroDeck.ini";
}

fs::path BenutzerIniDatei(const RPfad& pfad)
{
    return fs::path(pfad.Data) / (PcUser() + ".ini");
}

platform::Result<void> PfadeEinrichten(const fs::path& programmOrdner, RPfad& pfad)
{
    const fs::path basis = programmOrdner.lexically_normal();
    pfad.Pfad = (basis / "").string();
    pfad.App = (basis / "App").string();
    pfad.KavroPage = (basis / "App" / "KavroPage").string();
    pfad.Data = (basis / "Data").string();
    pfad.Data_User = (basis / "Data" / PcUser()).string();
    pfad.Hilfe = (basis / "other" / "help").string();
    for (const std::string* ordner : {&pfad.App, &pfad.KavroPage, &pfad.Data}) {
        if (auto ok = anlegen(*ordner); !ok)
            return ok;
    }

    const fs::path liste = GeraeteListeDatei(pfad);
    std::error_code ec;
    platform::IniFile ini(liste);
    if (!fs::exists(liste, ec)) {
        if (auto ok = ini.writeString("Installation", "Alias", ""); !ok)
            return ok;
    }

    std::string sicherung = ini.readString("Sicherung", "Pfad", "");
    if (sicherung.empty()) {
        sicherung = ".\\ztSave";
        if (auto ok = ini.writeString("Sicherung", "Pfad", sicherung); !ok)
            LogSchreiben("In " + liste.string() + " could NOT be saved");
    }
    auto nativ = platform::nativePath(sicherung, basis);
    if (!nativ) {
        LogSchreiben(nativ.error().text);
        nativ = basis / "ztSave";
    }
    pfad.ztsave = RelativenPfadAufloesen(SicherungsOrdnerSchreibweise(*nativ).string(), basis);
    pfad.SicherungAnzahl = ini.readInteger("Sicherung", "Anzahl", 30);
    pfad.SicherungNachfrage = ini.readBool("Sicherung", "Nachfrage", true);
    return anlegen(pfad.ztsave);
}

}  // namespace kavro::common
