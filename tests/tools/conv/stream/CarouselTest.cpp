// The object carousel: BIOP objects and sections against the layout tables,
// and a whole carousel decoded by a reader written here from ISO/IEC 13818-6
// (DSI -> service gateway IOR, DII -> modules, DDB -> blocks -> BIOP messages).
#include "tools/conv/stream/BiopObjects.h"
#include "tools/conv/stream/CarouselSections.h"
#include "tools/conv/stream/StreamActions.h"

#include "tools/conv/ErrorReport.h"
#include "tools/shared/ByteReader.h"
#include "tools/shared/Crc32Mpeg2.h"
#include "StreamTestSupport.h"

#include "tests/tools/support/UnwritableFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>

using namespace kavro::conv;
using namespace kavro::conv::stream;
using namespace kavro::conv::stream::test;
using kavro::tools::ByteReader;

namespace {

const std::string kEvents =
    "<?xml version=\"1.0\"?><dsmcc><dsmcc_object component_tag=\"40\">"
    "<stream_event stream_event_id=\"1\" stream_event_name=\"start\"/>"
    "<stream_event stream_event_id=\"2\" stream_event_name=\"stop\"/>"
    "</dsmcc_object></dsmcc>";

// Carousel id 1 and component tag 0x65 throughout, so the gateway is module 0x6500 and the objects
// after it count up from 0x6501. Tests that need another version pass only that.
CarouselParams params(std::uint16_t version = 0)
{
    return MakeCarouselParams(version, 1, 0x65);
}

// ---- a reader of the carousel, from the standard -------------------------

struct Section {
    std::uint8_t table_id = 0;
    std::uint16_t table_id_extension = 0;
    std::uint8_t version_number = 0;
    std::uint8_t section_number = 0, last_section_number = 0;
    std::string body;  // from protocolDiscriminator to before the CRC
};

// Reads one slot: a section, then zero bytes up to the slot's end. It checks the framing itself,
// so decode can work on the body alone.
Section readSection(std::string_view slot)
{
    ByteReader r(slot);
    Section s;
    s.table_id = r.u8();
    const std::uint16_t flags = r.u16();
    // The low 12 bits count the bytes after the length field, hence 3 + length for the whole
    // section.
    const std::size_t length = flags & 0x0FFF;
    EXPECT_EQ(flags & 0xF000, 0xB000);
    // A CRC-32/MPEG-2 taken over data and its own CRC field leaves zero, so the stored value
    // needn't be read out.
    EXPECT_EQ(kavro::tools::Crc32Mpeg2(slot.substr(0, 3 + length)), 0u) << "CRC of the section";
    s.table_id_extension = r.u16();
    const std::uint8_t v = r.u8();
    s.version_number = (v >> 1) & 0x1F;
    EXPECT_EQ(v & 0xC1, 0xC1);
    s.section_number = r.u8();
    s.last_section_number = r.u8();
    // The length also covers five header bytes already read and the four CRC bytes: a length of 74
    // leaves a body of 65.
    s.body = std::string(r.bytes(length - 9));
    EXPECT_FALSE(r.failed());
    EXPECT_TRUE(std::all_of(slot.begin() + 3 + static_cast<long>(length), slot.end(), [](char c) { return c == 0; }));
    return s;
}

struct Ior {
    std::string type;
    std::uint32_t carousel_id = 0;
    std::uint16_t module_id = 0;
    std::uint32_t object_key = 0;
    std::uint16_t association_tag = 0;
    std::uint32_t transaction_id = 0;
};

// Takes one reference from r and leaves r right behind it, so the caller can go on with the next
// field. The length fields bound nested readers, so a wrong length inside the profile shows up in
// their failed() and doesn't shift r.
Ior readIor(ByteReader& r)
{
    Ior ior;
    const std::uint32_t typeLength = r.u32();
    ior.type = std::string(r.bytes(typeLength));
    EXPECT_EQ(r.u32(), 1u);           // taggedProfiles_count
    EXPECT_EQ(r.u32(), 0x49534F06u);  // TAG_BIOP
    const std::uint32_t profileLength = r.u32();
    ByteReader p(r.bytes(profileLength));
    EXPECT_EQ(p.u8(), 0);  // big-endian
    EXPECT_EQ(p.u8(), 2);  // ObjectLocation and ConnBinder
    EXPECT_EQ(p.u32(), 0x49534F50u);
    ByteReader loc(p.bytes(p.u8()));
    ior.carousel_id = loc.u32();
    ior.module_id = loc.u16();
    EXPECT_EQ(loc.u16(), 0x0100);
    EXPECT_EQ(loc.u8(), 4);
    ior.object_key = loc.u32();
    EXPECT_EQ(p.u32(), 0x49534F40u);
    ByteReader bind(p.bytes(p.u8()));
    EXPECT_EQ(bind.u8(), 1);
    bind.u16();
    EXPECT_EQ(bind.u16(), 0x0016);
    ior.association_tag = bind.u16();
    // Selector length: two bytes of type, four of transaction id and four of timeout make 10.
    EXPECT_EQ(bind.u8(), 10);
    EXPECT_EQ(bind.u16(), 0x0001);
    ior.transaction_id = bind.u32();
    EXPECT_EQ(bind.u32(), 0xFFFFFFFFu);
    EXPECT_FALSE(p.failed() || loc.failed() || bind.failed());
    return ior;
}

// What the tests compare after decoding. Names are kept without the zero byte that ends them in
// the carousel; events holds id and name pairs in the order of the ids.
struct Decoded {
    std::uint32_t dii_transaction_id = 0;
    std::map<std::string, std::string> files;  // name -> content
    std::map<std::string, std::vector<std::pair<std::uint16_t, std::string>>> events;
    std::uint8_t module_version = 0;
};

// Follows the references as a receiver would: DSI to the gateway's reference, DII for block size
// and module sizes, DDB blocks joined into modules, then the gateway's bindings to the files and
// events. Each step needs what the one before it found, and .at() throws, which fails the test,
// where a section, module or name is missing.
Decoded decode(const std::string& carousel)
{
    Decoded out;
    EXPECT_EQ(carousel.size() % kSlotSize, 0u);
    std::vector<Section> sections;
    for (std::size_t at = 0; at < carousel.size(); at += kSlotSize)
        sections.push_back(readSection(std::string_view(carousel).substr(at, kSlotSize)));

    // DSI: the service gateway's IOR.
    ByteReader dsi(sections.at(0).body);
    EXPECT_EQ(sections[0].table_id, 0x3B);
    EXPECT_EQ(dsi.u8(), 0x11);
    EXPECT_EQ(dsi.u8(), 0x03);
    EXPECT_EQ(dsi.u16(), 0x1006);
    dsi.u32();
    dsi.u8();
    EXPECT_EQ(dsi.u8(), 0);
    ByteReader dsiMessage(dsi.bytes(dsi.u16()));
    // Twenty bytes of server id, then a compatibility descriptor that carries its own length, come
    // before the gateway's reference.
    dsiMessage.skip(20);
    dsiMessage.skip(dsiMessage.u16());
    ByteReader gatewayInfo(dsiMessage.bytes(dsiMessage.u16()));
    const Ior gateway = readIor(gatewayInfo);
    EXPECT_EQ(gateway.type, std::string("srg\0", 4));
    out.dii_transaction_id = gateway.transaction_id;

    // DII: module sizes and versions.
    ByteReader dii(sections.at(1).body);
    EXPECT_EQ(sections[1].table_id, 0x3B);
    dii.skip(2);
    EXPECT_EQ(dii.u16(), 0x1002);
    EXPECT_EQ(dii.u32(), gateway.transaction_id);
    dii.skip(2);
    ByteReader diiMessage(dii.bytes(dii.u16()));
    const std::uint32_t downloadId = diiMessage.u32();
    const std::uint16_t blockSize = diiMessage.u16();
    diiMessage.skip(10);
    diiMessage.skip(diiMessage.u16());
    std::map<std::uint16_t, std::uint32_t> moduleSizes;
    for (std::uint16_t n = diiMessage.u16(), i = 0; i < n; ++i) {
        const std::uint16_t id = diiMessage.u16();
        moduleSizes[id] = diiMessage.u32();
        // Overwritten on each turn, so the last module's version stays. The blocks are compared
        // with it below, so the modules must share one version.
        out.module_version = diiMessage.u8();
        diiMessage.skip(diiMessage.u8());
    }
    EXPECT_FALSE(diiMessage.failed());

    // DDB: blocks into modules.
    std::map<std::uint16_t, std::string> modules;
    for (std::size_t i = 2; i < sections.size(); ++i) {
        EXPECT_EQ(sections[i].table_id, 0x3C);
        ByteReader ddb(sections[i].body);
        ddb.skip(2);
        EXPECT_EQ(ddb.u16(), 0x1003);
        EXPECT_EQ(ddb.u32(), downloadId);
        ddb.skip(2);
        ByteReader message(ddb.bytes(ddb.u16()));
        const std::uint16_t id = message.u16();
        EXPECT_EQ(id, sections[i].table_id_extension);
        EXPECT_EQ(message.u8(), out.module_version);
        message.u8();
        // Block numbers have 16 bits and section numbers eight, so the section repeats only the
        // low byte: block 300 comes in section number 44.
        const std::uint16_t block = message.u16();
        EXPECT_EQ(block & 0xFF, sections[i].section_number);
        // Holds only if blocks arrive from 0 upwards with none missing or twice, and only the last
        // one short. With blocks of 4066 bytes, block 2 must find 8132 bytes already there.
        EXPECT_EQ(modules[id].size(), std::size_t{block} * blockSize) << "blocks in order";
        modules[id] += std::string(message.rest());
    }
    for (const auto& [id, size] : moduleSizes) EXPECT_EQ(modules[id].size(), size) << id;

    // The service gateway binds every object; each module holds one BIOP message.
    ByteReader srg(modules.at(gateway.module_id));
    EXPECT_EQ(std::string(srg.bytes(4)), "BIOP");
    srg.skip(8);
    srg.skip(1);
    EXPECT_EQ(srg.u32(), gateway.object_key);
    srg.skip(srg.u32());
    srg.skip(srg.u16());
    EXPECT_EQ(srg.u8(), 0);
    srg.u32();
    for (std::uint16_t n = srg.u16(), i = 0; i < n; ++i) {
        EXPECT_EQ(srg.u8(), 1);
        // The length includes the closing zero byte, which pop_back takes off. The kind keeps its
        // own, as it is compared with the reference's type.
        std::string name(srg.bytes(srg.u8()));
        name.pop_back();
        const std::string kind(srg.bytes(srg.u8()));
        EXPECT_EQ(srg.u8(), 1);
        const Ior ior = readIor(srg);
        EXPECT_EQ(ior.type, kind);
        srg.skip(srg.u16());
        ByteReader m(modules.at(ior.module_id));
        EXPECT_EQ(std::string(m.bytes(4)), "BIOP");
        m.skip(4);
        const std::uint32_t messageSize = m.u32();
        // message_size counts the bytes behind itself and must reach exactly to the module's end,
        // so padding or a second message would fail here.
        EXPECT_EQ(m.remaining(), messageSize) << name;
        EXPECT_EQ(m.u8(), 4);
        EXPECT_EQ(m.u32(), ior.object_key);
        EXPECT_EQ(std::string(m.bytes(m.u32())), kind);
        ByteReader info(m.bytes(m.u16()));
        EXPECT_EQ(m.u8(), 0);
        ByteReader body(m.bytes(m.u32()));
        // A file states its size twice, in the object info and before its content, and both must
        // agree.
        if (kind == std::string("fil\0", 4)) {
            const std::uint64_t size = info.u64();
            out.files[name] = std::string(body.bytes(body.u32()));
            EXPECT_EQ(out.files[name].size(), size);
        } else {
            // Twelve bytes come before the event count. Names are in the info and ids in the body,
            // so the names are collected first and then joined to the ids by position.
            info.skip(12);
            std::vector<std::string> names;
            for (std::uint16_t k = info.u16(), j = 0; j < k; ++j) {
                std::string eventName(info.bytes(info.u8()));
                eventName.pop_back();
                names.push_back(eventName);
            }
            EXPECT_EQ(body.u8(), 1);
            body.skip(2);
            EXPECT_EQ(body.u16(), 0x000D);
            // Association tag and selector length, three bytes, precede the count of ids; with two
            // ids the body is 1 + 2 + 2 + 3 + 1 + 4 = 13 bytes.
            body.skip(3);
            const std::uint8_t ids = body.u8();
            for (std::uint8_t j = 0; j < ids; ++j) out.events[name].push_back({body.u16(), names.at(j)});
        }
        EXPECT_FALSE(m.failed() || body.failed() || info.failed()) << name;
    }
    EXPECT_FALSE(srg.failed());
    return out;
}

// Keeps output, log and program folder inside the scratch folder. The program folder is where the
// action counts versions, in dsmcc.csv, so two runs with one scratch folder share a count.
Settings carouselSettings(const ScratchDir& dir)
{
    Settings s;
    s.programFolder = dir.path().string() + "/";
    s.outputFile = (dir / "web.hex").string();
    s.logFile = (dir / "KavroConv.log").string();
    return s;
}

// How a run of the action ended in a process of its own: its code (0 for a
// run that went through) and what it said on standard error.
struct ChildRun {
    int code = -1;
    std::string err;
};

// Starts the action in a child process whose files grow to `writeLimit`
// bytes at most (0: no limit), as a full disk would let them; with a `go`
// pipe the child waits until its write end closes before it runs. Finish
// with finishChild.
struct StartedChild {
    pid_t pid = -1;
    int said = -1;  // the child's standard error text
};
StartedChild startChild(const InputInfo& input, const Settings& settings, std::uintmax_t writeLimit = 0,
                        const int* go = nullptr)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // The child inherited a write end too. Unless it closes it, its own read below would never
        // see the end of the pipe and it would wait forever.
        if (go != nullptr) {
            ::close(go[1]);
            char ignored;
            // No byte is ever sent: read returns 0 once the last write end is closed, and an
            // interrupting signal only repeats the wait.
            while (::read(go[0], &ignored, 1) < 0 && errno == EINTR) {
            }
        }
        std::optional<kavro::tools::test::WriteLimit> limit;
        if (writeLimit != 0) limit.emplace(writeLimit);
        int code = 0;
        kavro::conv::test::CapturedConsole console;
        try {
            DsmccAction(input, settings);
        } catch (const RunStopped& stop) {
            // An exit status has eight bits, so 0x0424 arrives as 0x24. A code whose low byte is
            // zero is sent as 255, or it would look like success.
            code = stop.code;
        }
        const std::string err = console.err.str();
        for (std::size_t at = 0; at < err.size();) {
            const ssize_t n = ::write(pipeFds[1], err.data() + at, err.size() - at);
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        ::_exit(code == 0 ? 0 : (code & 0xFF) != 0 ? (code & 0xFF) : 255);
    }
    ::close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

// Reads to the end of the pipe before it waits: a child with more text than the pipe holds blocks
// in write until someone reads, and waiting first would block both.
ChildRun finishChild(const StartedChild& child)
{
    ChildRun run;
    if (child.pid < 0) return run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.said, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        run.err.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(child.said);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal gets 128 plus the signal's number, as in a shell, so a crash
    // doesn't read as 0.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

ChildRun runInChild(const InputInfo& input, const Settings& settings, std::uintmax_t writeLimit = 0)
{
    return finishChild(startChild(input, settings, writeLimit));
}

// The lines of other folders a long-used state file holds.
std::string otherFolders(int count)
{
    // Each line has at least 18 bytes, so the 20000 lines used below come to more than 360,000
    // bytes, well over the full-disk case's limit of 65536.
    std::string text;
    for (int i = 0; i < count; ++i) text += "/srv/kavro/web" + std::to_string(i) + "," + std::to_string(i % 65536) + "\n";
    return text;
}

// The version the last run wrote into the log.
int loggedVersion(const std::string& log)
{
    // rfind takes the last entry, since one log can hold several runs. The two characters after 0x
    // are read as hexadecimal, so 0x0A gives 10.
    const std::string label = "\nVersion:       0x";
    const std::size_t at = log.rfind(label);
    return at == std::string::npos ? -1 : std::stoi(log.substr(at + label.size(), 2), nullptr, 16);
}

std::set<std::string> names(const std::filesystem::path& folder)
{
    std::set<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder)) found.insert(e.path().filename().string());
    return found;
}

// An environment variable set for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        // Copied into a string before setenv, which may overwrite the memory getenv points to. An
        // empty old_ records that the variable wasn't set, and the destructor then removes it
        // instead of setting it to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Carousel, ObjectsOfAnEmptyFolder)
{
    ScratchDir dir("emptyweb");
    CarouselParams p = params();
    const ObjectList list = BuildObjectList(dir.path().string(), p);
    ASSERT_FALSE(list.status);
    ASSERT_EQ(list.objects.size(), 1u);
    const std::string& srg = list.objects[0].content;
    // With no bindings the gateway is 34 bytes: message_size 22 is 34 less the 12 bytes up to its
    // end, and the last six are a body length of 2 and a binding count of 0.
    ASSERT_EQ(srg.size(), 34u);
    EXPECT_EQ(ToHex(srg.substr(8, 4)), "00 00 00 16");
    EXPECT_EQ(ToHex(srg.substr(28, 6)), "00 00 00 02 00 00");
    EXPECT_EQ(list.objects[0].module_id, 0x6500);
    EXPECT_EQ(list.objects[0].object_key, 0x65000000u);
    EXPECT_EQ(list.objects[0].module_size, 34u);

    std::vector<CarouselObject> objects = list.objects;
    const std::string out = BuildCarousel(objects, p, true);
    // One slot each for DSI, DII and the gateway's only block, so the gateway starts at 2 * 4096 =
    // 8192.
    EXPECT_EQ(out.size(), 3 * kSlotSize);
    const std::string dii = MakeDiiSection(objects, p);
    EXPECT_EQ(dii.size(), 77u);
    EXPECT_EQ(ToHex(dii.substr(1, 2)), "B0 4A");  // section_length 74
    EXPECT_EQ(MakeDsiSection(p).size(), 115u);
    EXPECT_EQ(objects[0].address, 8192u);
}

TEST(Carousel, FileAndStreamEventObjects)
{
    ScratchDir dir("objects");
    WriteAll(dir / "index.html", std::string(1000, 'h'));
    WriteAll(dir / "events.xml", kEvents);
    CarouselParams p = params();
    const ObjectList list = BuildObjectList(dir.path().string(), p);
    ASSERT_FALSE(list.status);
    ASSERT_EQ(list.objects.size(), 3u);

    const CarouselObject& events = list.objects[1];  // "events.xml" sorts before "index.html"
    EXPECT_EQ(events.name, "events.obj");
    EXPECT_EQ(events.type, "obj");
    // Module ids count up from the gateway's 0x6500, and the key is the module id followed by the
    // object's number: 0x6501 and 1 give 0x65010001.
    EXPECT_EQ(events.module_id, 0x6501);
    EXPECT_EQ(events.object_key, 0x65010001u);
    EXPECT_EQ(ToHex(events.header.substr(21, 4)), "73 74 65 00");  // "ste"
    // Twelve bytes, the count's 2, then "start" and "stop" with a length byte and a zero byte
    // each: 12 + 2 + 7 + 6 = 27.
    EXPECT_EQ(ToHex(events.header.substr(25, 2)), "00 1B");        // objectInfo_length 27
    EXPECT_EQ(ToHex(events.content.substr(12, 2)), "00 02");       // eventNames_count
    EXPECT_EQ(ToHex(events.content.substr(28, 4)), "00 00 00 0D");  // messageBody_length 13
    EXPECT_EQ(ToHex(events.content.substr(events.content.size() - 4)), "00 01 00 02");
    EXPECT_EQ(events.module_size, events.content_size + 27);

    const CarouselObject& html = list.objects[2];
    EXPECT_EQ(html.module_id, 0x6502);
    EXPECT_EQ(html.object_key, 0x65020002u);
    EXPECT_EQ(html.content_size, 1000u);
    // 44 bytes of header and 1000 of content; message_size leaves out the first 12 bytes and gives
    // 1032.
    EXPECT_EQ(html.module_size, 1044u);
    EXPECT_EQ(ToHex(html.header.substr(8, 4)), "00 00 04 08");  // message_size 1032

    // Bindings: "index.html" takes 84 bytes, the stream event's kind is "ste".
    const std::string& srg = list.objects[0].content;
    // The 34 bytes of an empty gateway and two bindings of 84. One binding is a count, the name's
    // length and 11 bytes, the kind's length and 4 bytes, the binding type, a 63-byte reference
    // and a two-byte info length.
    EXPECT_EQ(srg.size(), 34u + (1 + 1 + 11 + 1 + 4 + 1 + 63 + 2) + 84u);
    EXPECT_NE(srg.find(std::string("events.obj\0\x04ste\0", 16)), std::string::npos);

    // A module of 1044 bytes: one DDB section of 1074 bytes.
    const auto ddb = MakeDdbSections(html, p);
    ASSERT_EQ(ddb.size(), 1u);
    // Thirty bytes around the block: 8 of section header, 12 of message header, 6 that name module
    // and block, and 4 of CRC. The length field leaves out the first 3: 1071 is 0x42F.
    EXPECT_EQ(ddb[0].size(), 1074u);
    EXPECT_EQ(ToHex(ddb[0].substr(1, 2)), "B4 2F");
    EXPECT_EQ(static_cast<unsigned char>(ddb[0][7]), 0);
}

TEST(Carousel, BlocksAndVersions)
{
    struct Case { std::size_t moduleSize; std::vector<std::size_t> sections; };
    // A section of 4096 bytes less 30 of framing carries 4066. One byte more needs a second
    // section of 31, and 8132 fills two with no empty third.
    const Case cases[] = {{4066, {4096}}, {4067, {4096, 31}}, {8132, {4096, 4096}}};
    for (const auto& c : cases) {
        CarouselObject o;
        o.module_id = 0x6501;
        o.type = "html";
        o.header = std::string(44, 'H');
        o.content = std::string(c.moduleSize - 44, 'c');
        const auto sections = MakeDdbSections(o, params());
        ASSERT_EQ(sections.size(), c.sections.size()) << c.moduleSize;
        for (std::size_t k = 0; k < sections.size(); ++k) {
            EXPECT_EQ(sections[k].size(), c.sections[k]) << c.moduleSize;
            EXPECT_EQ(static_cast<unsigned char>(sections[k][6]), k);
            EXPECT_EQ(static_cast<unsigned char>(sections[k][7]), sections.size() - 1);
            EXPECT_EQ(kavro::tools::Crc32Mpeg2(sections[k]), 0u);
        }
        if (c.sections[0] == 4096) {
            EXPECT_EQ(ToHex(sections[0].substr(1, 2)), "BF FD");
        }
    }

    CarouselObject v33;
    v33.module_version = 0x21;
    v33.content = "x";
    const auto s = MakeDdbSections(v33, params(33));
    // The section's version has five bits, so 33 wraps to 1: 0xC0 + (1 << 1) + 1 = 0xC3. Byte 22
    // is the module version, which keeps the full 0x21.
    EXPECT_EQ(static_cast<unsigned char>(s[0][5]), 0xC3);  // version_number 1
    EXPECT_EQ(static_cast<unsigned char>(s[0][22]), 0x21);
}

TEST(Carousel, DsmccActionBuildsADecodableCarousel)
{
    ScratchDir dir("dsmcc");
    const auto web = dir / "web";
    std::filesystem::create_directories(web / "sub");  // no extension: not carried
    std::string picture;
    // 31 is odd, so the bytes repeat only after 256, and 4066 isn't a multiple of that: blocks put
    // together in the wrong order would give other bytes. With its header the picture takes three
    // blocks.
    for (int i = 0; i < 9000; ++i) picture.push_back(static_cast<char>(i * 31));
    WriteAll(web / "index.html", "<html><body>Kavro</body></html>");
    WriteAll(web / "logo.png", picture);
    WriteAll(web / "sub" / "inner.html", "not carried");
    WriteAll(web / "events.xml", kEvents);
    const std::string longest = std::string(249, 'n') + ".html";  // id_length 255
    WriteAll(web / longest, "the longest name");

    kavro::conv::test::CapturedConsole console;
    InputInfo input;
    input.path = web.string();
    DsmccAction(input, carouselSettings(dir));
    const std::string carousel = ReadAll(dir / "web.hex");
    const Decoded d = decode(carousel);
    EXPECT_EQ(d.files.size(), 3u);
    EXPECT_EQ(d.files.at("index.html"), "<html><body>Kavro</body></html>");
    EXPECT_EQ(d.files.at(longest), "the longest name");
    EXPECT_EQ(d.files.at("logo.png"), picture);
    ASSERT_EQ(d.events.count("events.obj"), 1u);
    EXPECT_EQ(d.events.at("events.obj"),
              (std::vector<std::pair<std::uint16_t, std::string>>{{1, "start"}, {2, "stop"}}));
    EXPECT_EQ(d.module_version, 0);
    EXPECT_EQ(d.dii_transaction_id, 0x80000002u);

    const std::string log = ReadAll(dir / "KavroConv.log");
    EXPECT_NE(log.find("Component_Tag: 0x65\nVersion:       0x00\nCarousel_ID:   0x00000001\n"
                       "TransID_DSI:   0x80000000\nTransID_DII:   0x80000002\n\nFileName:      SRG\n"
                       "ModuleID:      0x6500\nObjectKey:     0x65000000\n"),
              std::string::npos)
        << log;
    // Slots 0 to 2 hold DSI, DII and the gateway, so the first object in sorted order starts at 3
    // * 0x1000.
    EXPECT_NE(log.find("Output-File:   " + (dir / "web.hex").string() + "\nAddress:       \n0x00003000:    events.obj\n"),
              std::string::npos)
        << log;

    // The second run raises the version.
    DsmccAction(input, carouselSettings(dir));
    const Decoded second = decode(ReadAll(dir / "web.hex"));
    EXPECT_EQ(second.module_version, 1);
    // Version 1 shows twice in the id, in the upper half as 0001 and in the lowest bit: 0x80000002
    // becomes 0x80010003.
    EXPECT_EQ(second.dii_transaction_id, 0x80010003u);
    EXPECT_EQ(ReadAll(dir / "dsmcc.csv"), web.string() + ",1\n");
}

TEST(Carousel, BadInputStopsWithNothingWritten)
{
    namespace fs = std::filesystem;
    using Prepare = std::function<void(const fs::path& web, const fs::path& outside)>;
    const std::string longName = std::string(250, 'a') + ".html";  // 255 bytes: id_length 256 fits no byte
    struct Case {
        const char* name;
        Prepare prepare;
        std::uint16_t code;
        std::string argumentLeaf;  // the entry named in the error
        std::uintmax_t writeLimit = 0;  // files of the run grow to this size at most (a full disk)
    };
    const Case cases[] = {
        {"link out of the folder",
         [](const auto& web, const auto& outside) {
             WriteAll(outside / "secret.txt", "secret");
             fs::create_symlink(outside / "secret.txt", web / "leak.html");
         },
         0x0003, "leak.html"},
        {"dangling link", [](const auto& web, const auto&) { fs::create_symlink("nowhere", web / "x.css"); }, 0x0003,
         "x.css"},
        {"sub-folder named like a web file",
         [](const auto& web, const auto&) { fs::create_directory(web / "pics.png"); }, 0x0003, "pics.png"},
        {"description without a dsmcc_object",
         [](const auto& web, const auto&) { WriteAll(web / "bad.xml", "<?xml version=\"1.0\"?><dsmcc></dsmcc>"); },
         0x0421, "bad.xml"},
        {"more than 129 web files",
         [](const auto& web, const auto&) {
             for (int i = 0; i < 129; ++i)  // with index.html 130
                 WriteAll(web / ("p" + std::to_string(i) + ".html"), "x");
         },
         0x0422, ""},
        {"no folder", [](const auto& web, const auto&) { fs::remove_all(web); }, 0x0004, ""},
        {"entry name of 255 bytes", [&](const auto& web, const auto&) { WriteAll(web / longName, "x"); }, 0x0423,
         longName},
        {"event name of 255 bytes",
         [](const auto& web, const auto&) {
             WriteAll(web / "long.xml", "<?xml version=\"1.0\"?><dsmcc><dsmcc_object component_tag=\"40\">"
                                        "<stream_event stream_event_id=\"1\" stream_event_name=\"" +
                                            std::string(255, 'e') + "\"/></dsmcc_object></dsmcc>");
         },
         0x0423, "long.xml"},
        // One block more than a module's 65535 blocks of 4066 bytes can number (a sparse file).
        {"file too large for the carousel",
         [](const auto& web, const auto&) {
             WriteAll(web / "big.jpg", "");
             // 65535 blocks of 4066 bytes less the 44-byte header allow 266465266 bytes; this is
             // one more.
             fs::resize_file(web / "big.jpg", std::uintmax_t{65535} * 4066 - 44 + 1);
         },
         0x0425, "big.jpg"},
        // The new state file would be larger than the limit; the old one is larger still.
        {"full disk", [](const auto&, const auto&) {}, 0x0424, "", 65536},
    };
    const std::string others = otherFolders(20000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("dsmccbad");
        const auto web = dir / "web";
        const auto outside = dir / "outside";
        fs::create_directories(web);
        fs::create_directories(outside);
        WriteAll(web / "index.html", "ok");
        WriteAll(dir / "dsmcc.csv", others);
        c.prepare(web, outside);
        InputInfo input;
        input.path = web.string();
        // Runs in a child so that the limit of the full-disk case can't hit the files the test
        // itself writes.
        const ChildRun run = runInChild(input, carouselSettings(dir), c.writeLimit);
        EXPECT_EQ(run.code, c.code & 0xFF) << run.err;
        if (c.code == 0x0424) {
            // The version could not be kept: the run stops and the old count stays whole.
            EXPECT_NE(run.err.find("--> ERROR 0x0424 (couldn't update the carousel's state file: "), std::string::npos)
                << run.err;
            EXPECT_NE(run.err.find((dir / "dsmcc.csv").string() + "\": " + std::strerror(EFBIG) + ")"),
                      std::string::npos)
                << run.err;
            EXPECT_TRUE(ReadAll(dir / "dsmcc.csv") == others) << "the state file changed";
        } else {
            const std::string expected = !c.argumentLeaf.empty() ? (web / c.argumentLeaf).string() : web.string();
            EXPECT_NE(run.err.find("'" + expected + "'"), std::string::npos) << run.err;
            if (c.code == 0x0425) {
                EXPECT_NE(run.err.find("--> ERROR 0x0425 (file too large for the carousel '" + expected + "' (" +
                                       std::to_string(std::uintmax_t{65535} * 4066 - 44 + 1) +
                                       " bytes; at most " + std::to_string(std::uintmax_t{65535} * 4066 - 44) + "))"),
                          std::string::npos)
                    << run.err;
            }
            // A stopped run has used up version 0: its line is added behind the others, which stay
            // as they were.
            EXPECT_TRUE(ReadAll(dir / "dsmcc.csv") == others + web.string() + ",0\n");  // the run still counts
        }
        std::set<std::string> expectedNames{"KavroConv.log", "dsmcc.csv", "outside"};
        if (fs::exists(web)) expectedNames.insert("web");
        EXPECT_EQ(names(dir.path()), expectedNames) << "an output or a temporary file was left";
    }
}

TEST(Carousel, ReadOnlyProgramFolderCountsInTheUserFolder)
{
    ScratchDir dir("dsmccro");
    const auto web = dir / "web";
    std::filesystem::create_directories(web);
    WriteAll(web / "index.html", "ok");
    // Root writes into any folder, so a read-only folder is one of the
    // system's; an ordinary user gets a folder of its own that keeps an
    // older count, which goes on in the user's folder.
    std::filesystem::create_directories(dir / "app");
    WriteAll(dir / "app" / "dsmcc.csv", "other,3\n" + web.string() + ",6\n");
    const kavro::tools::test::UnwritableFolder app(dir / "app");
    if (app.reason().empty()) GTEST_SKIP() << "no folder here refuses a new file";
    const bool carriesCount = app.path() == dir / "app";
    // Points the user's folder into the scratch folder, so the real one stays untouched. The
    // folder doesn't exist yet, and the action has to make it.
    const ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());

    Settings settings = carouselSettings(dir);
    settings.programFolder = app.path().string() + "/";
    InputInfo input;
    input.path = web.string();
    // The old count 6 goes on to 7, so the three runs give 7, 8 and 9; in a system folder without
    // that count they give 0, 1 and 2.
    const int first = carriesCount ? 7 : 0;
    for (int run = 0; run < 3; ++run) {
        kavro::conv::test::CapturedConsole console;
        try {
            DsmccAction(input, settings);
        } catch (const RunStopped& stop) {
            FAIL() << "stopped with " << stop.code << ": " << console.err.str();
        }
        EXPECT_EQ(decode(ReadAll(dir / "web.hex")).module_version, first + run);
        const std::string log = ReadAll(dir / "KavroConv.log");
        EXPECT_EQ(loggedVersion(log), first + run);
        EXPECT_NE(log.find("The program folder takes no state file: versions are counted in '" +
                           (dir / "config" / "dsmcc.csv").string() + "'"),
                  std::string::npos)
            << log;
        EXPECT_TRUE(console.err.str().empty()) << console.err.str();
    }
    // The other lines of the program folder's file are taken over too, so "other,3" turns up here
    // although only web was counted.
    EXPECT_EQ(ReadAll(dir / "config" / "dsmcc.csv"),
              (carriesCount ? "other,3\n" : "") + web.string() + "," + std::to_string(first + 2) + "\n");
    EXPECT_EQ(names(dir / "config"), std::set<std::string>{"dsmcc.csv"});
    if (carriesCount) {
        EXPECT_EQ(ReadAll(dir / "app" / "dsmcc.csv"), "other,3\n" + web.string() + ",6\n");
    }
}

// Runs at the same time, on one folder and on others: each run gets a
// version of its own, and the state file loses no line.
TEST(Carousel, ParallelRunsGetVersionsOfTheirOwn)
{
    ScratchDir dir("dsmccpar");
    const std::string others = otherFolders(20000);
    WriteAll(dir / "dsmcc.csv", others);
    const std::map<std::string, int> runsPerFolder = {{"a", 12}, {"b", 4}, {"c", 4}};
    for (const auto& [folder, runs] : runsPerFolder) {
        std::filesystem::create_directories(dir / folder);
        WriteAll(dir / folder / "index.html", folder);
    }
    // The start signal: children block on reading it while the test still holds the write end, so
    // none gets ahead while others are being forked.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    struct Run {
        std::string folder;
        std::string tag;  // names its output and log
        StartedChild child;
    };
    std::vector<Run> children;
    for (const auto& [folder, runs] : runsPerFolder) {
        for (int i = 0; i < runs; ++i) {
            const std::string tag = folder + std::to_string(i);
            Settings settings = carouselSettings(dir);
            settings.outputFile = (dir / (tag + ".hex")).string();
            // A log of its own lets loggedVersion tell which version this run got.
            settings.logFile = (dir / (tag + ".log")).string();
            InputInfo input;
            input.path = (dir / folder).string();
            children.push_back({folder, tag, startChild(input, settings, 0, go)});
        }
    }
    ::close(go[0]);
    ::close(go[1]);  // all start at once
    std::map<std::string, std::set<int>> versions;
    for (const Run& r : children) {
        const ChildRun run = finishChild(r.child);
        EXPECT_EQ(run.code, 0) << r.tag << run.err;
        // A set drops duplicates, so a version given out twice leaves fewer entries than 0 to runs
        // - 1 and the comparison below fails.
        versions[r.folder].insert(loggedVersion(ReadAll(dir / (r.tag + ".log"))));
    }
    std::string expectedLines;
    for (const auto& [folder, runs] : runsPerFolder) {
        std::set<int> all;
        for (int v = 0; v < runs; ++v) all.insert(v);
        EXPECT_EQ(versions[folder], all) << folder;
        // The file keeps the last version issued, so 12 runs on folder a leave 11.
        expectedLines += (dir / folder).string() + "," + std::to_string(runs - 1) + "\n";
    }
    const std::string state = ReadAll(dir / "dsmcc.csv");
    ASSERT_TRUE(state.compare(0, others.size(), others) == 0) << "the other folders' lines changed";
    // The folders' own lines come in the order of their first runs.
    std::multiset<std::string> own, expectedOwn;
    auto splitLines = [](const std::string& text, std::multiset<std::string>& into) {
        for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
            end = text.find('\n', at);
            into.insert(text.substr(at, end - at));
        }
    };
    // The order of the new lines depends on which run came first, so both sides are compared as
    // multisets, where a line written twice still shows.
    splitLines(state.substr(others.size()), own);
    splitLines(expectedLines, expectedOwn);
    EXPECT_EQ(own, expectedOwn);
    // Names of one letter are the web folders; a leftover temporary file with another ending would
    // match none of these.
    for (const std::string& name : names(dir.path()))
        EXPECT_TRUE(name == "dsmcc.csv" || name.size() <= 1 || name.ends_with(".hex") || name.ends_with(".log"))
            << "left behind: " << name;
}
