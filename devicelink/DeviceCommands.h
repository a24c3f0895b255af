// Short commands to a logged-in device: reload and reset, clock, free space,
// index and directory lists, delete, rename, renumber, erase and text
// commands ("STAT", "NOP"). Each is one message and one short answer, or a
// list of answers paced by the acknowledge mode. Words are little-endian.
#pragma once

#include "devicelink/CoderLink.h"
#include "platform/TextCodec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kavro::devicelink {

// Reload sub-codes of 'q'.
namespace ReloadCodes {
constexpr std::uint8_t Box = 3;
constexpr std::uint8_t Player1 = 4;
constexpr std::uint8_t Epg = 5;
constexpr std::uint8_t Formats = 6;
constexpr std::uint8_t Nit = 7;
constexpr std::uint8_t Player2 = 17;
constexpr std::uint8_t Player3 = 18;
constexpr std::uint8_t Player4 = 19;
constexpr std::uint8_t SetClock = 10;
constexpr std::uint8_t HostName = 11;
constexpr std::uint8_t FreeSpace = 100;
constexpr std::uint8_t ReadClock = 110;
}  // namespace ReloadCodes

// An index entry: format number and sub-number (or the device's second value).
struct IdxEintrag {
    std::uint32_t Nr = 0;
    std::uint32_t Extra = 0;
};
constexpr std::size_t kMaxIndexEntries = 13000;
// A list of more answers than this never ends (a device whose list loops):
// it is given up as failed. Twice the entries a list keeps, so every list a
// device can hold is read whole.
constexpr int kMaxListAnswers = 2 * static_cast<int>(kMaxIndexEntries);

struct DeviceDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

bool UpdateCoderData(TCoderLink& link);
bool Reload(TCoderLink& link, std::uint8_t subCode, std::uint32_t value);
bool ReloadPlayer(TCoderLink& link, int player);
bool ReloadEpg(TCoderLink& link);
bool ReloadBox(TCoderLink& link, std::uint32_t number);
bool ReloadFormats(TCoderLink& link);
bool ReloadNit(TCoderLink& link);
bool Reset(TCoderLink& link, std::uint8_t mode);

// The clock message: [10, hour, minute, second, year mod 100, month, day], each BCD.
std::vector<std::uint8_t> clockMessage(const DeviceDateTime& t);
bool SetDateTime(TCoderLink& link, const DeviceDateTime& t);
bool GetDateTime(TCoderLink& link, std::string& text);
std::uint32_t GetSpace(TCoderLink& link);

int GetIdx(TCoderLink& link, std::vector<IdxEintrag>& entries, std::uint8_t type);
int GetIdxList(TCoderLink& link, std::vector<std::string>& list, std::uint8_t type);
int GetIdxFast(TCoderLink& link, std::vector<IdxEintrag>& entries, std::uint8_t type, std::uint8_t subType);
int GetAudioIdx(TCoderLink& link, std::vector<IdxEintrag>& entries);
// The entries of a device folder, `perLine` a line; the count, or -1 when the
// device broke the list off (the link's report in the message line).
int GetDir(TCoderLink& link, std::string path, std::vector<std::string>& list, int perLine);

// Display text of one index answer entry in its layout (grouped 64-byte entry,
// or single entry of a clip/game type or another type); empty when the entry
// is too short to be one.
std::string indexLine(const std::vector<std::uint8_t>& entry, std::uint8_t type, bool grouped,
                      platform::CodePage page = platform::CodePage::Cp1252);

bool DelFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type);
bool DelAudio(TCoderLink& link, std::uint32_t number);
bool RenFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type, const std::string& newName);
bool RenFile(TCoderLink& link, const std::string& oldName, const std::string& newName);
bool ReNrFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type, std::uint32_t newNumber, std::uint16_t subNumber);
bool EraseFile(TCoderLink& link, const std::string& name);

// Text command; the answer (at most 976 bytes) lands in the buffer.
constexpr std::size_t kCmdBufferSize = 976;
bool SendCmd(TCoderLink& link, const std::string& text, std::vector<std::uint8_t>& buffer);

}  // namespace kavro::devicelink
