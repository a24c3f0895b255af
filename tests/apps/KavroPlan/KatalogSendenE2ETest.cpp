// Sending from the catalogue in the whole program against the fake play-out
// device: files dropped onto a block heading become its rows 1, 2, … once
// the transfer window's run sent them; a file dropped again under a used
// number is the item's next version (sub number + 1).
#include "KatalogFixture.h"

#include "common/Records.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "devicelink/FakeDevice.h"
#include "devicelink/MediaTools.h"
#include "devicelink/PlayStatus.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/smTrans.h"
#include "exchange/ui/TDateienTabelle.h"
#include "planner/KatalogDienste.h"
#include "planner/catalogue/Katalog.h"
#include "planner/catalogue/KatalogTabellen.h"
#include "planner/catalogue/ui/KatalogGridAnsicht.h"
#include "planner/catalogue/MarkierEngine.h"
#include "planner/catalogue/ui/TBlockHinzufuegen.h"
#include "support/QtTestAnwendung.h"
#include "support/TestFrist.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <optional>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using kavro::planner::catalogue::TabelleBlock;
using kavro::planner::catalogue::ui::TBlockHinzufuegen;
namespace fs = std::filesystem;
namespace texts = kavro::texts;

namespace {

// Gives the play-out state as ready-encoded bytes: one status record is filled in, run through
// writePlayStatus and returned as a list with a single entry. Fields not set here keep the
// defaults of RPlayStatus.
std::vector<kavro::fakecoder::Bytes> mpeg2Player()
{
    kavro::devicelink::RPlayStatus p1;
    p1.PlanByte = 1;
    p1.Status = 4;
    p1.ScriptID = 0xFFFF;
    p1.SlotWoerter[1] = 0x1F;
    return {kavro::devicelink::writePlayStatus(p1)};
}

// Each test gets its own fake device, since m_geraet is a fixture member and so exists before
// SetUp runs. The tests compare three places after a run: the job list, the database rows of the
// block and the formats held by the fake.
class KatalogSendenE2E : public kavro::kavroplan::test::KatalogProgrammTest
{
protected:
    // The order matters: the fake must be up before its address goes into the device entry, and
    // its status is set before any test starts the program. A failed ASSERT here makes gtest skip
    // the test body.
    void SetUp() override
    {
        ASSERT_TRUE(m_geraet.started);
        KatalogProgrammTest::SetUp();
        m_geraet.fake.setPlayStatus(mpeg2Player());

        einrichten({.geraete = {{.nr = 4711, .name = "Alpha", .ip = m_geraet.fake.address(),
                                 .timeOut = kavro::testsupport::GeraeteTimeOut(),
                                 .offline = false, .duplikatpfad = archiv()}},
                    .programme = {{"KavroConv", KAVROCONV_PROGRAMM}, {"KavroMux", KAVROMUX_PROGRAMM}}});
        fs::create_directories(archiv() / "Data");

        // Both media files are generated, so the test needs no samples of its own. The clip lasts
        // one second at 25 frames per second, thus 25 frames with sound; the picture below is a
        // single frame of the same size.
        m_clip = m_installation / "clip.mpg";
        ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
             "sine=frequency=440:sample_rate=48000", "-t", "1", "-g", "12", "-c:v", "mpeg2video", "-b:v", "3M",
             "-aspect", "4:3", "-c:a", "mp2", "-b:a", "192k", "-f", "vob"},
            m_clip));
        m_bild = m_installation / "bild.jpg";
        ASSERT_TRUE(kavro::devicelink::test::ffmpeg(
            {"-f", "lavfi", "-i", "testsrc=size=720x576", "-frames:v", "1", "-f", "image2"}, m_bild));
    }

    fs::path archiv() const { return m_installation / "Archive" / "4711"; }

    // Starts the program and opens Alpha's plan with "Daten holen" (F8).
    void starten()
    {
        // Set before the plan opens, so that it already holds for boxes raised while opening. The
        // entry is matched by a part of its text, here the device number.
        standardAntwort = texts::kIdYes;
        katalogOeffnen("4711", Qt::MatchContains);
    }

    // "Abarbeiten" of the transfer window, waiting for the run's end.
    void senden()
    {
        QPushButton* laden = m_anwendung->transfer()->btnLaden;
        // QPushButton::click() does nothing on a disabled button, so it is enabled by force;
        // whether the window would have offered it is not tested here.
        laden->setEnabled(true);
        laden->click();
        kavro::exchange::AuftragsLauf& lauf = m_anwendung->transfer()->Lauf();
        // qWaitFor keeps the event loop turning while the run works. It returns at once if
        // Laeuft() is already false, so the run has to count as running by the time click()
        // returns. A timeout is recorded, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !lauf.Laeuft(); },
                                    kavro::testsupport::FristMs(std::chrono::seconds(120))));
        QCoreApplication::processEvents();
    }

    // Text for failure messages: one line per job, counted from 1, followed by the program's log.
    // If the log can't be opened, the stream yields nothing and only the job lines remain.
    std::string zeilenText() const
    {
        const kavro::exchange::Auftragsliste& l = kavro::exchange::Auftraege();
        std::string t;
        for (int z = 1; z <= l.Anzahl(); ++z)
            t += std::to_string(z) + ": nr=" + l.Zeile(z).Zellen[kavro::exchange::Spalte::Nr] +
                 " status=" + l.Zeile(z).Zellen[kavro::exchange::Spalte::Status] + "\n";
        std::ifstream log(m_installation / "Data" / "Log.txt");
        t += std::string(std::istreambuf_iterator<char>(log), {});
        return t;
    }

    // Returns a copy of the first format with that number, or nullopt if the device holds none.
    // Being a copy, a result fetched before a second run still shows the old state afterwards.
    std::optional<kavro::fakecoder::FakeFormat> format(std::int32_t nr) const
    {
        for (const auto& f : m_geraet.fake.formats())
            if (f.number == static_cast<std::uint32_t>(nr))
                return f;
        return std::nullopt;
    }

    // Reads the block's rows afresh from the database on every call, as pairs of row number and
    // item number. Sorting puts the lowest row first whatever the load order: (2, 8), (1, 9)
    // becomes (1, 9), (2, 8).
    std::vector<std::pair<std::int32_t, std::int32_t>> blockZeilen() const
    {
        kavro::common::cDatenBlock alle;
        alle.AlleLadenBlockID(blockID);
        std::vector<std::pair<std::int32_t, std::int32_t>> z;
        for (const auto& r : alle.DatenBlockAlle)
            z.emplace_back(r->Zeile, r->DatenID);
        std::sort(z.begin(), z.end());
        return z;
    }

    // An MPEG-2 device of code 193.
    static kavro::fakecoder::FakeConfig geraet193()
    {
        kavro::fakecoder::FakeConfig c;
        c.deviceType = 193;
        return c;
    }
    // The device type is passed at construction, which is why the configuration comes from a
    // static function usable in this initialiser.
    kavro::devicelink::test::FakeDevice m_geraet{geraet193()};
    fs::path m_clip, m_bild;
};

}  // namespace

TEST_F(KatalogSendenE2E, DroppedFilesAreSentIntoTheBlockAsRowsOneAndTwo)
{
    starten();
    const int kopf = blockAnlegen("Morgen");
    ASSERT_GT(kopf, 0);
    ablegen(katalog->grdBlock, kopf, {m_bild, m_clip});
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 2) << boxenText();
    senden();
    // A job that was carried out no longer names the dropped file as its source. Every row is
    // checked against both files, so the order of the jobs doesn't matter.
    for (int z = 1; z <= liste.Anzahl(); ++z)
        for (const fs::path& datei : {m_bild, m_clip})
            EXPECT_NE(liste.Zeile(z).Zellen[kavro::exchange::Spalte::Quelle], datei.string()) << zeilenText();
    const auto zeilen = blockZeilen();
    ASSERT_EQ(zeilen.size(), 2u);
    EXPECT_EQ(zeilen[0].first, 1);
    EXPECT_EQ(zeilen[1].first, 2);
    // The item number stored in the block's row must also exist as a format on the device, which
    // ties database and transfer together. Which of the two files became row 1 is left open.
    EXPECT_TRUE(format(zeilen[0].second)) << zeilenText();
    EXPECT_TRUE(format(zeilen[1].second));
}

// A clip dropped onto an item of the file grid replaces it: the device gets
// the item's next version, and the archive reconciliation sees the change.
TEST_F(KatalogSendenE2E, AFileDroppedOnAnItemIsItsNextVersion)
{
    starten();
    const int kopf = blockAnlegen("Morgen");
    ablegen(katalog->grdBlock, kopf, {m_clip});
    senden();
    ASSERT_EQ(blockZeilen().size(), 1u) << zeilenText();
    const std::int32_t nr = blockZeilen()[0].second;
    const auto erst = format(nr);
    ASSERT_TRUE(erst);
    // Only the low byte of the word is compared; higher bits may be set without failing the test.
    EXPECT_EQ(erst->sub & 0xFF, 1);

    // The item's row in the device memory folder of the file grid.
    kavro::planner::catalogue::Katalog& k = katalog->katalog;
    k.DateiKatalogAktualisieren();
    katalog->grdGrafik->NeuLaden();
    int zeile = 0;
    // Activates closed headings on the way down and looks for the item among the rows that appear.
    // RowCount() is read anew on each pass because activating a heading can change the number of
    // rows; zeile stays 0 until the item is found, which also ends the loop.
    for (int r = 1; r < k.grdGrafik.RowCount() && zeile == 0; ++r) {
        const auto* o = k.grdGrafik.Objekt(r);
        if (o && o->block && o->blockid == 0 && !o->Minus) {
            k.grdGrafik.Row = r;
            katalog->Markierung->grafikselekt.Anker = r;
            katalog->Markierung->ZeileAktivieren(kavro::planner::catalogue::GridArt::Datei);
        }
        // Fetched again, as the activation above may have changed what stands in row r.
        o = k.grdGrafik.Objekt(r);
        if (o && !o->block && o->DatenID == nr)
            zeile = r;
    }
    // Second pass from the top, only if the first found nothing: rows that came to stand above the
    // position already reached would have been missed.
    for (int r = 1; r < k.grdGrafik.RowCount() && zeile == 0; ++r)
        if (const auto* o = k.grdGrafik.Objekt(r); o && !o->block && o->DatenID == nr)
            zeile = r;
    // The headings were activated in the catalogue's data, so the widget is reloaded before
    // ablegen asks it for the row's rectangle.
    katalog->grdGrafik->NeuLaden();
    ASSERT_GT(zeile, 0) << "the sent clip is in the device memory folder";
    ablegen(katalog->grdGrafik, zeile, {m_clip});
    kavro::exchange::Auftragsliste& liste = kavro::exchange::Auftraege();
    ASSERT_EQ(liste.Anzahl(), 1) << boxenText();
    // The new job takes over the number of the item it was dropped on, instead of getting a fresh
    // one.
    EXPECT_EQ(liste.Zeile(1).Zellen[kavro::exchange::Spalte::Nr], std::to_string(nr));
    // "Überschreiben von Dateien ermöglichen": the used number is accepted.
    m_anwendung->transfer()->chkBildNrERsetzen->click();
    // click() toggles the box, so this also catches a box that was already ticked and has just
    // been switched off.
    ASSERT_TRUE(liste.BildNrErsetzen);
    senden();
    // The file's job is done (the main window may queue its device update
    // meanwhile).
    for (int z = 1; z <= liste.Anzahl(); ++z)
        EXPECT_NE(liste.Zeile(z).Zellen[kavro::exchange::Spalte::Quelle], m_clip.string()) << zeilenText();
    const auto neu = format(nr);
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->sub & 0xFF, 2) << "word " << neu->sub;
    kavro::common::cDaten d;
    ASSERT_TRUE(d.LadenDatenID(nr));
    // The database has to follow the device: both went from version 1 to 2 under the same number.
    EXPECT_EQ(d.SubNr, 2);
    EXPECT_EQ(blockZeilen().size(), 1u) << "the block keeps its one row";
}

// Hands over to the Qt test support rather than gtest's stock main, because widgets can't be
// created without a QApplication.
int main(int argc, char** argv)
{
    return kavro::testsupport::QtTestsAusfuehren(argc, argv);
}
