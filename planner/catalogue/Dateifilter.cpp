/*
 * Turns a filter entry, or a freely typed mask list, into two forms: wildcard masks for listing a
 * folder and bare lower-case endings for testing a file name. MaskenTeilen splits the text for
 * both forms; the two group entries at index 0 and 1 keep separate fixed sets for listing and for
 * import, so a new ending has to be entered in each. The order of FilterEintraege is the index the
 * switches rely on. An index outside the table falls back to the typed text.
 */
#include "planner/catalogue/Dateifilter.h"

#include <algorithm>
#include <cctype>

namespace kavro::planner::catalogue {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be where char is signed.
std::string klein(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return r;
}

// Returns a view into the caller's text, so it is valid only as long as that text lives.
std::string_view getrimmt(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The masks without their "*", lower case: "*.JPG" -> ".jpg".
std::vector<std::string> ohneStern(const std::vector<std::string>& masken) {
  std::vector<std::string> r;
  for (const std::string& m : masken) {
    std::string e;
    for (char c : m)
      if (c != '*') e += c;
    // A lone "*" leaves nothing and is dropped: as an empty ending it would match every non-empty
    // name in EndungErlaubt. "*.*" becomes ".", the marker for any extension.
    if (!e.empty()) r.push_back(klein(e));
  }
  return r;
}

std::vector<std::string> shellMasken(int index, std::string_view text);

}  // namespace

const std::vector<std::string>& FilterEintraege() {
  static const std::vector<std::string> eintraege{
      "Video-Dateien", "Grafik-Dateien", "*.mpg;*.mp2;*.mpeg2;*.m2p", "*.ts;*.m2t;*.m2ts",
      "*.jpg;*.jpeg",  "*.bmp",          "*.tif",                     "*.png",
      "*.gif",         "*.mp3",          "*.*"};
  return eintraege;
}

int FilterIndex(std::string_view text) {
  const auto& e = FilterEintraege();
  const auto it = std::find(e.begin(), e.end(), text);
  return it == e.end() ? -1 : static_cast<int>(it - e.begin());
}

std::vector<std::string> MaskenTeilen(std::string_view masken) {
  // One separator serves the whole text: with a ";" present, a "," stays part of its mask.
  const char trenner = masken.find(';') != std::string_view::npos ? ';' : ',';
  std::vector<std::string> r;
  std::size_t start = 0;
  // Start may equal the size, so empty text or a trailing separator gives one last empty part,
  // which is dropped. For "*.bmp;*.tif" (11 characters) start runs 0, 6, 12 and the loop ends.
  while (start <= masken.size()) {
    const std::size_t ende = std::min(masken.find(trenner, start), masken.size());
    const std::string_view teil = getrimmt(masken.substr(start, ende - start));
    if (!teil.empty()) r.emplace_back(teil);
    start = ende + 1;
  }
  return r;
}

std::vector<std::string> ShellFilter(int index, std::string_view text) {
  std::vector<std::string> masken = shellMasken(index, text);
  // "*.*" lists every file on Windows; on Linux that is "*".
  for (std::string& m : masken)
    if (m == "*.*") m = "*";
  return masken;
}

namespace {
std::vector<std::string> shellMasken(int index, std::string_view text) {
  switch (index) {
    case 0:
      return MaskenTeilen("*.mpg;*.mp2;*.mpeg2;*.ts;*.m2t;*.m2p;*.m2ts");
    case 1:
      return MaskenTeilen("*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif");
    default:
      break;
  }
  if (index >= 2 && index < kFilterAnzahl) return MaskenTeilen(FilterEintraege()[static_cast<std::size_t>(index)]);
  return MaskenTeilen(text);
}
}  // namespace

std::vector<std::string> FilterEndungen(int index, std::string_view text) {
  switch (index) {
    case 0:
      return {".mpg", ".mp2", ".mpeg2"};
    case 1:
      return {".jpg", ".jpeg", ".bmp", ".gif", ".png", ".tif", ".tiff", ".tga", ".pcx"};
    case kFilterAlle:
      return {"."};
    default:
      break;
  }
  // Every mask entry, "*.gif" included, allows just its own masks.
  if (index >= 2 && index < kFilterAnzahl)
    return ohneStern(MaskenTeilen(FilterEintraege()[static_cast<std::size_t>(index)]));
  const std::vector<std::string> eigene = ohneStern(MaskenTeilen(text));
  // One "*.*" among typed masks makes the others pointless, so "*.jpg;*.*" gives just ".".
  if (std::find(eigene.begin(), eigene.end(), std::string(".")) != eigene.end()) return {"."};
  return eigene;
}

// Only the name is lowered here, so endungen must already be lower case. An empty list allows
// nothing.
bool EndungErlaubt(std::string_view dateiName, const std::vector<std::string>& endungen) {
  const std::string name = klein(dateiName);
  for (const std::string& e : endungen) {
    if (e == ".") {
      // The last dot needs a character on both sides: "a.b" passes, ".profile" and "name." do not.
      const auto punkt = name.rfind('.');
      if (punkt != std::string::npos && punkt + 1 < name.size() && punkt > 0) return true;
      continue;
    }
    // Strictly longer, so a file called just ".jpg" is refused.
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

}  // namespace kavro::planner::catalogue
