/*
 * Runs the device maintenance operations from one modal dialog: it decides which buttons are
 * usable and hands the work to the Wartung functions together with m_tab. Reset and file deletion
 * finish inside their click handlers, which close the dialog on success. Clearing a device has a
 * second stage: the handler shows progress in a TLoeschen window, leaves the result there and
 * starts Timer1, which waits for the confirmation and then closes this dialog and, through Haken,
 * the settings dialog.
 */
#include "planner/settings/ui/TWartung.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/FirmwareGrenzen.h"
#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TLoeschen.h"
#include "planner/HauptfensterDienste.h"
#include "planner/settings/GeraeteTab.h"
#include "planner/settings/Wartung.h"

namespace kavro::planner::settings::ui {

namespace {

using exchange::Rufen;

// One flag for the whole program, not one for each dialog: FormShow() sets it and schliessen()
// clears it. It is false before the first dialog is shown.
bool& offen()
{
    static bool wert = false;
    return wert;
}

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

template <typename W>
W* getaggt(W* w, const char* name, int nr)
{
    w->setObjectName(name);
    texts::ui::textTagSetzen(w, nr);
    return w;
}

}  // namespace

bool TWartung::Offen() { return offen(); }

// `tab` is kept as a reference and used by the click handlers, so it has to outlive the dialog.
TWartung::TWartung(GeraeteTab& tab, QWidget* parent) : QDialog(parent), m_tab(tab)
{
    setObjectName("Wartung");
    setWindowTitle(text(1784));
    texts::ui::textTagSetzen(this, 1784);
    setModal(true);

    grpReset = getaggt(new QGroupBox(text(1044), this), "grpReset", 1044);
    btnReset = getaggt(new QPushButton(text(95), grpReset), "btnReset", 95);
    auto* warnReset = getaggt(new QLabel(text(1008), grpReset), "lblResetWarnung", 1008);
    warnReset->setStyleSheet("color: red");
    auto* r = new QVBoxLayout(grpReset);
    r->addWidget(getaggt(new QLabel(text(1007), grpReset), "lblReset", 1007));
    r->addWidget(warnReset);
    r->addWidget(btnReset);

    grpDaten = getaggt(new QGroupBox(text(1827), this), "grpDaten", 1827);
    chkXML = getaggt(new QCheckBox(text(1792), grpDaten), "chkXML", 1792);
    chkZTW = getaggt(new QCheckBox(text(1782), grpDaten), "chkZTW", 1782);
    btnSteuerdatenDel = getaggt(new QPushButton(text(1791), grpDaten), "btnSteuerdatenDel", 1791);
    // Both boxes start unticked, so nothing is chosen for deletion yet; chkXMLMouseUp() decides
    // from the first click on.
    btnSteuerdatenDel->setEnabled(false);
    auto* d = new QVBoxLayout(grpDaten);
    d->addWidget(chkXML);
    d->addWidget(chkZTW);
    d->addWidget(btnSteuerdatenDel);

    grpGeraetLeeren = getaggt(new QGroupBox(text(1785), this), "grpGeraetLeeren", 1785);
    lblGeraetLeeren = getaggt(new QLabel(text(1819), grpGeraetLeeren), "lblGeraetLeeren", 1819);
    lblGeraetLeeren->setStyleSheet("color: red");
    btnGeraetLeeren = getaggt(new QPushButton(text(1826), grpGeraetLeeren), "btnGeraetLeeren", 1826);
    auto* l = new QVBoxLayout(grpGeraetLeeren);
    l->addWidget(lblGeraetLeeren);
    l->addWidget(btnGeraetLeeren);

    // Kept hidden: the archive and backup entry points.
    grpArchiv = getaggt(new QGroupBox(text(1864), this), "grpArchiv", 1864);
    btnExport = getaggt(new QPushButton(text(713), grpArchiv), "btnExport", 713);
    btnRuecksichern = getaggt(new QPushButton(text(2389), grpArchiv), "btnRuecksichern", 2389);
    btnImport = getaggt(new QPushButton(text(714), grpArchiv), "btnImport", 714);
    // Hidden on its own as well as with its group, so showing grpArchiv alone would not bring this
    // button up.
    btnImport->hide();
    btnArchivAufGeraeti = getaggt(new QPushButton(text(715), grpArchiv), "btnArchivAufGeraeti", 715);
    btnArchivAufGeraeti->hide();
    lblGeraeteNr = new QLabel(grpArchiv);
    lblGeraeteNr->setObjectName("lblGeraeteNr");
    lblImportStatus = new QLabel(grpArchiv);
    lblImportStatus->setObjectName("lblImportStatus");
    auto* a = new QVBoxLayout(grpArchiv);
    auto* nr = new QHBoxLayout;
    nr->addWidget(getaggt(new QLabel(text(2554), grpArchiv), "lblGeraet", 2554));
    nr->addWidget(lblGeraeteNr, 1);
    a->addLayout(nr);
    // The casts give the braced list one element type; with mixed pointer types it could not be
    // deduced.
    for (QWidget* w : {static_cast<QWidget*>(btnExport), static_cast<QWidget*>(btnRuecksichern),
                       static_cast<QWidget*>(btnImport), static_cast<QWidget*>(btnArchivAufGeraeti),
                       static_cast<QWidget*>(lblImportStatus)})
        a->addWidget(w);
    grpArchiv->hide();
    grpSicherung = getaggt(new QGroupBox(text(1865), this), "grpSicherung", 1865);
    menRedSichern = getaggt(new QPushButton(text(1866), grpSicherung), "menRedSichern", 1866);
    btnRedWiederherstellen = getaggt(new QPushButton(text(1867), grpSicherung), "btnRedWiederherstellen", 1867);
    auto* s = new QVBoxLayout(grpSicherung);
    s->addWidget(menRedSichern);
    s->addWidget(btnRedWiederherstellen);
    grpSicherung->hide();

    btnClose = getaggt(new QPushButton(text(1882), this), "btnClose", 1882);
    auto* haupt = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(grpReset), static_cast<QWidget*>(grpDaten),
                       static_cast<QWidget*>(grpGeraetLeeren), static_cast<QWidget*>(grpArchiv),
                       static_cast<QWidget*>(grpSicherung)})
        haupt->addWidget(w);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(btnClose);
    haupt->addLayout(unten);

    // Only the interval is set here; btnGeraetLeerenClick() starts the timer once a result is on
    // show.
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(btnReset, &QPushButton::clicked, this, [this] { btnResetClick(); });
    // The clicked signal comes after the box has changed its state, so the handler shared by both
    // boxes reads the new ticks.
    connect(chkXML, &QCheckBox::clicked, this, [this] { chkXMLMouseUp(); });
    connect(chkZTW, &QCheckBox::clicked, this, [this] { chkXMLMouseUp(); });
    connect(btnSteuerdatenDel, &QPushButton::clicked, this, [this] { btnSteuerdatenDelClick(); });
    connect(btnGeraetLeeren, &QPushButton::clicked, this, [this] { btnGeraetLeerenClick(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnRuecksichern, &QPushButton::clicked, this, [this] { btnRuecksichernClick(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { btnImportClick(); });
    connect(btnArchivAufGeraeti, &QPushButton::clicked, this, [this] { btnArchivAufGeraetiClick(); });
    connect(menRedSichern, &QPushButton::clicked, this, [this] { menRedSichernClick(); });
    connect(btnRedWiederherstellen, &QPushButton::clicked, this, [this] { btnRedWiederherstellenClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
}

exchange::ui::TLoeschen* TWartung::Loeschen()
{
    if (!m_loeschen) {
        // Owned by this dialog, which runs modal: a window of any other
        // owner would be blocked by it, so that neither "OK" nor Return
        // reached the clearing window. It goes with the dialog.
        m_loeschen = new exchange::ui::TLoeschen(this);
        m_loeschen->setObjectName("Loeschen");
    }
    return m_loeschen;
}

// Worked out anew at each use, since the plan's open state and the device selection can change
// between calls.
bool TWartung::leerenMoeglich() const
{
    return GeraetLeerenMoeglich(exchange::Plan().bPlanOffen, AuswahlVirtuell(m_tab));
}

void TWartung::showEvent(QShowEvent* ereignis)
{
    QDialog::showEvent(ereignis);
    FormShow();
}

void TWartung::FormShow()
{
    offen() = true;
    btnReset->setEnabled(true);
    btnGeraetLeeren->setEnabled(leerenMoeglich());
}

void TWartung::schliessen()
{
    offen() = false;
    close();
}

void TWartung::btnResetClick()
{
    // Disabled for the duration, so that a second click cannot start another reset if events are
    // processed meanwhile.
    btnReset->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ResetErgebnis e = WartungReset(m_tab);
    QApplication::restoreOverrideCursor();
    btnReset->setEnabled(true);
    // A refused reset or a missing connection leaves the dialog open for another try; any other
    // result closes it.
    if (e == ResetErgebnis::Abgelehnt || e == ResetErgebnis::KeineVerbindung)
        return;
    schliessen();
}

void TWartung::chkXMLMouseUp()
{
    btnSteuerdatenDel->setEnabled(SteuerdatenLoeschenMoeglich(chkXML->isChecked(), chkZTW->isChecked()));
}

void TWartung::btnSteuerdatenDelClick()
{
    // Brings the button in line with the boxes first, so a direct call obeys the same rule as a
    // click.
    chkXMLMouseUp();
    if (!btnSteuerdatenDel->isEnabled())
        return;
    if (WartungSteuerdatenLoeschen(m_tab, chkXML->isChecked(), chkZTW->isChecked()))
        schliessen();
}

// WartungGeraetLeeren() does the work and drives the clearing window through the three callbacks.
// Without a result the button gets its earlier state back and this dialog stays; with one, the
// text remains on screen until Timer1Timer() sees it confirmed.
void TWartung::btnGeraetLeerenClick()
{
    exchange::ui::TLoeschen* box = Loeschen();
    LeerenAnzeige anzeige;
    // The lambdas copy the pointer, which stays valid throughout because the window is a child of
    // this dialog.
    anzeige.Oeffnen = [box](const std::string& titel, const std::string& knopf) {
        box->setWindowTitle(QString::fromStdString(titel));
        box->btnAbbrechen->setText(QString::fromStdString(knopf));
        box->show();
        // Nothing can be confirmed with this button while the work runs; it is released together
        // with the result.
        box->btnAbbrechen->setEnabled(false);
    };
    anzeige.Text = [box](const std::string& t) {
        box->lblText->setText(QString::fromStdString(t));
        // The work runs inside the click handler, so without this call the new text might not be
        // painted until the end. It lets input through as well, so the clearing button has to be
        // disabled beforehand.
        QApplication::processEvents();
    };
    anzeige.Schliessen = [box] { box->hide(); };
    const bool moeglich = leerenMoeglich();
    if (moeglich)
        btnGeraetLeeren->setEnabled(false);
    const std::optional<std::string> ergebnis =
        WartungGeraetLeeren(m_tab, exchange::Plan().bPlanOffen, AuswahlVirtuell(m_tab), anzeige);
    if (!ergebnis) {
        btnGeraetLeeren->setEnabled(moeglich);
        return;
    }
    box->setWindowTitle(text(2189));
    box->btnAbbrechen->setText(text(557));
    box->show();  // showing empties the text and the cancel mark
    box->lblText->setText(QString::fromStdString(*ergebnis));
    // Laid out for the result at once: every line and the button in sight.
    box->Timer1Timer();
    // Started only after show(): a tick that finds the clearing window hidden counts as finished
    // and would close both dialogs before the result was read.
    Timer1.start();
    box->btnAbbrechen->setEnabled(true);
    box->raise();
    // The operator confirms with Return as with a click.
    box->activateWindow();
    box->btnAbbrechen->setFocus();
    btnGeraetLeeren->setEnabled(true);
}

// Unfolds the group to 45 pixels with its warning and button; btnGEraetLeerenCloseClick() folds it
// to 25 and hides both. The button's state is worked out again on unfolding.
void TWartung::btnGeraetLeerenOpenClick()
{
    grpGeraetLeeren->setFixedHeight(45);
    lblGeraetLeeren->show();
    btnGeraetLeeren->show();
    btnGeraetLeeren->setEnabled(leerenMoeglich());
}

void TWartung::btnGEraetLeerenCloseClick()
{
    grpGeraetLeeren->setFixedHeight(25);
    lblGeraetLeeren->hide();
    btnGeraetLeeren->hide();
}

// Each tick returns while the clearing window is visible and unconfirmed, and the repeating timer
// asks again 100 ms later. A window that has been closed in another way also ends the waiting.
void TWartung::Timer1Timer()
{
    // The clearing window is done once the operator confirmed it.
    if (m_loeschen && m_loeschen->isVisible() && !exchange::ui::TLoeschen::AbbruchAngefordert())
        return;
    // Stopped before anything closes, because the repeating timer would otherwise run the closing
    // steps and the hook again.
    Timer1.stop();
    if (m_loeschen)
        m_loeschen->hide();
    schliessen();
    Rufen(Haken.EinstellungenSchliessen, "EinstellungenSchliessen");
}

void TWartung::btnExportClick() { Rufen(Haken.btnExportClick, "btnExportClick"); }
// Shares the Importieren hook with btnImportClick(): true here takes in the XML tables and device
// settings, false there leaves them out.
void TWartung::btnRuecksichernClick() { Rufen(Haken.Importieren, "Importieren", true); }
void TWartung::btnImportClick() { Rufen(Haken.Importieren, "Importieren", false); }
void TWartung::btnArchivAufGeraetiClick() { Rufen(Haken.ArchivAufGeraet, "ArchivAufGeraet"); }
// This button and btnRedWiederherstellen use the main window's services, not the hooks in Haken.
void TWartung::menRedSichernClick() { Rufen(Hauptfenster().menDatenSichernClick, "menDatenSichernClick"); }
void TWartung::btnRedWiederherstellenClick()
{
    Rufen(Hauptfenster().menDatenWiederherstellenClick, "menDatenWiederherstellenClick");
}

}  // namespace kavro::planner::settings::ui
