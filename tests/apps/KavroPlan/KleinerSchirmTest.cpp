// The main window on a small screen (1280 x 720 or 1366 x 768, one program
// each), as a newcomer meets it: the whole
// program (the windows the start-up makes, wired as the program wires them)
// on the installation "./kavro run" lays out (the device "Demo" with its
// demo content on the simulated device), offscreen on a screen of that size,
// in German and in English. A first start fills the screen; in every view
// mode no caption is cut (labels, buttons, titles of the docked views, column
// titles, the workstation's folder tree) and the zoom box shows its zoom; the
// status view switched off and on with F12 comes back at a usable width. The
// settings dialog fits the screen, also its device page after a language
// switch and "Neu".
#include "support/AbgeschnitteneTexte.h"
#include "DemoGeraetFixture.h"

#include "common/texts/Sprache.h"
#include "exchange/PlanZustand.h"
#include "planner/HauptfensterDienste.h"
#include "planner/catalogue/ui/ArbeitsplatzPanel.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/settings/ui/TGeraeteKonfiguration.h"
#include "planner/weekplan/Ansichten.h"
#include "planner/weekplan/PanelAnordnung.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "platform/Process.h"
#include "support/fakecoder/FakeCoder.h"
#include "support/fakecoder/FakeState.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QLineEdit>
#include <QGroupBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace kavro::kavroplan::test {
namespace {

namespace fs = std::filesystem;
using planner::catalogue::ui::TBlockHinzufuegen;
namespace weekplan = planner::weekplan;

constexpr int kBreite = KAVRO_SCHIRM_BREITE;
constexpr int kHoehe = KAVRO_SCHIRM_HOEHE;

// Before any QApplication: the offscreen platform gets one screen of that
// size without window frames (its configuration file lives as long as the
// test program).
const bool kSchirmEingestellt = [] {
    char muster[] = "/tmp/kavro-schirm-XXXXXX";
    const int fd = ::mkstemp(muster);
    if (fd < 0)
        return false;
    ::close(fd);
    std::ofstream(muster) << R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false, "screens": [)"
                          << R"({"name": "Klein", "x": 0, "y": 0, "width": )" << kBreite << R"(, "height": )"
                          << kHoehe << R"(, "logicalDpi": 96,)" << R"( "logicalBaseDpi": 96, "dpr": 1}]})";
    static const std::string datei = muster;
    std::atexit([] { std::remove(datei.c_str()); });
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + datei).c_str(), 1);
    return true;
}();

std::string rechteck(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// The controls of a settings page out of sight: a page that scrolls
// sideways, and a control whose rectangle leaves the page's visible area
// sideways (downwards the page may scroll).
std::vector<std::string> seiteAusserSicht(QWidget& seite)
{
    std::vector<std::string> funde;
    for (const QScrollArea* rollen : seite.findChildren<QScrollArea*>()) {
        if (!rollen->isVisibleTo(&seite) || qobject_cast<const QAbstractItemView*>(rollen))
            continue;
        if (rollen->horizontalScrollBar()->maximum() > 0)
            funde.push_back(rollen->objectName().toStdString() + " scrolls sideways by " +
                            std::to_string(rollen->horizontalScrollBar()->maximum()) + " px");
    }
    // Group titles are captions too.
    for (const QGroupBox* g : seite.findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(&seite) || g->title().isEmpty())
            continue;
        const int noetig = g->fontMetrics().horizontalAdvance(g->title()) + 12;
        if (noetig > g->width())
            funde.push_back("QGroupBox " + g->objectName().toStdString() + ": \"" + g->title().toStdString() +
                            "\" needs " + std::to_string(noetig) + " px, has " + std::to_string(g->width()));
    }
    const QRect sicht(seite.mapToGlobal(QPoint(0, 0)), seite.size());
    for (const QWidget* w : seite.findChildren<QWidget*>()) {
        const bool steuerelement = qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
                                   qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractItemView*>(w);
        if (!steuerelement || !w->isVisibleTo(&seite) || w->width() <= 0)
            continue;
        // Inside a grid's cell it is the grid's content.
        bool inGitter = false;
        for (const QWidget* p = w->parentWidget(); p && p != &seite; p = p->parentWidget())
            if (qobject_cast<const QAbstractItemView*>(p))
                inGitter = true;
        if (inGitter)
            continue;
        const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (r.left() < sicht.left() || r.right() > sicht.right())
            funde.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() +
                            " at " + rechteck(r) + " outside " + rechteck(sicht));
    }
    return funde;
}

// Grids whose title row (row 0, drawn bold) is cut or that show only one
// row below it.
std::vector<std::string> gitterZuKlein(QWidget& seite)
{
    std::vector<std::string> funde;
    for (const QTableWidget* g : seite.findChildren<QTableWidget*>()) {
        if (!g->isVisibleTo(&seite) || g->rowCount() == 0 || !g->isEnabled())
            continue;
        const std::string name = g->objectName().toStdString();
        for (int c = 0; c < g->columnCount(); ++c) {
            const QTableWidgetItem* kopf = g->item(0, c);
            if (!kopf || g->isColumnHidden(c) || kopf->text().isEmpty())
                continue;
            const int noetig = QFontMetrics(kopf->font()).horizontalAdvance(kopf->text()) + 6;
            if (noetig > g->columnWidth(c))
                funde.push_back(name + ": title \"" + kopf->text().toStdString() + "\" needs " +
                                std::to_string(noetig) + " px, has " + std::to_string(g->columnWidth(c)));
        }
        if (g->rowCount() > 1 && g->viewport()->height() < 3 * g->rowHeight(0))
            funde.push_back(name + " shows less than three rows (" + std::to_string(g->viewport()->height()) +
                            " px)");
    }
    return funde;
}

class KleinerSchirmTest : public DemoGeraetTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kSchirmEingestellt);
        ASSERT_NO_FATAL_FAILURE(demoGeraetStarten());
        PlanInstallation i = demoInstallation();
        i.sprache = GetParam();
        // The view of the start after a first close.
        i.einstellungen = "[Anzeige]\r\nAnsicht=M\r\n";
        einrichten(i);
    }

    // What the window shows cut, once its layout has settled.
    std::vector<std::string> abgeschnitten(TfSendeliste& f)
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The folder box holds the test's own long path: an input that scrolls.
        return testsupport::AbgeschnitteneTexte(f, {QStringLiteral("JamShellCombo1")});
    }

};

TEST_P(KleinerSchirmTest, AFirstStartFillsTheScreenAndNoCaptionIsCut)
{
    TfSendeliste& f = startenBisPlanOffen();
    const QRect frei = f.screen()->availableGeometry();
    ASSERT_EQ(frei, QRect(0, 0, kBreite, kHoehe));
    EXPECT_TRUE(f.isMaximized());
    EXPECT_EQ(f.geometry(), frei);

    const struct
    {
        const char* name;
        char ansicht;
    } ansichten[] = {{"Individuell", 'M'}, {"Redaktion", 'R'}, {"Import", 'I'}, {"all views", 'X'}};
    for (const auto& a : ansichten) {
        SCOPED_TRACE(a.name);
        f.AnsichtAnwenden(a.ansicht);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
        // The plan's zoom box shows its zoom.
        if (f.PanelSendePlan->isVisible()) {
            EXPECT_EQ(f.cmbZoom->currentText(), QStringLiteral("1"));
        }
        // Every view stands whole in the window: nothing to scroll to.
        EXPECT_LE(f.Panel123->width(), f.ScrollBox1->viewport()->width());
    }
}

// F12 switches the status view off and on: it comes back at a width that
// keeps its rows readable (at least its default 150 pixels; the views beside
// it stored the widths they stretched to meanwhile), and stays there however
// often it is switched.
TEST_P(KleinerSchirmTest, TheStatusViewComesBackAtAUsableWidth)
{
    TfSendeliste& f = startenBisPlanOffen();
    f.AnsichtAnwenden('M');
    QAction* status = f.PanelAnsichten[weekplan::PanelSendeStatus];
    ASSERT_TRUE(status->isChecked());
    const int mindest = weekplan::MindestBreite("PanelSendeStatus");
    ASSERT_EQ(mindest, 150);
    EXPECT_GE(f.PanelSendeStatus->width(), mindest);
    int erstesMal = 0;
    for (int mal = 1; mal <= 3; ++mal) {
        SCOPED_TRACE(mal);
        status->trigger();
        ASSERT_FALSE(f.PanelSendeStatus->isVisible());
        status->trigger();
        ASSERT_TRUE(f.PanelSendeStatus->isVisible());
        EXPECT_GE(f.PanelSendeStatus->width(), mindest);
        if (mal == 1)
            erstesMal = f.PanelSendeStatus->width();
        EXPECT_EQ(f.PanelSendeStatus->width(), erstesMal);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
    }
}

// The workstation's folder tree shows folder names at the first start, and
// at the next one, after a close that stored the panel's settings while the
// panel was not shown.
TEST_P(KleinerSchirmTest, TheFolderTreeShowsNamesAtTheFirstAndTheNextStart)
{
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        TfSendeliste& f = startenBisPlanOffen();
        f.AnsichtAnwenden('M');
        ASSERT_NE(m_katalog, nullptr);
        QTreeView* baum = m_katalog->panArbeitsplatz->jamOrdnerStruktur;
        ASSERT_TRUE(baum->isVisible());
        EXPECT_GE(baum->width(), 120);
        EXPECT_EQ(abgeschnitten(f), std::vector<std::string>{});
        // The top row in view is a folder: no blank rows above the names.
        EXPECT_TRUE(WartenBis([&] { return baum->indexAt(QPoint(1, 1)).isValid(); }));
        // The close stores the tree while the workstation is not shown.
        f.AnsichtAnwenden('R');
        beenden();
        zustandLeeren();
        m_katalog = nullptr;
    }
}

// The settings dialog on the small screen, with the plan open: the dialog
// stands whole on the screen, and on each of its pages every control is in
// sight without sideways scrolling (the page may scroll downwards), no
// caption is cut, and the send-plan grids show their title rows whole and
// more than one row.
TEST_P(KleinerSchirmTest, TheSettingsDialogFitsTheScreen)
{
    TfSendeliste& f = startenBisPlanOffen();
    planner::settings::ui::TGeraeteKonfiguration* d = m_anwendung->einstellungen();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> befunde;
    bool geprueft = false;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QRect frei = d->screen()->availableGeometry();
        if (!frei.contains(d->frameGeometry()))
            befunde.push_back("the dialog " + rechteck(d->frameGeometry()) + " leaves the screen");
        QTabWidget* seiten = d->PageControl1;
        for (int s = 0; s < seiten->count(); ++s) {
            if (!seiten->isTabEnabled(s))
                continue;
            seiten->setCurrentIndex(s);
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const std::string seite = seiten->tabText(s).toStdString();
            for (const std::string& b : seiteAusserSicht(*seiten->widget(s)))
                befunde.push_back(seite + ": " + b);
            for (const std::string& b : testsupport::AbgeschnitteneTexte(*seiten->widget(s)))
                befunde.push_back(seite + ": " + b);
            for (const std::string& b : gitterZuKlein(*seiten->widget(s)))
                befunde.push_back(seite + ": " + b);
        }
        // The buttons below the pages.
        for (const std::string& b : testsupport::AbgeschnitteneTexte(*d->Button1))
            befunde.push_back(b);
        geprueft = true;
        d->close();
    });
    f.menGeraetKonfiguration->trigger();
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(befunde, std::vector<std::string>{});
}

// The same after a switch to the other language (the dialog was made in the
// first one) and "Neu" pressed on the device page: the page does not scroll
// sideways, and "Neu", "Löschen", "Aktualisieren" and "Speichern" stand whole
// in the page's visible area, their captions not cut.
TEST_P(KleinerSchirmTest, TheDevicePageFitsAfterALanguageSwitchAndNeu)
{
    TfSendeliste& f = startenBisPlanOffen();
    planner::settings::ui::TGeraeteKonfiguration* d = m_anwendung->einstellungen();
    ASSERT_NE(d, nullptr);
    const int vorher = texts::SprachOffset();
    const int anders = vorher == texts::kOffsetDeutsch ? texts::kOffsetEnglisch : texts::kOffsetDeutsch;
    planner::Hauptfenster().SprachEinstellung(anders);
    std::vector<std::string> befunde;
    bool geprueft = false;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        d->PageControl1->setCurrentIndex(planner::settings::ui::TGeraeteKonfiguration::SeiteGeraet);
        d->btnNeu->click();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QWidget& seite = *d->PageControl1->widget(planner::settings::ui::TGeraeteKonfiguration::SeiteGeraet);
        for (const std::string& b : seiteAusserSicht(seite))
            befunde.push_back(b);
        for (const std::string& b : testsupport::AbgeschnitteneTexte(seite))
            befunde.push_back(b);
        // Each button lies inside what the page shows (no scrolling needed
        // to reach it) and shows its whole caption.
        const QRect sicht(seite.mapToGlobal(QPoint(0, 0)), seite.size());
        for (QPushButton* k : {d->btnNeu, d->btnLoeschen, d->btnFreierSpeicher, d->btnSpeichern}) {
            const QRect r(k->mapToGlobal(QPoint(0, 0)), k->size());
            if (!k->isVisible() || !sicht.contains(r))
                befunde.push_back(k->objectName().toStdString() + " at " + rechteck(r) + " not in sight " +
                                  rechteck(sicht));
            const int noetig = k->fontMetrics().horizontalAdvance(k->text()) + 8;
            if (noetig > k->width())
                befunde.push_back(k->objectName().toStdString() + ": \"" + k->text().toStdString() + "\" needs " +
                                  std::to_string(noetig) + " px, has " + std::to_string(k->width()));
        }
        geprueft = true;
        d->close();
    });
    f.menGeraetKonfiguration->trigger();
    planner::Hauptfenster().SprachEinstellung(vorher);
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(befunde, std::vector<std::string>{});
}

// The language chosen in the dialog while it shows (opened in one language
// with the plan open, the other ticked on its program page): the device page
// then fits as it does in a dialog opened in that language, no sideways
// scrolling, its grid titles and buttons whole and in sight.
TEST_P(KleinerSchirmTest, TheDevicePageFitsAfterALanguageChosenInTheDialog)
{
    TfSendeliste& f = startenBisPlanOffen();
    planner::settings::ui::TGeraeteKonfiguration* d = m_anwendung->einstellungen();
    ASSERT_NE(d, nullptr);
    const int vorher = texts::SprachOffset();
    const bool nachDeutsch = vorher == texts::kOffsetEnglisch;
    std::vector<std::string> befunde;
    bool geprueft = false;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QTabWidget* seiten = d->PageControl1;
        const int programm = seiten->indexOf([&] {
            QWidget* w = d->RadioButton1;
            while (w && w->parentWidget() && w->parentWidget()->parentWidget() != seiten)
                w = w->parentWidget();
            return w;
        }());
        if (programm < 0) {
            befunde.push_back("the language choice lies on no page");
        } else {
            seiten->setCurrentIndex(programm);
            QCoreApplication::processEvents();
            (nachDeutsch ? d->RadioButton1 : d->RadioButton2)->click();
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        if (texts::SprachOffset() == vorher)
            befunde.push_back("the language did not change");
        seiten->setCurrentIndex(planner::settings::ui::TGeraeteKonfiguration::SeiteGeraet);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QWidget& seite = *seiten->widget(planner::settings::ui::TGeraeteKonfiguration::SeiteGeraet);
        for (const std::string& b : seiteAusserSicht(seite))
            befunde.push_back(b);
        for (const std::string& b : testsupport::AbgeschnitteneTexte(seite))
            befunde.push_back(b);
        for (const std::string& b : gitterZuKlein(seite))
            befunde.push_back(b);
        const QRect sicht(seite.mapToGlobal(QPoint(0, 0)), seite.size());
        for (QPushButton* k : {d->btnNeu, d->btnLoeschen, d->btnFreierSpeicher, d->btnSpeichern}) {
            const QRect r(k->mapToGlobal(QPoint(0, 0)), k->size());
            if (!k->isVisible() || !sicht.contains(r))
                befunde.push_back(k->objectName().toStdString() + " at " + rechteck(r) + " not in sight " +
                                  rechteck(sicht));
        }
        const QRect frei = d->screen()->availableGeometry();
        if (!frei.contains(d->frameGeometry()))
            befunde.push_back("the dialog " + rechteck(d->frameGeometry()) + " leaves the screen");
        geprueft = true;
        d->close();
    });
    f.menGeraetKonfiguration->trigger();
    planner::Hauptfenster().SprachEinstellung(vorher);
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(befunde, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Sprachen, KleinerSchirmTest, ::testing::Values("Deutsch", "Englisch"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

}  // namespace
}  // namespace kavro::kavroplan::test
