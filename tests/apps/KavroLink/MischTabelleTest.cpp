// The mixing table's insert and replace rules, the date filter and the
// resolution of FLOF link placeholders.
#include "apps/KavroLink/FlofAufloesung.h"
#include "apps/KavroLink/MischTabelle.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "apps/KavroLink/SeitenMischung.h"

#include <gtest/gtest.h>

#include <tuple>

namespace kavro::kavrolink {
namespace {

using test::seite;
namespace tt = teletext;

// Page, sub-page and source of a table entry.
using Zeile = std::tuple<int, int, int>;

// Checks the mixing rules directly on records in memory, without files or the interpreter. Each
// mixing case passes its sources through the date filter into a fresh table and compares the page,
// sub-page and source of what remains. Further tests cover record numbering, a full table, the
// resolution of link placeholders against a fixed page list, the completion of FLOF data and the
// splitting of a formula into paths. Sources count from 1, records within a source from 0.
struct MischFall {
    const char* name;
    std::vector<std::vector<tt::TafelSatz>> quellen;
    bool datumFilter;
    std::vector<Zeile> erwartet;
};

// Packed as year since 1980, month and day in 7, 4 and 5 bits: 45, 4 and 13. The year is on top,
// so plain number comparison follows the calendar and kHeute + 1 is the next day.
constexpr std::uint16_t kHeute = 0x5A8D;  // 13.04.2025

// Feeds the sources in formula order, which decides who wins, since a later source replaces an
// earlier one. A record refused by SatzZulassen never reaches the table, but it still uses up its
// record number.
std::vector<Zeile> mische(const MischFall& f) {
    MischTabelle t;
    for (std::size_t q = 0; q < f.quellen.size(); ++q) {
        for (std::size_t n = 0; n < f.quellen[q].size(); ++n) {
            const auto& s = f.quellen[q][n];
            if (SatzZulassen(s, f.datumFilter, kHeute)) {
                t.aufnehmen(static_cast<int>(q + 1), static_cast<std::uint32_t>(n), tt::WriteTafelSatz(s));
            }
        }
    }
    std::vector<Zeile> z;
    for (const auto& e : t.eintraege()) z.emplace_back(e.index.TafelNr, e.index.UnterNr, e.quelle);
    return z;
}

class MischRegeln : public ::testing::TestWithParam<MischFall> {};

TEST_P(MischRegeln, Tabelle) { EXPECT_EQ(mische(GetParam()), GetParam().erwartet); }

// A later source replaces a page with its whole set of sub-pages: 200.01 to 200.03 followed by a
// source with only 200.02 leaves 200.02 alone. Sorting goes by the full number, so 0x1000 | 150
// (4246) comes after 300. Page 30000 is the highest number kept here; 30001 falls out even without
// the deleted flag. Both ends of the date range count as valid, so 103, from today to today,
// stays, while 104 starts tomorrow and 105 ended yesterday.
INSTANTIATE_TEST_SUITE_P(
    Faelle, MischRegeln,
    ::testing::Values(
        MischFall{"ZweiteQuelleGewinnt", {{seite(100)}, {seite(100)}}, false, {{100, 0, 2}}},
        MischFall{"UnterseitenSatzWirdErsetzt",
                  {{seite(200, 1), seite(200, 2), seite(200, 3)}, {seite(200, 2)}}, false, {{200, 2, 2}}},
        MischFall{"UnterseitenErsetzenEinzelseite",
                  {{seite(300)}, {seite(300, 1), seite(300, 2)}}, false, {{300, 1, 2}, {300, 2, 2}}},
        MischFall{"EinzelseiteErsetztUnterseiten",
                  {{seite(400, 1), seite(400, 2), seite(400, 3)}, {seite(400)}}, false, {{400, 0, 2}}},
        // Without a common sub-page the later source's set still replaces the earlier one.
        MischFall{"FremdeUnterseitenErsetzenDenSatz",
                  {{seite(500, 1), seite(500, 2), seite(501)}, {seite(500, 5), seite(500, 6)}}, false,
                  {{500, 5, 2}, {500, 6, 2}, {501, 0, 1}}},
        MischFall{"ErsteQuelleWirdSortiert",
                  {{seite(300), seite(100, 2), seite(0x1000 | 150), seite(150), seite(100, 1)}}, false,
                  {{100, 1, 1}, {100, 2, 1}, {150, 0, 1}, {300, 0, 1}, {0x1000 | 150, 0, 1}}},
        MischFall{"GeloeschteSeitenFallenWeg",
                  {{seite(100), seite(32000, 0, tt::flag::Geloescht), seite(30001), seite(30000)}}, false,
                  {{100, 0, 1}, {30000, 0, 1}}},
        MischFall{"DatumFilter",
                  {{seite(101, 0, 0, 0, 0xFFFF), seite(102, 0, 0, 0, 0), seite(103, 0, 0, kHeute, kHeute),
                    seite(104, 0, 0, kHeute + 1, 0xFFFF), seite(105, 0, 0, 0, kHeute - 1)}},
                  true, {{101, 0, 1}, {103, 0, 1}}},
        MischFall{"OhneDatumFilterZaehltKeinDatum",
                  {{seite(102, 0, 0, 0, 0), seite(104, 0, 0, kHeute + 1, 0xFFFF)}}, false,
                  {{102, 0, 1}, {104, 0, 1}}},
        MischFall{"LeereFormel", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MischTabelle, SatzNummernNachQuellen) {
    MischTabelle t;
    t.aufnehmen(1, 0, tt::WriteTafelSatz(seite(300)));
    t.aufnehmen(1, 1, tt::WriteTafelSatz(seite(100)));
    t.aufnehmen(2, 7, tt::WriteTafelSatz(seite(200)));
    // Has to follow the last aufnehmen(), since the numbers depend on everything in the table.
    // Source 1 comes first in page order (100 gets 0, 300 gets 1), then source 2 (200 gets 2). The
    // source's own record number, such as 7, is left alone.
    t.satzNummernVergeben();
    std::vector<std::tuple<int, int, int, int>> ist;  // page, record in merged file, source, record in source
    for (const auto& e : t.eintraege()) {
        ist.emplace_back(e.index.TafelNr, e.index.SatzNr, e.index.DateiNr, e.index.QuellSatzNr);
    }
    const std::vector<std::tuple<int, int, int, int>> soll{{100, 0, 1, 1}, {200, 2, 2, 7}, {300, 1, 1, 0}};
    EXPECT_EQ(ist, soll);
}

// Two different pages more than there are places: the surplus is not stored but still counted, so
// anzahl() can exceed the number of entries.
TEST(MischTabelle, VolleTabelleZaehltWeiter) {
    MischTabelle t;
    const std::size_t mehr = MischTabelle::kPlaetze + 2;
    for (std::size_t i = 0; i < mehr; ++i) {
        t.aufnehmen(1, static_cast<std::uint32_t>(i), tt::WriteTafelSatz(seite(static_cast<std::uint16_t>(100 + i))));
    }
    EXPECT_EQ(t.eintraege().size(), MischTabelle::kPlaetze);
    EXPECT_EQ(t.anzahl(), mehr);
}

// Placeholder resolution over the positions 0..6 (Last at position 5).
struct LinkFall {
    // Position in the page list, not a page number: 1 is the first of the two entries for page
    // 101.
    int basis;
    std::uint16_t platzhalter;
    std::uint16_t seite;
    // A resolved link carries 0x80 plus the placeholder's number, so placeholder 3 gives 0x83. A
    // real page number gives 0.
    std::uint8_t unter;
};

class LinkPlatzhalter : public ::testing::TestWithParam<LinkFall> {};

TEST_P(LinkPlatzhalter, Ziel) {
    static const std::vector<std::uint16_t> seiten{100, 101, 101, 150, 210, 899, 950};
    const auto& f = GetParam();
    tt::FlofLinks links{};
    links[0] = {f.platzhalter, 0};
    // The last position is 5, so page 950 at position 6 is out of reach: from 899 the next page is
    // 100.
    LinksAufloesen(links, LinkZiele{seiten, 0, f.basis, 5});
    EXPECT_EQ(links[0].TafelNr, f.seite);
    EXPECT_EQ(links[0].UnterNr, f.unter);
}

// From page 101 at position 1, placeholder 1 gives 150, 2 the page before (100) and 3 the first
// page of the next hundred (210). Placeholder 4 from 210 gives 100, the first entry of the hundred
// before, not its nearest page 150. Numbers 0 and 7 keep their value but still get the 0x80 mark.
INSTANTIATE_TEST_SUITE_P(Faelle, LinkPlatzhalter,
                         ::testing::Values(
                             // next page skips the sub-pages of the page itself
                             LinkFall{1, 1, 150, 0x81}, LinkFall{1, 2, 100, 0x82}, LinkFall{1, 3, 210, 0x83},
                             // previous hundred before the first: the page at Last
                             LinkFall{1, 4, 899, 0x84}, LinkFall{1, 5, 0, 0x85}, LinkFall{1, 6, 100, 0x86},
                             // page 899 wraps to the first page of the table
                             LinkFall{5, 1, 100, 0x81}, LinkFall{5, 2, 210, 0x82}, LinkFall{5, 3, 100, 0x83},
                             LinkFall{5, 4, 210, 0x84},
                             // first entry of the hundred before
                             LinkFall{4, 4, 100, 0x84}, LinkFall{4, 2, 150, 0x82},
                             LinkFall{0, 2, 899, 0x82}, LinkFall{0, 4, 899, 0x84},
                             // real pages and other numbers stay
                             LinkFall{1, 150, 150, 0}, LinkFall{1, 7, 7, 0x87}, LinkFall{1, 0, 0, 0x80}));

TEST(FlofErgaenzen, NurOhneLinksOderZeile) {
    auto mitFlof = seite(100);
    const auto vorgabe = tt::MakeFlofRow(2, 0);
    mitFlof.FlofTlg = 2;
    mitFlof.FlofZeile = vorgabe.zeile;
    mitFlof.FlofLink = vorgabe.links;
    // 333 differs from the template's link, so a record refilled by mistake would show.
    mitFlof.FlofLink[0].TafelNr = 333;
    auto unveraendert = mitFlof;
    FlofErgaenzen(unveraendert, 1, 1);
    EXPECT_EQ(unveraendert, mitFlof);

    auto ohne = seite(100);
    // Nothing is set in this record, so layout, order, row and links all come from the defaults.
    FlofErgaenzen(ohne, 3, 1);
    EXPECT_EQ(ohne.FlofZeile, tt::FlofVorlage(3, 1));
    EXPECT_EQ(ohne.FlofLink, tt::MakeFlofRow(3, 1).links);
    EXPECT_EQ(ohne.FlofTlg, 3);
    EXPECT_EQ(ohne.FlofFolge, 1);

    // A record with a layout keeps it; only row and links are filled.
    auto ohneZeile = mitFlof;
    // The new row comes from the default layout 1, while the record's own layout number 2 stays as
    // it is.
    ohneZeile.FlofZeile.fill(0);
    FlofErgaenzen(ohneZeile, 1, 0);
    EXPECT_EQ(ohneZeile.FlofZeile, tt::FlofVorlage(1, 0));
    EXPECT_EQ(ohneZeile.FlofTlg, 2);

    // A record without layout takes the defaults even with row and links.
    auto ohneLayout = mitFlof;
    ohneLayout.FlofTlg = 0;
    ohneLayout.FlofFolge = 0;
    FlofErgaenzen(ohneLayout, 3, 1);
    EXPECT_EQ(ohneLayout.FlofTlg, 3);
    EXPECT_EQ(ohneLayout.FlofFolge, 1);
    EXPECT_EQ(ohneLayout.FlofZeile, mitFlof.FlofZeile);
    EXPECT_EQ(ohneLayout.FlofLink, mitFlof.FlofLink);
}

// Blanks around a name are dropped. An empty formula still gives one source with an empty name,
// not an empty list. Backslashes become slashes, and ".ZTW" is appended to each name.
TEST(Mischformel, QuellenUndPfade) {
    EXPECT_EQ(FormelQuellen("a+ b +c"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(FormelQuellen(""), (std::vector<std::string>{""}));
    // Names without a folder lie in the page folder; paths keep theirs.
    EXPECT_EQ(QuellPfad("nichtda"), std::filesystem::path("KAVROPAGE/nichtda.ZTW"));
    EXPECT_EQ(QuellPfad("..\\x\\nichtda"), std::filesystem::path("../x/nichtda.ZTW"));
    EXPECT_EQ(QuellPfad("/x/nichtda"), std::filesystem::path("/x/nichtda.ZTW"));
}

}  // namespace
}  // namespace kavro::kavrolink
