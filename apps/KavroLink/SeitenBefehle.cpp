// Page commands: single teletext pages between files and the current link,
// as 960-byte page images (row 0 header: page number, sub-page, language,
// flags; rows 1-23 the text).
#include "apps/KavroLink/LinkLauf.h"

#include "apps/KavroLink/LinkArgumente.h"
#include "apps/KavroLink/SeitenMischung.h"
#include "devicelink/LocalLink.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/RunTermination.h"
#include "teletext/TafelSatz.h"
#include "teletext/ZtDef.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace kavro::kavrolink {

namespace dl = devicelink;

namespace {

constexpr std::size_t kBild = 960;

// Language of a ".ep1" header byte 2; -1: none.
int ep1Sprache(std::uint8_t code) {
    switch (code) {
        case 0: case 9: return 1;
        case 2: case 13: case 26: return 0;
        case 10: case 15: case 24: return 5;
        case 11: case 12: case 25: return 2;
        case 17: case 27: return 3;
        case 19: return 8;
        case 23: return 4;
        case 28: return 6;
        default: return -1;
    }
}

std::string kleinCopy(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The FLOF defaults of "/GW:" from the INI it names: FlofDef (1) and FlofDefR
// (9); an order other than 9 asks for FLOF completion of the copied page.
bool flofVorgabenLesen(const std::string& ini) {
    if (ini.empty()) return false;
    const auto pfad = OhneFallFinden(ini);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pfad, ec)) return false;
    const platform::IniFile einst(pfad);
    auto& z = teletext::ztSettings();
    z.FlofTlgStandard = static_cast<std::uint8_t>(einst.readInteger("Transmit", "FlofDef", 1));
    const int folge = einst.readInteger("Transmit", "FlofDefR", 9);
    z.FlofFolgeStandard = static_cast<std::uint8_t>(folge);
    return folge != 9;
}

// A fetched file appears under its name only when it is whole: written
// beside it under a work name and renamed; a file that is there stays as it
// was when the write fails.
bool schreibeGanz(const std::string& datei, const std::uint8_t* daten, std::size_t n) {
    return platform::writeFileAtomic(datei, std::string_view(reinterpret_cast<const char*>(daten), n)).ok();
}

}  // namespace

std::optional<std::uint32_t> seitenKey(const std::string& arg) {
    const auto punkt = arg.find('.');
    const std::string seite = arg.substr(0, punkt);
    unsigned nummer = 0;
    const auto [end, ec] = std::from_chars(seite.data(), seite.data() + seite.size(), nummer, 16);
    if (seite.empty() || ec != std::errc() || end != seite.data() + seite.size()) return std::nullopt;
    if (nummer < 0x100 || nummer > 0xFFF) return std::nullopt;
    unsigned unterseite = 0;
    if (punkt != std::string::npos) {
        // At most two digits: a longer sub-page is no sub-page the device
        // knows, and cutting it would name another one.
        const std::string subText = arg.substr(punkt + 1);
        if (subText.size() > 2) return std::nullopt;
        const auto sub = zahl(subText);
        if (!sub || *sub < 0) return std::nullopt;
        unterseite = static_cast<unsigned>(*sub);
    }
    return nummer | (unterseite << 16);
}

bool LinkLauf::seitenBefehl(Befehl b, const std::string& zeile) {
    dl::TCoderLink& link = *link_;
    switch (b) {
        case Befehl::HoleSeite: {
            const auto [seite, datei] = teile(ab(zeile, 5));
            setAction("Get ZtPage: " + seite + " to: " + datei);
            if (!seiteAnnehmen(seite)) return true;
            if (!link.GetPage(true, seitenKey_)) {
                setMessage("Page not found !");
                fehler_ = true;
            } else if (!schreibeGanz(datei, link.Answer.data(), kBild)) {
                setMessage("Cannot write to File: " + datei);
                fehler_ = true;
            } else {
                setMessage("OK");
            }
            return true;
        }
        case Befehl::HoleAlleSeiten: {
            const std::string datei = ab(zeile, 5);
            setAction("Get all Pages to: " + datei);
            // The pages gather in a work file beside the target, which takes
            // the target's name only when every page was written.
            platform::WorkFile arbeit(platform::workNameFor(datei));
            std::ofstream out(arbeit.path(), std::ios::binary | std::ios::trunc);
            bool ganz = static_cast<bool>(out);
            for (std::uint32_t n = 1; n <= 3000 && !abbruch_; ++n) {
                if (!link.GetPage(false, n | (seitenKey_ & 0xFF0000))) break;
                out.write(reinterpret_cast<const char*>(link.Answer.data()), kBild);
                out.flush();
                if (out) {
                    char text[32];
                    std::snprintf(text, sizeof text, "Page %u: OK", n);
                    setMessage(text);
                } else {
                    setMessage("Cannot write to File: " + datei);
                    fehler_ = true;
                    ganz = false;
                    out.clear();
                }
            }
            out.close();
            if (!ganz || out.fail() || abbruch_ || !arbeit.moveTo(datei).ok()) {
                // Nothing half written is left; the walk's last word says why
                // unless it was the break.
                if (!abbruch_) {
                    setMessage("Cannot write to File: " + datei);
                    fehler_ = true;
                }
            }
            return true;
        }
        case Befehl::SendeSeite: return sendeSeite(zeile), true;
        case Befehl::HoleSeiteGross: {
            auto* lokal = dynamic_cast<dl::TPageFileLink*>(&link);
            if (!lokal) {
                // Whole records exist only in a local page file.
                setAction("Get Big ZtPage nur aus lokaler ZTW-Datei möglich");
                meldungAuslassen_ = true;
                return true;
            }
            const std::string rest = ab(zeile, 5);
            const auto [seite, nachSeite] = teile(rest);
            const auto [datei, ini] = teile(nachSeite);
            setAction("Get Big ZtPage: " + seite + " to: " + nachSeite);
            if (!seiteAnnehmen(seite)) return true;
            const bool ergaenzen = flofVorgabenLesen(ini);
            if (!lokal->GetPage(true, seitenKey_)) {
                setMessage("Page not found !");
                fehler_ = true;
                return true;
            }
            teletext::TafelSatz satz = lokal->satz();
            if (ergaenzen && (satz.FlofLink[0].TafelNr == 0 || satz.FlofZeile[0] == 0)) {
                // The copy gets the default FLOF row; the page file keeps its page.
                const auto& z = teletext::ztSettings();
                const auto vorgabe = teletext::MakeFlofRow(z.FlofTlgStandard, z.FlofFolgeStandard);
                satz.FlofZeile = vorgabe.zeile;
                satz.FlofLink = vorgabe.links;
            }
            const auto bytes = teletext::WriteTafelSatz(satz);
            if (schreibeGanz(datei, bytes.data(), bytes.size())) {
                setMessage("OK");
            } else {
                setMessage("Cannot write to File: " + datei);
                fehler_ = true;
            }
            return true;
        }
        case Befehl::SendeSeiteGross: {
            auto* lokal = dynamic_cast<dl::TPageFileLink*>(&link);
            if (!lokal) {
                setAction("Send Big ZtPage nur in lokale ZTW-Datei möglich");
                meldungAuslassen_ = true;
                return true;
            }
            const auto [seite, datei] = teile(ab(zeile, 5));
            setAction("Send Big ZtPage: " + datei + " to: " + seite);
            if (!seiteAnnehmen(seite)) return true;
            std::error_code ec;
            if (std::filesystem::file_size(datei, ec) != teletext::kTafelSatzGroesse || ec) {
                setMessage(datei + " File not found!");
                fehler_ = true;
                return false;
            }
            teletext::TafelSatzBytes satzBytes{};
            std::ifstream in(datei, std::ios::binary);
            if (!in.read(reinterpret_cast<char*>(satzBytes.data()), static_cast<std::streamsize>(satzBytes.size()))) {
                setMessage("Page file read error!");
                fehler_ = true;
                return true;
            }
            const auto satz = teletext::ReadTafelSatz(satzBytes);
            std::array<std::uint8_t, kBild> bild{};
            bild[0] = static_cast<std::uint8_t>(seitenKey_ & 0xFF);
            bild[1] = static_cast<std::uint8_t>((seitenKey_ >> 8) & 0xFF);
            bild[2] = static_cast<std::uint8_t>((seitenKey_ >> 16) & 0xFF);
            bild[3] = satz.Sprache;  // the record keeps its own language
            std::copy(satz.Text.begin(), satz.Text.end(), bild.begin() + 40);
            if (lokal->PutPage(bild.data()) && lokal->LinkCode == 0) {
                setMessage("OK");
            } else {
                setMessage("Error SendPage!");
                fehler_ = true;
            }
            return true;
        }
        case Befehl::LoescheSeite: {
            auto* lokal = dynamic_cast<dl::TPageFileLink*>(&link);
            if (!lokal) {
                setAction("Delete ZtPage nur aus lokaler ZTW-Datei möglich");
                fehler_ = true;
                meldungAuslassen_ = true;
                return true;
            }
            const std::string seite = ab(zeile, 5, 7);
            setAction("Del ZtPage: " + seite);
            if (!seiteAnnehmen(seite)) return true;
            if (!lokal->DeletePage(seitenKey_)) {
                // A page that exists but could not be deleted names the cause, as a refused send does.
                setMessage(lokal->LinkCode != 0 ? "Error DelPage: " + lokal->fehlerText() : "Page not found !");
                fehler_ = true;
            }
            return true;
        }
        default: return true;
    }
}

// A page argument that does not parse is refused: taking the page of the
// line before instead would read, overwrite or delete a page nobody named.
bool LinkLauf::seiteAnnehmen(const std::string& arg) {
    const auto key = seitenKey(arg);
    if (!key) {
        setMessage("Wrong page number: " + arg);
        fehler_ = true;
        return false;
    }
    seitenKey_ = *key;
    return true;
}

void LinkLauf::sendeSeite(const std::string& zeile) {
    const std::string arg = ab(zeile, 5);
    const auto [seite, rest] = teile(arg);
    const auto [datei, sprachText] = teile(rest);
    int sprache = sprachText.empty() ? -1 : (static_cast<unsigned char>(sprachText[0]) & 7);
    setAction("Send ZtPage: " + datei + " to: " + seite);
    if (!seiteAnnehmen(seite)) return;
    std::ifstream in(datei, std::ios::binary);
    if (!in) {
        setMessage("File not found:" + datei);
        fehler_ = true;
        return;
    }
    in.seekg(0, std::ios::end);
    const auto groesse = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    if (kleinCopy(datei).find(".ep1") != std::string::npos && groesse > 1007) {
        char kopf[6] = {};
        in.read(kopf, 6);
        if (sprache < 0) sprache = ep1Sprache(static_cast<std::uint8_t>(kopf[2]));
    }
    std::array<std::uint8_t, kBild> bild{};
    in.read(reinterpret_cast<char*>(bild.data()), kBild);
    if (static_cast<std::size_t>(in.gcount()) < kBild) {
        setMessage("Page no read: " + datei);
        fehler_ = true;
        return;
    }
    bild[0] = static_cast<std::uint8_t>(seitenKey_ & 0xFF);
    bild[1] = static_cast<std::uint8_t>((seitenKey_ >> 8) & 0xFF);
    bild[2] = static_cast<std::uint8_t>((seitenKey_ >> 16) & 0xFF);
    if (sprache >= 0) bild[3] = static_cast<std::uint8_t>(sprache);
    for (std::size_t i = 40; i < kBild; ++i) {
        const std::uint8_t c = bild[i];
        bild[i] = (c > 191 || c == 27) ? 32 : static_cast<std::uint8_t>(c & 0x7F);
    }
    if (link_->PutPage(bild.data())) {
        setMessage("OK");
        return;
    }
    fehler_ = true;
    if (const auto* lokal = dynamic_cast<const dl::TPageFileLink*>(link_.get())) {
        // A full or unwritable page file: its own words say which.
        setMessage("Error SendPage: " + lokal->fehlerText());
        return;
    }
    const unsigned code = link_->target();
    char text[48];
    std::snprintf(text, sizeof text, "Error SendPage (%x)!", code);
    setMessage(code == 128 ? "TTX Processing not available!" : text);
    fehler_ = true;
}

}  // namespace kavro::kavrolink
