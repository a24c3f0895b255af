/*
 * Runs real reorganize and conversion jobs on small page files under the progress window, and
 * looks into the window while they work. The NachSchritt hook is called with the number of
 * finished steps, which lets the test click Cancel or read the labels in the middle of a blocking
 * run. One window serves three runs in a row, so the later ones also show that an earlier Cancel
 * does not carry over.
 */
#include "teletext/ui/ZtConvert.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <fstream>

namespace kavro::teletext {
namespace {

namespace fs = std::filesystem;

TEST(ZtConvert, CancelLeavesTheOriginalUntouched) {
  const fs::path dir = fs::temp_directory_path() / ("kavro_ztconvert_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path p = dir / "C.ZTW";
  {
    std::ofstream out(p, std::ios::binary);
    for (std::uint16_t nr = 100; nr < 110; ++nr) {
      TafelSatz s;
      s.TafelNr = nr;
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), b.size());
    }
  }
  // Size and time are noted before the job, so that even a rewrite with equal content would be
  // noticed.
  const auto size = fs::file_size(p);
  const auto zeit = fs::last_write_time(p);

  TZtConvert fenster;
  fenster.NachSchritt = [&](int fertig) {
    EXPECT_TRUE(fenster.isVisible());
    // The click comes from inside the job's own step, after 3 of 10 pages, so the gauge must stand
    // at 3 afterwards.
    if (fertig == 3) QTest::mouseClick(fenster.CancelBtn(), Qt::LeftButton);
  };
  auto r = fenster.Run("Die Datei C.ZTW wird reorganisiert!", "", [&](const ZtKonvOptionen& opt) {
    return Reorganize(p, opt);
  });
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, kAbgebrochen);
  EXPECT_FALSE(fenster.isVisible());
  EXPECT_EQ(fenster.Gauge()->value(), 3);  // stopped where Cancel came
  EXPECT_EQ(fs::file_size(p), size);
  EXPECT_EQ(fs::last_write_time(p), zeit);
  EXPECT_FALSE(fs::exists(dir / "C.BAK"));

  // Without Cancel the job runs through, with its texts in the window.
  fenster.NachSchritt = [&](int) {
    EXPECT_TRUE(fenster.Line1()->text().contains("C.ZTW"));
    EXPECT_TRUE(fenster.Line1()->text().contains("reorganisiert"));
  };
  EXPECT_TRUE(fenster.Reorganize(p).ok());
  EXPECT_TRUE(fs::exists(dir / "C.BAK"));

  // A conversion shows both versions.
  std::string seen;
  // The text is copied during the run, as the window's labels matter while the job is working.
  fenster.NachSchritt = [&](int) { seen = fenster.Line2()->text().toStdString(); };
  {
    std::vector<std::uint8_t> alt(1875, 0);
    // The version is stored low byte first: 412 is 0x9C and 0x01, that is 156 + 1 * 256, and the
    // window shows it as 4.12.
    alt[0] = 412 & 0xFF;
    alt[1] = 412 >> 8;
    alt[3] = 100;
    std::ofstream(dir / "alt.ZTW", std::ios::binary).write(reinterpret_cast<const char*>(alt.data()), alt.size());
  }
  EXPECT_TRUE(fenster.UpdateFileVersion(dir / "alt.ZTW", dir / "neu.ZTW").ok());
  EXPECT_NE(seen.find("4.12"), std::string::npos) << seen;
  EXPECT_NE(seen.find("7.13"), std::string::npos) << seen;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kavro::teletext
