#pragma once
// The status panel's grid (grdDateienAktuell): row 0 kept at height 0, then
// the running row and the rows that follow, column 0 the item number (kept
// narrow), column 1 the line. A click remembers the row's number, which
// stays selected across refills; the last row cannot be selected. Its
// popup offers the item entries (without actions) as the clicked row
// allows; a wheel turn brings a lost selection back to the first row.
#include <QObject>
#include <QStyledItemDelegate>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "planner/weekplan/StatusAnzeige.h"

class QAction;
class QMenu;
class QTableWidget;

namespace kavro::planner::weekplan::ui {

// Column 1 of the rows from 1 on: white with black text, 2 pixels in.
class StatusGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* maler, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class StatusGrid : public QObject
{
public:
    explicit StatusGrid(QTableWidget* grid);
    // Background colours as 0x00BBGGRR.
    void Fuellen(const std::vector<StatusGridZeile>& zeilen, std::int32_t farbe1, std::int32_t farbe2);
    void Leeren();
    std::int32_t GeklickteNr() const { return m_geklickt; }
    int GeklickteZeile() const { return m_zeile; }
    bool GeklicktGrafik() const { return m_grafik; }
    QTableWidget* Grid() const { return m_grid; }

    // The popup "Datei kopieren", "Datei ausschneiden", "Datei löschen",
    // "Datei(en) einfügen" in menue, opened on the grid's context request.
    void PopupAnlegen(QMenu* menue);
    // Enables the popup's entries for the row clicked last.
    void PopupVorbereiten();
    QAction* mnuKopieren = nullptr;
    QAction* mnuAusschneiden = nullptr;
    QAction* mnuLoeschen = nullptr;
    QAction* mnuEinfuegen = nullptr;
    // The mouse moves over the grid.
    std::function<void()> Ueberfahren;

protected:
    bool eventFilter(QObject* ziel, QEvent* ereignis) override;

private:
    QTableWidget* m_grid;
    QMenu* m_menue = nullptr;
    std::int32_t m_geklickt = std::numeric_limits<std::int32_t>::min();
    int m_zeile = 0;
    bool m_grafik = false;
};

}  // namespace kavro::planner::weekplan::ui
