/*
 * Tests the reading and writing of Windows profile files, mostly by putting exact bytes on disk
 * and comparing exact bytes afterwards. Names and values are UTF-8 in the calls and Windows-1252
 * in the file unless another page is given. The rules checked are that the first duplicate wins,
 * that a write leaves foreign lines alone and that a refused write changes nothing. Later tests
 * let several objects and processes share one file, so a reader has to notice changes made
 * elsewhere, even when the file time stays the same.
 */
#include "platform/IniFile.h"

#include "platform/Files.h"

#include "ChildHelper.h"
#include "TempDir.h"
#include "tests/teletext/SchreibGrenze.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using namespace kavro::platform;
using kavro::platform::test::Child;
using kavro::platform::test::TempDir;

namespace {

// A profile file as a Windows program leaves it: CR LF, Windows-1252
// ("ArchivGe\xE4ndert" is "ArchivGeändert"), quotes, comments, blanks,
// a duplicate section and a duplicate key, one line ending in LF alone.
const std::string kSample =
    "; KavroDeck settings\r\n"
    "Orphan=before any section\r\n"
    "[Allgemein]\r\n"
    "Sprache=Deutsch\r\n"
    "  Titel =  \"  Kavro Plan  \"  \r\n"
    "Einzel='x'\r\n"
    "Halb=\"nur vorn\r\n"
    "ArchivGe\xE4ndert=1\r\n"
    "Pfad=.\\Data\\Archiv\r\n"
    "Pfad=second wins not\r\n"
    "Leer=\r\n"
    "NurText\r\n"
    "\r\n"
    "[Ger\xE4t 4711]\n"
    "Name=Stra\xDF" "e\r\n"
    "Port=$1F90\r\n"
    "; comment inside\r\n"
    "\r\n"
    "[allgemein]\r\n"
    "Sprache=English\r\n"
    "Extra=hidden\r\n";

// Writes past IniFile, as a foreign program would, with no change of line ends or code page.
void writeBytes(const std::filesystem::path& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be read gives "<missing>", so a comparison fails with a readable text instead
// of on an absent value.
std::string bytesOf(const std::filesystem::path& p)
{
    return readFile(p).valueOr("<missing>");
}

}  // namespace

TEST(IniFile, ReadsWindowsProfileSemantics)
{
    TempDir dir;
    writeBytes(dir / "KavroDeck.ini", kSample);
    IniFile ini(dir / "KavroDeck.ini");

    struct Case { const char* section; const char* key; const char* expected; };
    // The default "<def>" tells a missing key from an empty one: "Leer" exists and gives "", while
    // "Fehlt" gives "<def>". Section names are trimmed as well as folded, so " GERÄT 4711 " finds
    // its section.
    const Case cases[] = {
        {"Allgemein", "Sprache", "Deutsch"},        // first duplicate section wins
        {"ALLGEMEIN", "sprache", "Deutsch"},        // names without case
        {"Allgemein", "Titel", "  Kavro Plan  "},   // trimmed, then one pair of quotes stripped
        {"Allgemein", "Einzel", "x"},
        {"Allgemein", "Halb", "\"nur vorn"},        // unbalanced quote stays
        {"Allgemein", "ArchivGeändert", "1"},      // Windows-1252 on disk, UTF-8 here
        {"allgemein", "ARCHIVGEÄNDERT", "1"},      // 1252 case folding
        {"Allgemein", "Pfad", ".\\Data\\Archiv"},   // first duplicate key wins
        {"Allgemein", "Leer", ""},
        {"Gerät 4711", "Name", "Straße"},           // LF-only line ends read too
        {" GERÄT 4711 ", "Port", "$1F90"},
        {"Allgemein", "Extra", "<def>"},            // only in the later duplicate section
        {"Allgemein", "NurText", "<def>"},          // a line without "=" is no key
        {"Allgemein", "Fehlt", "<def>"},
        {"Fehlt", "Sprache", "<def>"},
        {"", "Orphan", "<def>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "<def>"), c.expected) << c.section << "/" << c.key;

    EXPECT_TRUE(ini.valueExists("Allgemein", "Leer"));
    // The key stands under the second [allgemein], which the first one hides completely.
    EXPECT_FALSE(ini.valueExists("Allgemein", "Extra"));
    EXPECT_TRUE(ini.sectionExists("gerät 4711"));
    // A section is matched by its whole name, so the start of "Gerät 4711" is not enough.
    EXPECT_FALSE(ini.sectionExists("Gerät"));
    // The repeated section is listed once, in the spelling and at the place of its first header.
    EXPECT_EQ(ini.readSections(), (std::vector<std::string>{"Allgemein", "Gerät 4711"}));
    // "Pfad" appears once although it is there twice, and the line without "=" is left out.
    EXPECT_EQ(ini.readSection("Allgemein"), (std::vector<std::string>{"Sprache", "Titel", "Einzel", "Halb",
                                                                      "ArchivGeändert", "Pfad", "Leer"}));
    EXPECT_EQ(ini.readSectionValues("Gerät 4711"), (std::vector<std::string>{"Name=Straße", "Port=$1F90"}));
    EXPECT_TRUE(ini.readSection("Fehlt").empty());
}

TEST(IniFile, IntegersAndBooleans)
{
    struct Case { const char* text; int expected; };
    // Hexadecimal fills all 32 bits, so $FFFFFFFF is -1, while $100000000 needs a 33rd bit and
    // gives the default. Decimal must fit a signed int: 2147483647 does and 2147483648 does not.
    // The lowest value is written as -2147483647 - 1 because 2147483648 is no int literal.
    const Case cases[] = {
        {"42", 42},          {"-12", -12},         {"+7", 7},
        {"$FF", 255},        {"$ff", 255},         {"0x1F", 31},    {"0X1f", 31},
        {"$FFFFFFFF", -1},   {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
        {"2147483648", -99}, {"$100000000", -99},  {"12abc", -99},  {"", -99},
        {"$", -99},          {"0x", -99},          {"1.5", -99},    {"true", -99},
    };
    TempDir dir;
    std::string file = "[N]\r\n";
    // Case i is stored under the key "k" + i. The boolean checks below use k0, k1, k2 and k17 by
    // number, so a new case belongs at the end of the table.
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "k" + std::to_string(i) + "=" + cases[i].text + "\r\n";
    file += "spaced=  17  \r\n";
    writeBytes(dir / "n.ini", file);
    IniFile ini(dir / "n.ini");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ini.readInteger("N", "k" + std::to_string(i), -99), cases[i].expected) << cases[i].text;
    EXPECT_EQ(ini.readInteger("N", "spaced", 0), 17);
    EXPECT_EQ(ini.readInteger("N", "missing", 5), 5);

    // A boolean is "value <> 0"; what is no number gives the default.
    EXPECT_TRUE(ini.readBool("N", "k0", false));     // 42
    EXPECT_TRUE(ini.readBool("N", "k1", false));     // -12
    EXPECT_TRUE(ini.readBool("N", "k2", false));     // +7
    EXPECT_TRUE(ini.readBool("N", "k17", true));     // "true" is not a number
    // Asked with both defaults, "true" gives back whichever was passed, which shows that the text
    // itself is not interpreted.
    EXPECT_FALSE(ini.readBool("N", "k17", false));
    EXPECT_FALSE(ini.readBool("N", "missing", false));
    ASSERT_TRUE(ini.writeBool("N", "b", false).ok());
    EXPECT_FALSE(ini.readBool("N", "b", true));
    ASSERT_TRUE(ini.writeBool("N", "b", true).ok());
    EXPECT_EQ(ini.readString("N", "b"), "1");
    ASSERT_TRUE(ini.writeInteger("N", "i", -300).ok());
    EXPECT_EQ(ini.readString("N", "i"), "-300");
}

TEST(IniFile, WritesChangeOnlyTheirLine)
{
    TempDir dir;
    const auto path = dir / "KavroDeck.ini";
    struct Case
    {
        const char* what;
        const char* section;
        const char* key;
        const char* value;  // nullptr: delete the key
        std::string before;
        std::string after;
    };
    // A replaced line keeps the key's spelling but loses the blanks around it: "  Sprache =
    // Deutsch " becomes "Sprache=English". A new section is set off by one blank line unless the
    // file is empty or already ends in one. Deleting k takes k=1 and K=3 from the first [S] but
    // leaves k=4 in the second, while replacing changes the first copy alone.
    const Case cases[] = {
        {"replace in place, key keeps its spelling", "allgemein", "SPRACHE", "English",
         "[A]\r\nx=1\r\n[Allgemein]\r\n  Sprache = Deutsch \r\nTitel=T\r\n",
         "[A]\r\nx=1\r\n[Allgemein]\r\nSprache=English\r\nTitel=T\r\n"},
        {"umlaut key matched without case, written in 1252", "Allgemein", "ARCHIVGEÄNDERT", "0",
         "[Allgemein]\r\nArchivGe\xE4ndert=1\r\n", "[Allgemein]\r\nArchivGe\xE4ndert=0\r\n"},
        {"LF line keeps its LF", "S", "k", "2", "[S]\nk=1\nm=3\n", "[S]\nk=2\nm=3\n"},
        {"first duplicate key changes", "S", "k", "9", "[S]\r\nk=1\r\nk=2\r\n", "[S]\r\nk=9\r\nk=2\r\n"},
        {"new key after the last key, before blanks and comments", "S", "neu", "Wert",
         "[S]\r\na=1\r\nb=2\r\n\r\n; note\r\n[T]\r\nc=3\r\n",
         "[S]\r\na=1\r\nb=2\r\nneu=Wert\r\n\r\n; note\r\n[T]\r\nc=3\r\n"},
        {"new key in an empty section", "Leer", "k", "v", "[Leer]\r\n[T]\r\n", "[Leer]\r\nk=v\r\n[T]\r\n"},
        {"new key into the first duplicate section", "S", "k", "v", "[S]\r\na=1\r\n[s]\r\nb=2\r\n",
         "[S]\r\na=1\r\nk=v\r\n[s]\r\nb=2\r\n"},
        {"new section at the end", "Gerät 1", "Name", "Süd", "[A]\r\nx=1\r\n",
         "[A]\r\nx=1\r\n\r\n[Ger\xE4t 1]\r\nName=S\xFC" "d\r\n"},
        {"new section after a blank last line", "B", "k", "v", "[A]\r\nx=1\r\n\r\n",
         "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
        {"file without a last line end", "A", "y", "2", "[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},
        {"new file", "A", "k", "v", "", "[A]\r\nk=v\r\n"},
        {"delete first section's key, all its copies there", "S", "k", nullptr,
         "[S]\r\nk=1\r\nm=2\r\nK=3\r\n[S]\r\nk=4\r\n", "[S]\r\nm=2\r\n[S]\r\nk=4\r\n"},
        // Last, so that the read-back below sees it.
        {"value with quotes and blanks kept as given", "A", "k", " \"q\" ", "[A]\r\n", "[A]\r\nk= \"q\" \r\n"},
    };
    for (const auto& c : cases) {
        // Each case starts without the file of the one before; an empty "before" therefore means
        // that no file exists, not an empty one.
        std::filesystem::remove(path);
        if (!c.before.empty())
            writeBytes(path, c.before);
        IniFile ini(path);
        // Both calls return the same result type, so one check serves writing and deleting.
        auto r = c.value ? ini.writeString(c.section, c.key, c.value) : ini.deleteKey(c.section, c.key);
        ASSERT_TRUE(r.ok()) << c.what << ": " << r.error().text;
        EXPECT_EQ(bytesOf(path), c.after) << c.what;
        // The value that starts with a blank reads back differently, so it is left out here and
        // checked after the loop.
        if (c.value && c.value[0] != ' ') {
            EXPECT_EQ(ini.readString(c.section, c.key), c.value) << c.what;
        }
    }
    // The value written with blanks and quotes reads back trimmed and unquoted.
    EXPECT_EQ(IniFile(path).readString("A", "k"), "q");
}

// Several keys in one write: each changes its own line or is added as a
// single write would; a key the file cannot take changes nothing at all.
TEST(IniFile, SeveralKeysInOneWrite)
{
    TempDir dir;
    const auto path = dir / "Archiv.ini";
    writeBytes(path, "[Archiv]\r\nXMLChanged=1\r\nAnderes=x\r\n[Senden]\r\nBasis=b\r\n");
    IniFile ini(path);
    // Sections and keys match without case, so "archiv"/"xmlchanged" changes the existing
    // XMLChanged line. The other keys are added: NichtGesendet after Anderes, BehaltenBasis after
    // Basis, and "Neu" as a section at the end.
    ASSERT_TRUE(ini.writeStrings({{"archiv", "xmlchanged", "2"},
                                  {"Archiv", "NichtGesendet", "2"},
                                  {"Senden", "BehaltenBasis", "c"},
                                  {"Neu", "k", "v"}})
                    .ok());
    EXPECT_EQ(bytesOf(path), "[Archiv]\r\nXMLChanged=2\r\nAnderes=x\r\nNichtGesendet=2\r\n[Senden]\r\nBasis=b\r\n"
                             "BehaltenBasis=c\r\n\r\n[Neu]\r\nk=v\r\n");
    const std::string vorher = bytesOf(path);
    // The first entry is valid and comes before the bad one. It must not reach the file either, so
    // the names have to be checked before anything is stored.
    EXPECT_FALSE(ini.writeStrings({{"Archiv", "XMLChanged", "3"}, {"Archiv", "k=", "v"}}).ok());
    EXPECT_EQ(bytesOf(path), vorher);
}

TEST(IniFile, EraseSectionRemovesItsLinesOnly)
{
    TempDir dir;
    const auto path = dir / "x.ini";
    // [a] is the same section as [A], and the last line has no line end, which must stay so.
    writeBytes(path, "; head\r\n[A]\r\na=1\r\n\r\n[B]\r\nb=2\r\n; about C\r\n[a]\r\nc=3\r\n[C]\r\nd=4");
    IniFile ini(path);
    ASSERT_TRUE(ini.eraseSection("A").ok());
    // Both copies of the section go, with the blank line that closed the first. "; about C" stays
    // because it stands among the lines of [B], whatever its text says.
    EXPECT_EQ(bytesOf(path), "; head\r\n[B]\r\nb=2\r\n; about C\r\n[C]\r\nd=4");
    EXPECT_FALSE(ini.sectionExists("a"));
    EXPECT_EQ(ini.readString("C", "d"), "4");

    // Erasing or deleting what is not there changes nothing and is no error.
    const std::string before = bytesOf(path);
    EXPECT_TRUE(ini.eraseSection("Nope").ok());
    EXPECT_TRUE(ini.deleteKey("B", "nope").ok());
    EXPECT_TRUE(ini.deleteKey("Nope", "b").ok());
    EXPECT_EQ(bytesOf(path), before);
    // For a file that does not exist these calls succeed without creating it.
    IniFile missing(dir / "missing.ini");
    EXPECT_TRUE(missing.eraseSection("A").ok());
    EXPECT_TRUE(missing.deleteKey("A", "b").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.ini"));
}

// A write the disk refuses (here a write limit, as a full disk): a file that
// was there keeps its bytes, and a missing one is not left behind empty.
TEST(IniFile, AWriteTheDiskRefusesLeavesTheOldFileOrNone)
{
    TempDir dir;
    const auto alt = dir / "alt.ini";
    const std::string before = "[A]\r\nk=1\r\n";
    writeBytes(alt, before);
    {
        // Four bytes are too few even for the header "[A]" with its line end, which takes five, so
        // both writes must fail. The limit is confined to this block because the write after it
        // has to succeed.
        kavro::teletext::test::SchreibGrenze grenze(4);
        IniFile vorhanden(alt);
        EXPECT_FALSE(vorhanden.writeString("A", "k", "2").ok());
        IniFile neu(dir / "neu.ini");
        EXPECT_FALSE(neu.writeString("A", "k", "2").ok());
    }
    // An implementation that emptied the file before writing would have lost the old bytes here.
    EXPECT_EQ(bytesOf(alt), before);
    EXPECT_FALSE(std::filesystem::exists(dir / "neu.ini"));
    // Without the limit the same write makes the file.
    EXPECT_TRUE(IniFile(dir / "neu.ini").writeString("A", "k", "2").ok());
    EXPECT_EQ(bytesOf(dir / "neu.ini"), "[A]\r\nk=2\r\n");
}

TEST(IniFile, BadNamesAndUnmappableTextAreErrorsThatChangeNothing)
{
    TempDir dir;
    const auto path = dir / "x.ini";
    const std::string before = "[A]\r\nk=1\r\n";
    writeBytes(path, before);
    IniFile ini(path);

    // "named" is a piece of text the message must contain, so that the user learns which name or
    // character was refused.
    struct Case { const char* section; const char* key; const char* value; int code; const char* named; };
    // The refused names would not read back as themselves: "a=b" would become the key "a", ";k" a
    // comment, and "A]" would end its header early. A section of blanks is empty once trimmed. For
    // characters outside the page the message gives the code point, such as U+0141 for "Ł".
    const Case cases[] = {
        {"A", "Łódź", "1", kErrUnmappable, "U+0141"},
        {"A", "k", "Привет", kErrUnmappable, "U+041F"},
        {"Город", "k", "1", kErrUnmappable, "U+0413"},
        {"A", "k", "two\r\nlines", kErrInvalidName, "line break"},
        {"A", "a=b", "1", kErrInvalidName, "a=b"},
        {"A", "", "1", kErrInvalidName, "key"},
        {"A", ";k", "1", kErrInvalidName, ";k"},
        {"A]", "k", "1", kErrInvalidName, "A]"},
        {"  ", "k", "1", kErrInvalidName, "section"},
    };
    for (const auto& c : cases) {
        auto r = ini.writeString(c.section, c.key, c.value);
        ASSERT_FALSE(r.ok()) << c.key;
        EXPECT_EQ(r.error().code, c.code) << c.key;
        EXPECT_NE(r.error().text.find(c.named), std::string::npos) << r.error().text;
        // Compared after every case, so damage shows at the case that caused it.
        EXPECT_EQ(bytesOf(path), before);
    }
    IniFile fresh(dir / "new.ini");
    // The euro sign exists in Windows-1252 but "ł" does not. One such character refuses the whole
    // value, and the file is not created.
    EXPECT_FALSE(fresh.writeString("A", "k", "€ ok, ł not").ok());
    EXPECT_FALSE(std::filesystem::exists(dir / "new.ini"));

    // The same text is fine in the page that holds it.
    IniFile eastern(dir / "pl.ini", CodePage::Cp1250);
    ASSERT_TRUE(eastern.writeString("Miasto", "Łódź", "tak").ok());
    // In code page 1250 "Łódź" is the bytes A3 F3 64 9F. The literal is split before "d" because
    // that letter would otherwise be read as another hex digit of \xF3.
    EXPECT_EQ(bytesOf(dir / "pl.ini"), "[Miasto]\r\n\xA3\xF3" "d\x9F=tak\r\n");
    // Case folding has to follow the file's page as well, since "łÓDŹ" differs from the stored key
    // in every letter.
    EXPECT_EQ(eastern.readString("MIASTO", "łÓDŹ"), "tak");
}

TEST(IniFile, BinaryAndCutOffFilesReadWithoutHarm)
{
    TempDir dir;
    std::string noise;
    // The factor is odd, so every run of 256 steps yields each byte value once, line ends,
    // brackets and zeros among them. The bytes are the same in each run of the test, so a failure
    // can be repeated.
    for (int i = 0; i < 4096; ++i)
        noise.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    // The lengths are passed where zero bytes occur, since a string made from the literal alone
    // would end at the first one. The 16 covers everything up to the final "x".
    const std::string inputs[] = {
        noise,
        std::string("[A]\r\nk=v\0\0\0[B\r\nx", 16),
        "[A",
        "[A]\r\nk=\"unterminated",
        "[]\r\n=v\r\n[A]\r\n=\r\nk",
        std::string(1, '\0'),
        "\r\r\r\n\n\n",
    };
    for (const auto& bytes : inputs) {
        writeBytes(dir / "bad.ini", bytes);
        IniFile ini(dir / "bad.ini");
        (void)ini.readSections();
        (void)ini.readSection("A");
        EXPECT_EQ(ini.readString("Nope", "k", "d"), "d");
        // Whatever an input holds for this key is absent or not a number, so the default is
        // expected throughout.
        EXPECT_EQ(ini.readInteger("A", "k", 3), 3);
        // A write keeps everything that was there.
        ASSERT_TRUE(ini.writeString("Neu", "k", "v").ok());
        const std::string after = bytesOf(dir / "bad.ini");
        // The new section goes to the end, so the old bytes must be an unchanged start of the
        // file, even where the last line was cut off.
        EXPECT_EQ(after.substr(0, bytes.size()), bytes);
        EXPECT_EQ(ini.readString("Neu", "k"), "v");
    }
    IniFile cut(dir / "cut.ini");
    // The object was made before its file existed; the reads below still have to find what is
    // written now.
    writeBytes(dir / "cut.ini", "[A]\r\nk=\"unterminated");
    EXPECT_EQ(cut.readString("A", "k"), "\"unterminated");
    writeBytes(dir / "cut.ini", "[A");
    // A header that lacks its closing bracket at the end of the file still names the section.
    EXPECT_TRUE(cut.sectionExists("A"));
}

TEST(IniFile, ReadsSeeChangesMadeByOthers)
{
    TempDir dir;
    const auto path = dir / "x.ini";
    IniFile reader(path);
    // Reading before the file exists gives the default, and the same object must see the file once
    // the writer has made it.
    EXPECT_EQ(reader.readString("A", "k", "none"), "none");
    IniFile writer(path);
    ASSERT_TRUE(writer.writeString("A", "k", "1").ok());
    EXPECT_EQ(reader.readString("A", "k"), "1");
    ASSERT_TRUE(writer.writeString("A", "k", "2").ok());
    EXPECT_EQ(reader.readString("A", "k"), "2");
    // This change bypasses IniFile, so the reader can learn of it from the file alone and not from
    // the other object.
    writeBytes(path, "[A]\r\nk=333\r\n");
    EXPECT_EQ(reader.readInteger("A", "k"), 333);
    std::filesystem::remove(path);
    // Once the file is gone the default is due again, not the value read last.
    EXPECT_EQ(reader.readString("A", "k", "gone"), "gone");
}

TEST(IniFile, TwoProcessesWritingDifferentKeysKeepBoth)
{
    TempDir dir;
    const auto path = dir / "shared.ini";
    writeBytes(path, "[Kopf]\r\nVersion=1\r\n");
    constexpr int kKeys = 40;
    // All three children run at the same time, two of them in the same section. Each write has to
    // read, change and replace the file with no other write in between; otherwise a process would
    // put back an old copy and lose keys the others had just added.
    Child a({"ini", path.string(), "Werte", "a", std::to_string(kKeys)});
    Child b({"ini", path.string(), "Werte", "b", std::to_string(kKeys)});
    Child c({"ini", path.string(), "Andere", "c", std::to_string(kKeys)});
    EXPECT_EQ(a.readLine(), "done");
    EXPECT_EQ(b.readLine(), "done");
    EXPECT_EQ(c.readLine(), "done");
    // The status is checked as well, because a child could still fail after it printed its line.
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    EXPECT_EQ(c.wait(), 0);

    IniFile ini(path);
    EXPECT_EQ(ini.readString("Kopf", "Version"), "1");
    for (int i = 1; i <= kKeys; ++i) {
        EXPECT_EQ(ini.readInteger("Werte", "a" + std::to_string(i), -1), i);
        EXPECT_EQ(ini.readInteger("Werte", "b" + std::to_string(i), -1), i);
        EXPECT_EQ(ini.readInteger("Andere", "c" + std::to_string(i), -1), i);
    }
    // Exactly 80 keys are expected, 40 from each child. Reading takes the first section of a name,
    // so this also shows that the two did not each add a [Werte] of their own.
    EXPECT_EQ(ini.readSection("Werte").size(), 2u * kKeys);
    EXPECT_EQ(ini.readSections().size(), 3u);
}

namespace {

// A last-write time an hour back, so that a write now cannot meet it by chance.
std::filesystem::file_time_type StundeZurueck(const std::filesystem::path& p)
{
    const auto zeit = std::filesystem::last_write_time(p) - std::chrono::hours(1);
    std::filesystem::last_write_time(p, zeit);
    return zeit;
}

}  // namespace

// A file whose time means something keeps it through every kind of write,
// and readers still see each change; a file the write makes gets a time.
TEST(IniFile, WritesThatKeepTheFileTimeStillReachEveryReader)
{
    TempDir dir;
    const std::filesystem::path datei = dir.path() / "KavroDeck.ini";
    {
        IniFile neu(datei);
        // There is no file yet, so there is no time to keep, and the write must still succeed.
        neu.keepModificationTime(true);
        ASSERT_TRUE(neu.writeString("Installation", "Alias", "").ok());
        EXPECT_TRUE(std::filesystem::exists(datei));
    }
    ASSERT_TRUE(IniFile(datei).writeString("Geraet1", "DevCode", "1").ok());
    // Set back after the last ordinary write, so this is the time the steps below must preserve.
    const auto zeit = StundeZurueck(datei);

    IniFile halten(datei);
    halten.keepModificationTime(true);
    IniFile leser(datei);
    // Reading once now means that anything leser may remember is from before the changes. As the
    // file time will not move, it cannot serve as the sign that the content is new.
    EXPECT_EQ(leser.readString("Geraet1", "DevCode"), "1");
    struct Schritt {
        const char* name;
        std::function<Result<void>()> schreiben;
        std::function<bool()> gelesen;
    };
    // The steps run in this order and build on one another: the second writes 205 over 205, the
    // fourth deletes that key, and the last erases the section the third one added.
    const Schritt schritte[] = {
        {"changed value", [&] { return halten.writeInteger("Geraet1", "DevCode", 205); },
         [&] { return leser.readInteger("Geraet1", "DevCode") == 205; }},
        {"same value", [&] { return halten.writeInteger("Geraet1", "DevCode", 205); },
         [&] { return leser.readInteger("Geraet1", "DevCode") == 205; }},
        {"new section", [&] { return halten.writeString("Sicherung", "Anzahl", "30"); },
         [&] { return leser.readString("Sicherung", "Anzahl") == "30"; }},
        {"deleted key", [&] { return halten.deleteKey("Geraet1", "DevCode"); },
         [&] { return !leser.valueExists("Geraet1", "DevCode"); }},
        {"erased section", [&] { return halten.eraseSection("Sicherung"); },
         [&] { return !leser.sectionExists("Sicherung"); }},
    };
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.schreiben().ok());
        EXPECT_TRUE(s.gelesen());
        // Compared for equality, so the old time must come back exactly and not merely to the
        // second.
        EXPECT_EQ(std::filesystem::last_write_time(datei), zeit);
    }

    // Any other writer moves the time.
    ASSERT_TRUE(leser.writeString("Geraet1", "Name", "Alpha").ok());
    // leser was not told to keep the time. The old one lies an hour back, so even a coarse file
    // clock shows the difference.
    EXPECT_GT(std::filesystem::last_write_time(datei), zeit);
}
