// The device load file byte for byte: a two-page file worked out by hand,
// the pages the device refuses, FLOF off, dates, movie frames and the flags.
#include "apps/KavroLink/Ladedatei.h"
#include "apps/KavroLink/LinkTestHilfen.h"
#include "apps/KavroLink/MischTestHilfen.h"
#include "teletext/ZtDef.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavro::kavrolink {
namespace {

using test::lies;
using test::seite;
using test::TempDir;
namespace tt = teletext;
using Bytes = std::vector<std::uint8_t>;

Bytes alsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
void dazu(Bytes& b, std::initializer_list<int> v) {
    for (int x : v) b.push_back(static_cast<std::uint8_t>(x));
}
void dazu(Bytes& b, std::size_t n, int x) { b.insert(b.end(), n, static_cast<std::uint8_t>(x)); }

class Ladedatei : public ::testing::Test {
protected:
    void SetUp() override {
        tt::ztSettings().Zeichensatz = 0;
        tt::ztSettings().FlofTlgStandard = 1;
        tt::ztSettings().MaxTafeln = 200;
        e_.kopfText = "K\xE4vro";  // Windows-1252 "Kävro"
    }
    // Writes the pages as "t.ZTW" and returns the load file "t.dat".
    Bytes lade(const std::vector<tt::TafelSatz>& saetze, std::uint16_t kunde = 0) {
        test::schreibeSeitenDatei(tmp_.path() / "t.ZTW", saetze);
        const auto r = LadedateiSchreiben(tmp_.path() / "t.ZTW", e_, kunde);
        EXPECT_TRUE(r.geschrieben) << r.fehler;
        EXPECT_EQ(r.fehler, "");
        return alsBytes(lies(tmp_.path() / "t.dat"));
    }
    // Offsets of the page parts, found by walking them.
    static std::vector<std::size_t> teile(const Bytes& b, std::size_t kopfTextLaenge) {
        std::vector<std::size_t> teile;
        std::size_t p = kLadeKopfGroesse + 1 + kopfTextLaenge + 35;
        while (p < b.size() && b[p] != kLadeEnde) {
            teile.push_back(p);
            p += 6;
            p += 1 + b[p];  // link block
            for (int zeile = 0; zeile < 23; ++zeile) {
                int n = 0;
                while (n < 40 && b[p] != 0x80) ++p, ++n;
                if (n < 40) ++p;
            }
            if (b[p] != kTafelEnde) p += 40;  // FLOF row
            EXPECT_EQ(b[p], kTafelEnde);
            ++p;
        }
        return teile;
    }
    // Page numbers (BCD) of the page parts.
    static std::vector<int> seitenIn(const Bytes& b, std::size_t kopfTextLaenge) {
        std::vector<int> seiten;
        for (const auto p : teile(b, kopfTextLaenge)) seiten.push_back(b[p] | (b[p + 1] << 8));
        return seiten;
    }

    test::ZtSettingsSichern sichern_;
    TempDir tmp_;
    LinkEinstellungen e_;
};

TEST_F(Ladedatei, ZweiSeitenVonHandGerechnet) {
    // Page 100.00: channel picture, German, FLOF layout 1 order 0 with the
    // six placeholders, row 1 "AB" then the row-end mark.
    auto a = seite(100, 0, tt::flag::Kanalbild);
    a.Sprache = 0;
    a.FlofTlg = 1;
    a.FlofZeile = tt::FlofVorlage(1, 0);
    a.FlofLink = tt::MakeFlofRow(1, 0).links;
    a.Text[0] = 'A';
    a.Text[1] = 'B';
    a.Text[2] = 0x1B;
    // Page 200.01: English, version 713, movie delay 7, one real link (150)
    // and no FLOF row; row 1 is 40 'x' without a mark; row 2 holds a Tab
    // filler (0xC1), a filler blank (0xA0), a layout colour (0x87) and a
    // generated row-end mark (0x9B).
    auto b = seite(200, 1);
    b.Version = 713;
    b.Sprache = 1;
    b.MovieDelay = 7;
    b.FlofLink[0] = {150, 0};
    for (std::size_t i = 0; i < 40; ++i) b.Text[i] = 'x';
    b.Text[40] = 0xC1;
    b.Text[41] = 0xA0;
    b.Text[42] = 0x87;
    b.Text[43] = 0x9B;

    Bytes soll;
    // File header. Version word: page 200 was read last, 713 = 0x02C9.
    // Flags word: 0x0001 | 0x0008 | 0x4000 | 0x0800 | 0x8000 (FLOF) = 0xC809.
    // Check word: customer 0x1234 ^ count 2 ^ 0xC809 ^ byte 10 (0) = 0xDA3F.
    // Check byte: 0xFF + (C9+02+3F+DA+02+00+00+00+09+C8 = 0x2B7) = 0x03B6;
    // 0xB6 ^ 0x03 = 0xB5.
    dazu(soll, {0, 0, 0, 0, 0xC9, 0x02, 0x3F, 0xDA, 0x02, 0x00, 0, 0, 0x09, 0xC8, 0xB5});
    // Header text "Kävro": length 5, "ä" at its teletext position 0x7B.
    dazu(soll, {5, 'K', 0x7B, 'v', 'r', 'o'});
    // Parameter block: 34, 0x0A, 0, 0, 0, sub-page time 20, 0, FLOF order
    // word 4 (order 1), character set 0, no reload time 0xFFFF, status field
    // (0 and 19 blanks), 1, 0, 0.
    dazu(soll, {34, 0x0A, 0, 0, 0, 20, 0, 4, 0, 0, 0xFF, 0xFF, 0});
    dazu(soll, 19, ' ');
    dazu(soll, {1, 0, 0});

    // Page 100: BCD 0x0100; flags 0x80 (channel picture) | 0x01; sub-page 0;
    // no subtitle; German national option byte 0x80.
    dazu(soll, {0x00, 0x01, 0x81, 0, 0, 0x80});
    // Link block, length 19. The index is 100 (entry 1), 200 (entry 2);
    // Last = entry 2. 1: next page 200; 2: before 100 lies nothing, so Last,
    // 200; 3: next hundred 200; 4: before hundred 1 nothing, Last, 200;
    // 5: page 0, outside 100..899, three zeros; 6: 100. Sub-page of a
    // placeholder i is 0x80 | i.
    dazu(soll, {19, 0x00, 0x02, 0x81, 0x00, 0x02, 0x82, 0x00, 0x02, 0x83, 0x00, 0x02, 0x84, 0, 0, 0, 0x00, 0x01,
                0x86, 0});
    // Rows: "AB" closed by 0x80, then 22 empty rows.
    dazu(soll, {'A', 'B', 0x80});
    dazu(soll, 22, 0x80);
    // FLOF row of layout 1, order 0, then the page end.
    dazu(soll, {1, 29, 6, ' ', ' ', '+', ' ', ' ', ' ', ' ', 2, 29, 4, ' ', ' ', '-', ' ', ' ', ' ', ' ',
                3, 29, 4, ' ', ' ', '>', '>', ' ', ' ', ' ', 6, 29, 4, ' ', ' ', '<', '<', ' ', ' ', ' '});
    dazu(soll, {0x83});

    // Page 200.01: BCD 0x0200; flags 0x40 (sub-page 1..0x7F) | 0x01; sub-page
    // 1; English national option byte 0x00.
    dazu(soll, {0x00, 0x02, 0x41, 1, 0, 0x00});
    // Links: 150 is real (sub-page 0, BCD 0x0150); the empty slots (page 0)
    // are outside 100..899: zeros. Movie delay 7.
    dazu(soll, {19, 0x50, 0x01, 0x00});
    dazu(soll, 15, 0);
    dazu(soll, {7});
    // Row 1: 40 bytes, no closing mark. Row 2: 0xC1 -> blank, 0xA0 -> 0x20,
    // 0x87 -> 0x07, 0x9B ends the row. Then 21 empty rows; no FLOF row.
    dazu(soll, 40, 'x');
    dazu(soll, {0x20, 0x20, 0x07, 0x80});
    dazu(soll, 21, 0x80);
    dazu(soll, {0x83});
    dazu(soll, {0x86});

    EXPECT_EQ(lade({a, b}, 0x1234), soll);
}

TEST_F(Ladedatei, SeiteAb900NurAlsKanalbild) {
    // 950 without the channel-picture flag ends the pages: 960 is not written.
    const auto b = lade({seite(100), seite(950), seite(960, 0, tt::flag::Kanalbild), seite(1500)});
    EXPECT_EQ(seitenIn(b, 5), (std::vector<int>{0x0100}));
    EXPECT_EQ(b[8], 1);  // page count
    const auto c = lade({seite(100), seite(960, 0, tt::flag::Kanalbild)});
    EXPECT_EQ(seitenIn(c, 5), (std::vector<int>{0x0100, 0x0960}));
}

TEST_F(Ladedatei, OhneFlofBleibenDieLinks) {
    e_.flofAn = false;
    auto a = seite(123);
    a.FlofZeile = tt::FlofVorlage(1, 0);
    a.FlofLink = tt::MakeFlofRow(1, 0).links;
    a.FlofLink[5] = {950, 3};
    const auto b = lade({a});
    // Flags word without 0x8000.
    EXPECT_EQ(b[12] | (b[13] << 8), 0x4809);
    const std::size_t links = kLadeKopfGroesse + 6 + 35 + 6;
    EXPECT_EQ(b[links], 19);
    const Bytes roh(b.begin() + links + 1, b.begin() + links + 19);
    EXPECT_EQ(roh, (Bytes{1, 0, 0x81, 2, 0, 0x82, 3, 0, 0x83, 4, 0, 0x84, 5, 0, 0x85, 0xB6, 0x03, 3}));
    // No FLOF row: the 23 empty rows end in the page end.
    EXPECT_EQ(b[links + 20 + 23], kTafelEnde);
}

TEST_F(Ladedatei, GueltigkeitNurMitReloadZeit) {
    const std::uint16_t von = 0x5A21, bis = 0x5B9F;
    const std::size_t links = kLadeKopfGroesse + 6 + 35 + 6;
    auto b = lade({seite(100, 0, 0, von, bis)});
    EXPECT_EQ(b[links], 19);
    EXPECT_EQ(b[kLadeKopfGroesse + 6 + 10] | (b[kLadeKopfGroesse + 6 + 11] << 8), 0xFFFF);

    e_.reloadModus = 3;
    e_.reloadZeit = 0x061E;
    b = lade({seite(100, 0, 0, von, bis)});
    EXPECT_EQ(b[kLadeKopfGroesse + 6 + 10] | (b[kLadeKopfGroesse + 6 + 11] << 8), 0x061E);
    ASSERT_EQ(b[links], 23);
    EXPECT_EQ(Bytes(b.begin() + links + 20, b.begin() + links + 24), (Bytes{0x21, 0x5A, 0x9F, 0x5B}));
    // A page without dates keeps the short block.
    b = lade({seite(100)});
    EXPECT_EQ(b[links], 19);
}

TEST_F(Ladedatei, MovieFramesFolgenIhrerSeite) {
    auto movie = seite(300, 0x81, tt::flag::MovieSeite);
    auto frame1 = seite(0x1000 | 300, 0x82);
    auto frame2 = seite(0x1000 | 300, 0x83);
    // A placeholder in a frame resolves from its page's entry: next page 400.
    frame2.FlofLink[0] = {1, 0};
    frame2.FlofZeile[0] = 1;
    const auto b = lade({frame1, seite(400), movie, frame2, seite(0x1000 | 400)});
    // Movie sub-pages carry the 0x20 flag and sub-page byte 0.
    EXPECT_EQ(seitenIn(b, 5), (std::vector<int>{0x0300, 0x0300, 0x0300, 0x0400}));
    EXPECT_EQ(b[8], 4);
    const auto p = teile(b, 5);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(b[p[0] + 2], 0x21);
    EXPECT_EQ(b[p[0] + 3], 0);
    // The second frame's link block: placeholder 1 became 400.
    EXPECT_EQ(Bytes(b.begin() + p[2] + 7, b.begin() + p[2] + 10), (Bytes{0x00, 0x04, 0x81}));
}

TEST_F(Ladedatei, LinksReichenBisZurLetztenSeiteBis900) {
    // Last is 900: its "next page" wraps to entry 1 instead of reaching 950,
    // and "previous page" of the first page lands on 900, which no link names.
    auto erste = seite(100);
    erste.FlofLink[0] = {2, 0};
    erste.FlofZeile[0] = 1;
    auto p900 = seite(900, 0, tt::flag::Kanalbild);
    p900.FlofLink[0] = {1, 0};
    p900.FlofZeile[0] = 1;
    const auto b = lade({erste, seite(200), p900, seite(950, 0, tt::flag::Kanalbild)});
    const auto p = teile(b, 5);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(Bytes(b.begin() + p[0] + 7, b.begin() + p[0] + 10), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(b.begin() + p[2] + 7, b.begin() + p[2] + 10), (Bytes{0x00, 0x01, 0x81}));
}

TEST_F(Ladedatei, FlofOhneLinksBekommtDieVorgabe) {
    tt::ztSettings().FlofTlgStandard = 3;
    const auto b = lade({seite(100), seite(200)});
    // The page-file object starts with order 1: links 2, 1, 4, 3, 6, 5.
    const std::size_t links = kLadeKopfGroesse + 6 + 35 + 6 + 1;
    EXPECT_EQ(Bytes(b.begin() + links, b.begin() + links + 6), (Bytes{0x00, 0x02, 0x82, 0x00, 0x02, 0x81}));
    // The layout-3 row of order 1 follows the 23 empty rows.
    const std::size_t zeile = links + 19 + 23;
    EXPECT_EQ(Bytes(b.begin() + zeile, b.begin() + zeile + 40),
              Bytes(tt::FlofVorlage(3, 1).begin(), tt::FlofVorlage(3, 1).end()));
    EXPECT_EQ(b[zeile + 40], kTafelEnde);
}

struct FlagFall {
    std::uint8_t art;
    std::uint16_t gruppe;
};
class LadeFlagsTest : public ::testing::TestWithParam<FlagFall> {};
TEST_P(LadeFlagsTest, Geraeteart) {
    EXPECT_EQ(LadeFlags(true, GetParam().art), 0xC809 | GetParam().gruppe);
    EXPECT_EQ(LadeFlags(false, GetParam().art), 0x4809 | GetParam().gruppe);
}
INSTANTIATE_TEST_SUITE_P(Arten, LadeFlagsTest,
                         ::testing::Values(FlagFall{0, 0}, FlagFall{1, 0}, FlagFall{2, 0x0200}, FlagFall{9, 0x0200},
                                           FlagFall{3, 0x0400}, FlagFall{4, 0x2400}, FlagFall{5, 0x0404},
                                           FlagFall{15, 0x0404}, FlagFall{6, 0}));

TEST_F(Ladedatei, OhneSeitenDateiKeineLadedatei) {
    const auto r = LadedateiSchreiben(tmp_.path() / "fehlt.ZTW", e_, 0);
    EXPECT_FALSE(r.geschrieben);
    EXPECT_NE(r.fehler.find("ZTW-RD-Error"), std::string::npos) << r.fehler;
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "fehlt.dat"));
}

TEST(Bcd, Stellen) {
    EXPECT_EQ(Bcd(150), 0x0150);
    EXPECT_EQ(Bcd(899), 0x0899);
    EXPECT_EQ(Bcd(0), 0);
    EXPECT_EQ(Bcd(4246), 0x4246);
}

}  // namespace
}  // namespace kavro::kavrolink
