// The transfer window in the whole program against the simulated play-out
// device, offscreen, with the real converters and KavroLink of the build:
// - "Kanalbilder aktualisieren" on one channel picture sends it outside a
//   run and leaves the window ready: no run state, no stale status, a job
//   queued afterwards is worked off with "Abarbeiten";
// - a device whose only player is an H.265 player gets its standard picture
//   when its plan is first opened, and the picture is accepted;
// - MPEG audio files (layer II and III) dropped on a block are recognised
//   as audio before any conversion and refused while the device has no
//   audio option; with it, an mp3 goes to the device and plays there;
// - a 720p50 clip and an mp3 sent into a block last as long as they play:
//   the status line and the block's end times count them at their own rate,
//   not their counts at 25 a second;
// - in the English interface the log lines of the connections, the
//   program's own and those of KavroSync's clip send, are English.
#include "KatalogFixture.h"

#include "FakeCoder.h"
#include "MischTestHilfen.h"
#include "common/GeraeteChecks.h"
#include "common/Inhaltsnummer.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/MediaTools.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/Kanalbilder.h"
#include "exchange/PlanZustand.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "planner/weekplan/ui/TfSendeliste.h"
#include "support/QtTestAnwendung.h"
#include "support/Angeboten.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <map>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kavro::planner::catalogue::TabelleBlock;
namespace fs = std::filesystem;
namespace texts = kavro::texts;
namespace fake = kavro::fakecoder;

namespace {

// The simulated device (type CD, firmware 5.10) with one player of the kind
// (low byte of its slot word: 0x1F MPEG-2, 0x2F H.264, 0x5F H.265).
fake::FakeConfig geraet(std::uint8_t playerTyp)
{
    fake::FakeConfig c = fake::simulatedDevice();
    c.profile->players = {fake::PlayerProfile{.type = playerTyp}};
    return c;
}

// The same device on firmware 4.32, just below the one from which its kind
// has the audio option (4.33).
fake::FakeConfig geraetOhneAudio(std::uint8_t playerTyp)
{
    fake::FakeConfig c = geraet(playerTyp);
    c.firmware = 0x0432;
    return c;
}

// "hh:mm:ss:ff" at 25 a second in 25ths; -1 for any other text.
int planFrames(const std::string& text)
{
    int h = 0, m = 0, s = 0, f = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d:%d%c", &h, &m, &s, &f, &rest) != 4)
        return -1;
    return ((h * 60 + m) * 60 + s) * 25 + f;
}

class E2ETransfer : public kavro::kavroplan::test::KatalogProgrammTest
{
protected:
    void TearDown() override
    {
        KatalogProgrammTest::TearDown();
        if (m_fake)
            m_fake->stop();
    }

    // The device runs and the installation names it; the converters and
    // KavroLink are the build's.
    void einrichtenMit(const fake::FakeConfig& c, const std::string& sprache = "Deutsch", bool videotext = false)
    {
        m_fake = std::make_unique<fake::FakeCoder>(c);
        std::string fehler;
        ASSERT_TRUE(m_fake->start(&fehler)) << fehler;
        m_fake->setClockOffset(std::chrono::seconds(0));
        const std::string ini = "[SendeplanAktuell]\r\nUhrzeit=-1\r\n";
        m_fake->putFile("4711.ini", {ini.begin(), ini.end()});
        fs::create_directories(archiv() / "Data");
        einrichten({.geraete = {{.nr = 4711, .name = "Studio", .ip = m_fake->address(), .timeOut = 10,
                                 .offline = false, .videotext = videotext, .duplikatpfad = archiv()}},
                    .programme = {{"KavroConv", KAVROCONV_PROGRAMM},
                                  {"KavroMux", KAVROMUX_PROGRAMM},
                                  {"KavroLink", KAVROLINK_PROGRAMM},
                                  {"KavroSync", KAVROSYNC_PROGRAMM}},
                    .sprache = sprache,
                    .einstellungen = "KanalbildPause=0\r\n"});
        // The installation's standard picture, as the build makes it.
        fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "Standard.jpg",
                           m_installation.path() / "App" / "Standard.jpg");
    }

    fs::path archiv() const { return m_installation.path() / "Archiv" / "4711"; }
    fs::path datei(const std::string& name) const { return m_installation.path() / name; }

    // Starts the program with its messages on and opens the device's plan
    // with "Daten holen" (F8); the catalogue window.
    void oeffnen()
    {
        standardAntwort = texts::kIdYes;
        auto& f = starten({.meldungen = true});
        waehlen("4711", Qt::MatchContains);
        ASSERT_TRUE(kavro::testsupport::AngebotenAusloesen(f.menVerbinden)) << "\"Daten holen\" was never offered";
        ASSERT_TRUE(kavro::exchange::Plan().bPlanOffen) << boxenText() << logText();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* k = qobject_cast<kavro::planner::catalogue::ui::TBlockHinzufuegen*>(w))
                katalog = k;
        ASSERT_NE(katalog, nullptr);
    }

    kavro::exchange::ui::TDateienTabelle& transfer() { return *m_anwendung->transfer(); }
    kavro::exchange::AuftragsLauf& lauf() { return transfer().Lauf(); }

    // "Abarbeiten" as the operator clicks it, once the main window enabled
    // it; waits for the run's end.
    void abarbeiten()
    {
        QPushButton* laden = transfer().btnLaden;
        ASSERT_TRUE(kavro::kavroplan::test::WartenBis([&] { return laden->isEnabled(); }, std::chrono::seconds(10)))
            << "the load button stays disabled: " << zeilenText();
        laden->click();
        ASSERT_TRUE(kavro::kavroplan::test::WartenBis([&] { return !lauf().Laeuft(); }, std::chrono::seconds(180)))
            << zeilenText();
        QCoreApplication::processEvents();
    }

    std::string logText() const
    {
        std::string t;
        for (const fs::path& log : {m_installation.path() / "Data" / "Log.txt",
                                    m_installation.path() / "Data" / "4711" / "Log.txt"}) {
            std::ifstream in(log, std::ios::binary);
            t += std::string(std::istreambuf_iterator<char>(in), {});
        }
        return t;
    }

    std::string zeilenText() const
    {
        const kavro::exchange::Auftragsliste& l = kavro::exchange::Auftraege();
        std::string t;
        for (int z = 1; z <= l.Anzahl(); ++z)
            t += std::to_string(z) + ": " + l.Zeile(z).Zellen[kavro::exchange::Spalte::Quelle] +
                 " nr=" + l.Zeile(z).Zellen[kavro::exchange::Spalte::Nr] +
                 " status=" + l.Zeile(z).Zellen[kavro::exchange::Spalte::Status] + "\n";
        return t + boxenText() + logText();
    }

    // Opens a device with players of these kinds (slot word low bytes) for
    // the first time, in English: every player ends with a standard picture
    // on the device that passes its player's check, and nothing was refused.
    void standardbilderPruefen(const std::vector<std::uint8_t>& typen)
    {
        fake::FakeConfig c = fake::simulatedDevice();
        c.profile->players.clear();
        for (const std::uint8_t t : typen)
            c.profile->players.push_back(fake::PlayerProfile{.type = t});
        ASSERT_NO_FATAL_FAILURE(einrichtenMit(c, "Englisch"));
        ASSERT_NO_FATAL_FAILURE(oeffnen());
        const kavro::common::KavroZustand& z = kavro::common::Zustand();
        ASSERT_EQ(z.Player.size(), typen.size());
        // The standard pictures' jobs, if the open left them waiting, are worked off.
        if (!kavro::exchange::Auftraege().Leer()) {
            ASSERT_NO_FATAL_FAILURE(abarbeiten());
        }
        EXPECT_FALSE(boxGezeigt(420)) << zeilenText();
        EXPECT_FALSE(boxGezeigt(2551)) << zeilenText();
        bool h265 = false;
        for (const kavro::common::RPlayer& p : z.Player) {
            SCOPED_TRACE("player " + std::to_string(p.Nr));
            const std::int32_t nr = p.Standardbild;
            ASSERT_GT(nr, 0) << zeilenText();
            const auto f = format(nr);
            ASSERT_TRUE(f) << zeilenText();
            if (p.Typ == kavro::common::TPlayerTyp::P_H265) {
                h265 = true;
                EXPECT_EQ(f->sub & 0x1F00, 0x1D00) << "the H.265 picture format, word " << f->sub;
            }
            std::string fehler;
            EXPECT_TRUE(kavro::common::StandardLogoPruefen(nr, p.Typ, fehler)) << fehler;
        }
        EXPECT_TRUE(h265);
        const std::string log = logText();
        // The pictures went through KavroSync's clip send (a device of the
        // newer family), whose connection logs as well.
        EXPECT_NE(log.find("DateiSenden->KavroSync.exe->successful"), std::string::npos) << log;
        EXPECT_NE(log.find("Media Player identified"), std::string::npos) << log;
        EXPECT_EQ(log.find("identifiziert"), std::string::npos) << log;
    }

    std::optional<fake::FakeFormat> format(std::int32_t nr) const
    {
        for (const auto& f : m_fake->formats())
            if (f.number == static_cast<std::uint32_t>(nr))
                return f;
        return std::nullopt;
    }

    std::unique_ptr<fake::FakeCoder> m_fake;
};

// A picture for the jobs.
void bildMachen(const fs::path& ziel)
{
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=720x576", "-frames:v", "1", "-f", "image2"}, ziel));
}

}  // namespace

// "Kanalbilder aktualisieren" on a channel picture of a block: the page is
// drawn again and sent under the item's number outside a run; the transfer
// window is then idle (no run state, its status line not left on the page's
// text) and a file queued afterwards is sent with "Abarbeiten".
TEST_F(E2ETransfer, AStillFrameRefreshLeavesTheWindowReadyForTheNextRun)
{
    // A device of one MPEG-2 player that carries teletext.
    ASSERT_NO_FATAL_FAILURE(einrichtenMit(geraet(0x1F), "Deutsch", true));
    fs::create_directories(m_installation.path() / "App" / "KavroPage");
    fs::create_symlink(fs::path(KAVRO_BIN_DIR) / "App" / "ZT.FON", m_installation.path() / "App" / "ZT.FON");
    kavro::teletext::TafelSatz seite = kavro::kavrolink::test::seite(100, 1, kavro::teletext::flag::Kanalbild);
    seite.Titel = kavro::teletext::MakeTitel("Nachrichten");
    const std::string zeile = "Die Nachrichten des Tages";
    std::copy(zeile.begin(), zeile.end(), seite.Text.begin() + 40);
    kavro::kavrolink::test::schreibeSeitenDatei(m_installation.path() / "App" / "KavroPage" / "news.ztw", {seite});
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    ASSERT_TRUE(kavro::common::Zustand().oKavro.VideotextBearbeiten) << zeilenText();

    // The page's channel picture, an item of a block.
    kavro::common::cDaten d;
    d.Neu = true;
    d.DatenID = 5;
    d.BildNr = "5";
    d.Name = "p100s01 Nachrichten";
    d.Grafik = true;
    d.ZTZehner = true;
    d.Format = static_cast<std::uint16_t>(kavro::exchange::KanalbildFormat());
    d.Zeit = 75;
    d.Speichern();
    const int kopf = blockAnlegen("Tafeln");
    kavro::common::cDatenBlock z;
    z.Neu = true;
    z.BlockID = blockID;
    z.DatenID = 5;
    z.ZeitBlock = 75;
    z.Zeile = 1;
    z.ZeileFlag = true;
    ASSERT_EQ(z.DatenDesBlocksSpeichern(), 1);
    kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(katalog->grdBlock->window());
    const auto klicken = [&](int r, int spalte) {
        QTest::mouseClick(katalog->grdBlock->viewport(), Qt::LeftButton, Qt::NoModifier,
                          katalog->grdBlock->ZellRechteck(r, spalte).center());
        QCoreApplication::processEvents();
    };
    klicken(kopf, TabelleBlock.ColPlusMinus);  // opens the heading
    klicken(kopf + 1, TabelleBlock.ColNr);     // marks the item
    ASSERT_TRUE(katalog->katalog.grdBlock.Objekt(kopf + 1) && katalog->katalog.grdBlock.Objekt(kopf + 1)->Markiert);

    boxen.clear();
    katalog->Befehl("mnuBlockKanalbildaktualisieren");

    // The page went to the device under the item's number.
    const auto gesendet = format(5);
    ASSERT_TRUE(gesendet) << zeilenText();
    EXPECT_TRUE(boxen.empty()) << boxenText();
    // Nothing of a run is left.
    EXPECT_FALSE(lauf().Laeuft());
    EXPECT_FALSE(kavro::exchange::Plan().bUebertragungLaeuft);
    EXPECT_TRUE(kavro::exchange::Plan().bPlanOffen) << "the plan stays open";
    // The status line speaks of the list's jobs again, not of the page made.
    EXPECT_FALSE(transfer().lblStatus->text().contains(QString::fromStdString(texts::GetTextSprache(1420))))
        << transfer().lblStatus->text().toStdString();

    // A picture dropped on the block is queued and sent with "Abarbeiten".
    const fs::path bild = datei("bild.jpg");
    ASSERT_NO_FATAL_FAILURE(bildMachen(bild));
    ablegen(katalog->grdBlock, kopf, {bild});
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    int zeileBild = 0;
    for (int r = 1; r <= liste.Anzahl(); ++r)
        if (liste.Zeile(r).Zellen[kavro::exchange::Spalte::Quelle] == bild.string())
            zeileBild = r;
    ASSERT_GT(zeileBild, 0) << "the dropped file added no row: " << zeilenText();
    ASSERT_NO_FATAL_FAILURE(abarbeiten());
    for (int r = 1; r <= liste.Anzahl(); ++r)
        EXPECT_NE(liste.Zeile(r).Zellen[kavro::exchange::Spalte::Quelle], bild.string()) << zeilenText();
    kavro::common::cDatenBlock zeilen;
    zeilen.AlleLadenBlockID(blockID);
    EXPECT_EQ(zeilen.DatenBlockAlle.size(), 2u) << zeilenText();
    EXPECT_FALSE(lauf().Laeuft());
}

// The first open of a device with an H.265 player: each player's standard
// picture is sent in that player's picture format and accepted as its
// standard picture, also while the week plan of another kind of player is
// the one shown. The interface is English, and so is the log.
TEST_F(E2ETransfer, AnH265PlayerGetsAStandardPictureThatPassesItsCheck)
{
    ASSERT_NO_FATAL_FAILURE(standardbilderPruefen({0x5F}));
}

TEST_F(E2ETransfer, AnH265PlayerBesideAnMpeg2PlayerGetsItsStandardPictureToo)
{
    ASSERT_NO_FATAL_FAILURE(standardbilderPruefen({0x1F, 0x5F}));
}

// MPEG audio files dropped on a block of an H.264 device: layer II (".mp2")
// and layer III (".mp3") are both known as audio by their first bytes, so
// nothing runs a video conversion on them; without the device's audio
// option each job ends with "Option 'Audio' nicht gesetzt".
TEST_F(E2ETransfer, AudioFilesDroppedOnABlockAreRefusedAsAudio)
{
    ASSERT_NO_FATAL_FAILURE(einrichtenMit(geraetOhneAudio(0x2F)));
    const fs::path mp2 = datei("ton.mp2");
    const fs::path mp3 = datei("ton.mp3");
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000", "-t", "3", "-c:a", "mp2", "-b:a", "192k",
         "-f", "mp2"},
        mp2));
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "3", "-c:a", "libmp3lame", "-f", "mp3"},
        mp3));
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    kavro::exchange::Auftraege().ListeLeeren();
    const std::size_t vorher = m_fake->formats().size();
    const int kopf = blockAnlegen("Musik");
    ASSERT_GT(kopf, 0);
    ablegen(katalog->grdBlock, kopf, {mp2, mp3});
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 2) << zeilenText();
    ASSERT_NO_FATAL_FAILURE(abarbeiten());

    const std::string refused = texts::GetTextSprache(2562);
    for (const fs::path& p : {mp2, mp3}) {
        int zeile = 0;
        for (int r = 1; r <= liste.Anzahl(); ++r)
            if (liste.Zeile(r).Zellen[kavro::exchange::Spalte::Quelle] == p.string())
                zeile = r;
        ASSERT_GT(zeile, 0) << p << " left the list: " << zeilenText();
        const std::string status = liste.Zeile(zeile).Zellen[kavro::exchange::Spalte::Status];
        EXPECT_NE(status.find(refused), std::string::npos) << p << ": " << status;
        EXPECT_EQ(status.find("0x1001"), std::string::npos) << p << ": " << status;
        EXPECT_TRUE(liste.Zeile(zeile).Auftrag.Fehler) << p;
    }
    EXPECT_EQ(m_fake->formats().size(), vorher) << "nothing reached the device";
    kavro::common::cDatenBlock zeilen;
    zeilen.AlleLadenBlockID(blockID);
    EXPECT_TRUE(zeilen.DatenBlockAlle.empty());
}

// An mp3 dropped on a block of a device with the audio option goes to the
// device as MPEG audio (24-ms frames) and is the block's row.
// A 720p50 clip (10 s, 500 pictures) and that mp3 (60 s, 2500 audio frames)
// in one block: the status line over each row's time and the block's "Ende"
// column count their true lengths, 10 s and 70 s, not 20 s and 110 s; the
// heading's duration is the sum. Started on the device, the mp3 plays for
// its minute and then the player stands by.
TEST_F(E2ETransfer, ClipsAndSoundFilesInABlockLastAsLongAsTheyPlay)
{
    ASSERT_NO_FATAL_FAILURE(einrichtenMit(geraet(0x2F)));
    const fs::path clip = datei("hd50.ts");
    const fs::path mp3 = datei("ton.mp3");
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=50", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000", "-t", "10", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "1M",
         "-pix_fmt", "yuv420p", "-g", "50", "-c:a", "mp2", "-f", "mpegts"},
        clip));
    ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
        {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100", "-t", "60", "-c:a", "libmp3lame", "-b:a", "64k",
         "-f", "mp3"},
        mp3));
    ASSERT_NO_FATAL_FAILURE(oeffnen());
    kavro::exchange::Auftraege().ListeLeeren();
    const int kopf = blockAnlegen("Gemischt");
    ASSERT_GT(kopf, 0);
    ablegen(katalog->grdBlock, kopf, {clip, mp3});
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 2) << zeilenText();
    ASSERT_NO_FATAL_FAILURE(abarbeiten());
    for (int r = 1; r <= liste.Anzahl(); ++r)
        EXPECT_FALSE(liste.Zeile(r).Auftrag.Fehler) << zeilenText();

    // Both reached the device, the mp3 as MPEG audio, the clip at 50 a second.
    kavro::common::cDatenBlock zeilen;
    zeilen.SetSortierung("Zeile", false);
    zeilen.AlleLadenBlockID(blockID);
    ASSERT_EQ(zeilen.DatenBlockAlle.size(), 2u) << zeilenText();
    std::int32_t tonNr = 0;
    std::map<std::int32_t, int> sekundenVon;  // content number: seconds it plays
    for (const auto& z : zeilen.DatenBlockAlle) {
        const std::int32_t nr = z->DatenID;
        const auto f = format(nr);
        ASSERT_TRUE(f) << nr << ": " << zeilenText();
        if ((f->sub & 0x1F00) == kavro::common::FormatAudioMp2) {
            tonNr = nr;
            sekundenVon[nr] = 60;
            EXPECT_NEAR(static_cast<double>(f->frames), 2500, 3) << "24-ms frames";
        } else {
            sekundenVon[nr] = 10;
            EXPECT_EQ((f->sub >> 13) & 7, 4) << "the rate code of 50 a second, word " << f->sub;
            EXPECT_EQ(f->frames, 500u);
        }
    }
    ASSERT_GT(tonNr, 0) << "no row holds the mp3: " << zeilenText();

    // The block's rows as the catalogue shows them.
    kavro::exchange::Rufen(kavro::planner::Katalog().BlockKatalogAktualisieren, "BlockKatalogAktualisieren");
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(katalog->grdBlock->window());
    int k = katalog->katalog.KopfzeileSuchen(blockID, true);
    ASSERT_GT(k, 0);
    if (!katalog->katalog.grdBlock.Objekt(k)->Minus) {
        QTest::mouseClick(katalog->grdBlock->viewport(), Qt::LeftButton, Qt::NoModifier,
                          katalog->grdBlock->ZellRechteck(k, TabelleBlock.ColPlusMinus).center());
        QCoreApplication::processEvents();
        k = katalog->katalog.KopfzeileSuchen(blockID, true);
    }
    const auto& grid = katalog->katalog.grdBlock;
    // The status line while the pointer rests on a cell.
    const auto statusUeber = [&](int zeile, int spalte) {
        kavro::planner::catalogue::ui::KatalogGridAnsicht* g = katalog->grdBlock;
        const QPointF p = g->ZellRechteck(zeile, spalte).center();
        QMouseEvent ueber(QEvent::MouseMove, p, g->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(g->viewport(), &ueber);
        QCoreApplication::processEvents();
        if (g->window() == katalog)
            return katalog->StatusPanel0->text().toStdString();
        auto* haupt = qobject_cast<kavro::planner::weekplan::ui::TfSendeliste*>(g->window());
        return haupt ? haupt->StatusBar1[0]->text().toStdString() : std::string();
    };
    int summe = 0;
    for (int r = k + 1; r <= k + 2; ++r) {
        const kavro::common::TTabObjekt* o = grid.Objekt(r);
        ASSERT_TRUE(o && !o->block) << "row " << r;
        ASSERT_EQ(sekundenVon.count(o->DatenID), 1u) << o->DatenID;
        const int soll = sekundenVon[o->DatenID] * 25;
        summe += soll;
        SCOPED_TRACE("item " + std::to_string(o->DatenID));
        const std::string status = statusUeber(r, TabelleBlock.ColZeit);
        const auto doppelpunkt = status.find(": ");
        ASSERT_NE(doppelpunkt, std::string::npos) << status;
        EXPECT_NEAR(planFrames(status.substr(doppelpunkt + 2)), soll, 2) << status;
        EXPECT_NEAR(planFrames(grid.Cell(TabelleBlock.ColEnde, r)), summe, 3) << grid.Cell(TabelleBlock.ColEnde, r);
        // The row's own length counts in the item's unit: whole seconds and
        // no pictures left over, for 24-ms audio frames as for 50 a second.
        EXPECT_EQ(grid.Cell(TabelleBlock.ColZeit, r), sekundenVon[o->DatenID] == 60 ? "00:01:00:00" : "00:00:10:00");
    }
    EXPECT_NEAR(planFrames(grid.Cell(TabelleBlock.ColZeit, k)), summe, 3) << grid.Cell(TabelleBlock.ColZeit, k);

    // The device plays the mp3 for its minute, then stands by.
    m_fake->setClockOffset(std::chrono::seconds(0));
    ASSERT_TRUE(m_fake->loadScriptFromOther(0, "#INSTANT /N /U0\r\n" + std::to_string(tonNr) + "\r\n#END\r\n"));
    m_fake->setClockOffset(std::chrono::seconds(58));
    const fake::PlayerNow kurzVorEnde = m_fake->playerNow(0);
    EXPECT_EQ(kurzVorEnde.item, static_cast<std::uint32_t>(tonNr));
    EXPECT_NEAR(static_cast<double>(kurzVorEnde.elapsedSeconds), 58, 1.0);
    m_fake->setClockOffset(std::chrono::seconds(62));
    EXPECT_EQ(m_fake->playerNow(0).state, fake::PlayerNow::kStandBy);
}

int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
