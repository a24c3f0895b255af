#pragma once
// Page files for the editor's tests: a folder with an empty template and a
// "KavroPage" folder, and page files written record by record.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "teletext/TafelSatz.h"
#include "teletext/ZtDef.h"

namespace kavro::teletext::test {

// The page model's settings are global: a test that changes them holds one
// of these, which puts them back as they were.
struct SettingsMerken {
  ZtSettings alt = ztSettings();
  ~SettingsMerken() { ztSettings() = alt; }
};

class EditorOrdner {
 public:
  explicit EditorOrdner(const std::string& name) {
    pfad_ = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(pfad_);
    std::filesystem::create_directories(pfad_ / "KavroPage");
    SeitenDatei(pfad_ / "LeerZTW.ZT", {MakePageKey(100, 0), MakePageKey(999, 0)});
  }
  ~EditorOrdner() { std::filesystem::remove_all(pfad_); }
  const std::filesystem::path& pfad() const { return pfad_; }

  static void SeitenDatei(const std::filesystem::path& datei, std::initializer_list<PageKey> seiten) {
    std::ofstream out(datei, std::ios::binary | std::ios::trunc);
    for (PageKey k : seiten) {
      TafelSatz s;
      s.Version = kVersionEditor;
      s.TafelNr = KeyPage(k);
      s.UnterNr = KeySub(k);
      s.Text.fill(0x1B);
      const auto b = WriteTafelSatz(s);
      out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
  }

 private:
  std::filesystem::path pfad_;
};

}  // namespace kavro::teletext::test
