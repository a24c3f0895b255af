// The UDP link against the fake device: greeting, held devices and take-over,
// retries with the same sequence byte, time-outs, bulk blocks with selective
// resend, and answers that must not be taken (foreign senders, wrong sequence
// bytes, oversized or short datagrams).
#include "devicelink/LinkCodes.h"
#include "devicelink/UdpLink.h"
#include "devicelink/Ipv4.h"
#include "FakeDevice.h"
#include "RecordingView.h"
#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kavro::devicelink {
namespace {

using fakecoder::Fault;
using fakecoder::FaultAction;

// The i / 251 term keeps the bytes from repeating every 256, so a chunk or part put in the wrong
// place fails the comparison. With seed 1, byte 0 is 7, byte 1 is 38, byte 256 is 8 instead of 7
// again, and byte 1024 is 11. Another seed shifts the content, so two blocks sent one after the
// other differ as well.
std::vector<std::uint8_t> pattern(std::size_t n, unsigned seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + i / 251) & 0xFF);
    return v;
}

TEST(UdpLinkConnect, LogsInAndTellsItsName) {
    test::FakeDevice dev;
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_EQ(link->LinkCode, 0);
    EXPECT_TRUE(link->LoggedIn);
    EXPECT_TRUE(link->HddCoder);
    EXPECT_TRUE(view.saidAction("<8970>127.0.0.1)")) << "the call in the host's language";
    EXPECT_TRUE(view.saidAction("Connected"));
    EXPECT_FALSE(dev.fake.pcName().empty());  // coder type 7 is told the PC's name
    // Hello first, with sequence byte 1 and two zero bytes.
    const auto journal = dev.fake.journal();
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal[0].cmd, 255);
    EXPECT_EQ(journal[0].seq, 1);
    EXPECT_EQ(journal[0].data, (fakecoder::Bytes{0, 0}));
    // The login follows the hello directly and takes the next sequence byte, 2.
    EXPECT_EQ(journal[1].cmd, 'O');
    EXPECT_EQ(journal[1].seq, 2);
}

TEST(UdpLinkConnect, DisconnectSaysGoodbye) {
    test::FakeDevice dev;
    {
        // The inner scope ends the link while the fake lives on; the link's destructor is what
        // sends the '~' counted below.
        auto link = dev.connect();
        ASSERT_TRUE(link->LoggedIn);
    }
    // The goodbye goes without waiting; the fake may still be taking it in.
    ASSERT_TRUE(test::waitUntil([&] { return dev.fake.count('~') > 0; }));
    EXPECT_EQ(dev.fake.count('~'), 1u);
}

TEST(UdpLinkConnect, SilentAddressIsNotFound) {
    test::FakeDevice dev;
    // A fault names the command, the request it begins with, how many requests it hits (-1:
    // without end), the action and the action's own number. Here each hello is lost from the first
    // one on.
    dev.fake.addFault({255, 1, -1, FaultAction::DropRequest, 0});
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_EQ(link->LinkCode, LinkCodes::TimeOut);
    EXPECT_TRUE(view.saidMessage("Error: 3071 (Not found !)"));
    // Three tries of the hello; nothing answers the last, so it may still be on its way.
    ASSERT_TRUE(test::waitUntil([&] { return dev.fake.count(255) >= 3; }));
    EXPECT_EQ(dev.fake.count(255), 3u);
}

// A view that counts the waits; once it breaks, every wait finds the operator's break set.
class BreakingView : public test::RecordingView {
public:
    // UserBreak is shared and stays set after the view is gone, so a test with this view has to
    // clear it itself.
    void pump() override {
        ++pumps;
        if (breaks) UserBreak = true;
    }
    bool breaks = true;
    int pumps = 0;
};

// Before the login a break ends the wait of the connect at once: one hello,
// no retry, a few waits instead of a whole try's.
TEST(UdpLinkConnect, ABreakEndsTheConnectsWaitAtOnce) {
    test::FakeDevice dev;
    dev.fake.addFault({255, 1, -1, FaultAction::DropRequest, 0});
    BreakingView view;
    // The fault drops each hello, so without the break the wait would run its full length. The
    // bound of 10 pumps below is far under that and holds only if the break cuts the wait short.
    auto link = dev.connect(&view, 4711, 50);  // a try of the hello: 400 waits
    // Cleared before the first check, so that a break still set cannot reach the tests that
    // follow.
    UserBreak = false;
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_EQ(link->LinkCode, LinkCodes::TimeOut);
    EXPECT_LT(view.pumps, 10);
    ASSERT_TRUE(test::waitUntil([&] { return dev.fake.count(255) >= 1; }));
    EXPECT_EQ(dev.fake.count(255), 1u);
}

// Once logged in a break lets the current try wait its answer out (the steps
// that end a broken transfer need theirs), then stops the retries.
TEST(UdpLinkRetries, ABreakAfterTheLoginEndsTheCommandAfterItsTry) {
    test::FakeDevice dev;
    BreakingView view;
    // The connect has to get through first, as a break before the login would end it. The fault
    // and the break are switched on only once the link is logged in.
    view.breaks = false;
    auto link = dev.connect(&view, 4711, 5);
    ASSERT_TRUE(link->LoggedIn);
    dev.fake.addFault({127, 1, -1, FaultAction::DropAnswer, 0});
    view.breaks = true;
    // Drops the waits of the connect from the count, so that the check below measures the Send
    // alone: 5 units of four waits make at least 20.
    view.pumps = 0;
    link->Send(127, nullptr, 0);
    UserBreak = false;
    EXPECT_EQ(link->LinkCode, LinkCodes::UserBreak);
    EXPECT_GE(view.pumps, 5 * 4);  // the whole try: four waits per unit
    ASSERT_TRUE(test::waitUntil([&] { return dev.fake.count(127) >= 1; }));
    // A retry after the break would show here as a second 127.
    EXPECT_EQ(dev.fake.count(127), 1u);
}

TEST(UdpLinkConnect, UnknownHostIsReported) {
    test::RecordingView view;
    // Built directly instead of through the fake, since no device is involved. Names under
    // .invalid are reserved and never resolve, so the result does not depend on the network. The
    // constructor makes the whole attempt, and its outcome can be read right after.
    TUdpLink link("no-such-host.invalid", 0, &view, 4711, test::kTestTimeOut, test::fastSettings());
    EXPECT_FALSE(link.LoggedIn);
    EXPECT_TRUE(view.saidAction("Suche Host: no-such-host.invalid"));
    EXPECT_TRUE(view.saidMessage("Error: 3002 (Host not found)"));
}

TEST(UdpLinkHeldDevice, NegativeTimeOutGivesBusyWithHolder) {
    fakecoder::FakeConfig cfg;
    cfg.heldBy = fakecoder::Holder{"Studio PC 2", "10.1.2.3"};
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    // Yes would allow the take-over, so a question asked by mistake would end in a login and fail
    // the checks below.
    view.answer = PromptAnswer::Yes;
    // The minus sign of the time-out means "do not ask": a held device is then reported with
    // CoderBusy and its holder, and the question's text goes out as a mere message.
    auto link = dev.connect(&view, 4711, -3);
    EXPECT_EQ(link->LinkCode, LinkCodes::CoderBusy);
    EXPECT_FALSE(link->LoggedIn);
    EXPECT_EQ(link->CurUserName, "Studio PC 2");
    EXPECT_EQ(dottedIpv4(link->CurUserIP), "10.1.2.3");
    EXPECT_TRUE(view.questions.empty());
    // The question in the window's language (the view's texts by number),
    // with the holder named.
    EXPECT_TRUE(view.saidMessage("<5849>\n<5850>\"Studio PC 2\" [ 10.1.2.3 ])"));
    // No 254 went out and the holder is still registered, so the refused connect changed nothing
    // on the device.
    EXPECT_EQ(dev.fake.count(254), 0u);
    EXPECT_TRUE(dev.fake.heldByOther());
    EXPECT_EQ(link->ErrorText(), "Coder Busy");
}

// A view without texts of its own gets the device's English question.
TEST(UdpLinkHeldDevice, AViewWithoutTextsGetsTheEnglishQuestion) {
    struct OhneTexte : test::RecordingView {
        // An empty text for a number is the view's way of saying it has none; the link then falls
        // back to its English wording.
        std::string uiText(int) const override { return {}; }
    };
    fakecoder::FakeConfig cfg;
    cfg.heldBy = fakecoder::Holder{"Studio PC 2", "10.1.2.3"};
    test::FakeDevice dev(cfg);
    OhneTexte view;
    auto link = dev.connect(&view, 4711, -3);
    EXPECT_EQ(link->LinkCode, LinkCodes::CoderBusy);
    EXPECT_TRUE(view.saidMessage("Coder connected already !  Abord connection and Retry ?\n"
                                 "( This will CANCEL the other User connection !! )\n"
                                 "( Current User: \"Studio PC 2\" [ 10.1.2.3 ])"));
}

TEST(UdpLinkHeldDevice, HolderNameIsDecodedFromTheCodePage) {
    fakecoder::FakeConfig cfg;
    // A hex escape runs on over every hex digit that follows. It ends after FC here only because
    // 'h' is not one; a name going on with a to f would need the literal split.
    cfg.heldBy = fakecoder::Holder{"Regie B\xFChne", "10.1.2.3"};  // Windows-1252 bytes
    test::FakeDevice dev(cfg);
    auto link = dev.connect(nullptr, 4711, -3);
    // The raw byte 0xFC must come out as the ü of this source's own literals, not be passed
    // through.
    EXPECT_EQ(link->CurUserName, "Regie Bühne");
}

TEST(UdpLinkHeldDevice, TakeOverAfterYes) {
    fakecoder::FakeConfig cfg;
    cfg.heldBy = fakecoder::Holder{"Studio PC 2", "10.1.2.3"};
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    view.answer = PromptAnswer::Yes;
    // With a positive time-out the held device leads to the question, and the Yes set above to the
    // take-over.
    auto link = dev.connect(&view, 4711, 3);
    EXPECT_TRUE(link->LoggedIn);
    ASSERT_EQ(view.questions.size(), 1u);
    // rfind with position 0 tests whether the question starts with the text numbered 5849.
    EXPECT_EQ(view.questions[0].rfind("<5849>", 0), 0u) << view.questions[0];
    EXPECT_EQ(dev.fake.takeOverWord(), 4711);
    EXPECT_FALSE(dev.fake.heldByOther());
}

TEST(UdpLinkHeldDevice, DeclinedTakeOverIsBusyNotSuccess) {
    fakecoder::FakeConfig cfg;
    cfg.heldBy = fakecoder::Holder{"Studio PC 2", "10.1.2.3"};
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    view.answer = PromptAnswer::Cancel;
    auto link = dev.connect(&view, 4711, 3);
    EXPECT_FALSE(link->LoggedIn);
    // The refusal needs a code of its own: with 0 a caller looking only at LinkCode would take the
    // connect for a success.
    EXPECT_EQ(link->LinkCode, LinkCodes::CoderBusy);
    EXPECT_EQ(dev.fake.count(254), 0u);
}

TEST(UdpLinkHeldDevice, NegativeCustomerNumberTakesOverWithoutAsking) {
    fakecoder::FakeConfig cfg;
    cfg.heldBy = fakecoder::Holder{"Studio PC 2", "10.1.2.3"};
    test::FakeDevice dev(cfg);
    test::RecordingView view;
    // Both numbers are negative. The customer number wins: the -3 alone would end in CoderBusy,
    // but -4711 takes the device over without a question.
    auto link = dev.connect(&view, -4711, -3);
    EXPECT_TRUE(link->LoggedIn);
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(link->KdNr, 4711);
    // KdNr drops the sign, yet the take-over word keeps it: -4711 in 16 bits is 65536 - 4711 =
    // 60825.
    EXPECT_EQ(dev.fake.takeOverWord(), static_cast<std::uint16_t>(-4711));
}

TEST(UdpLinkHeldDevice, SecondPcSeesTheFirstAsHolder) {
    test::FakeDevice dev;
    // The first link must stay alive during the second connect, since its destructor would say
    // goodbye to the device.
    auto first = dev.connect();
    ASSERT_TRUE(first->LoggedIn);
    auto second = dev.connect(nullptr, 4711, -3);
    EXPECT_EQ(second->LinkCode, LinkCodes::CoderBusy);
    EXPECT_EQ(second->CurUserName, dev.fake.pcName());
}

TEST(UdpLinkRetries, LostAnswerIsAskedAgainWithTheSameSequenceByte) {
    test::FakeDevice dev;
    // Only the answer is lost; the device has already carried out the login. The repeat therefore
    // needs the old sequence byte, or the device would take it for a new request.
    dev.fake.addFault({'O', 1, 1, FaultAction::DropAnswer, 0});
    test::RecordingView view;
    auto link = dev.connect(&view);
    EXPECT_TRUE(link->LoggedIn);
    // At least one, not exactly one: an answer that comes late on a slow machine costs a further
    // try.
    EXPECT_GE(link->RetryCount, 1);
    EXPECT_TRUE(view.saidMessage("Retry: 1"));
    std::vector<fakecoder::JournalEntry> logins;
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd == 'O') logins.push_back(e);
    }
    ASSERT_GE(logins.size(), 2u);
    EXPECT_FALSE(logins[0].retry);
    for (std::size_t i = 1; i < logins.size(); ++i) {
        EXPECT_EQ(logins[i].seq, logins[0].seq);
        EXPECT_TRUE(logins[i].retry);  // answered from the device's memory, not executed twice
    }
}

TEST(UdpLinkRetries, ThreeLostAnswersGiveTimeOut) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // Three lost answers use up all the tries. A fourth request would be answered, so the journal
    // must hold exactly three, all with the same sequence byte.
    dev.fake.addFault({127, 1, 3, FaultAction::DropAnswer, 0});
    link->Send(127, nullptr, 0);
    EXPECT_EQ(link->LinkCode, LinkCodes::TimeOut);
    EXPECT_EQ(link->ErrorText(), "TimeOut");
    std::vector<std::uint8_t> seqs;
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd == 127) seqs.push_back(e.seq);
    }
    ASSERT_EQ(seqs.size(), 3u);
    EXPECT_EQ(seqs[0], seqs[1]);
    EXPECT_EQ(seqs[1], seqs[2]);
}

TEST(UdpLinkRetries, SequenceBytesRunOnAndWrap) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // More than 256 messages, so that the byte runs over within the test.
    for (int i = 0; i < 300; ++i) link->Send(127, nullptr, 0);
    std::vector<std::uint8_t> seqs;
    for (const auto& e : dev.fake.journal()) {
        // Retries repeat their sequence byte and would break the count, so only first sendings are
        // compared.
        if (!e.retry) seqs.push_back(e.seq);
    }
    ASSERT_GE(seqs.size(), 300u);
    // Entry 0 is the hello with 1. Entry 254 carries 255, entry 255 carries 0 and entry 256
    // carries 1 again: the zero is used, not skipped.
    for (std::size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], static_cast<std::uint8_t>(i + 1)) << i;
}

TEST(UdpLinkRetries, WrongSequenceByteIsDroppedAndRetried) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    test::RecordingView view;
    dev.fake.addFault({127, 1, 1, FaultAction::WrongSequence, 0});
    TUdpLink& l = *link;
    l.Send(127, nullptr, 0);
    EXPECT_EQ(l.LinkCode, 0);
    // count() takes in repeated datagrams, requests() only distinct ones. Two or more against one
    // shows that the retry was recognised as the same request.
    EXPECT_GE(dev.fake.count(127), 2u);
    EXPECT_EQ(dev.fake.requests(127), 1u);
}

TEST(UdpLinkBadInput, AnswerFromAnotherPortIsIgnored) {
    fakecoder::FakeConfig cfg;
    cfg.firmware = 0x0340;
    test::FakeDevice dev(cfg);
    // A forged login answer with other data arrives first from a foreign port.
    dev.fake.addFault({'O', 1, 1, FaultAction::DecoyFromOtherPort, 0});
    auto link = dev.connect();
    EXPECT_TRUE(link->LoggedIn);
    // The forged answer carries other data, so the configured number proves that the login was
    // read from the device's own answer.
    EXPECT_EQ(link->FirmwareNr, 0x0340);
}

TEST(UdpLinkBadInput, StrayDatagramToTheLocalPortIsIgnored) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // Something else sends a well-formed answer with the next sequence byte.
    fakecoder::FakeCoder::sendFrom(link->localPort(), {static_cast<std::uint8_t>(link->SeqNr + 1), 127, 99});
    // The real answer comes 20 ms late, so the stray one is met first. Its sequence byte and
    // command both fit; only the sender tells it apart.
    dev.fake.addFault({127, 1, 1, FaultAction::DelayAnswer, 20});
    link->AckMode = true;
    link->Send(127, nullptr, 0);
    EXPECT_EQ(link->LinkCode, 0);  // the stray "error 99" was not taken
}

TEST(UdpLinkBadInput, OversizedDatagramIsNoAnswer) {
    test::FakeDevice dev;
    dev.fake.addFault({'O', 1, 1, FaultAction::OversizedAnswer, 1600});
    auto link = dev.connect();
    EXPECT_TRUE(link->LoggedIn);
    EXPECT_GE(link->RetryCount, 1);
    // 832 is 0x0340, the fake's usual firmware number: the login data came from the proper answer
    // to the retry, not from the oversized one.
    EXPECT_EQ(link->FirmwareNr, 832);
}

TEST(UdpLinkBadInput, ShortAnswerNeverReadsStaleBytes) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // Log in again; the device's answer is cut to 3 bytes this time, while the
    // receive buffer still holds the longer first answer behind them.
    dev.fake.addFault({'O', 1, 1, FaultAction::ShortAnswer, 3});
    // The login word is the customer number passed through the link's mix(), sent low byte first.
    const std::uint16_t mixed = link->mix(4711);
    const std::uint8_t login[2] = {static_cast<std::uint8_t>(mixed & 0xFF), static_cast<std::uint8_t>(mixed >> 8)};
    link->Send('O', login, 2);
    ASSERT_TRUE(link->Receive());
    EXPECT_EQ(link->AnswerLen, 3);
    // The sequence byte and the command are read past first; the third byte is the last one that
    // really arrived.
    link->GetByte();
    link->GetByte();
    EXPECT_EQ(link->GetByte(), 0x0C);
    // Reads beyond AnswerLen must give 0. Bytes of the earlier, longer login answer would show up
    // here if the buffer's old content were read.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(link->GetByte(), 0) << i;
}

TEST(UdpLinkData, TooLongMessageIsRefused) {
    test::FakeDevice dev;
    auto link = dev.connect();
    std::vector<std::uint8_t> big(1441);
    // PutUdp is called directly because Send cuts large blocks into pieces, so this length would
    // not reach a single message that way.
    link->PutUdp('F', big.data(), big.size(), 1);
    EXPECT_EQ(link->LinkCode, LinkCodes::TooMuchData);
    EXPECT_EQ(link->ErrorText(), "To much Data");
}

TEST(UdpLinkData, BlockWithoutBulkGoesAsChunks) {
    fakecoder::FakeConfig cfg;
    // Without ident flags the link does not use bulk parts for this device and falls back to 'F'
    // messages.
    cfg.identFlags = 0;
    test::FakeDevice dev(cfg);
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    const auto block = pattern(32768, 1);
    link->AckMode = true;
    link->Send('F', block.data(), block.size());
    EXPECT_EQ(link->LinkCode, 0);
    // 32768 bytes in 32 messages are 1024 bytes each.
    EXPECT_EQ(dev.fake.requests('F'), 32u);
    EXPECT_EQ(dev.fake.count('I'), 0u);
    EXPECT_EQ(dev.fake.looseData(), block);
}

TEST(UdpLinkData, DeviceErrorInTheAcknowledgeStopsTheBlock) {
    fakecoder::FakeConfig cfg;
    cfg.identFlags = 0;
    test::FakeDevice dev(cfg);
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // The acknowledge of the second chunk comes back with 'x' in place of its command. Of the four
    // chunks that 4096 bytes make, the last two must then stay unsent.
    dev.fake.addFault({'F', 2, 1, FaultAction::ReplaceCommand, 'x'});
    const auto block = pattern(4096, 2);
    link->AckMode = true;
    link->Send('F', block.data(), block.size());
    EXPECT_EQ(link->LinkCode, LinkCodes::WrongRequest);
    EXPECT_EQ(dev.fake.requests('F'), 2u);
}

TEST(UdpLinkBulk, BlockGoesInTwentyFiveParts) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    const auto block = pattern(32768, 3);
    link->AckMode = true;
    link->Send('F', block.data(), block.size());
    EXPECT_EQ(link->LinkCode, 0);
    // 24 parts of 1312 bytes are 31488; the 25th carries the remaining 1280.
    EXPECT_EQ(dev.fake.requests('I'), 25u);
    ASSERT_EQ(dev.fake.bulkBlocks().size(), 1u);
    EXPECT_EQ(dev.fake.bulkBlocks()[0], block);
    // Part layout: mask word, length, offset, block number.
    for (const auto& e : dev.fake.journal()) {
        if (e.cmd != 'I') continue;
        // The top byte is widened before the shift, since as an int its high bit would be moved
        // into the sign.
        const std::uint32_t mask = e.data[0] | e.data[1] << 8 | e.data[2] << 16 | std::uint32_t(e.data[3]) << 24;
        const int len = e.data[4] | e.data[5] << 8;
        const int off = e.data[6] | e.data[7] << 8;
        EXPECT_EQ(e.data[8] | e.data[9] << 8, 1);
        EXPECT_EQ(static_cast<int>(e.data.size()), 10 + len);
        if (off == 0) {
            // Bit 0 stands for this part. Bits 25 to 31 belong to no part of a 25-part block and
            // are set here along with it, so that the masks of all parts together fill the 32
            // bits.
            EXPECT_EQ(mask, 0xFE000001u);
        } else {
            // One bit for each part, by its place in the block: offset 2624 is part 2 and gives
            // mask 4.
            EXPECT_EQ(mask, 1u << (off / 1312));
            EXPECT_EQ(len, off == 24 * 1312 ? 1280 : 1312);
        }
    }
}

TEST(UdpLinkBulk, DroppedPartsAreSentAgain) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // Loses the 4th, 5th and 6th part of the first pass; the count has moved on when they are sent
    // again, so the repeats get through.
    dev.fake.addFault({'I', 4, 3, FaultAction::DropRequest, 0});
    const auto block = pattern(32768, 4);
    link->AckMode = true;
    link->Send('F', block.data(), block.size());
    EXPECT_EQ(link->LinkCode, 0);
    EXPECT_EQ(dev.fake.requests('I'), 25u);  // 3 of the first 25 were lost and sent again
    EXPECT_GE(dev.fake.count('I'), 28u);
    // One 'J' after the first pass finds the gaps, a second after the resend finds the block
    // complete.
    EXPECT_EQ(dev.fake.requests('J'), 2u);
    ASSERT_EQ(dev.fake.bulkBlocks().size(), 1u);
    EXPECT_EQ(dev.fake.bulkBlocks()[0], block);
}

TEST(UdpLinkBulk, IncompleteAfterThirtyOnePassesGives142) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    // Without an end, the fault also swallows every resend of the part, so no pass can complete
    // the block.
    dev.fake.addFault({'I', 25, -1, FaultAction::DropRequest, 0});  // the last part never arrives
    const auto block = pattern(32768, 5);
    link->AckMode = true;
    link->Send('F', block.data(), block.size());
    EXPECT_EQ(link->LinkCode, LinkCodes::BulkIncomplete);
    EXPECT_EQ(dev.fake.requests('J'), 31u);
    // An incomplete block is not handed on, not even in part.
    EXPECT_TRUE(dev.fake.bulkBlocks().empty());
}

TEST(UdpLinkBulk, ConsecutiveBlocksCarryRisingNumbers) {
    test::FakeDevice dev;
    auto link = dev.connect();
    ASSERT_TRUE(link->LoggedIn);
    link->AckMode = true;
    const auto a = pattern(32768, 6);
    const auto b = pattern(32768, 7);
    link->Send('F', a.data(), a.size());
    link->Send('F', b.data(), b.size());
    // The number goes up by one with each block and travels in every part, which keeps parts of
    // different blocks apart.
    EXPECT_EQ(link->BulkBlockNr, 2);
    ASSERT_EQ(dev.fake.bulkBlocks().size(), 2u);
    EXPECT_EQ(dev.fake.bulkBlocks()[1], b);
}

}  // namespace
}  // namespace kavro::devicelink
