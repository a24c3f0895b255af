/*
 * Shows status rows in a two-column table and remembers a click by item number rather than by row,
 * because each refill moves the rows. A click stores number, row and graphic flag; Fuellen looks
 * the number up again and corrects the row; PopupVorbereiten reads row and flag just before the
 * menu opens. Row 0 is a hidden placeholder, so row 0 also stands for "nothing clicked".
 * PopupAnlegen must have run before the menu entries can be enabled.
 */
#include "planner/weekplan/ui/StatusGrid.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>

#include "exchange/PlanZustand.h"
#include "exchange/ZwischenablageGlobal.h"

namespace kavro::planner::weekplan::ui {

namespace {

constexpr int kZeilenHoehe = 18;
constexpr int kGrafikRolle = Qt::UserRole + 1;

// The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor Farbe(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

}  // namespace

void StatusGridDelegate::paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (exchange::Plan().bProgrammBeenden)
        return;
    if (index.column() != 1 || index.row() < 1) {
        QStyledItemDelegate::paint(maler, option, index);
        return;
    }
    // Painted over the whole cell, so neither the item's background colour nor a selection colour
    // shows in this column.
    maler->fillRect(option.rect, Qt::white);
    maler->setPen(Qt::black);
    maler->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
}

StatusGrid::StatusGrid(QTableWidget* grid) : m_grid(grid)
{
    // The view does not take ownership of a delegate; the grid as parent deletes it.
    m_grid->setItemDelegate(new StatusGridDelegate(m_grid));
    m_grid->setColumnCount(2);
    m_grid->verticalHeader()->setDefaultSectionSize(kZeilenHoehe);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The list shows its rows only: no title row, no row numbers, and the
    // number column (which the clicks read) takes no room.
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(0);
    m_grid->horizontalHeader()->setMinimumSectionSize(0);
    m_grid->setColumnHidden(0, true);
    // With 5 rows only 1 to 3 count. A click elsewhere leaves the earlier choice in place.
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int zeile, int) {
        if (zeile < 1 || zeile >= m_grid->rowCount() - 1)
            return;
        if (const QTableWidgetItem* e = m_grid->item(zeile, 0)) {
            m_geklickt = e->text().toInt();
            m_grafik = e->data(kGrafikRolle).toBool();
            m_zeile = zeile;
        }
        m_grid->viewport()->update();
    });
    // Without tracking, moves would arrive only while a button is held down, and Ueberfahren would
    // stay silent.
    m_grid->setMouseTracking(true);
    m_grid->viewport()->installEventFilter(this);
}

void StatusGrid::PopupAnlegen(QMenu* menue)
{
    m_menue = menue;
    // The entries have no actions.
    mnuKopieren = menue->addAction(QStringLiteral("Datei kopieren"));
    mnuKopieren->setObjectName("mnuDateiKopieren");
    mnuAusschneiden = menue->addAction(QStringLiteral("Datei ausschneiden"));
    mnuAusschneiden->setObjectName("mnuDateiAusschneiden");
    mnuLoeschen = menue->addAction(QStringLiteral("Datei löschen"));
    mnuLoeschen->setObjectName("mnuDateiLoeschen");
    mnuEinfuegen = menue->addAction(QStringLiteral("Datei(en) einfügen"));
    mnuEinfuegen->setObjectName("mnuDateienEinfuegen");
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& punkt) {
        // Worked out at each opening, since the clicked row and the clipboard may have changed
        // since the last one.
        PopupVorbereiten();
        m_menue->popup(m_grid->viewport()->mapToGlobal(punkt));
    });
}

void StatusGrid::PopupVorbereiten()
{
    if (!mnuKopieren)
        return;
    // A click on a row the grid no longer has counts as none.
    const int zeile = m_zeile < m_grid->rowCount() ? m_zeile : 0;
    const StatusPopup p = StatusPopupFreigaben(zeile, m_grafik, !exchange::ZwischenablageGlobal().empty());
    mnuKopieren->setEnabled(p.Kopieren);
    mnuAusschneiden->setEnabled(p.Ausschneiden);
    mnuLoeschen->setEnabled(p.Loeschen);
    mnuEinfuegen->setEnabled(p.Einfuegen);
}

bool StatusGrid::eventFilter(QObject* ziel, QEvent* ereignis)
{
    if (ziel == m_grid->viewport()) {
        // currentRow is -1 when nothing is current. The click memory stays as it is, because
        // setCurrentCell does not emit cellClicked.
        if (ereignis->type() == QEvent::Wheel && m_grid->currentRow() < 1 && m_grid->rowCount() > 1)
            m_grid->setCurrentCell(1, 1);
        if (ereignis->type() == QEvent::MouseMove && Ueberfahren)
            Ueberfahren();
    }
    return QObject::eventFilter(ziel, ereignis);
}

void StatusGrid::Leeren()
{
    m_grid->setRowCount(0);
    // m_geklickt is kept, so the next Fuellen can find the item again.
    m_zeile = 0;
}

void StatusGrid::Fuellen(const std::vector<StatusGridZeile>& zeilen, std::int32_t farbe1, std::int32_t farbe2)
{
    // Three entries make 4 rows, with entry i in row i + 1.
    m_grid->setRowCount(static_cast<int>(zeilen.size()) + 1);
    m_grid->setRowHeight(0, 0);
    int auswahl = -1;
    for (std::size_t i = 0; i < zeilen.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        auto* nr = new QTableWidgetItem(QString::number(zeilen[i].BildNr));
        auto* text = new QTableWidgetItem(QString::fromStdString(zeilen[i].Text));
        const QColor hinten = Farbe(zeilen[i].ZweiteFarbe ? farbe2 : farbe1);
        nr->setData(kGrafikRolle, zeilen[i].Grafik);
        nr->setBackground(hinten);
        text->setBackground(hinten);
        m_grid->setItem(row, 0, nr);
        m_grid->setItem(row, 1, text);
        // Also restores a last row that an earlier fill had collapsed to 0.
        m_grid->setRowHeight(row, kZeilenHoehe);
        if (zeilen[i].BildNr == m_geklickt && row < m_grid->rowCount() - 1)
            auswahl = row;
    }
    // Two markers at the end: the last one says nothing new.
    const int letzte = m_grid->rowCount() - 1;
    // More than 3 rows means at least three entries, so both indexes exist. Numbers 12, -1, -1
    // collapse row 3.
    if (m_grid->rowCount() > 3 && zeilen[zeilen.size() - 1].BildNr < 0 && zeilen[zeilen.size() - 2].BildNr < 0)
        m_grid->setRowHeight(letzte, 0);
    // The clicked item moves up as the list advances; once played it is gone.
    m_zeile = auswahl > 0 ? auswahl : 0;
    if (auswahl > 0)
        m_grid->setCurrentCell(auswahl, 1);
    m_grid->viewport()->update();
}

}  // namespace kavro::planner::weekplan::ui
