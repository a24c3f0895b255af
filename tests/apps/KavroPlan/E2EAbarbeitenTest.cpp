// Working the transfer list off as the operator starts it: "Abarbeiten" of
// the near-term warning sends everything pending, the play script with it,
// while a picture job waits in the list; F10 with the device update of a
// changed time mark gives the device the tables and the play script; and a
// run whose connect fails marks every row it could not send, the device
// update as a failed update, and sends them once the device is back.
#include "E2EPlanAktuellFixture.h"

#include "planner/Fensterfabrik.h"
#include "planner/weekplan/TagesGrid.h"
#include "planner/weekplan/Wochenplan.h"
#include "planner/weekplan/WochenplanTabellen.h"

namespace kavro::kavroplan::test {
namespace {

// "hh:mm:ss:00" of a time of day in frames.
std::string SkriptZeit(std::int32_t frames)
{
    const std::int32_t s = frames / 25;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:00", s / 3600, s / 60 % 60, s % 60);
    return text;
}

const exchange::AuftragsZeile* ZeileMit(const std::function<bool(const exchange::AuftragsZeile&)>& passt)
{
    const exchange::Auftragsliste& liste = exchange::Auftraege();
    for (int z = 1; z <= liste.Anzahl(); ++z)
        if (passt(liste.Zeile(z)))
            return &liste.Zeile(z);
    return nullptr;
}

bool IstUpdate(const exchange::AuftragsZeile& r) { return exchange::IstGeraeteUpdate(r.Auftrag); }

// Nothing failed and nothing but a device update waits (the window queues
// one for data the last run changed).
bool NurNochEinUpdate()
{
    const exchange::Auftragsliste& liste = exchange::Auftraege();
    for (int z = 1; z <= liste.Anzahl(); ++z) {
        const common::TObj& a = liste.Zeile(z).Auftrag;
        if (!exchange::IstGeraeteUpdate(a) || a.Fehler)
            return false;
    }
    return true;
}

using E2ENaheAenderungTest = E2EPlanAktuellTest;

TEST_F(E2ENaheAenderungTest, AbarbeitenInTheWarningSendsThePlayScriptWhileAPictureWaits)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    // The warning box: the operator answers "Abarbeiten".
    int warnungen = 0;
    planner::Fenster().BlockWarnung = [&](const planner::Fensterfabrik::WarnungDaten&) {
        ++warnungen;
        return 1;
    };
    // A picture waits in the list: the window's tick queues no device update beside it.
    exchange::Auftraege().ListeLeeren();
    einreihen({bild("Wartet", Qt::yellow)});

    // A block dropped a minute ahead, inside the send lead time's window.
    const std::int32_t jetzt = common::DatumZeitInFrames(common::Zustand().GeraeteZeit) / 25 * 25;
    const std::int32_t zeit = jetzt + 60 * 25;
    if (zeit > 23 * 90000 + 58 * 1500)
        GTEST_SKIP() << "too close to midnight for a block a minute ahead";
    platzieren("Knapp", common::WochentagHeute(), zeit);

    ASSERT_TRUE(WartenBis([&] {
        return warnungen > 0 && !lauf().Laeuft() &&
               geraeteDatei("@PlaySCR.dat").find(SkriptZeit(zeit)) != std::string::npos;
    }, std::chrono::seconds(50)))
        << "warnings: " << warnungen << "\n" << listeText() << geraeteDatei("@PlaySCR.dat") << logNeu();
    EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(zeit)), std::string::npos);
    EXPECT_GT(itemNummer("Wartet"), 0);
    EXPECT_TRUE(NurNochEinUpdate()) << listeText();
    EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
    EXPECT_EQ(warnungen, 1);
}

// F10 with the device update the window queued for a changed time mark: the
// device gets the changed tables and the play script that plays them, each
// time the plan changes (the first send and a later change of the same plan).
using E2EGeraeteUpdateF10Test = E2EPlanAktuellTest;

TEST_F(E2EGeraeteUpdateF10Test, TheDeviceUpdateSendsTheChangedTablesAndThePlayScript)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    const std::int32_t blockID = platzieren("Marke", 3, 10 * 90000);
    enum class Aenderung { Platziert, NeueMarke, Verschoben };
    struct Schritt {
        const char* name;
        Aenderung aenderung;
        std::int32_t zeit;
    };
    const Schritt schritte[] = {{"first time mark", Aenderung::Platziert, 10 * 90000},
                                {"second time mark", Aenderung::NeueMarke, 10 * 90000 + 30 * 1500},
                                {"first time mark a minute later (Up)", Aenderung::Verschoben, 10 * 90000 + 1500}};
    for (const Schritt& s : schritte) {
        SCOPED_TRACE(s.name);
        if (s.aenderung == Aenderung::Verschoben) {
            // The entry at 10:00 marked in its day grid, then the block
            // panel's Up key: one minute later.
            common::cBlockZeiten zeiten;
            zeiten.SetFilter(common::Filter::gleich("BlockID", common::Wert{blockID}));
            zeiten.AlleLaden();
            std::int32_t id = 0;
            for (const auto& e : zeiten.BlockZeiten)
                if (e->Zeit == 10 * 90000)
                    id = e->ID;
            ASSERT_GT(id, 0);
            planner::weekplan::TabellenObjekt objekt;
            for (const auto& g : planner::weekplan::WochenplanModell().Grids)
                if (g)
                    for (const planner::weekplan::GridZeile& r : g->Zeilen)
                        if (r.Objekt && r.Objekt->ID == id)
                            objekt = r.Objekt;
            ASSERT_TRUE(objekt) << "the entry is not in the week plan";
            auto& sel = planner::weekplan::PlanBearbeitungModell().Selektion;
            sel.AktuellesObjekt = objekt;
            sel.BlockSelektieren(objekt->ID, objekt->oGrid.lock(), false, true, objekt);
            fenster().BlockVorNach1Minute(true);
            zeiten.LadenID(id);
            ASSERT_EQ(zeiten.Zeit, s.zeit) << boxenText();
        } else if (s.aenderung == Aenderung::NeueMarke) {
            // A further time mark of the block, as "Zeitmarke setzen" places it.
            auto& b = planner::weekplan::PlanBearbeitungModell();
            b.Selektion.ZielObjekt = nullptr;
            b.Selektion.MausTag = 3;
            b.Selektion.MausZeit = s.zeit;
            ASSERT_GT(b.Einfuegen.BlockAusKatalogEinfuegen(blockID, 0), 0) << boxenText();
            exchange::Plan().PlaySCRVeraltetSetzen("Marke");
        }
        ASSERT_TRUE(WartenBis([] {
            const exchange::AuftragsZeile* r = ZeileMit(IstUpdate);
            return r != nullptr && !r->Auftrag.Erledigt;
        })) << listeText();
        const std::size_t marke = m_fake->fileEvents().size();
        uebertragen();
        if (HasFatalFailure())
            return;
        EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(s.zeit)), std::string::npos)
            << listeText() << logNeu();
        EXPECT_NE(geraeteDatei("@PlaySCR.dat").find(SkriptZeit(s.zeit)), std::string::npos)
            << geraeteDatei("@PlaySCR.dat") << "\n" << listeText() << logNeu();
        bool skriptGesendet = false;
        const auto ereignisse = m_fake->fileEvents();
        for (std::size_t i = marke; i < ereignisse.size(); ++i)
            skriptGesendet = skriptGesendet || (ereignisse[i].kind != fakecoder::FileEvent::Kind::Fetched &&
                                                ereignisse[i].name == "@PlaySCR.dat");
        EXPECT_TRUE(skriptGesendet) << "the device update left the device its old play script";
        EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
        EXPECT_TRUE(NurNochEinUpdate()) << listeText();
    }
}

using E2EVerbindungsfehlerTest = E2EPlanAktuellTest;

TEST_F(E2EVerbindungsfehlerTest, AFailedConnectMarksEveryRowAndTheRowsGoOutOnceTheDeviceIsBack)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    exchange::Auftraege().ListeLeeren();
    // A plan edit: the tick queues the device update.
    platzieren("Geplant", 3, 10 * 90000);
    ASSERT_TRUE(WartenBis([] { return ZeileMit(IstUpdate) != nullptr; })) << listeText();

    // The device answers nothing any more.
    fakecoder::Fault weg;
    weg.command = -1;
    weg.times = -1;
    weg.action = fakecoder::FaultAction::DropRequest;
    m_fake->addFault(weg);
    boxen.clear();
    uebertragen();

    const std::string keineVerb = text(903);
    const auto pruefen = [&](const exchange::AuftragsZeile* r, const std::string& anfang) {
        ASSERT_NE(r, nullptr) << listeText();
        EXPECT_TRUE(r->Auftrag.Fehler) << listeText();
        EXPECT_TRUE(r->Auftrag.Senden) << "the row stays selected for the retry\n" << listeText();
        EXPECT_FALSE(r->Auftrag.Erledigt);
        EXPECT_EQ(r->Zellen[exchange::Spalte::Status].rfind(anfang, 0), 0u) << listeText();
        EXPECT_NE(r->Zellen[exchange::Spalte::Status].find(keineVerb), std::string::npos) << listeText();
        EXPECT_TRUE(exchange::Auftraege().Status.FehlerSichtbar);
    };
    pruefen(ZeileMit(IstUpdate), text(1047));
    EXPECT_TRUE(boxGezeigt(708)) << boxenText();

    // A picture queued while the device is still gone: its row is marked too.
    einreihen({bild("Blau", Qt::blue)});
    uebertragen();
    pruefen(ZeileMit([](const exchange::AuftragsZeile& r) { return r.Zellen[exchange::Spalte::Name] == "Blau"; }),
            keineVerb);
    EXPECT_EQ(itemNummer("Blau"), 0);

    // Back again: the marked rows go out with the next run, and the plan
    // with the run's end or its update.
    m_fake->clearFaults();
    antworten[text(710)] = texts::kIdErzwingen;
    uebertragen();
    EXPECT_TRUE(NurNochEinUpdate()) << listeText() << boxenText();
    EXPECT_GT(itemNummer("Blau"), 0);
    EXPECT_NE(geraeteDatei("Block.xml").find("Geplant"), std::string::npos);
    if (ZeileMit(IstUpdate) != nullptr)
        uebertragen();
    EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:00:00:00"), std::string::npos) << listeText();
}

}  // namespace
}  // namespace kavro::kavroplan::test
