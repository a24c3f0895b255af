/*
 * Builds, recognises and writes the tag kept in the last bytes of a clip. The read functions fetch
 * the tail and hand it to the matching decoder; the write functions lay the encoded bytes over an
 * old tag or at the end. Callers read before they write, because the writers do not look for a tag
 * themselves and rely on the replace argument.
 */
#include "tools/conv/TagTrailer.h"

#include <filesystem>
#include <fstream>

#include "tools/shared/ByteHelpers.h"

namespace kavro::conv {

namespace {

using tools::IntToBytes;

const std::string kEndCode("\x00\x00\x01\xB9", 4);

// Returns the first keep bytes of the last count bytes. For a transport stream that is 12 of 188,
// enough for the decoder, which looks no further than byte 9.
std::optional<std::string> ReadLast(const std::string& path, std::size_t count, std::size_t keep)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size < count)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(static_cast<std::streamoff>(size - count));
    std::string bytes(keep, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(keep));
    if (static_cast<std::size_t>(in.gcount()) != keep)
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> FileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? std::nullopt : std::optional<std::uint64_t>(size);
}

bool WriteAt(std::fstream& file, std::uint64_t offset, const std::string& bytes)
{
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here lets a failed disk write show in the stream state that is returned.
    file.flush();
    return static_cast<bool>(file);
}

}  // namespace

std::string PrefixHash(const std::string& bytes)
{
    return "#" + bytes;
}

std::string PsTagBytes(std::uint16_t tag)
{
    // The length field of 4 covers the two hash signs and the two tag bytes; with the 6 bytes
    // before and the end code after, the total is 14.
    return IntToBytes(0x000001BF, 4) + IntToBytes(4, 2) + PrefixHash(IntToBytes(tag, 2)) + "#" + kEndCode;
}

std::string TsTagPacket(std::uint16_t tag)
{
    std::string packet = IntToBytes(0x479FFE20B702ULL, 6) + PrefixHash(IntToBytes(tag, 2)) + "#";
    // The fields take 6 + 3 + 1 = 10 bytes, so 178 filler bytes complete the packet.
    packet.append(kTsTagSize - packet.size(), '\xFF');
    return packet;
}

std::optional<std::uint16_t> DecodePsTag(const std::string& b)
{
    if (b.size() < 10 || b.compare(0, 4, std::string("\x00\x00\x01\xBF", 4)) != 0 || b[6] != '#' || b[9] != '#')
        return std::nullopt;
    return static_cast<std::uint16_t>(tools::BytesToInt(b.substr(7, 2)));
}

std::optional<std::uint16_t> DecodeTsTag(const std::string& b)
{
    if (b.size() < 10 || b[3] != '\x20' || b[5] != '\x02' || b[6] != '#' || b[9] != '#')
        return std::nullopt;
    return static_cast<std::uint16_t>(tools::BytesToInt(b.substr(7, 2)));
}

std::optional<std::uint16_t> ReadPsTag(const std::string& path)
{
    const auto bytes = ReadLast(path, kPsTagSize, kPsTagSize);
    return bytes ? DecodePsTag(*bytes) : std::nullopt;
}

std::optional<std::uint16_t> ReadTsTag(const std::string& path)
{
    const auto bytes = ReadLast(path, kTsTagSize, 12);
    return bytes ? DecodeTsTag(*bytes) : std::nullopt;
}

bool WritePsTag(const std::string& path, std::uint16_t tag, bool replace)
{
    const auto size = FileSize(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!size || !file)
        return false;
    const std::string trailer = PsTagBytes(tag);
    if (replace && *size >= kPsTagSize)
        return WriteAt(file, *size - kPsTagSize, trailer);
    if (*size >= 4) {
        // A stream that ends with the program end code: the trailer takes its place and ends with one.
        std::string last(4, '\0');
        file.seekg(static_cast<std::streamoff>(*size - 4));
        file.read(last.data(), 4);
        if (file && last == kEndCode)
            return WriteAt(file, *size - 4, trailer);
        // A failed read leaves error flags set, and the append below would then write nothing.
        file.clear();
    }
    return WriteAt(file, *size, trailer);
}

bool WriteTsTag(const std::string& path, std::uint16_t tag, bool replace)
{
    const auto size = FileSize(path);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!size || !file)
        return false;
    const std::uint64_t offset = replace && *size >= kTsTagSize ? *size - kTsTagSize : *size;
    return WriteAt(file, offset, TsTagPacket(tag));
}

bool MovePsTagToPacket(const std::string& path, std::uint16_t tag)
{
    {
        // The block closes the file before WriteTsTag measures it, so the zeros count in its size.
        // For 1894 bytes (ten packets and a trailer) the padding gives 2068, and the packet goes
        // to offset 1880, exactly over the old trailer.
        std::ofstream file(path, std::ios::binary | std::ios::app);
        if (!file)
            return false;
        const std::string zeros(kTsTagSize - kPsTagSize, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
        if (!file)
            return false;
    }
    return WriteTsTag(path, tag, true);
}

}  // namespace kavro::conv
