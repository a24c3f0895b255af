// The whole planning program in a test, offscreen: a private HOME, an
// installation folder of its own (the device list, the per-PC settings, the
// built programs linked into App/bin), the program started as main starts it,
// its boxes answered from a script and recorded, and everything it leaves in
// the process's singletons cleared afterwards. The devices a test talks to are
// the test's own; the fixture only writes their records.
#pragma once

#include "apps/KavroPlan/Anwendung.h"
#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/ui/ProgrammEnde.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/smTrans.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/SpeicherAbgleichAnnehmen.h"
#include "support/TestFrist.h"
#include "support/WartenBis.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kavro::kavroplan::test {

using testsupport::WartenBis;

// One record of the installation's device list ("[GeraetN]" of KavroDeck.ini).
struct GeraeteEintrag {
    int nr = 0;
    std::string name{};
    std::string ip{};                   // "" for a device without a link (IPAuto and IP not written)
    std::optional<int> timeOut{};       // TimeOut=, when set (stretched by the tests' time factor)
    std::optional<bool> offline{};      // OfflineArbeiten=, when set
    bool sendeplan = true;              // SendeplanBearbeiten=
    bool videotext = false;             // VideotextBearbeiten=
    std::optional<std::filesystem::path> duplikatpfad{};  // the archive, when set
    std::string weitere{};              // further "Key=Value\r\n" lines of the record
};

// What the installation folder holds.
struct PlanInstallation {
    std::vector<GeraeteEintrag> geraete{};
    std::string weitereAbschnitte{};    // further sections of KavroDeck.ini, as written
    // The built programs linked into App/bin: the name there, the built file.
    std::vector<std::pair<std::string, std::filesystem::path>> programme{};
    std::string sprache = "Deutsch";
    bool getDataOnLoad = false;
    std::string einstellungen{};        // further lines of the per-PC INI after [Einstellungen]'s own
};

// How the program is started.
struct PlanStart {
    bool zeigen = true;        // show the main window (its own opening a second later is stopped)
    bool wieMain = false;      // with the termination handler and the start's check, as main has them
    bool meldungen = false;    // the program's messages allowed
    bool boxenSkripten = true; // the script answers the boxes
    // The dialog "Gerätespeicher abgleichen" is answered "OK" with its
    // proposals; a test that works the dialog itself turns this off.
    bool speicherAbgleichAnnehmen = true;
    // What the test sets on the program before its window shows.
    std::function<void(kavro::planner::weekplan::ui::TfSendeliste&)> vorDemZeigen{};
};

class PlanProgrammTest : public ::testing::Test
{
protected:
    using TfSendeliste = kavro::planner::weekplan::ui::TfSendeliste;

    void SetUp() override
    {
        testsupport::QtAnwendungStarten();
        zuhauseEinrichten();
        zustandLeeren();
    }

    void TearDown() override { beenden(); }

    // A HOME and runtime folder of the test's own; tmp also takes TMPDIR there.
    void zuhauseEinrichten(bool tmp = false)
    {
        namespace fs = std::filesystem;
        ::setenv("HOME", m_home.path().c_str(), 1);
        fs::create_directories(m_home.path() / "run");
        ::chmod((m_home.path() / "run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", (m_home.path() / "run").c_str(), 1);
        if (tmp) {
            fs::create_directories(m_home.path() / "tmp");
            ::setenv("TMPDIR", (m_home.path() / "tmp").c_str(), 1);
        }
    }

    static void zustandLeeren()
    {
        common::Zustand().reset();
        exchange::Plan().reset();
        exchange::EndeUnbeaufsichtigt() = false;
        exchange::Auftraege().ListeLeeren();
        exchange::SM().Zuruecksetzen();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
    }

    // Writes the installation folder: the device list, the per-PC settings
    // and the links to the built programs.
    void einrichten(const PlanInstallation& i)
    {
        namespace fs = std::filesystem;
        const fs::path inst = m_installation.path();
        fs::create_directories(inst / "Data");
        {
            std::ofstream ini(inst / "Data" / "KavroDeck.ini", std::ios::binary);
            ini << "[Installation]\r\nAlias=\r\n";
            int n = 0;
            for (const GeraeteEintrag& g : i.geraete) {
                ini << "[Geraet" << ++n << "]\r\nNr=" << g.nr << "\r\nName=" << g.name << "\r\n";
                if (!g.ip.empty())
                    ini << "IPAuto=0\r\nIP=" << g.ip << "\r\n";
                // A loaded machine (a sanitized build) answers late: the
                // device's time-out is a wait like any other of the test.
                if (g.timeOut)
                    ini << "TimeOut=" << *g.timeOut * testsupport::FristFaktor() << "\r\n";
                if (g.offline)
                    ini << "OfflineArbeiten=" << (*g.offline ? 1 : 0) << "\r\n";
                ini << "SendeplanBearbeiten=" << (g.sendeplan ? 1 : 0) << "\r\nVideotextBearbeiten="
                    << (g.videotext ? 1 : 0) << "\r\n";
                if (g.duplikatpfad)
                    ini << "Duplikatpfad=" << g.duplikatpfad->string() << "\r\n";
                ini << g.weitere;
            }
            ini << i.weitereAbschnitte;
        }
        std::ofstream(inst / "Data" / (common::PcUser() + ".ini"), std::ios::binary)
            << "[Einstellungen]\r\nSprache=" << i.sprache << "\r\nGetDataOnLoad=" << (i.getDataOnLoad ? 1 : 0)
            << "\r\n" << i.einstellungen;
        if (!i.programme.empty())
            fs::create_directories(inst / "App" / "bin");
        for (const auto& [name, datei] : i.programme)
            fs::create_symlink(datei, inst / "App" / "bin" / name);
    }

    // A virtual device opens once its real device left its slot mode in the
    // archive: the device INI the archive keeps for it.
    static void slotModusHinterlegen(const std::filesystem::path& archiv, int nr, const std::string& weitere = {})
    {
        std::filesystem::create_directories(archiv / "Data");
        std::ofstream(archiv / "Data" / (std::to_string(nr) + ".ini"), std::ios::binary)
            << "[KavroDeck]\r\nSlotModus=1\r\n" << weitere;
    }

    // Starts the program on the installation; the main window.
    TfSendeliste& starten(const PlanStart& s = {})
    {
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        EXPECT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
        if (s.wieMain) {
            m_signale = std::make_unique<common::ui::ProgrammEnde>();
            m_signale->SchliessenSetzen([this] { m_anwendung->beendenOhneBediener(); },
                                        [this] { return m_anwendung->beendenImGange(); });
        }
        auto& f = *m_anwendung->hauptfenster();
        if (s.vorDemZeigen)
            s.vorDemZeigen(f);
        if (s.zeigen) {
            f.show();
            if (s.wieMain)
                m_anwendung->startPruefen();
            // The start's own opening a second later is not waited for here.
            f.timRootSichern.stop();
            QCoreApplication::processEvents();
        }
        if (s.boxenSkripten)
            boxenSkripten();
        if (s.speicherAbgleichAnnehmen)
            testsupport::SpeicherAbgleichAnnehmen(&f);
        if (s.meldungen)
            texts::MeldungenErlaubtSetzen(true);
        return f;
    }

    // The program ends as a process ends: its windows, then its state.
    void beenden()
    {
        m_signale.reset();
        common::ui::ProgrammEnde::Zuruecksetzen();
        if (m_anwendung && m_anwendung->hauptfenster() && !exchange::Plan().bFensterGeschlossen) {
            exchange::Plan().bPlanOffen = false;  // nothing left to close
            m_anwendung->hauptfenster()->close();
        }
        m_anwendung.reset();
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        zustandLeeren();
    }

    TfSendeliste& fenster() { return *m_anwendung->hauptfenster(); }

    // The boxes are recorded and answered: by their caption from antworten,
    // else the next of antwortFolge, else standardAntwort.
    void boxenSkripten()
    {
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a);
            return texts::BoxAntwort{antwort(a), false};
        });
    }

    virtual int antwort(const texts::BoxAnfrage& a)
    {
        if (const auto it = antworten.find(a.caption); it != antworten.end())
            return it->second;
        if (antwortFolge.empty())
            return standardAntwort;
        const int naechste = antwortFolge.front();
        antwortFolge.pop_front();
        return naechste;
    }

    bool boxGezeigt(int textNr) const
    {
        const std::string t = texts::GetTextSprache(textNr);
        for (const texts::BoxAnfrage& b : boxen)
            if (b.text.find(t) != std::string::npos || b.caption == t)
                return true;
        return false;
    }

    std::string boxenText() const
    {
        std::string s;
        for (const texts::BoxAnfrage& b : boxen)
            s += "[" + b.caption + "] " + b.text + "\n";
        return s;
    }

    // The operator picks a device by its entry in the device box.
    void waehlen(const QString& eintrag, Qt::MatchFlags wie = Qt::MatchExactly)
    {
        TfSendeliste& f = fenster();
        const int i = f.cmbKundenNr->findText(eintrag, wie);
        ASSERT_GE(i, 0) << eintrag.toStdString();
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
    }

    platform::test::TempDir m_home;
    platform::test::TempDir m_installation;
    std::unique_ptr<Anwendung> m_anwendung;
    std::unique_ptr<common::ui::ProgrammEnde> m_signale;
    std::vector<texts::BoxAnfrage> boxen;
    std::map<std::string, int> antworten;
    std::deque<int> antwortFolge;
    int standardAntwort = texts::kIdOk;
};

}  // namespace kavro::kavroplan::test
