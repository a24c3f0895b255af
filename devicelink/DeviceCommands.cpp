/*
 * Sends single commands to a logged-in device and judges its short answers. Delete, rename,
 * renumber and erase share commandWithResult, which sends, receives a 2-byte result and reports
 * each kind of failure under the caller's numbers; reloads, reset, clock and space queries do
 * their own send and check. A command checks its preconditions first, then builds the message and
 * sends it. Faults travel in the link's target(), and an answer that does not fit is drained with
 * skipAnswer before the report.
 */
#include "devicelink/DeviceCommands.h"

#include "devicelink/AnswerLoop.h"
#include "devicelink/DeviceText.h"
#include "devicelink/FormatHeader.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/WireBytes.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>

namespace kavro::devicelink {

namespace {

// This answer command means "ask again" to UpdateCoderData, while Reload takes it, without data,
// as its success.
constexpr std::uint8_t kNext = 127;
constexpr int kTextUpdating = 5841;
constexpr int kTextUpdateFailed = 5842;

// Takes the answer byte by byte off the link, so it may run only once per answer and after
// AnswerCmd and AnswerLen have been checked.
std::vector<std::uint8_t> readAnswer(TCoderLink& link) {
    std::vector<std::uint8_t> out(link.AnswerLen);
    for (auto& b : out) b = link.GetByte();
    return out;
}

// Packs two decimal digits into one byte, tens in the upper half: 59 gives 5 << 4 | 9 = 0x59. The
// remainder by 100 keeps larger values to two digits.
std::uint8_t bcd(int v) {
    v %= 100;
    return static_cast<std::uint8_t>((v / 10) << 4 | (v % 10));
}

// Serves the message and action lines only. An unlisted type such as 7 shows as "?7?".
std::string typeName(std::uint8_t type, bool forRename) {
    if (type <= 3) return "Pic";
    switch (type) {
    case 4: return "Audio";
    case 12: return forRename ? "Video/PS" : "Video";
    case 13: return "Game";
    case 14: return "Video/TS";
    case 15: return "TSPlay";
    default: return "?" + std::to_string(type) + "?";
    }
}

// Types 5 to 11 and those above 15 count as unknown.
bool knownType(std::uint8_t type) { return type <= 4 || (type >= 12 && type <= 15); }

// Delete and rename: pictures need coder type 4 or below, audio type 5, games
// the device-type byte 0xE1.
bool typeAllowed(const TCoderLink& link, std::uint8_t type) {
    if (type <= 3) return link.CoderTyp <= 4;
    if (type == 4) return link.CoderTyp == 5;
    if (type == 13) return link.IdentTyp == 0xE1;
    // Types 12, 14 and 15 are tied to no coder type, and unknown ones pass here as well.
    return true;
}

// Only shows a prompt; the caller carries on with the unknown type afterwards.
void noteUnknownType(TCoderLink& link, const char* routine, std::uint32_t number, std::uint8_t type) {
    if (knownType(type)) return;
    link.view().ask(std::string("$.") + routine + "(Nr/Typ?): " + std::to_string(number) + "/" + std::to_string(type),
                    PromptButtons::Ok, true);
}

// Common tail of the commands answered with a 2-byte result: the answer must
// carry the request's command and at least two bytes; 0 is success.
enum class ResultOutcome { Ok, NoAnswer, WrongAnswer, Refused };
// The result is written only when a fitting answer came, so it has a meaning for Ok and Refused
// alone.
ResultOutcome receiveResult(TCoderLink& link, std::uint8_t cmd, std::uint16_t& result) {
    if (!receiveConfirmation(link)) return ResultOutcome::NoAnswer;
    if (link.AnswerCmd != cmd || link.AnswerLen < 2) {
        link.skipAnswer(0);
        return ResultOutcome::WrongAnswer;
    }
    const std::vector<std::uint8_t> a = readAnswer(link);
    // Low byte first: the bytes 02 00 give 2, which is a refusal.
    result = le16At(a, 0);
    return result == 0 ? ResultOutcome::Ok : ResultOutcome::Refused;
}

// A command answered with a result word: the send, the answer and the
// device's refusal each report under their number with their text.
struct ResultReports {
    int sendFailed;
    // Serves both the missing and the wrong answer; the two texts below tell them apart.
    int answer;
    const char* noAnswer;
    const char* wrongAnswer;
    int refused;
    std::function<std::string(std::uint16_t result)> refusedText;  // empty text: the code's own text
};

// Returns true only for a result of 0. The other ways out have already reported, so callers pass
// the value on without a report of their own.
bool commandWithResult(TCoderLink& link, std::uint8_t cmd, const std::vector<std::uint8_t>& msg, const ResultReports& r) {
    link.Send(cmd, msg.data(), msg.size());
    // A failed send is settled here; waiting for an answer to it would be pointless.
    if (link.target() != 0) {
        ReportLinkError(link, r.sendFailed, "", false);
        return false;
    }
    std::uint16_t result = 0;
    switch (receiveResult(link, cmd, result)) {
    case ResultOutcome::Ok: return true;
    case ResultOutcome::NoAnswer: ReportLinkError(link, r.answer, r.noAnswer, false); return false;
    case ResultOutcome::WrongAnswer: ReportLinkError(link, r.answer, r.wrongAnswer, false); return false;
    case ResultOutcome::Refused: {
        const std::string text = r.refusedText ? r.refusedText(result) : std::string();
        // With no text from the caller, the low byte of the result becomes the link's fault code,
        // so that the report can name it: 0x0105 leaves 5. With a text, target() stays as it was.
        if (text.empty()) link.setTarget(static_cast<std::uint8_t>(result & 0xFF));
        ReportLinkError(link, r.refused, text, false);
        return false;
    }
    }
    return false;
}

}  // namespace

// Asks the device to update its data and polls until it answers with an empty 'p', sends something
// else, the time limit passes or the operator breaks off.
bool UpdateCoderData(TCoderLink& link) {
    if (!link.LoggedIn) return false;
    LinkView& view = link.view();
    view.setAction(view.uiText(kTextUpdating));
    view.setMessage("");
    // Decides two things: newer devices get one byte of 1 as the message body where others get
    // none, and a link fault ends the polling for them.
    const bool newDevice = link.FirmwareNr >= 829 || link.IdentTyp == 0xC1 || link.IdentTyp == 0xC5 || link.IdentTyp == 0xE1;
    const std::uint8_t one = 1;
    const auto sendUpdate = [&] { link.Send('p', newDevice ? &one : nullptr, newDevice ? 1 : 0); };
    sendUpdate();
    if (link.target() != 0) {
        ReportLinkError(link, 1096, "", false);
        return false;
    }
    const auto limit = link.settings().updateLimit;
    view.setGaugeMax(static_cast<std::uint64_t>(limit.count()));
    const auto start = std::chrono::steady_clock::now();
    int polls = 0;
    bool done = false;
    while (true) {
        // Measured from the first request and not restarted by a poll, so a device that keeps
        // answering "next" cannot hold the loop beyond the limit.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed >= limit) break;
        // The gauge runs backwards and shows the time left: with a limit of 60,000 ms and 15,000
        // ms gone it stands at 45,000.
        view.setGaugePos(static_cast<std::uint64_t>((limit - elapsed).count()));
        if (link.Receive()) {
            link.skipAnswer(0);
            if (link.AnswerCmd == kNext) {
                // The device is still busy, so the same request goes out again and the wait
                // continues.
                sendUpdate();
                view.setMessage("Polling: " + std::to_string(++polls));
                continue;
            }
            // Any answer other than kNext ends the loop, but only a 'p' without data counts as
            // done.
            done = link.AnswerCmd == 'p' && link.AnswerLen == 0;
            break;
        }
        if (UserBreak) break;
        // Older devices are waited for until the limit even when target() holds a fault.
        if (newDevice && link.target() != 0) break;
    }
    ReportLinkError(link, 1097, "", false);
    if (!done) view.setMessage(view.uiText(kTextUpdateFailed));
    return done;
}

// The message is the sub-code and the value in four bytes, low byte first; the value is sent even
// when it is 0. Box 300 gives 03 2C 01 00 00.
bool Reload(TCoderLink& link, std::uint8_t subCode, std::uint32_t value) {
    std::vector<std::uint8_t> msg{subCode};
    putLe32(msg, value);
    link.Send('q', msg.data(), msg.size());
    bool ok = false;
    if (link.target() != 0) {
        ReportLinkError(link, 1098, "", false);
    } else if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1097, "", false);
    } else {
        // Success is the kNext command without data, not an echo of 'q'.
        ok = link.AnswerCmd == kNext && link.AnswerLen == 0;
        link.skipAnswer(0);
    }
    if (!ok) link.view().setMessage("Loading not OK!");
    return ok;
}

bool ReloadPlayer(TCoderLink& link, int player) {
    // The sub-codes do not run on from Player1 to Player2 (4, then 17 to 19), so they are looked
    // up: player 3 reads codes[2], which is 18.
    static constexpr std::uint8_t codes[] = {ReloadCodes::Player1, ReloadCodes::Player2, ReloadCodes::Player3,
                                             ReloadCodes::Player4};
    // Keeps the index within the table; nothing is sent for another player number.
    if (player < 1 || player > 4) return false;
    return Reload(link, codes[player - 1], 0);
}
bool ReloadEpg(TCoderLink& link) { return Reload(link, ReloadCodes::Epg, 0); }
bool ReloadBox(TCoderLink& link, std::uint32_t number) { return Reload(link, ReloadCodes::Box, number); }
bool ReloadFormats(TCoderLink& link) { return Reload(link, ReloadCodes::Formats, 0); }
bool ReloadNit(TCoderLink& link) { return Reload(link, ReloadCodes::Nit, 0); }

// The message is the guard value from the settings in four bytes, followed by the mode. The pause
// from the settings comes before the send.
bool Reset(TCoderLink& link, std::uint8_t mode) {
    Delay(link.view(), link.settings().resetPause);
    std::vector<std::uint8_t> msg;
    putLe32(msg, link.settings().resetGuard);
    msg.push_back(mode);
    link.Send('x', msg.data(), msg.size());
    bool ok = false;
    if (link.target() != 0) {
        ReportLinkError(link, 1098, "", true);
    } else if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1097, "", false);
    } else {
        ok = link.AnswerCmd == 'x' && link.AnswerLen == 0;
        link.skipAnswer(0);
    }
    if (!ok) link.view().setMessage("Reset not OK!");
    // The link is closed on success and failure alike, so a caller must connect again before the
    // next command.
    link.Disconnect();
    return ok;
}

// 14:05:30 on 9 March 2024 becomes 0A 14 05 30 24 03 09. The century is not sent.
std::vector<std::uint8_t> clockMessage(const DeviceDateTime& t) {
    return {ReloadCodes::SetClock, bcd(t.hour), bcd(t.minute), bcd(t.second), bcd(t.year % 100), bcd(t.month), bcd(t.day)};
}

bool SetDateTime(TCoderLink& link, const DeviceDateTime& t) {
    if (!link.LoggedIn) return false;
    link.view().setAction("Setting Date && Time");
    const std::vector<std::uint8_t> msg = clockMessage(t);
    link.Send('q', msg.data(), msg.size());
    if (link.target() != 0) {
        ReportLinkError(link, 1101, "", true);
        return false;
    }
    if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1102, "", false);
        return false;
    }
    // Any answer that receiveConfirmation accepts counts as success; its command and data are not
    // looked at.
    link.skipAnswer(0);
    link.view().setMessage("OK !");
    return true;
}

// The text is emptied first, so after a failure the caller holds no old time.
bool GetDateTime(TCoderLink& link, std::string& text) {
    text.clear();
    if (!link.LoggedIn) return false;
    const std::uint8_t query = ReloadCodes::ReadClock;
    link.Send('q', &query, 1);
    if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1042, "GetDateTime0", false);
        return false;
    }
    if (link.AnswerCmd != 'q') {
        link.skipAnswer(0);
        ReportLinkError(link, 1042, "GetDateTime1", false);
        return false;
    }
    const std::vector<std::uint8_t> a = readAnswer(link);
    // At most 19 bytes are taken, which is the length of a date and time such as "09.03.2024
    // 14:05:30"; a shorter answer is taken whole.
    text = fromDevice(link, std::string_view(reinterpret_cast<const char*>(a.data()), std::min<std::size_t>(a.size(), 19)));
    return true;
}

// A return of 0 stands for a failed query as well as for a device that reports 0; only the report
// tells them apart.
std::uint32_t GetSpace(TCoderLink& link) {
    link.AckMode = false;
    const std::uint8_t query = ReloadCodes::FreeSpace;
    link.Send('q', &query, 1);
    if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1042, "GetSpace0", false);
        return 0;
    }
    if (link.AnswerCmd != 'q' || link.AnswerLen < 4) {
        link.skipAnswer(0);
        ReportLinkError(link, 1042, "GetSpace1", false);
        return 0;
    }
    // The length check above guarantees the four bytes read here; further bytes are ignored.
    return le32At(readAnswer(link), 0);
}

bool DelFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type) {
    if (!link.LoggedIn) return false;
    noteUnknownType(link, "DelFrmt", number, type);
    if (!typeAllowed(link, type)) {
        ReportLinkError(link, 1048, "Wrong CoderTyp!", true);
        return false;
    }
    link.view().setMessage("Delete " + typeName(type, false) + " (" + std::to_string(number) + ")");
    std::vector<std::uint8_t> msg;
    // The type sits between the two halves of the number: 70000 (0x11170) with type 12 goes out as
    // 70 11 0C 01 00.
    putLe16(msg, number & 0xFFFF);
    msg.push_back(type);
    putLe16(msg, number >> 16);
    // The null refusedText lets the device's own result code speak in the report.
    return commandWithResult(link, 's', msg, {1048, 1049, "DelFormat0", "DelFormat1", 1048, nullptr});
}

bool DelAudio(TCoderLink& link, std::uint32_t number) { return DelFrmt(link, number, 4); }

bool RenFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type, const std::string& newName) {
    if (!link.LoggedIn) return false;
    noteUnknownType(link, "RenFrmt", number, type);
    if (!typeAllowed(link, type)) {
        ReportLinkError(link, 1048, "Wrong CoderTyp!", true);
        return false;
    }
    link.view().setAction("Rename " + typeName(type, true) + " (" + std::to_string(number) + "): " + newName);
    NameBody body;
    body.numberLow = static_cast<std::uint16_t>(number & 0xFFFF);
    body.type = type;
    body.numberHigh = static_cast<std::uint16_t>(number >> 16);
    // ReNrFrmt puts the new number into this field; a rename keeps the number, so the old low word
    // is repeated.
    body.word9 = body.numberLow;
    const auto wireName = toDevice(link, newName, 1076);
    // toDevice has already reported the character that does not fit, so nothing is added here.
    if (!wireName) return false;
    body.name19 = *wireName;
    const std::string refused = "Rename Err (" + std::to_string(type) + "/" + std::to_string(number) + "): " + newName;
    // The lambda holds a reference to the local text; this holds because commandWithResult calls
    // it before returning.
    return commandWithResult(link, 'v', writeNameBody(body),
                             {1076, 1049, "RenFormat0", "RenFormat1", 1049, [&](std::uint16_t) { return refused; }});
}

bool RenFile(TCoderLink& link, const std::string& oldName, const std::string& newName) {
    if (!link.LoggedIn || !link.HddCoder) return false;
    link.view().setAction("RenameFile " + oldName + " ==> " + newName);
    const auto wireOld = toDevice(link, oldName, 1076);
    // The new name is converted only if the old one succeeded, so at most one report appears, and
    // an empty wireNew covers both failures.
    const auto wireNew = wireOld ? toDevice(link, newName, 1076) : std::nullopt;
    if (!wireNew) return false;
    NameBody body;
    // For a file, name19 carries the old name and name275 the new one, whereas RenFrmt puts the
    // new name into name19.
    body.name19 = *wireOld;
    body.name275 = *wireNew;
    return commandWithResult(link, 'v', writeNameBody(body),
                             {1076, 1049, "RenFile0", "RenFile1", 1049, [&](std::uint16_t) { return "Rename Err (" + oldName + ")"; }});
}

bool ReNrFrmt(TCoderLink& link, std::uint32_t number, std::uint8_t type, std::uint32_t newNumber, std::uint16_t subNumber) {
    if (!link.LoggedIn) return false;
    noteUnknownType(link, "ReNrFrmt", number, type);
    // Renumbering has its own rule, coder types 5 and 7, whatever the format type; typeAllowed is
    // not asked.
    if (link.CoderTyp != 5 && link.CoderTyp != 7) {
        ReportLinkError(link, 1048, "Wrong CoderTyp!", false);
        return false;
    }
    link.view().setAction("ReNumber: " + std::to_string(number) + " --> " + std::to_string(newNumber) + "." +
                          std::to_string(subNumber));
    NameBody body;
    body.numberLow = static_cast<std::uint16_t>(number & 0xFFFF);
    body.type = type;
    body.numberHigh = static_cast<std::uint16_t>(number >> 16);
    // The new number is split like the old one: 70000 gives 0x1170 here and 1 in word11.
    body.word9 = static_cast<std::uint16_t>(newNumber & 0xFFFF);
    body.word11 = static_cast<std::uint16_t>(newNumber >> 16);
    body.word13 = subNumber;
    body.word15 = static_cast<std::uint16_t>(subNumber >> 8);
    const std::string refused = "ReNumber Err (" + std::to_string(type) + "/" + std::to_string(number) + ")";
    return commandWithResult(link, 'w', writeNameBody(body),
                             {1076, 1049, "ReNrFmt0", "ReNrFmt1", 1049, [&](std::uint16_t) { return refused; }});
}

bool EraseFile(TCoderLink& link, const std::string& name) {
    if (!link.HddCoder) return false;
    const auto wireName = toDevice(link, name, 1044);
    if (!wireName) return false;
    // The message is the converted name alone, with no length or end byte added.
    return commandWithResult(link, 't', std::vector<std::uint8_t>(wireName->begin(), wireName->end()),
                             {1044, 1045, "EraseFile0", "EraseFile1", 1045,
                              [](std::uint16_t result) { return "File not found (" + std::to_string(result) + ")"; }});
}

// Works with the acknowledge mode off. The buffer is changed only when the return is true.
bool SendCmd(TCoderLink& link, const std::string& text, std::vector<std::uint8_t>& buffer) {
    link.AckMode = false;
    const auto wireText = toDevice(link, text, 1701);
    if (!wireText) return false;
    link.Send('&', *wireText);
    if (link.target() != 0) {
        ReportLinkError(link, 1701, "", true);
        // A failed send closes the link, while a missing answer below leaves it open.
        link.Disconnect();
        return false;
    }
    if (!receiveConfirmation(link)) {
        ReportLinkError(link, 1710, "", false);
        return false;
    }
    // The device answers 'M' when it has ended the connection, so this side closes too.
    if (link.AnswerCmd == 'M') {
        link.skipAnswer(0);
        ReportLinkError(link, 1711, "Device Disconnected", true);
        link.Disconnect();
        return false;
    }
    // An answer of one byte or none carries no text; it gives false without a report.
    if (link.AnswerCmd != '&' || link.AnswerLen <= 1) {
        link.skipAnswer(0);
        return false;
    }
    const std::vector<std::uint8_t> a = readAnswer(link);
    // The buffer grows to 976 bytes but is never shrunk. A 40-byte answer in an empty buffer is
    // followed by 936 zeros; a buffer that was large enough keeps its old bytes behind the answer.
    if (buffer.size() < kCmdBufferSize) buffer.resize(kCmdBufferSize, 0);
    std::copy_n(a.begin(), std::min(a.size(), kCmdBufferSize), buffer.begin());
    return true;
}

}  // namespace kavro::devicelink
