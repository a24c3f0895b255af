// The mixing table: the pages that a mixing formula gives, one entry per
// page and sub-page, in ascending order of page number and sub-page.
//
// Pages of the first source are inserted after the entries of their page
// with a lower sub-page. A page of a later source replaces what earlier
// sources gave its page: the first entry with the same sub-page, or a single
// page where a sub-page comes, or a sub-page where a single page comes, is
// overwritten; a single page that overwrote a sub-page removes the other
// sub-pages of its page, and a sub-page that overwrote removes the other
// sub-pages of its page from earlier sources. Otherwise it is inserted.
#pragma once

#include "teletext/MischIndex.h"
#include "teletext/TafelSatz.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kavro::kavrolink {

struct MischEintrag {
    teletext::MischIndexSatz index;   // what the merged index holds of the page
    int quelle = 0;                   // source in the formula, 1-based
    teletext::TafelSatzBytes satz{};  // the source record as read
};

// True when a record takes part in the mixing: a live page number (30,000 or
// below) and, with the date filter, today within valid-from..valid-to.
bool SatzZulassen(const teletext::TafelSatz& satz, bool datumFilter, std::uint16_t heute);

class MischTabelle {
public:
    // The table holds at most this many entries.
    static constexpr std::size_t kPlaetze = teletext::kMischIndexMax;

    // Takes record `satzNr` (0-based) of source `quelle` (1-based).
    void aufnehmen(int quelle, std::uint32_t satzNr, const teletext::TafelSatzBytes& bytes);

    // Entries, plus the pages that found no room in a full table.
    std::size_t anzahl() const { return eintraege_.size() + ueberlauf_; }
    const std::vector<MischEintrag>& eintraege() const { return eintraege_; }
    std::vector<MischEintrag>& eintraege() { return eintraege_; }

    // Record numbers in the merged page file: the pages of source 1 first,
    // then those of source 2 ..., each in table order.
    void satzNummernVergeben();

private:
    void einfuegen(MischEintrag eintrag);

    std::vector<MischEintrag> eintraege_;
    std::size_t ueberlauf_ = 0;
};

}  // namespace kavro::kavrolink
