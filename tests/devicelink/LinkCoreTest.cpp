// Connection object basics: result texts, failure reports, command waits,
// socket error texts, device address parsing.
#include "devicelink/CoderLink.h"
#include "devicelink/LinkCodes.h"
#include "devicelink/UdpLink.h"
#include "RecordingView.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace kavro::devicelink {
namespace {

// A link of a given kind whose disconnects are counted.
class CountingLink : public TCoderLink {
public:
    CountingLink(LinkKind kind, LinkView* view) : TCoderLink(view, LinkSettings{}) {
        // ReportLinkError decides by Kind whether a link may be disconnected, so each test picks
        // the kind it needs.
        Kind = kind;
        // With itself as result owner the link has a target, and target() and ErrorText() then
        // reflect LinkCode. A plain TCoderLink without this call serves as the "no target" case
        // below.
        setResultOwner(this);
    }
    // Only counts and changes no other state, so one link can be reported on several times in a
    // test.
    void Disconnect() override { ++disconnects; }
    int disconnects = 0;
};

TEST(ReportLinkError, NothingToReportWithEmptyTextAndClearTarget) {
    test::RecordingView view;
    CountingLink link(LinkKind::Tcp, &view);
    // The last argument asks for a disconnect, yet with no text and no code nothing is shown and
    // the link stays up.
    EXPECT_FALSE(ReportLinkError(link, 1092, "", true));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(link.disconnects, 0);

    TCoderLink noTarget(&view, LinkSettings{});
    // Without a target there is no code to look at either, so an empty text again means nothing to
    // report.
    EXPECT_FALSE(ReportLinkError(noTarget, 1092, "", true));
}

TEST(ReportLinkError, ShowsNumberAndTextAndSetsGeneralError) {
    test::RecordingView view;
    CountingLink link(LinkKind::Tcp, &view);
    EXPECT_TRUE(ReportLinkError(link, 1093, "No FileHeader", true));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], "Error: 1093 (No FileHeader)");
    // The code was clear before the report, so it becomes 254, the code whose text is "General
    // Error".
    EXPECT_EQ(link.target(), 254);
    EXPECT_EQ(link.disconnects, 1);
}

TEST(ReportLinkError, EmptyTextShowsTheCodesText) {
    test::RecordingView view;
    CountingLink link(LinkKind::Udp, &view);
    link.LinkCode = 143;
    // The text is empty as in the first test, but the code is not 0, so there is something to
    // report: 143 is 0x8F.
    EXPECT_TRUE(ReportLinkError(link, 3072, "", true));
    EXPECT_EQ(view.messages.back(), "Error: 3072 (DevErr: 8F)");  // the base text: UDP texts live in TUdpLink
    EXPECT_EQ(link.target(), 143);  // a code already there stays
}

TEST(ReportLinkError, UdpLinkNeverDisconnects) {
    // No view is given: the report then has nowhere to show its message but still decides about
    // the disconnect.
    CountingLink udp(LinkKind::Udp, nullptr);
    ReportLinkError(udp, 1, "x", true);
    EXPECT_EQ(udp.disconnects, 0);
    CountingLink modem(LinkKind::Modem, nullptr);
    ReportLinkError(modem, 1, "x", true);
    EXPECT_EQ(modem.disconnects, 1);
    // With false as the last argument even a modem link stays connected, so the count remains 1.
    ReportLinkError(modem, 1, "x", false);
    EXPECT_EQ(modem.disconnects, 1);
}

TEST(CoderLinkErrorText, BaseTexts) {
    TCoderLink noTarget(nullptr, LinkSettings{});
    EXPECT_EQ(noTarget.ErrorText(), "");
    CountingLink link(LinkKind::Tcp, nullptr);
    link.LinkCode = 254;
    EXPECT_EQ(link.ErrorText(), "General Error");
    link.LinkCode = 300;  // low byte 44
    // 300 is 0x12C; the text shows only the low byte, 0x2C.
    EXPECT_EQ(link.ErrorText(), "DevErr: 2C");
}

TEST(CoderLink, CreatingALinkClearsUserBreak) {
    // UserBreak belongs to no single link. Creating a link resets it, so a break requested before
    // that is lost.
    UserBreak = true;
    TCoderLink link(nullptr, LinkSettings{});
    EXPECT_FALSE(UserBreak);
}

TEST(LinkCodesTable, UdpTextsAndFallback) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{128, "To much Data"}, {140, "No IP Fragments supported!"}, {141, "Wrong Request Rx"},
                 {143, "TimeOut"},      {159, "Coder Busy"},                 {255, "User break"},
                 {10, "Disk full"},     {12, "Dir full"},                    {15, "File In Use"},
                 {16, "Invalid ClipNo"}, {17, "Err ClipFormat"}};
    for (const auto& c : cases) {
        // Must stop the test on failure, because the next line dereferences the optional.
        ASSERT_TRUE(udpLinkCodeText(c.code).has_value()) << c.code;
        EXPECT_EQ(*udpLinkCodeText(c.code), c.text);
    }
    EXPECT_FALSE(udpLinkCodeText(142).has_value());
    // 254 has a text in the base class but none here, so the caller gets an empty optional.
    EXPECT_FALSE(udpLinkCodeText(254).has_value());
}

TEST(CmdTimeOutTable, FixedWaitsAndLinkDefault) {
    const struct {
        std::uint8_t cmd;
        int wait;
    } cases[] = {{30, 180}, {31, 180}, {',', 180}, {'-', 180}, {'O', 108}, {'q', 108},
                 {'u', 108}, {'p', 36},  {'{', 72},  {'F', 18},  {'C', 18},  {127, 18}};
    // The command is printed as a number, since a std::uint8_t would be streamed as a character
    // and 30 and 31 are not printable.
    for (const auto& c : cases) EXPECT_EQ(CmdTimeOut(c.cmd, 18), c.wait) << int(c.cmd);
    EXPECT_EQ(CmdTimeOut('F', 5), 5);
}

TEST(SocketErrors, SystemErrorsMapToKnownTexts) {
    // The texts are keyed by WinSock numbers, so a system errno has to go through
    // socketErrorNumber first. The numbers passed directly below are already WinSock ones.
    EXPECT_EQ(WinsockFehlerText(socketErrorNumber(ECONNREFUSED)), "Connection refused");
    EXPECT_EQ(WinsockFehlerText(socketErrorNumber(EADDRINUSE)), "Address already in use");
    EXPECT_EQ(WinsockFehlerText(socketErrorNumber(EHOSTUNREACH)), "Host is unreachable");
    EXPECT_EQ(WinsockFehlerText(11004), "No Data");
    EXPECT_EQ(WinsockFehlerText(10093), "WinSock not initialized");
    // An unknown number is kept in the text so that it can still be looked up.
    EXPECT_EQ(WinsockFehlerText(4242), "?(4242)?");
}

// Without a usable port in the address the mode picks it: 0 gives 8339, 1 gives 8338, 2 the kdnr
// itself. A port after the colon wins over every mode. If that part is empty, not a number or
// above 65535, as in ":70000", the mode's port is used and the host still loses the colon and what
// follows.
TEST(DeviceAddressParsing, PortModesAndExplicitPorts) {
    LinkSettings s;
    const struct {
        const char* address;
        std::uint8_t mode;
        std::uint16_t kdnr;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"192.168.1.20", 0, 4711, "192.168.1.20", 8339},
        {"192.168.1.20", 1, 4711, "192.168.1.20", 8338},
        {"192.168.1.20", 2, 4711, "192.168.1.20", 4711},
        {"192.168.1.20:9000", 0, 4711, "192.168.1.20", 9000},
        {"192.168.1.20:9000", 2, 4711, "192.168.1.20", 9000},
        {"192.168.1.20:", 1, 4711, "192.168.1.20", 8338},
        {"coder.local:abc", 0, 4711, "coder.local", 8339},
        {"coder.local:70000", 0, 4711, "coder.local", 8339},
    };
    for (const auto& c : cases) {
        const DeviceAddress a = parseDeviceAddress(c.address, c.mode, c.kdnr, s);
        EXPECT_EQ(a.host, c.host) << c.address;
        EXPECT_EQ(a.port, c.port) << c.address << " mode " << int(c.mode);
    }
}

}  // namespace
}  // namespace kavro::devicelink
