// Helpers of the KavroSync tests: a sink that records what the window would
// show, file reading, and an installation folder laid out as the installer
// lays one out (App/bin, Data with the device list).
#pragma once

#include "apps/KavroSync/AbgleichenSenke.h"
#include "devicelink/TempDir.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kavro::kavrosync::test {

using devicelink::test::TempDir;

// Reads the bytes as they are, so tests can compare CR LF and Windows-1252 text exactly. A file
// that is missing or cannot be opened gives an empty string, the same as an empty file; where that
// matters, check its existence separately.
inline std::string lies(const std::filesystem::path& datei) {
  std::ifstream in(datei, std::ios::binary);
  std::ostringstream alles;
  alles << in.rdbuf();
  return alles.str();
}

// Creates the folders above the file first and replaces earlier content. The stream is a temporary
// and closes with the statement, so the text can be read back right after the call.
inline void schreibe(const std::filesystem::path& datei, const std::string& inhalt) {
  std::filesystem::create_directories(datei.parent_path());
  std::ofstream(datei, std::ios::binary | std::ios::trunc) << inhalt;
}

// The lines of a CR LF file.
inline std::vector<std::string> zeilen(const std::string& text) {
  std::vector<std::string> aus;
  std::size_t start = 0;
  // "a\r\n\r\nb\r\n" gives "a", "" and "b": an empty line between counts, the end after the last
  // CR LF does not. A lone LF does not split.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    aus.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  // A last line without CR LF still counts.
  if (start < text.size()) aus.push_back(text.substr(start));
  return aus;
}

// Every file below a folder with its content, by its path inside the folder.
inline std::map<std::string, std::string> ordnerInhalt(const std::filesystem::path& ordner) {
  std::map<std::string, std::string> inhalt;
  // With the error code a folder that does not exist gives an empty map instead of an exception.
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(ordner, ec)) {
    // Only files are recorded, so an empty folder that comes or goes does not show up in a
    // comparison.
    if (e.is_regular_file()) inhalt[std::filesystem::relative(e.path(), ordner).string()] = lies(e.path());
  }
  return inhalt;
}

// What changed between two states of a folder: "+name", "-name", "~name".
inline std::string aenderungen(const std::map<std::string, std::string>& vorher,
                               const std::map<std::string, std::string>& nachher) {
  // Stays empty when nothing changed. From {a:1, b:2} to {b:3, c:4} it becomes " ~b (now: 3) +c
  // -a": new and changed names in the order of the map first, then the removed ones.
  std::string text;
  for (const auto& [name, inhalt] : nachher) {
    const auto alt = vorher.find(name);
    if (alt == vorher.end()) text += " +" + name;
    else if (alt->second != inhalt) text += " ~" + name + " (now: " + inhalt.substr(0, 200) + ")";
  }
  for (const auto& [name, inhalt] : vorher) {
    if (!nachher.contains(name)) text += " -" + name;
  }
  return text;
}

// Stands in for the window: the lists keep every call in order, the single fields only the last
// value. Nothing is shown, and the two callbacks let a test step in while a run is under way.
class RekorderSenke : public AbgleichenSenke {
 public:
  class PumpAnzeige : public exchange::SitzungsAnzeige {
   public:
    // Optional; runs each time the session pumps, which lets a test act in the middle of a run.
    std::function<void()> beimPumpen;
    void pump() override {
      if (beimPumpen) beimPumpen();
    }
  };

  exchange::SitzungsAnzeige& Anzeige() override { return anzeige; }
  void MemoZeile(const std::string& text) override {
    // Stored before the callback runs, so beiMemo already finds the line in memo.
    memo.push_back(text);
    if (beiMemo) beiMemo(text);
  }
  void CaptionSetzen(const std::string& text) override { caption = text; }
  void AnwendungsTitelSetzen(const std::string& text) override { titel = text; }
  void StatusSeiteZeigen() override { statusSeite = true; }
  void ClipSendeAnsicht() override { clipAnsicht = true; }
  void FensterPosition(int& l, int& o) const override {
    // Gives back what FensterVerschieben set last, or the starting values 100 and 200.
    l = links;
    o = oben;
  }
  void FensterVerschieben(int l, int o) override {
    links = l;
    oben = o;
  }
  void PanelCaption(const std::string& text) override { panel.push_back(text); }
  void AbbrechenAktiv(bool an) override { abbrechen.push_back(an); }
  void AbgleichAbbrechenAktiv(bool an) override { abgleichAbbrechen.push_back(an); }
  void GridVorbereiten() override { grid = true; }
  void Spracheinstellung(int offset) override { sprache = offset; }
  void Minimieren() override { minimiert = true; }
  // Records the wait without waiting, so tests lose no time and can check the durations.
  void Warten(std::chrono::milliseconds dauer) override { gewartet.push_back(dauer); }

  PumpAnzeige anzeige;
  std::vector<std::string> memo;
  std::function<void(const std::string&)> beiMemo;  // called after each run line
  std::string caption;
  std::string titel;
  bool statusSeite = false;
  bool clipAnsicht = false;
  int links = 100;
  int oben = 200;
  std::vector<std::string> panel;
  std::vector<bool> abbrechen;
  std::vector<bool> abgleichAbbrechen;
  bool grid = false;
  int sprache = -1;
  bool minimiert = false;
  std::vector<std::chrono::milliseconds> gewartet;
};

}  // namespace kavro::kavrosync::test
