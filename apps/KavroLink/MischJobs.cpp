// The teletext jobs: "/CM:", "/CL:" and "/KI:" mix the page files named by a
// device INI into the device's merged page file or merged index; "/CM:",
// "/CL:" and "/CV:" write the device load file.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkArgumente.h"
#include "apps/KavroLink/Ladedatei.h"
#include "apps/KavroLink/SeitenMischung.h"
#include "common/IniZitat.h"
#include "devicelink/LocalLink.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "teletext/ZtDef.h"

#include <algorithm>
#include <ctime>

namespace kavro::kavrolink {

namespace fs = std::filesystem;
namespace tt = teletext;

namespace {

// Paths of a job line may use either separator.
fs::path nativ(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// The program's own folder is the App folder it belongs to.
fs::path programmOrdner() { return platform::appFolderOf(platform::ownProgramFolder()); }

// A setting as bytes of the Windows code page, cut to `max` characters.
std::string codeSeite(const std::string& utf8, std::size_t max) {
    // Encoding comes before the cut: in this code page a character is one byte, so the cut cannot
    // split one as it could in UTF-8. Text that cannot be encoded gives an empty setting.
    auto bytes = platform::encodeFromUtf8(utf8, platform::CodePage::Cp1252);
    return (bytes.ok() ? bytes.value() : std::string()).substr(0, max);
}

std::uint16_t heuteAlsDosDatum() {
    // The packed value holds the date in its upper 16 bits and the time below. Year, month and day
    // run from high to low bits, so these dates compare as plain integers.
    return static_cast<std::uint16_t>(platform::dosDateTimeFromTime(std::time(nullptr)) >> 16);
}

}  // namespace

void LinkLauf::schliesseSeitenLink() {
    // The page files are written and read below: a local page file open as
    // the link must have written its index and must not write over them.
    if (dynamic_cast<devicelink::TPageFileLink*>(link_.get())) schliesseLink();
}

// Turns the writer's result into message and error flag. A file that was written but came with a
// text in `r.fehler` is a failure only when `fehlerMelden` is set: LadeDatei passes true, the
// mixing commands pass false.
void LinkLauf::ladeDateiSchreiben(const fs::path& seitenDatei, bool fehlerMelden) {
    setAction("Create \"ZLoad.dat\"");
    const LadeErgebnis r = LadedateiSchreiben(seitenDatei, einstellungen_, static_cast<std::uint16_t>(kundenNr_));
    if (!r.geschrieben) {
        // Without a load file the job failed, whatever the caller asked.
        setMessage(r.fehler);
        fehler_ = true;
    } else if (!r.fehler.empty()) {
        setMessage(r.fehler);
        if (fehlerMelden) fehler_ = true;
    } else {
        setMessage(fehlerMelden ? "OK" : "create *.DAT OK");
    }
}

// LadeDatei only converts an existing page file and returns early. The other commands take the
// line apart, remove the old page file, load the settings from the INI, mix, and then write the
// load file unless only the index was wanted.
void LinkLauf::mischJob(Befehl b, const std::string& zeile) {
    schliesseSeitenLink();
    if (b == Befehl::LadeDatei) {
        ladeDateiSchreiben(nativ(ab(zeile, 5)), true);
        return;
    }

    // INI, page file, date digit (first character behind the second comma),
    // index digit of "/CL:" (behind the third comma).
    const std::string rest = ab(zeile, 5);
    const auto komma1 = rest.find(',');
    const auto komma2 = komma1 == std::string::npos ? std::string::npos : rest.find(',', komma1 + 1);
    const std::string iniText = rest.substr(0, komma1);
    // Without a second comma the length is computed from npos and comes out huge; substr then
    // simply stops at the end of the text.
    const std::string seitenText =
        komma1 == std::string::npos ? std::string() : rest.substr(komma1 + 1, komma2 - (komma1 + 1));
    // In "a.ini,b.ztw,1,0" komma2 is 11, so the date digit is at 12 and the index digit at 14. The
    // fixed offset of 3 relies on a date field of exactly one character.
    const char datumZiffer = komma2 != std::string::npos && komma2 + 1 < rest.size() ? rest[komma2 + 1] : '\0';
    const char indexZiffer = komma2 != std::string::npos && komma2 + 3 < rest.size() ? rest[komma2 + 3] : '\0';
    const bool nurIndex = b == Befehl::MischIndex || (b == Befehl::MischenParam && indexZiffer == '1');
    if (seitenText.empty()) {
        setMessage("No page file in parameter (" + befehlsSchluessel(zeile) + ")");
        fehler_ = true;
        return;
    }

    fs::path ini = nativ(iniText);
    // An INI given without a folder is looked up in the program's App folder, not in the current
    // one.
    if (!ini.has_parent_path()) ini = programmOrdner() / ini;
    ini = OhneFallFinden(ini);
    const fs::path seite = nativ(seitenText).replace_extension(".ZTW");
    std::error_code ec;
    // The old page file goes before the INI is checked, so a job that stops further down does not
    // leave an earlier result standing. `ec` takes the error, as the file may not exist yet.
    fs::remove(OhneFallFinden(seite), ec);

    if (!fs::is_regular_file(ini, ec)) {
        setAction("Parameter file not found. ");
        protokoll_.schreibe("Parameter file not found  " + ini.string());
        fehler_ = true;
        return;
    }
    const std::uint16_t heute = heuteAlsDosDatum();
    const std::string text = std::string(b == Befehl::MischIndex ? "Create Index from: " : "Create: ") +
                             seite.string() + " with Parameter from: " + ini.string();
    setAction(text);
    protokoll_.schreibe(text);

    const platform::IniFile einst(ini);
    // A reference to the shared teletext settings: what is set here stays in force after this job.
    auto& z = tt::ztSettings();
    z.MaxTafeln = static_cast<std::uint16_t>(std::clamp(einst.readInteger("EDITOR", "PgCnt", 200), 0, 0xFFFF));
    // A zero switches FLOF off; any other value leaves the flag as it was and does not switch it
    // on.
    if (einst.readInteger("EDITOR", "FLOF", 0) == 0) einstellungen_.flofAn = false;
    // An index job keeps the FLOF defaults that were already set, and still hands them to the
    // mixing below.
    if (b != Befehl::MischIndex) {
        z.FlofTlgStandard = static_cast<std::uint8_t>(einst.readInteger("Transmit", "FlofDef", 1));
        z.FlofFolgeStandard = static_cast<std::uint8_t>(einst.readInteger("Transmit", "FlofDefR", 1));
    }
    einstellungen_.kopfText = codeSeite(common::IniZitatLesen(einst.readString("Transmit", "ZTXHDR", "Kavro")), 18);
    einstellungen_.statusText = codeSeite(common::IniZitatLesen(einst.readString("Transmit", "ZTX830", "Kavro (R)")), 20);
    einstellungen_.unterseitenZeit = static_cast<std::uint8_t>(einst.readInteger("Transmit", "SubPgTime", 20));
    if (b == Befehl::Mischen) {
        einstellungen_.reloadModus = 1;
        einstellungen_.reloadZeit = 0;
        // -1 stands for no entry. The value is read as hhmm: 630 gives hour 6 and minute 30,
        // stored as 6 * 256 + 30 = 1566. A refused time is logged and leaves mode 1 with time 0.
        const int reload = einst.readInteger("Transmit", "ReLoad", -1);
        if (reload != -1) {
            const int stunde = reload / 100;
            const int minute = reload % 100;
            if (stunde > 22 || stunde < 0) {
                protokoll_.schreibe("ReloadTime Stunden falsch! " + std::to_string(stunde));
            } else if (minute > 59 || minute < 0) {
                protokoll_.schreibe("ReloadTime Minuten falsch! " + std::to_string(minute));
            } else {
                einstellungen_.reloadZeit = static_cast<std::uint16_t>(stunde * 256 + minute);
                einstellungen_.reloadModus = 3;
            }
        }
    }

    MischAuftrag auftrag;
    auftrag.ausgabe = seite;
    auftrag.quellen = FormelQuellen(common::IniZitatLesen(einst.readString("Transmit", "Senden")));
    auftrag.datumFilter = datumZiffer == '1';
    auftrag.heute = heute;
    auftrag.modus = nurIndex ? MischModus::Index : MischModus::Seitendatei;
    auftrag.maxTafeln = z.MaxTafeln;
    auftrag.flofAn = einstellungen_.flofAn;
    auftrag.flofTlg = z.FlofTlgStandard;
    auftrag.flofFolge = z.FlofFolgeStandard;
    const MischErgebnis erg = Mischen(auftrag, [this](const std::string& t) { protokoll_.schreibe(t); });

    if (erg.anzahl == 0) {
        protokoll_.schreibe("Mischformel ergab keine Videotexttafeln");
        // An empty result is logged for every mixing command, but for MischenParam it does not
        // count as an error.
        if (b != Befehl::MischenParam) fehler_ = true;
        return;
    }
    const std::size_t grenze = MischGrenze(z.MaxTafeln);
    if (erg.anzahl > grenze) {
        protokoll_.schreibe("Mischformel ergab " + std::to_string(erg.anzahl) + " Videotexttafeln es sind aber nur " +
                            std::to_string(grenze) + " möglich.");
        return;
    }
    if (!erg.geschrieben) {
        setMessage(erg.fehler);
        fehler_ = true;
        return;
    }
    if (nurIndex) return;
    // The old file was removed above, so a file found here normally comes from this mixing.
    if (fs::exists(seite, ec)) {
        ladeDateiSchreiben(seite, false);
    } else {
        protokoll_.schreibe("File " + seite.string() + " not found, *.dat convert not possible.");
        fehler_ = true;
    }
}

}  // namespace kavro::kavrolink
