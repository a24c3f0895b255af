// The file properties dialog's decisions without a window: what it shows for
// an item (read-only rules, rate, kind, logo, log), how it keeps its large
// preview in step with the item (made again from the archive clip by the
// real KavroConv), how name and display time are stored, and how it steps
// through the catalogue grid.
#include "exchange/DateiEigenschaften.h"

#include "KatalogTabellenFixture.h"
#include "common/Inhaltsformate.h"
#include "common/Inhaltsnummer.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/Sprache.h"
#include "support/plandienste/BoxSkript.h"
#include "support/NichtVerdrahtetErwarten.h"
#include "support/plandienste/KatalogGridFake.h"

#include <gtest/gtest.h>

#include <QImage>

#include <fstream>

namespace kavro::exchange::test {
namespace {

using common::Tabelle;

// The multiples of 8192 are rate codes and not frames per second: 4 * 8192 = 32768 is shown as
// "50" and 3 * 8192 = 24576 as "29.97", while a plain 25 is shown as "25".
constexpr std::int32_t kRate50 = 4 * 8192;
constexpr std::int32_t kRate2997 = 3 * 8192;

// Each test fills the tables through helpers of the base fixture, shows an item with Zeigen and
// then saves or steps on the same dialog object. The dialog keeps the item it was last shown for,
// so DateiSpeichern depends on the Zeigen before it.
class DateiEigenschaftenTest : public KatalogTabellenTest {
 protected:
  void SetUp() override {
    KatalogTabellenTest::SetUp();
    // Creating the fake wires the catalogue grid services and destroying it unwires them, so it
    // lives exactly as long as one test's tables.
    grid = std::make_unique<kavro::test::KatalogGridFake>();
  }
  void TearDown() override {
    grid.reset();
    KatalogTabellenTest::TearDown();
  }

  // The dialog takes its input from three public fields, and all three are set on each call so
  // that nothing of an earlier item remains. datenBlockID matters when ausBlock is true: time and
  // logo then come from that block row.
  DateiAnzeige Zeigen(std::int32_t id, bool ausBlock = false, std::int32_t datenBlockID = 0) {
    dialog.DatenID = id;
    dialog.AusBlockGrid = ausBlock;
    dialog.DatenBlockID = datenBlockID;
    return dialog.EigenschaftenAnzeigen();
  }

  // A two-second MPEG-2 clip with moving content, made by ffmpeg.
  void ArchivClip(const std::string& name) {
    // Two seconds at 25 frames make 50, the length the tests give the catalogue item. "-f vob"
    // fixes the container, so the result does not depend on the extension in `name`.
    ausfuehren("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=s=160x90:r=25:d=2", "-c:v", "mpeg2video",
                          "-b:v", "200k", "-f", "vob", (archiv / name).string()});
  }
  // Linking is left to the tests that need a conversion. create_symlink throws if the link already
  // exists, so call this once per test.
  void EchterKonverter() { fs::create_symlink(KAVROCONV_PROGRAMM, app / "bin" / "KavroConv"); }

  // Reads the row afresh from the table, so a test sees what was stored and not what the dialog
  // holds. A missing item fails the test but still returns the record's time.
  std::int32_t ZeitImKatalog(std::int32_t id) {
    common::cDaten d;
    EXPECT_TRUE(d.LadenDatenID(id));
    return d.Zeit;
  }

  std::unique_ptr<kavro::test::KatalogGridFake> grid;
  DateiEigenschaften dialog;
};

// The name is fixed by number or by `zt`, the time by the item not being a picture. The two rules
// are independent, so the table holds cases for each of them.
TEST_F(DateiEigenschaftenTest, ReadOnlyFieldsKindAndRateFollowTheItem) {
  struct Fall {
    std::int32_t id;
    bool grafik;
    std::uint16_t format;
    // Handed to Inhalt as its last argument. Items 12 and 16 differ in nothing else but their id,
    // so the fixed name of 16 comes from this value.
    int zt;
    std::int32_t rate;
    bool nameNurLesen, zeitNurLesen;
    const char* art;
    const char* rateText;
  };
  // 65023 and 65024 are $FDFF and $FE00, the two sides of the border for fixed names. The audio
  // item has a stored rate of 25 as well, so its empty rate text comes from its format and not
  // from a missing entry.
  const Fall faelle[] = {
      {12, true, 256, 0, 25, false, false, "mpg", "25"},            // a picture: everything editable
      {13, false, 1024, 0, kRate50, false, true, "mpg", "50"},      // an MPEG-2 clip: its time is fixed
      {15, false, 1792, 0, kRate2997, false, true, "ts", "29.97"},  // an H.264 clip
      {16, true, 256, 10, 25, true, false, "mpg", "25"},            // a channel picture keeps its name
      {65023, true, 256, 0, 25, false, false, "mpg", "25"},
      {65024, true, 256, 0, 25, true, false, "mpg", "25"},          // from $FE00 on the name is fixed
      {17, false, 5888, 0, 25, false, true, "ts", ""},              // audio has no frame rate
  };
  for (const Fall& f : faelle) {
    Inhalt(f.id, "Item " + std::to_string(f.id), 100, f.grafik, f.format, 0, f.zt);
    // The rate is taken from the device memory entry, so each case needs one; without an entry 25
    // per second would apply.
    AufGeraet(f.id, 1, f.rate);
    const DateiAnzeige a = Zeigen(f.id);
    EXPECT_FALSE(a.Schliessen) << f.id;
    EXPECT_EQ(a.Name, "Item " + std::to_string(f.id));
    EXPECT_EQ(a.NameNurLesen, f.nameNurLesen) << f.id;
    EXPECT_EQ(a.ZeitNurLesen, f.zeitNurLesen) << f.id;
    EXPECT_EQ(a.Art, f.art) << f.id;
    EXPECT_EQ(a.FramerateText, f.rateText) << f.id;
    EXPECT_EQ(a.FormatText, common::Format_Format_InString(f.format)) << f.id;
    EXPECT_FALSE(a.LogoSichtbar);
  }
  // Number 0 and a number without a catalogue row both tell the window to close instead of showing
  // empty fields.
  EXPECT_TRUE(Zeigen(0).Schliessen);
  EXPECT_TRUE(Zeigen(4711).Schliessen) << "an item gone from the catalogue";
}

// Stored times count frames at the item's own rate, shown times count frames at 25 per second: 500
// frames at 50/s last 10 seconds and show as 250.
TEST_F(DateiEigenschaftenTest, DisplayTimeIsCountedAt25FramesPerSecond) {
  Inhalt(12, "Standbild", 250, true);
  Inhalt(13, "Clip", 500, false, 1024);
  AufGeraet(13, 500, kRate50);
  const std::int32_t block = Block("Abend");
  // InBlock returns the row's own id. The row has its own time of 300, which replaces the item's
  // 500 when the dialog is opened from the block grid.
  const std::int32_t zeile = InBlock(block, 13, 300, 1);
  EXPECT_EQ(Zeigen(12).Frames, 250) << "no memory entry: 25 per second";
  EXPECT_EQ(Zeigen(13).Frames, 250) << "500 frames at 50/s";
  const DateiAnzeige a = Zeigen(13, true, zeile);
  EXPECT_EQ(a.Frames, 150) << "the block row's 300 frames at 50/s";
  EXPECT_TRUE(a.LogoSichtbar);
  // A row without a logo still shows the logo field, only with no text in it.
  EXPECT_EQ(a.LogoText, "");
}

TEST_F(DateiEigenschaftenTest, LogoOfTheBlockRow) {
  Inhalt(12, "Standbild", 250, true);
  // A logo is an ordinary catalogue item numbered from ErsteLogoNr. The block row stores just the
  // 3, and the name is looked up under ErsteLogoNr + 3.
  Inhalt(common::ErsteLogoNr + 3, "Senderlogo", 0, true);
  const std::int32_t block = Block("Abend");
  EXPECT_EQ(Zeigen(12, true, InBlock(block, 12, 250, 1, 3)).LogoText, "\"Senderlogo\" (3)");
  // -1 is a special value with a text of its own from the language table, while 0 means no logo
  // and gives no text.
  EXPECT_EQ(LogoText(-1), "\"" + texts::GetTextSprache(969) + "\" (-1)");
  EXPECT_EQ(LogoText(0), "");
}

TEST_F(DateiEigenschaftenTest, ConversionLogOfTheArchiveIsShown) {
  Inhalt(12, "Clip", 250, false, 1792);
  EXPECT_EQ(Zeigen(12).Log, "");
  // The log's name carries the bare number, 12, unlike the clip's name, which is padded to four
  // digits as in 0012.mpg.
  std::ofstream(archiv / "12_h264.log") << "frame=  50 fps=0.0\nmuxing overhead: 1.2%\n";
  EXPECT_EQ(Zeigen(12).Log, "frame=  50 fps=0.0\nmuxing overhead: 1.2%\n");
}

TEST_F(DateiEigenschaftenTest, AFittingLargePreviewIsShownAsStored) {
  Inhalt(12, "Standbild", 250, true, 512, 7);
  const std::string gross = Jpeg(400, 300, Qt::red);
  // A large preview is stored with a number combined from format and sub number. It fits while
  // this equals the item's own pair, here 512 and 7.
  Thumbnail(Tabelle::ThumbsBig, 12, gross, common::BildNrZusammensetzen(512, 7));
  Thumbnail(Tabelle::Thumbs, 12, Jpeg(50, 38, Qt::blue));
  const DateiAnzeige a = Zeigen(12);
  ASSERT_TRUE(a.Bild);
  EXPECT_EQ(*a.Bild, gross);
  EXPECT_TRUE(a.BildGross);
  // Showing a fitting preview must not mark the plan as changed, otherwise merely opening the
  // dialog would leave something to save.
  EXPECT_FALSE(a.DatenGeaendert);
  EXPECT_FALSE(Plan().bDatenGeaendert);
}

TEST_F(DateiEigenschaftenTest, ALargePreviewWithoutEigenschaftenTakesTheItemsValue) {
  Inhalt(12, "Standbild", 250, true, 512, 7);
  const std::string gross = Jpeg(400, 300, Qt::red);
  // Stored without the combined number. Such a preview is not treated as stale: it is kept and
  // given the item's number, which works here with no converter linked.
  Thumbnail(Tabelle::ThumbsBig, 12, gross);
  const DateiAnzeige a = Zeigen(12);
  ASSERT_TRUE(a.Bild);
  EXPECT_EQ(*a.Bild, gross);
  const auto zeilen = Thumbnails(Tabelle::ThumbsBig, 12);
  ASSERT_EQ(zeilen.size(), 1u);
  EXPECT_EQ(zeilen[0].first, common::BildNrZusammensetzen(512, 7));
}

TEST_F(DateiEigenschaftenTest, AStaleLargePreviewIsMadeAgainFromTheArchiveClip) {
  EchterKonverter();
  Inhalt(12, "Clip", 50, false, 1024, 2);
  ArchivClip("0012.mpg");
  const std::string alt = Jpeg(400, 300, Qt::red);
  // Only the format part differs, 256 against the item's 1024; the sub number 2 agrees. One
  // differing part is enough to make the preview stale.
  Thumbnail(Tabelle::ThumbsBig, 12, alt, common::BildNrZusammensetzen(256, 2));  // made for another format

  const DateiAnzeige a = Zeigen(12);
  ASSERT_TRUE(a.Bild);
  EXPECT_TRUE(a.BildGross);
  // The old preview is plain red and the clip shows a test pattern, so equal bytes would mean that
  // the old picture was shown again.
  EXPECT_NE(*a.Bild, alt);
  QImage bild;
  ASSERT_TRUE(bild.loadFromData(QByteArray::fromStdString(*a.Bild)));
  EXPECT_EQ(bild.height(), kThumbnailHoeheGross);
  EXPECT_TRUE(a.DatenGeaendert);
  EXPECT_TRUE(Plan().bDatenGeaendert);

  // Stored with the item under its present format, and kept in the table's
  // file once the table is saved.
  const auto gross = Thumbnails(Tabelle::ThumbsBig, 12);
  // One row means that the new preview took the old one's place and was not added beside it.
  ASSERT_EQ(gross.size(), 1u);
  EXPECT_EQ(gross[0].first, common::BildNrZusammensetzen(1024, 2));
  EXPECT_EQ(gross[0].second, *a.Bild);
  // The missing small thumbnail was made too, at the small height.
  const auto klein = Thumbnails(Tabelle::Thumbs, 12);
  ASSERT_EQ(klein.size(), 1u);
  QImage thumb;
  ASSERT_TRUE(thumb.loadFromData(QByteArray::fromStdString(klein[0].second)));
  EXPECT_EQ(thumb.height(), common::Zustand().oKavro.ThumbnailHoehe);
  // The new preview sits in the table in memory until saveToFile. Reading the file into a second
  // DataSet proves that the row reached the disk.
  ASSERT_TRUE(form->dSetThumbsBig().saveToFile());
  common::DataSet wieder("dSetThumbsBig", form->dSetThumbsBig().definition());
  ASSERT_TRUE(wieder.loadFromFile(form->dSetThumbsBig().fileName()));
  EXPECT_EQ(wieder.recordCount(), 1);

  // Shown again: the preview now fits and nothing is made.
  Plan().bDatenGeaendert = false;
  // With the converter gone the same picture can only come from the stored row. The flag is
  // cleared first, because the first showing had set it.
  fs::remove(app / "bin" / "KavroConv");
  const DateiAnzeige b = Zeigen(12);
  EXPECT_EQ(b.Bild, a.Bild);
  EXPECT_FALSE(b.DatenGeaendert);
  EXPECT_FALSE(Plan().bDatenGeaendert);
}

TEST_F(DateiEigenschaftenTest, WithoutArchiveClipAndThumbnailThereIsNoPicture) {
  EchterKonverter();
  Inhalt(12, "Clip", 50, false, 1024, 2);
  Thumbnail(Tabelle::ThumbsBig, 12, Jpeg(400, 300, Qt::red), 99);  // stale, and no clip to make it again
  DateiAnzeige a = Zeigen(12);
  EXPECT_FALSE(a.Bild);
  // The stale row is deleted even though nothing can replace it, so a picture that no longer
  // matches the item is not shown. The deletion alone does not count as a change to the plan.
  EXPECT_TRUE(Thumbnails(Tabelle::ThumbsBig, 12).empty()) << "the stale preview is gone";
  EXPECT_FALSE(a.DatenGeaendert);

  // A small thumbnail alone is shown in its place.
  const std::string klein = Jpeg(50, 38, Qt::blue);
  Thumbnail(Tabelle::Thumbs, 12, klein);
  a = Zeigen(12);
  ASSERT_TRUE(a.Bild);
  EXPECT_EQ(*a.Bild, klein);
  EXPECT_FALSE(a.BildGross);

  // Without an archive folder nothing is tried.
  common::Zustand().pfad.Duplikat = (ordner / "fehlt").string();
  EXPECT_EQ(*Zeigen(12).Bild, klein);
}

TEST_F(DateiEigenschaftenTest, TimeFromTheFileGridGoesToTheItemItsMemoryEntryAndItsRows) {
  Inhalt(12, "Standbild", 250, true);
  AufGeraet(12, 1, kRate50);
  grid->titel();
  grid->kopf();
  grid->datei(12);
  // Row 0 is the title and row 1 the heading, so the item stands in row 2. The refresh after
  // saving names this current row.
  grid->aktuell = 2;
  ASSERT_EQ(Zeigen(12).Frames, 125);
  EXPECT_TRUE(dialog.DateiSpeichern("Standbild", 200));
  EXPECT_EQ(ZeitImKatalog(12), 400) << "200 frames at 25/s are 400 at 50/s";
  EXPECT_EQ(common::Zustand().Geraetespeicher[0].Zeit, 400);
  // The grid gets the stored value, 400, and not the 200 typed in at 25/s. The first call updates
  // the current row and the second passes the time on under the item's number.
  EXPECT_EQ(grid->protokoll.aufrufe, (std::vector<std::string>{"KatalogZeileAktualisieren(false, 2, 400, Standbild)",
                                                               "KatalogDateiZeitenSetzen(12, 400)"}));
  EXPECT_TRUE(Plan().bDatenGeaendert);
}

TEST_F(DateiEigenschaftenTest, UnchangedEntriesStoreNothing) {
  Inhalt(12, "Clip", 1001, false, 1024);
  AufGeraet(12, 1001, kRate2997);
  const DateiAnzeige a = Zeigen(12);
  // 1001 frames at 29.97/s show as 835 at 25/s; handed back they must not
  // turn into 1000.
  EXPECT_FALSE(dialog.DateiSpeichern(a.Name, a.Frames));
  EXPECT_EQ(ZeitImKatalog(12), 1001);
  EXPECT_TRUE(grid->protokoll.aufrufe.empty());
  EXPECT_FALSE(Plan().bDatenGeaendert);
}

TEST_F(DateiEigenschaftenTest, ATimeBeyondTheLimitIsCutAfterTheBox) {
  kavro::test::BoxSkript boxen;
  // One answer is enough, because only the second save may open a box.
  boxen.antworten({texts::kIdOk});
  Inhalt(12, "Standbild", 250, true);
  AufGeraet(12, 2);  // two frames on the device: the limit is 130000
  Zeigen(12);
  EXPECT_TRUE(dialog.DateiSpeichern("Standbild", 130000));
  EXPECT_TRUE(boxen.gefragt.empty()) << "at the limit";
  EXPECT_EQ(ZeitImKatalog(12), 130000);
  EXPECT_TRUE(dialog.DateiSpeichern("Standbild", 130002));
  ASSERT_EQ(boxen.gefragt.size(), 1u);
  // The limit appears in the box as a time: 130000 frames at 25/s are 5200 seconds, which is 1
  // hour, 26 minutes and 40 seconds.
  EXPECT_EQ(boxen.gefragt[0].text, texts::GetTextSprache(1790) + " 01:26:40:00" + texts::GetTextSprache(2202));
  EXPECT_EQ(boxen.gefragt[0].caption, texts::GetTextSprache(2203));
  EXPECT_EQ(ZeitImKatalog(12), kStandzeitGrenzwert);
}

TEST_F(DateiEigenschaftenTest, TimeFromTheBlockGridGoesToTheBlockRowOnly) {
  Inhalt(12, "Standbild", 250, true);
  const std::int32_t block = Block("Abend");
  const std::int32_t zeile = InBlock(block, 12, 250, 1);
  grid->titel();
  grid->kopf();
  // The fake's row carries the block row's id beside the item's number, as rows of the block grid
  // do.
  grid->datei(12, zeile);
  grid->aktuell = 2;
  Zeigen(12, true, zeile);
  EXPECT_TRUE(dialog.DateiSpeichern("Standbild", 100));
  common::cDatenBlock z;
  ASSERT_TRUE(z.LadenDatenBlockID(zeile));
  EXPECT_EQ(z.ZeitBlock, 100);
  EXPECT_EQ(ZeitImKatalog(12), 250) << "the item keeps its own time";
  // The leading true marks the block grid; saving from the file grid passes false. The block's
  // count and duration are refreshed as well, since the row's length has changed.
  EXPECT_EQ(grid->protokoll.aufrufe,
            (std::vector<std::string>{"KatalogZeileAktualisieren(true, 2, 100, Standbild)",
                                      "BlockAnzahlAktualisieren(" + std::to_string(block) + ")",
                                      "BlockDauerAktualisieren(" + std::to_string(block) + ")"}));
  EXPECT_NE(logText().find("thus times from in data block.xml adjust at DAteniD:12 DatenblockID:" +
                           std::to_string(zeile)),
            std::string::npos)
      << logText();
  EXPECT_TRUE(Plan().bDatenGeaendert);
}

TEST_F(DateiEigenschaftenTest, ANewNameGoesThroughTheCatalogueUnlessItIsFixed) {
  Inhalt(12, "Alt", 250, true);
  Inhalt(65024, "S0", 0, true);
  Zeigen(12);
  EXPECT_TRUE(dialog.DateiSpeichern("Neu", 250));
  // Only the rename calls are picked out of the log, so other refreshes by the save do not matter
  // here. The time of 250 is unchanged, which leaves the name as the reason for saving.
  EXPECT_EQ(grid->protokoll.von("KatalogDatenUmbenennen"), (std::vector<std::string>{"KatalogDatenUmbenennen(12, Neu)"}));
  EXPECT_TRUE(Plan().bDatenGeaendert);

  // Emptied so that the final check covers just the two refused renames: a number from 65024 on,
  // and an empty name.
  grid->protokoll.leeren();
  Zeigen(65024);
  EXPECT_FALSE(dialog.DateiSpeichern("Anders", 0));
  Zeigen(12);
  EXPECT_FALSE(dialog.DateiSpeichern("", 250)) << "an empty name keeps the old one";
  EXPECT_TRUE(grid->protokoll.von("KatalogDatenUmbenennen").empty());
}

TEST_F(DateiEigenschaftenTest, WithoutACatalogueTheNameGoesIntoTheTable) {
  grid.reset();  // nothing wired
  Inhalt(12, "Alt", 250, true);
  bool gespeichert = false;
  // The helper collects the messages of services that were called without being wired. The save's
  // own result has to leave the lambda through a captured variable.
  const std::vector<std::string> unverdrahtet = kavro::test::NichtVerdrahtetBeim([&] {
    Zeigen(12);
    gespeichert = dialog.DateiSpeichern("Neu", 250);
  });
  EXPECT_TRUE(gespeichert);
  // Showing asks the grid whether the next and previous buttons can step; the rename
  // finds no catalogue and writes the content table itself.
  const std::string aktuell = "not wired: PlanDienste.KatalogGridZeileAktuell";
  const std::string anzahl = "not wired: PlanDienste.KatalogGridZeilenAnzahl";
  // The order is part of the check: current row and row count for one direction, the same pair for
  // the other, and then the rename.
  EXPECT_EQ(unverdrahtet, (std::vector<std::string>{aktuell, anzahl, aktuell, anzahl,
                                                     "not wired: PlanDienste.KatalogDatenUmbenennen"}));
  common::cDaten d;
  ASSERT_TRUE(d.LadenDatenID(12));
  EXPECT_EQ(d.Name, "Neu");
}

// A step may land only on an item row with an index above 1. SchrittMoeglich, which decides about
// the buttons, and Schritt, which moves, must agree in each case.
TEST_F(DateiEigenschaftenTest, SteppingStaysOnItemRowsBelowRowOne) {
  // 0 title | 1 heading | 2 item 12 | 3 item 13 | 4 heading | 5 item 14
  grid->titel();
  grid->kopf();
  // Block row ids are the item number plus 90, so one addition checks that both ids came from the
  // same row.
  grid->datei(12, 102);
  grid->datei(13, 103);
  grid->kopf();
  grid->datei(14, 104);
  struct Fall {
    int aktuell;
    int richtung;
    bool geht;
    std::int32_t datenID;
  };
  const Fall faelle[] = {
      {2, -1, false, 0},   // towards row 1
      {3, -1, true, 12},
      {2, +1, true, 13},
      {3, +1, false, 0},   // onto a heading
      {5, +1, false, 0},   // beyond the last row
      {5, -1, false, 0},   // onto a heading
  };
  for (const Fall& f : faelle) {
    grid->protokoll.leeren();
    grid->aktuell = f.aktuell;
    // 99 occurs in no row, so finding it afterwards proves that a refused step left the dialog's
    // item alone.
    dialog.DatenID = 99;
    dialog.DatenBlockID = 0;
    EXPECT_EQ(dialog.SchrittMoeglich(f.richtung), f.geht) << f.aktuell << " " << f.richtung;
    EXPECT_EQ(dialog.Schritt(f.richtung), f.geht) << f.aktuell << " " << f.richtung;
    if (f.geht) {
      const int ziel = f.aktuell + f.richtung;
      EXPECT_EQ(dialog.DatenID, f.datenID);
      EXPECT_EQ(dialog.DatenBlockID, f.datenID + 90);
      EXPECT_EQ(grid->aktuell, ziel);
      // First and last row of the selection are both the target, so exactly one row ends up
      // selected.
      EXPECT_EQ(grid->protokoll.von("ZeilenSelektieren"),
                (std::vector<std::string>{"ZeilenSelektieren(false, " + std::to_string(ziel) + ", false, " +
                                          std::to_string(ziel) + ")"}));
    } else {
      EXPECT_EQ(dialog.DatenID, 99);
      EXPECT_EQ(grid->aktuell, f.aktuell);
      // Asking the fake for its current row and row count leaves no log entry, so an empty log
      // means that no selection was attempted.
      EXPECT_TRUE(grid->protokoll.aufrufe.empty());
    }
  }
}

}  // namespace
}  // namespace kavro::exchange::test
