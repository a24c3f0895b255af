/*
 * Turns a folder of web files into a list of carousel objects, each holding a complete big-endian
 * message. BuildObjectList drives the rest: it puts the gateway at index 0, builds a file object
 * for each scanned name, converts the .xml ones to stream event objects and fills in the gateway
 * last, because its bindings need the ids of the others. File numbers come from
 * params.next_file_number, so the caller's params change. Errors come back as a StreamStatus, and
 * an empty one means success.
 */
#include "tools/conv/stream/BiopObjects.h"

#include "tools/shared/ByteHelpers.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace kavro::conv::stream {

namespace fs = std::filesystem;
using kavro::tools::IntToBytes;

namespace {

std::string be(std::uint64_t value, std::uint16_t bytes)
{
    return IntToBytes(value, bytes);
}

// The closing zero byte belongs to the kind, which is why its length is written as 4 for three
// letters.
std::string kindText(const std::string& kind)
{
    return kind + std::string(1, '\0');
}

StreamError tooLarge(const std::string& path, std::uintmax_t size)
{
    return StreamError{kErrFileTooLarge, path + "' (" + std::to_string(size) + " bytes; at most " +
                                             std::to_string(kMaxModuleSize - kFileHeaderSize) + ")"};
}

// "<folder>/<name>"; the entry must be a regular file that stays inside the
// folder (a link may not lead out of it).
StreamStatus readEntry(const std::string& folder, const std::string& name, std::string& bytes)
{
    const std::string path = folder + "/" + name;
    const StreamError error{kErrInputOpen, path};
    std::error_code ec;
    // Both paths are resolved through their links before the comparison, so a link to a file
    // elsewhere has a different parent and is refused.
    const fs::path base = fs::canonical(folder, ec);
    if (ec) return error;
    const fs::path target = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(target, ec) || target.parent_path() != base) return error;
    // A module has at most 65535 blocks of 4066 bytes (block numbers are 16-bit):
    // a larger file is refused before it is read.
    const std::uintmax_t size = fs::file_size(target, ec);
    if (ec) return error;
    if (size + kFileHeaderSize > kMaxModuleSize) return tooLarge(path, size);
    std::ifstream in(target, std::ios::binary);
    if (!in) return error;
    std::ostringstream content;
    content << in.rdbuf();
    // Only a read error on the input counts. An empty file sets the fail bit of content, not of
    // in, and passes as an object with no bytes.
    if (in.bad()) return error;
    bytes = content.str();
    if (bytes.size() + kFileHeaderSize > kMaxModuleSize) return tooLarge(path, bytes.size());  // it grew meanwhile
    return std::nullopt;
}

}  // namespace

std::string CarouselObject::Module() const
{
    if (type.empty()) return content;
    // The header string still has its 44 bytes from BuildFileObject; a stream event uses just the
    // first 27.
    if (type == "obj") return header.substr(0, kStreamEventHeaderSize) + content;
    return header + content;
}

std::string MakeModuleInfo(std::uint16_t associationTag)
{
    return be(0xFFFFFFFF, 4) + be(0xFFFFFFFF, 4) + be(0, 4) + be(1, 1) + be(0, 2) + be(0x0017, 2) +
           be(associationTag, 2) + be(0, 1) + be(2, 1) + be(0x70, 1) + be(0, 1);
}

std::string MakeObjectReference(const std::string& kind, std::uint16_t moduleId, std::uint32_t objectKey,
                                std::uint16_t associationTag, const CarouselParams& params)
{
    // The 43 counts everything after it: 2 bytes of version fields, 4 + 1 + 13 for the location
    // and 4 + 1 + 18 for the binder. A changed field needs its own length and this one adjusted.
    return be(4, 4) + kindText(kind) + be(1, 4) + std::string("\x49\x53\x4F\x06", 4) + be(43, 4) + be(0, 1) +
           be(2, 1) + std::string("\x49\x53\x4F\x50", 4) + be(13, 1) + be(params.carousel_id, 4) + be(moduleId, 2) +
           be(1, 1) + be(0, 1) + be(4, 1) + be(objectKey, 4) + std::string("\x49\x53\x4F\x40", 4) + be(18, 1) +
           be(1, 1) + be(0, 2) + be(0x0016, 2) + be(associationTag, 2) + be(10, 1) + be(0x0001, 2) +
           be(params.dii_transaction_id, 4) + be(0xFFFFFFFF, 4);
}

StreamStatus BuildFileObject(CarouselObject& object, CarouselParams& params)
{
    // The number is used up even if the file cannot be read. With component tag 0x0C and k = 1,
    // the module id is 0x0C01 and the object key 0x0C010001.
    const std::uint16_t k = params.next_file_number++;
    object.module_id = static_cast<std::uint16_t>((params.component_tag << 8) | k);
    object.object_key = (static_cast<std::uint32_t>(object.module_id) << 16) | k;
    object.association_tag = params.component_tag;
    object.module_version = static_cast<std::uint8_t>(params.version);
    object.module_info = MakeModuleInfo(object.association_tag);
    if (StreamStatus error = readEntry(object.folder, object.name, object.content)) return error;

    const auto size = static_cast<std::uint32_t>(object.content.size());
    object.content_size = size;
    object.module_size = size + static_cast<std::uint32_t>(kFileHeaderSize);
    // Size fields count what follows them: 44 header bytes less the first 12 leave 32 plus the
    // content, and the body length adds the 4 bytes of the content length. BuildStreamEventObject
    // patches this header by offset, so the layout up to byte 26 must stay in step with it.
    object.header = "BIOP" + be(1, 1) + be(0, 1) + be(0, 1) + be(0, 1) + be(size + 32u, 4) + be(4, 1) +
                    be(object.object_key, 4) + be(4, 4) + kindText("fil") + be(8, 2) + be(size, 8) + be(0, 1) +
                    be(size + 4u, 4) + be(size, 4);
    return std::nullopt;
}

// Needs the result of BuildFileObject, because it parses the file's text from content and reuses
// the header and ids. Only the first description is used.
StreamStatus BuildStreamEventObject(CarouselObject& object)
{
    const std::vector<StreamEventDescription> descriptions = ParseEventDescription(object.content);
    if (descriptions.empty()) return StreamError{kErrNoStreamEvent, object.folder + "/" + object.name};
    const StreamEventDescription& d = descriptions.front();
    for (const StreamEvent& e : d.events)
        if (e.name.size() > kMaxNameLength) return StreamError{kErrNameTooLong, object.folder + "/" + object.name};
    const auto n = static_cast<std::uint16_t>(d.events.size());

    // The last three characters are the xml extension, so the name keeps its length and the limit
    // checked earlier still holds.
    object.name = object.name.substr(0, object.name.size() - 3) + "obj";
    object.type = "obj";
    // Offset 21 is the kind after "BIOP", four single bytes, the message size, the key with its
    // length and the kind's length. The replacement is as long as the original, so later offsets
    // do not move.
    object.header.replace(21, 4, kindText("ste"));

    std::string info = be(0, 1) + be(0, 4) + be(0, 4) + be(0, 1) + be(0, 1) + be(0, 1) + be(n, 2);
    for (const StreamEvent& e : d.events) info += be(e.name.size() + 1, 1) + e.name + std::string(1, '\0');
    // The body length is 9 fixed bytes plus 2 for each event id, so two events give 13.
    std::string content = info + be(0, 1) + be(2u * n + 9u, 4) + be(1, 1) + be(0, 2) + be(0x000D, 2) +
                          be(d.component_tag, 2) + be(0, 1) + be(n & 0xFF, 1);
    for (const StreamEvent& e : d.events) content += be(e.stream_event_id, 2);

    object.header.replace(25, 2, be(info.size(), 2));
    const auto length = static_cast<std::uint32_t>(content.size());
    // Of the 27 header bytes kept, 15 come after the message size field.
    object.header.replace(8, 4, be(length + 15u, 4));
    object.content = std::move(content);
    object.content_size = length;
    object.module_size = length + static_cast<std::uint32_t>(kStreamEventHeaderSize);
    return std::nullopt;
}

std::string BuildServiceGateway(const std::vector<CarouselObject>& objects, const CarouselParams& params)
{
    std::string bindings;
    // Index 0 is the gateway itself, which is not bound; the list must hold at least that entry.
    // Each binding takes 74 bytes plus the name, so index.html takes 84.
    for (std::size_t i = 1; i < objects.size(); ++i) {
        const CarouselObject& o = objects[i];
        const std::string kind = o.type == "obj" ? "ste" : "fil";
        bindings += be(1, 1) + be(o.name.size() + 1, 1) + o.name + std::string(1, '\0') + be(4, 1) + kindText(kind) +
                    be(1, 1) + MakeObjectReference(kind, o.module_id, o.object_key, o.association_tag, params) +
                    be(0, 2);
    }
    const auto b = static_cast<std::uint32_t>(bindings.size());
    // The header is 34 bytes, 22 of them after the size field; the body length adds 2 for the
    // bindings count.
    return "BIOP" + be(1, 1) + be(0, 1) + be(0, 1) + be(0, 1) + be(b + 22u, 4) + be(4, 1) +
           be(objects.front().object_key, 4) + be(4, 4) + kindText("srg") + be(0, 2) + be(0, 1) + be(b + 2u, 4) +
           be(objects.size() - 1, 2) + bindings;
}

ObjectList BuildObjectList(const std::string& folder, CarouselParams& params)
{
    ObjectList list;
    CarouselObject gateway;
    gateway.name = "SRG";
    gateway.module_id = params.gateway_module_id;
    gateway.object_key = params.gateway_object_key;
    gateway.association_tag = params.component_tag;
    gateway.module_version = static_cast<std::uint8_t>(params.version);
    gateway.module_info = MakeModuleInfo(gateway.association_tag);
    list.objects.push_back(gateway);

    const FolderScan scan = ScanWebFolder(folder);
    if (scan.status) {
        list.status = scan.status;
        return list;
    }
    // The extra one is the gateway, which takes a module too.
    if (scan.names.size() + 1 > kMaxModules) {
        list.status = StreamError{kErrTooManyWebFiles, folder};
        return list;
    }
    // Names are checked in a pass of their own, so a name that is too long fails before a file is
    // read or a number taken.
    for (const std::string& name : scan.names) {
        if (name.size() > kMaxNameLength) {
            list.status = StreamError{kErrNameTooLong, folder + "/" + name};
            return list;
        }
    }
    for (const std::string& name : scan.names) {
        CarouselObject object;
        object.name = name;
        object.folder = folder;
        object.type = HasWebExtension(name).extension;
        StreamStatus error = BuildFileObject(object, params);
        // The type is still xml here; the conversion changes it to obj, which later selects the
        // ste kind in the bindings.
        if (!error && object.type == "xml") error = BuildStreamEventObject(object);
        if (error) {
            list.status = error;
            return list;
        }
        list.objects.push_back(std::move(object));
    }

    std::string message = BuildServiceGateway(list.objects, params);
    if (message.size() > 0xFFFF) {
        list.status = StreamError{kErrDirectoryOpen, folder + " (names too long for one root directory)"};
        return list;
    }
    // The sizes are taken before the move empties message. They are equal because the gateway has
    // no separate header.
    list.objects[0].content_size = list.objects[0].module_size = static_cast<std::uint32_t>(message.size());
    list.objects[0].content = std::move(message);
    return list;
}

}  // namespace kavro::conv::stream
