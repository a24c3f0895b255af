// Deleting and rebuilding the catalogue's preview pictures from a device
// archive, with the real KavroConv of the build and a clip made by ffmpeg.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/DataSets.h"
#include "common/TabellenZugriff.h"
#include "common/cDaten.h"
#include "planner/settings/Vorschaubilder.h"
#include "platform/Process.h"
#include "EinstellungsOrdner.h"

namespace kavro::planner::settings::test {
namespace {

namespace fs = std::filesystem;

// Fixture with a program folder, an archive folder and newly made tables, all below one temporary
// folder. The tables are registered globally, which is how saving an item and reading a preview
// reach them without being given the form.
class VorschaubilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* alt = std::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may become invalid at the next setenv.
    // The optional tells a variable that was not set from one set to an empty text, so TearDown
    // can restore either state.
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    // Created before TMPDIR names it, since users of that variable expect an existing directory.
    fs::create_directories(ordner.pfad() / "tmp");
    ::setenv("TMPDIR", (ordner.pfad() / "tmp").c_str(), 1);
    app = ordner.pfad() / "App";
    archiv = ordner.pfad() / "Archiv";
    fs::create_directories(app / "bin");
    fs::create_directories(archiv);
    // The run gets this App folder and looks for the converter below it, so the built program is
    // linked in under bin.
    fs::create_symlink(KAVROCONV_PROGRAMM, app / "bin" / "KavroConv");
    form = std::make_unique<common::TDataSets>(ordner.pfad());
    // Order matters: the file names are set before the tables are created from them, and the form
    // is registered once its tables exist.
    form->DataSetDateinamenSetzen((ordner.pfad() / "Data").string());
    form->DataSetsNeu();
    common::DatenFormSetzen(form.get());
  }
  void TearDown() override {
    // Unregistered before it is destroyed, otherwise the global pointer would refer to a deleted
    // form.
    common::DatenFormSetzen(nullptr);
    form.reset();
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // Saves a new item. Without bildNr the picture number equals the id; a logo passes its own, as
  // 64770 does with "2".
  void inhalt(std::int32_t id, std::uint16_t format, const std::string& bildNr = "") {
    common::cDaten d;
    d.DatenID = id;
    d.Neu = true;
    d.Name = "Inhalt " + std::to_string(id);
    d.BildNr = bildNr.empty() ? std::to_string(id) : bildNr;
    d.Format = format;
    d.Zeit = 250;
    d.Speichern();
  }
  // The stored preview of an item, as a picture; a null picture without one.
  QImage vorschau(std::int32_t id) {
    common::TabellenDaten* t = common::zugriff::FormTabelle(common::Tabelle::Thumbs);
    common::zugriff::FilterSetzen(*t, common::Filter::gleich("DatenID", id));
    // Two rows for one id give a null picture just as none does, so a duplicate preview would make
    // the height checks fail.
    if (t->recordCount() != 1) return {};
    t->first();
    const std::string jpeg = common::zugriff::WertOder(t->asString("Thumbnail"), std::string());
    QImage bild;
    bild.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()));
    return bild;
  }
  // Makes a two-second MPEG-2 clip of 160x90 test pattern at 25 frames per second, 50 frames in
  // all; ffmpeg must be on the search path. A failed ASSERT leaves this helper only, and the
  // calling test carries on.
  void clipMachen(const fs::path& ziel) {
    auto lauf = platform::runProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=s=160x90:r=25:d=2",
                                                "-c:v", "mpeg2video", "-b:v", "200k", "-f", "vob", ziel.string()});
    ASSERT_TRUE(lauf.ok());
    ASSERT_EQ(lauf.value().exitCode, 0) << lauf.value().err;
  }
  void pngMachen(const fs::path& ziel) {
    QImage bild(120, 60, QImage::Format_ARGB32);
    bild.fill(QColor(200, 30, 30));
    ASSERT_TRUE(bild.save(QString::fromStdString(ziel.string())));
  }

  // Declared first and so destroyed last, after the form whose tables lie in this folder.
  EinstellungsOrdner ordner;
  std::unique_ptr<common::TDataSets> form;
  fs::path app, archiv;

 private:
  std::optional<std::string> tmpAlt_;
};

constexpr std::uint16_t kMpeg2 = 0x0100;  // SD 4:3 still, an MPEG-2 format
constexpr std::uint16_t kHdVideo = 0x0F00;

TEST_F(VorschaubilderTest, RebuildTakesEveryClipAndLogoFromTheArchive) {
  inhalt(1, kMpeg2);
  inhalt(2, kMpeg2);    // no archive copy
  inhalt(3, kHdVideo);  // looked for as "0003.ts": the ".mpg" beside it does not count
  // Archive names are padded differently: clips have four digits, as in 0001.mpg, logos two.
  // Picture number 2 is therefore found as 02.png, not under the item number 64770.
  inhalt(64770, 0, "2");
  clipMachen(archiv / "0001.mpg");
  fs::copy_file(archiv / "0001.mpg", archiv / "0003.mpg");
  pngMachen(archiv / "02.png");

  std::vector<std::string> fortschritt;
  std::vector<std::int32_t> neu;
  VorschauLauf lauf;
  lauf.App = app;
  lauf.Fortschritt = [&](const std::string& t) { fortschritt.push_back(t); };
  lauf.Neu = [&](std::int32_t id) { neu.push_back(id); };
  ASSERT_EQ(VorschauBilderAktualisieren(archiv, lauf), VorschauErgebnis::Fertig);

  // Items without a usable archive file are passed over: they are not reported here, and the run
  // still ends as Fertig.
  EXPECT_EQ(neu, (std::vector<std::int32_t>{1, 64770}));
  EXPECT_EQ(vorschau(1).height(), kVorschauHoehe);
  EXPECT_EQ(vorschau(64770).height(), kVorschauHoehe);
  // The picture made for item 1 must not become item 2's or 3's.
  EXPECT_TRUE(vorschau(2).isNull());
  EXPECT_TRUE(vorschau(3).isNull());
  // Every item below the special numbers is looked for as a clip, logos too.
  ASSERT_EQ(fortschritt.size(), 5u);
  // Four items looked for as clips and one logo give 4 + 1 = 5 messages, so the logo's message has
  // index 4. The size is asserted first because the indexing does no check of its own.
  EXPECT_EQ(fortschritt[0], "Bild 1 von 4 wird aktualisiert");
  EXPECT_EQ(fortschritt[4], "Logo 1 von 1 wird aktualisiert");

  // Deleting removes every preview and keeps the items.
  EXPECT_EQ(VorschauBilderLoeschen(), 2);
  EXPECT_TRUE(vorschau(1).isNull());
  EXPECT_TRUE(vorschau(64770).isNull());
  common::cDaten d;
  // Loaded afresh from the table, so name and picture number are the stored ones.
  ASSERT_TRUE(d.LadenDatenID(64770));
  EXPECT_EQ(d.Name, "Inhalt 64770");
  EXPECT_EQ(d.BildNr, "2");
}

TEST_F(VorschaubilderTest, CancelStopsAfterTheCurrentItemAndAMissingArchiveChangesNothing) {
  inhalt(1, kMpeg2);
  inhalt(2, kMpeg2);
  clipMachen(archiv / "0001.mpg");
  fs::copy_file(archiv / "0001.mpg", archiv / "0002.mpg");

  // Fortschritt stays unset here, and the first test sets no Abgebrochen: the run has to cope with
  // callbacks left empty.
  VorschauLauf lauf;
  lauf.App = app;
  bool abbrechen = false;
  lauf.Abgebrochen = [&] { return abbrechen; };
  // Cancelling is requested as soon as item 1's preview is reported. That preview must remain, and
  // item 2 must not get one although its clip is there.
  lauf.Neu = [&](std::int32_t) { abbrechen = true; };
  EXPECT_EQ(VorschauBilderAktualisieren(archiv, lauf), VorschauErgebnis::Abgebrochen);
  EXPECT_FALSE(vorschau(1).isNull());
  EXPECT_TRUE(vorschau(2).isNull());

  // The cancel function holds this variable by reference, so the reset makes sure that the next
  // result comes from the missing folder and not from the old request.
  abbrechen = false;
  lauf.Neu = nullptr;
  EXPECT_EQ(VorschauBilderAktualisieren(ordner.pfad() / "fehlt", lauf), VorschauErgebnis::ArchivFehlt);
  EXPECT_TRUE(vorschau(2).isNull());
  EXPECT_EQ(ArchivFehltText("/x/Archiv"),
            "Der Archiv-Pfad: /x/Archiv konnte nicht gefunden werden.\nVorschaubilder können nicht aktualisiert werden.");
}

}  // namespace
}  // namespace kavro::planner::settings::test
