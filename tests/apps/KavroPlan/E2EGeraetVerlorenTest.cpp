// A device lost in the middle of a send and back later: nothing counts as
// sent that the device does not hold. While it is gone every send fails and
// says so (the rows stay, marked, for a retry; the connect failure is shown);
// it is not taken for a device worked without on purpose. Once it is back
// the rows that failed go out, and so does the plan data the run's end could
// not send while it was gone.
#include "E2EGeraetFixture.h"

#include "exchange/AuftragslisteBedienung.h"

#include <atomic>
#include <thread>

namespace kavro::kavroplan::test {
namespace {

class E2EGeraetVerlorenTest : public E2EGeraetTest
{
protected:
    // The content goes over UDP, where the device's going is seen at once.
    void konfigurieren(fakecoder::FakeConfig& cfg) override { cfg.tcpEnabled = false; }

    bool geraetHaelt(std::int32_t nummer) const
    {
        if (nummer <= 0)
            return false;
        for (const fakecoder::FakeFormat& f : m_fake->formats())
            if (f.number == static_cast<std::uint32_t>(nummer))
                return true;
        return false;
    }

    // The row of a queued file, by its name; nullptr when it is gone.
    static const exchange::AuftragsZeile* zeile(const std::string& name)
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (liste.Zeile(z).Zellen[exchange::Spalte::Name] == name)
                return &liste.Zeile(z);
        return nullptr;
    }

    // The operator ticks every row that the last run left unticked.
    static void allesAuswaehlen()
    {
        exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (!liste.Zeile(z).Auftrag.Senden)
                exchange::AuswahlUmschalten(liste, z);
    }

    // Every row the list shows as sent names an item the device holds, and
    // so does every item of the catalogue's device memory.
    void nichtsGemeldetWasFehlt()
    {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        const std::string erfolg = texts::GetTextSprache(950);
        for (int z = 1; z <= liste.Anzahl(); ++z) {
            const exchange::AuftragsZeile& r = liste.Zeile(z);
            if (r.Zellen[exchange::Spalte::Status] != erfolg && !r.Auftrag.Erledigt)
                continue;
            EXPECT_TRUE(geraetHaelt(std::atoi(r.Zellen[exchange::Spalte::Nr].c_str())))
                << "row " << z << " counts as sent: " << r.Zellen[exchange::Spalte::Name];
        }
        for (const char* name : {"Erster", "Zweiter"}) {
            const std::int32_t nr = itemNummer(name);
            if (nr != 0) {
                EXPECT_TRUE(geraetHaelt(nr)) << name << " is in the catalogue as item " << nr;
            }
        }
    }

    // The opened plan of Alpha with an empty transfer list (what the opening
    // queued, the device's missing standard picture, is not what these tests
    // send).
    void offen()
    {
        starten();
        alphaOeffnen();
        if (HasFatalFailure())
            return;
        exchange::Auftraege().ListeLeeren();
    }

    // From now on the device answers nothing.
    void geraetWeg()
    {
        fakecoder::Fault f;
        f.command = -1;
        f.times = -1;
        f.action = fakecoder::FaultAction::DropRequest;
        m_fake->addFault(f);
    }

    // The operator sends the rows again once the device is back: they go
    // out, and so does the plan data a run's end could not send while it
    // was gone.
    void zurueckUndNochmalSenden()
    {
        m_fake->clearFaults();
        allesAuswaehlen();
        uebertragen();
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        EXPECT_EQ(zeile("Erster"), nullptr) << listeText() << boxenText();
        EXPECT_EQ(zeile("Zweiter"), nullptr) << listeText() << boxenText();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            EXPECT_FALSE(liste.Zeile(z).Auftrag.Fehler) << listeText();
        const std::int32_t nrA = itemNummer("Erster");
        const std::int32_t nrB = itemNummer("Zweiter");
        EXPECT_TRUE(geraetHaelt(nrA)) << nrA;
        EXPECT_TRUE(geraetHaelt(nrB)) << nrB;
        // The run's end sent the catalogue with both items.
        const std::string daten = geraeteDatei("Daten.xml");
        EXPECT_NE(daten.find("Erster"), std::string::npos);
        EXPECT_NE(daten.find("Zweiter"), std::string::npos);
        nichtsGemeldetWasFehlt();
    }
};

// The device goes while the first picture's data arrive: the run fails
// that row and counts nothing as sent. Back again, it still counts the
// session it lost as logged in: the operator takes the device over, and the
// failed row goes out with the next one.
TEST_F(E2EGeraetVerlorenTest, GoneDuringASendNothingCountsAsSentAndBackTheRowGoesOut)
{
    offen();
    if (HasFatalFailure())
        return;
    const fs::path erster = bild("Erster", Qt::blue);
    std::atomic<bool> weg{false};
    std::atomic<bool> aufhoeren{false};
    const std::size_t datenVorher = m_fake->count('I') + m_fake->count('F');
    const std::size_t formateVorher = m_fake->count('C');
    std::thread wache([&] {
        while (!aufhoeren && !weg) {
            if (m_fake->count('C') > formateVorher && m_fake->count('I') + m_fake->count('F') > datenVorher) {
                geraetWeg();
                weg = true;
            }
            std::this_thread::yield();
        }
    });
    einreihen({erster});
    uebertragen();
    aufhoeren = true;
    wache.join();
    ASSERT_TRUE(weg);

    const exchange::AuftragsZeile* a = zeile("Erster");
    ASSERT_NE(a, nullptr) << listeText() << boxenText();
    EXPECT_FALSE(a->Auftrag.Erledigt);
    EXPECT_TRUE(a->Auftrag.Fehler);
    EXPECT_FALSE(common::Zustand().oKavro.Offline) << "the lost device was taken for a virtual one";
    nichtsGemeldetWasFehlt();

    antworten[texts::GetTextSprache(710)] = texts::kIdErzwingen;
    einreihen({bild("Zweiter", Qt::green)});
    zurueckUndNochmalSenden();
}

// While the device is gone, a run fails to connect and says so; its rows
// stay, selected and not done, for a retry; the device is not taken for one
// worked without on purpose. Once it is back the rows go out.
TEST_F(E2EGeraetVerlorenTest, GoneBeforeARunTheConnectFailsAndSaysSoAndBackTheRowsGoOut)
{
    offen();
    if (HasFatalFailure())
        return;
    geraetWeg();
    boxen.clear();
    einreihen({bild("Erster", Qt::blue), bild("Zweiter", Qt::green)});
    allesAuswaehlen();
    uebertragen();
    EXPECT_FALSE(common::Zustand().oKavro.Offline);
    for (const char* name : {"Erster", "Zweiter"}) {
        const exchange::AuftragsZeile* r = zeile(name);
        ASSERT_NE(r, nullptr) << name << "\n" << listeText();
        EXPECT_FALSE(r->Auftrag.Erledigt) << name;
        EXPECT_NE(r->Zellen[exchange::Spalte::Status], texts::GetTextSprache(950)) << name;
    }
    EXPECT_TRUE(boxGezeigt(708)) << boxenText();
    nichtsGemeldetWasFehlt();
    EXPECT_EQ(itemNummer("Zweiter"), 0);

    zurueckUndNochmalSenden();
}

}  // namespace
}  // namespace kavro::kavroplan::test
