/*
 * Builds the sorted list of pages that a mixing formula yields. Records are handed to aufnehmen
 * one at a time, and it decides from the source number whether a record is simply inserted or
 * displaces entries of earlier sources, so sources must arrive in ascending order. SatzZulassen is
 * a separate test that the table does not apply itself. Once the last record is in,
 * satzNummernVergeben numbers the entries that survived.
 */
#include "apps/KavroLink/MischTabelle.h"

#include <algorithm>

namespace kavro::kavrolink {

namespace tt = teletext;

bool SatzZulassen(const tt::TafelSatz& satz, bool datumFilter, std::uint16_t heute) {
    if (satz.TafelNr > 30000) return false;
    return !datumFilter || (satz.DatumVon <= heute && heute <= satz.DatumBis);
}

// Keeps the list sorted by page, then sub-page. An entry with equal numbers goes in front of the
// one already there. The limit applies only here; replacing an entry in aufnehmen works in a full
// table too.
void MischTabelle::einfuegen(MischEintrag e) {
    if (eintraege_.size() >= kPlaetze) {
        // Counted, so that the formula is refused as giving too many pages.
        ++ueberlauf_;
        return;
    }
    const auto p = e.index.TafelNr;
    const auto s = e.index.UnterNr;
    const auto pos = std::find_if(eintraege_.begin(), eintraege_.end(), [&](const MischEintrag& x) {
        return x.index.TafelNr > p || (x.index.TafelNr == p && x.index.UnterNr >= s);
    });
    eintraege_.insert(pos, std::move(e));
}

void MischTabelle::aufnehmen(int quelle, std::uint32_t satzNr, const tt::TafelSatzBytes& bytes) {
    const tt::TafelSatz satz = tt::ReadTafelSatz(bytes);
    MischEintrag e;
    e.index.TafelNr = satz.TafelNr;
    e.index.UnterNr = satz.UnterNr;
    e.index.Flags = satz.Flags;
    e.index.Titel = satz.Titel;
    e.index.DateiNr = static_cast<std::uint8_t>(quelle);
    e.index.QuellSatzNr = satzNr;
    e.index.DatumVon = satz.DatumVon;
    e.index.DatumBis = satz.DatumBis;
    e.quelle = quelle;
    e.satz = bytes;
    // The first source has nothing to displace, so its duplicates all stay.
    if (quelle <= 1) {
        einfuegen(std::move(e));
        return;
    }

    const auto p = satz.TafelNr;
    const auto s = satz.UnterNr;
    const auto vonP = [&](const MischEintrag& x) { return x.index.TafelNr == p; };
    auto erster = std::find_if(eintraege_.begin(), eintraege_.end(), vonP);
    auto treffer = std::find_if(erster, eintraege_.end(), [&](const MischEintrag& x) {
        if (x.index.TafelNr != p) return false;
        const auto u = x.index.UnterNr;
        return u == s || (s != 0 && u == 0) || (s == 0 && u != 0);
    });
    if (treffer == eintraege_.end()) {
        // A sub-page of a later source replaces the sub-page set an earlier
        // source gave this page, even when no sub-page number matches.
        if (s != 0)
            std::erase_if(eintraege_, [&](const MischEintrag& x) {
                // Erasing first can free places for the insertion below. It also invalidates
                // `erster` and `treffer`, which must not be used after it.
                return x.index.TafelNr == p && x.index.UnterNr != 0 && x.quelle < quelle;
            });
        einfuegen(std::move(e));
        return;
    }
    // Has to be read before the next line overwrites the entry.
    const bool warUnterseite = treffer->index.UnterNr != 0;
    *treffer = std::move(e);
    const auto stelle = static_cast<std::size_t>(treffer - eintraege_.begin());
    // Only the entries of page P can go; they stand together.
    const auto anfang = static_cast<std::size_t>(erster - eintraege_.begin());
    std::size_t ende = anfang;
    while (ende < eintraege_.size() && eintraege_[ende].index.TafelNr == p) ++ende;
    std::size_t w = anfang;
    for (std::size_t i = anfang; i < ende; ++i) {
        const MischEintrag& x = eintraege_[i];
        const bool andereUnterseite = i != stelle && x.index.UnterNr != 0;
        // If source 1 gave sub-pages 1, 2 and 3 and source 2 brings 2, then 1 and 3 go; a later 3
        // from source 2 is inserted beside it. For s == 0 the hit is the page's first entry, so i
        // > stelle covers all its others.
        const bool weg = andereUnterseite && (s == 0 ? warUnterseite && i > stelle : x.quelle < quelle);
        if (!weg) {
            if (w != i) eintraege_[w] = std::move(eintraege_[i]);
            ++w;
        }
    }
    eintraege_.erase(eintraege_.begin() + static_cast<std::ptrdiff_t>(w),
                     eintraege_.begin() + static_cast<std::ptrdiff_t>(ende));
}

// Entries with sources 1, 2, 1 in table order get the numbers 0, 2, 1. Later calls of aufnehmen
// would leave these numbers out of date.
void MischTabelle::satzNummernVergeben() {
    int hoechste = 0;
    for (const auto& e : eintraege_) hoechste = std::max(hoechste, e.quelle);
    std::uint16_t naechster = 0;
    for (int q = 1; q <= hoechste; ++q) {
        for (auto& e : eintraege_) {
            if (e.quelle == q) e.index.SatzNr = naechster++;
        }
    }
}

}  // namespace kavro::kavrolink
