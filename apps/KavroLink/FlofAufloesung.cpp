#include "apps/KavroLink/FlofAufloesung.h"

namespace kavro::kavrolink {

namespace {

// Target position of placeholder `l` (1..4).
int ziel(int l, const LinkZiele& z) {
    const auto seite = [&](int p) { return z.seiten[static_cast<std::size_t>(p)] & 0xFFF; };
    const auto hundert = [&](int p) { return seite(p) / 100; };
    const int c = seite(z.basis);
    switch (l) {
        case 1:
        case 3:
            // Forward to the next page (1) or hundred (3); past the last
            // reachable page the links wrap to the first position.
            for (int p = z.basis + 1;; ++p) {
                if (p > z.letzte) return z.erste;
                if (l == 1 ? seite(p) != c : hundert(p) != c / 100) return p;
            }
        case 2: {
            int p = z.basis;
            while (p >= z.erste && seite(p) == c) --p;
            return p < z.erste ? z.letzte : p;
        }
        default: {
            int p = z.basis;
            while (p >= z.erste && hundert(p) == c / 100) --p;
            if (p < z.erste) return z.letzte;
            const int h = hundert(p);
            while (p >= z.erste && hundert(p) == h) --p;
            return p + 1;
        }
    }
}

}  // namespace

void LinksAufloesen(teletext::FlofLinks& links, const LinkZiele& z) {
    for (auto& slot : links) {
        const std::uint16_t l = slot.TafelNr;
        slot.UnterNr = l > 99 ? 0 : static_cast<std::uint8_t>((l & 0xFF) | 0x80);
        if (l >= 1 && l <= 4) {
            slot.TafelNr = static_cast<std::uint16_t>(z.seiten[static_cast<std::size_t>(ziel(l, z))] & 0xFFF);
        } else if (l == 5) {
            slot.TafelNr = 0;
        } else if (l == 6) {
            slot.TafelNr = 100;
        }
    }
}

void FlofErgaenzen(teletext::TafelSatz& satz, std::uint8_t tlg, std::uint8_t folge) {
    if (satz.FlofLink[0].TafelNr == 0 || satz.FlofZeile[0] == 0) {
        const auto vorgabe = teletext::MakeFlofRow(tlg, folge);
        satz.FlofZeile = vorgabe.zeile;
        satz.FlofLink = vorgabe.links;
    }
    // A record without layout takes the defaults, also when its row and
    // links were there.
    if (satz.FlofTlg == 0) {
        satz.FlofTlg = tlg;
        satz.FlofFolge = folge;
    }
}

}  // namespace kavro::kavrolink
