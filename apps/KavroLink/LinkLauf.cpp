#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkArgumente.h"
#include "apps/KavroLink/Platzhalter.h"

#include "common/texts/Language.h"

#include "devicelink/LocalLink.h"
#include "devicelink/UdpLink.h"
#include "platform/TextCodec.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace kavro::kavrolink {

namespace dl = devicelink;

namespace {

std::string upperCopy(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<std::string> befehlsliste(const std::vector<std::string>& args, std::string* fehler) {
    if (args.size() == 1 && upperCopy(args[0].substr(0, 3)) == "/S:") {
        const std::string name = args[0].substr(3);
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            if (fehler) *fehler = "Parameter file not found: " + name;
            return {};
        }
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Editors on Windows begin a UTF-8 file with a byte-order mark: it is
        // no part of the first command.
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        // Files written on Windows hold names in its code page, files written
        // here in UTF-8: a file that reads as UTF-8 is taken as such (text in
        // the code page with letters beyond ASCII practically never does). A
        // malformed sequence would come back as a replacement character.
        const bool utf8 = platform::encodeUtf8(platform::decodeUtf8(text)) == text;
        std::vector<std::string> lines;
        std::istringstream zeilen(text);
        std::string line;
        while (std::getline(zeilen, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(utf8 ? line : platform::decodeToUtf8(line, platform::CodePage::Cp1252));
        }
        return lines;
    }
    return args;
}

LinkLauf::LinkLauf(dl::LinkSettings settings, std::filesystem::path protokoll)
    : settings_(std::move(settings)), protokoll_(std::move(protokoll)) {}

LinkLauf::~LinkLauf() { schliesseLink(); }

void LinkLauf::schliesseLink() { link_.reset(); }

void LinkLauf::geaendert() {
    if (hooks_.geaendert) hooks_.geaendert();
}
void LinkLauf::setMessage(const std::string& text) {
    meldung_ = text;
    geaendert();
}
void LinkLauf::setAction(const std::string& text) {
    aktion_ = text;
    geaendert();
}
void LinkLauf::setIFace(const std::string& text) {
    iface_ = text;
    geaendert();
}
void LinkLauf::setGaugeMax(std::uint64_t max) {
    gaugeMax_ = max == 0 ? 1 : max;
    gaugePct_ = 0;
    geaendert();
}
void LinkLauf::setGaugePos(std::uint64_t pos) {
    gaugePct_ = static_cast<int>(std::min<std::uint64_t>(100, pos * 100 / gaugeMax_));
    geaendert();
}
void LinkLauf::pump() {
    if (hooks_.pump) hooks_.pump();
}
dl::PromptAnswer LinkLauf::ask(const std::string& text, dl::PromptButtons buttons, bool errorIcon) {
    if (hooks_.frage) {
        const dl::PromptAnswer antwort = hooks_.frage(text, buttons, errorIcon);
        // A box a termination request answered: the command in hand breaks
        // off at its next device call and nothing after it runs.
        endeEingegangen();
        return antwort;
    }
    // Nobody can answer a run without its window: the text goes to the
    // protocol, the command counts as failed and the caller takes its
    // careful way, so that a scripted run goes on instead of waiting.
    protokoll_.schreibe(text);
    fehler_ = true;
    return dl::PromptAnswer::None;
}
std::string LinkLauf::uiText(int number) const { return texts::GetLangText(number); }

void LinkLauf::abbrechen() {
    abbruch_ = true;
    dl::UserBreak = true;
}

void LinkLauf::beenden() {
    beendet_ = true;
    if (laeuft_) fehler_ = true;
    abbrechen();
}

bool LinkLauf::endeEingegangen() {
    if (!beendet_ && endeAngefragt_ && endeAngefragt_()) beenden();
    return beendet_;
}

bool LinkLauf::ausfuehren(const std::vector<std::string>& args) {
    schliesseLink();
    kundenNr_ = 0;
    seitenKey_ = 0;
    gaugePct_ = 0;
    aktion_.clear();
    meldung_.clear();
    abbruch_ = false;
    beendet_ = false;
    laeuft_ = true;
    geaendert();
    if (args.empty()) {
        setMessage(" No Parameter !");
        protokoll_.schreibe(meldung_);
        fehler_ = true;
        laeuft_ = false;
        return false;
    }
    std::string listenFehler;
    const auto liste = befehlsliste(args, &listenFehler);
    if (!listenFehler.empty()) {
        // Without its parameter file the run has nothing to do: say so.
        setMessage(listenFehler);
        protokoll_.schreibe(meldung_);
        fehler_ = true;
    }
    for (const auto& roh : liste) {
        if (endeEingegangen()) break;
        const std::string zeile = befehlsZeile(roh);
        protokoll_.schreibe(zeile);
        meldungAuslassen_ = false;
        if (!befehl(zeile)) break;
        if (endeEingegangen()) {
            // No further command: the run was ended from outside.
            if (!meldungAuslassen_) protokoll_.schreibe(meldung_);
            break;
        }
        if (meldungAuslassen_) continue;
        if (abbruch_) break;
        protokoll_.schreibe(meldung_);
    }
    schliesseLink();
    laeuft_ = false;
    return true;
}

void LinkLauf::nichtVorhanden(const std::string& zeile) {
    setMessage("Not available in this build (" + befehlsSchluessel(zeile) + ")");
    fehler_ = true;
}

bool LinkLauf::befehl(const std::string& zeile) {
    const Befehl b = erkenneBefehl(zeile);
    switch (b) {
        case Befehl::P0: protokoll_.setAn(false); return true;
        case Befehl::P1:
            protokoll_.setAn(true);
            protokoll_.schreibe(kVersionsZeile);
            return true;
        case Befehl::Warten: warten(); return true;
        case Befehl::Delay: setzeDelay(zeile); return true;
        case Befehl::Link: oeffneLink(zeile); return true;
        case Befehl::AudioAbgleich: audioAbgleich(zeile); return true;
        case Befehl::Platzhalter:
            setAction("Replace Placeholders");
            if (platzhalterErsetzen(ab(zeile, 5), [this](const std::string& t) { protokoll_.schreibe(t); })) {
                setMessage("OK");
            } else {
                // A job that wrote no result is a failed command.
                setMessage("Replace Placeholders failed");
                fehler_ = true;
            }
            return true;
        case Befehl::LadeDatei:
        case Befehl::MischenParam:
        case Befehl::Mischen:
        case Befehl::MischIndex: mischJob(b, zeile); return true;
        default: break;
    }
    if (!link_ || !link_->LoggedIn) {
        setAction("CMD (" + befehlsSchluessel(zeile) + ")");
        setMessage("Coder not Connected!");
        fehler_ = true;
        return true;
    }
    return geraeteBefehl(b, zeile);
}

void LinkLauf::warten() {
    setAction(aktion_ + "   ***Waiting:");
    while (!abbruch_) {
        pump();
        if (!hooks_.pump) break;  // nobody can break the wait without a window
        dl::Delay(dl::nullView(), std::chrono::milliseconds(20));
    }
    if (beendet_) return;  // the break stays: the run ends here
    abbruch_ = false;
    dl::UserBreak = false;
}

void LinkLauf::setzeDelay(const std::string& zeile) {
    const auto wert = zeile.size() > 3 ? zahl(ab(zeile, 4, 4)) : std::nullopt;
    timeOut_ = (!wert || *wert <= 0 || *wert > 200) ? 20 : static_cast<std::uint16_t>(*wert);
    protokoll_.schreibe("Transmit Delay : " + std::to_string(timeOut_));
}

void LinkLauf::oeffneLink(const std::string& zeile) {
    schliesseLink();
    setAction("Suche Coder");
    if (zeile.size() <= 3) {
        setMessage("Wrong param ()");
        fehler_ = true;
        return;
    }
    const char buchstabe = static_cast<char>(std::toupper(static_cast<unsigned char>(zeile[3])));
    const std::string arg = ab(zeile, 5);
    switch (buchstabe) {
        case 'A':
        case 'U': {
            std::string adresse = arg;
            std::uint8_t portMode = 0;
            const auto colon = arg.find(':');
            if (colon != std::string::npos && colon + 1 >= 8) {
                // A mode written after the address: 0 and 1 choose the two
                // configured ports, other values up to 255 the customer
                // number. A larger number cannot be a mode: it is the port,
                // which the link reads from the address itself.
                const auto mode = zahl(arg.substr(colon + 1, 25));
                if (!mode || *mode <= 255) {
                    portMode = !mode ? 0 : (*mode == 0 || *mode == 1) ? static_cast<std::uint8_t>(*mode) : 2;
                    adresse = arg.substr(0, colon);
                }
            }
            link_ = std::make_unique<dl::TUdpLink>(adresse, portMode, this, static_cast<int>(kundenNr_), timeOut_,
                                                   settings_);
            break;
        }
        case 'C':
        case 'F': {
            const std::filesystem::path datei = std::filesystem::path(arg).replace_extension(".ZTW");
            setIFace((buchstabe == 'C' ? "Create: \"" : "Open: \"") + datei.string() + "\"");
            link_ = std::make_unique<dl::TPageFileLink>(datei, buchstabe == 'C', this);
            break;
        }
        case 'I': case 'M': case 'N': case 'T': case 'D': oeffneGeraeteLink(buchstabe, zeile); break;
        default:
            setMessage("Wrong param (" + std::string(1, zeile[3]) + ")");
            fehler_ = true;
            return;
    }
    if (link_->LoggedIn) {
        setMessage("Connected");
    } else {
        fehler_ = true;
    }
}

void LinkLauf::melde(bool ok, const char* fehlerText) {
    setMessage(ok ? "OK" : fehlerText);
    if (!ok) fehler_ = true;
}

bool LinkLauf::istNeuerTyp() const {
    const auto t = link_->IdentTyp;
    return t == 201 || t == 205 || t == 209 || t == 211;
}

}  // namespace kavro::kavrolink
