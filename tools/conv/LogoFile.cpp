/*
 * Writes, edits and reads logo files: a header of eight 16-bit words, then one 32-bit word per
 * pixel, all low byte first. WriteLogoFile converts RGBA samples into such words, while
 * EditLogoFile moves a finished logo by changing its header and copying the pixels as they are.
 * Both take the left position from StoredLeft and replace the output whole. ReadLogoHeader only
 * passes size and resolution on to the input description and the settings.
 */
#include "tools/conv/LogoFile.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/Files.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/Geometry.h"
#include "tools/conv/OutputFolder.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

namespace {

void PutWord16(std::string& out, std::uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Bytes past the end read as 0, so a cut header can be decoded without reading outside the string.
// Rejecting it is left to the callers.
std::uint16_t Word16(const std::string& bytes, std::size_t offset)
{
    const auto at = [&](std::size_t i) -> unsigned {
        return i < bytes.size() ? static_cast<std::uint8_t>(bytes[i]) : 0u;
    };
    return static_cast<std::uint16_t>(at(offset) | (at(offset + 1) << 8));
}

unsigned Clip(int value, int low, int high)
{
    // The coders' range: values at or below 15 become 16.
    if (value <= 15)
        return static_cast<unsigned>(low);
    return static_cast<unsigned>(value > high ? high : value);
}

std::string LogoDetails(const Settings& s, std::uint16_t width, std::uint16_t height, std::uint16_t resolution,
                        std::uint16_t top, std::uint16_t left)
{
    std::string text = std::to_string(width) + "x" + std::to_string(height);
    if (resolution == 1)
        text += "(x2)";
    text += "; PAR " + tools::FormatGeneral(s.par) + "; top " + std::to_string(top) + "; left " + std::to_string(left);
    return text;
}

// In one step: the output's name never shows a part.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return WriteWholeOutput(path, bytes).ok();
}

}  // namespace

// The order is the file's layout, with height before width, and must match the offsets in
// DecodeLogoHeader.
std::string EncodeLogoHeader(const LogoHeader& h)
{
    std::string out;
    for (const std::uint16_t w : {h.magic, h.version, h.headerSize, h.flags, h.top, h.left, h.height, h.width})
        PutWord16(out, w);
    return out;
}

LogoHeader DecodeLogoHeader(const std::string& bytes)
{
    LogoHeader h;
    h.magic = Word16(bytes, 0);
    h.version = Word16(bytes, 2);
    h.headerSize = Word16(bytes, 4);
    h.flags = Word16(bytes, 6);
    h.top = Word16(bytes, 8);
    h.left = Word16(bytes, 10);
    h.height = Word16(bytes, 12);
    h.width = Word16(bytes, 14);
    return h;
}

// Each word holds alpha in bits 16 to 23, luma in bits 8 to 15 and chroma in bits 0 to 7. The two
// pixels of a pair share their chroma: the first carries cb, the second cr. Pairs run through the
// whole picture without regard to rows, so only an even width keeps them within a row. `rgba` must
// hold at least 4 * pixels bytes; nothing is checked here.
std::vector<std::uint32_t> RgbaToLogoWords(std::span<const std::uint8_t> rgba, std::size_t pixels)
{
    std::vector<std::uint32_t> words(pixels);
    const auto luma = [](unsigned r, unsigned g, unsigned b) {
        // The weights add up to 256, so white gives 255 and is clipped to 235, and black gives 0
        // and becomes 16. Values in between are not rescaled.
        return Clip(static_cast<int>((77 * r + 150 * g + 29 * b) >> 8), 16, 235);
    };
    for (std::size_t i = 0; i < pixels; i += 2) {
        // An odd last pixel pairs with itself.
        const std::size_t j = i + 1 < pixels ? i + 1 : i;
        const std::uint8_t* p0 = &rgba[4 * i];
        const std::uint8_t* p1 = &rgba[4 * j];
        // Sums over both pixels; the shift by 9 below divides by 256 for the weights and by 2 for
        // the pair. The weights of each chroma add up to 0 and 65536 is 128 << 9, so any grey
        // gives 128. The offset also keeps the sum from going negative: two yellow pixels give 256
        // >> 9 = 0 for cb, clipped to 16.
        const int R = p0[0] + p1[0], G = p0[1] + p1[1], B = p0[2] + p1[2];
        const unsigned cb = Clip((128 * B - 85 * G - 43 * R + 65536) >> 9, 16, 240);
        const unsigned cr = Clip((128 * R - 107 * G - 21 * B + 65536) >> 9, 16, 240);
        // An opaque white pixel at an even index gives 0x00FFEB80: alpha 255, luma 235, cb 128.
        words[i] = (std::uint32_t{p0[3]} << 16) | (luma(p0[0], p0[1], p0[2]) << 8) | cb;
        if (j != i)
            words[j] = (std::uint32_t{p1[3]} << 16) | (luma(p1[0], p1[1], p1[2]) << 8) | cr;
    }
    return words;
}

std::string EncodeLogoWords(const std::vector<std::uint32_t>& words)
{
    std::string out;
    out.reserve(words.size() * 4);
    // Low byte first whatever the machine's byte order: 0x00FFEB80 is written as 80 EB FF 00.
    for (const std::uint32_t w : words)
        for (int shift = 0; shift < 32; shift += 8)
            out += static_cast<char>((w >> shift) & 0xFF);
    return out;
}

// The sum stands for separate bits as long as each setting is 0 or 1. Resolution and fade-in set
// give 1 + 2 + 4 = 7. The readers below take the resolution back from bit 1.
std::uint16_t LogoFlags(const Settings& s)
{
    return static_cast<std::uint16_t>(1 + 2 * s.resolution + 4 * s.fadeIn + 8 * s.fadeOut + 64 * s.moveLogo);
}

// Turns the left position into stored pixels: divided by the PAR, halved for the doubled
// resolution, then made even. Left 100 at PAR 16/15 gives 93, stored as 92, or as 46 with
// resolution 1.
std::uint16_t StoredLeft(const Settings& s, std::uint16_t resolution)
{
    const long double par = s.par == 0.0 ? 1.0L : static_cast<long double>(s.par);
    std::uint32_t left = TruncToU16(static_cast<std::uint16_t>(s.left) / par);
    if (resolution == 1)
        left /= 2;
    return static_cast<std::uint16_t>(left & ~1u);
}

void WriteLogoFile(const std::string& rgba, const Settings& s)
{
    const std::size_t pixels = std::size_t{s.width} * s.height;
    // Must come before the conversion, which indexes the samples unchecked. Samples beyond the
    // picture are ignored, up to the limit below.
    if (rgba.size() < 4 * pixels)
        ReportError(s, kErrPamTooShort);
    if (rgba.size() > kLargestLogoBytes)
        ReportError(s, kErrPamTooLong);
    const auto* data = reinterpret_cast<const std::uint8_t*>(rgba.data());
    const auto words = RgbaToLogoWords(std::span<const std::uint8_t>(data, 4 * pixels), pixels);

    // Magic, version and header size keep the defaults of LogoHeader.
    LogoHeader header;
    header.flags = LogoFlags(s);
    header.top = static_cast<std::uint16_t>(s.top);
    header.left = StoredLeft(s, s.resolution);
    header.height = s.height;
    header.width = s.width;
    if (!WriteBytes(s.outputFile, EncodeLogoHeader(header) + EncodeLogoWords(words)))
        ReportError(s, kErrLogoWrite);
    WriteLog(s, "\nCreated a Logo: " + LogoDetails(s, s.width, s.height, s.resolution, header.top, header.left));
}

void EditLogoFile(const std::string& inputPath, const Settings& s)
{
    std::ifstream in(inputPath, std::ios::binary);
    if (!in)
        ReportError(s, kErrLogoOpen);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    LogoHeader header = DecodeLogoHeader(bytes);
    // The size the header promises. It is at least the header's own, so a file cut within the
    // header fails the check too.
    const std::size_t size = kLogoHeaderSize + 4 * std::size_t{header.width} * header.height;
    if (bytes.size() < size || header.magic != kLogoMagic)
        ReportError(s, kErrLogoHeader);  // never read past the end of a short file
    // The resolution comes from the file and not from the settings, because the pixels were made
    // for it. The flags are written back unchanged, fades included.
    const std::uint16_t resolution = (header.flags >> 1) & 1;
    header.top = static_cast<std::uint16_t>(s.top);
    header.left = StoredLeft(s, resolution);
    // Bytes after the last pixel are not carried over.
    if (!WriteBytes(s.outputFile, EncodeLogoHeader(header) + bytes.substr(kLogoHeaderSize, size - kLogoHeaderSize)))
        ReportError(s, kErrLogoWrite);
    WriteLog(s, "\nEdited a Logo: " + LogoDetails(s, header.width, header.height, resolution, header.top, header.left));
}

void ReadLogoHeader(InputInfo& input, Settings& s)
{
    std::ifstream in(input.path, std::ios::binary);
    if (!in)
        ReportError(s, kErrLogoOpen);
    std::string bytes(kLogoHeaderSize, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was really read, so that a short file is decoded from its own bytes only.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const LogoHeader header = DecodeLogoHeader(bytes);
    // Only the magic is checked; whether all pixels are present is tested in EditLogoFile.
    if (header.magic != kLogoMagic)
        ReportError(s, kErrLogoHeader);
    input.width = header.width;
    input.height = header.height;
    input.container = "logo";
    input.videoCodec = "YCA";
    s.width = header.width;
    s.height = header.height;
    s.resolution = (header.flags >> 1) & 1;
}

}  // namespace kavro::conv
