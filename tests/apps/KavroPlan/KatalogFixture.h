// The catalogue of the whole program: the plan of a device opened with
// "Daten holen" (F8), the catalogue window the start-up made, and new blocks
// shown in its block grid.
#pragma once

#include "support/PlanProgrammFixture.h"

#include "common/cBlock.h"
#include "exchange/PlanDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "support/Angeboten.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <vector>

namespace kavro::kavroplan::test {

class KatalogProgrammTest : public PlanProgrammTest
{
protected:
    // Starts the program and opens the plan of the device of that entry.
    void katalogOeffnen(const QString& eintrag, Qt::MatchFlags wie = Qt::MatchExactly)
    {
        auto& f = starten();
        waehlen(eintrag, wie);
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
        ASSERT_TRUE(exchange::Plan().bPlanOffen) << boxenText();
        exchange::Auftraege().ListeLeeren();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<planner::catalogue::ui::TBlockHinzufuegen*>(w))
                katalog = k;
        ASSERT_NE(katalog, nullptr);
    }

    // A new block with one heading row in the block grid; its grid row.
    int blockAnlegen(const std::string& name)
    {
        common::cBlock b;
        b.Neu = true;
        b.Name = name;
        b.Player = 0;
        b.Speichern();
        blockID = b.BlockID;
        exchange::Rufen(planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
        QCoreApplication::processEvents();
        return katalog->katalog.KopfzeileSuchen(blockID, true);
    }

    // Files dragged from the file manager and dropped on a grid row.
    static void ablegen(planner::catalogue::ui::KatalogGridAnsicht* g, int zeile,
                        const std::vector<std::filesystem::path>& dateien)
    {
        QMimeData daten;
        QList<QUrl> urls;
        for (const std::filesystem::path& d : dateien)
            urls << QUrl::fromLocalFile(QString::fromStdString(d.string()));
        daten.setUrls(urls);
        const QPoint p = g->ZellRechteck(zeile, planner::catalogue::TabelleBlock.ColName).center();
        QDragEnterEvent rein(p, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &rein);
        QDragMoveEvent ueber(p, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &ueber);
        QDropEvent ab(QPointF(p), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &ab);
        QCoreApplication::processEvents();
    }

    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    std::int32_t blockID = 0;
};

}  // namespace kavro::kavroplan::test
