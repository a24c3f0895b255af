// The program's own wiring between its windows: what the catalogue and the
// transfer list ask of the main window reaches the windows the start-up made.
#include "apps/KavroPlan/Anwendung.h"

#include "common/DataSets.h"
#include "common/Records.h"
#include "common/SonderInhalte.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/TransferDienste.h"
#include "planner/catalogue/ui/KatalogBlockStart.h"
#include "platform/TempDir.h"
#include "support/QtTestAnwendung.h"
#include "support/TabellenImSpeicher.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

using namespace kavro::kavroplan;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

class VerdrahtungTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kavro::testsupport::QtAnwendungStarten();
        fs::create_directories(m_runtime.path());
        ::setenv("XDG_RUNTIME_DIR", m_runtime.path().c_str(), 1);
        kavro::exchange::Auftraege().ListeLeeren();
        m_anwendung = std::make_unique<Anwendung>(m_installation.path());
        QString fehler;
        ASSERT_TRUE(m_anwendung->formenErzeugen(fehler)) << fehler.toStdString();
    }
    void TearDown() override
    {
        kavro::exchange::Auftraege().ListeLeeren();
        m_anwendung.reset();
        kavro::exchange::Plan().reset();
    }
    // The catalogue's manual-start panel, a child of its block panel.
    static kavro::planner::catalogue::ui::PanStart* startPanel()
    {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* p = qobject_cast<kavro::planner::catalogue::ui::PanStart*>(w))
                return p;
        return nullptr;
    }
    // A content item for an audio channel ("A" .. "C").
    void kanal(const char* kennung, const std::string& name)
    {
        kavro::common::DataSet& d = m_anwendung->datenForm()->dSetDaten();
        d.setFilter({});
        d.setFiltered(false);
        ASSERT_TRUE(d.insert());
        (void)d.setValue("DatenID", kavro::common::Wert{kavro::common::SonderNrAusKennung(kennung)});
        (void)d.setValue("Name", kavro::common::Wert{name});
        (void)d.setValue("BildNr", kavro::common::Wert{std::int32_t{7}});
        ASSERT_TRUE(d.post());
    }

    TempDir m_runtime;
    TempDir m_installation;
    std::unique_ptr<Anwendung> m_anwendung;
};

}  // namespace

// A block heading clicked in the catalogue chooses the block's audio number
// in the start panel's audio box, also before the panel was ever shown; a
// number the box does not offer chooses "Audio intern".
TEST_F(VerdrahtungTest, AMarkedBlocksAudioIsChosenInTheStartPanel)
{
    kavro::testsupport::TabellenImSpeicher(*m_anwendung->datenForm());
    kanal("A", "Radio");
    kanal("B", "Musik");
    kavro::planner::catalogue::ui::PanStart* panel = startPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->cmbAudio->count(), 0) << "the panel fills its box when first shown";

    kavro::planner::Hauptfenster().AudioWaehlen(2);
    ASSERT_EQ(panel->cmbAudio->count(), 3);
    EXPECT_EQ(panel->Audio(), 2);
    EXPECT_TRUE(panel->cmbAudio->currentText().endsWith("Musik")) << panel->cmbAudio->currentText().toStdString();
    kavro::planner::Hauptfenster().AudioWaehlen(1);
    EXPECT_EQ(panel->Audio(), 1);
    kavro::planner::Hauptfenster().AudioWaehlen(3);  // channel C has no content
    EXPECT_EQ(panel->Audio(), 0);
    EXPECT_EQ(panel->cmbAudio->currentIndex(), 0);
}

// "Kanalbilder erzeugen" queues one channel-picture job whose source is the
// page folder the pictures are made from.
TEST_F(VerdrahtungTest, TheChannelPictureJobNamesThePageFolder)
{
    kavro::planner::Transfer().KanalbilderVorbereiten(0, 0);
    const kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 1);
    const std::string ordner = kavro::common::Zustand().pfad.KavroPage;
    ASSERT_FALSE(ordner.empty());
    EXPECT_EQ(liste.Zeile(1).Zellen[kavro::exchange::Spalte::Quelle], ordner);
    EXPECT_TRUE(liste.Zeile(1).Auftrag.Kanalbild);
}
