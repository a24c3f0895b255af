#pragma once
// The type filter of the workstation panel (cmbFilter): its eleven entries,
// the name masks the folder list shows, and the file extensions the import
// of dropped and pasted files allows (FilterEndungen).
#include <string>
#include <string_view>
#include <vector>

namespace kavro::planner::catalogue {

inline constexpr int kFilterAnzahl = 11;
inline constexpr int kFilterAlle = 10;  // "*.*"

// The entries in their order: "Video-Dateien", "Grafik-Dateien",
// "*.mpg;*.mp2;*.mpeg2;*.m2p", ..., "*.*".
const std::vector<std::string>& FilterEintraege();

// The entry whose text equals text; -1 when none does (the combo then shows
// the text with no entry chosen).
int FilterIndex(std::string_view text);

// A mask list split at ";" when it holds one, else at ",": "*.jpg;*.jpeg"
// gives {"*.jpg", "*.jpeg"}. Blanks around a mask are dropped.
std::vector<std::string> MaskenTeilen(std::string_view masken);

// The name masks the folder list shows for entry index; a text that is no
// entry (index -1) is taken as its own mask list.
std::vector<std::string> ShellFilter(int index, std::string_view text = {});

// The allowed extensions of entry index, lower case with their dot: "Video-
// Dateien" the three MPEG-2 endings, "Grafik-Dateien" the nine picture
// endings, a mask entry its masks without "*", "*.*" the single "." (any
// name with an extension).
std::vector<std::string> FilterEndungen(int index, std::string_view text = {});

// A file name matches when its lower-case name ends with one of the
// extensions; "." matches every name that has an extension. "x.jpg.exe" is
// therefore no picture, and "notes.txt" no video.
bool EndungErlaubt(std::string_view dateiName, const std::vector<std::string>& endungen);

}  // namespace kavro::planner::catalogue
