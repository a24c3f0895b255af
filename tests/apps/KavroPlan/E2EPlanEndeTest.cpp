// Every way a plan ends keeps the operator's work: after an edit of the
// week plan, a content send or a teletext setting, the plan is ended by
// "Sendeplan schließen" answering "No" or "Yes" to "Aufträge senden?", by
// the window's close button, by SIGTERM, by choosing another device or by
// "Neues Gerät"; then the plan is opened again (after the program's end, in
// a new program). The device and the archive hold every change, the device
// folder keeps its editor INI, and the reopened plan shows the change
// without asking for a needless device update.
#include "E2EGeraetFixture.h"

#include "common/DateiFunktionen.h"
#include "common/GeraeteIni.h"
#include "common/Zeitfunktionen.h"
#include "exchange/DatenHolenAuftraege.h"

#include <csignal>

namespace kavro::kavroplan::test {
namespace {

enum class Ende { SchliessenNein, SchliessenJa, Fenster, Sigterm, Geraetewechsel, NeuesGeraet };
enum class Aenderung { Plan, Inhalt, Videotext };

struct Fall {
    Ende ende;
    Aenderung aenderung;
};

std::string Name(const ::testing::TestParamInfo<Fall>& info)
{
    static const char* enden[] = {"SchliessenNein", "SchliessenJa", "Fenster", "Sigterm", "Geraetewechsel",
                                  "NeuesGeraet"};
    static const char* aenderungen[] = {"Plan", "Inhalt", "Videotext"};
    return std::string(enden[static_cast<int>(info.param.ende)]) + "_" +
           aenderungen[static_cast<int>(info.param.aenderung)];
}

// Wednesday 10:13 in frames.
constexpr std::int32_t kMittwoch = 3;
constexpr std::int32_t kZeit1013 = 10 * 90000 + 13 * 1500;
constexpr const char* kKopfzeile = "Kavro E2E Kopf";

class E2EPlanEndeTest : public E2EGeraetTest, public ::testing::WithParamInterface<Fall>
{
protected:
    std::string text(int nr) const { return texts::GetTextSprache(nr); }

    // What the change left, to look for after the plan ended.
    std::int32_t m_blockID = 0;
    std::int32_t m_nummer = 0;

    void aendern(Aenderung a)
    {
        switch (a) {
        case Aenderung::Plan: {
            // A new block placed on Wednesday 10:13, as a drop from the catalogue places it.
            m_blockID = platzieren("Persist", kMittwoch, kZeit1013);
            if (HasFailure())
                return;
            break;
        }
        case Aenderung::Inhalt: {
            einreihen({bild("Rot", Qt::red)});
            uebertragen();
            // The picture went out; what may wait is the device update the
            // window queued for the changed data.
            for (int z = 1; z <= exchange::Auftraege().Anzahl(); ++z)
                ASSERT_TRUE(exchange::IstGeraeteUpdate(exchange::Auftraege().Zeile(z).Auftrag)) << listeText();
            m_nummer = itemNummer("Rot");
            ASSERT_GT(m_nummer, 0);
            ASSERT_TRUE(geraetHaelt(m_nummer));
            break;
        }
        case Aenderung::Videotext:
            // What the settings' teletext page writes when it is saved.
            common::GEraetNrKavroPageIniWritestring("Transmit", "ZTXHDR", std::string("\"") + kKopfzeile + "\"");
            exchange::Plan().bVideotextGeaendert = true;
            break;
        }
    }

    std::string ereignisse() const
    {
        std::string s;
        for (const fakecoder::FileEvent& e : m_fake->fileEvents())
            s += std::to_string(static_cast<int>(e.kind)) + " " + e.name + " " + e.newName + "\n";
        return s;
    }

    bool geraetHaelt(std::int32_t nummer) const
    {
        for (const fakecoder::FakeFormat& f : m_fake->formats())
            if (f.number == static_cast<std::uint32_t>(nummer))
                return true;
        return false;
    }

    // A modal dialog the ending opens (the new-device dialog) is closed as
    // the operator closes it.
    void dialogeSchliessen()
    {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setInterval(20);
        QObject::connect(t, &QTimer::timeout, t, [t] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                w->close();
                t->deleteLater();
            }
        });
        t->start();
    }

    void beende(Ende e)
    {
        TfSendeliste& f = fenster();
        const std::string frage = text(2548);
        switch (e) {
        case Ende::SchliessenNein:
            antworten[frage] = texts::kIdNo;
            f.menVerbindungTrennen->trigger();
            break;
        case Ende::SchliessenJa:
            antworten[frage] = texts::kIdYes;
            f.menVerbindungTrennen->trigger();
            break;
        case Ende::Fenster:
            antworten[frage] = texts::kIdNo;
            f.close();
            ASSERT_TRUE(exchange::Plan().bFensterGeschlossen) << boxenText();
            break;
        case Ende::Sigterm:
            antworten[frage] = texts::kIdYes;
            ::raise(SIGTERM);
            ASSERT_TRUE(WartenBis([] { return exchange::Plan().bFensterGeschlossen; })) << boxenText();
            break;
        case Ende::Geraetewechsel:
            antworten[frage] = texts::kIdNo;
            waehlen("V-Beta Nr.: 815");
            EXPECT_EQ(common::Zustand().oKavro.KundenNr, 815);
            break;
        case Ende::NeuesGeraet:
            antworten[frage] = texts::kIdYes;
            dialogeSchliessen();
            f.NeuesGert1->trigger();
            break;
        }
    }
};

TEST_P(E2EPlanEndeTest, DeviceAndArchiveHoldEveryChangeAndTheDeviceFolderKeepsItsIni)
{
    const Fall fall = GetParam();
    starten();
    alphaOeffnen();
    ASSERT_TRUE(fs::exists(editorIni()));
    const std::string kopfVorher = platform::IniFile(editorIni()).readString("Transmit", "ZTXHDR");

    aendern(fall.aenderung);
    if (HasFatalFailure())
        return;
    // The window's tick queues the device update for what changed (teletext
    // editing is off for this device: its settings wait for the next send).
    if (fall.aenderung != Aenderung::Videotext) {
        ASSERT_TRUE(WartenBis([] { return exchange::AuftraegeAnstehend(); })) << boxenText();
    }
    // A termination request asks nobody: the closing send does the update.
    const bool frageErwartet = exchange::AuftraegeAnstehend() && fall.ende != Ende::Sigterm;
    boxen.clear();

    beende(fall.ende);
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(exchange::Plan().bPlanOffen) << boxenText() << listeText()
                                              << DateiText(m_installation.path() / "Data" / "Log.txt");
    EXPECT_FALSE(exchange::SM_Connected());
    EXPECT_EQ(boxGezeigt(2548), frageErwartet) << boxenText();
    // Neither "data exchange is active", nor a failed table send, nor a
    // failed connect.
    EXPECT_FALSE(boxGezeigt(929)) << boxenText();
    EXPECT_FALSE(boxGezeigt(689)) << boxenText();
    EXPECT_FALSE(boxGezeigt(1922)) << boxenText();
    // The device folder keeps the editor INI; only the page editor's copy goes.
    EXPECT_TRUE(fs::exists(editorIni()));
    EXPECT_FALSE(fs::exists(m_installation.path() / "App" / "KavroPage" / (std::to_string(kAlpha) + ".ini")));

    // What the device and the archive hold now.
    const fs::path archivData = archiv(kAlpha) / "Data";
    switch (fall.aenderung) {
    case Aenderung::Plan:
        EXPECT_NE(geraeteDatei("Block.xml").find("Persist"), std::string::npos);
        EXPECT_NE(geraeteDatei("Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
        EXPECT_NE(DateiText(archivData / "Blockzeit.xml").find(std::to_string(kZeit1013)), std::string::npos);
        EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:13:00:00"), std::string::npos) << geraeteDatei("@PlaySCR.dat") << "\n"
                                                                                       << ereignisse();
        break;
    case Aenderung::Inhalt:
        EXPECT_TRUE(geraetHaelt(m_nummer));
        EXPECT_NE(geraeteDatei("Daten.xml").find("Rot"), std::string::npos);
        EXPECT_NE(DateiText(archivData / "Daten.xml").find("Rot"), std::string::npos);
        break;
    case Aenderung::Videotext:
        EXPECT_EQ(platform::IniFile(editorIni()).readString("Transmit", "ZTXHDR"),
                  kKopfzeile);
        break;
    }

    // Open the plan again: in a new program after the program ended.
    skripteUebernehmen();
    const fs::path logDatei = m_installation.path() / "Data" / "Log.txt";
    const std::size_t logVorher = DateiText(logDatei).size();
    if (fall.ende == Ende::Fenster || fall.ende == Ende::Sigterm) {
        beenden();
        starten();
    }
    boxen.clear();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1300)) << "the archive counts as changed";
    EXPECT_NE(exchange::Plan().sSendenGrundCaption, text(1297)) << "the tables could not be loaded";
    const std::string logNeu = DateiText(logDatei).substr(logVorher);
    EXPECT_EQ(logNeu.find("an empty plan was made"), std::string::npos) << logNeu;
    ASSERT_TRUE(fs::exists(editorIni()));
    switch (fall.aenderung) {
    case Aenderung::Plan: {
        common::cBlock block;
        ASSERT_TRUE(block.LadenBlockID(m_blockID));
        EXPECT_EQ(block.Name, "Persist");
        common::cBlockZeiten zeiten;
        zeiten.SetFilter(common::Filter::gleich("BlockID", common::Wert{m_blockID}));
        EXPECT_EQ(zeiten.Anzahl(), 1);
        zeiten.Laden();
        EXPECT_EQ(zeiten.Zeit, kZeit1013);
        break;
    }
    case Aenderung::Inhalt:
        EXPECT_EQ(itemNummer("Rot"), m_nummer);
        break;
    case Aenderung::Videotext:
        EXPECT_EQ(platform::IniFile(editorIni()).readString("Transmit", "ZTXHDR"), kKopfzeile);
        EXPECT_NE(kopfVorher, platform::IniFile(editorIni()).readString("Transmit", "ZTXHDR"));
        break;
    }
}

// A device update sent the edited plan: nothing is pending any more. The
// window's tick does not queue another update while the device's clock runs
// on, and the stamp of the archive's tables that the device INI carries is
// the one the archive's "Daten.xml" has (a later opening finds the archive
// unchanged).
using E2EGeraeteUpdateTest = E2EGeraetTest;

TEST_F(E2EGeraeteUpdateTest, AGoodUpdateLeavesNothingPendingAndTheArchiveStampCurrent)
{
    starten();
    alphaOeffnen();
    if (HasFatalFailure())
        return;
    // What the opening queued first (the device's standard picture).
    uebertragen();
    platzieren("Persist", kMittwoch, kZeit1013);
    ASSERT_TRUE(WartenBis([] {
        const exchange::Auftragsliste& liste = exchange::Auftraege();
        for (int z = 1; z <= liste.Anzahl(); ++z)
            if (exchange::IstGeraeteUpdate(liste.Zeile(z).Auftrag))
                return true;
        return false;
    })) << listeText();

    uebertragen();
    EXPECT_TRUE(exchange::Auftraege().Leer()) << listeText() << boxenText();
    EXPECT_NE(geraeteDatei("@PlaySCR.dat").find("10:13:00:00"), std::string::npos);
    EXPECT_FALSE(exchange::Plan().bPlaySCRVeraltet);
    EXPECT_FALSE(exchange::Plan().bDatenGeaendert);

    // Three seconds of the program's timers (the block timer ticks every
    // second against the device's running clock): no new device update.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    WartenBis([&] { return !exchange::Auftraege().Leer() || std::chrono::steady_clock::now() > ende; },
              std::chrono::seconds(10));
    EXPECT_TRUE(exchange::Auftraege().Leer()) << listeText();

    const fs::path kopie = m_home.path() / "geraet.ini";
    std::ofstream(kopie, std::ios::binary) << geraeteDatei(std::to_string(kAlpha) + ".ini");
    const auto datum = common::DateiDatumLokal(archiv(kAlpha) / "Data" / "Daten.xml");
    ASSERT_TRUE(datum);
    EXPECT_EQ(platform::IniFile(kopie).readString("Archiv", "XMLChanged"),
              common::FormatDateTime("yyyymmdd hhnnss", *datum));
}

std::vector<Fall> Faelle()
{
    std::vector<Fall> f;
    for (Ende e : {Ende::SchliessenNein, Ende::SchliessenJa, Ende::Fenster, Ende::Sigterm, Ende::Geraetewechsel,
                   Ende::NeuesGeraet})
        for (Aenderung a : {Aenderung::Plan, Aenderung::Inhalt, Aenderung::Videotext})
            f.push_back({e, a});
    return f;
}

INSTANTIATE_TEST_SUITE_P(JedesEnde, E2EPlanEndeTest, ::testing::ValuesIn(Faelle()), Name);

}  // namespace
}  // namespace kavro::kavroplan::test
