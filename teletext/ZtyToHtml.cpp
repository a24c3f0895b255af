/*
 * Turns teletext cells into HTML text one byte at a time, and holds the reading side of the byte
 * stream. ConvertCell counts columns and handles both ends of a row, while Zeichen translates the
 * cell itself. Both share the mosaic flag and the pending close tag, so cells must arrive in page
 * order, 40 to a row.
 */
#include "teletext/ZtyToHtml.h"

#include <array>

namespace kavro::teletext {
namespace {

// The blank after each tag is the visible cell of the colour code, which takes up a column on the
// page. Codes 0 to 7 index this table directly.
constexpr std::array<std::string_view, 8> kFarbTags = {
    "<font color=#000000> ", "<font color=#FF0000> ", "<font color=#00FF00> ", "<font color=#FFFF00> ",
    "<font color=#0000FF> ", "<font color=#FF00FF> ", "<font color=#00FFFF> ", "<font color=#FFFFFF> ",
};
constexpr std::string_view kSchwarzAmZeilenanfang = "<font color=#000000>";
constexpr std::string_view kSchlussFarbe = "</font>";
constexpr std::string_view kSchlussZeilenanfang = "</font> ";

// The 13 national positions and their texts per national option
// (English, German, Swedish, Italian, French, Spanish); " " where the
// option has no character there.
constexpr std::array<char, 13> kNationalPositionen = {'#', '$', '@', '[', '\\', ']', '^', '_', '`', '{', '|', '}', '~'};
constexpr std::array<std::array<std::string_view, 6>, 13> kNationalTexte = {{
    {"&#163;", "#", "#", "&#163;", "&eacute;", "&ccedil;"},
    {"$", "$", "&#164;", "$", "&iuml;", "$"},
    {"@", "&#167;", "&Eacute;", "&eacute;", "&agrave;", "i"},
    {"&#171;", "&Auml;", "&Auml;", "&#176;", "&euml;", "&aacute;"},
    {"&#189;", "&Ouml;", "&Ouml;", "&ccedil;", "&ecirc;", "&eacute;"},
    {"&#187;", "&Uuml;", "&Aring;", "&#187;", "&ugrave;", "&iacute;"},
    {" ", "^", "&Uuml;", " ", "&icirc;", "&oacute;"},
    {"#", " ", " ", "#", "#", "&uacute;"},
    {"&#150;", "&#176;", "&eacute;", "&ugrave;", "&egrave;", "&#191;"},
    {"&#188;", "&auml;", "&auml;", "&agrave;", "&acirc;", "&uuml;"},
    {" ", "&ouml;", "&ouml;", "&ograve;", "&ocirc;", "&ntilde;"},
    {"&#190;", "&uuml;", "&aring;", "&egrave;", "&ucirc;", "&egrave;"},
    {"&#247;", "&szlig;", "&uuml;", "&igrave;", "&ccedil;", "&agrave;"},
}};

bool istFarbCode(std::uint8_t c) { return c <= 7; }

// Characters that a mosaic row still shows as text.
bool bleibtImMosaik(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || c == 0x40 || (c >= 0x5B && c <= 0x5F); }

bool stehtFuerSich(std::uint8_t c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  constexpr std::string_view kSatzzeichen = "!%()*+-./:;=?";
  return kSatzzeichen.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

// The page's byte and the table's columns are numbered differently: French is 2 in the page but
// column 4 in kNationalTexte.
int HtmlNationalOption(std::uint8_t sprache) {
  switch (sprache) {
    case 0: return htmlnational::Deutsch;
    case 2: return htmlnational::Franzoesisch;
    case 3: return htmlnational::Italienisch;
    case 4: return htmlnational::Spanisch;
    case 5: return htmlnational::Schwedisch;
    default: return htmlnational::Englisch;
  }
}

void TZtyToHTML::Reset() {
  mosaik_ = false;
  spalte_ = 0;
  schlussTag_.clear();
}

std::string TZtyToHTML::ConvertCell(std::uint8_t c) {
  std::string aus;
  // A leading colour code is left out because Zeichen opens its own tag for it.
  if (spalte_ == 0 && !Plain && !istFarbCode(c)) {
    aus = kSchwarzAmZeilenanfang;
    schlussTag_ = kSchlussZeilenanfang;
  }
  aus += Zeichen(c);
  // The 40th cell arrives with spalte_ at 39. Mosaic mode and the open tag end here, so nothing
  // carries over into the next row.
  if (++spalte_ == 40) {
    aus += schlussTag_;
    aus += "\r\n";
    schlussTag_.clear();
    mosaik_ = false;
    spalte_ = 0;
  }
  return aus;
}

std::string TZtyToHTML::Zeichen(std::uint8_t c) {
  if (istFarbCode(c) || c == 31) {
    mosaik_ = false;
    if (Plain) return " ";
    // The previous tag is closed before the new one opens, so font tags never nest.
    std::string aus = schlussTag_;
    aus += kFarbTags[c == 31 ? 7 : c];
    schlussTag_ = kSchlussFarbe;
    return aus;
  }
  if (c == 12 || c == 13) return mosaik_ ? " " : "<b>";
  if (c >= 16 && c <= 23) {
    mosaik_ = true;
    return " ";
  }
  if (c <= 0x20 || c >= 0x7F) return " ";
  // This must come before the plain character test, or digits and small letters would show up
  // inside mosaics.
  if (mosaik_ && !bleibtImMosaik(c)) return " ";
  if (stehtFuerSich(c)) return std::string(1, static_cast<char>(c));
  switch (c) {
    case '"': return "&quot;";
    case '&': return "&amp;";
    case '\'': return "&#146;";
    case ',': return "&#130;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: break;
  }
  for (std::size_t g = 0; g < kNationalPositionen.size(); ++g) {
    if (kNationalPositionen[g] == static_cast<char>(c)) {
      // An option outside 0 to 5 falls back to English, which keeps the index inside the table.
      // For example, '[' is row 3, and with National 1 it gives "&Auml;".
      const int n = National >= 0 && National <= 5 ? National : htmlnational::Englisch;
      return std::string(kNationalTexte[g][static_cast<std::size_t>(n)]);
    }
  }
  return " ";
}

int TParseStream::Lesen() {
  if (pos_ >= daten_.size()) return -1;
  // The unsigned cast keeps bytes from 0x80 up positive, so that 0xFF is not taken for the -1 of
  // the end.
  return static_cast<unsigned char>(daten_[pos_++]);
}

void TParseStream::Weiter() {
  // Counts from the remembered position, not the current one: with merke_ at 5, repeated calls all
  // lead to 6.
  pos_ = merke_ < daten_.size() ? merke_ + 1 : daten_.size();
}

}  // namespace kavro::teletext
