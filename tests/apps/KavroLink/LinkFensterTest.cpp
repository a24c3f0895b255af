// The window: no arguments, Esc during a transfer, Cancel.
#include "apps/KavroLink/LinkFenster.h"

#include "apps/KavroLink/LinkTestHilfen.h"
#include "common/ui/ProgrammEnde.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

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

// The questions of the links and the audio reconciliation come as a message
// box with the buttons asked for; the button pressed is the answer.
TEST_F(LinkFensterTest, FragenZeigenDieKnoepfeUndGebenDieAntwort) {
    using devicelink::PromptAnswer;
    using devicelink::PromptButtons;
    struct Fall {
        PromptButtons knoepfe;
        const char* druecke;  // object name of the button, or "Esc"
        QStringList erwartet;
        PromptAnswer antwort;
    } faelle[] = {
        {PromptButtons::YesCancelRetryAll, "Retry", {"Yes", "Cancel", "Retry", "All"}, PromptAnswer::Retry},
        {PromptButtons::YesCancelRetryAll, "All", {"Yes", "Cancel", "Retry", "All"}, PromptAnswer::All},
        {PromptButtons::YesCancelAll, "Yes", {"Yes", "Cancel", "All"}, PromptAnswer::Yes},
        {PromptButtons::YesCancelAll, "Esc", {"Yes", "Cancel", "All"}, PromptAnswer::Cancel},
    };
    fenster_.show();
    for (const Fall& f : faelle) {
        QStringList gesehen;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            text = box->text();
            for (QAbstractButton* b : box->buttons()) gesehen << b->objectName();
            if (QString::fromLatin1(f.druecke) == QStringLiteral("Esc")) {
                QTest::keyClick(box, Qt::Key_Escape);
            } else {
                box->findChild<QPushButton*>(QString::fromLatin1(f.druecke))->click();
            }
        });
        EXPECT_EQ(lauf_.ask("AudioFile Nr: 9 löschen?", f.knoepfe, false), f.antwort) << f.druecke;
        EXPECT_EQ(text, QStringLiteral("AudioFile Nr: 9 löschen?"));
        std::sort(gesehen.begin(), gesehen.end());
        QStringList sortiert = f.erwartet;
        std::sort(sortiert.begin(), sortiert.end());
        EXPECT_EQ(gesehen, sortiert) << f.druecke;
    }
}

// Without boxes (a run no screen shows) a question opens no box: its text
// goes to the protocol, the run counts as failed, and the careful answer is
// taken. Which platforms show no screen is the program's choice.
TEST_F(LinkFensterTest, OhneBoxenGehtDieFrageInsProtokoll) {
    fenster_.ohneBoxen();
    fenster_.show();
    ASSERT_TRUE(fenster_.starte({"/p1", "/D:20"}));
    ASSERT_EQ(lauf_.exitCode(), 0);
    bool boxGesehen = false;
    QTimer::singleShot(0, [&] {
        if (auto* box = QApplication::activeModalWidget()) {
            boxGesehen = true;
            box->close();
        }
    });
    EXPECT_EQ(lauf_.ask("File not found: x.txt", devicelink::PromptButtons::Ok, true), devicelink::PromptAnswer::None);
    QApplication::processEvents();
    EXPECT_FALSE(boxGesehen);
    EXPECT_EQ(lauf_.exitCode(), 1);
    EXPECT_NE(test::lies(tmp_.path() / "LkProt.txt").find(": File not found: x.txt\r\n"), std::string::npos);

    EXPECT_TRUE(ohneBildschirm("offscreen"));
    EXPECT_TRUE(ohneBildschirm("minimal"));
    EXPECT_FALSE(ohneBildschirm("xcb"));
    EXPECT_FALSE(ohneBildschirm("wayland"));
}

// A termination request (SIGTERM, Ctrl+C, a closed terminal) while a box of
// a command shows: the request answers the box "Cancel", the command in hand
// breaks off, and no further command of the list reaches the device: its
// memory is as before the run. The run counts as failed and the window
// closes. The boxes: "/A:" of a file that does not exist, and "/AA" in a
// folder without an audio archive.
TEST(LinkFensterEnde, EinEndeDasEineBoxBeantwortetSchicktKeinenWeiterenBefehl) {
    struct Fall {
        const char* name;
        bool audio;  // an audio player of customer number 4711, which "/AA" asks for
        std::vector<std::string> (*befehle)(const std::string& adresse);
    } const faelle[] = {
        {"/A:", false,
         [](const std::string& adresse) {
             return std::vector<std::string>{"/L:U" + adresse, "/A:gibtesnicht.txt,X.TXT"};
         }},
        {"/AA", true, [](const std::string& adresse) { return std::vector<std::string>{"/AA:4711," + adresse}; }},
    };
    for (const Fall& f : faelle) {
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(f.name) + " signal " + std::to_string(signal));
            fakecoder::FakeConfig cfg;
            cfg.customerNr = 0;
            if (f.audio) {
                cfg.deviceType = 0x08;
                cfg.customerNr = 4711;
            }
            fakecoder::FakeCoder fake(cfg);
            ASSERT_TRUE(fake.start());
            fake.putFile("BOM.TXT", {'b', 'o', 'm'});
            for (const std::uint8_t typ : {4, 12, 14}) {
                fakecoder::FakeFormat clip;
                clip.type = typ;
                clip.number = 71;
                clip.data = {'c', 'l', 'i', 'p'};
                fake.putFormat(clip);
            }
            const std::size_t formateVorher = fake.formatCount();
            const std::string adresse = "127.0.0.1:" + std::to_string(fake.udpPort());

            TempDir tmp;
            test::OrdnerWechsel hier(tmp.path());  // "/AA" works on the current folder: no archive there
            LinkLauf lauf({}, tmp.path() / "LkProt.txt");
            LinkFenster fenster(lauf);
            common::ui::ProgrammEnde ende;
            fenster.endeVerdrahten(ende);
            fenster.show();
            bool gesendet = false;
            QTimer zeiger;
            QObject::connect(&zeiger, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (gesendet || box == nullptr || !box->isVisible()) return;
                gesendet = true;
                ::kill(::getpid(), signal);
            });
            zeiger.start(10);
            std::vector<std::string> befehle{"/p1"};
            for (const auto& b : f.befehle(adresse)) befehle.push_back(b);
            befehle.insert(befehle.end(), {"/E:BOM.TXT", "/DF:71", "/L:Cneu.ztw"});
            fenster.starte(befehle);
            zeiger.stop();
            EXPECT_TRUE(gesendet) << "no box showed";
            EXPECT_EQ(lauf.exitCode(), 1);
            EXPECT_TRUE(fake.file("BOM.TXT").has_value()) << "a command after the box ran";
            EXPECT_EQ(fake.formatCount(), formateVorher) << "a command after the box ran";
            const std::string protokoll = test::lies(tmp.path() / "LkProt.txt");
            EXPECT_EQ(protokoll.find("/E:BOM.TXT"), std::string::npos) << protokoll;
            EXPECT_FALSE(std::filesystem::exists(tmp.path() / "neu.ZTW"));
            // The program's own close follows: the window goes.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !fenster.isVisible(); },
                                        testsupport::FristMs(std::chrono::seconds(10))));
            common::ui::ProgrammEnde::Zuruecksetzen();
        }
    }
}

}  // namespace
}  // namespace kavro::kavrolink

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
