// Teletext page fetch (39 -> several 39 with page bytes, then 40 with a status
// word) and page send ('%' with the 960-byte page, then '%' without data).
#include "devicelink/AnswerLoop.h"
#include "devicelink/CoderLink.h"
#include "devicelink/LinkCodes.h"

namespace kavro::devicelink {

namespace {
constexpr std::uint8_t kCmdPageData = 39;
constexpr std::uint8_t kCmdPageStatus = 40;
constexpr std::uint8_t kCmdPutPage = '%';
constexpr std::size_t kPageSize = 960;
constexpr std::uint16_t kStatusNotFound = 0xF00F;
}  // namespace

// The low 16 bits of the request are the page, bits 16 to 23 the selector. The page bytes land in
// Answer; success needs exactly 960 of them and a status word other than 0.
bool TCoderLink::GetPage(bool byNumber, std::uint32_t request) {
    Answer[0] = Answer[1] = 0;
    std::uint16_t page = static_cast<std::uint16_t>(request & 0xFFFF);
    std::uint8_t selector = static_cast<std::uint8_t>((request >> 16) & 0xFF);
    if (byNumber) {
        page |= 0x8000;
    } else {
        // Without byNumber the selector shrinks to a flag: request 0x00FF0123 sends 23 01 00,
        // request 0x00020123 sends 23 01 01.
        selector = selector == 0xFF ? 0 : 1;
    }
    const std::uint8_t msg[3] = {static_cast<std::uint8_t>(page & 0xFF), static_cast<std::uint8_t>(page >> 8), selector};
    Send(kCmdPageData, msg, 3);
    if (target() != 0) {
        ReportLinkError(*this, 1086, "", false);
        return false;
    }
    std::size_t total = 0;
    std::uint16_t status = 0;
    for (;;) {
        if (!Receive()) {
            ReportLinkError(*this, 1087, "", false);
            break;
        }
        if (AnswerCmd == kCmdPageData) {
            for (std::size_t i = 0; i < AnswerLen; ++i, ++total) {
                const std::uint8_t b = GetByte();
                // Bytes beyond the buffer are still read and counted, so an overlong page fails
                // the 960 check below.
                if (total < Answer.size()) Answer[total] = b;
            }
            AckMode = true;
            continue;
        }
        if (AnswerCmd == kCmdPageStatus) {
            const std::uint8_t lo = GetByte();
            const std::uint8_t hi = GetByte();
            status = static_cast<std::uint16_t>(lo | hi << 8);
            skipAnswer(2);
        } else {
            skipAnswer(0);
        }
        break;
    }
    AckMode = false;
    if (status == kStatusNotFound || UserBreak) return false;
    // A status of F0xx carries the target in its low byte: 0xF005 sets it to 5. 0xF00F has already
    // returned above, without a report.
    if ((status >> 8) == 0xF0) setTarget(static_cast<std::uint8_t>(status & 0xFF));
    if (total == kPageSize && status != 0 && (target() == 0 || target() == LinkCodes::UserBreak)) return true;
    ReportLinkError(*this, 1088, "Wrong Page", false);
    Answer[0] = Answer[1] = 0;
    return false;
}

bool TCoderLink::PutPage(const std::uint8_t* page960) {
    setTarget(0);
    AckMode = true;
    Send(kCmdPutPage, page960, kPageSize);
    AckMode = false;
    // The closing frame without data goes out with AckMode off, and not at all when the page
    // itself failed.
    if (target() == 0) Send(kCmdPutPage, nullptr, 0);
    if (target() != 0) {
        ReportLinkError(*this, 1701, "", true);
        return false;
    }
    if (!receiveConfirmation(*this)) {
        ReportLinkError(*this, 1702, "", false);
        return false;
    }
    // The first answer byte is the device's result: 0 or an empty answer counts as success once
    // the command matches, another value becomes the target.
    const std::uint8_t first = AnswerLen > 0 ? GetByte() : 0;
    skipAnswer(AnswerLen > 0 ? 1 : 0);
    if (AnswerCmd != kCmdPutPage) return false;
    if (first != 0) {
        setTarget(first);
        return false;
    }
    return true;
}

}  // namespace kavro::devicelink
