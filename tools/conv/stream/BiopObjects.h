#pragma once
// BIOP messages of the object carousel (ISO/IEC 13818-6, DVB profile,
// big-endian), one object per module: the service gateway (root directory
// binding every other object), a file object per web file, a stream event
// object per .xml description.
//
//   ModuleInfo (23): moduleTimeOut blockTimeOut minBlockTime (4 each) taps_count=1
//       tap id=0 use=0x0017 association_tag selector_length=0 userInfo 70 00
//   IOR (63): type_id "srg"/"fil"/"ste", TAG_BIOP profile: ObjectLocation
//       (carouselId, moduleId, version 1.0, objectKey) and ConnBinder (tap
//       0x0016 with the DII transaction id)
//   File message: 44-byte header ("BIOP" 1.0, objectKey, "fil", ContentSize,
//       messageBody_length, content_length) + content
//   Stream event message: the first 27 header bytes ("ste") + objectInfo
//       (event names) + body (tap 0x000D, event ids)
//   Service gateway: 34-byte header ("srg", bindings_count) + bindings
#include "tools/conv/stream/CarouselInput.h"
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::conv::stream {

inline constexpr std::size_t kFileHeaderSize = 44;
inline constexpr std::size_t kStreamEventHeaderSize = 27;
// The DII that announces every module must fit one 4096-byte section.
inline constexpr std::size_t kMaxModules = 130;
inline constexpr std::size_t kBlockSize = 4066;  // a full block makes a 4096-byte DDB section
inline constexpr std::size_t kMaxModuleSize = 65535 * kBlockSize;
// A binding's id and an event's name carry their length + 1 (the closing zero
// byte) in one byte.
inline constexpr std::size_t kMaxNameLength = 254;

struct CarouselObject {
    std::uint16_t module_id = 0;
    std::uint32_t object_key = 0;
    std::uint16_t association_tag = 0;
    std::uint8_t module_version = 0;
    std::uint32_t content_size = 0;
    std::uint32_t module_size = 0;
    std::string header;       // the message's fixed leading bytes (empty for the gateway)
    std::string module_info;  // 23 bytes, as the DII carries it
    std::string name;
    std::string folder;
    std::string type;         // lower-case extension, "obj", or empty for the gateway
    std::string content;
    std::uint32_t address = 0;

    // The module's bytes: the gateway's content, a file's 44 header bytes
    // and content, a stream event's 27 header bytes and content.
    std::string Module() const;
};

std::string MakeModuleInfo(std::uint16_t associationTag);
// kind is "srg", "fil" or "ste".
std::string MakeObjectReference(const std::string& kind, std::uint16_t moduleId, std::uint32_t objectKey,
                                std::uint16_t associationTag, const CarouselParams& params);

// Ids, module info and header of the k-th (params.next_file_number) entry,
// and the file's bytes; fails with 0x0003 when the entry is no regular file
// inside the folder or cannot be read.
StreamStatus BuildFileObject(CarouselObject& object, CarouselParams& params);
// The stream event object of an .xml entry built as a file object; fails with
// 0x0421 when the description holds no dsmcc_object, with 0x0423 when an
// event's name is longer than kMaxNameLength.
StreamStatus BuildStreamEventObject(CarouselObject& object);
std::string BuildServiceGateway(const std::vector<CarouselObject>& objects, const CarouselParams& params);

struct ObjectList {
    std::vector<CarouselObject> objects;
    StreamStatus status;
};
// Fails with the errors of the scan and the objects, with 0x0422 for more
// than 129 web files and with 0x0423 for an entry name longer than
// kMaxNameLength.
ObjectList BuildObjectList(const std::string& folder, CarouselParams& params);

}  // namespace kavro::conv::stream
