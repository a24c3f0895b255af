// The local page-file link: a page file standing in for a device.
#include "devicelink/LocalLink.h"

#include "devicelink/TempDir.h"
#include "teletext/TafelDatei.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace kavro::devicelink {
namespace {

using test::TempDir;

// Pages are written, fetched and deleted through a TPageFileLink on a file in a temporary
// directory, and the bytes in Answer are checked. bild builds the 960-byte page PutPage takes: key
// with the low byte first, sub-page, language, then one repeated character, so bild(0x0150, 2, 3,
// 'x') starts 50 01 02 03. GetPage takes the sub-page above the low 16 bits of the key, as in
// 0x20150. Inner braces close a link before its file is checked or opened again.
std::array<std::uint8_t, 960> bild(std::uint16_t key, std::uint8_t sub, std::uint8_t sprache, char zeichen) {
    std::array<std::uint8_t, 960> b{};
    b.fill(static_cast<std::uint8_t>(zeichen));
    b[0] = static_cast<std::uint8_t>(key & 0xFF);
    b[1] = static_cast<std::uint8_t>(key >> 8);
    b[2] = sub;
    b[3] = sprache;
    return b;
}

TEST(LocalLink, SeitennummerAusDenHexZiffern) {
    const std::pair<std::uint32_t, std::uint16_t> faelle[] = {
        {0x0150, 150}, {0x0100, 100}, {0x0999, 999}, {0x01A0, 0}, {0x20150, 150}};
    // A hex digit above 9 makes the whole number invalid, so 0x01A0 gives 0. Bits above the low 16
    // are ignored: 0x20150 is still page 150.
    for (const auto& [key, seite] : faelle) EXPECT_EQ(seiteAusKey(key), seite) << std::hex << key;
}

TEST(LocalLink, NeueDateiHatSeite100) {
    TempDir tmp;
    {
        TPageFileLink link(tmp / "neu.txt", true, nullptr);
        ASSERT_TRUE(link.LoggedIn);
        EXPECT_EQ(link.Kind, LinkKind::PageFile);
        // The given name ended in .txt; the link replaces the extension.
        EXPECT_EQ(link.datei().extension(), ".ZTW");
        EXPECT_TRUE(link.GetPage(true, 0x0100));
        // The page number is stored as a binary value, low byte first, not as hex digits like the
        // key.
        EXPECT_EQ(link.Answer[37] | (link.Answer[38] << 8), 100);
        EXPECT_FALSE(link.GetPage(true, 0x01A0));
    }
    EXPECT_TRUE(std::filesystem::exists(tmp / "neu.ZTW"));
    EXPECT_TRUE(std::filesystem::exists(teletext::IndexNameFor(tmp / "neu.ZTW")));
}

TEST(LocalLink, SeitenBleibenNachDemSchliessen) {
    TempDir tmp;
    {
        TPageFileLink link(tmp / "a.ZTW", true, nullptr);
        ASSERT_TRUE(link.LoggedIn);
        const auto b = bild(0x0150, 2, 3, 'x');
        EXPECT_TRUE(link.PutPage(b.data()));
        const auto c = bild(0x0150, 2, 4, 'y');  // the same page again: overwritten, not added
        EXPECT_TRUE(link.PutPage(c.data()));
    }
    // Opened without creating, so the page can only come from what the first link left on disk.
    TPageFileLink link(tmp / "a.ZTW", false, nullptr);
    ASSERT_TRUE(link.LoggedIn);
    ASSERT_TRUE(link.GetPage(true, 0x20150));
    EXPECT_EQ(link.Answer[0], 0x50);
    EXPECT_EQ(link.Answer[2], 2);
    EXPECT_EQ(link.Answer[3], 4);
    // bild had put 'y' here; the fetched page carries the sub-page number instead, so this byte
    // does not come back as sent.
    EXPECT_EQ(link.Answer[39], 2);
    EXPECT_EQ(link.Answer[40], 'y');
    EXPECT_EQ(link.Answer[959], 'y');
    EXPECT_FALSE(link.GetPage(true, 0x0150));  // sub-page 0 does not exist
}

TEST(LocalLink, LoeschenEntferntAlleLebendenEintraege) {
    TempDir tmp;
    TPageFileLink link(tmp / "d.ZTW", true, nullptr);
    ASSERT_TRUE(link.LoggedIn);
    EXPECT_FALSE(link.DeletePage(0x0100));  // top entry 1: nothing is deleted
    const auto b = bild(0x0200, 0, 0, 'b');
    ASSERT_TRUE(link.PutPage(b.data()));
    EXPECT_FALSE(link.DeletePage(0x0300));
    EXPECT_TRUE(link.DeletePage(0x0200));
    EXPECT_FALSE(link.GetPage(true, 0x0200));
    // Deleting page 200 must leave the other entries alone.
    EXPECT_TRUE(link.GetPage(true, 0x0100));
}

TEST(LocalLink, FehlendeDateiMeldetDenFehler) {
    TempDir tmp;
    TPageFileLink link(tmp / "fehlt.ZTW", false, nullptr);
    // With false as the second argument a missing file is not created. The link object still
    // exists, but is not logged in and holds the error code.
    EXPECT_FALSE(link.LoggedIn);
    EXPECT_EQ(link.LinkCode, 2);
}

TEST(LocalLink, ZweiGleicheLebendeEintraegeWerdenBeideGeloescht) {
    TempDir tmp;
    {
        TPageFileLink link(tmp / "d.ZTW", true, nullptr);
        ASSERT_TRUE(link.LoggedIn);
    }
    // Two records of page 200 next to page 100, as a file from elsewhere may hold them.
    auto seiten = teletext::ReadTafelSatz(teletext::WriteTafelSatz(teletext::TafelSatz{}));
    {
        // Append mode keeps the record of page 100. Only the page file grows; the index file is
        // not touched here.
        std::ofstream out(tmp / "d.ZTW", std::ios::binary | std::ios::app);
        for (int i = 0; i < 2; ++i) {
            seiten.TafelNr = 200;
            // The two records share number and sub-page and differ only in their text.
            seiten.Text.fill(static_cast<std::uint8_t>('a' + i));
            const auto b = teletext::WriteTafelSatz(seiten);
            out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        }
    }
    TPageFileLink link(tmp / "d.ZTW", false, nullptr);
    ASSERT_TRUE(link.LoggedIn);
    EXPECT_TRUE(link.DeletePage(0x0200));
    // Had the single DeletePage call removed just one record, the other would be found here.
    EXPECT_FALSE(link.GetPage(true, 0x0200));
    EXPECT_TRUE(link.GetPage(true, 0x0100));
}

TEST(LocalLink, DateiImEditorWirdGelesenAberNichtBeschrieben) {
    TempDir tmp;
    {
        TPageFileLink link(tmp / "e.ZTW", true, nullptr);
        ASSERT_TRUE(link.LoggedIn);
    }
    teletext::TTafelDatei editor;
    // The editor object lives to the end of the test, so the file stays open in it during all that
    // follows.
    ASSERT_TRUE(editor.Open(tmp / "e.ZTW", false, false).ok());
    std::ifstream in(tmp / "e.ZTW", std::ios::binary);
    // The extra parentheses around the first iterator are needed; without them this line would
    // declare a function.
    const std::string inhalt((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    TPageFileLink link(tmp / "e.ZTW", false, nullptr);
    ASSERT_TRUE(link.LoggedIn);
    EXPECT_TRUE(link.GetPage(true, 0x0100));
    const auto b = bild(0x0100, 0, 0, 'z');
    // Login and reading worked; the refusal comes only with the attempt to write.
    EXPECT_FALSE(link.PutPage(b.data()));
    EXPECT_EQ(link.LinkCode, LkFehler::InBenutzung);
    EXPECT_FALSE(link.fehlerText().empty());
    std::ifstream nachher(tmp / "e.ZTW", std::ios::binary);
    // The whole file is compared, so even a partly written record would show.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(nachher)), std::istreambuf_iterator<char>()), inhalt);
}

}  // namespace
}  // namespace kavro::devicelink
