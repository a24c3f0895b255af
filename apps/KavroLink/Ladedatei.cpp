/*
 * Turns a page file into one binary load file: a header, a title, a parameter block, the page
 * parts and an end byte. LadedateiSchreiben opens the .ZTW file and walks its index; for a page,
 * LadeLinks resolves the links and may fill in the default FLOF row, then LadeTafel encodes the
 * result, so the two must run in that order. The header goes in last, over space kept at the
 * front, because its page count and version are known only after the walk.
 */
#include "apps/KavroLink/Ladedatei.h"

#include "platform/Files.h"
#include "devicelink/LkDatei.h"
#include "teletext/ZtDef.h"

#include <algorithm>
#include <optional>

namespace kavro::kavrolink {

namespace fs = std::filesystem;
namespace tt = teletext;

namespace {

// The low byte goes first: 0x0234 is stored as 0x34, 0x02.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Parameter block: sub-page time, FLOF order, character set and reload time;
// the status field stays empty (first byte 0, blanks), as the devices know it.
std::vector<std::uint8_t> parameterBlock(const LinkEinstellungen& e) {
    // The block is 35 bytes long and its first byte, 34, equals the number of bytes after it; a
    // field added here changes that sum.
    std::vector<std::uint8_t> b{34, 0x0A, 0, 0, 0, e.unterseitenZeit, 0};
    put16(b, tt::ztSettings().FlofFolgeStandard != 0 ? 4 : 0);
    b.push_back(tt::ztSettings().Zeichensatz);
    put16(b, e.reloadModus == 3 ? e.reloadZeit : 0xFFFF);
    b.push_back(0);
    for (int i = 1; i < 20; ++i) b.push_back(tt::AnsiToTeletextChar(' '));
    b.push_back(1);
    put16(b, 0);
    return b;
}

}  // namespace

// Puts one decimal digit in each group of four bits: 234 gives 0x0234. The loop stops after four
// digits, so 12345 would give 0x2345.
std::uint16_t Bcd(unsigned wert) {
    std::uint16_t bcd = 0;
    for (int stelle = 0; stelle < 4 && wert > 0; ++stelle, wert /= 10) {
        bcd = static_cast<std::uint16_t>(bcd | ((wert % 10) << (4 * stelle)));
    }
    return bcd;
}

// The fixed bits make 0x4809; FLOF turns that into 0xC809, and device kind 4 without FLOF gives
// 0x6C09. A kind not listed adds nothing.
std::uint16_t LadeFlags(bool flofAn, std::uint8_t geraeteArt) {
    std::uint16_t f = 0x0001 | 0x0008 | 0x4000 | 0x0800;
    if (flofAn) f |= 0x8000;
    switch (geraeteArt) {
        case 2: case 9: f |= 0x0200; break;
        case 3: f |= 0x0400; break;
        case 4: f |= 0x2400; break;
        case 5: case 15: f |= 0x0404; break;
        default: break;
    }
    return f;
}

std::array<std::uint8_t, kLadeKopfGroesse> LadeKopf(std::uint16_t kundenNr, std::uint16_t version,
                                                     std::uint16_t anzahl, std::uint16_t flags) {
    std::array<std::uint8_t, kLadeKopfGroesse> k{};
    const auto set16 = [&](std::size_t at, std::uint16_t v) {
        k[at] = static_cast<std::uint8_t>(v);
        k[at + 1] = static_cast<std::uint8_t>(v >> 8);
    };
    set16(4, version);
    set16(6, static_cast<std::uint16_t>(kundenNr ^ anzahl ^ flags ^ k[10]));
    set16(8, anzahl);
    set16(12, flags);
    // Must follow the writes above, as it sums bytes 4 to 13 of the filled header. If they add up
    // to 0x123, s is 0x222 and the check byte is 0x22 ^ 0x02 = 0x20.
    std::uint16_t s = 0xFF;
    for (std::size_t i = 4; i <= 13; ++i) s = static_cast<std::uint16_t>(s + k[i]);
    k[14] = static_cast<std::uint8_t>((s & 0xFF) ^ (s >> 8));
    return k;
}

// Gives three bytes per link, page then sub-page. With FLOF on and no first link, satz itself
// receives the default row, which LadeTafel reads afterwards. Placeholders are resolved in a copy,
// so satz.FlofLink keeps them.
std::array<std::uint8_t, 18> LadeLinks(tt::TafelSatz& satz, const LinkZiele& ziele, bool flofAn) {
    std::array<std::uint8_t, 18> b{};
    tt::FlofLinks links = satz.FlofLink;
    if (flofAn) {
        if (links[0].TafelNr == 0) {
            const auto vorgabe = tt::MakeFlofRow(tt::ztSettings().FlofTlgStandard, tt::ztSettings().FlofFolgeStandard);
            satz.FlofZeile = vorgabe.zeile;
            satz.FlofLink = vorgabe.links;
            links = vorgabe.links;
        }
        LinksAufloesen(links, ziele);
    }
    for (std::size_t i = 0; i < links.size(); ++i) {
        std::uint16_t seite = links[i].TafelNr;
        std::uint8_t unter = links[i].UnterNr;
        if (flofAn) {
            // This range test has to come after LinksAufloesen, since placeholders 1 to 6 would
            // fail it. A "no link" slot arrives as page 0 with sub-page 0x85 and leaves as 0, 0.
            if (seite < 100 || seite > 899) seite = 0, unter = 0;
            seite = Bcd(seite);
        }
        b[i * 3] = static_cast<std::uint8_t>(seite);
        b[i * 3 + 1] = static_cast<std::uint8_t>(seite >> 8);
        b[i * 3 + 2] = unter;
    }
    return b;
}

std::optional<std::vector<std::uint8_t>> LadeTafel(const tt::TafelSatz& satz, const std::array<std::uint8_t, 18>& links,
                                                   const LinkEinstellungen& e) {
    const unsigned seite = satz.TafelNr & 0xFFF;
    if (seite >= 900 && !(satz.Flags & tt::flag::Kanalbild)) return std::nullopt;
    std::vector<std::uint8_t> b;
    put16(b, Bcd(seite));
    std::uint8_t art = 0x01;
    if (satz.Flags & tt::flag::Kanalbild) art |= 0x80;
    if (satz.UnterNr >= 1 && satz.UnterNr <= 0x7F) art |= 0x40;
    if (satz.UnterNr >= 0x80) art |= 0x20;
    if (satz.Flags & tt::flag::FlashMovie) art |= 0x08;
    b.push_back(art);
    // Sub-page 5 gives art bit 0x40 and the byte 5; 0x85 gives bit 0x20 and the byte 0.
    b.push_back((art & 0x20) ? 0 : static_cast<std::uint8_t>(satz.UnterNr & 0x7F));
    b.push_back((satz.Flags & tt::flag::Untertitel) ? 0x80 : 0);
    // A language outside the list counts as the first one.
    b.push_back(tt::NationalOptionen[0][satz.Sprache < 9 ? satz.Sprache : 0]);

    const bool mitDatum = (satz.DatumVon != 0 || satz.DatumBis != 0xFFFF) && e.reloadModus == 3;
    // The value equals the bytes that follow before the text: 18 for the links and 1 for the delay
    // make 19, and two dates of two bytes make 23.
    b.push_back(mitDatum ? 23 : 19);
    b.insert(b.end(), links.begin(), links.end());
    b.push_back(satz.MovieDelay);
    if (mitDatum) {
        put16(b, satz.DatumVon);
        put16(b, satz.DatumBis);
    }

    // A row stops at 0x1B, with or without the top bit, and then gets 0x80 as its end mark; a full
    // row of 40 gets none. Text bytes are kept below 0x80, so none of them can pass for that mark.
    for (std::size_t zeile = 0; zeile < 23; ++zeile) {
        std::size_t n = 0;
        for (; n < 40; ++n) {
            const std::uint8_t c = satz.Text[zeile * 40 + n];
            if ((c & 0x7F) == 0x1B) break;
            b.push_back(c > 0xA0 ? 0x20 : static_cast<std::uint8_t>(c & 0x7F));
        }
        if (n < 40) b.push_back(0x80);
    }
    if (e.flofAn && satz.FlofZeile[0] != 0) b.insert(b.end(), satz.FlofZeile.begin(), satz.FlofZeile.end());
    b.push_back(kTafelEnde);
    return b;
}

// A file can be written and still carry a message, for instance when a page could not be loaded,
// so geschrieben alone tells whether the file is there. The first message is kept over later ones.
LadeErgebnis LadedateiSchreiben(const fs::path& seitenDatei, const LinkEinstellungen& e, std::uint16_t kundenNr) {
    LadeErgebnis ergebnis;
    devicelink::TLkTafelDatei datei;
    if (!datei.Open(fs::path(seitenDatei).replace_extension(".ZTW"))) {
        ergebnis.fehler = datei.FehlerText;
        return ergebnis;
    }
    // A rebuilt index that could not be written is worth telling.
    ergebnis.fehler = datei.FehlerText;

    // Positions count from 1 as in the index; slot 0 stays unused, which matches the first
    // position 1 given to LinkZiele.
    std::vector<std::uint16_t> seiten(static_cast<std::size_t>(datei.TopEintrag) + 1, 0);
    for (int i = 1; i <= datei.TopEintrag; ++i) seiten[static_cast<std::size_t>(i)] = datei.Index[static_cast<std::size_t>(i)].TafelNr;
    int letzte = datei.LetzterEintrag;
    while (letzte > 1 && seiten[static_cast<std::size_t>(letzte)] > 900) --letzte;
    letzte = std::max(letzte, 1);

    std::vector<std::uint8_t> out(kLadeKopfGroesse, 0);
    std::string kopf = e.kopfText.substr(0, 18);
    out.push_back(static_cast<std::uint8_t>(kopf.size()));
    for (const char c : kopf) out.push_back(tt::AnsiToTeletextChar(static_cast<std::uint8_t>(c)));
    const auto param = parameterBlock(e);
    out.insert(out.end(), param.begin(), param.end());

    std::uint16_t anzahl = 0;
    std::uint16_t version = 0;
    // Loads entry n and appends its page part; false when the page could not
    // be read or was refused.
    const auto tafel = [&](int n) {
        if (!datei.LadeEintrag(n)) {
            if (ergebnis.fehler.empty()) ergebnis.fehler = datei.FehlerText;
            return false;
        }
        // LadeLinks may change this copy, while datei.Tafel must stay as loaded for the walk
        // below.
        tt::TafelSatz satz = datei.Tafel;
        version = satz.Version;
        int basis = n;
        // A further frame has an extended number, so its links are worked out from the position of
        // the page it belongs to; if that page is not in the index, the frame's own position
        // stands.
        if (satz.TafelNr >= tt::kTafelErweiterung) {
            for (int i = 1; i <= datei.LetzterEintrag; ++i) {
                if (seiten[static_cast<std::size_t>(i)] == (satz.TafelNr & 0xFFF)) {
                    basis = i;
                    break;
                }
            }
        }
        const auto links = LadeLinks(satz, LinkZiele{seiten, 1, basis, letzte}, e.flofAn);
        const auto teil = LadeTafel(satz, links, e);
        if (!teil) return false;
        out.insert(out.end(), teil->begin(), teil->end());
        ++anzahl;
        return true;
    };
    for (int n = 1; n <= datei.TopEintrag; ++n) {
        // Extended entries are passed over here; the inner loop picks them up behind their page.
        if (datei.Index[static_cast<std::size_t>(n)].TafelNr > 999) continue;
        // A page that fails ends the walk, but those before it are still written.
        if (!tafel(n)) break;
        if (!(datei.Tafel.Flags & tt::flag::MovieSeite)) continue;
        // The further frames of a generated movie page follow it; one that
        // fails ends only the frames.
        const auto erweiterung = static_cast<std::uint16_t>(datei.Tafel.TafelNr | tt::kTafelErweiterung);
        for (int m = n + 1; m <= datei.TopEintrag; ++m) {
            if (datei.Index[static_cast<std::size_t>(m)].TafelNr == erweiterung && !tafel(m)) break;
        }
    }
    // Closing writes the page file's index; what it reports stays visible.
    datei.Close();
    if (ergebnis.fehler.empty()) ergebnis.fehler = datei.FehlerText;

    out.push_back(kLadeEnde);
    const auto k = LadeKopf(kundenNr, version, anzahl, LadeFlags(e.flofAn, e.geraeteArt));
    std::copy(k.begin(), k.end(), out.begin());
    const fs::path dat = fs::path(seitenDatei).replace_extension(".dat");
    if (auto w = platform::writeFileAtomic(dat, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()));
        !w) {
        if (ergebnis.fehler.empty()) ergebnis.fehler = "Cannot write " + dat.string() + ": " + w.error().text;
        return ergebnis;
    }
    ergebnis.geschrieben = true;
    return ergebnis;
}

}  // namespace kavro::kavrolink
