// Quoted INI values: the written form, and a round trip through a real INI
// file that must not grow an apostrophe on every load and save.
#include "common/IniZitat.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kavro::common {
namespace {

namespace fs = std::filesystem;

TEST(IniZitat, WrittenFormAndReadBack) {
  struct Fall {
    const char* text;
    const char* geschrieben;
  };
  for (const Fall& f : {Fall{"Kavro", "'Kavro'"}, Fall{"Kavro's", "'Kavro''s'"}, Fall{"", "''"},
                        Fall{"'", "''''"}, Fall{"a''b", "'a''''b'"}, Fall{"\"x\"", "'\"x\"'"}}) {
    SCOPED_TRACE(f.text);
    const std::string s = IniZitatSchreiben(f.text);
    EXPECT_EQ(s, f.geschrieben);
    // The INI reader drops the outer pair; the helper the doubling.
    EXPECT_EQ(IniZitatLesen(std::string_view(s).substr(1, s.size() - 2)), f.text);
  }
  // A value written without quotes by an older program reads as it stands.
  EXPECT_EQ(IniZitatLesen("Kavro's"), "Kavro's");
}

TEST(IniZitat, ThreeLoadSaveRoundsThroughAnIniFile) {
  const fs::path datei = fs::temp_directory_path() / ("inizitat_" + std::to_string(::getpid()) + ".ini");
  std::string wert = "Kavro's";
  for (int runde = 0; runde < 3; ++runde) {
    {
      platform::IniFile ini(datei);
      ASSERT_TRUE(ini.writeString("Transmit", "ZTXHDR", IniZitatSchreiben(wert)).ok());
    }
    platform::IniFile ini(datei);
    wert = IniZitatLesen(ini.readString("Transmit", "ZTXHDR"));
  }
  EXPECT_EQ(wert, "Kavro's");
  fs::remove(datei);
}

}  // namespace
}  // namespace kavro::common
