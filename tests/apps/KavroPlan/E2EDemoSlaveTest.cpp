// The demo device (its tables as KavroDemo writes them) as a master that
// gets an empty slave through "Slave abgleichen" → "Hinzufügen": the check
// of the slave works on the slave's memory list, never on the master's, so
// the master's next send still plays every item of its blocks.
#include "DemoGeraetFixture.h"

#include "common/GeraeteSpeicherListe.h"
#include "common/Records.h"
#include "exchange/Senden.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TRedundanzAbgleichen.h"
#include "exchange/ui/TRedundanzgeraete.h"
#include "planner/weekplan/ui/TfSendeliste.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::weekplan::ui::TfSendeliste;

constexpr int kSlave = 4712;

std::string Datei(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The numbers and names of a memory list, in its order.
std::vector<std::string> Eintraege(const common::PDatenArray& liste)
{
    std::vector<std::string> e;
    for (const common::DatenArray& d : liste)
        e.push_back(std::to_string(d.Nr) + " " + d.Name);
    return e;
}

// The lines of a play script that follow a block's start line up to the
// next one: the items the block plays ("101-10,102-10"); one entry per block.
std::vector<std::string> Inhaltszeilen(const std::string& skript)
{
    std::vector<std::string> inhalte;
    bool imBlock = false;
    std::string zeile;
    for (std::size_t pos = 0; pos <= skript.size();) {
        const std::size_t ende = std::min(skript.find('\n', pos), skript.size());
        zeile = skript.substr(pos, ende - pos);
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.pop_back();
        pos = ende + 1;
        if (!zeile.empty() && zeile.front() == '!') {
            imBlock = true;
            inhalte.emplace_back();
        } else if (imBlock && !zeile.empty() && zeile.front() != ';' && zeile.front() != '#') {
            inhalte.back() += zeile;
        } else if (!zeile.empty() && zeile.front() == '#') {
            imBlock = false;
        }
        if (ende == skript.size())
            break;
    }
    return inhalte;
}

class E2EDemoSlaveTest : public DemoGeraetTest
{
protected:
    void SetUp() override
    {
        m_mitArchiv = true;
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        // The slave: a device of the same kind whose memory is empty.
        fakecoder::FakeConfig cfg = fakecoder::simulatedDevice();
        cfg.customerNr = kSlave;
        m_slave = std::make_unique<fakecoder::FakeCoder>(cfg);
        std::string fehler;
        ASSERT_TRUE(m_slave->start(&fehler)) << fehler;
        PlanInstallation i = demoInstallation();
        i.geraete.push_back({.nr = kSlave, .name = "Leer", .ip = m_slave->address(), .timeOut = 10,
                             .weitere = "Slave=1\r\nMasterDevice=1\r\n"});
        einrichten(i);
    }

    void TearDown() override
    {
        DemoGeraetTest::TearDown();
        if (m_slave)
            m_slave->stop();
    }

    std::string geraeteDatei(const std::string& name) const
    {
        const auto d = m_fake->file(name);
        return d ? std::string(d->begin(), d->end()) : std::string();
    }

    // "Slave abgleichen" → "Hinzufügen" of the slave, confirmed; the dialog closed.
    void slaveHinzufuegen(TfSendeliste& f)
    {
        ASSERT_TRUE(WartenBis([&] { return f.menSlaveAbgleichen->isEnabled(); })) << boxenText();
        f.menSlaveAbgleichen->trigger();
        exchange::ui::TRedundanzAbgleichen* dialog = nullptr;
        ASSERT_TRUE(WartenBis([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<exchange::ui::TRedundanzAbgleichen*>(w); d && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }));
        ASSERT_TRUE(WartenBis([&] { return dialog->btnSlaveAdd->isEnabled(); }));
        int angeboten = 0;
        QTimer::singleShot(0, [&] {
            auto* liste = qobject_cast<exchange::ui::TRedundanzgeraete*>(QApplication::activeModalWidget());
            if (!liste)
                return;
            QTableWidget* g = liste->grdGeraete;
            for (int zeile = 0; zeile < g->rowCount(); ++zeile) {
                if (!g->item(zeile, 1) || !g->item(zeile, 1)->text().contains(QString::number(kSlave)))
                    continue;
                ++angeboten;
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(zeile, 1)).center());
            }
            QTest::mouseClick(liste->btnOK, Qt::LeftButton);
        });
        QTest::mouseClick(dialog->btnSlaveAdd, Qt::LeftButton);
        ASSERT_EQ(angeboten, 1) << boxenText();
        ASSERT_EQ(dialog->grdSlave->rowCount(), 3) << "the slave was not assigned\n" << boxenText();
        ASSERT_TRUE(WartenBis([&] { return dialog->btnClose->isEnabled(); }));
        dialog->btnClose->click();
        ASSERT_TRUE(WartenBis([&] { return !dialog->isVisible(); }));
    }

    // The plan opened; the demo's script on the device plays each block's items.
    std::vector<std::string> demoInhalte()
    {
        std::vector<std::string> inhalte = Inhaltszeilen(geraeteDatei("@PlaySCR.act"));
        EXPECT_FALSE(inhalte.empty()) << geraeteDatei("@PlaySCR.act");
        EXPECT_TRUE(std::all_of(inhalte.begin(), inhalte.end(), [](const auto& s) { return !s.empty(); }))
            << geraeteDatei("@PlaySCR.act");
        return inhalte;
    }

    // A change of the plan, sent with "Daten Senden": every block of the
    // script the device gets plays the items it played before, and the
    // memory list written into the archive beside the tables is not empty.
    void sendenUndPruefen(TfSendeliste& f, const std::vector<std::string>& inhalte)
    {
        // The plan marked changed as an edit marks it.
        exchange::Plan().bDatenGeaendert = true;
        ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "the change was never offered for sending";
        const std::string skriptVorher = geraeteDatei("@PlaySCR.dat");
        f.menSenden->trigger();
        ASSERT_TRUE(WartenBis([&] { return geraeteDatei("@PlaySCR.dat") != skriptVorher; }, std::chrono::seconds(60)))
            << boxenText();
        ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
        const std::string skript = geraeteDatei("@PlaySCR.dat");
        EXPECT_EQ(Inhaltszeilen(skript), inhalte) << skript;
        const fs::path archivListe =
            m_installation.path() / "Data" / "Archiv" / std::to_string(kDemo) / "Data" / common::GeraetespeicherDatei;
        EXPECT_FALSE(Datei(archivListe).empty()) << archivListe;
    }

    std::unique_ptr<fakecoder::FakeCoder> m_slave;
};

// "Hinzufügen" checks the slave on its own link and connects the master
// again: the master's list is still the master's, and its next send plays
// every item of its blocks.
TEST_F(E2EDemoSlaveTest, AddingAnEmptySlaveLeavesTheMastersMemoryListAndItsNextScriptWhole)
{
    TfSendeliste& f = startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    const std::vector<std::string> vorher = Eintraege(common::Zustand().Geraetespeicher);
    ASSERT_GE(vorher.size(), 4u) << "the demo's items are not in the master's memory list";
    const std::vector<std::string> inhalte = demoInhalte();
    if (HasFailure())
        return;

    slaveHinzufuegen(f);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Eintraege(common::Zustand().Geraetespeicher), vorher) << "the master's memory list was replaced";
    sendenUndPruefen(f, inhalte);
}

// A held memory list that lost the device's items (whatever emptied it) does
// not reach the script: the send fetches the list again from the device
// before it makes the script.
TEST_F(E2EDemoSlaveTest, ASendWithALostMemoryListFetchesItAgainBeforeTheScript)
{
    TfSendeliste& f = startenBisPlanOffen();
    if (HasFatalFailure())
        return;
    const std::vector<std::string> inhalte = demoInhalte();
    if (HasFailure())
        return;
    common::Zustand().Geraetespeicher.clear();
    sendenUndPruefen(f, inhalte);
    EXPECT_GE(common::Zustand().Geraetespeicher.size(), 4u);
}

}  // namespace
}  // namespace kavro::kavroplan::test

