// The NIT page through the program's wiring against a simulated device that
// feeds a modulator (a device of several players): a cell with a value its
// column refuses (QAM 65) keeps the table from the device at F10, with a box
// naming the cell and the range, and the table waits for the next send; the
// mended table reaches the device, and the page shows it again after the
// plan was closed and opened. F9 with such a table says so in one box, the
// NIT's own, while the rest of the send goes on.
#include "E2EGeraetFixture.h"

#include "planner/settings/NitSpalten.h"
#include "planner/settings/NitTabelle.h"
#include "planner/settings/ui/NitSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"

#include <QTabWidget>
#include <QTableWidget>

namespace kavro::kavroplan::test {
namespace {

using planner::settings::NitSpalteVon;
using planner::settings::ui::TGeraeteKonfiguration;

constexpr std::uint8_t kMehrPlayerGeraet = 209;

class E2ENitTest : public E2EGeraetTest
{
protected:
    void SetUp() override
    {
        E2EGeraetTest::SetUp();
        if (HasFatalFailure())
            return;
        standardAntwort = texts::kIdOk;
        antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
    }

    void konfigurieren(fakecoder::FakeConfig& cfg) override { cfg.deviceType = kMehrPlayerGeraet; }

    static QTableWidget& grid(TGeraeteKonfiguration& d) { return *d.Nit->grdNIT; }

    static void nitSeite(TGeraeteKonfiguration& d)
    {
        ASSERT_TRUE(d.PageControl1->isTabEnabled(d.PageControl1->indexOf(d.tabNIT)));
        d.PageControl1->setCurrentWidget(d.tabNIT);
        QCoreApplication::processEvents();
    }

    // A cell of the first table row typed as the operator leaves it.
    static void tippen(TGeraeteKonfiguration& d, const char* feld, const char* wert)
    {
        QTableWidgetItem* item = grid(d).item(1, NitSpalteVon(feld));
        ASSERT_NE(item, nullptr) << feld;
        ASSERT_TRUE(item->flags() & Qt::ItemIsEditable) << feld;
        item->setText(QString::fromLatin1(wert));
    }

    static QString zelle(TGeraeteKonfiguration& d, const char* feld)
    {
        const QTableWidgetItem* item = grid(d).item(1, NitSpalteVon(feld));
        return item ? item->text() : QStringLiteral("<none>");
    }

    // The open "Gerätedaten aktualisieren" row of the transfer list, 0 when
    // there is none.
    static int offenesUpdate()
    {
        const exchange::Auftragsliste& l = exchange::Auftraege();
        for (int i = 1; i <= l.Anzahl(); ++i)
            if (exchange::IstGeraeteUpdate(l.Zeile(i).Auftrag) && !l.Zeile(i).Auftrag.Erledigt &&
                !l.Zeile(i).Auftrag.Fehler)
                return i;
        return 0;
    }

    // The device update a change queued, sent by F10; waits for the run's
    // end. The row gives the first reason the plan was changed for.
    void f10(const std::string& grund)
    {
        ASSERT_TRUE(WartenBis([] { return offenesUpdate() > 0; })) << "no device update was queued: " << listeText();
        if (!grund.empty()) {
            EXPECT_EQ(exchange::Auftraege().Zeile(offenesUpdate()).Zellen[exchange::Spalte::Status], grund)
                << listeText();
        }
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(fenster().Dateienbertragen1));
        ASSERT_TRUE(WartenBis([this] { return !lauf().Laeuft(); })) << boxenText();
    }

    // What the opening queued (the standard picture the multi-player device
    // lacks, then the device update it makes due) is sent, so that what
    // follows starts from a device that has everything: a row queued after
    // it is the NIT's own.
    void eroeffnungSenden()
    {
        uebertragen();
        ASSERT_NO_FATAL_FAILURE(f10({}));
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bDatenGeaendert && !exchange::Plan().bPlaySCRVeraltet; }))
            << listeText();
        ASSERT_EQ(offenesUpdate(), 0) << listeText();
    }

    void schliessen()
    {
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; })) << boxenText();
    }

    std::size_t gesendet(const std::string& name) const
    {
        std::size_t n = 0;
        for (const fakecoder::FileEvent& e : m_fake->fileEvents())
            n += e.kind == fakecoder::FileEvent::Kind::Sent && e.name == name ? 1 : 0;
        return n;
    }
};

TEST_F(E2ENitTest, AWrongValueIsRefusedAtTheSendAndTheSavedTableComesBackWithThePlan)
{
    starten();
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_NO_FATAL_FAILURE(eroeffnungSenden());

    // A row in use with QAM 65.
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        ASSERT_NO_FATAL_FAILURE(nitSeite(d));
        ASSERT_TRUE(d.Nit->Tabelle.Editierbar());
        emit grid(d).cellClicked(1, 1);  // the "use" tick
        ASSERT_TRUE(d.Nit->Tabelle.InNutzung(0));
        for (const auto& [feld, wert] : {std::pair{"tsid", "1"}, {"nwid", "10"}, {"ausgfr", "306000"},
                                         {"qam", "65"}, {"symbolrate", "6900"}})
            ASSERT_NO_FATAL_FAILURE(tippen(d, feld, wert));
    }));
    ASSERT_TRUE(exchange::Plan().bNitGeaendert);

    // F10 on the row the edit queued: the device gets no NIT, the operator
    // reads which cell and why.
    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(f10(texts::GetTextSprache(2234)));
    EXPECT_EQ(gesendet("nit.xml"), 0u) << geraeteDatei("nit.xml");
    EXPECT_EQ(gesendet("@nit_data.csv"), 0u);
    EXPECT_TRUE(boxGezeigt(1915)) << boxenText();
    EXPECT_NE(boxenText().find("16,32,64,128,256"), std::string::npos) << boxenText();
    EXPECT_NE(boxenText().find(texts::GetTextSprache(1889)), std::string::npos) << boxenText();
    EXPECT_TRUE(exchange::Plan().bNitGeaendert) << "the refused table no longer waits for a send";

    // Mended, it goes with the next F10.
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        ASSERT_NO_FATAL_FAILURE(nitSeite(d));
        EXPECT_EQ(zelle(d, "qam"), "65") << "the page lost the table it showed";
        ASSERT_NO_FATAL_FAILURE(tippen(d, "qam", "64"));
    }));
    boxen.clear();
    ASSERT_NO_FATAL_FAILURE(f10({}));
    EXPECT_EQ(geraeteDatei("@nit_data.csv"), "4711,C,1,10,306000,64,6900\r\n") << boxenText();
    EXPECT_NE(geraeteDatei("nit.xml").find("<qam>64</qam>"), std::string::npos) << geraeteDatei("nit.xml");
    EXPECT_FALSE(boxGezeigt(1915)) << boxenText();
    EXPECT_FALSE(exchange::Plan().bNitGeaendert);

    // Closed and opened again: the page shows the table the device holds,
    // and nothing waits to be sent.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        ASSERT_NO_FATAL_FAILURE(nitSeite(d));
        ASSERT_EQ(grid(d).rowCount(), 2);
        EXPECT_EQ(grid(d).item(1, 1)->checkState(), Qt::Checked);
        for (const auto& [feld, wert] : {std::pair{"tsid", "1"}, {"nwid", "10"}, {"ausgfr", "306000"},
                                         {"qam", "64"}, {"symbolrate", "6900"}})
            EXPECT_EQ(zelle(d, feld), QString::fromLatin1(wert)) << feld;
        EXPECT_TRUE(d.Nit->Tabelle.Editierbar());
    }));
    EXPECT_FALSE(exchange::Plan().bNitGeaendert) << exchange::Plan().sSendenGrundCaption;
}

// F9 with QAM 65: the operator reads one box, which names the cell and the
// range; no second box calls the send failed, since the rest of it went on:
// the device takes the play script and the plan waits for nothing but the
// table, which goes with the next send once mended.
TEST_F(E2ENitTest, F9WithAWrongValueShowsOneBoxNamingTheNitFaultAndSendsTheRest)
{
    TfSendeliste& f = starten();
    ASSERT_NO_FATAL_FAILURE(alphaOeffnen());
    ASSERT_NO_FATAL_FAILURE(eroeffnungSenden());
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        ASSERT_NO_FATAL_FAILURE(nitSeite(d));
        emit grid(d).cellClicked(1, 1);  // the "use" tick
        for (const auto& [feld, wert] : {std::pair{"tsid", "1"}, {"nwid", "10"}, {"ausgfr", "306000"},
                                         {"qam", "65"}, {"symbolrate", "6900"}})
            ASSERT_NO_FATAL_FAILURE(tippen(d, feld, wert));
    }));
    ASSERT_TRUE(exchange::Plan().bNitGeaendert);

    boxen.clear();
    const std::size_t skripte = gesendet("@PlaySCR.dat");
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "nothing offered for sending";
    f.menSenden->trigger();
    ASSERT_TRUE(WartenBis([&] { return !exchange::SendenLaeuft() && gesendet("@PlaySCR.dat") > skripte; },
                          std::chrono::seconds(60)))
        << boxenText();
    ASSERT_TRUE(WartenBis([] { return !exchange::SendenLaeuft() && !exchange::SM_Connected(); }));
    ASSERT_EQ(boxen.size(), 1u) << boxenText();
    EXPECT_TRUE(boxGezeigt(1915)) << boxenText();
    EXPECT_NE(boxenText().find("16,32,64,128,256"), std::string::npos) << boxenText();
    EXPECT_NE(boxenText().find(texts::GetTextSprache(1889)), std::string::npos) << boxenText();
    EXPECT_FALSE(boxGezeigt(1047)) << boxenText();
    EXPECT_EQ(gesendet("nit.xml"), 0u);
    EXPECT_EQ(gesendet("@nit_data.csv"), 0u);
    // Only the table waits.
    EXPECT_TRUE(exchange::Plan().bNitGeaendert);
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert);
    EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);

    // Mended, it goes with the next F9, without a box.
    ASSERT_TRUE(einstellungen([&](TGeraeteKonfiguration& d) {
        ASSERT_NO_FATAL_FAILURE(nitSeite(d));
        ASSERT_NO_FATAL_FAILURE(tippen(d, "qam", "64"));
    }));
    boxen.clear();
    ASSERT_TRUE(WartenBis([&] { return f.menSenden->isEnabled(); })) << "nothing offered for sending";
    f.menSenden->trigger();
    ASSERT_TRUE(WartenBis([&] { return !exchange::SendenLaeuft() && gesendet("@nit_data.csv") > 0; },
                          std::chrono::seconds(60)))
        << boxenText();
    EXPECT_EQ(geraeteDatei("@nit_data.csv"), "4711,C,1,10,306000,64,6900\r\n");
    EXPECT_TRUE(boxen.empty()) << boxenText();
    EXPECT_FALSE(exchange::Plan().bNitGeaendert);
}

}  // namespace
}  // namespace kavro::kavroplan::test
