#include "common/SicherungsPfad.h"

#include "common/DateiFunktionen.h"
#include "common/Log.h"
#include "platform/BackupFolder.h"

namespace fs = std::filesystem;

namespace kavro::common {

std::string SicherungsPfadPruefen(RPfad& pfad, platform::IniFile& geraeteListe, const TextNachNummer& text,
                                  bool meldungenErlaubt, const MeldungZeigen& zeigen)
{
    std::error_code ec;
    const bool vorhanden = fs::is_directory(pfad.ztsave, ec);
    if (vorhanden && OrdnerSchreibbar(pfad.ztsave))
        return {};
    const int basis = vorhanden ? 1275 : 1271;  // not writable : missing
    // The folder the program falls back to, named as it is on disk (an
    // existing "ztsave" is the same folder as "ztSave").
    const fs::path ersatz = platform::SicherungsOrdnerIn(pfad.Pfad);
    std::string meldung = text(basis) + " \"" + pfad.ztsave + "\" " + text(basis + 1) + "\n" + text(basis + 2)
                          + "\n\"" + pfad.Pfad + ersatz.filename().string() + "\"";
    if (meldungenErlaubt) {
        if (zeigen)
            zeigen(meldung);
        pfad.ztsave = ersatz.string();
        meldung.clear();
    }
    // The setting names the folder as the box does and as it is on disk.
    if (auto ok = geraeteListe.writeString("Sicherung", "Pfad", ".\\" + ersatz.filename().string()); !ok)
        LogSchreiben("In " + geraeteListe.path().string() + " could NOT be saved");
    // A kept folder that names a drive or share of another PC is no path here:
    // nothing is made for it (it would land in the current folder).
    if (fs::path(pfad.ztsave).is_absolute())
        fs::create_directories(pfad.ztsave, ec);
    return meldung;
}

}  // namespace kavro::common
