// The simulated device's play-out: the play scripts the players loaded, what
// they play by the device clock, the status answer and the play list built
// from that.
#include "FakeCoder.h"

#include <fstream>
#include <sstream>

namespace kavro::fakecoder {

namespace fs = std::filesystem;

namespace {

// "@PlaySCR.dat" for player 1, "@PlaySCR_2.dat" for player 2 ...
std::string scriptName(std::size_t player, const char* ending) {
    return "@PlaySCR" + (player == 0 ? std::string() : "_" + std::to_string(player + 1)) + ending;
}

std::optional<std::string> readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

FakeConfig simulatedDevice() {
    FakeConfig cfg;
    cfg.deviceType = 0xCD;
    cfg.firmware = 0x0510;
    cfg.profile = DeviceProfile{};
    return cfg;
}

std::chrono::sys_seconds FakeCoder::deviceNowLocked() const {
    return clockOffset_ ? runningClockLocked() : clockAsTime();
}

bool FakeCoder::loadScriptLocked(std::size_t player) {
    const fs::path sent = memoryDir_ / scriptName(player, ".dat");
    const auto text = readText(sent);
    if (!text) return false;
    // The device keeps the script it plays under its own name.
    std::error_code ec;
    fs::copy_file(sent, memoryDir_ / scriptName(player, ".act"), fs::copy_options::overwrite_existing, ec);
    const std::chrono::sys_seconds now = deviceNowLocked();
    PlayScript next = parsePlayScript(*text);
    std::chrono::sys_seconds instantFrom = now;
    if (const auto& held = scripts_[player])
        next = keptManualStart(held->script, held->loaded, held->instantFrom, std::move(next), now, framesOfLocked(),
                               instantFrom);
    scripts_[player] = ActiveScript{std::move(next), now, instantFrom};
    return true;
}

bool FakeCoder::loadScriptFromOther(std::size_t player, const std::string& text) {
    std::lock_guard lock(mu_);
    if (player >= scripts_.size() || !fileInto(memoryDir_ / scriptName(player, ".dat"), Bytes(text.begin(), text.end())))
        return false;
    return loadScriptLocked(player);
}

void FakeCoder::restoreScripts() {
    std::lock_guard lock(mu_);
    for (std::size_t p = 0; p < scripts_.size(); ++p) {
        if (const auto text = readText(memoryDir_ / scriptName(p, ".act")))
            scripts_[p] = ActiveScript{parsePlayScript(*text), deviceNowLocked(), deviceNowLocked()};
    }
}

FramesOf FakeCoder::framesOfLocked() const {
    return [this](std::uint32_t number) -> std::uint32_t {
        // Any picture or clip format of that number, for as long as its count
        // lasts in the unit its word names; a held item lasts at least a frame.
        for (const auto& [key, f] : formats_) {
            if (f.number == number && key.first != 4 && key.first != 255)
                return playedFrames(std::max<std::uint32_t>(f.frames, 1), f.sub);
        }
        return 0;
    };
}

PlayerNow FakeCoder::playerNowLocked(std::size_t player) const {
    if (player >= scripts_.size() || !scripts_[player]) return PlayerNow{};
    const ActiveScript& a = *scripts_[player];
    return playoutAt(a.script, a.loaded, a.instantFrom, deviceNowLocked(), framesOfLocked());
}

PlayerNow FakeCoder::playerNow(std::size_t player) const {
    std::lock_guard lock(mu_);
    return playerNowLocked(player);
}

std::optional<PlayScript> FakeCoder::activeScript(std::size_t player) const {
    std::lock_guard lock(mu_);
    if (player >= scripts_.size() || !scripts_[player]) return std::nullopt;
    return scripts_[player]->script;
}

Bytes FakeCoder::simulatedStatusLocked() const {
    Bytes answer;
    const DeviceProfile& p = *cfg_.profile;
    for (std::size_t i = 0; i < p.players.size(); ++i) {
        const Bytes block = statusBlock(p, i, playerNowLocked(i));
        answer.insert(answer.end(), block.begin(), block.end());
    }
    return answer;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> FakeCoder::playListLocked(std::size_t player) const {
    // One entry per following item: its number in the low word, its repeat
    // count in the high word; the second value (the list after it) stays 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
    for (const PlayItem& item : playerNowLocked(player).following)
        list.emplace_back((item.number & 0xFFFF) | (item.times & 0xFFFF) << 16, 0);
    return list;
}

}  // namespace kavro::fakecoder
