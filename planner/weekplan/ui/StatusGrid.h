#pragma once
// The status panel's grid (grdDateienAktuell): row 0 kept at height 0, then
// the running row and the rows that follow, column 0 the item number (kept
// narrow), column 1 the line. A click remembers the row's number, which
// stays selected across refills; the last row cannot be selected.
#include <QObject>
#include <QStyledItemDelegate>

#include <cstdint>
#include <limits>
#include <vector>

#include "planner/weekplan/StatusAnzeige.h"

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
    QTableWidget* Grid() const { return m_grid; }

private:
    QTableWidget* m_grid;
    std::int32_t m_geklickt = std::numeric_limits<std::int32_t>::min();
};

}  // namespace kavro::planner::weekplan::ui
