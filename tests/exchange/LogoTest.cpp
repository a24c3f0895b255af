// Logos and banners made by the real KavroConv of the build, uploaded to the
// fake play-out device and recorded in the catalogue, the device lists and
// the archive; the EPG banners made from the blocks' subtitles; the tag of
// an archive copy read back.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/TextCodec.h"
#include "PlaySCRFixture.h"
#include "SitzungsFixture.h"
#include "common/GeraeteSpeicherListe.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/SystemInfo.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "exchange/EPG.h"
#include "exchange/LogoBefehle.h"
#include "exchange/LogoSenden.h"
#include "exchange/PlanDienste.h"
#include "platform/Process.h"

namespace kavro::exchange::test {
namespace {

// Fixture that gives a test its own device session, plan tables, App and archive folders, and a
// fixed clock. The settings live in shared state reached through Zustand(), Plan() and Dienste(),
// not in the object, so SetUp fills them and TearDown clears them again. Tests prepare the table
// contents, connect with verbinden() or set Offline, call LogoSenden, and then compare what
// arrived on the fake device, in the lists, in the catalogue and in the archive.
class LogoGeraet : public SitzungsTest {
 protected:
  // The base class goes first because the code below builds on its tmp folder and the shared
  // state. TMPDIR is redirected before a test asks for a work file, so converter output lands
  // below tmp.
  void SetUp() override {
    SitzungsTest::SetUp();
    const char* alt = std::getenv("TMPDIR");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv. The optional keeps an unset variable apart from one set to an empty text.
    tmpAlt_ = alt ? std::optional<std::string>(alt) : std::nullopt;
    fs::create_directories(tmp / "tmp");
    ::setenv("TMPDIR", (tmp / "tmp").c_str(), 1);

    tabellen = std::make_unique<PlanTabellen>(tmp / "plan");
    common::KavroZustand& z = Zustand();
    app = tmp / "App";
    fs::create_directories(app / "bin");
    // A link instead of a copy: tests take the converter away with fs::remove, which deletes the
    // link and leaves the built program alone.
    fs::create_symlink(KAVROCONV_PROGRAMM, app / "bin" / "KavroConv");
    z.pfad.App = app.string();
    z.pfad.Data_User = (tmp / "Data" / "pc_user").string();
    archiv = tmp / "Archiv";
    z.pfad.Duplikat = archiv.string();
    z.pfad.Duplikat_Data = (archiv / "Data").string();
    fs::create_directories(archiv / "Data");
    // The device number 4711 appears here and in the log context below. Through this file tests
    // read back "LogoUpdated" and set the EPG banner values.
    z.iniGeraeteNr = std::make_shared<platform::IniFile>(tmp / "Data" / "4711.ini");
    z.oKavro.ControlerArt = 14;
    z.oKavro.DevCode = 209;
    z.oKavro.Firmware = 500;
    z.oKavro.Clustergroesse = 16;
    common::FirmwareGrenzenSetzen();
    // The first entry is the folder in which logText() looks for "Log.txt", so the two must stay
    // the same.
    common::LogKontextSetzen({tmp / "Data", "1.0.0.0", "pc_user", [] { return 4711; }});
    Plan().reset();
    // With the clock held at Wednesday 10:00, time stamps can be compared as whole texts, such as
    // "20261216 100000", and a block at 18:00 the same day still lies ahead.
    UhrSetzen(Mittwoch10Uhr());
    texts::SprachOffsetSetzen(0);
    texts::VariablenFuellen(texts::PVariablen, 0);
  }
  // Dienste() is emptied while the object still exists, because a derived fixture stores lambdas
  // there that capture this. TMPDIR is put back last, after the base class has finished its own
  // teardown.
  void TearDown() override {
    UhrSetzen(std::nullopt);
    Dienste() = {};
    tabellen.reset();
    Plan().reset();
    common::LogKontextSetzen({});
    SitzungsTest::TearDown();
    if (tmpAlt_)
      ::setenv("TMPDIR", tmpAlt_->c_str(), 1);
    else
      ::unsetenv("TMPDIR");
  }

  // Paints a 160x90 picture of one colour; Qt takes the format from the ending of the name.
  // Returning the path lets a test make the picture inside the LogoSenden call. The check is an
  // EXPECT because ASSERT cannot be used in a function that returns a value.
  fs::path bild(const std::string& name, QColor farbe) {
    const fs::path datei = tmp / name;
    QImage b(160, 90, QImage::Format_RGB32);
    b.fill(farbe);
    EXPECT_TRUE(b.save(QString::fromStdString(datei.string())));
    return datei;
  }
  // A job with different values for height, top and left (60, 20, 30), so that a mix-up between
  // them would show in the catalogue checks.
  static common::TObj logoAuftrag(std::int32_t ordner = kLogoOrdner) {
    common::TObj a;
    a.Name = "Senderlogo";
    a.VerzeichnisID = ordner;
    a.LogoFormat = 2;
    a.LogoHeight = 60;
    a.LogoTop = 20;
    a.LogoLeft = 30;
    return a;
  }
  // An unreadable file gives a visible marker instead of an empty text, so a failed comparison
  // tells a missing file from an empty one.
  std::string lesen(const fs::path& datei) const {
    auto t = platform::readFile(datei);
    return t ? t.value() : std::string("<missing>");
  }
  // The log is Windows-1252 on disk; the test compares UTF-8 texts.
  std::string logText() const { return platform::decodeToUtf8(lesen(tmp / "Data" / "Log.txt"), platform::CodePage::Cp1252); }
  // The pointer goes into the shared list itself and is good only until that list changes; nullptr
  // means no entry has this number.
  const common::DatenArray* dateiEintrag(std::int32_t nr) const {
    for (const auto& e : Zustand().GeraeteDateien)
      if (e.Nr == nr) return &e;
    return nullptr;
  }

  // Held by pointer so that it can be built after the base SetUp and destroyed in TearDown before
  // Plan() is reset.
  std::unique_ptr<PlanTabellen> tabellen;
  fs::path app;
  fs::path archiv;

 private:
  std::optional<std::string> tmpAlt_;
};

TEST_F(LogoGeraet, TheFirstFreeLogoNumberIsMadeUploadedAndRecorded) {
  // Numbers 1, 2 and 4 are taken, so the first gap is 3. Its id is kLogoBasis + 3 = 64771, the
  // value looked up below.
  for (const std::int32_t n : {1, 2, 4}) tabellen->Inhalt(kLogoBasis + n, true, n);
  tabellen->Inhalt(kLogoBasis + 16, true, 16);  // a banner does not take a logo number
  ASSERT_TRUE(verbinden());
  common::TObj a = logoAuftrag();
  std::string fehler;
  // Goes in as the wish and comes back as the result: 0 asks for the first free number, and the
  // number chosen is written here.
  std::int32_t nr = 0;
  ASSERT_TRUE(LogoSenden(bild("logo.png", Qt::red), nullptr, false, fehler, a, nr)) << fehler << logText();
  EXPECT_EQ(nr, 3);

  // On the device under its number, the bytes KavroConv made.
  const auto geraet = device.fake.file("03.ELG");
  ASSERT_TRUE(geraet);
  EXPECT_GT(geraet->size(), 100u);
  EXPECT_EQ(std::string(geraet->begin(), geraet->end()), lesen(LogoZielDatei()));

  // The device file list ("Files.txt") holds 64771, first seen: sub number 2.
  const common::DatenArray* e = dateiEintrag(64771);
  // Stops the test on a null pointer before the entry is read.
  ASSERT_TRUE(e);
  EXPECT_EQ(e->BildNr, 64771);
  EXPECT_EQ(e->SubNr, 2);
  EXPECT_EQ(e->Name, "Senderlogo");
  const std::string liste = lesen(fs::path(Zustand().pfad.Data_User) / "Files.txt");
  // The leading space and the slash make the search match the whole number and not digits inside a
  // longer one.
  EXPECT_NE(liste.find(" 64771/"), std::string::npos) << liste;
  EXPECT_NE(lesen(fs::path(Zustand().pfad.Data_User) / "FilesArchiv.txt").find(" 64771/"), std::string::npos);

  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(64771));
  EXPECT_EQ(eintrag.Name, "Senderlogo");
  // The catalogue keeps the short logo number as text, while BildNr in the device list above is
  // the full id 64771.
  EXPECT_EQ(eintrag.BildNr, "3");
  EXPECT_TRUE(eintrag.Logo);
  EXPECT_EQ(eintrag.LogoHoehe, 60);
  EXPECT_EQ(eintrag.LogoLinks, 30);
  EXPECT_EQ(eintrag.LogoOben, 20);

  EXPECT_EQ(lesen(archiv / "03.ELG"), lesen(LogoZielDatei()));
  EXPECT_TRUE(fs::exists(archiv / "03.png"));
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("Redundanzgeraete", "LogoUpdated"), "20261216 100000");
  // Only the length is checked: 15 characters, as in "20261216 100000" with eight digits, a space
  // and six digits.
  EXPECT_EQ(Zustand().iniGeraeteNr->readString("KavroDeck", "ArchivGeändert").size(), 15u);
  EXPECT_TRUE(a.Erledigt);
  EXPECT_TRUE(a.VorschauVorhanden);
  EXPECT_EQ(a.Zeilenhoehe, 35);
  ASSERT_GE(a.Vorschau.size(), 2u);  // the thumbnail as JPEG
  // FF D8 is the marker with which JPEG data begins. The size check above must come first so that
  // both bytes exist.
  EXPECT_EQ(a.Vorschau[0], 0xFF);
  EXPECT_EQ(a.Vorschau[1], 0xD8);
  EXPECT_FALSE(a.Fehler);
}

// One refused request: the folder and the wished number go into the job, and text is the exact
// error expected. The name becomes part of the test name, so it must be unique and made of letters
// and digits.
struct Grenze {
  const char* name;
  std::int32_t ordner;
  std::int32_t vorgabe;  // 0: the first free one
  const char* text;
};

class LogoGrenze : public LogoGeraet, public ::testing::WithParamInterface<Grenze> {};

TEST_P(LogoGrenze, IsRefusedBeforeAnyRun) {
  const Grenze& g = GetParam();
  // Fills the logo range completely, which is what refuses the first case. The two banner cases
  // fail on the wished number itself: 101 lies above 100, and 15 below 16.
  for (std::int32_t n = 1; n <= 15; ++n) tabellen->Inhalt(kLogoBasis + n, true, n);
  const fs::path quelle = bild("logo.png", Qt::blue);
  common::TObj a = logoAuftrag(g.ordner);
  std::string fehler;
  std::int32_t nr = g.vorgabe;
  EXPECT_FALSE(LogoSenden(quelle, nullptr, false, fehler, a, nr));
  EXPECT_EQ(fehler, g.text);
  EXPECT_TRUE(a.Fehler);
  EXPECT_TRUE(a.FehlerNr);
  // The number in brackets tells the stage: (1) is the number check, (2) the conversion and (3)
  // the upload, as the other failure tests show.
  EXPECT_NE(logText().find(std::string("Error while transmitting logo (1): ") + g.text), std::string::npos);
  EXPECT_FALSE(fs::exists(LogoZielDatei()));
  // Neither a target file nor a converter log exists, which shows that KavroConv was not started.
  EXPECT_FALSE(fs::exists(common::KonverterLogDatei()));
  EXPECT_TRUE(Zustand().GeraeteDateien.empty());
}

// The lambda names the cases after their name field, giving for example
// Nummern/LogoGrenze.IsRefusedBeforeAnyRun/Banner101.
INSTANTIATE_TEST_SUITE_P(
    Nummern, LogoGrenze,
    ::testing::Values(Grenze{"SixteenthLogo", kLogoOrdner, 0, "Es ist nur möglich 15 Logos zu speichern"},
                      Grenze{"Banner101", kBannerOrdner, 101,
                             "Es ist nur möglich maximal 84 Banner zu speichern (16-100)"},
                      Grenze{"Banner15", kBannerOrdner, 15, "Es ist nur möglich maximal 84 Banner zu speichern (16-100)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogoGeraet, ARefusedUploadMarksTheJobFailedAndRecordsNothing) {
  ASSERT_TRUE(verbinden());
  common::DatenArray alt;
  // Id 64769 is kLogoBasis + 1, the same slot the job asks for with nr = 1. Sub number 4 is the
  // witness: if the failed upload were recorded, this entry would change.
  alt.Nr = alt.BildNr = 64769;
  alt.SubNr = 4;
  alt.Name = "Altes Logo";
  Zustand().GeraeteDateien = {alt};
  // Set after connecting, so the refusal meets the upload and not the connection.
  device.fake.failNext('D', 300, 10);
  common::TObj a = logoAuftrag();
  std::string fehler;
  std::int32_t nr = 1;
  EXPECT_FALSE(LogoSenden(bild("logo.png", Qt::green), nullptr, false, fehler, a, nr));
  EXPECT_TRUE(a.Fehler);
  EXPECT_TRUE(a.FehlerNr);
  EXPECT_FALSE(a.Erledigt);
  EXPECT_NE(logText().find("Error while transmitting logo (3): 01.ELG"), std::string::npos) << logText();
  ASSERT_EQ(Zustand().GeraeteDateien.size(), 1u);
  EXPECT_EQ(Zustand().GeraeteDateien[0].SubNr, 4);
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Data_User) / "Files.txt"));
  common::cDaten eintrag;
  EXPECT_FALSE(eintrag.LadenDatenID(64769));
  EXPECT_FALSE(fs::exists(archiv / "01.ELG"));
}

TEST_F(LogoGeraet, AFailedConversionGivesKavroConvsErrorAndRecordsNothing) {
  // Offline, no connection is needed, and the failure can only come from the conversion, whose
  // source picture was never made.
  Zustand().oKavro.Offline = true;
  common::TObj a = logoAuftrag();
  std::string fehler;
  std::int32_t nr = 0;
  EXPECT_FALSE(LogoSenden(tmp / "fehlt.png", nullptr, false, fehler, a, nr));
  EXPECT_TRUE(a.Fehler);
  EXPECT_TRUE(a.FehlerDatei);
  EXPECT_FALSE(fehler.empty());
  EXPECT_NE(logText().find("Error while transmitting logo(2): "), std::string::npos);
  EXPECT_TRUE(Zustand().GeraeteDateien.empty());

  // Without KavroConv: the logo text of its own.
  fs::remove(app / "bin" / "KavroConv");
  // The source picture is valid this time, so the missing program is the sole cause. With no
  // converter output to pass on, the fixed text is expected.
  EXPECT_FALSE(LogoSenden(bild("logo.png", Qt::red), nullptr, false, fehler, a, nr));
  EXPECT_EQ(fehler, "Fehler beim Erzeugen des Logos");
}

TEST_F(LogoGeraet, OfflineTheLogoIsRecordedWithoutUpload) {
  Zustand().oKavro.Offline = true;
  common::TObj a = logoAuftrag(kBannerOrdner);
  std::string fehler;
  std::int32_t nr = 0;
  ASSERT_TRUE(LogoSenden(bild("banner.png", Qt::yellow), nullptr, false, fehler, a, nr)) << fehler;
  // Banners are numbered from 16, so with nothing stored the first free one has the id 64768 + 16
  // = 64784, as checked below.
  EXPECT_EQ(nr, 16);
  EXPECT_FALSE(device.fake.file("16.ELG"));
  EXPECT_TRUE(Zustand().ArchivDateien.size() == 1 && Zustand().ArchivDateien[0].Nr == 64784);
  // Offline the device's own list file is not written.
  EXPECT_FALSE(fs::exists(fs::path(Zustand().pfad.Data_User) / "Files.txt"));
}

TEST_F(LogoGeraet, ARedTextBannerAtOpacity128IsDrawnSoAndItsPreviewIsTheThumbnail) {
  ASSERT_TRUE(verbinden());
  const fs::path text = tmp / "banner.txt";
  ASSERT_TRUE(platform::writeFileAtomic(text, "Heute Abend"));
  common::TObj a = logoAuftrag(kBannerOrdner);
  a.LogoIstText = 1;
  a.LogoSchrift = "Arial";
  // Red sits in the lowest byte here, so 0x0000FF is red. Together with opacity 128, which is 80
  // in hex, it becomes #FF000080 on the command line.
  a.LogoSchriftFarbe = 0x0000FF;
  a.LogoSchriftDeckkraft = 128;
  a.LogoBreite = 200;
  a.LogoHeight = 40;
  std::string fehler;
  std::int32_t nr = 0;
  ASSERT_TRUE(LogoSenden(text, nullptr, true, fehler, a, nr)) << fehler << logText();
  EXPECT_EQ(nr, 16);
  EXPECT_TRUE(device.fake.file("16.ELG"));
  EXPECT_NE(lesen(common::KonverterLogDatei()).find("-font_color #FF000080"), std::string::npos);
  // The text's pixels in the preview: red, half transparent.
  QImage vorschau(QString::fromStdString(LogoVorschauDatei().string()));
  ASSERT_FALSE(vorschau.isNull());
  // Glyph edges blend with the background, so a single clearly red pixel is enough, and both loops
  // end at the first one. The alpha range 120 to 136 allows 8 on either side of 128.
  bool rotHalb = false;
  for (int y = 0; y < vorschau.height() && !rotHalb; ++y)
    for (int x = 0; x < vorschau.width() && !rotHalb; ++x) {
      const QColor c = vorschau.pixelColor(x, y);
      rotHalb = c.red() > 200 && c.green() < 40 && c.blue() < 40 && c.alpha() >= 120 && c.alpha() <= 136;
    }
  EXPECT_TRUE(rotHalb);
  // The preview is the thumbnail and the archive's picture.
  EXPECT_FALSE(a.Vorschau.empty());
  // Byte equality shows that the archive got the preview file itself and not a second rendering.
  EXPECT_EQ(lesen(archiv / "16.png"), lesen(LogoVorschauDatei()));
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(kLogoBasis + 16));
  EXPECT_EQ(eintrag.LogoBreite, 200);
}

// These functions only turn a job into arguments, so no fixture, device or converter is needed.
// Whole vectors are compared, which also fixes the order of the options.
TEST(LogoBefehle, ArgumentVectorsOfTheLogoAndTagActions) {
  common::TObj a;
  a.LogoFormat = 7;
  a.LogoHeight = 40;
  a.LogoTop = 5;
  a.LogoLeft = 6;
  a.LogoBreite = 300;
  a.LogoZoom = 1;
  a.LogoFade = 1;
  a.LogoIstText = 1;
  a.LogoSchrift = "Arial";
  a.LogoSchriftFarbe = 0x0000FF;  // red as Windows stores it
  a.LogoSchriftDeckkraft = 128;
  EXPECT_EQ(LogoArgumente("q.txt", a, true, "k.log", "z.ELG"),
            (std::vector<std::string>{"q.txt", "-logo", "-f", "HD1080", "-hr", "-fi", "-fo", "-l", "k.log", "-font",
                                      "Arial", "-font_color", "#FF000080", "-w", "300", "-h", "40", "-top", "5",
                                      "-left", "6", "-o", "z.ELG"}));
  // A picture job with nearly everything left at its default: height, top and left are still
  // passed as 0, while the width, font, and fade options are absent.
  common::TObj bildLogo;
  bildLogo.LogoFormat = 1;
  EXPECT_EQ(LogoArgumente("q.png", bildLogo, false, "k.log", "z.ELG"),
            (std::vector<std::string>{"q.png", "-logo", "-f", "PALw", "-l", "k.log", "-h", "0", "-top", "0", "-left",
                                      "0", "-o", "z.ELG"}));
  struct Farbe {
    std::int32_t farbe, deckkraft;
    const char* text;
  };
  // The bytes are swapped from blue-green-red to red-green-blue and the opacity is appended:
  // 0x123456 becomes 56 34 12. Opacity is held to 0 to 255, so 300 gives FF and -5 gives 00.
  for (const Farbe& f : {Farbe{0x0000FF, 128, "#FF000080"}, Farbe{0xFF8000, 255, "#0080FFFF"},
                         Farbe{0x123456, 300, "#563412FF"}, Farbe{0, -5, "#00000000"}})
    EXPECT_EQ(LogoSchriftFarbe(f.farbe, f.deckkraft), f.text) << f.farbe;
  EXPECT_EQ(LogoFormatWort(2), "PAL");
  EXPECT_EQ(LogoGeraeteName(3), "03.ELG");
  // Two digits are the minimum width and not a limit, so 100 keeps all three.
  EXPECT_EQ(LogoGeraeteName(100), "100.ELG");
  EXPECT_EQ(TagArgumente("a b.mpg", "k.log", 1234),
            (std::vector<std::string>{"a b.mpg", "-tag", "-l", "k.log", "-write_tag", "1234"}));
}

TEST_F(LogoGeraet, ATagWrittenReadsBack) {
  const fs::path clip = tmp / "Archiv Clip.mpg";
  // Makes a one-second MPEG-2 test clip, so ffmpeg must be installed where the test runs. The
  // space in the file name checks that the path stays one argument.
  auto lauf = platform::runProcess("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=s=160x90:r=25:d=1", "-c:v",
                                              "mpeg2video", "-b:v", "200k", "-f", "vob", clip.string()});
  ASSERT_TRUE(lauf.ok() && lauf.value().exitCode == 0);
  std::string ausgabe;
  EXPECT_EQ(TagSchreiben(clip, 1234, ausgabe), 0) << ausgabe;
  EXPECT_EQ(common::KonverterZahlHolen(app, clip, common::KonverterTag), 1234);
  EXPECT_EQ(TagSchreiben(clip, 815, ausgabe), 0) << ausgabe;  // replaced, not appended
  EXPECT_EQ(common::KonverterZahlHolen(app, clip, common::KonverterTag), 815);

  // A file KavroConv cannot write: its exit code and error output come back.
  EXPECT_NE(TagSchreiben(tmp / "fehlt.mpg", 1, ausgabe), 0);
  EXPECT_FALSE(ausgabe.empty());
}

// Encoder "A" shows EPG banners; its block "Abend" plays Wednesday 18:00 on
// its plan (265280) with banner 20.
class EPGBannerTest : public LogoGeraet {
 protected:
  // The base SetUp must run first: it creates tabellen and resets Plan(), which would wipe the
  // candidates set here.
  void SetUp() override {
    LogoGeraet::SetUp();
    Plan().BannerVerfuegbar = true;
    Plan().EPGBannerKandidaten = {{65280, false}};
    ini("Encoder", "EPGBanner_A", "A");
    for (const auto& [k, w] : std::vector<std::pair<std::string, std::string>>{
             {"AFormat", "2"}, {"AHeight", "40"}, {"AWidth", "200"}, {"ATop", "10"}, {"ALeft", "12"},
             {"AColor", "255"}, {"ATransp", "50"}, {"AFont", "Arial"}})
      ini("EPGToBanner", k, w);
    // Marks number 20 as taken but leaves 16 free, so a remade banner gets 16 and can be told from
    // the old one.
    tabellen->Inhalt(kLogoBasis + 20, true, 20);
    abend = block("Abend", "Alte Folge", 20);
    // Day 3 at 18:00 is eight hours after the fixed clock.
    tabellen->Eintrag({.block = abend, .tag = 3, .zeit = Frames(18, 0), .sender = 265280});
    block("Ohne Plan", "Nie gezeigt", 0);  // no plan entry: never made

    PlanDienste& d = Dienste();
    d.DateiLoeschenAusGeraetespeicher = [this](std::int32_t id, bool& abgebrochen) {
      abgebrochen = false;
      vomGeraet.push_back(id);
      // Read at the moment of the call, so a test can switch the answer after SetUp.
      return geraetLoeschtGut;
    };
    d.DateiAusKatalogLoeschen = [this](std::int32_t id, bool& imPlan, std::vector<std::int32_t>&) {
      imPlan = false;
      ausKatalog.push_back(id);
      return true;
    };
    d.SonderVerzeichnisLaden = [this](bool, std::int32_t ordner) { ordnerNeu.push_back(ordner); };
    d.KatalogGeaendert = [this] { ++katalogGeaendert; };
  }

  void ini(const std::string& s, const std::string& k, const std::string& w) {
    (void)Zustand().iniGeraeteNr->writeString(s, k, w);
  }
  // Creates a block and sets its subtitle first, then loads it afresh, so that the second save
  // carries the new subtitle along with player and banner number.
  std::int32_t block(const std::string& name, const std::string& untertitel, std::int32_t banner) {
    const std::int32_t id = tabellen->Block(name);
    untertitelSetzen(id, untertitel);
    common::cBlock b;
    b.LadenBlockID(id);
    b.Player = 265280;
    b.BannerLogoNr = banner;
    b.Speichern();
    return id;
  }
  static void untertitelSetzen(std::int32_t id, const std::string& untertitel) {
    common::cBlock b;
    b.LadenBlockID(id);
    b.EPGUntertitel = untertitel;
    b.Speichern();
  }
  // Loads from the table anew, so a check sees what EPGBannerErzeugen stored and not an older
  // copy.
  static common::cBlock laden(std::int32_t id) {
    common::cBlock b;
    b.LadenBlockID(id);
    return b;
  }
  // The archive's copy of the block table as it is now.
  void archivieren() {
    // A filter left on the table could keep rows out of the saved copy, so it is removed first. A
    // failed ASSERT here leaves just this method, and the calling test goes on.
    auto& d = tabellen->form().dSetBlock();
    d.setFilter({});
    d.setFiltered(false);
    ASSERT_TRUE(d.saveToFile(archiv / "Data" / "Block.xml"));
  }

  std::int32_t abend = 0;
  bool geraetLoeschtGut = true;
  std::vector<std::int32_t> vomGeraet, ausKatalog, ordnerNeu;
  int katalogGeaendert = 0;
};

TEST_F(EPGBannerTest, AChangedSubtitleRemakesTheBannerAndRemovesTheOldOne) {
  // The copy must be saved before the subtitle changes: the difference between archive and table
  // is what makes the banner due.
  archivieren();
  untertitelSetzen(abend, "Neue Folge mit einem sehr langen Untertitel, der weiterläuft");
  ASSERT_TRUE(verbinden());
  // Starts with a text so that the check below proves the function clears it.
  std::string fehler = "old";
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_EQ(laden(abend).BannerLogoNr, 16);
  EXPECT_TRUE(device.fake.file("16.ELG"));
  EXPECT_EQ(vomGeraet, std::vector<std::int32_t>{kLogoBasis + 20});
  EXPECT_EQ(ausKatalog, std::vector<std::int32_t>{kLogoBasis + 20});
  EXPECT_EQ(katalogGeaendert, 1);
  EXPECT_EQ(ordnerNeu, std::vector<std::int32_t>{kBannerOrdner});
  common::cDaten banner;
  ASSERT_TRUE(banner.LadenDatenID(kLogoBasis + 16));
  // The name is "EPG " plus the first 35 characters of the subtitle, while the text file checked
  // below holds all of it.
  EXPECT_EQ(banner.Name, "EPG Neue Folge mit einem sehr langen Un");
  EXPECT_EQ(banner.LogoBreite, 200);
  // The text went to the private work folder, not to App.
  EXPECT_EQ(lesen(platform::privateWorkDir() / ("EPG_" + common::PCNameHolen() + "_" + common::UserNameHolen() + ".txt")),
            "Neue Folge mit einem sehr langen Untertitel, der weiterläuft");
  EXPECT_FALSE(fs::exists(app / ("EPG_" + common::PCNameHolen() + "_" + common::UserNameHolen() + ".txt")));
  // The block without plan entries got none.
  common::cBlock ohne;
  ohne.SetFilter(common::Filter::gleich("Name", std::string("Ohne Plan")));
  ohne.Laden();
  EXPECT_EQ(ohne.BannerLogoNr, 0);
}

TEST_F(EPGBannerTest, AnUnchangedBlockRunsNothingUntilItsEncoderIsForced) {
  archivieren();
  ASSERT_TRUE(verbinden());
  std::string fehler;
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(fehler, "");
  EXPECT_EQ(laden(abend).BannerLogoNr, 20);
  // No target file means that no conversion ran, so the unchanged number 20 is not the result of a
  // failed attempt.
  EXPECT_FALSE(fs::exists(LogoZielDatei()));
  EXPECT_FALSE(device.fake.file("16.ELG"));
  EXPECT_TRUE(vomGeraet.empty() && ausKatalog.empty() && ordnerNeu.empty());

  // The banner settings changed: remade, and the flag is cleared. The device
  // refuses to delete the old banner: it stays in the catalogue.
  geraetLoeschtGut = false;
  Plan().EPGBannerKandidaten[0].Erzwingen = true;
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(laden(abend).BannerLogoNr, 16);
  EXPECT_FALSE(Plan().EPGBannerKandidaten[0].Erzwingen);
  EXPECT_EQ(vomGeraet, std::vector<std::int32_t>{kLogoBasis + 20});
  // The catalogue entry is removed only after the device has deleted its file; the block has moved
  // on to 16 all the same.
  EXPECT_TRUE(ausKatalog.empty());
  EXPECT_EQ(katalogGeaendert, 0);
}

TEST_F(EPGBannerTest, AFailedBannerKeepsTheOldNumberAndWithoutLogosNothingRuns) {
  archivieren();
  untertitelSetzen(abend, "Neue Folge");
  fs::remove(app / "bin" / "KavroConv");
  Zustand().oKavro.Offline = true;
  std::string fehler;
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(fehler, "");  // LogoSenden's failures are in the log
  EXPECT_EQ(laden(abend).BannerLogoNr, 20);
  EXPECT_NE(logText().find("Error while transmitting logo(2): "), std::string::npos);
  EXPECT_TRUE(ordnerNeu.empty());

  // With the converter back, the next two calls can leave the number at 20 only because of the one
  // setting each of them switches off.
  fs::create_symlink(KAVROCONV_PROGRAMM, app / "bin" / "KavroConv");
  Plan().BannerVerfuegbar = false;
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(laden(abend).BannerLogoNr, 20);
  Plan().BannerVerfuegbar = true;
  Zustand().oKavro.Clustergroesse = 1;
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(laden(abend).BannerLogoNr, 20);
  Zustand().oKavro.Clustergroesse = 16;
  // Both settings are restored and the subtitle is still different from the archive, so the banner
  // that failed or was skipped before is made now.
  EPGBannerErzeugen(fehler);
  EXPECT_EQ(laden(abend).BannerLogoNr, 16);
}

}  // namespace
}  // namespace kavro::exchange::test
