// The program switch FTPVerfuegbar through the whole program, offscreen: off
// when the per-PC settings do not name it, so the catalogue's views menu has
// no "FTP"; switched on there, the FTP panel is reached from the menu, lists
// the device list's connections, and its "FTP-Verbindung bearbeiten" opens
// the account dialog, which refuses each missing field in turn and stores a
// new connection, which the panel then lists.
#include "support/PlanProgrammFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TFTPClient.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/FtpPanelAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "platform/IniFile.h"
#include "support/QtTestAnwendung.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kavro::planner::catalogue::ui::FtpPanelAnsicht;
using kavro::planner::catalogue::ui::TBlockHinzufuegen;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

template <typename T>
T* finden()
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = qobject_cast<T*>(w))
            return t;
    return nullptr;
}

class FtpSchalterTest : public kavro::kavroplan::test::PlanProgrammTest
{
protected:
    // Starts the program with these lines in [Einstellungen] of its per-PC
    // settings; the boxes it shows are recorded (and answered OK).
    void starten(const std::string& einstellungen)
    {
        einrichten({.weitereAbschnitte = "[FTP1]\r\nName=Archivserver\r\nAdresse=127.0.0.1\r\nUser=anna\r\n",
                    .einstellungen = einstellungen});
        PlanProgrammTest::starten({.zeigen = false, .meldungen = true});
        m_katalog = finden<TBlockHinzufuegen>();
        ASSERT_NE(m_katalog, nullptr);
        m_panel = m_katalog->findChild<FtpPanelAnsicht*>();
    }

    // Whether the workstation panel's views menu offers "FTP".
    bool ftpImMenue()
    {
        m_katalog->PopAnsichtenPopup(TBlockHinzufuegen::AnsichtKnopf::Arbeitsplatz);
        return m_katalog->popFTP->isVisible();
    }

    QStringList namen() const
    {
        QStringList t;
        for (int r = 0; r < m_panel->grdFTP->rowCount(); ++r)
            t << m_panel->grdFTP->item(r, 1)->text();
        return t;
    }

    TBlockHinzufuegen* m_katalog = nullptr;
    FtpPanelAnsicht* m_panel = nullptr;
};

}  // namespace

TEST_F(FtpSchalterTest, OffAsDeliveredAndWhenSetOff)
{
    for (const char* einstellung : {"", "FTPVerfuegbar=0\r\n"}) {
        SCOPED_TRACE(einstellung);
        ASSERT_NO_FATAL_FAILURE(starten(einstellung));
        EXPECT_FALSE(ftpImMenue());
        EXPECT_TRUE(m_katalog->panFTP->isHidden());
        m_anwendung.reset();
    }
}

TEST_F(FtpSchalterTest, SwitchedOnThePanelAndTheAccountDialogAreReached)
{
    ASSERT_NO_FATAL_FAILURE(starten("FTPVerfuegbar=1\r\n"));
    ASSERT_TRUE(ftpImMenue());
    ASSERT_NE(m_panel, nullptr);
    m_katalog->popFTP->trigger();
    EXPECT_FALSE(m_katalog->panFTP->isHidden());
    EXPECT_TRUE(m_katalog->panArbeitsplatz->isHidden());
    const QString neu = QString::fromStdString(texts::GetTextSprache(467));
    ASSERT_EQ(namen(), (QStringList{"Archivserver", neu}));

    // "FTP-Verbindung bearbeiten" on the last row: the account dialog for a
    // new connection, modal. Each empty field is refused with its text, the
    // focus on it; a port that is no number too; then it is stored.
    struct Schritt {
        const char* feld;
        int text;
        QString eingabe;
    };
    const std::vector<Schritt> schritte = {{"edtName", 1824, "Sendezentrale"},
                                           {"edtAdresse", 1825, "ftp.example.org"},
                                           {"edtUser", 1853, "bert"},
                                           {"edtPass", 1855, "Geheim1"},
                                           {"edtPort", 1868, "2121"}};
    std::vector<std::string> fokus;
    bool gefunden = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<kavro::exchange::ui::TFTPClient*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        gefunden = true;
        auto* port = dialog->findChild<QLineEdit*>("edtPort");
        port->setText("abc");
        for (const Schritt& s : schritte) {
            boxen.clear();
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            fokus.push_back(boxen.size() == 1 && boxen[0].text == texts::GetTextSprache(s.text) &&
                                    dialog->focusWidget() == dialog->findChild<QLineEdit*>(s.feld)
                                ? s.feld
                                : std::string("(") + s.feld + ")");
            auto* e = dialog->findChild<QLineEdit*>(s.feld);
            e->clear();
            QTest::keyClicks(e, s.eingabe);
        }
        boxen.clear();
        QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
    });
    m_panel->grdFTP->selectRow(1);
    m_panel->popFTPEDitClick();
    ASSERT_TRUE(gefunden);
    EXPECT_EQ(fokus, (std::vector<std::string>{"edtName", "edtAdresse", "edtUser", "edtPass", "edtPort"}));
    EXPECT_TRUE(boxen.empty());
    kavro::platform::IniFile deck(m_installation.path() / "Data" / "KavroDeck.ini");
    EXPECT_EQ(deck.readString("FTP2", "Name"), "Sendezentrale");
    EXPECT_EQ(deck.readString("FTP2", "Port"), "2121");
    EXPECT_NE(deck.readString("FTP2", "Pass"), "Geheim1");
    EXPECT_EQ(namen(), (QStringList{"Archivserver", "Sendezentrale", neu}));
}
