/*
 * Joins a fixed list of control names and text numbers with the language texts. The texts are
 * copied into the rows when the table is loaded, so a change of language shows only after loading
 * again.
 */
#include "planner/settings/SprachHinweise.h"

#include "common/texts/Sprache.h"

namespace kavro::planner::settings {
namespace {

// Names the hint slots 1, 2 and 4; slot 3 has no number because loading leaves it empty.
struct Zeile {
  const char* control;
  int erster, zweiter, vierter;  // text numbers; 0 none
};

// In the dialog's order.
constexpr Zeile kZeilen[] = {
    {"btnNeu", 0, 2208, 0},
    {"btnLoeschen", 0, 2209, 0},
    {"btnGeraeteTyp", 0, 0, 2212},
    {"panVideotext", 2214, 2213, 0},
    {"GroupBox16", 0, 2216, 0},
    {"chkSendeplanDatenaustausch", 1591, 1917, 0},
    {"chkVideotextDatenaustausch", 1591, 1917, 0},
    {"btnArchiv", 0, 2218, 0},
    {"edtArchiv", 0, 2218, 0},
    {"btnGeraeteSpeicherAbgleich", 2219, 0, 0},
    {"panelFormat", 2373, 0, 0},
    {"Kanalbildeinstellungen", 2373, 0, 0},
    {"GrafikEinstellungen", 2373, 0, 0},
    {"panelBitrate", 2373, 0, 0},
    {"GroupBox12", 2373, 0, 0},
    {"GroupBox7", 2373, 0, 0},
    {"BoxExterneKanaele", 2221, 0, 0},
    {"btnThumbsLoeschen", 2226, 0, 0},
    {"btnThumbnailAktualisieren", 2227, 0, 0},
    {"panellogo", 2222, 2225, 0},
    {"BoxEPG", 2223, 2224, 0},
    {"panNit", 1591, 1895, 0},
    {"btnDiskFree", 2378, 2378, 0},
};

// The number 0 stands for "no hint" and must not reach the text lookup.
std::string textOderLeer(int nr) { return nr == 0 ? std::string() : texts::GetTextSprache(nr); }

}  // namespace

std::vector<TSpracheHints> SpracheHintsLaden() {
  std::vector<TSpracheHints> tabelle;
  // The btnNeu row {0, 2208, 0} becomes an empty text, text 2208 and two more empty texts.
  for (const Zeile& z : kZeilen)
    tabelle.push_back({z.control, {textOderLeer(z.erster), textOderLeer(z.zweiter), {}, textOderLeer(z.vierter)}});
  return tabelle;
}

}  // namespace kavro::planner::settings
