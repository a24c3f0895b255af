// Device answers: the protocol routines the programs call on a logged-in
// link (identity, index and directory lists, clock, free space, text
// commands, file fetch, page fetch), fed by a link whose answers come from
// the input. The input's first byte chooses the routine; the rest is a row of
// answers, each "command, length (2 bytes, low first), data". As a real
// transport does, the link never hands out more bytes than arrived.
#include "FuzzSeeds.h"
#include "devicelink/DeviceCommands.h"
#include "devicelink/FileTransfer.h"
#include "devicelink/Ident.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace kavro::devicelink;

class ScriptedLink : public TCoderLink {
public:
    ScriptedLink(const std::uint8_t* data, std::size_t size) : TCoderLink(nullptr, LinkSettings{}), d_(data), n_(size) {
        LoggedIn = true;
        HddCoder = true;
        CoderTyp = 5;
        FirmwareNr = 900;
        MaxData = kMaxData;
    }
    void Send(std::uint8_t, const std::uint8_t*, std::size_t) override { LinkCode = 0; }
    bool Receive() override {
        AnswerLen = 0;
        readPos_ = 0;
        if (pos_ + 3 > n_) {
            LinkCode = 135;  // nothing more arrives: the wait runs out
            return false;
        }
        AnswerCmd = d_[pos_];
        const std::size_t claimed = static_cast<std::size_t>(d_[pos_ + 1] | d_[pos_ + 2] << 8);
        pos_ += 3;
        const std::size_t len = std::min({claimed, n_ - pos_, Answer.size()});
        std::memcpy(Answer.data(), d_ + pos_, len);
        pos_ += len;
        AnswerLen = static_cast<std::uint16_t>(len);
        LinkCode = 0;
        return true;
    }
    std::uint8_t GetByte() override { return readPos_ < AnswerLen ? Answer[readPos_++] : 0; }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t pos_ = 0;
    std::size_t readPos_ = 0;
};

std::string answer(std::uint8_t cmd, const std::string& data) {
    std::string a{static_cast<char>(cmd), static_cast<char>(data.size() & 0xFF), static_cast<char>(data.size() >> 8)};
    return a + data;
}

}  // namespace

namespace kavro::fuzz {
std::vector<std::string> Seeds() {
    const std::string entries("\x01\x00\x00\x00\x02\x00\x00\x00\x05\x00\x00\x00\x00\x00\x00\x00", 16);
    return {
        std::string(1, '\0') + answer('M', std::string("\x07\x01\x22\x00\x34\x12", 6)),
        std::string(1, '\1') + answer('*', entries) + answer('*', ""),
        std::string(1, '\2') + answer('+', entries) + answer('+', entries) + answer('+', ""),
        std::string(1, '\3') + answer(')', std::string("LOGO1.ELG\0PLAN.TXT\0", 19)) + answer(')', ""),
        std::string(1, '\4') + answer('q', std::string("\x14\x0C\x0E\x0A\x1E\x00", 6)),
        std::string(1, '\5') + answer('q', std::string("\x00\x10\x00\x00", 4)),
        std::string(1, '\6') + answer('C', "STAT OK\r\n"),
        std::string(1, '\7') + answer('G', std::string("\x05\x00\x00\x00", 4)) + answer('G', "hello") + answer('G', ""),
    };
}
}  // namespace kavro::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    UserBreak = false;
    ScriptedLink link(data + 1, size - 1);
    std::vector<IdxEintrag> entries;
    std::vector<std::string> list;
    switch (data[0] % 12) {
    case 0: (void)Ident(link); break;
    case 1: (void)GetIdx(link, entries, static_cast<std::uint8_t>(data[0] >> 4)); break;
    case 2: (void)GetIdxFast(link, entries, static_cast<std::uint8_t>(data[0] >> 4), 0); break;
    case 3: (void)GetDir(link, "\\", list, 1 + (data[0] >> 6)); break;
    case 4: {
        std::string text;
        (void)GetDateTime(link, text);
        break;
    }
    case 5: (void)GetSpace(link); break;
    case 6: {
        std::vector<std::uint8_t> buffer;
        (void)SendCmd(link, "STAT", buffer);
        break;
    }
    case 7: (void)GetFile(link, "FUZZ.DAT", kavro::fuzz::ScratchFolder() / "fetched.dat"); break;
    case 8: (void)GetIdxList(link, list, static_cast<std::uint8_t>(data[0] >> 4)); break;
    case 9: (void)GetAudioIdx(link, entries); break;
    case 10: (void)link.GetPage(true, 100); break;
    case 11: (void)GetFrmt(link, kavro::fuzz::ScratchFolder() / "fetched.frm", 1, static_cast<std::uint8_t>(data[0] >> 4)); break;
    }
    return 0;
}
