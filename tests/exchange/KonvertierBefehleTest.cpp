// The converters' command lines as argument vectors, and the files they name.
#include "exchange/KonvertierBefehle.h"
#include "KonvertierungsFixture.h"

#include "common/KonverterAbfrage.h"
#include "common/SystemInfo.h"

#include <fstream>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavro::exchange::test {
namespace {

using common::TPlayerTyp;
using Argumente = std::vector<std::string>;

// Each row fills one BildEinstellungen and is compared with the complete vector, so the order of
// the switches counts as much as their presence. A rate of 0 leaves out -b, while 6000 gives
// "6000k". HD on kind 12 gives no -f at all, whereas P_H265 gives 2160p25 even for kind 12 with
// format 256.
TEST(KonvertierBefehleTest, StillOptionsByDeviceAndPlayer) {
  struct Fall {
    const char* was;
    int kind, format;
    TPlayerTyp typ;
    int rate;
    bool crop;
    int hintergrund, rahmen;
    // 0 is an ordinary picture and takes crop, background and border from the settings. The rows
    // with 1 and 2 are channel pictures: -c appears although crop is false, and the border of 20
    // and the background of 7 are ignored.
    TBlockGrafik woher;
    // -1 means no colour of its own, so a channel picture falls back to KanalBildFarbeHintergrund.
    // Any other value goes out in decimal: 0x123456 becomes "1193046".
    int farbe;
    Argumente optionen;
  };
  const Fall faelle[] = {
      {"kind 12 SD 4:3", 12, 256, TPlayerTyp::P_MPEG2, 6000, true, 0, 0, 0, -1,
       {"-b", "6000k", "-f", "PAL", "-c", "-bc", "0"}},
      {"kind 12 SD 16:9, border", 12, 512, TPlayerTyp::P_MPEG2, 0, false, 255, 8, 0, -1,
       {"-f", "PALw", "-bc", "255", "-bd", "8"}},
      {"kind 12 HD: no word", 12, 768, TPlayerTyp::P_MPEG2, 0, true, 0, 0, 0, -1, {"-c", "-bc", "0"}},
      {"HD MPEG-2", 14, 768, TPlayerTyp::P_MPEG2, 15000, true, 0, 0, 0, -1,
       {"-b", "15000k", "-f", "HD1080", "-c", "-bc", "0"}},
      {"HD H.264 AC-3", 14, 768, TPlayerTyp::P_H264_AC3, 8000, true, 0, 0, 0, -1,
       {"-b", "8000k", "-f", "1080i50", "-c", "-bc", "0", "-a", "ac3"}},
      {"HD H.264 MPEG-1 audio", 14, 768, TPlayerTyp::P_H264_MPEG1, 0, true, 0, 0, 0, -1,
       {"-f", "1080i50", "-c", "-bc", "0"}},
      {"SD on a newer device", 14, 256, TPlayerTyp::P_H264_MPEG1, 0, true, 0, 0, 0, -1,
       {"-f", "PAL", "-c", "-bc", "0"}},
      {"H.265 always 2160p25", 12, 256, TPlayerTyp::P_H265, 0, true, 0, 0, 0, -1,
       {"-f", "2160p25", "-c", "-bc", "0"}},
      {"channel picture, own colour", 14, 768, TPlayerTyp::P_MPEG2, 0, false, 7, 20, 1, 0x123456,
       {"-f", "HD1080", "-c", "-bc", "1193046"}},
      {"channel picture, device colour", 14, 512, TPlayerTyp::P_MPEG2, 0, false, 7, 20, 2, -1,
       {"-f", "PALw", "-c", "-bc", "4711"}},
  };
  for (const Fall& f : faelle) {
    BildEinstellungen e;
    e.ControlerArt = f.kind;
    e.GrafikFormat = f.format;
    e.PlayerTyp = f.typ;
    e.Bitrate = f.rate;
    e.GrafikBreitBilderAbschneiden = f.crop;
    e.GrafikFarbeHintergrund = f.hintergrund;
    e.GrafikRahmenBreite = f.rahmen;
    // Differs from every hintergrund in the table, so a 4711 in the result can only have come from
    // this field.
    e.KanalBildFarbeHintergrund = 4711;
    EXPECT_EQ(BildOptionen(e, f.woher, f.farbe), f.optionen) << f.was;
  }
}

// The source path is the first argument and the target follows -o. Quotes, blanks and semicolons
// in the path stay as they are, because each vector element is one argument and no shell splits
// it.
TEST(KonvertierBefehleTest, WholeCommandLines) {
  const Argumente optionen = {"-f", "PAL", "-c", "-bc", "0"};
  EXPECT_EQ(StillArgumente("/a b/c;\"d\".jpg", "/w/KavroConvLog_h_u.log", optionen, "/w/h_u.mpg"),
            (Argumente{"/a b/c;\"d\".jpg", "-still", "-l", "/w/KavroConvLog_h_u.log", "-f", "PAL", "-c", "-bc", "0",
                       "-o", "/w/h_u.mpg"}));
  EXPECT_EQ(MuxBildArgumente("/p/x.png", "/w/KavroMuxLog_h_u.log", {"-f", "1080i50", "-a", "ac3"}, "/w/h_u.ts"),
            (Argumente{"/p/x.png", "-l", "/w/KavroMuxLog_h_u.log", "-f", "1080i50", "-a", "ac3", "-o", "/w/h_u.ts"}));
  // The start second goes out as KavroConv's start frame.
  EXPECT_EQ(SnapshotArgumente("/c/clip.mpg", "/w/log", 25, "/w/Thumb.jpg", 38),
            (Argumente{"/c/clip.mpg", "-snap", "-l", "/w/log", "-s", "625", "-o", "/w/Thumb.jpg", "-h", "38"}));
  // Index 5 is the value after -s, behind the clip, -snap, -l, the log and -s itself. Second 0
  // must still be written out as "0" and not be dropped.
  EXPECT_EQ(SnapshotArgumente("/c/clip.mpg", "/w/log", 0, "/w/Thumb.jpg", 350)[5], "0");
  // P_PMT adds -passthrough; the H.264 type below gets the same line without that switch.
  EXPECT_EQ(ClipArgumente("/c/in.ts", TPlayerTyp::P_PMT, "/a/17_h264.log", "/w/out.ts"),
            (Argumente{"/c/in.ts", "-passthrough", "-l", "/a/17_h264.log", "-o", "/w/out.ts"}));
  EXPECT_EQ(ClipArgumente("/c/in.mp4", TPlayerTyp::P_H264_AC3, "/a/17_h264.log", "/w/out.ts"),
            (Argumente{"/c/in.mp4", "-l", "/a/17_h264.log", "-o", "/w/out.ts"}));
}

using KonvertierDateienTest = KonvertierungsTest;

TEST_F(KonvertierDateienTest, FilesLiveInThePrivateWorkFolder) {
  const fs::path arbeit = platform::privateWorkDir();
  // The process's own folder in the user's folder of the test's temporary folder.
  EXPECT_EQ(arbeit.parent_path().parent_path(), ordner / "tmp");
  const std::string pcUser = common::PcUser();
  // Every conversion gets a name of its own: two pictures queued one after
  // the other never write (or send) one file.
  const fs::path still1 = BildZielDatei(TPlayerTyp::P_MPEG2);
  const fs::path still2 = BildZielDatei(TPlayerTyp::P_MPEG2);
  const fs::path ts = BildZielDatei(TPlayerTyp::P_H264_AC3);
  // rfind with start position 0 can match only at the beginning, so a result of 0 means that the
  // name starts with the user prefix.
  for (const fs::path& p : {still1, still2, ts}) {
    EXPECT_EQ(p.parent_path(), arbeit);
    EXPECT_EQ(p.filename().string().rfind(pcUser + "_", 0), 0u) << p;
  }
  EXPECT_EQ(still1.extension(), ".mpg");
  EXPECT_EQ(ts.extension(), ".ts");
  EXPECT_NE(still1, still2);
  // The extensions differ anyway, so only the stems can show that the two kinds do not share a
  // name.
  EXPECT_NE(still1.stem(), ts.stem());
  // A sent output goes; a file outside the work folder is never touched.
  std::ofstream(still1) << "x";
  std::ofstream(ordner / "quelle.mpg") << "x";
  ArbeitsDateiEntfernen(still1);
  ArbeitsDateiEntfernen(ordner / "quelle.mpg");
  EXPECT_FALSE(fs::exists(still1));
  EXPECT_TRUE(fs::exists(ordner / "quelle.mpg"));
  EXPECT_EQ(MuxLogDatei(), arbeit / ("KavroMuxLog_" + pcUser + ".log"));
  EXPECT_EQ(common::KonverterLogDatei(), arbeit / ("KavroConvLog_" + pcUser + ".log"));
  EXPECT_EQ(ClipLogDatei(ordner / "Archiv", 17), ordner / "Archiv" / "17_h264.log");
  // Without an archive folder the clip number has no effect and the log goes to the common
  // KavroMux log in the work folder.
  EXPECT_EQ(ClipLogDatei({}, 17), MuxLogDatei());
}

TEST_F(KonvertierDateienTest, SettingsOfTheCurrentDevice) {
  // A reference into the shared state, not a copy: BildEinstellungenAktuell reads the values
  // assigned below from there.
  auto& k = common::Zustand().oKavro;
  k.ControlerArt = 14;
  k.GrafikFormat = 512;
  k.PlayerTyp = TPlayerTyp::P_H264_AC3;
  k.Bitrate = 9000;
  k.GrafikFarbeHintergrund = 3;
  k.GrafikRahmenBreite = 4;
  k.KanalBildFarbeHintergrund = 5;
  k.GrafikBreitBilderAbschneiden = false;
  k.ThumbnailSpeichern = false;
  k.ThumbnailHoehe = 44;
  // The folder is created only further down. The first call therefore finds no archive and the
  // second, with the same path, does.
  common::Zustand().pfad.Duplikat = (ordner / "fehlt").string();
  BildEinstellungen e = BildEinstellungenAktuell();
  EXPECT_EQ(e.app, app);
  // The first call takes background 3 and border 4. The channel picture after it takes colour 5
  // instead, gains -c although cropping is off, and has no -bd.
  EXPECT_EQ(BildOptionen(e, 0, -1), (Argumente{"-b", "9000k", "-f", "PALw", "-bc", "3", "-bd", "4", "-a", "ac3"}));
  EXPECT_EQ(BildOptionen(e, 1, -1), (Argumente{"-b", "9000k", "-f", "PALw", "-c", "-bc", "5", "-a", "ac3"}));
  EXPECT_FALSE(e.ThumbnailSpeichern);
  EXPECT_EQ(e.ThumbnailHoehe, 44);
  EXPECT_TRUE(e.archivOrdner.empty()) << "an archive folder that is not there counts as none";
  fs::create_directories(ordner / "fehlt");
  EXPECT_EQ(BildEinstellungenAktuell().archivOrdner, ordner / "fehlt");
}

}  // namespace
}  // namespace kavro::exchange::test
