// The main window as the operator meets it: the whole program (the windows
// the start-up makes, wired as the program wires them) against the fake
// play-out device, offscreen. A plan opened with "Daten holen" (F8) is
// polled for its play status, a read-only plan says so in the caption, the
// zoom box follows the wheel, the day names follow the language and the
// column width, a deleted entry takes its hover panel along, start and halt
// without a week plan send nothing, and every picture button shows a
// picture of its own.
#include "support/PlanProgrammFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/TabellenZugriff.h"
#include "common/Zeitfunktionen.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/cVerzeichnis.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/Variablen.h"
#include "platform/IniFile.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/PlayStatus.h"
#include "exchange/Auftragsliste.h"
#include "exchange/DatenHolenStandardbilder.h"
#include "exchange/Standardbild.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/catalogue/ui/TBlockStarten.h"
#include "planner/settings/ui/SendeplanSeite.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "exchange/BenutzerEinstellungen.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/KanalbildZiel.h"
#include "planner/weekplan/PlanBearbeitung.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/Knopfbilder.h"
#include "planner/weekplan/ui/PlanGitter.h"
#include "planner/weekplan/ui/PlanSchwebe.h"
#include "planner/weekplan/ui/TagesGridAnzeige.h"
#include "planner/weekplan/ui/TagesKopfAnzeige.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "support/Angeboten.h"
#include "support/QtTestAnwendung.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QGroupBox>
#include <QRadioButton>
#include <QCheckBox>
#include <QToolButton>
#include <QWheelEvent>

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

using kavro::planner::weekplan::ui::TfSendeliste;
namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace weekplan = kavro::planner::weekplan;

// Stand-ins named as the program's windows that the plan-session reset
// hides.
namespace attrappe {
#define KAVRO_ATTRAPPE(Name)  \
    class Name : public QDialog \
    {                          \
        Q_OBJECT               \
    };
KAVRO_ATTRAPPE(TRedundanzAbgleichen)
KAVRO_ATTRAPPE(TRedundanzgeraete)
KAVRO_ATTRAPPE(TBilderAnzeigen)
KAVRO_ATTRAPPE(TBlock)
KAVRO_ATTRAPPE(TDatei)
KAVRO_ATTRAPPE(TDateien)
KAVRO_ATTRAPPE(TGeraeteSpeicherAblgeichen)
KAVRO_ATTRAPPE(TLogo)
#undef KAVRO_ATTRAPPE
}  // namespace attrappe

namespace {

std::string text(int nr) { return texts::GetTextSprache(nr); }

// Waits for a condition, running the event loop, at most ms milliseconds.
bool warten(const std::function<bool()>& bedingung, int ms = 10000)
{
    return kavro::kavroplan::test::WartenBis(bedingung, std::chrono::milliseconds(ms), std::chrono::milliseconds(10));
}

kavro::fakecoder::Bytes bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A device of code 0xCD with one player in stand-by, no script entry.
// clusterBits: the memory's size exponent (20: the small memory class 1).
kavro::fakecoder::FakeConfig einPlayer(std::uint8_t player = 1, std::uint8_t clusterBits = 30)
{
    kavro::fakecoder::FakeConfig cfg;
    cfg.deviceType = 0xCD;
    cfg.firmware = 0x0500;
    cfg.nopAnswersStatus = true;
    kavro::devicelink::RPlayStatus status;
    status.PlanByte = player;
    status.Status = 4;
    status.ClusterBits = clusterBits;
    status.SeitenAnzahl = 65535;
    status.EncoderByte = 1;
    cfg.playStatus = {kavro::devicelink::writePlayStatus(status)};
    return cfg;
}

class HauptfensterTest : public kavro::kavroplan::test::PlanProgrammTest
{
protected:
    void SetUp() override
    {
        PlanProgrammTest::SetUp();
        standardAntwort = texts::kIdYes;
    }

    void TearDown() override
    {
        PlanProgrammTest::TearDown();
        m_geraet.reset();
    }

    // The installation with one real device at the fake's address; ansicht
    // is the view mode the window starts in.
    void einrichten(kavro::fakecoder::FakeConfig cfg, const std::string& geraeteIni, const char* ansicht = "R",
                    const std::string& geraeteZeilen = "OfflineArbeiten=0\r\n")
    {
        m_geraet = std::make_unique<kavro::devicelink::test::FakeDevice>(std::move(cfg));
        ASSERT_TRUE(m_geraet->started);
        m_geraet->fake.putFile("4711.ini", bytes(geraeteIni));
        PlanProgrammTest::einrichten(
            {.geraete = {{.nr = 4711, .name = "Alpha", .ip = m_geraet->fake.address(), .timeOut = -10,
                          .duplikatpfad = archiv(), .weitere = geraeteZeilen}},
             .einstellungen = "LoeschenNachfragen=0\r\n[Anzeige]\r\nAnsicht=" + std::string(ansicht) + "\r\n"});
        // A virtual device opens once its real device left its slot mode in
        // the archive.
        slotModusHinterlegen(archiv(), 4711, "Clustergroesse=1\r\n");
    }

    fs::path archiv() const { return m_installation / "Archive" / "4711"; }

    // meldungen: the program's messages shown as boxes (as outside a test).
    TfSendeliste& starten(bool meldungen = false)
    {
        return PlanProgrammTest::starten({.meldungen = meldungen, .vorDemZeigen = [this](TfSendeliste& f) {
            kavro::exchange::SM().EinstellungenSetzen(m_geraet->settings);
            // A normal window of the test's size (a first start fills the screen).
            f.setWindowState(Qt::WindowNoState);
            f.resize(1400, 900);
        }});
    }

    // A question whether to work on a plan someone else holds gets the
    // test's answer; the others are answered from the script.
    int antwort(const texts::BoxAnfrage& a) override
    {
        if (a.art == texts::BoxAnfrage::Art::Schreibschutz)
            return schreibschutzAntwort;
        return PlanProgrammTest::antwort(a);
    }

    // "Daten holen" (F8) on the device.
    void oeffnen(TfSendeliste& f)
    {
        int i = f.cmbKundenNr->findText("M-Alpha Nr.: 4711");
        if (i < 0)
            i = f.cmbKundenNr->findText("V-Alpha Nr.: 4711");
        ASSERT_GE(i, 0);
        f.cmbKundenNr->setCurrentIndex(i);
        emit f.cmbKundenNr->activated(i);
        f.menVerbinden->trigger();
        ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen) << (boxen.empty() ? "" : boxen.back().text);
        kavro::exchange::Auftraege().ListeLeeren();
    }

    // One block with one entry tomorrow at 10:00 in player 1's plan, the
    // week built again; its cell and the day grid showing it.
    weekplan::TabellenObjekt eintragZeigen(TfSendeliste& f, weekplan::ui::TagesGridAnzeige*& anzeige)
    {
        namespace z = kavro::common::zugriff;
        using kavro::common::Wert;
        kavro::common::DataSet& bloecke = *z::FormTabelle(kavro::common::Tabelle::Block);
        bloecke.setFilter({});
        bloecke.setFiltered(false);
        EXPECT_TRUE(bloecke.insert());
        (void)bloecke.setValue("Name", Wert{std::string("Nachrichten")});
        EXPECT_TRUE(bloecke.post());
        const std::int32_t block = bloecke.asInteger("BlockID").valueOr(0);
        kavro::common::DataSet& zeiten = *z::FormTabelle(kavro::common::Tabelle::Blockzeit);
        zeiten.setFilter({});
        zeiten.setFiltered(false);
        EXPECT_TRUE(zeiten.insert());
        const std::int32_t heute = kavro::common::WochentagHeute();
        for (const auto& [spalte, wert] : std::vector<std::pair<const char*, Wert>>{
                 {"BlockID", Wert{block}}, {"Tag", Wert{heute == 7 ? 1 : heute + 1}},
                 {"Zeit", Wert{std::int32_t{900000}}}, {"ZT", Wert{std::int32_t{0}}}, {"Farbe", Wert{std::int32_t{0}}},
                 {"HauptBlockID", Wert{std::int32_t{0}}}, {"Zyklus", Wert{std::string("100000")}},
                 {"Zeile", Wert{std::int32_t{0}}}, {"SenderID", Wert{std::int32_t{0}}},
                 {"ScriptID", Wert{std::int32_t{0}}}})
            (void)zeiten.setValue(spalte, wert);
        EXPECT_TRUE(zeiten.post());
        const std::int32_t id = zeiten.asInteger("ID").valueOr(0);
        weekplan::WochenplanModell().WochenplanLaden(true, 0);
        for (int s = 1; s <= 7; ++s) {
            const auto& g = weekplan::WochenplanModell().Grids.at(static_cast<std::size_t>(s - 1));
            if (!g)
                continue;
            for (const weekplan::GridZeile& r : g->Zeilen)
                if (r.Objekt && r.Objekt->ID == id) {
                    anzeige = f.Plangitter->Grid(s);
                    return r.Objekt;
                }
        }
        return nullptr;
    }

    int statusAbfragen() const
    {
        int n = 0;
        for (const auto& e : m_geraet->fake.journal()) {
            const std::string d(e.data.begin(), e.data.end());
            if (d.rfind("STAT", 0) == 0 || d.rfind("NOP", 0) == 0)
                ++n;
        }
        return n;
    }

    std::unique_ptr<kavro::devicelink::test::FakeDevice> m_geraet;
    int schreibschutzAntwort = texts::kIdErzwingen;
};

constexpr const char* kFreiesGeraet = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n";

}  // namespace

// The status display is on while its view is shown, whichever way the view
// came up: an opened plan is polled at once and then every second; with the
// view hidden nothing is asked of the device.
TEST_F(HauptfensterTest, AnOpenedPlanIsPolledWhileTheStatusViewIsShown)
{
    struct Fall {
        const char* ansicht;
        bool angezeigt;
    };
    for (const Fall fall : {Fall{"R", true}, Fall{"I", false}}) {
        SCOPED_TRACE(fall.ansicht);
        einrichten(einPlayer(), kFreiesGeraet, fall.ansicht);
        TfSendeliste& f = starten();
        ASSERT_EQ(f.PanelAnsichten[weekplan::PanelSendeStatus]->isChecked(), fall.angezeigt);
        oeffnen(f);
        const int beimOeffnen = statusAbfragen();
        const std::string kopf = text(967) + ": " + text(890);  // "Senderegister: Autostart"
        // The device stands by: the poll lists its one "StandBy" row.
        const auto standBy = [&f] {
            for (int r = 0; r < f.grdDateienAktuell->rowCount(); ++r)
                for (int c = 0; c < f.grdDateienAktuell->columnCount(); ++c)
                    if (const QTableWidgetItem* i = f.grdDateienAktuell->item(r, c); i && i->text().contains("StandBy"))
                        return true;
            return false;
        };
        if (fall.angezeigt) {
            EXPECT_TRUE(warten(standBy));
            EXPECT_EQ(f.lblBlockJetzt->text().toStdString(), kopf);
            EXPECT_GT(statusAbfragen(), 0);
            EXPECT_TRUE(f.timPlayList.isActive());
        } else {
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_FALSE(standBy());
            EXPECT_FALSE(f.timPlayList.isActive());
            EXPECT_NE(f.lblBlockJetzt->text().toStdString(), kopf);
            EXPECT_EQ(statusAbfragen(), beimOeffnen);
        }
        TearDown();
        SetUp();
    }
}

// A device held by another PC: the operator's answer decides whether the
// plan is read-only, and the caption tells it; a read-only plan offers
// neither start nor halt.
TEST_F(HauptfensterTest, AReadOnlyPlanSaysSoInTheCaption)
{
    struct Fall {
        const char* name;
        int antwort;
        bool schreibgeschuetzt;
    };
    const Fall faelle[] = {{"read-only", texts::kIdSchreibgeschuetzt, true}, {"forced", texts::kIdErzwingen, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        einrichten(einPlayer(), "[SendeplanAktuell]\r\nPC-Name=Regie2\r\nName=jemand\r\nUhrzeit=01.12.2026 08:00:00\r\n");
        TfSendeliste& f = starten();
        schreibschutzAntwort = fall.antwort;
        oeffnen(f);
        ASSERT_FALSE(boxen.empty());
        EXPECT_EQ(kavro::common::Zustand().oKavro.Schreibschutz, fall.schreibgeschuetzt);
        const std::string titel = text(343) + (fall.schreibgeschuetzt ? " " + text(1331) : std::string());
        EXPECT_EQ(f.windowTitle().toStdString(), titel);
        if (fall.schreibgeschuetzt) {
            EXPECT_TRUE(f.PanelStart->isHidden());
            EXPECT_TRUE(f.PanelHalt->isHidden());
        }
        // The language switch keeps the mark.
        f.SprachEinstellung(texts::kOffsetEnglisch);
        EXPECT_EQ(f.windowTitle().toStdString(),
                  text(343) + (fall.schreibgeschuetzt ? " " + text(1331) : std::string()));
        TearDown();
        SetUp();
    }
}

// The zoom box shows the zoom in force after every way of zooming, so the
// next picture click goes on from there.
TEST_F(HauptfensterTest, TheZoomBoxFollowsTheWheelAndThePictures)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    auto rad = [&f](bool hoch) {
        QWidget* grid = f.Plangitter->Grid(1);
        const QPointF mitte(grid->width() / 2.0, 5);
        QWheelEvent e(mitte, grid->mapToGlobal(mitte), QPoint(), QPoint(0, hoch ? 120 : -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(grid, &e);
    };
    struct Schritt {
        const char* was;
        std::function<void()> tun;
        int zoom;
    };
    const std::vector<Schritt> schritte = {
        {"Ctrl+wheel up", [&] { rad(true); }, 2},
        {"Ctrl+wheel up", [&] { rad(true); }, 3},
        {"zoom-in picture", [&] { QTest::mouseClick(f.imgZoomPlus, Qt::LeftButton); }, 4},
        {"Ctrl+wheel down", [&] { rad(false); }, 3},
        {"zoom-out picture", [&] { QTest::mouseClick(f.imgZoomMinus, Qt::LeftButton); }, 2},
    };
    f.cmbZoom->setCurrentText("1");
    f.edtZoomExit();
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.was);
        s.tun();
        EXPECT_EQ(f.Plangitter->Zoom(), s.zoom);
        EXPECT_EQ(f.cmbZoom->currentText().toInt(), s.zoom);
        EXPECT_EQ(f.iZoom, s.zoom);
    }
}

// A language switch re-captions the day headers and the plan menu's
// weekdays; menu separators stay lines. Narrow columns take the short
// names, and no shown name is wider than its column.
TEST_F(HauptfensterTest, DayNamesFollowTheLanguageAndTheColumnWidth)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    struct Fall {
        const char* name;
        int offset;
        int breite;
    };
    const Fall faelle[] = {{"English, wide", texts::kOffsetEnglisch, 1900}, {"German, wide", texts::kOffsetDeutsch, 1900},
                           {"English, narrow", texts::kOffsetEnglisch, 720}, {"German, narrow", texts::kOffsetDeutsch, 720}};
    bool langGesehen = false;
    bool kurzGesehen = false;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        f.SprachEinstellung(fall.offset);
        // The plan panel keeps the width it was given beside the status
        // view; in the wide window it is given most of the room.
        kavro::exchange::BenutzerEinstellungen::Offen().PanelBreiteSchreiben(
            f.AktuelleAnsicht, "PanelSendePlan", fall.breite > 1000 ? fall.breite - 700 : 0);
        f.resize(fall.breite, 900);
        QCoreApplication::processEvents();
        f.Plangitter->AGridsAnordnen();
        const int spalte = f.Plangitter->Spaltenbreite();
        QFont fett = f.Plangitter->Kopf(1)->font();
        fett.setBold(true);
        const QFontMetrics mass(fett);
        int breitester = 0;
        for (int t = 0; t < 7; ++t)
            breitester = std::max(breitester, mass.horizontalAdvance(QString::fromStdString(text(934 + t))));
        const bool kurz = breitester + 7 > spalte;
        (kurz ? kurzGesehen : langGesehen) = true;
        for (int k = 1; k <= 7; ++k) {
            const QString kopf = f.Plangitter->Kopf(k)->Text();
            EXPECT_EQ(kopf.toStdString(), text((kurz ? 1609 : 933) + k)) << "column " << k;
            // A long name is shown whole.
            if (!kurz) {
                EXPECT_LE(mass.horizontalAdvance(kopf) + 7, spalte) << kopf.toStdString();
            }
        }
        // The plan menu's weekdays.
        for (int t = 0; t < 7; ++t) {
            auto* eintrag = f.popSendeplan->findChild<QAction*>(QStringLiteral("menWochentag%1").arg(t), Qt::FindDirectChildrenOnly);
            const QList<QAction*> alle = f.popSendeplan->actions();
            const auto it = std::find_if(alle.begin(), alle.end(), [t](QAction* a) {
                return a->objectName() == QStringLiteral("menWochentag%1").arg(t);
            });
            ASSERT_NE(it, alle.end());
            (void)eintrag;
            EXPECT_EQ((*it)->text().toStdString(), text(934 + t));
        }
        // Separators of the main menu stay lines.
        for (QAction* oben : f.menuBar()->actions()) {
            if (!oben->menu())
                continue;
            for (QAction* a : oben->menu()->actions()) {
                if (a->isSeparator()) {
                    EXPECT_TRUE(a->text().isEmpty()) << oben->text().toStdString();
                }
            }
        }
    }
    EXPECT_TRUE(langGesehen);
    EXPECT_TRUE(kurzGesehen);
}

// Deleting the entry under the hover panel (Del on the panel) takes the
// panel along: its menu can no longer act on the deleted entry.
TEST_F(HauptfensterTest, DeletingAnEntryHidesItsHoverPanel)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    weekplan::ui::TagesGridAnzeige* anzeige = nullptr;
    const weekplan::TabellenObjekt zelle = eintragZeigen(f, anzeige);
    ASSERT_TRUE(zelle);
    const std::int32_t id = zelle->ID;
    auto& sel = weekplan::PlanBearbeitungModell().Selektion;
    sel.AktuellesObjekt = zelle;
    sel.BlockSelektieren(zelle->ID, zelle->oGrid.lock(), false, true, zelle);
    f.Schwebe->Zeigen(anzeige, zelle);
    ASSERT_TRUE(f.Schwebe->panBlock->isVisible());

    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(f.Schwebe->panBlock, &del);
    kavro::common::cBlockZeiten weg;
    weg.LadenID(id);
    EXPECT_NE(weg.ID, id) << "the entry is deleted";
    EXPECT_FALSE(f.Schwebe->panBlock->isVisible());
    EXPECT_FALSE(sel.AktuellesObjekt);
}

// "an Hilfslinie setzen" of the block menu follows the device's manual-start
// lock: a device that starts no block by hand (code 211 with the small
// memory, whose catalogue shows no manual-start panel) offers it disabled.
TEST_F(HauptfensterTest, TheManualStartLockDisablesTheHelperLineEntry)
{
    struct Fall {
        const char* name;
        std::uint8_t code;
        std::string geraet;  // further keys of the device list
        bool frei;
    };
    // A real device 211 always has the large memory; the small one is a
    // virtual device's (its memory class from the archive's INI).
    const Fall faelle[] = {{"device 0xCD", 0xCD, "OfflineArbeiten=0\r\n", true},
                           {"device 211", 211, "OfflineArbeiten=0\r\n", true},
                           {"virtual device 211, small memory", 211, "DevCode=211\r\nOfflineArbeiten=1\r\n", false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        kavro::fakecoder::FakeConfig cfg = einPlayer();
        cfg.deviceType = fall.code;
        einrichten(cfg, kFreiesGeraet, "R", fall.geraet);
        TfSendeliste& f = starten();
        oeffnen(f);
        weekplan::ui::TagesGridAnzeige* anzeige = nullptr;
        const weekplan::TabellenObjekt zelle = eintragZeigen(f, anzeige);
        ASSERT_TRUE(zelle);
        auto& sel = weekplan::PlanBearbeitungModell().Selektion;
        sel.BlockSelektieren(zelle->ID, zelle->oGrid.lock(), false, true, zelle);
        f.Schwebe->Zeigen(anzeige, zelle);
        f.Schwebe->popBlockPopup();
        const QAction* hilfslinie = f.Schwebe->Eintrag(weekplan::PopBlockPunkt::popBlockHilfslinie);
        ASSERT_NE(hilfslinie, nullptr);
        EXPECT_EQ(hilfslinie->isEnabled(), fall.frei) << "memory class " << f.Faehigkeiten().Speicherklasse;
        TearDown();
        SetUp();
    }
}

// Closing the plan resets the session: the windows that show its data
// (redundancy, pictures, block, item, files, memory reconciliation, logo)
// are hidden with it.
TEST_F(HauptfensterTest, ClosingThePlanHidesTheWindowsOfItsData)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    const QStringList namen{"TRedundanzAbgleichen", "TRedundanzgeraete", "TBilderAnzeigen", "TBlock",
                            "TDatei",               "TDateien",          "TGeraeteSpeicherAblgeichen", "TLogo"};
    // The program makes most of these windows when they are first asked
    // for: a stand-in of the same class name takes the place of each that
    // does not exist yet.
    std::vector<std::unique_ptr<QDialog>> vertreter;
    vertreter.emplace_back(new attrappe::TRedundanzAbgleichen);
    vertreter.emplace_back(new attrappe::TRedundanzgeraete);
    vertreter.emplace_back(new attrappe::TBilderAnzeigen);
    vertreter.emplace_back(new attrappe::TBlock);
    vertreter.emplace_back(new attrappe::TDatei);
    vertreter.emplace_back(new attrappe::TDateien);
    vertreter.emplace_back(new attrappe::TGeraeteSpeicherAblgeichen);
    vertreter.emplace_back(new attrappe::TLogo);
    std::vector<QWidget*> gezeigt;
    QStringList gefunden;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const QString klasse = QString::fromLatin1(w->metaObject()->className()).section("::", -1);
        if (!namen.contains(klasse) || QString::fromLatin1(w->metaObject()->className()).startsWith("attrappe"))
            continue;
        w->show();
        gezeigt.push_back(w);
        gefunden << klasse;
    }
    for (const auto& v : vertreter) {
        if (gefunden.contains(QString::fromLatin1(v->metaObject()->className()).section("::", -1)))
            continue;
        v->show();
        gezeigt.push_back(v.get());
    }
    ASSERT_EQ(gezeigt.size(), static_cast<std::size_t>(namen.size()));
    // A window of another kind stays.
    QDialog anderes;
    anderes.show();
    f.menVerbindungTrennen->trigger();  // "Sendeplan schließen"
    ASSERT_FALSE(kavro::exchange::Plan().bPlanOffen);
    for (QWidget* w : gezeigt)
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    EXPECT_TRUE(anderes.isVisible());
}

// A device without players offers no week plan: start and halt send no
// play script and leave the state as it was.
TEST_F(HauptfensterTest, WithoutAWeekPlanStartAndHaltSendNothing)
{
    einrichten(einPlayer(0), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    ASSERT_EQ(f.cmbWochenplan->count(), 0);
    struct Fall {
        const char* name;
        QToolButton* knopf;
        bool angehalten;
    };
    const Fall faelle[] = {{"start while halted", f.imgStart, true}, {"halt while running", f.imgHalt, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        kavro::common::Zustand().oKavro.angehalten = fall.angehalten;
        const auto vorher = m_geraet->fake.fileEvents().size();
        QTest::mouseClick(fall.knopf, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(kavro::common::Zustand().oKavro.angehalten, fall.angehalten);
        EXPECT_EQ(m_geraet->fake.fileEvents().size(), vorher);
    }
}

// Every picture button shows a picture, no two the same; the states a user
// must tell apart (halt blink, virtual or real work) look different.
TEST_F(HauptfensterTest, EveryPictureButtonShowsAPictureOfItsOwn)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    const auto bild = [](QToolButton* k) { return k->icon().pixmap(k->iconSize()).toImage(); };
    const auto leer = [](const QImage& b) {
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (qAlpha(b.pixel(x, y)) != 0)
                    return false;
        return true;
    };
    const std::vector<QToolButton*> knoepfe = {f.imgHolen,  f.imgSenden, f.imgVirtuell,  f.imgZoomPlus,
                                               f.imgZoomMinus, f.imgUndo, f.imgRedo, f.imgAnsichtSendeplan,
                                               f.Image4,    f.imgEPG,    f.imgVideoText, f.Image1,
                                               f.Image2,    f.imgStart,  f.imgHalt};
    std::vector<QImage> bilder;
    for (QToolButton* k : knoepfe) {
        SCOPED_TRACE(k->objectName().toStdString());
        const QImage b = bild(k);
        ASSERT_FALSE(b.isNull());
        EXPECT_FALSE(leer(b));
        for (const QImage& anderes : bilder)
            EXPECT_NE(b, anderes);
        bilder.push_back(b);
    }
    // States that must be told apart.
    struct Paar {
        QToolButton* knopf;
        const char* a;
        const char* b;
    };
    const Paar paare[] = {{f.imgHalt, "imgHaltAktiv", "imgHaltDeaktiv"},
                          {f.imgVirtuell, "imgvirtuellvirtuellaktiv", "imgvirtuellreelaktiv"},
                          {f.imgVirtuell, "imgvirtuellvirtuellinaktiv", "imgvirtuellreellinaktiv"},
                          {f.imgStart, "imgStartAktiv", "imgStartInaktiv"},
                          {f.imgVideoText, "imgVideoTextAktiviert", "imgVideoTextDeaktiviert"}};
    for (const Paar& p : paare) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        p.knopf->setProperty("Bild", QString::fromLatin1(p.a));
        const QImage erstes = bild(p.knopf);
        p.knopf->setProperty("Bild", QString::fromLatin1(p.b));
        const QImage zweites = bild(p.knopf);
        EXPECT_FALSE(leer(erstes));
        EXPECT_FALSE(leer(zweites));
        EXPECT_NE(erstes, zweites);
    }
    // The pressed look moves the picture without losing it.
    f.imgHalt->setProperty("Bild", QStringLiteral("imgHaltAktiv"));
    const QImage los = bild(f.imgHalt);
    f.imgHalt->setProperty("Lage", QPoint(1, 2));
    const QImage gedrueckt = bild(f.imgHalt);
    EXPECT_FALSE(leer(gedrueckt));
    EXPECT_NE(los, gedrueckt);
    // The plan's repeat and audio marks have pictures too.
    EXPECT_FALSE(weekplan::ui::Knopfbild(QStringLiteral("imgRepeat")).isNull());
    EXPECT_FALSE(weekplan::ui::Knopfbild(QStringLiteral("imgAudio")).isNull());
}

// The picture buttons of the bars do what the menu entries they stand for
// do, with and without a plan open: the wrench opens the settings dialog as
// "Bearbeiten" -> "Einstellungen" does, the block picture shows the
// catalogue, the zoom pictures zoom; each names its purpose in its hint.
TEST_F(HauptfensterTest, EveryPictureButtonOfTheBarsOpensWhatItStandsFor)
{
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    // What a click shows modally (closed again at once), and the main
    // window's state afterwards.
    const auto modalBeim = [](const std::function<void()>& ausloesen) {
        QString gesehen;
        QTimer::singleShot(0, [&gesehen] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                gesehen = m->objectName();
                m->close();
            }
        });
        ausloesen();
        QCoreApplication::processEvents();
        return gesehen;
    };
    for (const bool planOffen : {false, true}) {
        SCOPED_TRACE(planOffen ? "plan open" : "no plan");
        if (planOffen)
            oeffnen(f);
        const QString ausMenue = modalBeim([&f] { f.menGeraetKonfiguration->trigger(); });
        ASSERT_EQ(ausMenue, QStringLiteral("GeraeteKonfiguration"));
        EXPECT_EQ(modalBeim([&f] { QTest::mouseClick(f.Image2, Qt::LeftButton); }), ausMenue);
        EXPECT_EQ(f.Image2->toolTip().toStdString(), text(887));

        f.PanelAnsichten[weekplan::PanelBlock]->setChecked(false);
        QTest::mouseClick(f.Image4, Qt::LeftButton);
        EXPECT_TRUE(f.PanelAnsichten[weekplan::PanelBlock]->isChecked()) << "the block catalogue is shown";
    }
    const struct
    {
        QToolButton* knopf;
        int hinweis;
    } hinweise[] = {{f.Image4, 1138},   {f.imgZoomPlus, 984}, {f.imgZoomMinus, 985}, {f.imgSenden, 424},
                    {f.imgHolen, 425},  {f.imgUndo, 426},     {f.imgRedo, 473},      {f.imgHalt, 1343},
                    {f.imgStart, 703},  {f.imgVideoText, 1344}, {f.imgEPG, 1966},    {f.Image2, 887},
                    {f.Image1, 1727}};
    for (const auto& h : hinweise) {
        SCOPED_TRACE(h.knopf->objectName().toStdString());
        EXPECT_EQ(h.knopf->toolTip().toStdString(), text(h.hinweis));
    }
    // The zoom pictures zoom in and out as the zoom box does.
    const QString vorher = f.cmbZoom->currentText();
    QTest::mouseClick(f.imgZoomPlus, Qt::LeftButton);
    EXPECT_NE(f.cmbZoom->currentText(), vorher);
    QTest::mouseClick(f.imgZoomMinus, Qt::LeftButton);
    EXPECT_EQ(f.cmbZoom->currentText(), vorher);
}

// A language switch while the program runs reaches every window already
// made: the block menu's entries, the manual block start, the settings
// dialog's send options, a transfer row queued before the switch with its
// status and the send reason, and the standard picture the program named.
TEST_F(HauptfensterTest, ALanguageSwitchReachesEveryWindowMadeBefore)
{
    namespace ex = kavro::exchange;
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    kavro::common::KavroZustand& z = kavro::common::Zustand();
    ASSERT_FALSE(z.Player.empty());
    for (const int von : {texts::kOffsetEnglisch, texts::kOffsetDeutsch}) {
        const int nach = von == texts::kOffsetDeutsch ? texts::kOffsetEnglisch : texts::kOffsetDeutsch;
        SCOPED_TRACE(nach == texts::kOffsetDeutsch ? "to German" : "to English");
        f.SprachEinstellung(von);
        // Made in the former language: the manual start dialog, the standard
        // picture of player 1 under the program's name, and a standard
        // picture job with its reason, as opening a plan queues it.
        kavro::planner::catalogue::ui::TBlockStarten handstart(&f);
        kavro::common::cDaten bild;
        bild.DatenID = 5000 + von / 1000;
        bild.Neu = true;
        bild.Name = ex::StandardbildName(z.Player[0].Nr);
        bild.Grafik = true;
        bild.Speichern();
        ex::Auftraege().ListeLeeren();
        ex::Plan().PlaySCRErstellt();
        z.Player[0].Standardbild = 0;
        z.Player[0].Typ = kavro::common::TPlayerTyp::P_H264_MPEG1;
        ASSERT_EQ(ex::StandardbilderAusArrayInDatenXML(), 1);
        z.Player[0].Standardbild = bild.DatenID;

        f.SprachEinstellung(nach);
        const auto t = [nach](int nr) { return QString::fromStdString(texts::GetTextSprache(nr, nach)); };
        // The block menu.
        QAction* eigenschaften = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* katalog = qobject_cast<kavro::planner::catalogue::ui::TBlockHinzufuegen*>(w);
            if (!katalog)
                katalog = w->findChild<kavro::planner::catalogue::ui::TBlockHinzufuegen*>();
            if (katalog && katalog->popBlock)
                for (QAction* a : katalog->popBlock->actions())
                    if (a->objectName() == QStringLiteral("popEigenschaften"))
                        eigenschaften = a;
        }
        ASSERT_NE(eigenschaften, nullptr);
        EXPECT_EQ(eigenschaften->text(), t(1091));
        // The manual block start.
        EXPECT_EQ(handstart.windowTitle(), t(61));
        EXPECT_EQ(handstart.GroupBox1->title(), t(793));
        EXPECT_EQ(handstart.optStartClipende->text(), t(742));
        // The settings dialog's send options.
        const auto* seite = m_anwendung->einstellungen()->Sendeplan;
        EXPECT_EQ(seite->grpSendenAenderungen->title(), t(842));
        EXPECT_EQ(seite->chkSendenIgnorieren->text(), t(846));
        EXPECT_EQ(seite->chkSendenAuto->text(), t(807));
        QStringList beschriftungen;
        for (const QLabel* l : seite->grpSendenAenderungen->findChildren<QLabel*>())
            beschriftungen << l->text();
        EXPECT_TRUE(beschriftungen.contains(t(113))) << beschriftungen.join('|').toStdString();
        // The queued job and the reason to send.
        ASSERT_EQ(ex::Auftraege().Anzahl(), 1);
        const ex::AuftragsZeile& zeile = ex::Auftraege().Zeile(1);
        EXPECT_EQ(zeile.Zellen[ex::Spalte::Status], texts::GetTextSprache(2552, nach));
        EXPECT_EQ(zeile.Zellen[ex::Spalte::Name], ex::StandardbildName(z.Player[0].Nr, nach, 2242));
        EXPECT_EQ(ex::Plan().sSendenGrundCaption, texts::GetTextSprache(1295, nach));
        // The standard picture the program named.
        kavro::common::cDaten gelesen;
        ASSERT_TRUE(gelesen.LadenDatenID(bild.DatenID));
        EXPECT_EQ(gelesen.Name, ex::StandardbildName(z.Player[0].Nr, nach));
    }
}

// A language switch with no plan open, before any plan was opened and after
// one was closed, chosen where the operator chooses it (the settings
// dialog's program page), renames what the window shows and asks nothing of
// the plan's tables (none are loaded): no box, the caption and the plan
// panel's title in the new language.
TEST_F(HauptfensterTest, ALanguageSwitchWithoutAPlanShowsNoBox)
{
    using kavro::planner::settings::ui::TGeraeteKonfiguration;
    for (const bool vorherOffen : {false, true}) {
        SCOPED_TRACE(vorherOffen ? "after a plan was closed" : "no plan opened yet");
        // The view with both catalogues shown, as a first start lays it out.
        einrichten(einPlayer(), kFreiesGeraet, "M");
        TfSendeliste& f = starten(true);
        if (vorherOffen) {
            ASSERT_NO_FATAL_FAILURE(oeffnen(f));
            f.menVerbindungTrennen->trigger();  // "Sendeplan schließen"
        }
        ASSERT_FALSE(kavro::exchange::Plan().bPlanOffen);
        TGeraeteKonfiguration* d = m_anwendung->einstellungen();
        ASSERT_NE(d, nullptr);
        boxen.clear();
        for (const int offset : {texts::kOffsetEnglisch, texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
            bool gewaehlt = false;
            QTimer::singleShot(0, [&] {
                QAbstractButton* wahl = offset == texts::kOffsetEnglisch ? static_cast<QAbstractButton*>(d->RadioButton2)
                                                                         : d->RadioButton1;
                // The program page is the one holding the choice.
                for (int s = 0; s < d->PageControl1->count(); ++s)
                    if (d->PageControl1->widget(s)->isAncestorOf(wahl))
                        d->PageControl1->setCurrentIndex(s);
                gewaehlt = kavro::testsupport::AngebotenKlicken(wahl);
                d->close();
            });
            f.menGeraetKonfiguration->trigger();
            QCoreApplication::processEvents();
            ASSERT_TRUE(gewaehlt) << "offset " << offset;
            EXPECT_EQ(texts::SprachOffset(), offset);
            EXPECT_EQ(boxenText(), "") << "offset " << offset;
            EXPECT_EQ(f.windowTitle().toStdString(), texts::GetTextSprache(343, offset));
            EXPECT_EQ(f.Label9->text().toStdString(), texts::GetTextSprache(8960, offset));
        }
        EXPECT_FALSE(kavro::exchange::Plan().bPlanOffen);
        TearDown();
        SetUp();
    }
}

// The folders the program named itself ("Kanalbild" / "Channel picture",
// where "Kanalbilder erzeugen" puts its pictures) are renamed by a switch
// and shown so at once in the file catalogue, while a folder the operator
// named keeps its name; the channel pictures then find their folder under
// its new name instead of making a second one.
TEST_F(HauptfensterTest, ALanguageSwitchRenamesTheFoldersTheProgramNamed)
{
    namespace catalogue = kavro::planner::catalogue;
    einrichten(einPlayer(), kFreiesGeraet);
    TfSendeliste& f = starten();
    oeffnen(f);
    catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* k = qobject_cast<catalogue::ui::TBlockHinzufuegen*>(w))
            katalog = k;
    ASSERT_NE(katalog, nullptr);
    QAction* dateiAnsicht = f.findChild<QAction*>("DateiKatalog1");
    ASSERT_NE(dateiAnsicht, nullptr);
    if (!dateiAnsicht->isChecked())
        dateiAnsicht->trigger();
    ASSERT_TRUE(dateiAnsicht->isChecked());

    // Made in German: the channel-picture folder and one of the operator's.
    ASSERT_EQ(texts::SprachOffset(), texts::kOffsetDeutsch);
    const weekplan::KanalbildZiel ziel = weekplan::KanalbildZielErmitteln(0, 0);
    ASSERT_TRUE(ziel.VerzeichnisNeu);
    kavro::common::cVerzeichnis eigenes;
    eigenes.Neu = true;
    eigenes.Name = "Kanalbild alt";
    ASSERT_EQ(eigenes.Speichern(), 1);
    kavro::planner::Katalog().DateiKatalogAktualisieren();

    const auto ordnerZeile = [&](std::int32_t id) {
        const catalogue::Katalog& k = katalog->katalog;
        const int zeile = k.KopfzeileSuchen(id, false);
        return zeile > 0 ? k.grdGrafik.Cell(catalogue::TabelleGrafik.ColName, zeile) : std::string("(no row)");
    };
    const auto gespeichert = [](std::int32_t id) {
        kavro::common::cVerzeichnis v;
        return v.LadenVerzeichnisID(id) == id ? v.Name : std::string("(no record)");
    };
    for (const int offset : {texts::kOffsetEnglisch, texts::kOffsetDeutsch}) {
        SCOPED_TRACE(offset == texts::kOffsetEnglisch ? "to English" : "to German");
        f.SprachEinstellung(offset);
        QCoreApplication::processEvents();
        const std::string name = texts::GetTextSprache(1370, offset);
        EXPECT_EQ(ordnerZeile(ziel.VerzeichnisID), name);
        EXPECT_EQ(gespeichert(ziel.VerzeichnisID), name);
        EXPECT_EQ(ordnerZeile(eigenes.VerzeichnisID), "Kanalbild alt");
        EXPECT_EQ(gespeichert(eigenes.VerzeichnisID), "Kanalbild alt");
        const weekplan::KanalbildZiel wieder = weekplan::KanalbildZielErmitteln(0, 0);
        EXPECT_EQ(wieder.VerzeichnisID, ziel.VerzeichnisID);
        EXPECT_FALSE(wieder.VerzeichnisNeu);
    }
}

// A language setting the program does not know ("0" where "Deutsch" was
// meant) keeps the language the start set up, and the program shows it as
// chosen: the settings tick it, the picture buttons have their hints and
// the texts the program keeps (the encoder inputs' codes) are read.
TEST_F(HauptfensterTest, AnUnknownLanguageSettingKeepsTheLanguageTickedAndApplied)
{
    for (const int offset : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
        SCOPED_TRACE(offset);
        einrichten(einPlayer(), kFreiesGeraet);
        ASSERT_TRUE(kavro::platform::IniFile(m_installation / "Data" / (kavro::common::PcUser() + ".ini"))
                        .writeString("Einstellungen", "Sprache", "0"));
        texts::SprachOffsetSetzen(offset);
        texts::PVariablen = {};
        TfSendeliste& f = starten();
        EXPECT_EQ(texts::SprachOffset(), offset);
        EXPECT_EQ(m_anwendung->einstellungen()->RadioButton1->isChecked(), offset == texts::kOffsetDeutsch);
        EXPECT_EQ(m_anwendung->einstellungen()->RadioButton2->isChecked(), offset == texts::kOffsetEnglisch);
        EXPECT_EQ(f.Image2->toolTip().toStdString(), text(887));
        EXPECT_EQ(texts::PVariablen.EncA, text(1967));
        beenden();
        zustandLeeren();
    }
    texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}

#include "HauptfensterTest.moc"
