/*
 * Lets the user decide on the entries of the shared GeraeteSpeicherAbgleichForm(). Zeigen() has
 * the form prepare its rows, tabelleFuellen() copies them into a table with a combo box per row,
 * and exec() waits for the answer. On OK, btnOKClick() hands the chosen actions back to the form,
 * which works through them and reports progress through a callback. The table is a mere copy and
 * is emptied after closing. Form rows count from 1, as Zeilen[0] is skipped throughout, while
 * table rows and the list in common::Zustand() count from 0.
 */
#include "planner/settings/ui/TGeraeteSpeicherAblgeichen.h"

#include <QApplication>
#include <QCoreApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "common/Records.h"
#include "common/texts/Sprache.h"
#include "common/texts/ui/TextTag.h"

namespace kavro::planner::settings::ui {

namespace {

QString text(int nr) { return QString::fromStdString(texts::GetTextSprache(nr)); }

constexpr int kTitel = 8760;  // "Gerätespeicher abgleichen"
constexpr int kOK = 557;
constexpr int kAbbrechen = 1360;

// Column titles: the device's side, the catalogue's side, reason, action.
constexpr std::array<int, AbgleichSpaltenAnzahl> kSpaltenTitel{0,   893, 904,  907,  2003, 2004, 906,
                                                               904, 907, 2003, 2004, 908,  909,  902};
// The catalogue identifier and the chosen file (searching is not offered)
// stay hidden.
constexpr int kSpalteID = 0;
constexpr int kSpalteDatei = 13;
constexpr int kSpalteGrund = 11;

}  // namespace

TGeraeteSpeicherAblgeichen::TGeraeteSpeicherAblgeichen(QWidget* parent) : QDialog(parent)
{
    setObjectName("GeraeteSpeicherAblgeichen");
    setWindowTitle(text(kTitel));
    texts::ui::textTagSetzen(this, kTitel);
    setModal(true);
    grdGeraetespeicherabgleich = new QTableWidget(this);
    grdGeraetespeicherabgleich->setObjectName("grdGeraetespeicherabgleich");
    grdGeraetespeicherabgleich->setColumnCount(AbgleichSpaltenAnzahl);
    grdGeraetespeicherabgleich->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdGeraetespeicherabgleich->setSelectionMode(QAbstractItemView::SingleSelection);
    grdGeraetespeicherabgleich->verticalHeader()->hide();
    lblStatus = new QLabel(this);
    lblStatus->setObjectName("lblStatus");
    btnOK = new QPushButton(text(kOK), this);
    btnOK->setObjectName("btnOK");
    texts::ui::textTagSetzen(btnOK, kOK);
    btnOK->setDefault(true);
    btnAbbrechen = new QPushButton(text(kAbbrechen), this);
    btnAbbrechen->setObjectName("btnAbbrechen");
    texts::ui::textTagSetzen(btnAbbrechen, kAbbrechen);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addWidget(lblStatus, 1);
    knoepfe->addWidget(btnOK);
    knoepfe->addWidget(btnAbbrechen);
    auto* l = new QVBoxLayout(this);
    l->addWidget(grdGeraetespeicherabgleich, 1);
    l->addLayout(knoepfe);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    // reject() is virtual, so the click lands in the override below, which during a run merely
    // asks for a stop.
    connect(btnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 360);
}

// The boxes are kept nowhere but in the table, so the cell widget is fetched and cast. Row 1 reads
// table row 0; a row outside the table gives nullptr.
QComboBox* TGeraeteSpeicherAblgeichen::Aktionswahl(int zeile) const
{
    return qobject_cast<QComboBox*>(grdGeraetespeicherabgleich->cellWidget(zeile - 1, SpalteAktion));
}

void TGeraeteSpeicherAblgeichen::tabelleFuellen()
{
    const GeraeteSpeicherAbgleich& form = GeraeteSpeicherAbgleichForm();
    const common::PGeraeteSpeicherAbgleichen& liste = common::Zustand().GeraeteSpeicherAbgleichListe;
    QTableWidget* g = grdGeraetespeicherabgleich;
    g->clearContents();
    QStringList titel;
    for (const int nr : kSpaltenTitel)
        titel << (nr == 0 ? QString() : text(nr));
    g->setHorizontalHeaderLabels(titel);
    const int zeilen = static_cast<int>(form.Zeilen.size()) - 1;
    g->setRowCount(zeilen);
    for (int z = 0; z < zeilen; ++z) {
        // Table row z pairs Zeilen[z + 1] with liste[z]: the first one shows Zeilen[1] and offers
        // the actions of liste[0]. Both must keep the same order and length, as no index is
        // checked here.
        const AbgleichZeile& zeile = form.Zeilen[static_cast<std::size_t>(z) + 1];
        for (int s = 0; s < AbgleichSpaltenAnzahl; ++s) {
            if (s != SpalteAktion)
                g->setItem(z, s, new QTableWidgetItem(QString::fromStdString(zeile[static_cast<std::size_t>(s)])));
        }
        auto* wahl = new QComboBox(g);
        wahl->setObjectName(QStringLiteral("cmbAktion%1").arg(z + 1));
        // The action code travels as item data, so btnOKClick() doesn't depend on the position in
        // the box, which can differ between entries. Adding to an empty box selects its first
        // item, so the action listed first is the preselected one.
        for (const std::uint8_t a : AngeboteneAktionen(liste[static_cast<std::size_t>(z)]))
            wahl->addItem(QString::fromStdString(AktionsName(a)), static_cast<int>(a));
        g->setCellWidget(z, SpalteAktion, wahl);
    }
    g->setColumnHidden(kSpalteID, true);
    g->setColumnHidden(kSpalteDatei, true);
    spaltenEinpassen();
    lblStatus->setText(QString::fromStdString(form.Statuszeile));
}

void TGeraeteSpeicherAblgeichen::spaltenEinpassen()
{
    QTableWidget* g = grdGeraetespeicherabgleich;
    QHeaderView* kopf = g->horizontalHeader();
    // The action column as wide as its widest choice box; the reason takes
    // what the other columns leave, so the table never scrolls sideways.
    int aktion = 120;
    for (int z = 0; z < g->rowCount(); ++z)
        if (const QWidget* wahl = g->cellWidget(z, SpalteAktion))
            aktion = std::max(aktion, wahl->sizeHint().width());
    int gesamt = 0;
    for (int s = 0; s < AbgleichSpaltenAnzahl; ++s) {
        const int breite = s == SpalteAktion ? aktion : AbgleichSpaltenBreiten[static_cast<std::size_t>(s)];
        // A stretched section takes its size from the space left over. Its nominal width still
        // counts in the sum below, so the dialog asks for enough room.
        kopf->setSectionResizeMode(s, s == kSpalteGrund ? QHeaderView::Stretch : QHeaderView::Interactive);
        g->setColumnWidth(s, breite);
        if (!g->isColumnHidden(s))
            gesamt += breite;
    }
    // The dialog as wide as the columns want, but no wider than the screen.
    const QMargins rand = layout()->contentsMargins();
    // Room for the vertical scroll bar is reserved even if it isn't showing; otherwise its
    // appearance would take width from the reason column.
    const int gewollt = gesamt + 2 * g->frameWidth() + g->verticalScrollBar()->sizeHint().width() + rand.left() +
                        rand.right();
    const QScreen* schirm = parentWidget() ? parentWidget()->screen() : screen();
    const int rahmen = frameGeometry().width() - geometry().width();
    const int verfuegbar = schirm ? schirm->availableGeometry().width() - std::max(rahmen, 0) : gewollt;
    // Grows but doesn't shrink, unless the screen demands it: 940 wanted at a width of 1000 stays
    // 1000, and becomes 800 if only 800 are available.
    resize(std::min(std::max(gewollt, width()), verfuegbar), height());
}

void TGeraeteSpeicherAblgeichen::btnOKClick()
{
    GeraeteSpeicherAbgleich& form = GeraeteSpeicherAbgleichForm();
    for (int z = 1; z < static_cast<int>(form.Zeilen.size()); ++z) {
        if (QComboBox* wahl = Aktionswahl(z)) {
            form.AktionWaehlen(z, static_cast<std::uint8_t>(wahl->currentData().toUInt()));
            // Locked so that the choices on view remain the ones being applied.
            wahl->setEnabled(false);
        }
    }
    // The run keeps the window alive: its row count shows, and "Abbrechen"
    // stops it after the row at hand.
    btnOK->setEnabled(false);
    m_laeuft = true;
    m_halt = false;
    form.Fortschritt = [this](int erledigt, int gesamt) {
        lblStatus->setText(QStringLiteral("%1 / %2").arg(erledigt).arg(gesamt));
        // The run occupies the GUI thread, so a click on "Abbrechen" reaches reject() only through
        // this call. The return value then tells the form whether to go on.
        QCoreApplication::processEvents();
        return !m_halt;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_ergebnis = form.btnOKClick(AbgleichAbsender::btnOK);
    QApplication::restoreOverrideCursor();
    // The callback captures this dialog, while the form is shared, so it must not stay behind
    // after the run.
    form.Fortschritt = nullptr;
    m_laeuft = false;
    // A stopped run is accepted too, so Zeigen() doesn't call Verworfen() for rows already worked
    // through.
    accept();
}

void TGeraeteSpeicherAblgeichen::reject()
{
    if (m_laeuft) {
        m_halt = true;
        return;
    }
    QDialog::reject();
}

AbgleichErgebnis TGeraeteSpeicherAblgeichen::Zeigen()
{
    GeraeteSpeicherAbgleich& form = GeraeteSpeicherAbgleichForm();
    if (!form.FormShow())
        return {};
    tabelleFuellen();
    btnOK->setEnabled(true);
    // Cleared so that a cancelled showing doesn't return the result of an earlier one.
    m_ergebnis = {};
    // An hourglass of the caller's work must not hide the choice.
    int sanduhren = 0;
    // Override cursors form a stack, so they are taken off one by one and counted; the same number
    // of wait cursors goes back on after the dialog.
    while (QApplication::overrideCursor()) {
        QApplication::restoreOverrideCursor();
        ++sanduhren;
    }
    if (exec() != QDialog::Accepted)
        form.Verworfen();
    grdGeraetespeicherabgleich->setRowCount(0);
    for (int i = 0; i < sanduhren; ++i)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return m_ergebnis;
}

}  // namespace kavro::planner::settings::ui
