/*
 * Turns a list of source names into one merged set of teletext pages and writes it to disk.
 * Mischen maps each name to a path, reads fixed-size records from it, and puts those that pass the
 * date filter into a table that lives for one run. Once the count is within the limit, the table
 * gives out record numbers, and the output step depends on them. Index mode then writes a filtered
 * index, while page mode serialises the table twice, first as a verbatim copy and then with FLOF
 * links worked out. Failures come back in the result or go to the protocol callback.
 */
#include "apps/KavroLink/SeitenMischung.h"

#include "apps/KavroLink/FlofAufloesung.h"
#include "platform/Files.h"
#include "teletext/MischIndex.h"
#include "teletext/TafelIndex.h"

#include <algorithm>
#include <fstream>

namespace kavro::kavrolink {

namespace fs = std::filesystem;
namespace tt = teletext;

namespace {

std::string ohneRandBlanks(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    // A name of blanks only becomes empty here; going on would call substr with npos, which
    // throws.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

fs::path mitEndung(fs::path p, const char* endung) { return p.replace_extension(endung); }

platform::Result<void> schreibeDatei(const fs::path& pfad, const std::vector<std::uint8_t>& bytes) {
    return platform::writeFileAtomic(pfad, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The merged page file: one record per entry, FLOF completed and link
// placeholders resolved against the table when FLOF is on.
std::vector<std::uint8_t> seitenDatei(const std::vector<MischEintrag>& tabelle, const MischAuftrag& a,
                                      bool flof) {
    // Output records in source order, each pointing at its table position.
    std::vector<std::size_t> ausgabe(tabelle.size());
    // SatzNr must run from 0 to size - 1 without gaps or repeats, because it is used as an index
    // here. With SatzNr 2, 0, 1 at table positions 0, 1, 2, ausgabe becomes 1, 2, 0.
    for (std::size_t i = 0; i < tabelle.size(); ++i) ausgabe[tabelle[i].index.SatzNr] = i;

    std::vector<std::uint16_t> seiten;
    seiten.reserve(tabelle.size());
    for (const auto& e : tabelle) seiten.push_back(e.index.TafelNr);
    int letzte = 0;
    // Searching from the end finds the last table position whose number, without its top three
    // bits, is at most 899. Masked numbers 100, 200, 1000 give letzte = 1; with no match it stays
    // 0.
    for (int p = static_cast<int>(seiten.size()) - 1; p >= 0; --p) {
        if ((seiten[static_cast<std::size_t>(p)] & 0x1FFF) <= 899) {
            letzte = p;
            break;
        }
    }

    std::vector<std::uint8_t> bytes;
    bytes.reserve(tabelle.size() * tt::kTafelSatzGroesse);
    for (const std::size_t pos : ausgabe) {
        const MischEintrag& e = tabelle[pos];
        if (!flof) {
            bytes.insert(bytes.end(), e.satz.begin(), e.satz.end());
            continue;
        }
        tt::TafelSatz satz = tt::ReadTafelSatz(e.satz);
        FlofErgaenzen(satz, a.flofTlg, a.flofFolge);
        // Link bases are positions in seiten, so this takes the table position and not the output
        // position.
        int basis = static_cast<int>(pos);
        if (satz.TafelNr >= tt::kTafelErweiterung) {
            // A further frame of a movie page links like its page.
            const auto it = std::find_if(seiten.begin(), seiten.end(),
                                         [&](std::uint16_t s) { return (s & 0x1FFF) == (satz.TafelNr & 0xFFF); });
            // Without a matching page in the table, the frame keeps its own position as base.
            if (it != seiten.end()) basis = static_cast<int>(it - seiten.begin());
        }
        LinksAufloesen(satz.FlofLink, LinkZiele{seiten, 0, basis, letzte});
        const auto neu = tt::WriteTafelSatz(satz);
        bytes.insert(bytes.end(), neu.begin(), neu.end());
    }
    return bytes;
}

}  // namespace

std::size_t MischGrenze(std::size_t maxTafeln) {
    // Staying one below the number of index places holds even when the setting is larger.
    return std::min<std::size_t>(maxTafeln, tt::kIndexPlaetze - 1);
}

std::vector<std::string> FormelQuellen(const std::string& senden) {
    std::vector<std::string> quellen;
    std::size_t anfang = 0;
    while (true) {
        const auto plus = senden.find('+', anfang);
        // On the last name plus is npos, and substr cuts the oversized length to the rest of the
        // string. "a + b" gives "a" and "b"; an empty formula gives one empty name.
        quellen.push_back(ohneRandBlanks(senden.substr(anfang, plus - anfang)));
        if (plus == std::string::npos) break;
        anfang = plus + 1;
    }
    return quellen;
}

fs::path OhneFallFinden(const fs::path& pfad) {
    std::error_code ec;
    if (fs::exists(pfad, ec)) return pfad;
    fs::path ergebnis = pfad.root_path();
    for (const auto& teil : pfad.relative_path()) {
        // A relative path starts with an empty result, so its first part is looked up in the
        // current folder and the result stays relative.
        const fs::path ordner = ergebnis.empty() ? fs::path(".") : ergebnis;
        const auto gefunden = platform::findNoCase(ordner, teil.string());
        // One part without a match discards the parts already corrected, so the caller gets the
        // path as it was written.
        if (!gefunden) return pfad;
        ergebnis = ergebnis.empty() ? gefunden->filename() : ergebnis / gefunden->filename();
    }
    return ergebnis;
}

fs::path QuellPfad(const std::string& name) {
    std::string pfad = name;
    if (pfad.find_first_of("\\/") != std::string::npos) {
        // "Sub\News" becomes "Sub/News.ZTW", while a plain "News" becomes "KAVROPAGE/News.ZTW".
        std::replace(pfad.begin(), pfad.end(), '\\', '/');
        pfad += ".ZTW";
    } else {
        pfad = "KAVROPAGE/" + pfad + ".ZTW";
    }
    return OhneFallFinden(pfad);
}

MischErgebnis Mischen(const MischAuftrag& a, const std::function<void(const std::string&)>& protokoll) {
    MischTabelle tabelle;
    for (std::size_t q = 0; q < a.quellen.size(); ++q) {
        const fs::path pfad = QuellPfad(a.quellen[q]);
        std::ifstream in;
        std::error_code ec;
        if (!fs::is_directory(pfad, ec)) in.open(pfad, std::ios::binary);
        if (!in) {
            protokoll("Datei " + pfad.string() + " nicht gefunden! Überprüfen Sie Ihre Mischformel!");
            // Pages taken from earlier sources stay in the table and still go into the output.
            break;
        }
        tt::TafelSatzBytes bytes{};
        // n also counts records the filter rejects, so it remains the record's position in its
        // source. A short record at the end fails the read and is dropped.
        for (std::uint32_t n = 0; in.read(reinterpret_cast<char*>(bytes.data()), bytes.size()); ++n) {
            if (SatzZulassen(tt::ReadTafelSatz(bytes), a.datumFilter, a.heute)) {
                tabelle.aufnehmen(static_cast<int>(q + 1), n, bytes);
            }
        }
    }

    MischErgebnis ergebnis;
    ergebnis.anzahl = tabelle.anzahl();
    // Above the limit nothing is written and fehler stays empty; the caller can tell this case by
    // anzahl.
    if (ergebnis.anzahl > MischGrenze(a.maxTafeln)) return ergebnis;
    // Has to come before seitenDatei, which orders its output by these numbers.
    tabelle.satzNummernVergeben();
    const auto& eintraege = tabelle.eintraege();

    if (a.modus == MischModus::Index) {
        std::vector<tt::MischIndexSatz> kanalbilder;
        for (const auto& e : eintraege) {
            if (e.index.Flags & tt::flag::Kanalbild) kanalbilder.push_back(e.index);
        }
        const fs::path idk = mitEndung(a.ausgabe, ".IDK");
        if (auto r = schreibeDatei(idk, tt::WriteMischIndexBytes(kanalbilder)); !r) {
            ergebnis.fehler = "Cannot write " + idk.string() + ": " + r.error().text;
            return ergebnis;
        }
        ergebnis.geschrieben = true;
        return ergebnis;
    }

    // The copy keeps the pages as the sources hold them.
    const fs::path flo = mitEndung(a.ausgabe, ".FLO");
    if (auto r = schreibeDatei(flo, seitenDatei(eintraege, a, false)); !r) {
        ergebnis.fehler = "Cannot write " + flo.string() + ": " + r.error().text;
        return ergebnis;
    }
    const bool flof = a.flofAn && !eintraege.empty();
    // The copy is already on disk at this point, so a failure here leaves a new ".FLO" although
    // geschrieben stays false.
    if (auto r = schreibeDatei(a.ausgabe, seitenDatei(eintraege, a, flof)); !r) {
        ergebnis.fehler = "Cannot write " + a.ausgabe.string() + ": " + r.error().text;
        return ergebnis;
    }
    ergebnis.geschrieben = true;
    return ergebnis;
}

}  // namespace kavro::kavrolink
