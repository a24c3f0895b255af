// Whole files between the PC and a logged-in device. Sending announces the
// file ('D' with a name, or 'C' with a format header), waits for the file
// header answer (2-byte result), streams the data in 2,048-byte blocks ('F')
// and ends with the length exchange ('A'). Fetching asks for a file ('E') or
// a format ('#') and pulls the data with position requests ('G') until the
// device sends its total ('A').
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/FormatJob.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kavro::devicelink {

namespace FormatTypes {
constexpr std::uint8_t Audio = 4;
constexpr std::uint8_t PsClip = 12;
constexpr std::uint8_t Game = 13;
constexpr std::uint8_t TsClip = 14;
constexpr std::uint8_t TsPlay = 15;
}  // namespace FormatTypes

// Default local file of the picture types ("ZGRAF/G<n>.GCY" ...); empty for the others.
std::filesystem::path defaultFormatFile(std::uint8_t type, std::uint32_t number, bool forFetch);

bool CheckFileHeader(TCoderLink& link, std::uint8_t expectedCmd);
bool SendFile(TCoderLink& link, const std::filesystem::path& localFile, std::string deviceName);
bool SendFileData(TCoderLink& link, std::uint8_t cmd, const std::filesystem::path& localFile, FormatJob* job);
bool SendStreamData(TCoderLink& link, const std::vector<std::uint8_t>& stream);
bool SendFrmt(TCoderLink& link, std::filesystem::path localFile, std::uint32_t number, FormatJob* job,
              std::int32_t clipValue, std::uint8_t type);
bool SendFrmtBig(TCoderLink& link, const std::filesystem::path& localFile, std::uint32_t number, FormatJob* job,
                 std::int32_t clipValue, std::uint8_t type);
std::vector<std::uint8_t> LoadFormatStream(const std::filesystem::path& file);

bool GetFile(TCoderLink& link, const std::string& deviceName, std::filesystem::path localFile);
bool GetFrmt(TCoderLink& link, std::filesystem::path localFile, std::uint32_t number, std::uint8_t type);
bool GetFileData(TCoderLink& link, std::uint8_t expectedCmd, const std::filesystem::path& localFile);

// The data phase of a fetch: the answer to the request (2-byte result and the
// size), then position requests ('G') until the device sends its total ('A').
// Each piece of data goes to `take` (false: the local write failed).
struct FetchOutcome {
    bool started = false;   // the device accepted the request
    bool complete = false;  // the device's total equals what arrived
    std::uint32_t position = 0;
    std::uint64_t gaugeMax = 1;
    bool overrun = false;   // the device sent more than it may: the fetch was stopped
};
// The most bytes a fetch takes: the size the device announced in its answer
// to the request (bytes 2-5), otherwise what the 4-byte position can count.
// A device that keeps sending beyond it is stopped.
std::uint64_t fetchLimit(const std::vector<std::uint8_t>& requestAnswer);

FetchOutcome fetchData(TCoderLink& link, std::uint8_t expectedCmd,
                       const std::function<bool(const std::vector<std::uint8_t>&)>& take);
// Moves the finished temporary file over the local file.
bool replaceWithFetched(TCoderLink& link, const std::filesystem::path& tmp, const std::filesystem::path& localFile,
                        std::uint64_t gaugeMax);

// The temporary name of a fetch: the local name with the extension ".$$$".
// A fetch that ends early keeps what arrived under it; one whose local write
// failed (a full disk, a folder that is not there) removes it.
std::filesystem::path fetchTempName(const std::filesystem::path& localFile);
void removeUnwritten(const std::filesystem::path& tmp);

// Sends the length information 'A' and checks the device's count against
// TransferCount; the shared end of every send.
bool exchangeLength(TCoderLink& link, const std::vector<std::uint8_t>& lengthInfo, int reportMismatch);

// How many unanswered position requests a fetch makes before it gives up.
constexpr int kFetchRetries = 10;

}  // namespace kavro::devicelink
