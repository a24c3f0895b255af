// The window: no arguments, Esc during a transfer, Cancel.
#include "apps/KavroLink/LinkFenster.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "support/fakecoder/FakeCoder.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace kavro::kavrolink {
namespace {

using test::schreibe;
using test::TempDir;

class LinkFensterTest : public ::testing::Test {
protected:
    TempDir tmp_;
    LinkLauf lauf_{{}, tmp_.path() / "LkProt.txt"};
    LinkFenster fenster_{lauf_};
};

TEST_F(LinkFensterTest, OhneArgumentBleibtEsOffenMitMeldung) {
    fenster_.show();
    EXPECT_FALSE(fenster_.starte({}));
    EXPECT_EQ(fenster_.meldungLabel()->text(), QStringLiteral(" No Parameter !"));
    EXPECT_EQ(fenster_.windowTitle(), QStringLiteral("KavroLink  3.01"));
    EXPECT_TRUE(fenster_.close());
    EXPECT_EQ(fenster_.exitCode(), 1);
}

TEST_F(LinkFensterTest, EscWaehrendDerUebertragungBrichtAb) {
    fakecoder::FakeConfig cfg;
    cfg.customerNr = 0;
    cfg.identFlags = 0;  // plain data blocks, each one slowed down below
    fakecoder::FakeCoder fake(cfg);
    ASSERT_TRUE(fake.start());
    fake.addFault({'F', 1, -1, fakecoder::FaultAction::DelayAnswer, 150});
    schreibe(tmp_.path() / "gross.bin", std::string(100 * 2048, 'x'));
    fenster_.show();
    bool gedrueckt = false;
    // Esc once the transfer has started.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!gedrueckt && fake.count('F') > 0) {
            gedrueckt = true;
            QTest::keyClick(&fenster_, Qt::Key_Escape);
        }
    });
    timer.start(10);
    fenster_.starte({"/L:U127.0.0.1:" + std::to_string(fake.udpPort()), "/A:" + (tmp_ / "gross.bin") + ",GROSS.BIN",
                     "/D:33"});
    EXPECT_TRUE(gedrueckt);
    EXPECT_TRUE(lauf_.abbruch());
    EXPECT_FALSE(fake.file("GROSS.BIN").has_value());
    EXPECT_NE(lauf_.timeOutUnit(), 33);  // the line after the break did not run
    EXPECT_LT(fake.count('F'), 100u);
}

TEST_F(LinkFensterTest, CancelNachDemLaufSchliesst) {
    fenster_.show();
    fenster_.starte({"/D:20"});
    QTest::mouseClick(fenster_.closeBtn(), Qt::LeftButton);
    EXPECT_FALSE(fenster_.isVisible());
    EXPECT_EQ(fenster_.exitCode(), 0);
}

}  // namespace
}  // namespace kavro::kavrolink

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
