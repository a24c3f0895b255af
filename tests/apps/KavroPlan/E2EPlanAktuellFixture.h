// The whole program against the simulated device, for the question whether
// the device and the archive hold the plan the operator saw last: placing
// blocks as a drop places them, closing the plan as the operator closes it,
// and reading what the device, the archive and the reopened plan hold.
#pragma once

#include "E2EGeraetFixture.h"

#include "common/cBlock.h"
#include "common/Zeitfunktionen.h"
#include "exchange/DatenHolenAuftraege.h"
#include "planner/weekplan/PlanBearbeitung.h"

#include <regex>

namespace kavro::kavroplan::test {

// The plan tables the device and the archive keep (the thumbnails aside).
inline const std::vector<std::string>& PlanTabellen()
{
    static const std::vector<std::string> t = {"Daten.xml",      "Block.xml",   "DatenBlock.xml",
                                               "Blockzeit.xml", "Verzeichnis.xml", "DatenVerzeichnis.xml"};
    return t;
}

class E2EPlanAktuellTest : public E2EGeraetTest
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // "Sendeplan schließen"; waiting jobs are sent (Yes) or dropped (No).
    void schliessen(int antwortAufAuftraege = texts::kIdYes)
    {
        antworten[text(2548)] = antwortAufAuftraege;
        fenster().menVerbindungTrennen->trigger();
        ASSERT_TRUE(WartenBis([] { return !exchange::Plan().bPlanOffen; }, std::chrono::seconds(120)))
            << boxenText() << listeText() << logNeu();
    }

    // Where the open plan places the block of that name: its start times.
    static std::vector<std::int32_t> zeitenImPlan(const std::string& blockName)
    {
        std::vector<std::int32_t> zeiten;
        common::cBlock bloecke;
        bloecke.SetFilter(common::Filter::gleich("Name", common::Wert{blockName}));
        bloecke.AlleLaden();
        for (const auto& b : bloecke.Bloecke) {
            common::cBlockZeiten z;
            z.SetFilter(common::Filter::gleich("BlockID", common::Wert{b->BlockID}));
            z.AlleLaden();
            for (const auto& e : z.BlockZeiten)
                zeiten.push_back(e->Zeit);
        }
        return zeiten;
    }

    // What the log got since the mark.
    std::string logNeu() const { return DateiText(logDatei()).substr(std::min(m_logMarke, DateiText(logDatei()).size())); }
    void logMarkieren() { m_logMarke = DateiText(logDatei()).size(); }
    fs::path logDatei() const { return m_installation.path() / "Data" / "Log.txt"; }

    fs::path archivData() const { return archiv(kAlpha) / "Data"; }

    // Every plan table, as the archive's data folder holds it.
    std::map<std::string, std::string> archivTabellen() const
    {
        std::map<std::string, std::string> m;
        for (const std::string& t : PlanTabellen())
            m[t] = DateiText(archivData() / t);
        return m;
    }

    // The device's INI as it lies in the device's memory.
    fs::path geraeteIni() const { return m_fake->memoryDir() / (std::to_string(kAlpha) + ".ini"); }

    // The start lines of a play script ("!d-hh:mm:ss:ff ...").
    static int startZeilen(const std::string& skript)
    {
        static const std::regex zeile(R"(^![0-6]-\d\d:\d\d:\d\d:\d\d)", std::regex::multiline);
        return static_cast<int>(std::distance(std::sregex_iterator(skript.begin(), skript.end(), zeile),
                                              std::sregex_iterator()));
    }

    // What reached the device (sent, erased, renamed) since a count of events.
    std::vector<std::string> geraeteSchreibvorgaengeSeit(std::size_t ab) const
    {
        std::vector<std::string> r;
        const std::vector<fakecoder::FileEvent> e = m_fake->fileEvents();
        for (std::size_t i = ab; i < e.size(); ++i)
            if (e[i].kind != fakecoder::FileEvent::Kind::Fetched)
                r.push_back(e[i].name + (e[i].newName.empty() ? "" : " -> " + e[i].newName));
        return r;
    }

    std::size_t m_logMarke = 0;
};

}  // namespace kavro::kavroplan::test
