// Still pictures, snapshots, the thumbnail step and the clip thread, run
// through the real KavroConv and KavroMux of the build with Debian's ffmpeg,
// and through the recording stand-in where a test needs a failure the real
// tools do not give.
#include "exchange/BildPixel.h"
#include "exchange/Konvertierung.h"
#include "KonvertierungsFixture.h"

#include "common/KonverterAbfrage.h"
#include "common/PfadTexte.h"
#include "common/ProcessRunner.h"
#include "common/SystemInfo.h"
#include "common/texts/Sprache.h"
#include "toolstub/ToolStub.h"
#include "support/TestFrist.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace kavro::exchange::test {
namespace {

// A conversion's output: a file of its own in the private work folder,
// named after the PC user, with the kind's extension.
void eigeneAusgabe(const fs::path& ziel, const std::string& endung) {
  EXPECT_EQ(ziel.parent_path(), platform::privateWorkDir()) << ziel;
  // The prefix must stand at position 0; the rest of the name is left open because it differs from
  // one conversion to the next.
  EXPECT_EQ(ziel.filename().string().rfind(common::PcUser() + "_", 0), 0u) << ziel;
  EXPECT_EQ(ziel.extension(), endung) << ziel;
}


using common::TPlayerTyp;
using namespace std::chrono_literals;

// Expected messages are fetched by number like this, so the tests do not depend on the wording of
// the texts.
std::string Text(int nr) { return texts::GetTextSprache(nr); }

// Puts either the real converters or recording stubs into app/bin and hands that app folder to the
// code under test through einstellungen(). A test sets up the tool first, then writes its scripts,
// runs the conversion and finally reads the recorded calls back with aufrufe().
class KonvertierungTest : public KonvertierungsTest {
 protected:
  fs::path programm(const std::string& name) const { return app / "bin" / name; }

  // create_symlink throws if the name is already taken, so a tool can be linked once per test and
  // not on top of a stub.
  void echt(const std::string& name, const fs::path& ziel) {
    fs::create_symlink(ziel, programm(name));
  }
  // The ASSERT inside ends only this helper; the calling test goes on with the failure recorded.
  void stub(const std::string& name) { ASSERT_TRUE(toolstub::Einrichten(programm(name), TOOLSTUB_PROGRAMM)); }
  // With lauf 0 the script serves every run that has none of its own; a number from 1 upwards
  // binds it to that run. A script for run 1 together with a general one thus gives a first run
  // that differs from all later ones.
  void skript(const std::string& name, const toolstub::Skript& s, int lauf = 0) {
    ASSERT_TRUE(toolstub::SkriptSchreiben(programm(name), s, lauf));
  }
  std::vector<toolstub::Aufruf> aufrufe(const std::string& name) const {
    return toolstub::AufrufeLesen(programm(name));
  }

  // What is not set here keeps the defaults of BildEinstellungen. In the expected command lines
  // below these show up as no -b, cropping on ("-c") and background 0, and as logs outside any
  // archive folder.
  BildEinstellungen einstellungen(TPlayerTyp typ, int kind = 12, int format = 256) const {
    BildEinstellungen e;
    e.app = app;
    e.ControlerArt = kind;
    e.GrafikFormat = format;
    e.PlayerTyp = typ;
    return e;
  }

  // "codec_name" of the first video stream, by the real ffprobe.
  static std::string videoCodec(const fs::path& datei) {
    const std::string aus = ausfuehren("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries",
                                                   "stream=codec_name", "-of", "default=nw=1:nk=1", datei.string()});
    // Keeps the first output line only. If there is no line break, find_first_of gives npos and
    // substr returns the whole text.
    return aus.substr(0, aus.find_first_of("\r\n"));
  }

  // A picture in a folder whose name has blanks, ";", '"' and an umlaut.
  fs::path boeserBildPfad() {
    const fs::path ordnerMitZeichen = ordner / "Bilder; \"neu\" Übung";
    fs::create_directories(ordnerMitZeichen);
    QImage bild(320, 240, QImage::Format_RGB32);
    bild.fill(QColor(20, 80, 200));
    // The temporary painter is destroyed at the end of this statement, so drawing is finished
    // before the picture is saved. The yellow area also keeps the picture from being uniform,
    // which would make a snapshot of its clip move on to later seconds.
    QPainter(&bild).fillRect(40, 40, 100, 100, Qt::yellow);
    const fs::path datei = ordnerMitZeichen / "mein Bild.jpg";
    EXPECT_TRUE(bild.save(QString::fromStdString(datei.string())));
    return datei;
  }

  // Nothing of a conversion's own copy of a source is left behind.
  static void keineQuellKopie() {
    // Looks for the "Quelle-" prefix at the start of each name. Other files in the work folder,
    // such as logs and targets, are allowed to stay.
    for (const auto& e : fs::directory_iterator(platform::privateWorkDir()))
      EXPECT_NE(e.path().filename().string().rfind("Quelle-", 0), 0u) << e.path();
  }

  // A picture without content. It serves as a plain source for conversions and, as the output of a
  // stub, as a snapshot that SnapshotErstellen does not accept at once.
  fs::path uniformesJpg(const std::string& name, QColor farbe = QColor(0, 0, 0)) {
    return einfarbig(ordner / name, 64, 36, farbe);
  }
};

// ---- still pictures -------------------------------------------------------

TEST_F(KonvertierungTest, PictureUnderAnOddPathBecomesAnMpeg2StillAndATransportStream) {
  echt("KavroConv", KAVROCONV_PROGRAMM);
  echt("KavroMux", KAVROMUX_PROGRAMM);
  const fs::path quelle = boeserBildPfad();

  fs::path ziel;
  std::int32_t frames = 0;
  double fps = 0;
  // An empty return value means success. The target path, frame count and rate come back through
  // the reference parameters.
  std::string fehler = BildToMPEG2(quelle, ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_MPEG2));
  ASSERT_EQ(fehler, "") << logText();
  eigeneAusgabe(ziel, ".mpg");
  // Kept aside because the second conversion overwrites ziel with its own path.
  const fs::path still = ziel;
  EXPECT_EQ(videoCodec(ziel), "mpeg2video");
  EXPECT_EQ(frames, 0) << "an MPEG-2 still reports no frames";
  keineQuellKopie();
  EXPECT_TRUE(fs::exists(quelle)) << "the source stays where it was";

  BildEinstellungen h264 = einstellungen(TPlayerTyp::P_H264_MPEG1, 14, 256);
  fehler = BildToMPEG2(quelle, ziel, 0, -1, frames, fps, h264);
  ASSERT_EQ(fehler, "") << logText();
  eigeneAusgabe(ziel, ".ts");
  EXPECT_NE(ziel.stem(), still.stem()) << "each conversion writes its own file";
  EXPECT_EQ(videoCodec(ziel), "h264");
  // Only the sign is checked, since the frame count is KavroMux's own choice; the rate must be
  // exact.
  EXPECT_GT(frames, 0);
  EXPECT_DOUBLE_EQ(fps, 25.0);
  keineQuellKopie();
}

TEST_F(KonvertierungTest, RefusedSourcesAndUnreadablePicturesRunNothing) {
  // The stub is there to be not called: it would record any start, so an empty list proves that
  // the refusal came first.
  stub("KavroConv");
  // Exists but cannot be decoded, which must give another message than the missing file. The clip
  // names are never created here and still get the extension message, so the extension is judged
  // before the file is opened. "MPG" shows that case is ignored in the check but kept in the text.
  std::ofstream(ordner / "kein Bild.jpg") << "text";
  const struct {
    const char* name;
    std::string fehler;
  } faelle[] = {
      {"clip.mpv", "\"*.mpv\" " + Text(957)},
      {"clip.MPG", "\"*.MPG\" " + Text(957)},
      {"ton.mp2", "\"*.mp2\" " + Text(957)},
      {"kein Bild.jpg", Text(1637) + " GDI+ Fehler: Unknown Image format"},
      {"fehlt.png", Text(1637) + " GDI+ Fehler: File not found or Out Of Memory"},
  };
  for (const auto& f : faelle) {
    fs::path ziel;
    std::int32_t frames = 0;
    double fps = 0;
    EXPECT_EQ(BildToMPEG2(ordner / f.name, ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_MPEG2)), f.fehler)
        << f.name;
  }
  EXPECT_TRUE(aufrufe("KavroConv").empty());
  keineQuellKopie();
}

// Fault of old: a converter that failed without a word but left a target
// was taken for a success.
TEST_F(KonvertierungTest, AFailingConverterIsAnErrorWhateverItLeft) {
  stub("KavroConv");
  stub("KavroMux");
  // The stub copies this text to the path that follows -l in its arguments, as if the converter
  // had written its log there.
  std::ofstream(ordner / "conv.log") << "KavroConv log text";
  std::ofstream(ordner / "halb.mpg") << "half a stream";
  const fs::path quelle = uniformesJpg("bild.jpg");
  const struct {
    const char* was;
    TPlayerTyp typ;
    int exitCode;
    std::string stderrText;
    // Whether the failing run leaves a target behind. It must make no difference to the returned
    // error.
    bool zielSchreiben;
    std::string fehler;
    std::string logAnfang;
    // Whether the converter's own log is expected inside Log.txt; with P_H265 only the heading and
    // the message are.
    bool logMitWerkzeugLog;
  } faelle[] = {
      {"silent failure with a target", TPlayerTyp::P_MPEG2, 5, "", true, Text(959) + " (ExitCode 5)",
       "Error while mpeg-creating from graphic:", true},
      {"wide code with a text", TPlayerTyp::P_MPEG2, 0x0107, "--> ERROR 0x0107 (border too wide)\n", false,
       "--> ERROR 0x0107 (border too wide)", "Error while mpeg-creating from graphic:", true},
      {"success without a target", TPlayerTyp::P_MPEG2, 0, "", false, Text(959),
       "Error while mpeg-creating from graphic:", true},
      {"KavroMux failure", TPlayerTyp::P_H264_AC3, 3, "mux says no", true, "mux says no",
       "Error while ts-creating from graphic:", true},
      {"H.265: no log text", TPlayerTyp::P_H265, 3, "mux says no", true, "mux says no",
       "Error while ts-creating from graphic:", false},
  };
  for (const auto& f : faelle) {
    const std::string name = f.typ == TPlayerTyp::P_MPEG2 ? "KavroConv" : "KavroMux";
    toolstub::Skript s;
    s.exitCode = f.exitCode;
    s.fehlerAusgabe = f.stderrText;
    s.dateien.push_back({"arg:-l", ordner / "conv.log"});
    if (f.zielSchreiben) s.dateien.push_back({"arg:-o", ordner / "halb.mpg"});
    // Written without a run number, so a retry from the JPEG copy fails in the same way and its
    // error is the one returned.
    skript(name, s);
    // Each case must find its own text, not that of the case before.
    fs::remove(data / "Log.txt");
    fs::path ziel;
    // Values no run reports. They must come back unchanged, which shows that a failed conversion
    // does not touch frames and fps.
    std::int32_t frames = 7;
    double fps = 2.5;
    EXPECT_EQ(BildToMPEG2(quelle, ziel, 0, -1, frames, fps, einstellungen(f.typ, 14, 768)), f.fehler) << f.was;
    const std::string log = logText();
    // One event, one line of the log: the message follows its heading on that line.
    EXPECT_NE(log.find(f.logAnfang + " " + f.fehler), std::string::npos) << f.was << ": " << log;
    EXPECT_EQ(log.find("KavroConv log text") != std::string::npos, f.logMitWerkzeugLog) << f.was << ": " << log;
    EXPECT_EQ(frames, 7) << f.was;
    EXPECT_DOUBLE_EQ(fps, 2.5) << f.was;
  }
}

TEST_F(KonvertierungTest, FramesAndRateComeFromKavroMuxOutput) {
  stub("KavroMux");
  toolstub::Skript s;
  // The figures are not on the first line and the frame count has a decimal part: "50.0" must be
  // read as 50 and "29.970" as 29.97.
  s.standardAusgabe = "report\nframes=50.0 fps=29.970\n";
  // An entry without a source file still makes the target exist. Without it the run would count as
  // failed, since exit code 0 with no target is an error.
  s.dateien.push_back({"arg:-o", {}});
  skript("KavroMux", s);
  fs::path ziel;
  std::int32_t frames = 0;
  double fps = 0;
  ASSERT_EQ(BildToMPEG2(uniformesJpg("b.png"), ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_H265, 14, 768)),
            "");
  EXPECT_EQ(frames, 50);
  EXPECT_DOUBLE_EQ(fps, 29.97);
  const auto runs = aufrufe("KavroMux");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].ordner, platform::privateWorkDir());
  EXPECT_EQ(runs[0].argumente,
            (std::vector<std::string>{(ordner / "b.png").string(), "-l", MuxLogDatei().string(), "-f", "2160p25",
                                      "-c", "-bc", "0", "-o", ziel.string()}));
}

// A source with characters the converters do not take is handed over as a
// copy of its own in the work folder, removed afterwards on every path.
TEST_F(KonvertierungTest, OddSourcePathIsConvertedFromAPrivateCopy) {
  stub("KavroConv");
  const fs::path quelle = boeserBildPfad();
  for (int exitCode : {0, 9}) {
    // Both loop passes use a general script, so with exit code 9 the retry fails as well. Cleaning
    // up is thus checked after a success and after a final failure.
    toolstub::Skript s;
    s.exitCode = exitCode;
    s.fehlerAusgabe = exitCode ? "failed" : "";
    s.dateien.push_back({"arg:-o", {}});
    skript("KavroConv", s);
    fs::path ziel;
    std::int32_t frames = 0;
    double fps = 0;
    // The result is ignored on purpose; only the removal of the copy and the recorded arguments
    // matter here.
    BildToMPEG2(quelle, ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_MPEG2));
    keineQuellKopie();
  }
  const auto runs = aufrufe("KavroConv");
  ASSERT_EQ(runs.size(), 3u) << "success once; the failure retried once from Bild.jpg";
  // The path is still known from the recorded arguments although the file itself is gone by now.
  const fs::path kopie = runs[0].argumente.at(0);
  EXPECT_EQ(kopie.parent_path(), platform::privateWorkDir());
  EXPECT_EQ(kopie.extension(), ".jpg");
  EXPECT_TRUE(common::PfadZeichenGueltig(kopie.string())) << kopie;
  EXPECT_NE(runs[1].argumente.at(0), kopie.string()) << "each conversion has a copy of its own name";
  EXPECT_EQ(runs[2].argumente.at(0), (platform::privateWorkDir() / "Bild.jpg").string());
}

TEST_F(KonvertierungTest, FailedFirstRunIsRetriedOnceFromAJpegCopy) {
  stub("KavroConv");
  toolstub::Skript faellt;
  faellt.exitCode = 2;
  faellt.fehlerAusgabe = "cannot read this picture";
  toolstub::Skript gelingt;
  gelingt.dateien.push_back({"arg:-o", {}});
  // Run 1 is the attempt with the original file, run 2 the retry. The conversion as a whole must
  // then report success with an empty text.
  skript("KavroConv", faellt, 1);
  skript("KavroConv", gelingt, 2);
  const fs::path quelle = uniformesJpg("bild.bmp", QColor(10, 200, 30));
  fs::path ziel;
  std::int32_t frames = 0;
  double fps = 0;
  // The nonzero third argument makes it a channel picture, and 0xFF is its own colour, seen below
  // as "-bc", "255".
  EXPECT_EQ(BildToMPEG2(quelle, ziel, 3, 0xFF, frames, fps, einstellungen(TPlayerTyp::P_MPEG2, 14, 768)), "");
  const auto runs = aufrufe("KavroConv");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].argumente.at(0), quelle.string());
  const fs::path jpg = platform::privateWorkDir() / "Bild.jpg";
  EXPECT_EQ(runs[1].argumente.at(0), jpg.string());
  // The same options both times: a channel picture with its own colour.
  const std::vector<std::string> rest(runs[0].argumente.begin() + 1, runs[0].argumente.end());
  EXPECT_EQ(std::vector<std::string>(runs[1].argumente.begin() + 1, runs[1].argumente.end()), rest);
  EXPECT_EQ(rest, (std::vector<std::string>{"-still", "-l", common::KonverterLogDatei().string(), "-f", "HD1080",
                                            "-c", "-bc", "255", "-o", ziel.string()}));
  QImage kopie(QString::fromStdString(jpg.string()), "JPG");
  ASSERT_FALSE(kopie.isNull());
  // JPEG is lossy, so the green value of 200 may come back slightly changed.
  EXPECT_NEAR(qGreen(kopie.pixel(5, 5)), 200, 3);

  // Twice failing: one retry only, and its error is the answer.
  fs::remove(programm("KavroConv.stub") / "run2.txt");
  // The run count goes on from the first conversion, so this one consists of runs 3 and 4. Four
  // calls in total then mean two per conversion and no third try.
  skript("KavroConv", faellt, 3);
  skript("KavroConv", faellt, 4);
  EXPECT_EQ(BildToMPEG2(quelle, ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_MPEG2)),
            "cannot read this picture");
  EXPECT_EQ(aufrufe("KavroConv").size(), 4u);
}

// P_PMT has no command for turning a picture into a clip. Both tools are stubbed so that a start
// of either would be seen.
TEST_F(KonvertierungTest, PlayersWithoutAConverterRunNothing) {
  stub("KavroConv");
  stub("KavroMux");
  fs::path ziel;
  std::int32_t frames = 0;
  double fps = 0;
  EXPECT_EQ(BildToMPEG2(uniformesJpg("b.jpg"), ziel, 0, -1, frames, fps, einstellungen(TPlayerTyp::P_PMT)), Text(959));
  EXPECT_TRUE(aufrufe("KavroConv").empty());
  EXPECT_TRUE(aufrufe("KavroMux").empty());
}

// ---- snapshots ------------------------------------------------------------

TEST_F(KonvertierungTest, SnapshotOfARealClipSkipsTheBlackStart) {
  echt("KavroConv", KAVROCONV_PROGRAMM);
  const fs::path clip = ordner / "schwarz dann Bild.mpg";
  // Exactly 25 seconds of black followed by 3 seconds of test picture. The first try at second 0
  // finds a uniform picture, and the next one, 25 seconds later, asks for frame 25 x 25 = 625,
  // where the test picture begins.
  ausfuehren("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "color=c=black:s=160x90:r=25:d=25", "-f", "lavfi", "-i",
                        "testsrc=s=160x90:r=25:d=3", "-filter_complex", "[0:v][1:v]concat=n=2:v=1:a=0", "-c:v",
                        "mpeg2video", "-b:v", "200k", "-f", "vob", clip.string()});
  const fs::path bild = ordner / "Thumb.jpg";
  // Text left over from an earlier call, which a successful snapshot must clear.
  std::string fehler = "old";
  std::int32_t sekunde = 0;
  SnapshotErstellen(clip, bild, 38, fehler, sekunde, false, app);
  EXPECT_EQ(sekunde, 25);
  EXPECT_EQ(fehler, "");
  QImage thumb(QString::fromStdString(bild.string()));
  ASSERT_FALSE(thumb.isNull());
  EXPECT_EQ(thumb.height(), 38);

  // One try: the first picture whatever it shows.
  sekunde = 0;
  SnapshotErstellen(clip, bild, 38, fehler, sekunde, true, app);
  EXPECT_EQ(sekunde, 0);
  EXPECT_TRUE(fs::exists(bild));

  // No clip: nothing happens, the second stays.
  sekunde = 7;
  SnapshotErstellen(ordner / "fehlt.mpg", bild, 38, fehler, sekunde, false, app);
  // The second is an output only if a clip was there. The thumbnail of the previous call is gone,
  // though, so it cannot be taken for a picture of the missing clip.
  EXPECT_EQ(sekunde, 7);
  EXPECT_FALSE(fs::exists(bild));
}

// The converter's error lines come back as one line for the status cell:
// no line break before, in or after the text.
TEST_F(KonvertierungTest, ASnapshotErrorIsOneLineWithoutLeadingBreak) {
  stub("KavroConv");
  toolstub::Skript s;
  // The leading and the trailing break disappear, while "\r" and "\n" in the middle each become a
  // blank. That is why the expected text has two blanks before "ExitCode".
  s.fehlerAusgabe = "\n--> ERROR 0x0500 (Check failed: no video stream)\r\nExitCode=1280\n";
  s.exitCode = 5;
  skript("KavroConv", s);
  std::ofstream(ordner / "clip.mpg") << "x";
  std::string fehler;
  std::int32_t sekunde = 0;
  SnapshotErstellen(ordner / "clip.mpg", ordner / "Thumb.jpg", 38, fehler, sekunde, false, app);
  EXPECT_EQ(fehler, "--> ERROR 0x0500 (Check failed: no video stream)  ExitCode=1280");
}

TEST_F(KonvertierungTest, UniformPicturesAreRetriedUpToSecond250) {
  stub("KavroConv");
  toolstub::Skript s;
  // Every run delivers the same grey, so no try ever finds content and the search goes on to its
  // limit.
  s.dateien.push_back({"arg:-o", uniformesJpg("grau.jpg", QColor(128, 128, 128))});
  skript("KavroConv", s);
  std::ofstream(ordner / "clip.mpg") << "x";
  const fs::path bild = ordner / "Thumb.jpg";
  std::string fehler;
  std::int32_t sekunde = 0;
  SnapshotErstellen(ordner / "clip.mpg", bild, 38, fehler, sekunde, false, app);
  EXPECT_EQ(sekunde, 250);
  EXPECT_TRUE(fs::exists(bild)) << "the last picture is kept";
  const auto runs = aufrufe("KavroConv");
  // Seconds 0, 25, 50 and so on up to 250 make eleven tries.
  ASSERT_EQ(runs.size(), 11u);
  // Run i starts at second i x 25, given as a frame at 25 per second: run 1 asks for 625 and run
  // 10 for 6250.
  for (std::size_t i = 0; i < runs.size(); ++i)
    EXPECT_EQ(runs[i].argumente,
              (std::vector<std::string>{(ordner / "clip.mpg").string(), "-snap", "-l",
                                        common::KonverterLogDatei().string(), "-s", std::to_string(i * 25 * 25), "-o",
                                        bild.string(), "-h", "38"}));

  // Pixels within the tolerance of 10 count as uniform too; the first one
  // beyond it is content.
  QImage fast(64, 36, QImage::Format_RGB32);
  fast.fill(QColor(100, 100, 100));
  // Each channel is exactly 10 away from 100, upwards and downwards. The pixel is the last one of
  // the picture, so a scan that stops early would miss it.
  fast.setPixel(63, 35, qRgb(110, 90, 110));
  // PNG keeps the values exactly. JPEG would blur a single pixel, and the step from 10 to 11 could
  // not be tested.
  ASSERT_TRUE(fast.save(QString::fromStdString((ordner / "fast.png").string())));
  QImage inhalt = fast;
  // Only blue differs, by 11, so one channel alone is enough to count as content.
  inhalt.setPixel(63, 35, qRgb(100, 100, 111));
  ASSERT_TRUE(inhalt.save(QString::fromStdString((ordner / "inhalt.png").string())));
  for (const auto& [datei, erwartet] : {std::pair{"fast.png", 250}, std::pair{"inhalt.png", 50}}) {
    // Setting up the stub again starts its run count anew; otherwise the script for run 3 below
    // would never be used after the eleven runs above.
    toolstub::Einrichten(programm("KavroConv"), TOOLSTUB_PROGRAMM);
    toolstub::Skript t;
    t.dateien.push_back({"arg:-o", ordner / "fast.png"});
    skript("KavroConv", t);
    toolstub::Skript letzte;
    letzte.dateien.push_back({"arg:-o", ordner / datei});
    // The third try is at second 50. With inhalt.png the search ends there; with fast.png it runs
    // on to 250.
    skript("KavroConv", letzte, 3);
    sekunde = 0;
    SnapshotErstellen(ordner / "clip.mpg", ordner / "Thumb.png", 38, fehler, sekunde, false, app);
    EXPECT_EQ(sekunde, erwartet) << datei;
  }
}

TEST_F(KonvertierungTest, NoPictureCopiesTheConverterLogIntoTheLog) {
  stub("KavroConv");
  std::ofstream(ordner / "conv.log") << "ffmpeg said: no video stream";
  toolstub::Skript s;
  s.dateien.push_back({"arg:-l", ordner / "conv.log"});
  // The run ends with code 0 but writes no picture. That is not treated like a uniform picture:
  // there is no further try, the second stays 0 and the converter's log goes into Log.txt.
  skript("KavroConv", s);
  std::ofstream(ordner / "clip.mpg") << "x";
  std::string fehler;
  std::int32_t sekunde = 0;
  SnapshotErstellen(ordner / "clip.mpg", ordner / "Thumb.jpg", 38, fehler, sekunde, false, app);
  EXPECT_EQ(aufrufe("KavroConv").size(), 1u);
  EXPECT_EQ(sekunde, 0);
  EXPECT_NE(logText().find("ffmpeg said: no video stream"), std::string::npos) << logText();

  // A failing run keeps its error output.
  s.exitCode = 0x0207;
  s.fehlerAusgabe = "--> ERROR 0x0207 (no picture at 0)";
  skript("KavroConv", s);
  SnapshotErstellen(ordner / "clip.mpg", ordner / "Thumb.jpg", 38, fehler, sekunde, false, app);
  EXPECT_EQ(fehler, "--> ERROR 0x0207 (no picture at 0)");
}

// A clip shorter than the next try: KavroConv finds no picture there. The
// uniform picture taken before is kept rather than no thumbnail at all.
TEST_F(KonvertierungTest, ClipEndingBeforeTheNextTryKeepsThePictureBefore) {
  stub("KavroConv");
  toolstub::Skript erste;
  erste.dateien.push_back({"arg:-o", uniformesJpg("schwarz.jpg")});
  // Only the first run delivers a picture, a black one. The general script below makes every later
  // run fail.
  skript("KavroConv", erste, 1);
  toolstub::Skript vorbei;
  vorbei.exitCode = 0x0207;
  vorbei.fehlerAusgabe = "--> ERROR 0x0207 (no picture at 625)";
  skript("KavroConv", vorbei);
  std::ofstream(ordner / "kurz.mpg") << "x";
  const fs::path bild = ordner / "Thumb.jpg";
  std::string fehler;
  std::int32_t sekunde = 0;
  SnapshotErstellen(ordner / "kurz.mpg", bild, 38, fehler, sekunde, false, app);
  EXPECT_EQ(aufrufe("KavroConv").size(), 2u);
  // The second belongs to the picture that was kept, not to the failed try at 25. The error of
  // that try is dropped too, because there is a usable thumbnail.
  EXPECT_EQ(sekunde, 0);
  EXPECT_EQ(fehler, "");
  EXPECT_TRUE(fs::exists(bild));
  // The picture set aside during the next try must not stay behind under its temporary name.
  EXPECT_FALSE(fs::exists(bild.string() + ".vorher"));
}

// ---- the thumbnail step ---------------------------------------------------

TEST_F(KonvertierungTest, MissingToolsStopTheThumbnailStep) {
  const char* pfadAlt = std::getenv("PATH");
  // Copied before setenv is called, because the pointer from getenv may no longer be valid
  // afterwards.
  const std::string pfad = pfadAlt ? pfadAlt : "";
  // PATH is pointed at an empty folder so that an installed ffmpeg cannot be found. Tools then
  // count as present only through app/bin.
  fs::create_directories(ordner / "leer");
  ::setenv("PATH", (ordner / "leer").c_str(), 1);
  const struct {
    bool ffmpeg, konverter;
    int text;
  } faelle[] = {{false, false, 1722}, {false, true, 1723}, {true, false, 1724}};
  for (const auto& f : faelle) {
    // Each case starts with an empty bin folder, since a stub of the case before would satisfy the
    // search.
    fs::remove_all(app / "bin");
    fs::create_directories(app / "bin");
    if (f.ffmpeg) stub("ffmpeg");
    if (f.konverter) stub("KavroConv");
    fs::remove(data / "Log.txt");
    std::string datei = (ordner / "bild.jpg").string();
    // image starts as true, so the false expected below must have been set by the failing step.
    // code likewise starts at 5 and has to change.
    bool grafik = false, image = true;
    std::string fehler;
    int code = 5;
    EXPECT_FALSE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {},
                                    einstellungen(TPlayerTyp::P_MPEG2)));
    EXPECT_EQ(fehler, Text(f.text));
    EXPECT_EQ(code, kCodeKonvertierFehler);
    EXPECT_FALSE(image);
    EXPECT_NE(logText().find("Error in ThumbNailErstellen->\"" + datei + "\" Error: \"" + Text(f.text) + "\""),
              std::string::npos)
        << logText();
  }
  ::setenv("PATH", pfad.c_str(), 1);
  // The loop compares looked-up texts with each other and would also pass if both were empty, so
  // these are checked on their own.
  EXPECT_FALSE(Text(1723).empty());
  EXPECT_FALSE(Text(1724).empty());
}

TEST_F(KonvertierungTest, PictureIsConvertedAndThumbnailedFromTheClip) {
  echt("KavroConv", KAVROCONV_PROGRAMM);
  std::string datei = boeserBildPfad().string();
  bool grafik = false, image = false;
  std::string fehler;
  int code = 5;
  BildEinstellungen e = einstellungen(TPlayerTyp::P_MPEG2);
  e.ThumbnailHoehe = 38;
  // The variable is shared between calls. 99 must give way to 0, the second at which the clip of a
  // picture with content yields its thumbnail.
  SnapshotSekunde = 99;
  int gepumpt = 0;
  // The first member is called again and again while the step waits for its thread. The second
  // points to a cancel flag; null means that the wait cannot be cancelled.
  KonvertierWarten warten{[&] { ++gepumpt; }, nullptr};
  ASSERT_TRUE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, warten, e))
      << fehler << logText();
  EXPECT_TRUE(grafik);
  EXPECT_TRUE(image);
  EXPECT_EQ(code, 5);
  // datei is input and output: it named the picture before and names the converted clip now.
  eigeneAusgabe(datei, ".mpg");
  EXPECT_EQ(videoCodec(datei), "mpeg2video");
  EXPECT_EQ(SnapshotSekunde.load(), 0);
  EXPECT_GT(gepumpt, 0) << "the window is kept alive while the picture thread runs";
  // The pointer to the running picture thread must be null again once the step returns, as the
  // thread object does not outlive it.
  EXPECT_EQ(ThreadBildKonvertieren.load(), nullptr);
  QImage thumb(QString::fromStdString(ThumbJpgDatei().string()));
  ASSERT_FALSE(thumb.isNull());
  EXPECT_EQ(thumb.height(), 38);

  // Without thumbnails the converted clip is all.
  fs::remove(ThumbJpgDatei());
  // Has to be set again because the first call replaced the path with that of the clip.
  datei = boeserBildPfad().string();
  e.ThumbnailSpeichern = false;
  ASSERT_TRUE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {}, e));
  EXPECT_FALSE(image);
  EXPECT_FALSE(fs::exists(ThumbJpgDatei()));
}

TEST_F(KonvertierungTest, ClipCheckAndItsSkipping) {
  // Needed only so that the search for the tools succeeds; without it the step could stop before
  // the check.
  stub("ffmpeg");
  stub("KavroConv");
  std::ofstream(ordner / "clip.mpg") << "x";
  toolstub::Skript pruefung;
  pruefung.exitCode = 3;
  // The line break at the end becomes a blank in the returned text, which is why the expectation
  // below ends with one.
  pruefung.fehlerAusgabe = "no mpeg2 stream\n";
  // The check is the first run of KavroConv. The snapshot that follows falls to the general script
  // written further down.
  skript("KavroConv", pruefung, 1);
  toolstub::Skript snap;
  snap.dateien.push_back({"arg:-o", ordner / "inhalt.png"});
  {
    QImage bild(64, 36, QImage::Format_RGB32);
    bild.fill(Qt::black);
    // One white pixel on black is enough content, so the snapshot is done at second 0 and the call
    // count stays at one per snapshot.
    bild.setPixel(30, 30, qRgb(255, 255, 255));
    ASSERT_TRUE(bild.save(QString::fromStdString((ordner / "inhalt.png").string())));
  }
  skript("KavroConv", snap);
  BildEinstellungen e = einstellungen(TPlayerTyp::P_MPEG2);

  std::string datei = (ordner / "clip.mpg").string();
  bool grafik = true, image = false;
  std::string fehler;
  int code = 5;
  // The check fails: code 2 with its text; the thumbnail is still taken.
  EXPECT_TRUE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {}, e));
  EXPECT_EQ(code, kCodePruefungFehler);
  // The thumbnail made afterwards keeps the check's reason for the job's status.
  EXPECT_EQ(fehler, "no mpeg2 stream ");
  EXPECT_FALSE(grafik);
  EXPECT_TRUE(image);
  auto runs = aufrufe("KavroConv");
  // One check and one snapshot, in this order: the failed check does not end the step.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].argumente, (std::vector<std::string>{datei, "-check", "-l", common::KonverterLogDatei().string()}));
  EXPECT_EQ(runs[1].argumente.at(1), "-snap");
  EXPECT_NE(logText().find("start...TagCheck->Video->\"" + datei + "\""), std::string::npos);
  EXPECT_NE(logText().find("Error in ThumbNailErstellen->TagCheck->Video->\"" + datei + "\"no mpeg2 stream"),
            std::string::npos)
      << logText();

  // Code 2 already, or the check skipped: no check, code 5.
  for (const auto& [codeVorher, ueberspringen] : {std::pair{2, false}, std::pair{5, true}}) {
    // A fresh stub forgets the earlier calls and the script for run 1, so a single recorded call
    // can only be the snapshot.
    toolstub::Einrichten(programm("KavroConv"), TOOLSTUB_PROGRAMM);
    skript("KavroConv", snap);
    code = codeVorher;
    EXPECT_TRUE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, ueberspringen, {}, e));
    EXPECT_EQ(code, kCodeGesendet);
    runs = aufrufe("KavroConv");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].argumente.at(1), "-snap");
  }

  // A snapshot that fails fails the step with code 8.
  toolstub::Einrichten(programm("KavroConv"), TOOLSTUB_PROGRAMM);
  toolstub::Skript kaputt;
  kaputt.exitCode = 4;
  kaputt.fehlerAusgabe = "snap failed";
  skript("KavroConv", kaputt);
  // Code 2 leaves out the check, so the failing run is the snapshot itself and its exit code 4
  // leads to the error code of the step.
  code = 2;
  EXPECT_FALSE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {}, e));
  EXPECT_EQ(code, kCodeKonvertierFehler);
  EXPECT_EQ(fehler, "snap failed");
  EXPECT_NE(logText().find("Error in ThumbNailErstellen->BildAusMPEG->\"" + datei + "\"snap failed"),
            std::string::npos);
}

// Audio is neither converted nor checked; a snapshot that fails on it does
// not fail the step.
TEST_F(KonvertierungTest, AudioFilesGoStraightToTheThumbnail) {
  stub("ffmpeg");
  stub("KavroConv");
  // A failure that would end the step for a video, as the test before shows. For audio the result
  // stays true and code stays 5, and only the text is passed on.
  toolstub::Skript kein;
  kein.exitCode = 4;
  kein.fehlerAusgabe = "no video";
  skript("KavroConv", kein);
  const fs::path mp3 = ordner / "ton.mp3";
  ausfuehren("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a",
                                 "libmp3lame", mp3.string()});
  BildEinstellungen e = einstellungen(TPlayerTyp::P_H264_MPEG1, 14, 768);
  for (const bool thumbnails : {false, true}) {
    e.ThumbnailSpeichern = thumbnails;
    std::string datei = mp3.string();
    // Starts as the opposite of what is expected, so the step has to set it in both rounds.
    bool grafik = false, image = !thumbnails;
    std::string fehler;
    int code = 5;
    EXPECT_TRUE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {}, e));
    EXPECT_EQ(datei, mp3.string());
    EXPECT_EQ(image, thumbnails);
    EXPECT_EQ(code, 5);
    EXPECT_EQ(fehler, thumbnails ? "no video" : "");
  }
  const auto runs = aufrufe("KavroConv");
  // The count covers both rounds. The round without thumbnails starts nothing, so the one call
  // belongs to the second.
  ASSERT_EQ(runs.size(), 1u) << "no check, one snapshot try";
  EXPECT_EQ(runs[0].argumente.at(1), "-snap");
}

TEST_F(KonvertierungTest, PictureConversionErrorAndCancelStopTheStep) {
  stub("ffmpeg");
  stub("KavroConv");
  toolstub::Skript faellt;
  faellt.exitCode = 6;
  faellt.fehlerAusgabe = "bad picture";
  // A general script: the picture and its JPEG retry both fail, which uses up runs 1 and 2.
  skript("KavroConv", faellt);
  std::string datei = uniformesJpg("bild.jpg").string();
  // datei may be replaced by the step, so the original is kept to show that a failure leaves it
  // unchanged.
  const std::string quelle = datei;
  bool grafik = false, image = false;
  std::string fehler;
  int code = 5;
  EXPECT_FALSE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, {},
                                  einstellungen(TPlayerTyp::P_MPEG2)));
  EXPECT_EQ(fehler, "bad picture");
  EXPECT_EQ(code, kCodeKonvertierFehler);
  EXPECT_EQ(datei, quelle);
  EXPECT_NE(logText().find("Error in ThumbNailErstellen->BildToMpeg2->\"" + quelle + "\" Error: \"bad picture\""),
            std::string::npos)
      << logText();

  // Cancelled while KavroConv runs: the run is ended, the step fails.
  toolstub::Skript langsam;
  // Longer than the 20 seconds allowed below, so the step can only be in time if the run was
  // really ended.
  langsam.verzoegerung = 30s;
  skript("KavroConv", langsam);
  // Atomic because the flag is set by the wait callback while the conversion is running and
  // looking at it.
  std::atomic<bool> abbruch{false};
  const auto start = std::chrono::steady_clock::now();
  KonvertierWarten warten{[&] {
                            // Two calls come from the first part of the test, so the third shows
                            // that the slow run has started. Setting the flag earlier could cancel
                            // before there is a process to end.
                            if (aufrufe("KavroConv").size() >= 3) abbruch = true;
                          },
                          &abbruch};
  EXPECT_FALSE(ThumbNailErstellen(datei, grafik, image, fehler, code, 0, 25.0, 0, -1, false, warten,
                                  einstellungen(TPlayerTyp::P_MPEG2)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
  EXPECT_EQ(aufrufe("KavroConv").size(), 3u) << "no retry after a cancel";
}

// ---- the clip thread ------------------------------------------------------

bool laeuft(int pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

TEST_F(KonvertierungTest, ClipThreadRunsKavroMuxWithItsLog) {
  stub("KavroMux");
  toolstub::Skript s;
  s.standardAusgabe = "frames=250 fps=25\n";
  s.fehlerAusgabe = "warning\n";
  // More than the eight bits of an ordinary exit status. ExitCode must hold the full 300, not 300
  // - 256 = 44.
  s.exitCode = 300;
  skript("KavroMux", s);
  fs::create_directories(ordner / "Archiv");
  // The script writes no target, so this file can only disappear because the thread removes it
  // before the run.
  std::ofstream(ordner / "alt.ts") << "old";
  BildEinstellungen e = einstellungen(TPlayerTyp::P_PMT);
  // With an archive folder the log is named after the clip number and lies there instead of in the
  // work folder.
  e.archivOrdner = ordner / "Archiv";
  TThreadKonvertieren thread(e);
  thread.Quelle = ordner / "clip in.ts";
  thread.Ziel = ordner / "alt.ts";
  thread.PlayerTyp = TPlayerTyp::P_PMT;
  thread.ClipNr = 4711;
  // The inputs must be set before this call, as the thread reads them while it runs. The results
  // may be read only after AufFertigWarten has returned.
  thread.Starten();
  AufFertigWarten(thread.Fertig, {});
  EXPECT_EQ(thread.ExitCode, 300);
  EXPECT_EQ(thread.Ausgabe, "frames=250 fps=25\n");
  EXPECT_EQ(thread.FehlerAusgabe, "warning\n");
  EXPECT_FALSE(fs::exists(ordner / "alt.ts")) << "an old target is removed first";
  const auto runs = aufrufe("KavroMux");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].argumente,
            (std::vector<std::string>{(ordner / "clip in.ts").string(), "-passthrough", "-l",
                                      (ordner / "Archiv" / "4711_h264.log").string(), "-o",
                                      (ordner / "alt.ts").string()}));
}

TEST_F(KonvertierungTest, CancelledClipConversionLeavesNoChild) {
  stub("KavroMux");
  toolstub::Skript langsam;
  // Far longer than the limit checked below, so an early end proves that KavroMux was stopped.
  langsam.verzoegerung = 60s;
  skript("KavroMux", langsam);
  // Both ways of stopping are tried: first ProzessBeenden with the process number, then the cancel
  // flag.
  for (const bool perFlag : {false, true}) {
    std::atomic<bool> abbruch{false};
    auto thread = std::make_unique<TThreadKonvertieren>(einstellungen(TPlayerTyp::P_H264_AC3));
    thread->Quelle = ordner / "in.mp4";
    thread->Ziel = ordner / "out.ts";
    thread->PlayerTyp = TPlayerTyp::P_H264_AC3;
    // The thread keeps only the address, so abbruch has to outlive it. It is declared first and
    // the thread is destroyed at the end of each round.
    thread->warten.abbruch = &abbruch;
    const auto start = std::chrono::steady_clock::now();
    thread->Starten();
    // The process number appears only once the child has started. The time limit keeps a failed
    // start from hanging the test, and the assertion after the loop then reports it.
    while (thread->ProzessID.load() <= 0 && std::chrono::steady_clock::now() - start < kavro::testsupport::Frist(10s))
      std::this_thread::sleep_for(10ms);
    const int pid = thread->ProzessID.load();
    ASSERT_GT(pid, 0);
    // The number is also published outside the thread object, so a running conversion can be found
    // without it.
    EXPECT_EQ(common::KonvertierProzessId.load(), pid);
    EXPECT_TRUE(laeuft(pid));
    if (perFlag) abbruch = true;
    else EXPECT_TRUE(ProzessBeenden(pid));
    AufFertigWarten(thread->Fertig, {});
    EXPECT_LT(std::chrono::steady_clock::now() - start, kavro::testsupport::Frist(30s));
    // A child that has ended but was not waited for still answers signal 0, so false here also
    // shows that it was reaped.
    EXPECT_FALSE(laeuft(pid)) << "KavroMux was ended and reaped";
    EXPECT_NE(thread->ExitCode, 0);
    EXPECT_FALSE(ProzessBeenden(pid)) << "a run that ended is not found again";
    thread.reset();
  }
}

TEST_F(KonvertierungTest, ProzessBeendenLeavesForeignProcessesAlone) {
  auto fremd = platform::startDetached("sleep", {"30"});
  ASSERT_TRUE(fremd.ok());
  // This process was started without a conversion, so it is unknown to ProzessBeenden and must
  // survive.
  EXPECT_FALSE(ProzessBeenden(fremd.value()));
  EXPECT_FALSE(ProzessBeenden(static_cast<int>(::getpid())));
  // For kill, -1 addresses every process that may be signalled and 0 the caller's own group. These
  // values must therefore be turned away before any signal is sent.
  EXPECT_FALSE(ProzessBeenden(-1));
  EXPECT_FALSE(ProzessBeenden(0));
  EXPECT_TRUE(laeuft(fremd.value()));
  ::kill(fremd.value(), SIGKILL);
  // The loop has no step expression: it polls until the killed process is gone or the time is up,
  // so that it does not run on after the test.
  for (const auto ende = std::chrono::steady_clock::now() + kavro::testsupport::Frist(5s);
       platform::processRunning(fremd.value()) && std::chrono::steady_clock::now() < ende;)
    std::this_thread::sleep_for(10ms);
}

TEST_F(KonvertierungTest, PictureThreadReportsTheConversion) {
  stub("KavroMux");
  toolstub::Skript s;
  s.standardAusgabe = "frames=25 fps=25\n";
  s.dateien.push_back({"arg:-o", {}});
  skript("KavroMux", s);
  TThreadBildKonvertieren thread(einstellungen(TPlayerTyp::P_H264_MPEG1, 14, 768));
  thread.Quelle = uniformesJpg("b.jpg");
  // A nonzero origin with colour -1 is a channel picture in the device's colour, which has its
  // default of 0 here and gives "-bc", "0".
  thread.Woher = 1;
  thread.Farbe = -1;
  // Starts at 0, so the 25.0 checked later must have been read from the output of KavroMux.
  thread.FPS = 0;
  thread.Starten();
  AufFertigWarten(thread.Fertig, {});
  EXPECT_EQ(thread.Fehler, "");
  eigeneAusgabe(thread.Ziel, ".ts");
  EXPECT_EQ(thread.Frames, 25);
  EXPECT_DOUBLE_EQ(thread.FPS, 25.0);
  const auto runs = aufrufe("KavroMux");
  ASSERT_EQ(runs.size(), 1u);
  // Cuts off the source, -l and the log in front and -o with the target at the end. What remains
  // are the picture options alone.
  EXPECT_EQ(std::vector<std::string>(runs[0].argumente.begin() + 3, runs[0].argumente.end() - 2),
            (std::vector<std::string>{"-f", "1080i50", "-c", "-bc", "0"}));
}

}  // namespace
}  // namespace kavro::exchange::test
