// The catalogue of the whole program: the plan of a device opened with
// "Daten holen" (F8), the catalogue window the start-up made, and new blocks
// shown in its block grid.
#pragma once

#include "support/PlanProgrammFixture.h"

#include "common/cBlock.h"
#include "exchange/PlanDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"

#include <QAction>
#include <QApplication>

namespace kavro::kavroplan::test {

class KatalogProgrammTest : public PlanProgrammTest
{
protected:
    // Starts the program and opens the plan of the device of that entry.
    void katalogOeffnen(const QString& eintrag, Qt::MatchFlags wie = Qt::MatchExactly)
    {
        auto& f = starten();
        waehlen(eintrag, wie);
        f.menVerbinden->trigger();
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

    planner::catalogue::ui::TBlockHinzufuegen* katalog = nullptr;
    std::int32_t blockID = 0;
};

}  // namespace kavro::kavroplan::test
