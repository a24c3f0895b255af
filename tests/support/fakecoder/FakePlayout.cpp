/*
 * Turns the text of a play script into item lists and works out which item runs at a given second
 * of the device clock. parsePlayScript fills a PlayScript; playoutAt picks one sequence from it,
 * turns the time since that sequence began into an offset in 25ths of a second, and positionIn
 * walks the items to the one under that offset. No state is kept between calls: the caller holds
 * the script, its load time and the start of its instant items, and gets the last of these from
 * keptManualStart when a new script is loaded.
 */
#include "FakePlayout.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

namespace kavro::fakecoder {

namespace {

using namespace std::chrono;

constexpr std::uint32_t kFirstSpecialItem = 65024;  // special items, logos, players: not content
constexpr std::int64_t kFps = 25;

std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// At most nine digits are taken, so the largest value, 999999999, fits 32 bits without an overflow
// check. Empty text is no number, which is how addItems turns down "-5" and "7-".
std::optional<std::uint32_t> digits(std::string_view s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<std::uint32_t>(c - '0');
    }
    return v;
}

// Content items of an item line; logo switches ("L2"), special items ("S0",
// "A-5") and numbers from 65024 on are no content and are left out.
void addItems(std::string_view line, std::vector<PlayItem>& out) {
    while (!line.empty()) {
        const std::size_t comma = line.find(',');
        const std::string_view token = trim(line.substr(0, comma));
        // The token is cut off before it is checked, so that a `continue` below moves on to the
        // next one instead of looping on the same text.
        line = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
        const std::size_t dash = token.find('-');
        const auto number = digits(token.substr(0, dash));
        if (!number || *number == 0 || *number >= kFirstSpecialItem) continue;
        PlayItem item{*number, 0};
        if (dash != std::string_view::npos) {
            const auto times = digits(token.substr(dash + 1));
            // "12-3" gives number 12 with times 3, while "12-" or "12-x" is dropped as a whole
            // rather than played once.
            if (!times) continue;
            item.times = *times;
        }
        out.push_back(item);
    }
}

// "!d-hh:mm:ss:ff /R /U0 /ID:17 /C"
std::optional<PlayStart> startLine(std::string_view line) {
    // Fourteen characters are "!", the day, "-" and the eleven of the time; the fixed positions
    // read below rely on this length.
    if (line.size() < 14 || line[2] != '-') return std::nullopt;
    PlayStart s;
    // A day character outside 0 to 6 counts as Sunday.
    s.day = line[1] >= '0' && line[1] <= '6' ? line[1] - '0' : 0;
    const std::string_view t = line.substr(3, 11);
    const auto hh = digits(t.substr(0, 2)), mm = digits(t.substr(3, 2)), ss = digits(t.substr(6, 2)),
               ff = digits(t.substr(9, 2));
    if (!hh || !mm || !ss || !ff || t[2] != ':' || t[5] != ':' || t[8] != ':') return std::nullopt;
    // 06:30:10:05 is 23410 seconds, so 23410 * 25 + 5 = 585255 frames from midnight.
    s.frames = ((static_cast<std::int64_t>(*hh) * 60 + *mm) * 60 + *ss) * kFps + *ff;
    const std::string switches = upper(line.substr(14));
    s.repeat = switches.find("/R") != std::string::npos;
    if (const std::size_t id = switches.find("/ID:"); id != std::string::npos) {
        // The number runs to the next slash or the end of the line and loses its blanks: "/ID:17
        // /C" gives "17". Without a readable number the script number stays 0.
        std::size_t end = switches.find('/', id + 4);
        std::string nr;
        for (char c : switches.substr(id + 4, end == std::string::npos ? std::string::npos : end - id - 4))
            if (c != ' ') nr.push_back(c);
        if (const auto v = digits(nr)) s.scriptId = static_cast<std::uint16_t>(*v);
    }
    return s;
}

// Frames of one item as the device plays it; 0 when it cannot be played.
std::int64_t itemFrames(const PlayItem& item, const FramesOf& framesOf) {
    const std::int64_t frames = framesOf ? framesOf(item.number) : 0;
    // The plain form has times 0 and still plays once. An item of 250 frames lasts 750 as "n-3".
    return frames * std::max<std::uint32_t>(item.times, 1);
}

std::int64_t totalFrames(const std::vector<PlayItem>& items, const FramesOf& framesOf) {
    std::int64_t total = 0;
    for (const PlayItem& i : items) total += itemFrames(i, framesOf);
    return total;
}

// The item of a sequence that plays `offset` frames after its start.
PlayerNow positionIn(const std::vector<PlayItem>& items, std::int64_t offset, const FramesOf& framesOf,
                     std::uint16_t scriptId) {
    PlayerNow now;
    now.state = PlayerNow::kPlaying;
    now.scriptId = scriptId;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int64_t f = itemFrames(items[i], framesOf);
        // An unplayable item takes no time, so it is passed over and the offset stays as it is.
        if (f == 0) continue;
        if (offset < f) {
            now.item = items[i].number;
            now.times = items[i].times;
            // With items of 100 and 50 frames, offset 130 passes the first, leaves 30 for the
            // second and gives 1 elapsed second.
            now.elapsedSeconds = offset / kFps;
            for (std::size_t k = i + 1; k < items.size(); ++k)
                if (itemFrames(items[k], framesOf) > 0) now.following.push_back(items[k]);
            return now;
        }
        offset -= f;
    }
    // The offset lies at or past the end of the sequence, or nothing in it can be played.
    // playoutAt rules both out by passing offsets below a total that is above 0.
    return PlayerNow{};
}

std::int64_t framesBetween(sys_seconds from, sys_seconds to) { return (to - from).count() * kFps; }

// The latest occurrence at or before `now` of a start line.
sys_seconds lastOccurrence(const PlayStart& s, sys_seconds now) {
    const sys_days today = floor<days>(now);
    const int wd = static_cast<int>(weekday{today}.c_encoding());  // 0 Sunday, as the script counts
    // Days back to the start's weekday, 0 to 6; adding 7 keeps the remainder from going negative.
    // On a Monday (1), a Friday start (5) gives (1 - 5 + 7) % 7 = 3.
    const int back = (wd - s.day + 7) % 7;
    // Whole seconds are enough for the device clock used here, so the frame part of the start time
    // is dropped.
    sys_seconds at = today - days{back} + seconds{s.frames / kFps};
    // A start later on the same day has not come yet, so last week's counts.
    if (at > now) at -= days{7};
    return at;
}

// The first start of the week plan after `t`.
std::optional<sys_seconds> nextStart(const std::vector<PlayStart>& week, sys_seconds t) {
    std::optional<sys_seconds> next;
    for (const PlayStart& s : week) {
        // Occurrences are a week apart: the next one follows the latest one up to t.
        const sys_seconds candidate = lastOccurrence(s, t) + days{7};
        if (!next || candidate < *next) next = candidate;
    }
    return next;
}

}  // namespace

// Walks the text line by line, with the last "#" line deciding which list takes the items. The
// order of the tests matters: ";ANGEHALTEN" must come before the general ";" comment, and the
// blank-line test before the uses of line.front(). Reading stops at "#END".
PlayScript parsePlayScript(std::string_view text) {
    enum class Section { None, Instant, Auto, Play };
    PlayScript script;
    Section section = Section::None;
    bool ended = false;
    while (!text.empty() && !ended) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string head = upper(line.substr(0, 12));
        if (head.starts_with(";ANGEHALTEN")) {
            script.halted = true;
        } else if (head.starts_with(";") || trim(line).empty()) {
            continue;
        } else if (head.starts_with("#INSTANT")) {
            section = Section::Instant;
            script.instant = true;
            script.instantRepeat = upper(line).find("/R") != std::string::npos;
        } else if (head.starts_with("#AUTO")) {
            section = Section::Auto;
        } else if (head.starts_with("#PLAY")) {
            section = Section::Play;
        } else if (head.starts_with("#END")) {
            ended = true;
        } else if (head.starts_with("#")) {
            section = Section::None;  // "#CONFIG", "#VERS: ", "#LOGO: "
        } else if (line.front() == '!') {
            // Start lines count in the "#PLAY" section alone. The items that follow are added to
            // the newest entry of `week`, so item lines ahead of the first start line are dropped.
            if (section != Section::Play) continue;
            if (auto s = startLine(line)) script.week.push_back(std::move(*s));
        } else if (line.front() == ' ' || line.find('=') != std::string_view::npos) {
            continue;  // configuration lines ("VERS = ", "ELOGO = ")
        } else if (section == Section::Instant) {
            addItems(line, script.instantItems);
        } else if (section == Section::Auto) {
            addItems(line, script.autostart);
        } else if (section == Section::Play && !script.week.empty()) {
            addItems(line, script.week.back().items);
        }
    }
    return script;
}

std::uint32_t playedFrames(std::uint32_t count, std::uint32_t word) {
    // Units a second as a fraction: 29.97 is 30000/1001, an audio frame 24 ms.
    struct Rate {
        std::uint64_t num, den;
    };
    constexpr Rate kRates[8] = {{25, 1}, {24, 1}, {30, 1}, {30000, 1001}, {50, 1}, {24000, 1001}, {60, 1}, {60000, 1001}};
    constexpr std::uint32_t kFormatAudioMp2 = 0x17;
    const Rate r = ((word >> 8) & 0x1F) == kFormatAudioMp2 ? Rate{1000, 24} : kRates[(word >> 13) & 7];
    // Adding half the divisor rounds to the nearest 25th, and 64 bits hold the product for any
    // 32-bit count. 1000 audio frames give (600000 + 500) / 1000 = 600, which is 24 seconds.
    const std::uint64_t played = (std::uint64_t{count} * kFps * r.den + r.num / 2) / r.num;
    // One picture at 60 a second would round to 0 and be taken for content the device lacks, hence
    // the minimum of 1.
    return count == 0 ? 0 : static_cast<std::uint32_t>(std::max<std::uint64_t>(played, 1));
}

PlayerNow playoutAt(const PlayScript& script, sys_seconds loaded, sys_seconds now, const FramesOf& framesOf) {
    return playoutAt(script, loaded, loaded, now, framesOf);
}

PlayScript keptManualStart(const PlayScript& held, sys_seconds heldLoaded, sys_seconds heldInstantFrom, PlayScript next,
                           sys_seconds now, const FramesOf& framesOf, sys_seconds& instantFrom) {
    instantFrom = now;
    // The held script is asked what it plays at `now`, so a manual start that has run out, or one
    // in a halted script, is not carried over.
    if (next.instant || playoutAt(held, heldLoaded, heldInstantFrom, now, framesOf).scriptId != PlayerNow::kManualStart)
        return next;
    next.instant = true;
    next.instantRepeat = held.instantRepeat;
    next.instantItems = held.instantItems;
    // Keeping the old start time lets the item go on where it was instead of beginning again.
    // `heldInstantFrom` is a copy, so the caller may pass the same variable for it and
    // `instantFrom`.
    instantFrom = heldInstantFrom;
    return next;
}

PlayerNow playoutAt(const PlayScript& script, sys_seconds loaded, sys_seconds instantFrom, sys_seconds now,
                    const FramesOf& framesOf) {
    if (script.halted) return PlayerNow{};

    // The instant items: from their start on, once or up to the next start.
    const std::int64_t instantTotal = totalFrames(script.instantItems, framesOf);
    if (script.instant && instantTotal > 0 && now >= instantFrom) {
        std::int64_t offset = framesBetween(instantFrom, now);
        // Counted from the start of the instant items, not from `now`; a start after `now` would
        // always lie ahead and a repeat would never end.
        const auto next = nextStart(script.week, instantFrom);
        // A repeat gives way to the next week start, while a single pass plays to its end even if
        // a week start falls within it.
        const bool running =
            script.instantRepeat ? (!next || now < *next) : offset < instantTotal;
        if (running) {
            offset %= instantTotal;
            return positionIn(script.instantItems, offset, framesOf, PlayerNow::kManualStart);
        }
    }

    // The week plan: the start that came last.
    const PlayStart* current = nullptr;
    sys_seconds currentAt{};
    for (const PlayStart& s : script.week) {
        const sys_seconds at = lastOccurrence(s, now);
        // With two starts at the same moment the one listed first wins.
        if (!current || at > currentAt) {
            current = &s;
            currentAt = at;
        }
    }
    sys_seconds autostartFrom = loaded;
    if (current) {
        const std::int64_t total = totalFrames(current->items, framesOf);
        const std::int64_t offset = framesBetween(currentAt, now);
        // The test for a total above 0 also guards the division in the next line. Once a single
        // pass is over, an earlier block does not come back, even one with "/R"; the autostart
        // takes over.
        if (total > 0 && (current->repeat || offset < total))
            return positionIn(current->items, offset % total, framesOf, current->scriptId);
        // The loop begins where the block ended, but not before the load. A block of 130 frames
        // ends after 5 whole seconds, so 6 seconds after its start the autostart is at frame 25.
        autostartFrom = std::max(loaded, currentAt + seconds{total / kFps});
    }

    // The autostart in a loop.
    const std::int64_t autoTotal = totalFrames(script.autostart, framesOf);
    if (autoTotal > 0) {
        const std::int64_t offset = now >= autostartFrom ? framesBetween(autostartFrom, now) : 0;
        return positionIn(script.autostart, offset % autoTotal, framesOf, 0);
    }
    return PlayerNow{};
}

}  // namespace kavro::fakecoder
