/*
 * Holds what the links share: the result code, the reporting of failures, and waits that a cancel
 * cuts short. The result is the low byte of the owner's LinkCode; without an owner, setTarget does
 * nothing and target reads 0. UserBreak is one flag for the whole process, so creating a link
 * clears it for the others too.
 */
#include "devicelink/CoderLink.h"

#include "devicelink/LinkCodes.h"

#include <cstdio>
#include <thread>

namespace kavro::devicelink {

std::atomic<bool> UserBreak{false};

LinkView& nullView() {
    // Shared by the links created without a view, so that view_ is never null.
    static LinkView view;
    return view;
}

TCoderLink::TCoderLink(LinkView* view, const LinkSettings& settings)
    : view_(view ? view : &nullView()), settings_(settings) {
    UserBreak = false;
}

TCoderLink::~TCoderLink() = default;

void TCoderLink::setTarget(std::uint8_t value) {
    // The high byte is kept: 0x1200 with the value 5 becomes 0x1205.
    if (resultOwner_) resultOwner_->LinkCode = static_cast<std::uint16_t>((resultOwner_->LinkCode & 0xFF00) | value);
}

std::string TCoderLink::ErrorText() const {
    if (!hasTarget()) return {};
    if (target() == 254) return "General Error";
    char buf[32];
    std::snprintf(buf, sizeof buf, "DevErr: %X", target());
    return buf;
}

void TCoderLink::skipAnswer(std::size_t alreadyRead) {
    for (std::size_t i = alreadyRead; i < AnswerLen; ++i) GetByte();
}

bool ReportLinkError(TCoderLink& link, int reportNr, const std::string& text, bool disconnect) {
    if (text.empty() && (!link.hasTarget() || link.target() == 0)) return false;
    const std::string shown = text.empty() ? link.ErrorText() : text;
    link.view().setMessage("Error: " + std::to_string(reportNr) + " (" + shown + ")");
    // A UDP link stays open: the session decides when to end it.
    if (disconnect && link.Kind != LinkKind::Udp) link.Disconnect();
    // A failure known only by its text must still leave a nonzero result, or callers testing the
    // code would see success.
    if (link.hasTarget() && link.target() == 0) link.setTarget(LinkCodes::Reported);
    return true;
}

int CmdTimeOut(std::uint8_t cmd, int linkDefault) {
    switch (cmd) {
    case 30:
    case 31:
    case ',':
    case '-': return 180;
    case 'O':
    case 'q':
    case 'u': return 108;
    case 'p': return 36;
    case '{': return 72;
    default: return linkDefault;
    }
}

void Delay(LinkView& view, std::chrono::milliseconds ms) {
    const auto end = std::chrono::steady_clock::now() + ms;
    while (std::chrono::steady_clock::now() < end && !UserBreak) {
        view.pump();
        const auto left = end - std::chrono::steady_clock::now();
        // Sleeping at most 1 ms at a time keeps the view pumped and a break quickly noticed. If
        // pump ran past the end, the negative rest does not sleep.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(1)));
    }
}

bool BreakBeforeBlock(TCoderLink& link) {
    link.view().pump();
    if (!UserBreak) return false;
    link.setTarget(LinkCodes::UserBreak);
    return true;
}

}  // namespace kavro::devicelink
