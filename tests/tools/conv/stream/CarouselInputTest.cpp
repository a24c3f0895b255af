#include "tools/conv/stream/CarouselInput.h"

#include "StreamTestSupport.h"

#include <gtest/gtest.h>

using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;

TEST(CarouselInput, WebExtensions)
{
    struct Case { const char* name; bool accepted; const char* extension; };
    const Case cases[] = {
        {"INDEX.HTML", true, "html"}, {"style.CSS", true, "css"},     {"font.woff2", true, "woff2"},
        {"readme.txt", false, "txt"}, {"archive.tar.gz", false, "gz"}, {".htaccess", false, "htaccess"},
        {"name.", false, ""},         {"Makefile", false, ""},         {"events.xml", true, "xml"},
    };
    for (const auto& c : cases) {
        const WebExtension e = HasWebExtension(c.name);
        EXPECT_EQ(e.accepted, c.accepted) << c.name;
        EXPECT_EQ(e.extension, c.extension) << c.name;
    }
}

TEST(CarouselInput, FolderScanIsSortedWithoutCase)
{
    ScratchDir dir("scan");
    for (const char* name : {"b.png", "A.html", "c.JS", "a.css", "notes.txt", "Z.svg"}) WriteAll(dir / name, "x");
    std::filesystem::create_directory(dir / "sub");
    const FolderScan scan = ScanWebFolder(dir.path().string());
    ASSERT_FALSE(scan.status);
    EXPECT_EQ(scan.names, (std::vector<std::string>{"a.css", "A.html", "b.png", "c.JS", "Z.svg"}));

    const FolderScan missing = ScanWebFolder((dir / "none").string());
    ASSERT_TRUE(missing.status);
    EXPECT_EQ(missing.status->code, 0x0004);
    EXPECT_EQ(missing.status->argument, (dir / "none").string());
}

TEST(CarouselInput, EventDescriptions)
{
    const std::string text =
        "<?xml version=\"1.0\"?>\n<dsmcc>\n"
        "  <dsmcc_object component_tag=\"40\">\n"
        "    <stream_event stream_event_id=\"0x10\" stream_event_name=\"start\"/>\n"
        "    <stream_event\n stream_event_id=\"2\" stream_event_name=\"a &amp; b\"/>\n"
        "  </dsmcc_object>\n"
        "  <dsmcc_object component_tag=\"41\"><stream_event stream_event_id=\"9\" stream_event_name=\"x\"/></dsmcc_object>\n"
        "</dsmcc>\n<dsmcc><dsmcc_object component_tag=\"43\"></dsmcc_object></dsmcc>"  // needs a new prolog
        "<?xml version=\"1.0\"?><dsmcc><dsmcc_object component_tag=\"42\"></dsmcc_object></dsmcc>";
    const auto d = ParseEventDescription(text);
    ASSERT_EQ(d.size(), 2u);  // the second object inside the first dsmcc is skipped
    EXPECT_EQ(d[0].component_tag, 40);
    ASSERT_EQ(d[0].events.size(), 2u);
    EXPECT_EQ(d[0].events[0].stream_event_id, 16);
    EXPECT_EQ(d[0].events[0].name, "start");
    EXPECT_EQ(d[0].events[1].stream_event_id, 2);
    EXPECT_EQ(d[0].events[1].name, "a &amp; b");  // kept as written
    EXPECT_EQ(d[1].component_tag, 42);
    EXPECT_TRUE(d[1].events.empty());

    EXPECT_TRUE(ParseEventDescription("<dsmcc><dsmcc_object component_tag=\"1\"></dsmcc_object></dsmcc>").empty());
    EXPECT_TRUE(ParseEventDescription("<?xml <dsmcc> <dsmcc_object").empty());

    // Numbers beyond 16 bits keep their low bits; beyond any count they are the largest.
    const auto big = ParseEventDescription("<?xml version=\"1.0\"?><dsmcc><dsmcc_object component_tag=\"70000\">"
                                           "<stream_event stream_event_id=\"1" + std::string(45, '0') +
                                           "\" stream_event_name=\"x\"/></dsmcc_object></dsmcc>");
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0].component_tag, 70000 % 65536);
    ASSERT_EQ(big[0].events.size(), 1u);
    EXPECT_EQ(big[0].events[0].stream_event_id, 0xFFFF);
}

TEST(CarouselInput, StateFileCountsVersionsPerFolder)
{
    ScratchDir dir("state");
    const auto state = dir / "dsmcc.csv";
    EXPECT_EQ(UpdateStateFile(state, "web").version, 0);
    EXPECT_EQ(ReadAll(state), "web,0\n");
    EXPECT_EQ(UpdateStateFile(state, "web").version, 1);
    EXPECT_EQ(UpdateStateFile(state, "other").version, 0);
    EXPECT_EQ(UpdateStateFile(state, "web").version, 2);
    EXPECT_EQ(ReadAll(state), "web,2\nother,0\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "a temporary file was left";

    WriteAll(state, "a,7\nweb,65535\nb,x\n");
    EXPECT_EQ(UpdateStateFile(state, "web").version, 0);
    EXPECT_EQ(ReadAll(state), "a,7\nweb,0\nb,x\n");
    EXPECT_EQ(UpdateStateFile(state, "b").version, 1);  // a damaged number restarts at 1

    // A number beyond any count (here the digits of a whole XML text that
    // landed in the state file) counts as the largest, so the version wraps to 0.
    WriteAll(state, std::string("web,\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF<ds-cc><dsmcc_object componen$_tag=\"7\">"
                                "</dsmcc_object>") +
                        std::string(41, '0') + "</dsmcc>\n");
    EXPECT_EQ(UpdateStateFile(state, "web").version, 0);
    WriteAll(state, "web,0x" + std::string(30, 'F') + "\n");
    EXPECT_EQ(UpdateStateFile(state, "web").version, 0);
    EXPECT_EQ(ReadAll(state), "web,0\n");
}

// The program folder's file and the user's (where runs counted while the
// program folder was read-only) count one folder once: a run takes the
// higher count of both and leaves both at its version, so no version is
// issued twice when the program folder is writable again.
TEST(CarouselInput, StateFileFollowsTheHigherCountOfBothFiles)
{
    ScratchDir dir("statetwo");
    const auto app = dir / "dsmcc.csv";
    const auto user = dir / "user" / "dsmcc.csv";
    struct Case {
        const char* name;
        std::string app;
        std::string user;  // empty: no user file
        int version;
        std::string appAfter;
        std::string userAfter;  // empty: none made
    } cases[] = {
        {"user ahead", "web,2\nother,9\n", "web,4\n", 5, "web,5\nother,9\n", "web,5\n"},
        {"program folder ahead", "web,6\n", "web,4\nother,1\n", 7, "web,7\n", "web,7\nother,1\n"},
        {"only the user's file knows the folder", "other,9\n", "web,3\n", 4, "other,9\nweb,4\n", "web,4\n"},
        {"no user file", "web,2\n", "", 3, "web,3\n", ""},
        {"no program folder file", "", "web,8\nother,1\n", 9, "web,9\nother,1\n", "web,9\nother,1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir / "user");
        if (!c.app.empty()) WriteAll(app, c.app);
        if (!c.user.empty()) WriteAll(user, c.user);
        const StateUpdate update = UpdateStateFile(app, "web", user);
        EXPECT_FALSE(update.status.has_value());
        EXPECT_EQ(update.version, c.version);
        EXPECT_EQ(update.file, app);
        EXPECT_EQ(ReadAll(app), c.appAfter);
        if (c.userAfter.empty()) {
            EXPECT_FALSE(std::filesystem::exists(user)) << "a user file was made";
        } else {
            EXPECT_EQ(ReadAll(user), c.userAfter);
        }
    }
}

TEST(CarouselInput, TransactionIds)
{
    struct Case { std::uint16_t version; std::uint32_t dsi, dii; };
    const Case cases[] = {
        {0, 0x80000000, 0x80000002}, {1, 0x80010001, 0x80010003},
        {64, 0x80000000, 0x80000002}, {33, 0x80210001, 0x80210003},
    };
    for (const auto& c : cases) {
        const CarouselParams p = MakeCarouselParams(c.version, 1, 0x65);
        EXPECT_EQ(p.dsi_transaction_id, c.dsi) << c.version;
        EXPECT_EQ(p.dii_transaction_id, c.dii) << c.version;
        EXPECT_EQ(p.gateway_module_id, 0x6500);
        EXPECT_EQ(p.gateway_object_key, 0x65000000u);
        EXPECT_EQ(p.next_file_number, 1);
    }
}

TEST(CarouselInput, CountingKeepsOtherLinesInTheirPlace)
{
    struct Case { const char* before; const char* key; const char* after; std::uint16_t version; };
    const Case cases[] = {
        {"", "web", "web,0\n", 0},
        {"a,1\nweb,4\nb,2\n", "web", "a,1\nweb,5\nb,2\n", 5},
        {"a,1\nb,2", "web", "a,1\nb,2\nweb,0\n", 0},          // a last line without its line end
        {"webx,3\nwe,3\n", "web", "webx,3\nwe,3\nweb,0\n", 0},  // the key is the whole text before the comma
        {"web,1\n\nweb,7\n", "web", "web,2\n\nweb,8\n", 8},     // every line of the key; the last one counts
        {"web\n", "web", "web\nweb,0\n", 0},                      // no comma: no line of the key
    };
    for (const auto& c : cases) {
        const CountedVersion counted = CountVersion(c.before, c.key);
        EXPECT_EQ(counted.text, c.after) << c.before;
        EXPECT_EQ(counted.version, c.version) << c.before;
    }
}
