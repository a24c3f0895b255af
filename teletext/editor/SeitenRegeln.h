#pragma once
// Plain rules of the editor's file and page commands: which pages may be
// deleted, the new empty page, the page as clipboard text, the "save to"
// question loop, the HTML converter's arguments and typing a text from the
// clipboard.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "teletext/TafelSatz.h"
#include "teletext/TafelZelle.h"
#include "teletext/ZtDef.h"
#include "teletext/editor/EditorKonfig.h"

namespace kavro::teletext {
class TZtEditEngine;
}

namespace kavro::teletext::editor {

// The page file of that name in the page folder, its case ignored (names
// come upper-cased from merge formulas and in any case from command lines);
// empty when there is none.
std::optional<std::string> SeitenDateiFinden(const std::filesystem::path& ordner, const std::string& name);

// Page 100.00 and every page 999 stay (text 9).
bool DarfLoeschen(PageKey key);

// An empty new page with the defaults of the settings file: row-end cells
// in the default colours, language, margin, no valid-to date, FLOF layout 0
// and the default FLOF order; number, sub-page and title set. The caller
// re-wraps it.
void NeueSeite(TafelSatz& satz, TafelZellen& zellen, const EditorKonfig& k, PageKey key, const std::string& titel);

// The valid-to date a page shows: 0, or a date before valid-from, means no
// to-date (0xFFFF). DOS dates order as numbers (year, month, day from the
// high bits down).
std::uint16_t GueltigBis(std::uint16_t von, std::uint16_t bis);

// The page as text: 23 rows of 40 characters, each ending in CR LF
// (Windows characters of the installation's code page).
std::string SeiteAlsText(const TafelZellen& zellen);

// "Save to": the dialog is asked for a target until the user cancels or a
// target is taken; an existing file is asked about (Yes copies, No asks for
// another name, Cancel ends), unless another editor holds it open: then
// error 103 and nothing is asked. The chosen target with ".ZTW" (an existing
// file of that name in another case is the target), or empty.
enum class Antwort { Ja, Nein, Abbruch };
struct SpeichernNachDienste {
  std::function<std::optional<std::filesystem::path>()> NameFragen;
  std::function<Antwort(const std::filesystem::path&)> UeberschreibenFragen;
};
platform::Result<std::optional<std::filesystem::path>> SpeichernNachZiel(const SpeichernNachDienste& d);
// The same question loop for any file a command writes (the exports, a
// print to a file): the chosen name with `erweiterung` when one is given.
platform::Result<std::optional<std::filesystem::path>> ZielWaehlen(const SpeichernNachDienste& d,
                                                                    const std::string& erweiterung = {});
// "Save to": asks for the target as above and copies the page file there (not
// its index; an index left from the target's old pages is emptied, so it is
// built anew). The target's lock is held while it is replaced: a target that
// an editor holds open (this one's own file too) is refused with 103. The
// target is replaced only by a whole copy: a copy that fails (a full disk)
// leaves an existing target as it was and names the reason. The target, or
// empty when the user cancelled.
platform::Result<std::optional<std::filesystem::path>> SpeichernNach(const std::filesystem::path& seitenDatei,
                                                                     const SpeichernNachDienste& d);

// Arguments of the outside page-to-HTML converter: "/H:" with the manager
// window (0: there is none) and "/D:" with the page file's relative path.
std::vector<std::string> HtmlArgumente(long managerFenster, const std::string& seitenDatei);
inline constexpr const char* kHtmlKonverter = "ZTW2HTMI";

// Types a clipboard text into the page as if keyed: a line end (CR LF, CR
// or LF alone) is Enter; it stops once the cursor reaches the page end.
// The number of characters handed on.
int TextEintippen(TZtEditEngine& engine, const std::string& text);

}  // namespace kavro::teletext::editor
