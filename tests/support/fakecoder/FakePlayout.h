// The simulated device's play-out: what one player plays at a moment of the
// device clock, following the play script it holds. Plain functions, so the
// play-out is tested without sockets.
//
// What the device plays, in this order:
// - a halted script (";ANGEHALTEN") plays nothing: stand-by;
// - the instant items ("#INSTANT") play from the moment the script was
//   loaded, once, or with "/R" until the next start of the week plan; the
//   status names them as the manual start queue (script number 0xFFFF). A
//   script loaded without an "#INSTANT" section leaves a manual start that
//   plays at the load playing on (`keptManualStart`); an "#INSTANT" section,
//   even an empty one, ends it;
// - the week plan ("#PLAY"): the start line whose time came last plays its
//   items from that time on, once, or with "/R" until the next start line;
//   the status names its "/ID:" number. A block that started before the
//   script was loaded is joined where the schedule has it now;
// - otherwise the autostart items ("#AUTO") in a loop (script number 0), or
//   stand-by when there are none.
// Start lines with "/C" or "/B" start at their time too (this device has no
// clip or block end to wait for beyond its schedule).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kavro::fakecoder {

// One item of an item line: "n" (plays its frames once) or "n-k" (plays
// its frames k times: a still picture shown for k of its frame counts).
struct PlayItem {
    std::uint32_t number = 0;
    std::uint32_t times = 0;  // 0: the plain form
    bool operator==(const PlayItem&) const = default;
};

// A start line of the week plan with its items.
struct PlayStart {
    int day = 0;               // 0 Sunday, 1 Monday .. 6 Saturday
    std::int64_t frames = 0;   // start from midnight, 25 frames a second
    std::uint16_t scriptId = 0;
    bool repeat = false;       // "/R"
    std::vector<PlayItem> items;
};

struct PlayScript {
    bool halted = false;
    bool instant = false;        // an "#INSTANT" section is there
    bool instantRepeat = false;  // with "/R"
    std::vector<PlayItem> instantItems;
    std::vector<PlayItem> autostart;
    std::vector<PlayStart> week;
};

PlayScript parsePlayScript(std::string_view text);

// How long a content number in the device memory plays, in 25ths of a
// second (`playedFrames` of what the memory holds); 0 when the device does
// not hold it (such an item is skipped as the device cannot play it).
using FramesOf = std::function<std::uint32_t(std::uint32_t)>;

// The 25ths of a second a format plays. The device keeps a clip's count in
// the unit its content number word names, the unit its memory list reports
// and the planning program reads back: 24-ms audio frames for MPEG audio
// (format code 0x17 in bits 8-12), else pictures at the word's frame-rate
// code (bits 13-15: 25, 24, 30, 29.97, 50, 23.976, 60, 59.94 a second). A
// held format plays at least one 25th.
std::uint32_t playedFrames(std::uint32_t count, std::uint32_t word);

struct PlayerNow {
    static constexpr std::uint16_t kPlaying = 1;
    static constexpr std::uint16_t kStandBy = 4;
    static constexpr std::uint16_t kManualStart = 0xFFFF;
    std::uint16_t state = kStandBy;
    std::uint16_t scriptId = 0;
    std::uint32_t item = 0;            // content number playing now; 0 in stand-by
    std::uint32_t times = 0;           // its repeat count ("n-k": k)
    std::int64_t elapsedSeconds = 0;   // since the running item began
    std::vector<PlayItem> following;   // the items after it in its sequence
};

// `loaded` is the device time at which the script was loaded, `now` the
// device time asked for (both device-local wall time).
PlayerNow playoutAt(const PlayScript& script, std::chrono::sys_seconds loaded, std::chrono::sys_seconds now,
                    const FramesOf& framesOf);
// The same for instant items that began at `instantFrom` (a manual start
// kept from the script loaded before).
PlayerNow playoutAt(const PlayScript& script, std::chrono::sys_seconds loaded, std::chrono::sys_seconds instantFrom,
                    std::chrono::sys_seconds now, const FramesOf& framesOf);

// A script `next` loaded at `now` over `held` (loaded at `heldLoaded`, its
// instant items begun at `heldInstantFrom`): `next` with the held manual
// start when that plays at `now` and `next` has no "#INSTANT" section; the
// moment its instant items began is written to `instantFrom` (`now` for
// `next`'s own).
PlayScript keptManualStart(const PlayScript& held, std::chrono::sys_seconds heldLoaded,
                           std::chrono::sys_seconds heldInstantFrom, PlayScript next, std::chrono::sys_seconds now,
                           const FramesOf& framesOf, std::chrono::sys_seconds& instantFrom);

}  // namespace kavro::fakecoder
