#include "tools/conv/stream/FrameCount.h"


#include <fstream>
#include <vector>

namespace kavro::conv::stream {

namespace {

constexpr std::size_t kChunk = 65536;
// A PES packet with the 4 bytes that confirm its end.
constexpr std::size_t kLongestPacket = 6 + 65535 + 4;
// Past this size a buffer without what is looked for is cut back.
constexpr std::size_t kBufferLimit = 1024 * 1024;
// Bytes kept at the seam so that a GOP header (8 bytes) across it is still read.
constexpr std::size_t kSeam = 11;

const std::string kVideoPacket("\x00\x00\x01\xE0", 4);
const std::string kGroupStart("\x00\x00\x01\xB8", 4);
const std::string kPictureStart("\x00\x00\x01\x00", 4);

std::uint32_t be(const std::string& b, std::size_t at, int count)
{
    std::uint32_t v = 0;
    for (int i = 0; i < count; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Picture start codes that begin at or after from.
std::uint32_t countPictures(const std::string& es, std::size_t from)
{
    std::uint32_t n = 0;
    for (std::size_t at = es.find(kPictureStart, from); at != std::string::npos; at = es.find(kPictureStart, at + 1))
        ++n;
    return n;
}

std::string readAt(std::ifstream& file, std::uint64_t position, std::size_t size)
{
    std::string chunk(size, '\0');
    file.clear();
    file.seekg(static_cast<std::streamoff>(position));
    file.read(chunk.data(), static_cast<std::streamsize>(size));
    chunk.resize(static_cast<std::size_t>(file.gcount()));
    return chunk;
}

}  // namespace

std::string ExtractVideoPayload(std::string& buffer, bool keepFront)
{
    std::string result;
    std::size_t cursor = 0;                    // everything before it is consumed
    std::size_t firstTaken = std::string::npos;
    std::size_t stoppedAt = std::string::npos;  // an incomplete packet starts here
    for (std::size_t s = buffer.find(kVideoPacket, cursor); s != std::string::npos;
         s = buffer.find(kVideoPacket, cursor)) {
        const std::size_t rest = buffer.size() - s;
        if (rest <= 5) {
            stoppedAt = s;
            break;
        }
        const std::size_t length = be(buffer, s, 6) & 0xFFFF;
        bool take = rest == length + 6;
        if (!take) {
            if (rest < length + 10) {  // the 4 bytes after the packet are not all there yet
                stoppedAt = s;
                break;
            }
            const std::uint32_t next = be(buffer, s + length + 6, 4);
            take = next >= 0x1B9 && next <= 0x1FF;
        }
        if (!take) {  // not a packet start after all
            cursor = s + 1;
            continue;
        }
        if (firstTaken == std::string::npos) firstTaken = s;
        // A packet too short for its own header gives no payload.
        if (rest >= 9) {
            const std::size_t headerLength = static_cast<unsigned char>(buffer[s + 8]);
            if (length >= 3 + headerLength) {
                const std::size_t from = s + 9 + headerLength;
                const std::size_t size = length - 3 - headerLength;
                if (from < buffer.size()) result.append(buffer, from, std::min(size, buffer.size() - from));
            }
        }
        cursor = s + length + 6;
    }

    if (keepFront) {
        std::size_t keep = firstTaken == std::string::npos ? buffer.size() : firstTaken;
        // Only the tail of a packet that began earlier can be completed: it is
        // never longer than one packet.
        if (firstTaken == std::string::npos && keep > kBufferLimit) keep = kLongestPacket;
        buffer.resize(keep);
    } else if (stoppedAt != std::string::npos) {
        buffer.erase(0, stoppedAt);
    } else {
        // No packet waits: only the last bytes can begin one.
        buffer.erase(0, std::max(cursor, buffer.size() >= 3 ? buffer.size() - 3 : 0));
    }
    return result;
}

bool ReadGopTimeCode(std::string& buffer, std::uint32_t& frames)
{
    const std::size_t at = buffer.find(kGroupStart);
    if (at == std::string::npos) return false;
    buffer.erase(0, at);
    if (buffer.size() <= 7) return false;
    const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(buffer[i])); };
    const unsigned hours = (b(4) >> 2) & 0x1F;
    const unsigned minutes = (b(4) & 0x03) * 16 + (b(5) >> 4);
    const unsigned seconds = (b(5) & 0x07) * 8 + (b(6) >> 5);
    const unsigned pictures = (b(6) & 0x1F) * 2 + (b(7) >> 7);
    frames = ((hours * 60 + minutes) * 60 + seconds) * 25 + pictures;
    return true;
}

std::string MakeLogLine(const std::string& text)
{
    return "\n--> " + text;
}

std::uint32_t CountFrames(const std::string& fileName)
{
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return 0;
    file.seekg(0, std::ios::end);
    const std::streamoff end = file.tellg();
    if (end < 0) return 0;  // no length (a folder, a pipe)
    const auto length = static_cast<std::uint64_t>(end);

    std::string ps;
    std::string es;
    std::uint32_t firstTimeCode = 0;
    for (std::uint64_t position = 0;;) {
        const bool last = length < position + kChunk;
        const std::string chunk = readAt(file, position, last ? static_cast<std::size_t>(length - position) : kChunk);
        position += chunk.size();
        ps += chunk;
        es += ExtractVideoPayload(ps, false);
        if (ReadGopTimeCode(es, firstTimeCode)) break;
        if (es.size() > kBufferLimit) es.erase(0, es.size() - kSeam);
        if (last || chunk.empty()) break;
    }

    ps.clear();
    es.clear();
    std::uint32_t endCount = 0;
    std::uint32_t picturesCut = 0;  // pictures of the part of es already counted and dropped
    bool found = false;
    for (std::uint64_t position = length; position != 0 && !found;) {
        const std::size_t size = position < kChunk ? static_cast<std::size_t>(position) : kChunk;
        position -= size;
        const std::string chunk = readAt(file, position, size);
        if (chunk.size() != size) break;  // the file changed under us
        ps.insert(0, chunk);
        es.insert(0, ExtractVideoPayload(ps, true));
        found = ReadGopTimeCode(es, endCount);
        if (!found && es.size() > kBufferLimit) {
            // No GOP header in it: count its pictures now and keep only the seam.
            picturesCut += countPictures(es, kSeam - 3);
            es.resize(kSeam);
        }
    }
    endCount += countPictures(es, 0) + picturesCut;
    if (endCount < firstTimeCode) endCount += kFramesPerDay;
    return endCount - firstTimeCode;
}

}  // namespace kavro::conv::stream
