// The carousel's web folder: the files of a folder (web pages, pictures and
// the XML descriptions that become stream events) with the state file
// "dsmcc.csv" that numbers the folder's versions, built into an object
// carousel as "KavroConv -dsmcc" builds it. The input is split at the byte
// 0x1E: first the state file, then one file each, its name before the byte
// 0x1F (cut to a plain file name), its content after it.
#include "FuzzSeeds.h"
#include "tools/conv/stream/BiopObjects.h"
#include "tools/conv/stream/CarouselInput.h"
#include "tools/conv/stream/CarouselSections.h"

#include <cctype>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr char kFileSep = '\x1E';
constexpr char kNameSep = '\x1F';

std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(sep);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// Letters, digits, '.', '-' and '_' only, at most 40: a name that stays in the folder.
std::string plainName(std::string_view raw) {
    std::string name;
    for (const char c : raw.substr(0, 40)) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') name += c;
    }
    if (name.empty() || name == "." || name == "..") name = "x";
    return name;
}

std::string file(const std::string& name, const std::string& content) {
    return std::string(1, kFileSep) + name + kNameSep + content;
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const std::string events =
        "<?xml version=\"1.0\"?><dsmcc><dsmcc_object component_tag=\"40\">"
        "<stream_event stream_event_id=\"1\" stream_event_name=\"start\"/>"
        "<stream_event stream_event_id=\"0x10\" stream_event_name=\"a &amp; b\"/>"
        "</dsmcc_object></dsmcc>";
    const std::string page = "<html><body><img src=\"logo.png\"></body></html>";
    return {
        "web,3\r\n" + file("index.html", page) + file("events.xml", events) + file("logo.png", "\x89PNG\r\n\x1A\n"),
        "" + file("index.html", page) + file("style.css", "body{color:red}") + file("notes.txt", "skipped"),
        "web,65535\r\nother,1\r\n" + file("a.xml", "<dsmcc><dsmcc_object component_tag=\"7\"></dsmcc_object></dsmcc>"),
    };
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavro::conv::stream;
    const fs::path base = kavro::fuzz::ScratchFolder();
    const fs::path web = base / "web";
    std::error_code ec;
    fs::remove_all(web, ec);
    fs::create_directories(web);
    const auto parts = split(kavro::fuzz::AsText(data, size), kFileSep);
    {
        std::ofstream state(base / kStateFileName, std::ios::binary | std::ios::trunc);
        state.write(parts[0].data(), static_cast<std::streamsize>(parts[0].size()));
    }
    for (std::size_t i = 1; i < parts.size() && i <= 16; ++i) {
        const std::size_t cut = parts[i].find(kNameSep);
        const std::string_view content = cut == std::string_view::npos ? std::string_view{} : parts[i].substr(cut + 1);
        std::ofstream out(web / plainName(parts[i].substr(0, cut)), std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    const std::uint16_t version = UpdateStateFile(base / kStateFileName, "web").version;
    CarouselParams params = MakeCarouselParams(version, 0x1234, 40);
    ObjectList list = BuildObjectList(web.string(), params);
    if (!list.status) (void)BuildCarousel(list.objects, params, true);
    return 0;
}
