/*
 * Builds an object carousel as one byte string: a section with the gateway's reference, a section
 * listing the modules, then the data blocks of each module. BuildCarousel fixes that order and
 * passes the output string through the Write functions, which append what the Make functions
 * return. Ids, versions and module info must be set beforehand; only each object's address is
 * written back.
 */
#include "tools/conv/stream/CarouselSections.h"

#include "tools/shared/ByteHelpers.h"
#include "tools/shared/Crc32Mpeg2.h"

namespace kavro::conv::stream {

using kavro::tools::IntToBytes;

namespace {

std::string be(std::uint64_t value, std::uint16_t bytes)
{
    return IntToBytes(value, bytes);
}

// Must be the last step, as the CRC covers the whole section before it; the section lengths
// already count these four bytes.
std::string withCrc(const std::string& section)
{
    return section + be(kavro::tools::Crc32Mpeg2(section), 4);
}

// protocolDiscriminator 0x11, dsmccType 0x03 (download), messageId.
std::string messageHeaderStart(std::uint16_t messageId)
{
    return be(0x11, 1) + be(0x03, 1) + be(messageId, 2);
}

}  // namespace

std::string MakeDsiSection(const CarouselParams& p)
{
    const std::string ior = MakeObjectReference("srg", p.gateway_module_id, p.gateway_object_key, p.component_tag, p);
    // The fixed lengths hold only for a 63-byte IOR: 63 + 4 = 67, then 20 + 2 + 2 + 67 = 91, then
    // 5 + 12 + 91 + 4 = 112 (0x70).
    return withCrc(be(0x3B, 1) + be(0xB070, 2) + be(p.dsi_transaction_id & 0xFFFF, 2) + be(0xC1, 1) + be(0, 1) +
                   be(0, 1) + messageHeaderStart(0x1006) + be(p.dsi_transaction_id, 4) + be(0xFF, 1) + be(0, 1) +
                   be(91, 2) + std::string(20, '\xFF') + be(0, 2) + be(67, 2) + ior + be(0, 1) + be(0, 1) + be(0, 2));
}

std::string MakeDiiSection(const std::vector<CarouselObject>& objects, const CarouselParams& p)
{
    const std::size_t n = objects.size();
    // Each object takes 8 bytes plus a module_info that must be 23 long. One object gives l = 33
    // and a section of 77 bytes; 130 objects (4076 bytes) still fit a slot.
    const std::size_t l = 31 * n + 2;
    std::string section = be(0x3B, 1) + be(0xB000 | (l + 41), 2) + be(p.dii_transaction_id & 0xFFFF, 2) +
                          be(0xC1, 1) + be(0, 1) + be(0, 1) + messageHeaderStart(0x1002) +
                          be(p.dii_transaction_id, 4) + be(0xFF, 1) + be(0, 1) + be(l + 20, 2) + be(p.carousel_id, 4) +
                          be(kBlockSize, 2) + be(0, 1) + be(0, 1) + be(0, 4) + be(0, 4) + be(0, 2) + be(n, 2);
    for (const CarouselObject& o : objects)
        section += be(o.module_id, 2) + be(o.module_size, 4) + be(o.module_version, 1) + be(o.module_info.size(), 1) +
                   o.module_info;
    return withCrc(section + be(0, 2));
}

std::vector<std::string> MakeDdbSections(const CarouselObject& object, const CarouselParams& p)
{
    const std::string module = object.Module();
    // Rounds up: 10000 bytes make blocks of 4066, 4066 and 1868; an empty module makes none.
    const std::size_t blocks = (module.size() + kBlockSize - 1) / kBlockSize;
    std::vector<std::string> sections;
    for (std::size_t k = 0; k < blocks; ++k) {
        const std::string block = module.substr(k * kBlockSize, kBlockSize);
        const std::size_t b = block.size();
        // The one-byte section number is back at 0 for block 256, while the two-byte block number
        // goes on counting. A full block gives 4066 + 30 = 4096 bytes, exactly one slot.
        sections.push_back(withCrc(be(0x3C, 1) + be(0xB000 | (b + 27), 2) + be(object.module_id, 2) +
                                   be(0xC1 | ((object.module_version & 0x1F) << 1), 1) + be(k & 0xFF, 1) +
                                   be((blocks - 1) & 0xFF, 1) + messageHeaderStart(0x1003) + be(p.carousel_id, 4) +
                                   be(0xFF, 1) + be(0, 1) + be(b + 6, 2) + be(object.module_id, 2) +
                                   be(object.module_version, 1) + be(0xFF, 1) + be(k, 2) + block));
    }
    return sections;
}

void WriteSection(const std::string& section, std::string& output, bool padSections)
{
    output += section;
    if (padSections && section.size() < kSlotSize) output.append(kSlotSize - section.size(), '\0');
}

void WriteDsi(std::string& output, const CarouselParams& params, bool padSections)
{
    WriteSection(MakeDsiSection(params), output, padSections);
}

void WriteDii(const std::vector<CarouselObject>& objects, std::string& output, const CarouselParams& params,
              bool padSections)
{
    WriteSection(MakeDiiSection(objects, params), output, padSections);
}

void WriteModuleBlocks(CarouselObject& object, std::string& output, const CarouselParams& params, bool padSections)
{
    // Taken before anything is appended, so it is the offset of the first block.
    object.address = static_cast<std::uint32_t>(output.size());
    for (const std::string& section : MakeDdbSections(object, params)) WriteSection(section, output, padSections);
}

std::string BuildCarousel(std::vector<CarouselObject>& objects, const CarouselParams& params, bool padSections)
{
    std::string output;
    WriteDsi(output, params, padSections);
    WriteDii(objects, output, params, padSections);
    for (CarouselObject& object : objects) WriteModuleBlocks(object, output, params, padSections);
    return output;
}

}  // namespace kavro::conv::stream
