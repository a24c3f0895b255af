// The main window's view area offscreen: the view modes with the catalogue's
// and transfer window's panels docked by stand-ins, a splitter dragged with
// synthesized mouse events, the transfer view's height, the close buttons,
// and the language switch of the window and an open dialog.
#include "planner/weekplan/ui/TfSendeliste.h"

#include "common/ProgrammPfade.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/PlanZustand.h"
#include "planner/EinstellungsDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/HauptfensterDienste.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/WochenplanTabellen.h"
#include "planner/weekplan/ui/EinstellungsBoxen.h"
#include "platform/IniFile.h"
#include "platform/TempDir.h"
#include "support/planner/NahtRekorder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using kavro::planner::weekplan::ui::TfSendeliste;
using kavro::platform::IniFile;
using kavro::platform::test::TempDir;
namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace wp = kavro::planner::weekplan;

namespace {

class AnsichtenFensterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HOME", m_home.path().c_str(), 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        ASSERT_FALSE(kavro::common::PfadeEinrichten(m_programm.path(), kavro::common::Zustand().pfad));
        texts::BoxPresenterSetzen([this](const texts::BoxAnfrage& a) {
            boxen.push_back(a);
            return texts::BoxAntwort{texts::kIdOk, false};
        });
        // The neighbours dock a panel of the view's name into the host.
        kavro::planner::Katalog().PanelAndocken = [](const std::string& name, QWidget* host) {
            auto* l = new QVBoxLayout(host);
            auto* p = new QWidget(host);
            p->setObjectName(QString::fromStdString(name));
            l->addWidget(p);
        };
        kavro::planner::Transfer().PanelAndocken = [](QWidget* host) {
            auto* p = new QWidget(host);
            p->setObjectName("PanelDateiUebertragung");
        };
    }
    void TearDown() override
    {
        if (m_fenster)
            m_fenster->close();
        m_fenster.reset();
        texts::BoxPresenterSetzen(nullptr);
        texts::MeldungenErlaubtSetzen(false);
        texts::SprachOffsetSetzen(texts::kOffsetDeutsch);
        kavro::common::Zustand().reset();
        kavro::exchange::Plan().reset();
    }

    void anzeige(const std::string& key, const std::string& wert)
    {
        ASSERT_TRUE(IniFile(kavro::common::BenutzerIniDatei(kavro::common::Zustand().pfad))
                        .writeString("Anzeige", key, wert)
                        .ok());
    }
    std::string anzeigeWert(const std::string& key)
    {
        return IniFile(kavro::common::BenutzerIniDatei(kavro::common::Zustand().pfad))
            .readString("Anzeige", key, "<fehlt>");
    }
    TfSendeliste& starten()
    {
        m_fenster = std::make_unique<TfSendeliste>();
        m_fenster->setWindowState(Qt::WindowNoState);
        m_fenster->setGeometry(0, 0, 1900, 1000);
        m_fenster->show();
        QCoreApplication::processEvents();
        // A plan is open, so applying a mode opens none.
        kavro::exchange::Plan().bPlanOffen = true;
        return *m_fenster;
    }
    std::set<int> sichtbar(const TfSendeliste& f)
    {
        std::set<int> s;
        for (std::size_t i = 0; i < f.PanelArray.size(); ++i)
            if (f.PanelArray[i].panel->isVisible())
                s.insert(static_cast<int>(i));
        return s;
    }
    QWidget* splitter(const TfSendeliste& f, int eintrag)
    {
        for (QWidget* s : f.PanelSplitter())
            if (s->objectName() == QStringLiteral("APanelSplitter%1").arg(eintrag))
                return s;
        return nullptr;
    }

    TempDir m_programm;
    TempDir m_home;
    kavro::test::NahtRekorder naht;
    std::vector<texts::BoxAnfrage> boxen;
    std::unique_ptr<TfSendeliste> m_fenster;
};

}  // namespace

TEST_F(AnsichtenFensterTest, ViewModesShowTheirPanels)
{
    anzeige("PanelKatalogArbeitsplatz", "0");  // Individuell without the workstation
    TfSendeliste& f = starten();
    ASSERT_TRUE(f.PanelArray[wp::PanelBlock].vorhanden);
    ASSERT_TRUE(f.PanelArray[wp::PanelUebertragung].vorhanden);
    using W = std::set<int>;
    const struct
    {
        char buchstabe;
        W panels;
    } faelle[] = {
        {'I', {wp::PanelArbeitsplatz, wp::PanelDatei, wp::PanelBlock, wp::PanelUebertragung}},
        {'R', {wp::PanelBlock, wp::PanelSendePlan, wp::PanelSendeStatus, wp::PanelUebertragung}},
        {'M', {wp::PanelDatei, wp::PanelBlock, wp::PanelSendePlan, wp::PanelSendeStatus, wp::PanelUebertragung}},
        {'X', {0, 1, 2, 3, 4, 5}},
    };
    // Import is the mode ticked at start: its status switch is stored by
    // every mode applied after it (here by "R"), so it comes first.
    for (const auto& fall : faelle) {
        f.AnsichtAnwenden(fall.buchstabe);
        EXPECT_EQ(sichtbar(f), fall.panels) << fall.buchstabe;
        for (std::size_t i = 0; i < f.PanelAnsichten.size(); ++i)
            EXPECT_EQ(f.PanelAnsichten[i]->isChecked(), fall.panels.count(static_cast<int>(i)) > 0)
                << fall.buchstabe << i;
    }
    // "M" and "X" leave the plan off while its entry is disabled.
    f.PanelAnsichten[wp::PanelSendePlan]->setEnabled(false);
    f.AnsichtAnwenden('X');
    EXPECT_EQ(sichtbar(f).count(wp::PanelSendePlan), 0u);
    EXPECT_TRUE(boxen.empty());
}

// The calendar picture of the right bar and "Kataloge" show the catalogue's
// panels docked in this window (view Individuell): its own window holds none
// of them. Pressed again, the picture shows every view.
TEST_F(AnsichtenFensterTest, TheBlockPlanButtonShowsTheDockedCatalogues)
{
    TfSendeliste& f = starten();
    f.AnsichtAnwenden('R');
    ASSERT_EQ(sichtbar(f).count(wp::PanelDatei), 0u);
    struct Fall
    {
        const char* name;
        std::function<void()> druecken;
        char ansicht;
        std::set<int> panels;
    };
    const Fall faelle[] = {
        {"picture", [&] { f.Image4->click(); }, 'M',
         {wp::PanelDatei, wp::PanelBlock, wp::PanelArbeitsplatz, wp::PanelSendePlan, wp::PanelSendeStatus,
          wp::PanelUebertragung}},
        {"picture again", [&] { f.Image4->click(); }, 'X', {0, 1, 2, 3, 4, 5}},
        {"menu", [&] { f.menBlock->trigger(); }, 'X', {0, 1, 2, 3, 4, 5}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        fall.druecken();
        EXPECT_EQ(f.AktuelleAnsicht, fall.ansicht);
        EXPECT_EQ(sichtbar(f), fall.panels);
        for (int panel : {wp::PanelBlock, wp::PanelDatei})
            EXPECT_TRUE(f.PanelArray[static_cast<std::size_t>(panel)]
                            .panel->findChild<QWidget*>(QString::fromStdString(f.PanelArray[static_cast<std::size_t>(panel)].Name))
                            ->isVisible());
    }
    EXPECT_TRUE(boxen.empty());
}

// The week-plan box is the player buttons' model and never shows in the top
// bar; with no plan open the status header follows a change of language.
TEST_F(AnsichtenFensterTest, TheWeekPlanBoxStaysHiddenAndTheStatusHeaderFollowsTheLanguage)
{
    TfSendeliste& f = starten();
    kavro::exchange::Plan().bPlanOffen = false;
    EXPECT_FALSE(f.cmbWochenplan->isVisible());
    EXPECT_FALSE(f.cmbWochenplan->isVisibleTo(f.pTopLeft));
    const struct
    {
        int offset;
        const char* kopf;
    } faelle[] = {{texts::kOffsetEnglisch, "Broadcast register"}, {texts::kOffsetDeutsch, "Senderegister"}};
    for (const auto& fall : faelle) {
        f.SprachEinstellung(fall.offset);
        EXPECT_EQ(f.lblBlockJetzt->text().toStdString(), fall.kopf);
        EXPECT_FALSE(f.cmbWochenplan->isVisible());
    }
    // An open plan's header is its poll's, not the language switch's.
    kavro::exchange::Plan().bPlanOffen = true;
    f.lblBlockJetzt->setText("Senderegister: Nachrichten");
    f.SprachEinstellung(texts::kOffsetEnglisch);
    EXPECT_EQ(f.lblBlockJetzt->text().toStdString(), "Senderegister: Nachrichten");
}

// "Sendestatus" (F12) tells the day grids whether the status list is shown
// and rebuilds them in place; showing a view does not mark the play script
// outdated.
TEST_F(AnsichtenFensterTest, TheStatusViewRebuildsTheDayGridsWithItsState)
{
    TfSendeliste& f = starten();
    int wochenplanGelesen = 0;
    kavro::planner::Hauptfenster().SendeplanVerfuegbar = [] { return true; };
    kavro::planner::Hauptfenster().WochenplanWahl = [&] {
        ++wochenplanGelesen;
        return kavro::planner::Wochenplanwahl{};
    };
    kavro::common::Zustand().oKavro.SendeplanBearbeiten = true;
    wp::Ansicht().SendeplanAngezeigt = true;
    const bool vorher = f.PanelAnsichten[wp::PanelSendeStatus]->isChecked();
    kavro::exchange::Plan().bPlaySCRVeraltet = false;

    // Each toggle rebuilds the grids once; showing the list also asks the
    // device what the chosen player plays, which reads the choice once more.
    const int gezeigt = 1, versteckt = 0;
    f.PanelAnsichten[wp::PanelSendeStatus]->trigger();
    EXPECT_EQ(wp::Ansicht().SendestatusAngezeigt, !vorher);
    const int erstes = 1 + (vorher ? versteckt : gezeigt);
    EXPECT_EQ(wochenplanGelesen, erstes);
    EXPECT_FALSE(kavro::exchange::Plan().bPlaySCRVeraltet);
    f.PanelAnsichten[wp::PanelSendeStatus]->trigger();
    EXPECT_EQ(wp::Ansicht().SendestatusAngezeigt, vorher);
    EXPECT_EQ(wochenplanGelesen, erstes + 1 + (vorher ? gezeigt : versteckt));
    EXPECT_FALSE(kavro::exchange::Plan().bPlaySCRVeraltet);
    kavro::planner::Hauptfenster().SendeplanVerfuegbar = nullptr;
    kavro::planner::Hauptfenster().WochenplanWahl = nullptr;
    wp::WochenplanModell().TagesGridsFreigeben();
}

TEST_F(AnsichtenFensterTest, DraggingASplitterMovesItsTwoPanelsAndStoresTheirWidths)
{
    anzeige("PanelSendeStatus_Redaktion", "0");
    TfSendeliste& f = starten();
    f.AnsichtAnwenden('R');  // block catalogue | plan, transfer below
    QWidget* block = f.PanelArray[wp::PanelBlock].panel;
    QWidget* plan = f.PanelArray[wp::PanelSendePlan].panel;
    const int blockVorher = block->width();
    const int planVorher = plan->width();
    QWidget* balken = splitter(f, wp::PanelSendePlan);
    ASSERT_NE(balken, nullptr);
    EXPECT_EQ(balken->width(), 6);
    EXPECT_EQ(balken->x(), block->geometry().right() + 1);
    EXPECT_EQ(plan->x(), balken->x() + 6);

    QTest::mousePress(balken, Qt::LeftButton, {}, QPoint(0, 10));
    QTest::mouseRelease(balken, Qt::LeftButton, {}, QPoint(40, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(block->width(), blockVorher + 40);
    EXPECT_EQ(plan->width(), planVorher - 40);
    EXPECT_EQ(plan->x(), block->geometry().right() + 1 + 6);
    EXPECT_EQ(anzeigeWert("Breite_R_PanelKatalogBlock"), std::to_string(blockVorher + 40));
    EXPECT_EQ(anzeigeWert("Breite_R_PanelSendePlan"), std::to_string(planVorher - 40));

    // The bar above the transfer view: 30 pixels up makes it 30 taller.
    QWidget* transfer = f.PanelArray[wp::PanelUebertragung].panel;
    const int hoeheVorher = transfer->height();
    QWidget* oben = splitter(f, wp::PanelUebertragung);
    ASSERT_NE(oben, nullptr);
    EXPECT_EQ(oben->height(), 6);
    EXPECT_EQ(oben->geometry().bottom() + 1, transfer->y());
    QTest::mousePress(oben, Qt::LeftButton, {}, QPoint(10, 0));
    QTest::mouseRelease(oben, Qt::LeftButton, {}, QPoint(10, -30));
    QCoreApplication::processEvents();
    EXPECT_EQ(transfer->height(), hoeheVorher + 30);
    EXPECT_EQ(anzeigeWert("HoeheDateienUebertragen"), std::to_string(hoeheVorher + 30));
    EXPECT_EQ(plan->geometry().bottom() + 1 + 6, transfer->y());
}

TEST_F(AnsichtenFensterTest, TransferHeightIsLimitedAndClosingThePlanLetsTheOthersFill)
{
    anzeige("HoeheDateienUebertragen", "5000");
    TfSendeliste& f = starten();
    f.AnsichtAnwenden('X');
    const int flaeche = f.Panel123->height();
    QWidget* transfer = f.PanelArray[wp::PanelUebertragung].panel;
    EXPECT_EQ(transfer->height(), flaeche - 200);
    EXPECT_EQ(transfer->y(), 200);
    EXPECT_EQ(transfer->width(), f.Panel123->width());

    QTest::mouseClick(f.btnSendeplanClose, Qt::LeftButton);
    EXPECT_FALSE(f.PanelAnsichten[wp::PanelSendePlan]->isChecked());
    EXPECT_FALSE(f.PanelSendePlan->isVisible());
    // The last top-row view reaches the right edge.
    EXPECT_EQ(f.PanelSendeStatus->geometry().right() + 1, f.Panel123->width());

    // With nothing in the top row, the transfer view takes the whole area.
    for (int i : {0, 1, 2, 4})
        f.PanelAnsichten[static_cast<std::size_t>(i)]->trigger();
    EXPECT_EQ(transfer->geometry(), QRect(0, 0, f.Panel123->width(), flaeche));
    EXPECT_TRUE(f.PanelSplitter().empty());
}

TEST_F(AnsichtenFensterTest, SwitchingToEnglishRecaptionsTheWindowAndOpenDialogs)
{
    TfSendeliste& f = starten();
    QDialog dialog(&f);
    auto* label = new QLabel(&dialog);
    texts::ui::textTagSetzen(label, 1332);
    label->setText(QString::fromStdString(texts::GetTextSprache(1332)));
    dialog.show();

    f.SprachEinstellung(texts::kOffsetEnglisch);
    EXPECT_EQ(f.windowTitle().toStdString(), "Kavro - Scheduler");
    EXPECT_EQ(f.menProgramm->title().toStdString(), "Program");
    EXPECT_EQ(label->text().toStdString(), "Internal audio");
    EXPECT_EQ(f.imgHolen->toolTip().toStdString(), texts::GetTextSprache(425));
    EXPECT_EQ(f.iSprachIndex, 1);

    kavro::common::Zustand().oKavro.Wiederherstellung = true;
    f.SprachEinstellung(texts::kOffsetDeutsch);
    EXPECT_EQ(f.windowTitle().toStdString(), "Kavro - Sendeplan [Wiederhergestellt]");
    EXPECT_EQ(label->text().toStdString(), "Audio intern");
    // Day headers: the long names where they fit, else the short ones.
    for (QLabel* titel : f.TagesTitel) {
        const bool kurz = f.KurzeTagesnamen(titel->width());
        EXPECT_EQ(titel->text().size() <= 2, kurz) << titel->text().toStdString();
    }
    EXPECT_TRUE(f.KurzeTagesnamen(5));
    EXPECT_FALSE(f.KurzeTagesnamen(2000));
}

TEST_F(AnsichtenFensterTest, SettingsBoxesAreCopiedFilledByNameAndFlowed)
{
    int gebaut = 0;
    kavro::planner::Einstellungen().VorlageBauen = [&gebaut](QWidget* eltern) {
        ++gebaut;
        auto* box = new QGroupBox(eltern);
        texts::ui::textTagSetzen(box, 2333);
        box->setGeometry(10, 20, 100, 60);
        auto* farbe = new QFrame(box);
        farbe->setObjectName("panFarbeRand");
        auto* breite = new QLineEdit(box);
        breite->setObjectName("edtBreiteKanalbild");
        auto* zeit = new QLineEdit(box);
        zeit->setObjectName("FramesEingabe1");
        auto* haken = new QCheckBox(QStringLiteral("Vorschau-Bilder anlegen und speichern"), box);
        haken->setObjectName("chkThumbnailSpeichern");
        haken->move(5, 30);
        return box;
    };
    QWidget container;
    container.setObjectName("panBoxen");
    container.resize(300, 400);
    QLineEdit keinContainer;
    EXPECT_EQ(wp::ui::GroupBoxKopieren(&keinContainer), nullptr);
    EXPECT_EQ(gebaut, 0);

    QGroupBox* a = wp::ui::GroupBoxKopieren(&container);
    QGroupBox* b = wp::ui::GroupBoxKopieren(&container, 100, 200);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->objectName(), "panBoxen15_25");  // the template's place + 5
    EXPECT_EQ(b->objectName(), "panBoxen205_105");
    EXPECT_EQ(b->pos(), QPoint(205, 105));
    EXPECT_EQ(texts::ui::textTag(b), 2333);

    wp::ui::WertInBoxenSetzen({a, b}, "edtBreiteKanalbild", 720);
    wp::ui::WertInBoxenSetzen({a, b}, "FramesEingabe1", 90061);  // 1 h 0 min 2 s 11 frames
    wp::ui::WertInBoxenSetzen({a, b}, "chkThumbnailSpeichern", 1);
    wp::ui::WertInBoxenSetzen({b}, "panFarbeRand", 0x0000FF);  // red as 0x00BBGGRR
    for (QGroupBox* box : {a, b}) {
        EXPECT_EQ(box->findChild<QLineEdit*>("edtBreiteKanalbild")->text(), "720");
        EXPECT_EQ(box->findChild<QLineEdit*>("FramesEingabe1")->text(), "01:00:02:11");
        EXPECT_TRUE(box->findChild<QCheckBox*>("chkThumbnailSpeichern")->isChecked());
    }
    EXPECT_EQ(b->findChild<QFrame*>("panFarbeRand")->palette().color(QPalette::Window), QColor(255, 0, 0));

    // The boxes grow to their check box's caption and flow in the 300 pixels.
    const int hoehe = wp::ui::GruppenboxenAnordnen({a, b}, a);
    QCheckBox* haken = a->findChild<QCheckBox*>("chkThumbnailSpeichern");
    EXPECT_EQ(haken->width(), a->fontMetrics().horizontalAdvance(haken->text()) + 20);
    EXPECT_GE(a->width(), haken->geometry().right() + 10);
    EXPECT_EQ(a->pos(), QPoint(0, 0));
    const QPoint erwartet = a->width() + 5 + b->width() > 300 ? QPoint(5, a->height() + 5) : QPoint(a->width() + 5, 0);
    EXPECT_EQ(b->pos(), erwartet);
    EXPECT_EQ(hoehe, b->geometry().bottom() + 1 + 5);
}

TEST_F(AnsichtenFensterTest, AModeAppliedWithNoPlanOpenOpensTheChosenDevicesPlan)
{
    anzeige("Ansicht", "R");
    TfSendeliste& f = starten();
    // Applied once during the start: nothing was opened then.
    EXPECT_TRUE(boxen.empty());
    EXPECT_TRUE(f.menAnsichtRedaktion->isChecked());

    kavro::exchange::Plan().bPlanOffen = false;
    f.menAnsichtImport->trigger();
    // No device is chosen: the opening says so.
    ASSERT_EQ(boxen.size(), 1u);
    EXPECT_EQ(boxen[0].text, texts::GetTextSprache(1279));
    // The mode entry ticked at start keeps its tick.
    EXPECT_TRUE(f.menAnsichtRedaktion->isChecked());
    EXPECT_FALSE(f.menAnsichtImport->isChecked());
    EXPECT_EQ(f.AktuelleAnsicht, 'I');
}
