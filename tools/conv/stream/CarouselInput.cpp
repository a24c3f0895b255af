#include "tools/conv/stream/CarouselInput.h"

#include "tools/shared/NumberHelpers.h"
#include "tools/shared/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace kavro::conv::stream {

namespace fs = std::filesystem;

namespace {

const char* const kWebExtensions[] = {"html", "css", "js",  "xml",  "jpg",   "png",
                                      "gif",  "eot", "woff", "woff2", "ttf", "svg"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value of name="..." in the tag; empty when the attribute is missing.
std::string attribute(const std::string& tag, const std::string& name)
{
    const std::string marker = name + "=\"";
    const std::size_t at = tag.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t from = at + marker.size();
    const std::size_t end = tag.find('"', from);
    return tag.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

std::uint16_t number16(const std::string& text)
{
    return static_cast<std::uint16_t>(kavro::tools::TruncateToCount(kavro::tools::StringToDouble(text)));
}

std::string lower(std::string text)
{
    return kavro::tools::ToLower(text);
}

}  // namespace

WebExtension HasWebExtension(const std::string& name)
{
    WebExtension result;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return result;
    result.extension = lower(name.substr(dot + 1));
    result.accepted = std::find(std::begin(kWebExtensions), std::end(kWebExtensions), result.extension) !=
                      std::end(kWebExtensions);
    return result;
}

FolderScan ScanWebFolder(const std::string& folder)
{
    FolderScan scan;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        scan.status = StreamError{kErrDirectoryOpen, folder};
        return scan;
    }
    for (const fs::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        if (HasWebExtension(name).accepted) scan.names.push_back(name);
    }
    std::sort(scan.names.begin(), scan.names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = lower(a), lb = lower(b);
        return la != lb ? la < lb : a < b;
    });
    return scan;
}

std::vector<StreamEventDescription> ParseEventDescription(const std::string& text)
{
    std::vector<StreamEventDescription> result;
    StreamEventDescription current;
    int state = 0;
    for (std::size_t at = text.find('<'); at != std::string::npos;) {
        const std::size_t close = text.find('>', at);
        const std::string tag = text.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
        std::size_t nameEnd = 1;
        while (nameEnd < tag.size() && !isBlank(tag[nameEnd]) && tag[nameEnd] != '>') ++nameEnd;
        const std::string name = tag.substr(1, nameEnd - 1);

        if (state == 0 && name == "?xml") {
            state = 1;
        } else if (state == 1 && name == "dsmcc") {
            state = 2;
        } else if (state == 1 && name == "/dsmcc") {
            state = 0;
        } else if (state == 2 && name == "dsmcc_object") {
            current = StreamEventDescription{};
            current.component_tag = number16(attribute(tag, "component_tag"));
            state = 3;
        } else if (state == 2 && name == "/dsmcc") {
            state = 1;
        } else if (state == 3 && name == "stream_event") {
            current.events.push_back({number16(attribute(tag, "stream_event_id")), attribute(tag, "stream_event_name")});
        } else if (state == 3 && name == "/dsmcc_object") {
            result.push_back(current);
            state = 1;
        }
        if (close == std::string::npos) break;
        at = text.find('<', close + 1);
    }
    return result;
}

std::uint16_t UpdateStateFile(const fs::path& stateFile, const std::string& key)
{
    const fs::path temporary = stateFile.string() + "~";
    std::ifstream in(stateFile, std::ios::binary);
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    std::uint16_t version = 0;
    bool matched = false;
    if (in) {
        std::string line;
        while (std::getline(in, line)) {
            const std::size_t comma = line.find(',');
            if (line.substr(0, comma) == key && comma != std::string::npos) {
                const std::uint64_t last = kavro::tools::TruncateToCount(kavro::tools::StringToDouble(line.substr(comma + 1)));
                version = static_cast<std::uint16_t>((last + 1) % 65536);
                matched = true;
                out << key << ',' << version << '\n';
            } else {
                out << line << '\n';
            }
        }
        in.close();
    }
    if (!matched) out << key << ',' << 0 << '\n';
    out.close();
    std::error_code ec;
    fs::rename(temporary, stateFile, ec);  // replaces the old file in one step
    return version;
}

CarouselParams MakeCarouselParams(std::uint16_t version, std::uint32_t carouselId, std::uint8_t componentTag)
{
    CarouselParams p;
    p.version = version;
    const std::uint32_t versionBits = (static_cast<std::uint32_t>(version) & 0x3F) << 16;
    p.dsi_transaction_id = 0x80000000u | versionBits | (version & 1u);
    p.dii_transaction_id = 0x80000002u | versionBits | (version & 1u);
    p.carousel_id = carouselId;
    p.component_tag = componentTag;
    p.gateway_module_id = static_cast<std::uint16_t>(componentTag << 8);
    p.gateway_object_key = static_cast<std::uint32_t>(componentTag) << 24;
    p.next_file_number = 1;
    return p;
}

}  // namespace kavro::conv::stream
