// Login and identification: the device-type table, and logins against the
// fake device with the answers different device generations give.
#include "devicelink/Ident.h"
#include "devicelink/LinkCodes.h"
#include "FakeDevice.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace kavro::devicelink {
namespace {

// Bytes missing from the table must give 0, the value for an unknown type. The loop runs over all
// 256 values, so a type added to coderTypeOf fails here until it is entered in the table as well.
TEST(CoderTypeTable, EveryDeviceTypeByte) {
    const std::map<int, int> table = {
        {0x00, 2},  {0x01, 3},  {0x02, 4},  {0x08, 5},  {0x09, 6},  {0x0C, 7},  {0x0E, 11}, {0x10, 8},
        {0x20, 10}, {0x21, 13}, {0x22, 14}, {0x30, 17}, {0x40, 21}, {0xC0, 7},  {0xC1, 7},  {0xC4, 7},
        {0xC5, 7},  {0xC8, 7},  {0xC9, 7},  {0xCC, 7},  {0xCD, 7},  {0xD0, 7},  {0xD1, 7},  {0xD2, 7},
        {0xD3, 7},  {0xD8, 16}, {0xE0, 11}, {0xE1, 11}, {0xE4, 12}, {0xE5, 12}, {0xE8, 15}, {0xE9, 15},
        {0xFE, 19}, {0xFF, 18},
    };
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int b = 0; b < 256; ++b) {
        const auto it = table.find(b);
        EXPECT_EQ(coderTypeOf(static_cast<std::uint8_t>(b)), it == table.end() ? 0 : it->second) << std::hex << b;
    }
}

// The file system is decided by the type byte, not by the coder type alone: 0xC1 and 0xC0 are both
// coder type 7, yet only 0xC1 is in the set.
TEST(CoderTypeTable, FileSystemDevices) {
    const std::set<int> hdd = {0x01, 0x02, 0x08, 0x09, 0x0C, 0x21, 0xC1, 0xC5, 0xC9, 0xCD, 0xD1, 0xD3, 0xD9, 0xE1, 0xE5, 0xE9};
    for (int b = 0; b < 256; ++b) {
        const auto type = static_cast<std::uint8_t>(b);
        EXPECT_EQ(isHddCoder(type, coderTypeOf(type)), hdd.count(b) == 1) << std::hex << b;
    }
    EXPECT_TRUE(isHddCoder(0x00, 1));  // the oldest generation always has one
    EXPECT_EQ(coderTypeOf(0xD9), 0);   // in the file-system set, but an unknown type
}

struct LoginCase {
    const char* name;
    std::uint8_t type;
    std::uint16_t firmware;
    bool highFirst;
    std::uint8_t user;
    std::size_t answerLength;
    bool loggedIn;
    int coderTyp;
    // Compared only after a successful login. It equals the configured firmware in those rows
    // whichever byte went first on the wire, so the link has to undo the order that the device
    // used.
    std::uint16_t firmwareSeen;
    const char* messagePart;  // expected in the message line, or ""
    const char* actionPart;   // expected in the action line, or ""
};

class LoginCases : public ::testing::TestWithParam<LoginCase> {};

TEST_P(LoginCases, AgainstTheFake) {
    const LoginCase& c = GetParam();
    fakecoder::FakeConfig cfg;
    cfg.deviceType = c.type;
    cfg.firmware = c.firmware;
    cfg.firmwareHighFirst = c.highFirst;
    cfg.userLetter = c.user;
    cfg.loginAnswerLength = c.answerLength;
    cfg.identWord = 0xBEEF;
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_EQ(link->LoggedIn, c.loggedIn);
    // The coder type is checked for failed logins as well: the inserter is refused but still
    // leaves 8 behind.
    EXPECT_EQ(link->CoderTyp, c.coderTyp);
    if (c.loggedIn) {
        EXPECT_EQ(link->FirmwareNr, c.firmwareSeen);
        EXPECT_EQ(link->IdentTyp, c.type);
        EXPECT_EQ(link->UserKennung, c.user);
        // The ident word is expected only from answers of at least seven bytes; the three-byte
        // answer logs in without it.
        if (c.answerLength >= 7) {
            EXPECT_EQ(link->IdentWord, 0xBEEF);
        }
    }
    // An empty string in the table switches the check off, so such a row says nothing about which
    // messages appear.
    if (*c.messagePart) {
        // The failure text tests for an empty list first, since back() on an empty vector is
        // undefined.
        EXPECT_TRUE(view.saidMessage(c.messagePart)) << (view.messages.empty() ? "" : view.messages.back());
    }
    if (*c.actionPart) {
        EXPECT_TRUE(view.saidAction(c.actionPart)) << view.current;
    }
}

// In the "two bytes" row the device is set to 0x0C, but its answer ends before the type byte, so
// the message names 0x00. The expected coder type is 0 although the table gives 2 for a type byte
// of 0x00: a missing type byte must not be looked up as if it were a zero that arrived.
INSTANTIATE_TEST_SUITE_P(
    Ident, LoginCases,
    ::testing::Values(
        // Media player, firmware sent high byte first: 0x03 0x40 -> 832.
        LoginCase{"player", 0x0C, 0x0340, true, 0, 7, true, 7, 0x0340, "", "<5859>"},
        // Older coder: firmware low byte first, no swap.
        LoginCase{"coder", 0x02, 0x0300, false, 0, 7, true, 4, 0x0300, "", "<5840>"},
        LoginCase{"user letter", 0x01, 0x0200, false, 'K', 7, true, 3, 0x0200, "", "<5840> ***** User: -K-"},
        // Only the two firmware bytes: unknown type.
        LoginCase{"two bytes", 0x0C, 0x0340, true, 0, 2, false, 0, 0, "Error: 1084 (Wrong Ident: 0x00)", ""},
        LoginCase{"unknown type", 0xD9, 0x0340, true, 0, 7, false, 0, 0, "Wrong Ident: 0xD9", ""},
        LoginCase{"inserter", 0x10, 0x0340, true, 0, 7, false, 8, 0, "", " Kavro-Inserter identifiziert !"},
        LoginCase{"three bytes", 0xE1, 0x0340, true, 0, 3, true, 11, 0x0340, "", ""}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, so "two bytes"
        // becomes "two_bytes". The cast matters because isalnum is undefined for negative char
        // values.
        for (auto& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

// LinkCode stays 0 here although the login failed, so a caller has to look at LoggedIn and cannot
// take a zero code as success.
TEST(IdentLogin, InserterFailsWithoutLinkCode) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0x10;
    test::FakeDevice dev(cfg);
    auto link = dev.connect();
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_EQ(link->LinkCode, 0);
}

TEST(IdentLogin, OldestGenerationAnswersWithEmptyO) {
    fakecoder::FakeConfig cfg;
    cfg.oldGeneration = true;
    test::FakeDevice dev(cfg);
    auto link = dev.connect();
    // The empty answer carries no type byte, so coder type 1 comes from the form of the answer; no
    // entry of the type table yields 1.
    EXPECT_TRUE(link->LoggedIn);
    EXPECT_EQ(link->CoderTyp, 1);
    EXPECT_TRUE(link->HddCoder);
}

// 0xFF is a known entry of the table (coder type 18), yet it must refuse the login and say busy
// rather than report a wrong ident.
TEST(IdentLogin, BusyTypeByteFails) {
    fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xFF;
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_EQ(link->CoderTyp, 18);
    EXPECT_TRUE(view.saidMessage("Error: 1084 (Coder is busy or connected already)"));
}

TEST(IdentLogin, LoginCarriesTheMixedCustomerNumber) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // One copy of the journal is kept, so begin(), end() and the iterator found all belong to the
    // same container and stay valid for the checks below.
    const auto journal = dev.fake.journal();
    const auto login = std::find_if(journal.begin(), journal.end(), [](const auto& e) { return e.cmd == 'O'; });
    ASSERT_NE(login, journal.end());
    ASSERT_EQ(login->data.size(), 2u);
    // The number is XORed with the link constant and sent low byte first; applying the same XOR
    // again gives 4711 back.
    const std::uint16_t mixed = 4711 ^ dev.settings.linkConstant;
    EXPECT_EQ(login->data[0], mixed & 0xFF);
    EXPECT_EQ(login->data[1], mixed >> 8);
}

}  // namespace
}  // namespace kavro::devicelink
