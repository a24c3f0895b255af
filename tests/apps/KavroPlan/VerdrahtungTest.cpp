// The program's own wiring between its windows: what the catalogue and the
// transfer list ask of the main window reaches the windows the start-up made.
#include "apps/KavroPlan/Anwendung.h"
#include "apps/KavroPlan/HakenListe.h"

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

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

using namespace kavro::kavroplan;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;

namespace {

// The std::function members of `struct <name> {` in a header, as
// "<name>.<member>" (comments left out; the body ends at its closing brace).
std::set<std::string> SeamMitglieder(const fs::path& header, const std::string& name)
{
    std::ifstream datei(header);
    std::string text;
    for (std::string zeile; std::getline(datei, zeile);)
        text += zeile.substr(0, zeile.find("//")) + "\n";
    std::set<std::string> mitglieder;
    const std::size_t anfang = text.find("struct " + name + " {");
    if (anfang == std::string::npos)
        return mitglieder;
    std::size_t ende = text.find('{', anfang);
    for (int tiefe = 0; ende < text.size(); ++ende) {
        tiefe += text[ende] == '{' ? 1 : text[ende] == '}' ? -1 : 0;
        if (tiefe == 0)
            break;
    }
    const std::string koerper = text.substr(anfang, ende - anfang);
    const std::string funktion = "std::function<";
    for (std::size_t p = koerper.find(funktion); p != std::string::npos; p = koerper.find(funktion, p)) {
        std::size_t q = p + funktion.size();
        for (int tiefe = 1; q < koerper.size() && tiefe > 0; ++q)
            tiefe += koerper[q] == '<' ? 1 : koerper[q] == '>' ? -1 : 0;
        while (q < koerper.size() && std::isspace(static_cast<unsigned char>(koerper[q])))
            ++q;
        std::size_t r = q;
        while (r < koerper.size() && (std::isalnum(static_cast<unsigned char>(koerper[r])) || koerper[r] == '_'))
            ++r;
        mitglieder.insert(name + "." + koerper.substr(q, r - q));
        p = r;
    }
    return mitglieder;
}

std::string Zeilen(const std::vector<std::string>& namen)
{
    std::ostringstream s;
    for (const std::string& n : namen)
        s << "\n  " << n;
    return s.str();
}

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

// The start-up fills every hook of the seams and of the settings dialog's
// pages: an empty one would be a button or a refresh that silently does nothing.
TEST_F(VerdrahtungTest, EveryHookOfTheSeamsIsWired)
{
    ASSERT_NE(m_anwendung->einstellungen(), nullptr);
    const std::vector<std::string> leer = UnverdrahteteHaken(m_anwendung->einstellungen());
    EXPECT_TRUE(leer.empty()) << "left unwired:" << Zeilen(leer);
}

// The list the wiring is checked against names every member the hooks'
// headers declare, and nothing else.
TEST_F(VerdrahtungTest, TheListOfHooksNamesEveryMemberOfTheSeams)
{
    const fs::path quelle = KAVRO_SOURCE_DIR;
    const struct
    {
        const char* header;
        const char* seam;
    } seams[] = {
        {"exchange/PlanDienste.h", "PlanDienste"},
        {"planner/HauptfensterDienste.h", "HauptfensterDienste"},
        {"planner/KatalogDienste.h", "KatalogDienste"},
        {"planner/EinstellungsDienste.h", "EinstellungsDienste"},
        {"planner/TransferDienste.h", "TransferDienste"},
        {"planner/Fensterfabrik.h", "Fensterfabrik"},
        {"planner/settings/ui/TGeraeteKonfiguration.h", "DialogHaken"},
        {"planner/settings/ProgrammEinstellungen.h", "ProgrammHaken"},
        {"planner/settings/GeraeteTab.h", "GeraeteTabHaken"},
    };
    std::set<std::string> erwartet;
    for (const auto& s : seams) {
        const std::set<std::string> mitglieder = SeamMitglieder(quelle / s.header, s.seam);
        EXPECT_FALSE(mitglieder.empty()) << s.header;
        erwartet.insert(mitglieder.begin(), mitglieder.end());
    }
    ASSERT_NE(m_anwendung->einstellungen(), nullptr);
    std::vector<Haken> haken = SeamHaken();
    const std::vector<Haken> seiten = EinstellungsHaken(*m_anwendung->einstellungen());
    haken.insert(haken.end(), seiten.begin(), seiten.end());
    std::set<std::string> gelistet;
    for (const Haken& h : haken)
        EXPECT_TRUE(gelistet.insert(h.name).second) << "listed twice: " << h.name;
    std::vector<std::string> fehlen, zuviel;
    std::set_difference(erwartet.begin(), erwartet.end(), gelistet.begin(), gelistet.end(), std::back_inserter(fehlen));
    std::set_difference(gelistet.begin(), gelistet.end(), erwartet.begin(), erwartet.end(), std::back_inserter(zuviel));
    EXPECT_TRUE(fehlen.empty()) << "not in the list:" << Zeilen(fehlen);
    EXPECT_TRUE(zuviel.empty()) << "no such member:" << Zeilen(zuviel);
}
