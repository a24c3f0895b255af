/*
 * Builds the profile of the simulated device from named options and lays it out, with what a
 * player is playing, as the bytes of a status block. The table kOptions drives the option side:
 * applyProfileOption, the reader of profile files and the help text all go through it, so a new
 * option needs an entry there and a branch in defaultOf. Options change the profile in the order
 * they are given, and some depend on the players set before them. On the output side statusBlock
 * writes the block and takes the device's slot words from slotWords.
 */
#include "FakeProfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace kavro::fakecoder {

namespace {

constexpr std::size_t kBlock = 240;

// Low byte first; put32 builds on this, so 0x12345678 is stored as 78 56 34 12. The caller must
// leave room in the buffer, as no bounds are checked.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Two decimal digits, one in each half of the byte: 59 becomes 0x59. Hundreds are dropped.
std::uint8_t bcd(std::int64_t v) { return static_cast<std::uint8_t>((v / 10 % 10) << 4 | v % 10); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Takes plain decimal or "0x" hexadecimal digits, without sign or blanks. `value` is also written
// when it exceeds `max`, so it may be used only after a true result.
bool number(const std::string& text, unsigned long max, unsigned long& value) {
    if (text.empty()) return false;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
        return false;
    value = std::stoul(digits, nullptr, hex ? 16 : 10);
    return value <= max;
}

struct TypeName {
    const char* name;
    std::uint8_t type;
};
constexpr TypeName kTypes[] = {{"mpeg2", 0x1F}, {"h264", 0x2F}, {"h264ac3", 0x3F}, {"h265", 0x5F}, {"pmt", 0x9F}};

// The list is built aside and stored at the end, so a bad entry leaves the profile as it was.
// Storing it replaces the players completely, including their teletext slots, so
// "teletext-players" has to come after this option.
bool playerTypes(DeviceProfile& p, const std::string& value, std::string* error) {
    std::vector<PlayerProfile> players;
    std::istringstream in(value);
    std::string part;
    while (std::getline(in, part, ',')) {
        part = lower(trim(part));
        PlayerProfile player;
        if (part == "off") {
            player.off = true;
        } else {
            const auto it = std::find_if(std::begin(kTypes), std::end(kTypes),
                                         [&](const TypeName& t) { return part == t.name; });
            // An empty entry, as in "mpeg2,,h265", matches no name and ends here too.
            if (it == std::end(kTypes)) {
                if (error) *error = "unknown player type \"" + part + "\" (mpeg2, h264, h264ac3, h265, pmt, off)";
                return false;
            }
            player.type = it->type;
        }
        players.push_back(player);
    }
    if (players.empty() || players.size() > 4) {
        if (error) *error = "player-types takes 1 to 4 types";
        return false;
    }
    p.players = players;
    return true;
}

// One row of the option table. `apply` changes the profile and returns false, with a text in
// `error` when that is not null, if it refuses the value.
struct Option {
    const char* name;
    const char* value;
    const char* help;
    bool (*apply)(DeviceProfile&, const std::string&, std::string*);
};

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

const Option kOptions[] = {
    {"players", "N", "number of players, 1 to 4 (of the first player's type)",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         if (!number(v, 4, n) || n == 0) return fail(e, "players takes 1 to 4");
         // Players already there keep their settings and added ones copy the first, including its
         // teletext slot. Going from "mpeg2,h265" to 3 gives mpeg2, h265, mpeg2.
         p.players.resize(n, p.players.empty() ? PlayerProfile{} : p.players.front());
         return true;
     }},
    {"player-types", "LIST", "type of each player: mpeg2, h264, h264ac3, h265, pmt or off (e.g. mpeg2,h265)",
     playerTypes},
    {"teletext-players", "LIST", "players that carry teletext, e.g. 1,2 or none (default: all)",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         // The slots are cleared first, so the list names the complete set of teletext players and
         // does not add to an earlier one.
         for (PlayerProfile& player : p.players) player.slot = 0;
         if (lower(trim(v)) == "none") return true;
         std::istringstream in(v);
         std::string part;
         while (std::getline(in, part, ',')) {
             unsigned long n = 0;
             // The upper limit is the present number of players: with two players "3" is refused,
             // so the options that set the players must come first.
             if (!number(trim(part), p.players.size(), n) || n == 0) return fail(e, "no player " + part);
             p.players[n - 1].slot = 2;
         }
         return true;
     }},
    {"encoders", "LETTERS", "encoder inputs with a logo inserter: any of ABCD, or none",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         std::string letters;
         // "none" is tested before the letters, since its N would fail the range check.
         if (lower(trim(v)) != "none") {
             for (char c : trim(v)) {
                 const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                 if (u < 'A' || u > 'D') return fail(e, "encoders takes letters A to D or none");
                 // A letter given twice is kept once: "abA" is stored as "AB". slotWords relies on
                 // the upper-case range A to D for its indexes.
                 if (letters.find(u) == std::string::npos) letters.push_back(u);
             }
         }
         p.encoders = letters;
         return true;
     }},
    {"encoder-byte", "N", "operating mode byte; 0 and 3: a device without encoders (no EPG)",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         if (!number(v, 255, n)) return fail(e, "encoder-byte takes 0 to 255");
         p.encoderByte = static_cast<std::uint8_t>(n);
         return true;
     }},
    {"pages", "N", "teletext pages of the device; off: no teletext",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         // Off is stored as the number 65535, so giving that number has the same effect.
         if (lower(trim(v)) == "off") n = 65535;
         else if (!number(v, 65535, n)) return fail(e, "pages takes 0 to 65535 or off");
         p.pages = static_cast<std::uint16_t>(n);
         return true;
     }},
    {"cluster-bits", "N", "memory cluster of 2^N bytes: 20 is 1 MiB (a small device), 24 is 16 MiB",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         if (!number(v, 62, n)) return fail(e, "cluster-bits takes 0 to 62");
         p.clusterBits = static_cast<std::uint16_t>(n);
         return true;
     }},
    {"standard-picture", "N", "number of the standard picture (0 means 1)",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         if (!number(v, 65535, n)) return fail(e, "standard-picture takes 0 to 65535");
         p.standardPicture = static_cast<std::uint16_t>(n);
         return true;
     }},
    {"status-flags", "N", "flag byte beside the state word (bit 0 clear with state 6: no channel pictures)",
     [](DeviceProfile& p, const std::string& v, std::string* e) {
         unsigned long n = 0;
         if (!number(v, 255, n)) return fail(e, "status-flags takes 0 to 255");
         p.statusFlags = static_cast<std::uint8_t>(n);
         return true;
     }},
};

// Most values come from a freshly made DeviceProfile, so the help follows its defaults. The texts
// for "player-types" and "teletext-players" are fixed here and must be changed by hand along with
// those defaults.
std::string defaultOf(const char* name) {
    const DeviceProfile d;
    const std::string n = name;
    if (n == "players") return std::to_string(d.players.size());
    if (n == "player-types") return "mpeg2";
    if (n == "teletext-players") return "all";
    if (n == "encoders") return d.encoders;
    if (n == "encoder-byte") return std::to_string(d.encoderByte);
    if (n == "pages") return std::to_string(d.pages);
    if (n == "cluster-bits") return std::to_string(d.clusterBits);
    if (n == "standard-picture") return std::to_string(d.standardPicture);
    if (n == "status-flags") return std::to_string(d.statusFlags);
    return {};
}

}  // namespace

bool isProfileOption(const std::string& name) {
    return std::any_of(std::begin(kOptions), std::end(kOptions), [&](const Option& o) { return name == o.name; });
}

// Names must match exactly, in lower case; readProfileFile lowers them before it calls this.
bool applyProfileOption(DeviceProfile& profile, const std::string& name, const std::string& value, std::string* error) {
    for (const Option& o : kOptions) {
        if (name == o.name) return o.apply(profile, value, error);
    }
    return fail(error, "unknown option " + name);
}

// Applies the lines in file order and stops at the first one refused, so the changes of earlier
// lines stay in `profile` after a failure. Names that are not in the table go to `other`, which
// must hold a callable function as soon as such a name occurs.
bool readProfileFile(const std::string& path, DeviceProfile& profile,
                     const std::function<bool(const std::string&, const std::string&, std::string*)>& other,
                     std::string* error) {
    std::ifstream in(path);
    if (!in) return fail(error, "cannot read " + path);
    std::string line;
    int nr = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error text
        // matches the line in the file.
        ++nr;
        line = trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[') continue;
        // The first "=" separates name and value; further ones belong to the value.
        const std::size_t eq = line.find('=');
        std::string why;
        bool ok = false;
        if (eq != std::string::npos) {
            const std::string name = lower(trim(line.substr(0, eq)));
            const std::string value = trim(line.substr(eq + 1));
            ok = isProfileOption(name) ? applyProfileOption(profile, name, value, &why) : other(name, value, &why);
        } else {
            why = "not name = value";
        }
        if (!ok) return fail(error, path + ":" + std::to_string(nr) + ": " + why);
    }
    return true;
}

std::string profileOptionHelp() {
    std::string text;
    for (const Option& o : kOptions) {
        std::string head = std::string("  --") + o.name + " " + o.value;
        // Pads short heads to a common column; a longer one is left whole and pushes its help text
        // to the right.
        if (head.size() < 28) head.resize(28, ' ');
        text += head + " " + o.help + " [" + defaultOf(o.name) + "]\n";
    }
    return text;
}

std::vector<std::uint32_t> slotWords(const DeviceProfile& p) {
    std::vector<std::uint32_t> w(12, 0);
    // Words 0 to 4 carry the encoder inputs (an input of kind 1, bits 8-9 = 1
    // for a logo inserter); the planning program reads encoder A from word 0
    // for its active encoders and from word 1 for its encoder grid, so a
    // letter marks both of its neighbouring words.
    for (std::size_t i = 0; i < 5; ++i) w[i] = 0x01;
    for (char c : p.encoders) {
        // A marks words 0 and 1, D words 3 and 4. A letter beyond D could reach past the five
        // input words.
        const std::size_t i = static_cast<std::size_t>(c - 'A');
        w[i] |= 0x100;
        w[i + 1] |= 0x100;
    }
    // Word 1 also names the device's player type; words 4 to 7 are the players.
    const PlayerProfile first = p.players.empty() ? PlayerProfile{} : p.players.front();
    // Replaces the low byte alone, so a logo mark that encoder A or B set in this word stays.
    w[1] = (w[1] & ~0xFFu) | first.type;
    for (std::size_t i = 0; i < p.players.size() && i < 4; ++i) {
        // Bits 8-9 are kept because word 4 belongs both to encoder D and to the first player. Type
        // 0x1F with slot 2 gives 0x2001F, or 0x2011F when D is marked. A player that is off still
        // shows its type here; statusBlock reports the off state.
        w[4 + i] = (w[4 + i] & 0x300u) | p.players[i].type | static_cast<std::uint32_t>(p.players[i].slot & 7) << 16;
    }
    // Words 9 and 10: the service inputs S0 and S1.
    w[9] = w[10] = 0x01;
    return w;
}

// Each block has the playing fields of one player, and the block of player 0 also carries the data
// of the whole device. Bytes that are not written stay 0.
Bytes statusBlock(const DeviceProfile& p, std::size_t player, const PlayerNow& now) {
    Bytes b(kBlock, 0);
    const bool off = player < p.players.size() && p.players[player].off;
    // An off player reports state 6 whatever `now` says, and its item, time and script fields
    // remain 0.
    put16(b, 16, off ? 6 : now.state);
    if (!off) {
        put16(b, 18, now.item & 0xFFFF);
        const std::int64_t t = now.elapsedSeconds;
        // Seconds, minutes, hours, as decimal digits: 3725 seconds are stored as 05 02 01. The
        // hours start again at 0 after 99.
        b[20] = bcd(t % 60);
        b[21] = bcd(t / 60 % 60);
        b[22] = bcd(t / 3600 % 100);
        put16(b, 86, now.scriptId);
        put16(b, 92, now.times & 0xFFFF);
    }
    // Written even when player 0 is off, since these fields describe the device and not the
    // player.
    if (player == 0) {
        b[4] = static_cast<std::uint8_t>(p.players.size());
        put16(b, 88, p.standardPicture);
        put16(b, 90, p.clusterBits);
        put16(b, 94, p.pages);
        const std::vector<std::uint32_t> words = slotWords(p);
        // Twelve words of four bytes fill 96 to 143, right up to the flag byte at 144; a longer
        // list would run into the bytes after it.
        for (std::size_t i = 0; i < words.size(); ++i) put32(b, 96 + 4 * i, words[i]);
        b[144] = p.statusFlags;
        b[145] = p.encoderByte;
        b[146] = p.encoderByte;
    }
    return b;
}

}  // namespace kavro::fakecoder
