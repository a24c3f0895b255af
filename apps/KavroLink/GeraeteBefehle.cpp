// The commands that need a logged-in link: files, reloads, formats, lists,
// player commands and the clock.
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkArgumente.h"

#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/FormatJob.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>

namespace kavro::kavrolink {

namespace dl = devicelink;

namespace {

// A list appears under its name only when it is whole (work name, rename);
// a list there before stays as it was when the write fails. Its lines are in
// the link's code page, as the device's names and the protocol are, so that
// a name taken from it into a parameter file names the same file again.
bool schreibeZeilen(const std::string& datei, const std::vector<std::string>& zeilen, platform::CodePage seite) {
    // The text is built whole first, so a line that cannot be encoded ends the call before the
    // file is touched. The last line also ends in CR LF, and an empty list gives an empty file.
    std::string text;
    for (const auto& z : zeilen) {
        const auto bytes = platform::encodeFromUtf8(z, seite);
        if (!bytes.ok()) return false;
        text += bytes.value() + "\r\n";
    }
    return platform::writeFileAtomic(datei, text).ok();
}


}  // namespace

// Runs one command on link_, which must already be set. The result does not tell success: a failed
// transfer sets fehler_ and still returns true, and only the delegated seitenBefehl and sendeClip
// can return anything else. ab counts characters from 1, so ab(zeile, 4) begins at zeile[3].
bool LinkLauf::geraeteBefehl(Befehl b, const std::string& zeile) {
    dl::TCoderLink& link = *link_;
    switch (b) {
        case Befehl::Erase: {
            const std::string name = ab(zeile, 4);
            setAction("Erase File: " + name);
            melde(dl::EraseFile(link, name), "not found");
            return true;
        }
        case Befehl::Senden: {
            const auto [lokal, geraet] = teile(ab(zeile, 4));
            setAction("Copy File: " + lokal + " to: " + geraet);
            melde(dl::SendFile(link, lokal, geraet), "fail");
            return true;
        }
        case Befehl::Holen: {
            const auto [geraet, lokal] = teile(ab(zeile, 4));
            setAction("Receive File: " + geraet + " to: " + lokal);
            melde(dl::GetFile(link, geraet, lokal), "fail");
            return true;
        }
        case Befehl::UpdateDaten: melde(dl::UpdateCoderData(link), "failed"); return true;
        case Befehl::ReloadEpg: melde(dl::ReloadEpg(link), "failed"); return true;
        case Befehl::ReloadPlayer: {
            // The fourth character picks the player: '3' gives 3, while a missing character or one
            // outside '2' to '4' gives player 1.
            const char c = zeile.size() > 3 ? zeile[3] : ' ';
            const int player = (c >= '2' && c <= '4') ? c - '0' : 1;
            melde(dl::ReloadPlayer(link, player), "failed");
            return true;
        }
        case Befehl::ReloadBox: {
            const std::string text = ab(zeile, 5, 16);
            // Text that is no number becomes 0, and the n > 0 test then keeps the request from
            // going out; melde gets false just as after a failed reload.
            const long long n = zahl(text).value_or(0);
            setAction("Reload Box (" + text);
            melde(n > 0 && dl::ReloadBox(link, static_cast<std::uint32_t>(n)), "failed");
            return true;
        }
        case Befehl::ReloadX: {
            const std::string text = ab(zeile, 5, 16);
            const long long n = zahl(text).value_or(0);
            setAction("ReloadData (" + text + ")");
            melde(n > 0 && dl::Reload(link, static_cast<std::uint8_t>(n), 0), "failed");
            return true;
        }
        case Befehl::RP: return true;
        case Befehl::ResetCoder:
            if (dl::Reset(link, 0)) setMessage("OK");
            else fehler_ = true;
            return true;
        case Befehl::Format: formatBefehl(zeile); return true;
        case Befehl::HoleDir: {
            const auto [ordner, lokal] = teile(ab(zeile, 5));
            std::vector<std::string> liste;
            if (dl::GetDir(link, ordner, liste, 1) < 0) {
                // A directory broken off is no directory: the link's report
                // stays the message, and a list from before stays as it was.
                fehler_ = true;
                return true;
            }
            // A directory that is complete but empty still replaces the local list, since only a
            // negative count is taken as a failure.
            if (!schreibeZeilen(lokal, liste, link.settings().codePage)) {
                setMessage("write file: " + lokal + " not possible (exception)");
                fehler_ = true;
            }
            return true;
        }
        case Befehl::HoleFormatIndex: formatIndex(zeile); return true;
        case Befehl::HoleFreiplatz: {
            std::string datei = ab(zeile, 5);
            if (datei.empty()) datei = "freesize.txt";
            const auto frei = dl::GetSpace(link);
            // Without the device's answer there is no free space to write:
            // a 0 would read as a full device.
            if (link.target() != 0) {
                fehler_ = true;
                return true;
            }
            if (!schreibeZeilen(datei, {std::to_string(frei)}, link.settings().codePage)) {
                setMessage("write file: " + datei + " not possible (exception)");
                fehler_ = true;
            }
            return true;
        }
        case Befehl::HoleSeite: case Befehl::HoleSeiteGross: case Befehl::HoleAlleSeiten:
        case Befehl::SendeSeite: case Befehl::SendeSeiteGross: case Befehl::LoescheSeite:
            return seitenBefehl(b, zeile);
        case Befehl::SendeClip: return sendeClip(zeile);
        case Befehl::LoescheClip: {
            const std::string text = ab(zeile, 5);
            setAction("Delete Video Clip: " + text);
            const auto n = zahl(text);
            // Negative numbers are refused because the cast to an unsigned 32-bit value would turn
            // -1 into 4294967295, a different clip.
            if (!n || *n < 0) {
                setMessage("Wrong parm: " + zeile);
                fehler_ = true;
                return true;
            }
            // Clips are type 14 when istNeuerTyp() holds and 12 otherwise. sendeClip and
            // formatIndex make the same choice, so the three must change together.
            if (!dl::DelFrmt(link, static_cast<std::uint32_t>(*n), istNeuerTyp() ? 14 : 12)) fehler_ = true;
            return true;
        }
        case Befehl::PlayerCmd: playerCmd(zeile); return true;
        case Befehl::Uhrzeit: {
            const std::time_t now = std::time(nullptr);
            std::tm tm{};
            localtime_r(&now, &tm);
            // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
            // The time sent is this computer's local time, not UTC.
            dl::DeviceDateTime t{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
            if (!dl::SetDateTime(link, t)) fehler_ = true;
            return true;
        }
        default:
            setMessage("Wrong CMD (" + befehlsSchluessel(zeile) + ")");
            fehler_ = true;
            return true;
    }
}

// Deletes, receives or sends one format. The line is read by position: zeile[2] is the operation,
// zeile[3] the type, zeile[4] is passed over unread, and the number and local file start at
// zeile[5]. Number and type are checked before the operation, so a line wrong in both reports the
// parameter.
void LinkLauf::formatBefehl(const std::string& zeile) {
    const char op = zeile.size() > 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(zeile[2]))) : ' ';
    // One byte carries the type as its distance from '0': '4' gives 4, '<' (60) gives 12 and byte
    // 188 gives 140. Without the unsigned cast 140 would be out of reach where char is signed.
    const int typ = zeile.size() > 3 ? static_cast<unsigned char>(zeile[3]) - '0' : -1;
    const auto [nummerText, lokal] = teile(ab(zeile, 6));
    const long long nummer = zahl(nummerText).value_or(-1);
    const char* name = nullptr;
    switch (typ) {
        case 0: name = "GCY"; break;
        case 2: name = "GCX"; break;
        case 3: name = "GCZ"; break;
        case 4: name = "Audio"; break;
        case 12: case 140: name = "Video"; break;
        default: break;
    }
    // Past this point nummer is not negative and name is set, which the unsigned cast and the %s
    // below depend on. Text that is no number arrives here as -1, so 0 stays usable as a format
    // number.
    if (nummer < 0 || !name) {
        setMessage("Wrong parm: " + zeile);
        fehler_ = true;
        return;
    }
    char text[96];
    const auto nr = static_cast<std::uint32_t>(nummer);
    const auto t = static_cast<std::uint8_t>(typ);
    bool ok = false;
    if (op == 'D') {
        std::snprintf(text, sizeof text, "DeleteFormat  %u.%s", nr, name);
        setAction(text);
        ok = dl::DelFrmt(*link_, nr, t);
    } else if (op == 'R') {
        std::snprintf(text, sizeof text, "ReceiveFormat  %u.%s", nr, name);
        setAction(text);
        ok = dl::GetFrmt(*link_, lokal, nr, t);
    } else if (op == 'S') {
        std::snprintf(text, sizeof text, "SendFormat  %u.%s", nr, name);
        setAction(text);
        ok = dl::SendFrmtBig(*link_, lokal, nr, nullptr, 0, t);
    } else {
        setMessage("Wrong sub-CMD: " + zeile);
        fehler_ = true;
        return;
    }
    // On failure only the flag is set, which leaves the message line as the device call left it.
    if (ok) {
        setMessage("OK");
    } else {
        fehler_ = true;  // a failed format operation is a failed command
    }
}

// Writes the device's index of one format type to a local text file. "5,clips.txt" picks kTypen[5]
// = 12, which becomes 14 when istNeuerTyp() holds, and writes clips.txt. Without a comma the digit
// stays 0 and the name Index.txt.
void LinkLauf::formatIndex(const std::string& zeile) {
    // Ten entries for ten digits: ziffer needs no range check as long as it comes from a single
    // '0' to '9'.
    static constexpr std::uint8_t kTypen[10] = {0, 255, 1, 3, 4, 12, 13, 15, 140, 141};
    const std::string arg = ab(zeile, 5);
    int ziffer = 0;
    std::string datei = "Index.txt";
    if (const auto c = arg.find(','); c != std::string::npos) {
        if (!arg.empty() && arg[0] >= '0' && arg[0] <= '9') ziffer = arg[0] - '0';
        datei = arg.substr(c + 1);
        if (datei.empty()) datei = "Index.txt";
    }
    std::uint8_t typ = kTypen[ziffer];
    if (istNeuerTyp() && typ == 12) typ = 14;
    if (istNeuerTyp() && typ == 140) typ = 142;
    setAction("Hole FormatIndex:" + std::to_string(typ));
    std::vector<std::string> zeilen;
    int anzahl = 0;
    // After the exchange above, this range takes 140, 141 and 142 to the fast index; 255 is left
    // out and goes to the line list with the small types.
    if (typ >= 128 && typ <= 254) {
        std::vector<dl::IdxEintrag> eintraege;
        anzahl = dl::GetIdxFast(*link_, eintraege, typ, 0);
        for (const auto& e : eintraege) {
            char text[64];
            std::snprintf(text, sizeof text, "PLY: %4u   REP: %4u", e.Nr, e.Extra);
            zeilen.emplace_back(text);
        }
    } else {
        anzahl = dl::GetIdxList(*link_, zeilen, typ);
        std::sort(zeilen.begin(), zeilen.end());
    }
    if (anzahl < 0) {
        // The link's report stays the message; a list broken off is no
        // directory, so no file is written and one from before stays.
        fehler_ = true;
        return;
    }
    if (!schreibeZeilen(datei, zeilen, link_->settings().codePage)) {
        setMessage("write file: " + datei + " not possible (exception)");
        fehler_ = true;
    }
}

// Sends a video clip; the argument names the local file, the clip number with an optional
// sub-number after a dot, and an optional device name. Unusable numbers return false, while a
// failed transfer returns true with fehler_ set, so a caller must look at both.
bool LinkLauf::sendeClip(const std::string& zeile) {
    const std::string arg = ab(zeile, 5);
    const auto c1 = arg.find(',');
    const auto abbruchText = [this] {
        setMessage("No Clip Nr in Parameter");
        fehler_ = true;
        return false;
    };
    if (c1 == std::string::npos) return abbruchText();
    const std::string clip = arg.substr(0, c1);
    auto [nummerText, geraeteName] = teile(arg.substr(c1 + 1));
    if (nummerText.empty() || nummerText[0] < '0' || nummerText[0] > '9') return abbruchText();
    std::string nText = nummerText, sText;
    // "7.2" splits into 7 and 2; "7" and "7." both leave sText empty, which counts as sub-number
    // 0.
    if (const auto p = nummerText.find('.'); p != std::string::npos) {
        nText = nummerText.substr(0, p);
        sText = nummerText.substr(p + 1);
    }
    const auto n = zahl(nText);
    const auto s = sText.empty() ? std::optional<long long>(0) : zahl(sText);
    // Both parts must fit 16 bits because they are packed into one 32-bit value below: 7.2 becomes
    // 7 + 2 * 65536 = 131079, and the largest pair, 65535.65535, just fills it.
    if (!n || !s || *n < 0 || *s < 0 || *n > 0xFFFF || *s > 0xFFFF) return abbruchText();
    if (geraeteName.empty()) geraeteName = std::filesystem::path(clip).filename().string();
    dl::FormatJob job;
    job.VideoTitle = geraeteName.substr(0, 48);
    setAction("Send Format: " + clip);
    const auto wert = static_cast<std::uint32_t>(*n + *s * 65536);
    // The sub-number travels twice, in the upper half of wert and as a value of its own, so both
    // must come from the same s.
    if (!dl::SendFrmtBig(*link_, clip, wert, &job, static_cast<std::int32_t>(*s), istNeuerTyp() ? 14 : 12)) {
        fehler_ = true;
    }
    return true;
}

// Sends the rest of the line as a command and judges the answer by its first two bytes. A call
// that fails sets only fehler_; an answer with a code other than 0 also puts that code in the
// message line.
void LinkLauf::playerCmd(const std::string& zeile) {
    const std::string text = ab(zeile, 5, 240);
    setAction("Send QDRN-CMD: " + text);
    std::vector<std::uint8_t> antwort;
    std::string nachricht = text + ";";
    // The two zero bytes are pushed singly because a zero inside an appended string literal would
    // end it and be lost.
    nachricht.push_back('\0');
    nachricht.push_back('\0');
    if (!dl::SendCmd(*link_, nachricht, antwort)) {
        fehler_ = true;
        return;
    }
    // The low byte comes first: 0x05, 0x01 reads as 0x0105. An answer shorter than two bytes
    // becomes 0xFFFF, so it is reported as an error and not as OK.
    const unsigned wort = antwort.size() >= 2 ? static_cast<unsigned>(antwort[0] | (antwort[1] << 8)) : 0xFFFFu;
    if (wort == 0) {
        setMessage("OK");
    } else {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Error SendQDRN-CMD: %X", wort);
        setMessage(buf);
        fehler_ = true;
    }
}

}  // namespace kavro::kavrolink
