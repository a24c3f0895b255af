#pragma once
// The sections of the object carousel (ISO/IEC 13818-6 section form, each
// ending in CRC_32), one per 4096-byte slot of the output file: slot 0 the
// DownloadServerInitiate (DSI), slot 1 the DownloadInfoIndication (DII)
// announcing every module, then the DownloadDataBlock (DDB) sections of each
// module in blocks of 4066 bytes, the service gateway's first.
//   DSI (115): 3B B0 70 | tid_ext | C1 00 00 | 11 03 1006 transactionId FF 00
//       messageLength=91 | serverId 20xFF | 0000 | privateDataLength=67 IOR(63) 00 00 0000 | CRC
//   DII (46 + 31n): 3B B000|(L+41) ... 1002 ... downloadId blockSize=4066 ...
//       numberOfModules n, per module id/size/version/23/moduleInfo, 0000 | CRC
//   DDB (30 + B): 3C B000|(B+27) moduleId C1|(v&1F)<<1 block# last# 11 03 1003
//       downloadId FF 00 (B+6) moduleId version FF blockNumber data | CRC
#include "tools/conv/stream/BiopObjects.h"
#include "tools/conv/stream/CarouselInput.h"

#include <string>
#include <vector>

namespace kavro::conv::stream {

inline constexpr std::size_t kSlotSize = 4096;

std::string MakeDsiSection(const CarouselParams& params);
std::string MakeDiiSection(const std::vector<CarouselObject>& objects, const CarouselParams& params);
// One DDB section per block of the object's module.
std::vector<std::string> MakeDdbSections(const CarouselObject& object, const CarouselParams& params);

// Appends the section to the output; with padding, zero bytes fill its slot.
void WriteSection(const std::string& section, std::string& output, bool padSections);

void WriteDsi(std::string& output, const CarouselParams& params, bool padSections);
void WriteDii(const std::vector<CarouselObject>& objects, std::string& output, const CarouselParams& params,
              bool padSections);
// Records the output position as the object's address, then writes its DDB sections.
void WriteModuleBlocks(CarouselObject& object, std::string& output, const CarouselParams& params, bool padSections);

// The whole output file; sets every object's address (offset of its first
// DDB section).
std::string BuildCarousel(std::vector<CarouselObject>& objects, const CarouselParams& params, bool padSections);

}  // namespace kavro::conv::stream
