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
  const auto size = fs::file_size(p);
  const auto zeit = fs::last_write_time(p);

  TZtConvert fenster;
  fenster.NachSchritt = [&](int fertig) {
    EXPECT_TRUE(fenster.isVisible());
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

  // Without Cancel the job runs through.
  fenster.NachSchritt = {};
  EXPECT_TRUE(fenster.Run("", "", [&](const ZtKonvOptionen& opt) { return Reorganize(p, opt); }).ok());
  EXPECT_TRUE(fs::exists(dir / "C.BAK"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kavro::teletext
