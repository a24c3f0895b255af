// How long ending KavroPlan with an open plan takes, from the request to
// the window's close having run (the closing send included), against the
// simulated device on loopback. Printed as min / median / max over rounds:
//  - SIGTERM with an unsent edit and no job waiting;
//  - SIGTERM with an unsent edit and a picture job waiting in the transfer
//    list (not run: target about a second);
//  - the window's close, "Aufträge senden?" answered "Nein", same job.
//
// Usage: bench_kavroplan_ende [--gtest_filter=...]; KAVRO_BENCH_RUNDEN sets
// the rounds (default 5).
#include "E2EGeraetFixture.h"

#include "exchange/DatenHolenAuftraege.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace kavro::kavroplan::test {
namespace {

using Clock = std::chrono::steady_clock;

enum class Ende { Sigterm, SigtermMitAuftrag, FensterNein };

class ProgrammEndeBench : public E2EGeraetTest
{
protected:
    // One round: a new program opens the plan, edits it, maybe queues a
    // picture, and ends; the milliseconds of the end.
    double runde(Ende e, int nr)
    {
        starten();
        alphaOeffnen();
        uebertragen();
        common::cBlock block;
        block.Neu = true;
        block.Name = "Bench" + std::to_string(nr);
        block.Speichern();
        auto& b = planner::weekplan::PlanBearbeitungModell();
        b.Selektion.ZielObjekt = nullptr;
        b.Selektion.MausTag = 3;
        b.Selektion.MausZeit = 10 * 90000 + nr * 1500;
        b.Einfuegen.BlockAusKatalogEinfuegen(block.BlockID, 0);
        exchange::Plan().PlaySCRVeraltetSetzen("Bench");
        WartenBis([] { return exchange::AuftraegeAnstehend(); });
        if (e != Ende::Sigterm)
            einreihen({bild("Wartend" + std::to_string(nr), Qt::yellow)});
        antworten[texts::GetTextSprache(2548)] = texts::kIdNo;
        const auto start = Clock::now();
        if (e == Ende::FensterNein)
            fenster().close();
        else
            ::raise(SIGTERM);
        WartenBis([] { return exchange::Plan().bFensterGeschlossen; }, std::chrono::seconds(60));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        skripteUebernehmen();
        beenden();
        return ms;
    }

    void messen(Ende e, const char* was)
    {
        const char* r = std::getenv("KAVRO_BENCH_RUNDEN");
        const int runden = r ? std::max(1, std::atoi(r)) : 5;
        std::vector<double> ms;
        for (int i = 0; i < runden; ++i)
            ms.push_back(runde(e, i));
        std::sort(ms.begin(), ms.end());
        std::printf("%-52s min %8.1f ms  median %8.1f ms  max %8.1f ms  (%d rounds)\n", was, ms.front(),
                    ms[ms.size() / 2], ms.back(), runden);
        std::fflush(stdout);
    }
};

TEST_F(ProgrammEndeBench, SigtermOhneAuftrag) { messen(Ende::Sigterm, "SIGTERM, unsent edit, no job waiting"); }
TEST_F(ProgrammEndeBench, SigtermMitAuftrag) { messen(Ende::SigtermMitAuftrag, "SIGTERM, unsent edit, a job waiting"); }
TEST_F(ProgrammEndeBench, FensterNein) { messen(Ende::FensterNein, "window close + \"Nein\", a job waiting"); }

}  // namespace
}  // namespace kavro::kavroplan::test
