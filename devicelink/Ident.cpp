/*
 * Logs in to a device and turns its answer into the link fields that later commands depend on.
 * Ident clears the old identity, sends the mixed customer number, copies the answer into
 * link.Answer and reads the fields from there. coderTypeOf maps the device-type byte to the
 * internal type; isHddCoder uses both values, so the type has to be set first. The index and
 * directory lists refuse to run without HddCoder, and GetIdxFast also looks at CoderTyp and
 * FirmwareNr.
 */
#include "devicelink/Ident.h"

#include <cstdio>
#include <vector>

namespace kavro::devicelink {

namespace {

constexpr int kReportSend = 1082;
constexpr int kReportNoAnswer = 1083;
constexpr int kReportBadType = 1084;
constexpr int kTextCoderIdentified = 5840;
constexpr int kTextPlayerIdentified = 5859;

}  // namespace

std::uint8_t coderTypeOf(std::uint8_t b) {
    switch (b) {
    case 0x00: return 2;
    case 0x01: return 3;
    case 0x02: return 4;
    case 0x08: return 5;
    case 0x09: return 6;
    case 0x0C: return 7;
    case 0x0E: return 11;
    case 0x10: return 8;
    case 0x20: return 10;
    case 0x21: return 13;
    case 0x22: return 14;
    case 0x30: return 17;
    case 0x40: return 21;
    case 0xC0: case 0xC1: case 0xC4: case 0xC5: case 0xC8: case 0xC9:
    case 0xCC: case 0xCD: case 0xD0: case 0xD1: case 0xD2: case 0xD3: return 7;
    case 0xD8: return 16;
    case 0xE0: case 0xE1: return 11;
    case 0xE4: case 0xE5: return 12;
    case 0xE8: case 0xE9: return 15;
    case 0xFE: return 19;
    case 0xFF: return 18;
    default: return 0;
    }
}

bool isHddCoder(std::uint8_t b, std::uint8_t coderTyp) {
    switch (b) {
    case 0x01: case 0x02: case 0x08: case 0x09: case 0x0C: case 0x21: case 0xC1: case 0xC5:
    case 0xC9: case 0xCD: case 0xD1: case 0xD3: case 0xD9: case 0xE1: case 0xE5: case 0xE9: return true;
    // Coder type 1 comes from an 'O' answer, which carries no device-type byte, so only the type
    // can identify it here.
    default: return coderTyp == 1;
    }
}

bool Ident(TCoderLink& link) {
    link.AckMode = false;
    link.CoderTyp = 0;
    link.UserKennung = 0;
    link.IdentFlags = 0;

    const std::uint16_t mixed = link.mix(link.KdNr);
    const std::uint8_t login[2] = {static_cast<std::uint8_t>(mixed & 0xFF), static_cast<std::uint8_t>(mixed >> 8)};
    link.Send('O', login, 2);
    if (link.target() != 0) {
        ReportLinkError(link, kReportSend, "", true);
        return false;
    }
    if (!link.Receive()) {
        ReportLinkError(link, kReportNoAnswer, "No ident", true);
        return false;
    }

    const std::size_t n = link.AnswerLen;
    // Cleared first so that a field the answer does not reach reads as 0 and not as a leftover of
    // an earlier answer.
    std::fill(link.Answer.begin(), link.Answer.end(), 0);
    for (std::size_t i = 0; i < n; ++i) {
        // Every byte of the answer is fetched, even one that no longer fits into Answer, so that
        // none is left in front of the next answer.
        const std::uint8_t b = link.GetByte();
        if (i < link.Answer.size()) link.Answer[i] = b;
    }
    const auto& a = link.Answer;
    link.FirmwareNr = static_cast<std::uint16_t>(a[0] | a[1] << 8);
    if (link.AnswerCmd == 'M' && n >= 3) {
        link.IdentTyp = a[2];
        link.CoderTyp = coderTypeOf(a[2]);
        if (n >= 4) link.UserKennung = a[3];
        if (n >= 5) link.IdentFlags = a[4];
        if (n >= 7) link.IdentWord = link.mix(static_cast<std::uint16_t>(a[5] | a[6] << 8));
    } else if (link.AnswerCmd == 'O' && n == 0) {
        link.CoderTyp = 1;
    }
    link.HddCoder = isHddCoder(link.IdentTyp, link.CoderTyp);

    // Type 0 covers an unknown device-type byte, an 'M' answer of fewer than 3 bytes and any other
    // unexpected answer.
    if (link.CoderTyp == 0) {
        char text[32];
        std::snprintf(text, sizeof text, "Wrong Ident: 0x%02X", a[2]);
        ReportLinkError(link, kReportBadType, text, true);
        return false;
    }
    if (link.CoderTyp == 18) {
        ReportLinkError(link, kReportBadType, "Coder is busy or connected already", true);
        return false;
    }
    LinkView& view = link.view();
    if (link.UserKennung == 0 && link.CoderTyp >= 1 && link.CoderTyp <= 4) view.setAction(view.uiText(kTextCoderIdentified));
    if (link.CoderTyp >= 5 && link.CoderTyp <= 7) view.setAction(view.uiText(kTextPlayerIdentified));
    // From type 7 on the firmware number has its high byte first: the bytes 01 02 were read as
    // 0x0201 and become 0x0102, which is 258.
    if (link.CoderTyp >= 7) link.FirmwareNr = static_cast<std::uint16_t>((link.FirmwareNr >> 8) | (link.FirmwareNr << 8));
    // Type 8 is named in the action text, but the login still returns false, without an error
    // report.
    if (link.CoderTyp == 8) {
        view.setAction(" Kavro-Inserter identifiziert !");
        return false;
    }
    if (link.UserKennung != 0) {
        view.setAction(view.uiText(kTextCoderIdentified) + " ***** User: -" + static_cast<char>(link.UserKennung) + "-");
    }
    return true;
}

}  // namespace kavro::devicelink
