/*
 * Writes records into fixed-size blocks, reads them back, and turns them into an MPEG program
 * stream. The writer collects records in one buffer, which goes to the sink padded with zeros once
 * an end record closes it. The reader walks the same layout, skipping the padding after each block
 * end. The rebuilder holds no state: the caller joins the output of start, of put for each record
 * in order, and of finish.
 */
#include "devicelink/ClipStream.h"

namespace kavro::devicelink {

namespace {

void putHeader(std::vector<std::uint8_t>& out, std::uint16_t marker, std::uint8_t kind, std::size_t dataSize) {
    const std::size_t len = dataSize + kRecordHeader;
    out.push_back(static_cast<std::uint8_t>(marker & 0xFF));
    out.push_back(static_cast<std::uint8_t>(marker >> 8));
    out.push_back(static_cast<std::uint8_t>(len & 0xFF));
    out.push_back(static_cast<std::uint8_t>(len >> 8));
    out.push_back(kind);
    out.push_back(static_cast<std::uint8_t>(kRecordHeader));
}

}  // namespace

void ClipBlockWriter::record(std::uint8_t kind, const std::uint8_t* data, std::size_t size) {
    // End records skip the room check because they use the 6 bytes it reserves. Checking them too
    // would send closeBlockWith back into itself when a block is nearly full.
    const bool endRecord = kind == RecordKinds::BlockEnd || kind == RecordKinds::ClipEnd;
    // A record never overflows a block: the block goes first, keeping room for its end record.
    if (!endRecord && block_.size() + kRecordHeader + size + kRecordHeader > kClipBlock && !block_.empty()) {
        closeBlockWith(RecordKinds::BlockEnd);
    }
    // A data record fits an empty block with up to 32,756 bytes, since 6 + 32,756 + 6 = 32,768.
    putHeader(block_, marker_, kind, size);
    if (size) block_.insert(block_.end(), data, data + size);
}

bool ClipBlockWriter::closeBlock(bool clipEnd) {
    // The end of a clip needs two end records, 12 bytes, while record reserves only 6. With 32,760
    // bytes used, the block is closed with 's' first, and 'x' and 's' go into a new block.
    if (clipEnd && block_.size() + 2 * kRecordHeader > kClipBlock && !closeBlockWith(RecordKinds::BlockEnd)) return false;
    if (clipEnd) record(RecordKinds::ClipEnd, nullptr, 0);
    record(RecordKinds::BlockEnd, nullptr, 0);
    block_.resize(kClipBlock, 0);
    const bool ok = send_(block_.data(), block_.size());
    sent_ += block_.size();
    block_.clear();
    return ok;
}

bool ClipBlockWriter::closeBlockWith(std::uint8_t endKind) {
    record(endKind, nullptr, 0);
    block_.resize(kClipBlock, 0);
    const bool ok = send_(block_.data(), block_.size());
    // Counts what was handed to the sink, whether it accepted the block or not.
    sent_ += block_.size();
    block_.clear();
    return ok;
}

bool ClipBlockWriter::sendEndBlock() {
    const std::vector<std::uint8_t> zeros(kClipEndBlock, 0);
    sent_ += zeros.size();
    return send_(zeros.data(), zeros.size());
}

ClipRecords readClipRecords(const std::uint8_t* d, std::size_t size, std::uint16_t marker) {
    ClipRecords out;
    std::size_t pos = 0;
    while (pos < size) {
        // The header must lie wholly inside the data before its bytes are read, so the size test
        // comes first.
        if (pos + kRecordHeader > size || (d[pos] | d[pos + 1] << 8) != marker || d[pos + 5] != kRecordHeader) {
            out.consistent = false;
            return out;
        }
        const std::size_t len = d[pos + 2] | d[pos + 3] << 8;
        // A length below 6 would put the end of the data before its start, and a length of 0 would
        // keep the walk on the same record forever.
        if (len < kRecordHeader || pos + len > size) {
            out.consistent = false;
            return out;
        }
        const std::uint8_t kind = d[pos + 4];
        if (kind == RecordKinds::ClipEnd) {
            out.ended = true;
            return out;
        }
        // The next record starts at the next multiple of the block size: an 's' at 40,000 leads to
        // 65,536. A position past the end of the data simply ends the loop.
        if (kind == RecordKinds::BlockEnd) {
            // The rest of the block is filling.
            pos = (pos / kClipBlock + 1) * kClipBlock;
            continue;
        }
        if (kind != RecordKinds::Audio && kind != RecordKinds::Video && kind != RecordKinds::ClipNumber) {
            out.consistent = false;
            return out;
        }
        out.records.push_back({kind, std::vector<std::uint8_t>(d + pos + kRecordHeader, d + pos + len)});
        pos += len;
    }
    return out;
}

bool isInternalClip(const std::uint8_t* d, std::size_t size, std::uint16_t marker) {
    if (size < 2 || (d[0] | d[1] << 8) != marker) return false;
    for (std::size_t i = 0; i + 4 <= size; ++i) {
        // The first start code decides, so a stream that opens with 00 00 01 BA is refused even if
        // video packets follow.
        if (d[i] == 0 && d[i + 1] == 0 && d[i + 2] == 1) return d[i + 3] == 0xE0 || d[i + 3] == 0xC0;
    }
    return false;
}

std::vector<std::uint8_t> ProgramStreamRebuilder::start() const {
    return {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x4C, 0x01, 0x1F, 0xFF, 0xFF, 0xF8};
}

void ProgramStreamRebuilder::put(const ClipRecord& r, std::vector<std::uint8_t>& out) const {
    if (r.kind == RecordKinds::Audio) {
        out.insert(out.end(), r.data.begin(), r.data.end());
        return;
    }
    if (r.kind != RecordKinds::Video) return;
    const auto& v = r.data;
    const auto isPesStart = [&](std::size_t i) {
        return i + 4 <= v.size() && v[i] == 0 && v[i + 1] == 0 && v[i + 2] == 1 && v[i + 3] == 0xE0;
    };
    // A record may begin in the middle of a packet, so look for the first video start code.
    std::size_t i = 0;
    while (i < v.size() && !isPesStart(i)) ++i;
    // The PES length counts the three bytes 80 00 00 as well: 100 leading bytes give 103, stored
    // as 00 67.
    if (i > 0) {
        // Bytes before the first packet: a packet of their own.
        const std::size_t len = i + 3;
        out.insert(out.end(), {0x00, 0x00, 0x01, 0xE0, static_cast<std::uint8_t>(len >> 8), static_cast<std::uint8_t>(len & 0xFF),
                               0x80, 0x00, 0x00});
        out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(i));
    }
    while (i < v.size()) {
        // Only a packet whose length field is zero gets one filled in. A start too short to hold
        // the field is copied as it is.
        if (i + 6 > v.size() || v[i + 4] != 0 || v[i + 5] != 0) {
            // The length is set already: the rest goes as it is.
            out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
            return;
        }
        std::size_t next = i + 4;
        while (next < v.size() && !isPesStart(next)) ++next;
        // The length leaves out the start code and the field itself: a packet of 2,006 bytes gets
        // 2,000, stored as 07 D0.
        const std::size_t len = next - i - 6;
        // An index, because the insert may move the buffer and invalidate iterators.
        const std::size_t at = out.size();
        out.insert(out.end(), v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(next));
        out[at + 4] = static_cast<std::uint8_t>(len >> 8);
        out[at + 5] = static_cast<std::uint8_t>(len & 0xFF);
        i = next;
    }
}

std::vector<std::uint8_t> ProgramStreamRebuilder::finish() const {
    // The length 00 63 is 99: the three header bytes plus two pictures of 18 bytes, each followed
    // by 30 zeros.
    std::vector<std::uint8_t> out = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x63, 0x80, 0x00, 0x00};
    const std::uint8_t picture[18] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x0F, 0xFF, 0xF8, 0x00,
                                      0x00, 0x01, 0x01, 0x1B, 0xF2, 0x34, 0x5E, 0x15, 0x2E};
    for (int k = 0; k < 2; ++k) {
        out.insert(out.end(), picture, picture + 18);
        out.insert(out.end(), 30, 0x00);
    }
    out.insert(out.end(), {0x00, 0x00, 0x01, 0xB9});
    return out;
}

}  // namespace kavro::devicelink
