// Index lists ('*' single or grouped entries, '+' fast 8-byte entries) and
// the directory list (')'), each paced by the acknowledge mode: after the
// first answer every receive asks the device for the next one.
#include "devicelink/DeviceCommands.h"

#include "devicelink/DeviceText.h"
#include "devicelink/WireBytes.h"
#include "platform/TextCodec.h"

#include <cmath>
#include <cstdio>

namespace kavro::devicelink {

namespace {

// Fetches exactly AnswerLen bytes, so nothing of this answer is left for the next Receive. An
// answer without data gives an empty vector, which the callers take as the end of the list.
std::vector<std::uint8_t> readAnswer(TCoderLink& link) {
    std::vector<std::uint8_t> out(link.AnswerLen);
    for (auto& b : out) b = link.GetByte();
    return out;
}

// Once kMaxIndexEntries is reached, each further entry overwrites the last one, so the list keeps
// its size, its beginning and the newest entry.
void storeEntry(std::vector<IdxEintrag>& entries, const IdxEintrag& e) {
    if (entries.size() < kMaxIndexEntries) {
        entries.push_back(e);
    } else {
        entries.back() = e;
    }
}

// A sector counts as half a KiB: 1,000 sectors in 25 frames give 500 / 25 = 20. An entry without
// frames gives 0 instead of a division by zero.
int kibPerFrame(std::uint32_t sectors, std::uint32_t frames) {
    if (frames == 0) return 0;
    return static_cast<int>(std::lround((sectors / 2.0) / frames));
}

// snprintf cuts the text at 255 bytes and still ends it with a zero.
std::string format(const char* fmt, auto... args) {
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

// Gives up a list that does not end: the device is told to stop and the
// list fails.
int endlessList(TCoderLink& link, int report, const char* where) {
    link.AckMode = false;
    ReportLinkError(link, report, std::string(where) + " (endless list)", false);
    return -1;
}

// Reads list answers of command `cmd` into lines; each answer is passed to
// `take` (false ends the list as failed). Error handling as GetIdx.
int readIndexAnswers(TCoderLink& link, std::uint8_t cmd, int report, auto take) {
    for (int n = 1;; ++n) {
        // The limit counts answers, not entries; one grouped answer can carry several entries.
        if (n > kMaxListAnswers) return endlessList(link, report, "GetIdx3");
        link.view().setMessage("Nr: " + std::to_string(n));
        if (!link.Receive()) {
            ReportLinkError(link, report, UserBreak ? "" : "GetIdx0", false);
            link.AckMode = false;
            return -1;
        }
        if (link.AnswerCmd != cmd) {
            // None of this answer's data has been fetched yet, so it is skipped before the list is
            // given up.
            link.skipAnswer(0);
            ReportLinkError(link, report, "GetIdx1", false);
            link.AckMode = false;
            return -1;
        }
        const std::vector<std::uint8_t> a = readAnswer(link);
        if (a.empty()) {
            // Every way out of this loop turns AckMode off; otherwise the first Receive of the
            // next command would still run in acknowledge mode.
            link.AckMode = false;
            return 0;
        }
        take(a);
        link.AckMode = true;
    }
}

}  // namespace

// Builds one display line from a grouped entry, a long single entry (more than 30 bytes) or a
// short one. Each form has its own offsets, so the caller must pass the same grouped value it used
// in the request. The number after the slash stays 0 where no sub number is read.
std::string indexLine(const std::vector<std::uint8_t>& e, std::uint8_t type, bool grouped, platform::CodePage page) {
    const auto name = [&](const std::string& bytes) { return platform::decodeToUtf8(bytes, page); };
    std::uint32_t number = 0;
    std::uint32_t sub = 0;
    std::string text;
    if (grouped) {
        const std::uint32_t sectors = le32At(e, 2);
        const std::uint32_t frames = le32At(e, 16);
        number = le16At(e, 6);
        sub = le16At(e, 8);
        // sectors / 2000.0 moves in steps of 0.0005, and the addend lifts a half thousandth to the
        // next one: 3 sectors give 0.0015 + 0.000499 = 0.001999, printed as 0.002.
        text = format("(%7d fr, %8.3fMB: %3d) %s", static_cast<int>(frames), sectors / 2000.0 + 0.000499,
                      kibPerFrame(sectors, frames), name(zeroTextAt(e, 24, 40)).c_str());
    } else if (type == 12 || type == 13) {
        number = le16At(e, 25);
        if (e.size() > 30) {
            // Sectors, sub number, frames and name lie 28 bytes further on than in a grouped
            // entry: 30, 36, 44 and 52 instead of 2, 8, 16 and 24.
            const std::uint32_t sectors = le32At(e, 30);
            const std::uint32_t frames = le32At(e, 44);
            sub = byteAt(e, 36);
            text = format("(%7d fr, %8.3fMB: %3d) %s", static_cast<int>(frames), sectors / 2.0 / 1000.0,
                          kibPerFrame(sectors, frames), name(zeroTextAt(e, 52, 40)).c_str());
        } else {
            // In the short form word 28 counts units of 25 frames, so 10 is shown as 250 fr.
            text = format("(%7d fr) %s", le16At(e, 28) * 25, name(prefixedTextAt(e, 0, 24)).c_str());
        }
    } else {
        number = le16At(e, 25);
        if (e.size() > 30) {
            // The integer division drops the remainder before the scaling: 4,096,000 sectors /
            // 2048 = 2000, shown as 2.000GB.
            text = format("(%3.3fGB) %s", (le32At(e, 30) / 2048) / 1000.0, name(zeroTextAt(e, 52, 40)).c_str());
        } else {
            text = format("(%3.3fGB) %s", le16At(e, 28) / 1000.0, name(prefixedTextAt(e, 0, 24)).c_str());
        }
    }
    return format(" %5d/%d: %s", static_cast<int>(number), static_cast<int>(sub), text.c_str());
}

// Returns the number of stored entries, or -1. A wrong coder type leaves the caller's entries
// untouched, because they are cleared only after that check; a list that breaks off later returns
// -1 but keeps what was stored so far.
int GetIdx(TCoderLink& link, std::vector<IdxEintrag>& entries, std::uint8_t type) {
    if (!link.HddCoder) {
        ReportLinkError(link, 1045, "Wrong Coder Type!", true);
        return -1;
    }
    entries.clear();
    link.Send('*', &type, 1);
    if (link.target() != 0) {
        ReportLinkError(link, 1046, "", false);
        return -1;
    }
    const int rc = readIndexAnswers(link, '*', 1046, [&](const std::vector<std::uint8_t>& a) {
        // The number word occupies bytes 25 and 26, so a usable answer has at least 27 bytes. A
        // shorter one is reported and left out, and the list goes on.
        if (a.size() > 26) {
            storeEntry(entries, {le16At(a, 25), byteAt(a, 27)});
        } else {
            ReportLinkError(link, 1046, "GetIdx2 (" + std::to_string(a.size()) + ")", false);
        }
    });
    return rc < 0 ? -1 : static_cast<int>(entries.size());
}

int GetIdxList(TCoderLink& link, std::vector<std::string>& list, std::uint8_t type) {
    if (!link.HddCoder) {
        ReportLinkError(link, 1045, "Wrong Coder Type!", true);
        return -1;
    }
    list.clear();
    const bool grouped = (link.IdentFlags & IdentFlagBits::GroupedIndex) != 0;
    // The second byte requests grouped entries. The same flag decides below how the answers are
    // split, so request and evaluation must not use different conditions.
    const std::uint8_t msg[2] = {type, static_cast<std::uint8_t>(grouped ? 1 : 0)};
    link.Send('*', msg, 2);
    if (link.target() != 0) {
        ReportLinkError(link, 1046, "", false);
        return -1;
    }
    const int rc = readIndexAnswers(link, '*', 1046, [&](const std::vector<std::uint8_t>& a) {
        if (grouped) {
            // A grouped answer is a row of 64-byte entries, and the last slice may be shorter: 150
            // bytes give slices of 64, 64 and 22.
            for (std::size_t off = 0; off < a.size(); off += 64) {
                const std::vector<std::uint8_t> entry(a.begin() + static_cast<std::ptrdiff_t>(off),
                                                      a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), off + 64)));
                list.push_back(indexLine(entry, type, true, link.settings().codePage));
            }
        } else if (a.size() > 26) {
            list.push_back(indexLine(a, type, false, link.settings().codePage));
        } else {
            ReportLinkError(link, 1046, "GetIdx2 (" + std::to_string(a.size()) + ")", false);
        }
    });
    return rc < 0 ? -1 : static_cast<int>(list.size());
}

// Falls back to GetIdx when the device is too old for '+' or answers it with '}'. The fallback
// sends only the type, so subType has no effect there.
int GetIdxFast(TCoderLink& link, std::vector<IdxEintrag>& entries, std::uint8_t type, std::uint8_t subType) {
    if (!link.HddCoder) {
        ReportLinkError(link, 1047, "Wrong Coder Type!", false);
        return -1;
    }
    // Older coders do not know the fast list.
    if ((link.CoderTyp == 3 || link.CoderTyp == 4) && link.FirmwareNr <= 828) return GetIdx(link, entries, type);
    entries.clear();
    // The first Receive must not run in acknowledge mode, since no answer of this list has arrived
    // yet.
    link.AckMode = false;
    const std::uint8_t msg[2] = {type, subType};
    link.Send('+', msg, 2);
    if (link.target() != 0) {
        ReportLinkError(link, 1047, "", false);
        return -1;
    }
    for (int n = 1;; ++n) {
        if (n > kMaxListAnswers) return endlessList(link, 1048, "GetIdx3");
        link.view().setMessage("Nr: " + std::to_string(n));
        link.view().pump();
        if (!link.Receive()) {
            ReportLinkError(link, 1048, UserBreak ? "" : "GetIdx0", false);
            link.AckMode = false;
            return -1;
        }
        // The '}' answer is skipped and AckMode is turned off before GetIdx starts over with '*',
        // clears the entries and fills them from the beginning.
        if (link.AnswerCmd == '}') {
            link.skipAnswer(0);
            link.AckMode = false;
            return GetIdx(link, entries, type);
        }
        if (link.AnswerCmd != '+') {
            link.skipAnswer(0);
            ReportLinkError(link, 1048, "GetIdx1", false);
            link.AckMode = false;
            return -1;
        }
        const std::vector<std::uint8_t> a = readAnswer(link);
        // Here any answer too short for one entry ends the list, not just an empty one.
        if (a.size() < 8) {
            link.AckMode = false;
            return static_cast<int>(entries.size());
        }
        // Each entry is two 4-byte values. Leftover bytes are ignored: 20 bytes give two entries
        // and the last 4 are dropped.
        for (std::size_t off = 0; off + 8 <= a.size(); off += 8) storeEntry(entries, {le32At(a, off), le32At(a, off + 4)});
        link.AckMode = true;
    }
}

// Type 4 is FormatTypes::Audio.
int GetAudioIdx(TCoderLink& link, std::vector<IdxEintrag>& entries) { return GetIdxFast(link, entries, 4, 0); }

// Returns the number of directory entries, not of lines: 7 entries with perLine 3 fill three lines
// and return 7. After a failed receive the full lines stay in the list, but a line just begun is
// lost.
int GetDir(TCoderLink& link, std::string path, std::vector<std::string>& list, int perLine) {
    if (!link.HddCoder) {
        ReportLinkError(link, 1040, "Wrong Coder-Type !", false);
        return -1;
    }
    // Keeps count % perLine below from dividing by zero.
    if (perLine < 1) perLine = 1;
    if (!path.empty() && path.back() == '\\') path += "*.*";
    list.clear();
    const auto wirePath = toDevice(link, path, 1040);
    if (!wirePath) return -1;
    link.Send(')', *wirePath);
    if (link.target() != 0) {
        ReportLinkError(link, 1040, "", false);
        return -1;
    }
    int count = 0;
    std::string line;
    for (int n = 1;; ++n) {
        if (n > kMaxListAnswers) {
            endlessList(link, 1041, "GetDir2");
            return -1;
        }
        if (!link.Receive()) {
            ReportLinkError(link, 1041, "GetDir0", false);
            link.AckMode = false;
            return -1;
        }
        if (link.AnswerCmd != ')') {
            link.skipAnswer(0);
            ReportLinkError(link, 1041, "GetDir1", false);
            link.AckMode = false;
            return -1;
        }
        const std::vector<std::uint8_t> a = readAnswer(link);
        if (a.empty()) break;
        // Byte 0 holds the attributes and the rest of the answer is the name, without a
        // terminator.
        const std::uint8_t attr = a[0];
        const std::string name = fromDevice(link, std::string_view(reinterpret_cast<const char*>(a.data()) + 1, a.size() - 1));
        // Bit 0x10 marks a folder only while bit 0x08 is clear, so an entry with 0x18 is listed
        // like a file.
        const bool folder = (attr & 0x10) && !(attr & 0x08);
        const std::string entry = folder ? "<" + name + ">" : "  " + name;
        // Right-aligns the entry in 15 columns: "  A.TXT" has 7 characters and gets 8 spaces in
        // front. An entry of 15 bytes or more is added without padding.
        if (entry.size() < 15) line.append(15 - entry.size(), ' ');
        line += entry;
        ++count;
        if (count % perLine == 0) {
            list.push_back(line);
            line.clear();
        }
        link.AckMode = true;
    }
    // Adds the last line when the number of entries is not a multiple of perLine.
    if (!line.empty()) list.push_back(line);
    link.AckMode = false;
    return count;
}

}  // namespace kavro::devicelink
