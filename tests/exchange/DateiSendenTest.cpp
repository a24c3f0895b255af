// Sending a content file: the format and check rules without a device, then
// whole sends against the fake play-out device over loopback, with the real
// KavroConv and KavroMux of the build for checks and conversions and clips
// made by Debian's ffmpeg. The recording stand-in plays a slow KavroMux
// where a test cancels a conversion.
#include "DateiSendenFixture.h"

#include "common/DataSets.h"
#include "common/DateiFunktionen.h"
#include "common/FirmwareGrenzen.h"
#include "common/GeraeteChecks.h"
#include "common/GeraeteSpeicherSuche.h"
#include "common/KonverterAbfrage.h"
#include "common/Log.h"
#include "common/Tabellen.h"
#include "common/cDaten.h"
#include "common/texts/Sprache.h"
#include "devicelink/MediaTools.h"
#include "exchange/ClipName.h"
#include "exchange/DateiSenden.h"
#include "exchange/DateiSendenFormat.h"
#include "exchange/DateiSendenPruefungen.h"
#include "exchange/Konvertierung.h"
#include "exchange/PlanZustand.h"
#include "platform/Files.h"
#include "support/TabellenImSpeicher.h"
#include "toolstub/ToolStub.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <optional>
#include <stdexcept>

namespace kavro::exchange::test {
namespace {

namespace fs = std::filesystem;
using common::TPlayerTyp;
using E = TDateiUebertragenError;
using namespace std::chrono_literals;

// Expected messages are looked up by number, as the checks compare them with texts of the
// program's own table and not with fixed wording.
std::string Text(int nr) { return texts::GetTextSprache(nr); }

// ---- rules without a device ----------------------------------------------

TEST(DateiSendenRegeln, CheckTextGivesTheFormatOfItsFirstMatchingRowAndLastMatchingColumn) {
  // A format of 0 means that no row and column matched. The conversion flag is expected
  // separately, because a text can ask for a conversion and still have no known format, as the
  // H.264 clip with AAC sound does.
  struct Fall {
    const char* text;
    std::int32_t format;
    bool konvertieren;
  };
  const Fall faelle[] = {
      {"Video: MPEG2 SD 4:3 720x576 Audio: MP2", 1536, false},
      {"video: mpeg2 sd 16:9 720x576", 1024, false},
      {"video: mpeg2 hd 1920x1080", 1280, false},
      {"Video: H.264 SD 16:9 Audio: MP2", 1792, true},
      {"video: h.264 sd 4:3 audio: mp2", 2304, true},
      {"video: h.264 hd 1280x720 audio: mp2", 2048, true},
      {"video: h.264 hd 1920x1080 audio: mp2", 3840, true},
      {"video: h.264 hd 1920x1080 audio: ac3", 4096, true},
      {"video: h.264 sd 4:3 audio: ac3", 3072, true},
      {"video: h.265 hd 3840x2160", 7680, true},
      // "mpeg2" and "mp2" both occur: the MPEG-2 row comes first.
      {"video: mpeg2 sd 4:3 audio: mp2 (h.264 absent)", 1536, true},
      {"video: h.264 sd 4:3 audio: aac", 0, true},
      {"video: mpeg2 720x576", 0, false},
      {"", 0, false},
  };
  for (const Fall& f : faelle) {
    // Both functions read the same text independently. In the row with "(h.264 absent)" the format
    // comes from the MPEG-2 words, yet the mere occurrence of "h.264" still asks for a conversion.
    EXPECT_EQ(FormatAusCheckText(f.text), f.format) << f.text;
    EXPECT_EQ(CheckTextVerlangtKonvertierung(f.text), f.konvertieren) << f.text;
  }
}

TEST(DateiSendenRegeln, FormatDecisionsByPlayerAndFileKind) {
  struct Fall {
    const char* name;
    FormatFrage frage;
    E code;
    std::string fehler;
    std::int32_t format;
    bool konvertieren, konvertiert, audio;
  };
  // The lambda for the check text keeps only the pointer, which holds because the callers pass
  // string literals. The picture format is fixed at 4352, so a picture row that expects 4352 shows
  // that the value was taken over from the question.
  auto frage = [](TPlayerTyp typ, bool grafik, bool audio, bool option, bool standard, const char* text) {
    FormatFrage f;
    f.playerTyp = typ;
    f.bGrafik = grafik;
    f.istAudio = audio;
    f.audioOption = option;
    f.ersetztStandardbild = standard;
    f.grafikFormat = 4352;
    f.checkText = [text] { return std::string(text); };
    return f;
  };
  // This refusal is a fixed German text, not an entry of the language table, so it is spelled out
  // here.
  const std::string pmt = "Falscher Dateityp für Playertyp PMT";
  const Fall faelle[] = {
      {"mpeg2 clip", frage(TPlayerTyp::P_MPEG2, false, false, false, false, "mpeg2 sd 4:3"), E::Anfang, "", 1536, false, false, false},
      {"h264 clip on mpeg2 player", frage(TPlayerTyp::P_MPEG2, false, false, false, false, "h.264 sd 4:3 mp2"), E::Anfang, "", 2304, true, false, false},
      {"picture mpeg2", frage(TPlayerTyp::P_MPEG2, true, false, false, false, ""), E::Anfang, "", 4352, false, false, false},
      {"picture h264", frage(TPlayerTyp::P_H264_MPEG1, true, false, false, false, ""), E::Anfang, "", 4352, false, true, false},
      {"standard picture by a clip", frage(TPlayerTyp::P_MPEG2, false, false, false, true, "mpeg2 sd 4:3"), E::Fehler, Text(162), 0, false, false, false},
      {"audio without option", frage(TPlayerTyp::P_MPEG2, false, true, false, false, ""), E::Fehler, Text(2562), 0, false, false, false},
      {"audio with option", frage(TPlayerTyp::P_MPEG2, false, true, true, false, ""), E::Anfang, "", 5888, true, false, true},
      {"pmt clip", frage(TPlayerTyp::P_PMT, false, false, false, false, "mpeg2 sd 4:3"), E::Anfang, "", FormatPMT, true, false, false},
      {"pmt picture", frage(TPlayerTyp::P_PMT, true, false, false, false, ""), E::Fehler, pmt, 0, false, false, false},
      {"pmt audio", frage(TPlayerTyp::P_PMT, false, true, true, false, ""), E::Fehler, pmt, 0, false, false, false},
  };
  for (const Fall& f : faelle) {
    const FormatAntwort a = FormatBestimmen(f.frage);
    EXPECT_EQ(a.code, f.code) << f.name;
    EXPECT_EQ(a.fehler, f.fehler) << f.name;
    // E::Anfang stands for "not refused". For a refusal only the code and the text are compared;
    // the remaining columns of such a row are fillers.
    if (f.code != E::Anfang) continue;
    EXPECT_EQ(a.format, f.format) << f.name;
    EXPECT_EQ(a.konvertieren, f.konvertieren) << f.name;
    EXPECT_EQ(a.konvertiert, f.konvertiert) << f.name;
    EXPECT_EQ(a.audio, f.audio) << f.name;
  }
}

// The program's answer to "may this device play audio items": from the
// audio threshold of the device's kind on, never on the codes without
// firmware features, always on a virtual device.
TEST(DateiSendenRegeln, TheAudioOptionFollowsTheFirmwareOrAVirtualDevice) {
  // The firmware is the version times one hundred, so 4.33 is 433. The rows sit directly on both
  // sides of a threshold: 432 and 433 for kind 14, 163 and 164 for kind 12.
  struct Fall {
    const char* name;
    std::int32_t art, devCode, firmware;
    bool offline, option;
  };
  const Fall faelle[] = {
      {"kind 14, 4.32", 14, 205, 432, false, false},
      {"kind 14, 4.33", 14, 205, 433, false, true},
      {"kind 14, 5.10", 14, 205, 510, false, true},
      {"kind 12, 1.63", 12, 0, 163, false, false},
      {"kind 12, 1.64", 12, 0, 164, false, true},
      {"code 229 whatever its firmware", 14, 229, 900, false, false},
      {"unknown kind", 0, 0, 900, false, false},
      {"virtual device without firmware", 14, 205, 0, true, true},
      {"virtual code 229", 14, 229, 0, true, true},
  };
  common::KavroGeraet& k = common::Zustand().oKavro;
  // This test runs without the fixture and changes the global device, so the whole state is copied
  // first and put back after the loop.
  const common::KavroGeraet vorher = k;
  for (const Fall& f : faelle) {
    k.ControlerArt = f.art;
    k.DevCode = f.devCode;
    k.Firmware = f.firmware;
    k.Offline = f.offline;
    // The thresholds depend on the kind of device, so they are set again after the fields change
    // and before the question is asked.
    common::FirmwareGrenzenSetzen();
    EXPECT_EQ(common::GeraetHatAudioOption(), f.option) << f.name;
  }
  k = vorher;
  // Restoring the device alone would leave the thresholds of the last row in place for later
  // tests.
  common::FirmwareGrenzenSetzen();
}

// The counter in the callback proves that the text is fetched on demand only. The three calls take
// a picture, an audio file and a PMT clip, whose formats are all settled without it; the answers
// themselves are not looked at.
TEST(DateiSendenRegeln, ThePlayersOwnPicturesAndAudioNeverAskForTheCheckText) {
  int gefragt = 0;
  FormatFrage f;
  f.playerTyp = TPlayerTyp::P_MPEG2;
  f.checkText = [&] {
    ++gefragt;
    return std::string("mpeg2 sd 4:3");
  };
  f.bGrafik = true;
  FormatBestimmen(f);
  f.bGrafik = false;
  f.istAudio = true;
  FormatBestimmen(f);
  f.playerTyp = TPlayerTyp::P_PMT;
  f.istAudio = false;
  FormatBestimmen(f);
  EXPECT_EQ(gefragt, 0);
}

TEST(DateiSendenRegeln, SubNumbersSpaceAndFileNumbers) {
  // Sub numbers run from 1 to 15 and then start again at 1. A value outside that range, such as 16
  // or -1, also leads to 1, and 0 counts as "none yet".
  const std::pair<std::int32_t, std::int32_t> sub[] = {{0, 1}, {1, 2}, {14, 15}, {15, 1}, {16, 1}, {-1, 1}};
  for (const auto& [alt, neu] : sub) EXPECT_EQ(ErsatzSubNr(alt), neu) << alt;

  // 240 MiB needed besides the file, 10 MiB file.
  EXPECT_TRUE(GeraetVoll(240, 10 * 1048576, 250));
  // Reaching the free space exactly already counts as full: 240 + 10 = 250 of 250 MiB is refused,
  // while one byte less in the file or one MiB more on the device is accepted.
  EXPECT_FALSE(GeraetVoll(240, 10 * 1048576 - 1, 250));
  EXPECT_FALSE(GeraetVoll(240, 10 * 1048576, 251));
  EXPECT_TRUE(ArchivVoll(99, 100));
  // The archive rule has the opposite edge: 100 bytes free are enough for a file of 100 bytes, and
  // only 99 are too few. The next line takes a free space beyond 32 bits to catch a narrowed type.
  EXPECT_FALSE(ArchivVoll(100, 100));
  EXPECT_FALSE(ArchivVoll(std::uint64_t{1} << 40, 100));

  // The file number is the sum of sub number, format and rate code: 1 + 1536 + 0 = 1537, and 3 +
  // 2304 + 32768 = 35075 further down.
  EXPECT_EQ(DateiNummer(1, 1536, 0), 1537);
  EXPECT_EQ(DateiNummer(1, 1536, 25), 1537) << "25 frames per second add nothing";
  EXPECT_EQ(DateiNummer(3, 2304, 4 * 8192), 3 + 2304 + 32768);

  bool konvertiert = false;
  // Without a given code the measured rate decides: 50 frames per second become code 4 * 8192 =
  // 32768, and the flag passed by reference stays false.
  RateErgebnis r = RateBestimmen(0, 50.0, konvertiert);
  EXPECT_EQ(r.rateCode, 4 * 8192);
  EXPECT_FALSE(konvertiert);
  // A code that is already given wins over the measured rate. Here 2 * 8192 is kept, the rate
  // becomes 30 although 25 was measured, and the flag is switched to true.
  r = RateBestimmen(2 * 8192, 25.0, konvertiert);
  EXPECT_EQ(r.rateCode, 2 * 8192);
  EXPECT_DOUBLE_EQ(r.fps, 30.0);
  EXPECT_TRUE(konvertiert);
}

TEST(DateiSendenRegeln, DurationOfPicturesShortClipsAndVideos) {
  // Durations count in frames at 25 per second, whereas zeit counts in frames of the item's own
  // rate. A picture of 100 at 50 frames per second therefore has a zeit of 100 * 50 / 25 = 200.
  struct Fall {
    const char* name;
    bool grafik;
    std::int32_t format, frames, dauer;
    bool kanalbild;
    std::int32_t standzeit;
    double fps;
    bool grafikAus, videoAus;
    std::int32_t zeit, dauerAus;
  };
  // A picture's duration is brought to a multiple of its frames: 110 with 25 frames gives 4 * 25 =
  // 100. With 0 frames there is nothing to round to, so 33 stays 33. A duration of 0 asks for the
  // default, which is 75 for an ordinary picture here and 500 for a channel picture.
  const Fall faelle[] = {
      {"video keeps its frames", false, 1536, 250, 0, false, 75, 25.0, false, true, 250, 0},
      {"short clip without format is a picture", false, 0, 10, 0, false, 70, 25.0, true, false, 70, 70},
      {"short clip with a format stays a video", false, 1536, 10, 0, false, 75, 25.0, false, true, 10, 0},
      {"picture default duration", true, 4352, 25, 0, false, 75, 25.0, true, false, 75, 75},
      {"channel picture default duration", true, 4352, 25, 0, true, 75, 25.0, true, false, 500, 500},
      {"picture duration rounded to its frames", true, 4352, 25, 110, false, 75, 25.0, true, false, 100, 100},
      {"picture at 50 frames per second", true, 4352, 25, 100, false, 75, 50.0, true, false, 200, 100},
      {"picture without frames keeps its duration", true, 4352, 0, 33, false, 75, 25.0, true, false, 33, 33},
  };
  for (const Fall& f : faelle) {
    DauerFrage q;
    q.bGrafik = f.grafik;
    q.format = f.format;
    q.frames = f.frames;
    q.dauer = f.dauer;
    q.kanalbild = f.kanalbild;
    q.grafikStandzeit = f.standzeit;
    q.kanalBildStandzeit = 500;
    q.fps = f.fps;
    const DauerAntwort a = DauerBestimmen(q);
    EXPECT_EQ(a.grafik, f.grafikAus) << f.name;
    EXPECT_EQ(a.video, f.videoAus) << f.name;
    EXPECT_EQ(a.zeit, f.zeit) << f.name;
    // The duration matters for pictures only; the 0 in the video rows is a filler and is not
    // compared.
    if (f.grafikAus) {
      EXPECT_EQ(a.dauer, f.dauerAus) << f.name;
    }
  }
}

// ---- whole sends against the fake device ----------------------------------

TEST_F(DateiSendenTest, AnMpeg2ClipGoesUnderTheNextFreeNumbersWithItsCutName) {
  online();
  common::KavroZustand& z = common::Zustand();
  // The last number used is 6, so 7 would be next. The entry placed in the device list below
  // occupies 7, and the first send has to move on to 8.
  ASSERT_TRUE(z.iniGeraeteNr->writeInteger("KavroDeck", "ClipNrLetzte", 6).ok());
  common::DatenArray belegt;
  belegt.Nr = belegt.BildNr = 7;
  belegt.Name = "belegt";
  z.Geraetespeicher = {belegt};

  const std::string name35(35, 'a');
  const std::string name36 = std::string(35, 'b') + "c";
  struct Fall {
    std::string name, geraeteName;
    std::int32_t nummer;
  };
  // The device takes names of up to 35 characters. The first name fits exactly; the second has 36
  // and is cut to 34 characters plus "~", which makes 35 again. Its number 9 also shows that the
  // first send recorded 8 as the last one used.
  for (const Fall& f : {Fall{name35, name35, 8}, Fall{name36, std::string(34, 'b') + "~", 9}}) {
    DateiSendenDaten d = daten(Medien::Get().ps, f.name);
    const std::int32_t id = DateiSendenPublic(d);
    ASSERT_EQ(d.ErrorCode, E::Gesendet) << d.sError << "\n" << logText();
    EXPECT_EQ(id, f.nummer);
    EXPECT_EQ(d.iNummer, f.nummer);
    EXPECT_EQ(d.iSubNr, 1);
    EXPECT_EQ(d.iFormat, 1536) << "MPEG-2 SD 4:3 by the check text";
    EXPECT_EQ(d.iFrames, 25);
    EXPECT_GT(d.iGroesse, 0);
    EXPECT_EQ(d.iFreierPlatz, 123456);
    EXPECT_EQ(d.iFrameRateCode, 0);

    const auto format = device.fake.format(14, static_cast<std::uint32_t>(f.nummer));
    std::string alle;
    for (const auto& g : device.fake.formats()) alle += std::to_string(g.type) + "/" + std::to_string(g.number) + " ";
    ASSERT_TRUE(format) << f.nummer << ": " << alle;
    EXPECT_EQ(format->name, f.geraeteName);
    // The device keeps format and sub number as one sum, 1536 + 1 = 1537.
    EXPECT_EQ(format->sub, 1536 + 1);

    common::cDaten eintrag;
    ASSERT_TRUE(eintrag.LadenDatenID(f.nummer));
    // Only the name on the device is cut. The record here and the entry in the device list below
    // keep all 36 characters.
    EXPECT_EQ(eintrag.Name, f.name);
    EXPECT_EQ(eintrag.BildNr, std::to_string(f.nummer));
    EXPECT_TRUE(eintrag.Video);
    EXPECT_FALSE(eintrag.Grafik);
    EXPECT_EQ(eintrag.Zeit, 25);
    EXPECT_EQ(eintrag.Format, 1536);
    EXPECT_EQ(eintrag.SubNr, 1);
    EXPECT_TRUE(eintrag.Blind) << "no archive folder, no archive copy";

    std::int32_t index = -1;
    ASSERT_TRUE(common::BildNrImGeraetespeicherSuchen(f.nummer, index));
    EXPECT_EQ(z.Geraetespeicher[static_cast<std::size_t>(index)].Name, f.name);
    EXPECT_EQ(z.Geraetespeicher[static_cast<std::size_t>(index)].Frames, 25);
    // The number is written back after each send, and the search of the next send starts from it.
    EXPECT_EQ(z.iniGeraeteNr->readInteger("KavroDeck", "ClipNrLetzte", 0), f.nummer);
  }
  EXPECT_TRUE(Plan().bDatenGeaendert);
  EXPECT_EQ(DateiSendenStatus().SendeFortschritt, 100);
  EXPECT_EQ(DateiSendenStatus().oprefix.load(), nullptr);
  EXPECT_EQ(logText().find("Error while DateiSenden"), std::string::npos) << logText();
}

TEST_F(DateiSendenTest, OfflineTheSameCallRecordsTheSizeInKibAndSendsNothing) {
  // There is no call to online() in this test: the flag alone has to carry the send through
  // without a connection.
  common::Zustand().oKavro.Offline = true;
  common::Zustand().oKavro.PlayerTyp = TPlayerTyp::P_MPEG2;
  // The thumbnail step left "Thumb.jpg" in the work folder.
  ASSERT_TRUE(devicelink::test::ffmpeg({"-f", "lavfi", "-i", "color=c=red:s=32x18", "-frames:v", "1"},
                                       platform::privateWorkDir() / "Thumb.jpg"));
  DateiSendenDaten d = daten(Medien::Get().ps, "Offline");
  d.bImage = true;
  const std::int32_t id = DateiSendenPublic(d);
  ASSERT_EQ(d.ErrorCode, E::Gesendet) << d.sError;
  // No last number is stored and the device list is empty, so counting begins at 1.
  EXPECT_EQ(id, 1);
  // Whole KiB, rounded down by the integer division: a file of 2047 bytes would count as 1.
  EXPECT_EQ(d.iGroesse, static_cast<std::int64_t>(fs::file_size(Medien::Get().ps) / 1024));
  EXPECT_EQ(d.iFrames, 25) << "from KavroConv's frame count";
  EXPECT_EQ(device.fake.formatCount(), 0u);
  // No 'C' command reached the fake, so not even a refused transfer was attempted.
  EXPECT_EQ(device.fake.count('C'), 0u);
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(1));
  EXPECT_EQ(eintrag.Zeit, 25);
  ASSERT_TRUE(common::BildNrImGeraetespeicher(1));
  EXPECT_EQ(form->dSetThumbs().recordCount(), 1u) << "the work folder's thumbnail is stored with the item";
}

TEST_F(DateiSendenTest, AnH264ClipForAnMpeg2PlayerIsConvertedIntoTheArchive) {
  online(TPlayerTyp::P_MPEG2);
  common::KavroZustand& z = common::Zustand();
  fs::create_directories(tmp / "Archiv");
  // Setting this folder makes the send keep an archive copy. Without it a converted file goes to
  // the private work folder, as the audio test shows.
  z.pfad.Duplikat = (tmp / "Archiv").string();

  DateiSendenDaten d = daten(Medien::Get().h264, "H264", 12);
  const std::int32_t id = DateiSendenPublic(d);
  ASSERT_EQ(d.ErrorCode, E::Gesendet) << d.sError << "\n" << logText();
  EXPECT_EQ(id, 12);
  // Converted into the archive copy, which is what went to the device.
  EXPECT_EQ(fs::path(d.strDatei), tmp / "Archiv" / "0012.ts");
  EXPECT_TRUE(fs::exists(tmp / "Archiv" / "0012.ts"));
  // The format still describes the source as the check text names it, even though the player type
  // is MPEG-2.
  EXPECT_EQ(d.iFormat, 1792) << "H.264 SD 16:9 MP2 by the check text";
  EXPECT_EQ(d.iFrames, 25) << "frames from KavroMux";
  EXPECT_EQ(d.iFrameRateCode, 0) << "25 frames per second";
  const auto format = device.fake.format(14, 12);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->sub, 1792 + 1);
  EXPECT_EQ(std::count(pausen.begin(), pausen.end(), 1000ms), 1) << "the pause after the conversion";
  EXPECT_TRUE(SM_Connected()) << "the send connects again after the conversion";

  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(12));
  // The counterpart of the plain clip without an archive folder: an archive copy exists, so the
  // record is not marked as Blind.
  EXPECT_FALSE(eintrag.Blind);
  EXPECT_TRUE(common::BildNrImArchiv(12));
  EXPECT_TRUE(common::BildNrImGeraetespeicher(12));
}

TEST_F(DateiSendenTest, RefusalsEndWithTheirCodeAndTextAndStoreNothing) {
  // The vorher function of a row brings the device, the lists or the request into the state that
  // must be refused. It runs on a fresh fixture, and a row that leaves out online() is tested
  // without a connection.
  struct Fall {
    const char* name;
    std::function<void(DateiSendenDaten&)> vorher;
    E code;
    std::string text;
    bool geloggt;
  };
  const Fall faelle[] = {
      {"missing file", [this](DateiSendenDaten& d) { online(); d.strDatei = (tmp / "fehlt.mpg").string(); },
       E::QuelleFehlt, Text(1402), true},
      {"clip limit",
       [this](DateiSendenDaten&) {
         online();
         common::Zustand().oKavro.DevCode = 211;
         // This row fills the list up to ClipGrenze entries for device code 211. The row "no free
         // clip number" fills all numbers up to LetzteClipNr instead; both end with the same code
         // and text, but only this one is logged.
         common::Zustand().Geraetespeicher.resize(static_cast<std::size_t>(common::ClipGrenze));
         for (std::int32_t i = 0; i < common::ClipGrenze; ++i)
           common::Zustand().Geraetespeicher[static_cast<std::size_t>(i)].Nr =
               common::Zustand().Geraetespeicher[static_cast<std::size_t>(i)].BildNr = i + 1;
       },
       E::ClipGrenze, Text(1439), true},
      {"no connection", [](DateiSendenDaten&) {}, E::KeineVerbindung, Text(953), true},
      {"no free clip number",
       [this](DateiSendenDaten&) {
         online();
         common::PDatenArray& liste = common::Zustand().Geraetespeicher;
         // Each number from 1 to LetzteClipNr is taken, so the search for a free one runs out. The
         // request must leave its number at 0, since a given number would need no search.
         liste.resize(static_cast<std::size_t>(common::LetzteClipNr));
         for (std::int32_t i = 0; i < common::LetzteClipNr; ++i)
           liste[static_cast<std::size_t>(i)].Nr = liste[static_cast<std::size_t>(i)].BildNr = i + 1;
       },
       E::ClipGrenze, Text(1439), false},
      {"device full",
       [this](DateiSendenDaten&) {
         online();
         // The space needed grows with the cluster size. The 150000 MiB exceed the 123456 that the
         // fake reports as free, so the clip's own size no longer matters.
         common::Zustand().oKavro.Clustergroesse = 10000;  // 150000 MiB needed besides the file
       },
       E::KeinPlatz, Text(1084), true},
      {"archive disk full",
       [this](DateiSendenDaten&) {
         online();
         fs::create_directories(tmp / "Archiv");
         common::Zustand().pfad.Duplikat = (tmp / "Archiv").string();
         // The second hook reports 1000 bytes free on the archive disk, far less than the clip
         // needs. Its return value of true says that the query itself succeeded.
         DateiSendenUmgebungSetzen({[](std::chrono::milliseconds) {},
                                    [](const fs::path&, std::uint64_t& frei) {
                                      frei = 1000;
                                      return true;
                                    },
                                    {}});
       },
       E::KeinPlatz, Text(2408), true},
      {"audio without the option", [this](DateiSendenDaten& d) { online(); d.strDatei = Medien::Get().mp3.string(); },
       E::Fehler, Text(2562), false},
      {"picture for a PMT player",
       [this](DateiSendenDaten& d) {
         online(TPlayerTyp::P_PMT);
         d.bGrafik = true;
       },
       E::Fehler, "Falscher Dateityp für Playertyp PMT", false},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    // GoogleTest has already called SetUp once for this test, so each row first tears that state
    // down and builds a new one. The state of the last row is torn down by the framework.
    TearDown();
    SetUp();
    // Without this a line logged before the row's send could satisfy or spoil the check on the log
    // below.
    fs::remove(tmp / "Data" / "Log.txt");
    DateiSendenDaten d = daten(Medien::Get().ps, "Abgelehnt");
    f.vorher(d);
    EXPECT_EQ(DateiSendenPublic(d), 0);
    EXPECT_EQ(d.ErrorCode, f.code);
    EXPECT_EQ(d.sError, f.text);
    // Both sides are bools, so a row fails if an expected log line is missing and also if an
    // unexpected one appears.
    EXPECT_EQ(logText().find("Error while DateiSenden->") != std::string::npos, f.geloggt) << logText();
    EXPECT_EQ(eintraege(), 0u);
    EXPECT_EQ(device.fake.formatCount(), 0u);
    EXPECT_EQ(DateiSendenStatus().oprefix.load(), nullptr);
  }
}

TEST_F(DateiSendenTest, AReplacementTakesTheNextSubNumberAndWrapsFrom15To1) {
  online();
  common::KavroZustand& z = common::Zustand();
  // Below the renumbering firmware the new version replaces the item in place.
  z.oKavro.Firmware = common::FirmwareVersion().FwReNr - 1;
  // The old version has to exist twice, as a stored record and as an entry in the device list,
  // because the send updates both. Its 500 frames differ from the 25 of the new clip, so a stale
  // value would show.
  common::cDaten alt;
  alt.Neu = true;
  alt.DatenID = 30;
  alt.BildNr = "30";
  alt.Name = "Alt";
  alt.Video = true;
  alt.Zeit = 500;
  alt.Format = 1536;
  alt.SubNr = 15;
  alt.Speichern();
  common::DatenArray e;
  e.Nr = e.BildNr = 30;
  e.Name = "Alt";
  e.SubNr = 15;
  e.Frames = 500;
  z.Geraetespeicher = {e};

  DateiSendenDaten d = daten(Medien::Get().ps, "Neu", 30);
  // This flag turns a send to an existing number into a replacement, which raises the sub number;
  // 15 is the highest and goes back to 1.
  d.bErsetzen = true;
  ASSERT_EQ(DateiSendenPublic(d), 30) << d.sError;
  EXPECT_EQ(d.ErrorCode, E::Gesendet);
  EXPECT_EQ(d.iSubNr, 1);
  EXPECT_TRUE(d.bVideo);
  EXPECT_TRUE(d.bZurueckgestellt);
  EXPECT_EQ(d.iSekunden, 0);
  const auto format = device.fake.format(14, 30);
  ASSERT_TRUE(format);
  // The formats are multiples of 256, so the low byte holds only the sub number: 1536 + 1 = 0x601,
  // and 0x601 & 0xFF is 1.
  EXPECT_EQ(format->sub & 0xFF, 1);

  EXPECT_EQ(eintraege(), 1u) << "updated in place";
  common::cDaten neu;
  ASSERT_TRUE(neu.LadenDatenID(30));
  EXPECT_EQ(neu.Name, "Neu");
  EXPECT_EQ(neu.SubNr, 1);
  EXPECT_EQ(neu.Zeit, 25);
  ASSERT_EQ(z.Geraetespeicher.size(), 1u);
  EXPECT_EQ(z.Geraetespeicher[0].SubNr, 1);
  EXPECT_EQ(z.Geraetespeicher[0].Name, "Neu");
  EXPECT_EQ(z.Geraetespeicher[0].Frames, 25);
  // The ini value is still missing, so the default 0 comes back; number 30 must not move the
  // search for the next new clip.
  EXPECT_EQ(z.iniGeraeteNr->readInteger("KavroDeck", "ClipNrLetzte", 0), 0) << "a replacement is no new clip";
}

TEST_F(DateiSendenTest, DeviceResult15GivesCode10AndNoRecord) {
  online();
  // Two failures are needed. With one, the fallback would deliver the clip after the first link
  // had failed and the send would succeed.
  device.fake.failNext('C', 15, 2);  // the bulk link and the datagram fallback
  DateiSendenDaten d = daten(Medien::Get().ps, "Belegt", 40);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::Geraetecode15) << d.sError;
  EXPECT_NE(logText().find("Error while DateiSenden->40"), std::string::npos) << logText();
  EXPECT_EQ(eintraege(), 0u);
  // A failed transfer must leave neither a record nor an entry in the device list, or the plan
  // could use a clip the device does not hold.
  EXPECT_FALSE(common::BildNrImGeraetespeicher(40));
  EXPECT_EQ(DateiSendenStatus().oprefix.load(), nullptr);
  EXPECT_FALSE(DateiSendenStatus().GeraetSendetGerade);
}

TEST_F(DateiSendenTest, AnAudioFileWithTheOptionIsConvertedAndCountsAudioFrames) {
  online(TPlayerTyp::P_MPEG2);
  // The third hook answers the question about the audio option directly, so the test does not
  // depend on the firmware of the fake device.
  DateiSendenUmgebungSetzen({[](std::chrono::milliseconds) {}, {}, [] { return true; }});
  DateiSendenDaten d = daten(Medien::Get().mp3, "Ton", 60);
  ASSERT_EQ(DateiSendenPublic(d), 60) << d.sError << "\n" << logText();
  EXPECT_EQ(d.iFormat, 5888);
  EXPECT_EQ(d.iFrameRateCode, 65536) << "audio frames";
  // No archive folder is set, so the converted file lands in the private work folder, and the
  // request's path now names that file instead of the MP3.
  EXPECT_EQ(fs::path(d.strDatei).parent_path(), platform::privateWorkDir());
  // rfind with start position 0 finds the text at the very beginning only, so a result of 0 means
  // that the name starts with it.
  EXPECT_EQ(fs::path(d.strDatei).filename().string().rfind("Clip_" + common::PcUser() + "_", 0), 0u) << d.strDatei;
  EXPECT_EQ(fs::path(d.strDatei).extension(), ".ts");
  EXPECT_NE(logText().find(Medien::Get().mp3.string() + " as a audio-file"), std::string::npos) << logText();
  const auto format = device.fake.format(14, 60);
  ASSERT_TRUE(format);
  // The device shows 5888 + 1 = 5889; the 65536 of the audio rate appears in the request and the
  // record but not in this number.
  EXPECT_EQ(format->sub, 5888 + 1);
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(60));
  EXPECT_TRUE(eintrag.Video);
  EXPECT_EQ(eintrag.Format, 5888);
  EXPECT_EQ(eintrag.FrameRateCode, 65536) << "an audio item always runs at the audio frame rate";
}

TEST_F(DateiSendenTest, ACancelDuringTheDirectSendTurnsItsFailureIntoCode1) {
  online();
  bool abgebrochen = false;
  anzeige.beimPumpen = [&] {
    // The label is pumped many times during a send. The cancel must come once and only while the
    // transfer runs, since an earlier one would test a different way out.
    if (abgebrochen || !DateiSendenStatus().GeraetSendetGerade) return;
    abgebrochen = true;
    DateiSendenStatus().Abbrechen();
  };
  // The bulk link and the datagram fallback both refuse.
  device.fake.failNext('C', 17, 2);
  DateiSendenDaten d = daten(Medien::Get().ps, "Abbruch", 61);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  ASSERT_TRUE(abgebrochen);
  EXPECT_EQ(d.ErrorCode, E::Abgebrochen) << d.sError;
  EXPECT_EQ(d.sError, Text(955));
  EXPECT_TRUE(d.bAbgebrochen);
  EXPECT_FALSE(DateiSendenStatus().DateiSendenAbbruch) << "cleared for the next send";
  EXPECT_EQ(eintraege(), 0u);

  // A cancel request that the transfer no longer heeds (the link's break
  // came too late) leaves a sent item and no cancel for the next send.
  abgebrochen = false;
  anzeige.beimPumpen = [&] {
    if (abgebrochen || !DateiSendenStatus().GeraetSendetGerade) return;
    abgebrochen = true;
    // Only the flag is set, without calling Abbrechen(), so the transfer is left to run to its
    // end. The item then counts as sent, and the flag must be cleared all the same.
    DateiSendenStatus().DateiSendenAbbruch = true;
  };
  DateiSendenDaten weiter = daten(Medien::Get().ps, "Weiter", 62);
  EXPECT_EQ(DateiSendenPublic(weiter), 62) << weiter.sError;
  ASSERT_TRUE(abgebrochen);
  EXPECT_EQ(weiter.ErrorCode, E::Gesendet);
  EXPECT_FALSE(DateiSendenStatus().DateiSendenAbbruch);
}

class DateiSendenOhneTcp : public DateiSendenTest {
 protected:
  // The configuration has to be complete before the base class receives it, so the lambda builds
  // the changed copy and is called on the spot. With TCP off only the datagram way is left.
  DateiSendenOhneTcp() : DateiSendenTest([] {
                           FakeConfig c = geraet209();
                           c.tcpEnabled = false;
                           return c;
                         }()) {}
};

TEST_F(DateiSendenOhneTcp, ADroppedAnswerGivesCode3WithTheConnectionRestored) {
  online();
  fakecoder::Fault f;
  f.command = 'C';
  // With -1 the fault is not used up after a number of answers, so repeated tries stay unanswered
  // too.
  f.times = -1;
  f.action = fakecoder::FaultAction::DropAnswer;
  device.fake.addFault(f);
  DateiSendenDaten d = daten(Medien::Get().ps, "Stumm", 41);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::Zeitueberschreitung) << d.sError;
  EXPECT_TRUE(SM_Connected()) << "connected again";
  // The value can only be in the request if the query for free space was answered; that command is
  // not affected by the fault, which covers 'C' alone.
  EXPECT_EQ(d.iFreierPlatz, 123456) << "asked after reconnecting";
  // The pause is only recorded, so its length can be checked without the test waiting two seconds.
  EXPECT_NE(std::find(pausen.begin(), pausen.end(), 2000ms), pausen.end());
  EXPECT_EQ(eintraege(), 0u);
  EXPECT_NE(logText().find("Error while DateiSenden->41"), std::string::npos);
}

TEST_F(DateiSendenTest, CancelDuringAConversionEndsTheConverterAndRemovesItsOutput) {
  online(TPlayerTyp::P_MPEG2);
  fs::remove(app / "bin" / "KavroMux");
  ASSERT_TRUE(toolstub::Einrichten(app / "bin" / "KavroMux", TOOLSTUB_PROGRAMM));
  toolstub::Skript langsam;
  langsam.verzoegerung = 60s;
  ASSERT_TRUE(toolstub::SkriptSchreiben(app / "bin" / "KavroMux", langsam));
  // The output exists while the converter runs.
  fs::path ausgabe;

  int pid = -1;
  anzeige.beimPumpen = [&] {
    TThreadKonvertieren* t = DateiSendenStatus().ThreadKonvertieren.load();
    // The thread object can be visible before its process has started. Cancelling waits for a real
    // process ID, because the test is about ending a running converter.
    if (!t || t->ProzessID.load() <= 0) return;
    // Process ID and output path are copied now, since the send drops the thread object before it
    // returns and the checks run after that.
    pid = t->ProzessID.load();
    ausgabe = t->Ziel;
    std::ofstream(ausgabe) << "halb";
    DateiSendenStatus().Abbrechen();
  };
  DateiSendenDaten d = daten(Medien::Get().h264, "Abbruch", 50);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 50s) << "the converter did not run to its end";
  EXPECT_EQ(d.ErrorCode, E::Abgebrochen);
  EXPECT_EQ(d.sError, Text(720));
  ASSERT_GT(pid, 0);
  // Signal 0 sends nothing and only asks whether the process exists. An ended child that nobody
  // has waited for would still be found, so this also proves that the send collected it.
  EXPECT_NE(::kill(pid, 0), 0) << "the converter is gone";
  EXPECT_EQ(ausgabe.parent_path(), platform::privateWorkDir());
  EXPECT_FALSE(fs::exists(ausgabe));
  EXPECT_EQ(DateiSendenStatus().ThreadKonvertieren.load(), nullptr);
  EXPECT_EQ(eintraege(), 0u);
  EXPECT_EQ(device.fake.formatCount(), 0u);
}

TEST_F(DateiSendenTest, AFailedConversionIsCode2AndLeavesNoArchiveCopy) {
  online(TPlayerTyp::P_MPEG2);
  fs::create_directories(tmp / "Archiv");
  common::Zustand().pfad.Duplikat = (tmp / "Archiv").string();
  fs::remove(app / "bin" / "KavroMux");
  ASSERT_TRUE(toolstub::Einrichten(app / "bin" / "KavroMux", TOOLSTUB_PROGRAMM));
  toolstub::Skript kaputt;
  kaputt.exitCode = 0x0500;
  kaputt.fehlerAusgabe = "ERROR 0x0500 (Check failed)";
  kaputt.dateien = {{"arg:-o", Medien::Get().h264}};
  ASSERT_TRUE(toolstub::SkriptSchreiben(app / "bin" / "KavroMux", kaputt));

  DateiSendenDaten d = daten(Medien::Get().h264, "Kaputt", 70);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::Fehler);
  EXPECT_NE(d.sError.find("ERROR 0x0500"), std::string::npos) << d.sError;
  // A conversion failure has its own mark in the log line, unlike the plain form used for a failed
  // transfer.
  EXPECT_NE(logText().find("Error while DateiSenden->H264-converting->70"), std::string::npos) << logText();
  EXPECT_FALSE(fs::exists(tmp / "Archiv" / "0070.ts"));
  EXPECT_EQ(device.fake.formatCount(), 0u);
  EXPECT_EQ(eintraege(), 0u);
}

TEST_F(DateiSendenTest, WithoutKavroMuxAConversionIsCode8) {
  online(TPlayerTyp::P_MPEG2);
  fs::remove(app / "bin" / "KavroMux");
  DateiSendenDaten d = daten(Medien::Get().h264, "Ohne", 71);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::KonverterFehlt);
  // The message names the program directly below the application folder, although it is looked for
  // in bin.
  EXPECT_EQ(d.sError, (app / "KavroMux").string() + " nicht vorhanden");
  // The test for the program has to come before the link is closed for a conversion, otherwise
  // this refusal would cost the connection.
  EXPECT_TRUE(SM_Connected()) << "nothing was closed for a conversion that cannot run";
}

TEST_F(DateiSendenTest, APmtPlayerGetsItsStreamThroughKavroMuxAsFormat7936) {
  online(TPlayerTyp::P_PMT);
  DateiSendenDaten d = daten(Medien::Get().h264, "PMT", 72);
  ASSERT_EQ(DateiSendenPublic(d), 72) << d.sError << "\n" << logText();
  // The source is the same H.264 clip that gets 1792 on an MPEG-2 player. For a PMT player the
  // format is fixed, whatever the check text says.
  EXPECT_EQ(d.iFormat, FormatPMT);
  EXPECT_EQ(d.iFrames, 25);
  const auto format = device.fake.format(14, 72);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->sub, FormatPMT + 1);
}

TEST_F(DateiSendenTest, AnUnansweredSpaceQueryReconnectsAndThenGivesCode4) {
  online();
  fakecoder::Fault f;
  // Only the query for free space stays unanswered. Connecting still works, so the send can
  // reconnect and ask again before it gives up.
  f.command = 'q';
  f.times = -1;
  f.action = fakecoder::FaultAction::DropAnswer;
  device.fake.addFault(f);
  DateiSendenDaten d = daten(Medien::Get().ps, "Platz", 73);
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::KeineVerbindung);
  // Only the beginning is compared, because the message goes on after the text and a space.
  EXPECT_EQ(d.sError.rfind(Text(903) + " ", 0), 0u) << d.sError;
  EXPECT_NE(std::find(pausen.begin(), pausen.end(), 2000ms), pausen.end()) << "the pause before reconnecting";
  EXPECT_NE(logText().find("Error while DateiSenden->73 \"" + Medien::Get().ps.string() + "\" " + Text(903) + "\r\n"),
            std::string::npos)
      << logText();
  // The first query and the one after reconnecting make at least two; further repeats within one
  // try are allowed.
  EXPECT_GE(device.fake.requests('q'), 2u) << "asked again after reconnecting";
  EXPECT_EQ(device.fake.formatCount(), 0u);
}

TEST_F(DateiSendenTest, AStillPictureTakesTheDevicesPictureFormatAndDefaultDuration) {
  online(TPlayerTyp::P_MPEG2);
  // The still as the picture conversion makes it for an MPEG-2 player.
  const fs::path bild = tmp / "bild.jpg";
  const fs::path still = tmp / "still.mpg";
  ASSERT_TRUE(devicelink::test::ffmpeg({"-f", "lavfi", "-i", "testsrc=size=720x576", "-frames:v", "1"}, bild));
  // The real KavroConv makes the still from the JPEG, so the send gets the kind of file a picture
  // conversion delivers and not a hand-made one.
  auto lauf = platform::runProcess(KAVROCONV_PROGRAMM, {bild.string(), "-still", "-l", (tmp / "still.log").string(),
                                                        "-f", "PAL", "-o", still.string()});
  ASSERT_TRUE(lauf.ok() && lauf.value().exitCode == 0 && fs::exists(still));
  // The request carries neither a format nor a duration. Both must come from the device's
  // settings, and the unusual values 256 and 100 show that they do.
  common::Zustand().oKavro.GrafikFormat = 256;
  common::Zustand().oKavro.GrafikStandzeit = 100;

  DateiSendenDaten d = daten(still, "Standbild", 74);
  // The file is an .mpg like the clips, so it is this flag that makes the send treat it as a
  // picture.
  d.bGrafik = true;
  ASSERT_EQ(DateiSendenPublic(d), 74) << d.sError << "\n" << logText();
  EXPECT_EQ(d.iFormat, 256) << "SD 4:3 picture";
  EXPECT_EQ(d.iFrameRateCode, 0);
  EXPECT_TRUE(d.bGrafik);
  const auto format = device.fake.format(14, 74);
  ASSERT_TRUE(format);
  EXPECT_EQ(format->sub, 256 + 1);
  common::cDaten eintrag;
  ASSERT_TRUE(eintrag.LadenDatenID(74));
  EXPECT_TRUE(eintrag.Grafik);
  EXPECT_FALSE(eintrag.Video);
  EXPECT_EQ(d.iDauer, 100) << "the device's picture duration, a multiple of the picture's frames";
  EXPECT_EQ(eintrag.Zeit, 100);
}

TEST_F(DateiSendenTest, ASecondSendWhileOneRunsIsRefused) {
  common::Zustand().oKavro.Offline = true;
  common::Zustand().oKavro.PlayerTyp = TPlayerTyp::P_MPEG2;
  std::optional<DateiSendenDaten> innen;
  std::int32_t innenErgebnis = -1;
  // The pause hook runs in the middle of the outer send and on the same thread, which makes it a
  // simple place to start a second one without any timing.
  DateiSendenUmgebungSetzen({[&](std::chrono::milliseconds) {
                               // The inner request is stored before its send starts, so any later
                               // pause returns here and the nesting stays one level deep.
                               if (innen) return;
                               innen = daten(Medien::Get().ps, "Innen");
                               innenErgebnis = DateiSendenPublic(*innen);
                             },
                             {},
                             {}});
  DateiSendenDaten d = daten(Medien::Get().ps, "Aussen");
  // The refused inner send must not disturb the outer one, which still gets number 1 and stores
  // the only record.
  EXPECT_EQ(DateiSendenPublic(d), 1) << d.sError;
  ASSERT_TRUE(innen);
  EXPECT_EQ(innenErgebnis, 0);
  EXPECT_EQ(innen->ErrorCode, E::Fehler);
  EXPECT_EQ(eintraege(), 1u);
}

TEST_F(DateiSendenTest, AnExceptionEndsInCode2WithTheFileNamed) {
  common::Zustand().oKavro.Offline = true;
  common::Zustand().oKavro.PlayerTyp = TPlayerTyp::P_MPEG2;
  // The pause is a step inside the send where a test can throw. The exception must not reach the
  // caller but end up in the code and the text, behind the file's name.
  DateiSendenUmgebungSetzen({[](std::chrono::milliseconds) { throw std::runtime_error("kaputt"); }, {}, {}});
  DateiSendenDaten d = daten(Medien::Get().ps, "Ausnahme");
  EXPECT_EQ(DateiSendenPublic(d), 0);
  EXPECT_EQ(d.ErrorCode, E::Fehler);
  EXPECT_EQ(d.sError, "Fehler bei DateiSenden von " + Medien::Get().ps.string() + " kaputt");
  EXPECT_NE(logText().find(d.sError), std::string::npos);
  // The routine is free again.
  DateiSendenUmgebungSetzen({[](std::chrono::milliseconds) {}, {}, {}});
  // A send that left its busy mark set after the exception would refuse this one, as it refuses a
  // second send while one runs.
  DateiSendenDaten weiter = daten(Medien::Get().ps, "Weiter");
  EXPECT_NE(DateiSendenPublic(weiter), 0) << weiter.sError;
}

}  // namespace
}  // namespace kavro::exchange::test
