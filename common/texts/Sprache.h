#pragma once
// UI texts by number for KavroPlan and KavroSync, and the language choice.
//
// German text N is string-table entry N, English entry N + 10,000. The
// current language is an offset added to the number (0 German, 10000
// English). A number that the table lacks is looked up in the language
// table of the data store, which plugs itself in as the fallback.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::texts {

inline constexpr int kOffsetDeutsch = 0;
inline constexpr int kOffsetEnglisch = 10000;

// The current language offset (starts at 0). A negative offset counts
// downward: entry offset - N.
int SprachOffset();
void SprachOffsetSetzen(int offset);

// The text of number nr in the current language; empty when neither the
// string table nor the fallback has one.
std::string GetTextSprache(int nr);

// The same for an explicit offset (no global state read).
std::string GetTextSprache(int nr, int offset);

// The fallback for numbers the string table lacks: given the number and
// the field name ("Deutsch" or "Englisch"), it answers the text or empty.
// It is asked only for the offsets 0 and 10000. A fallback that throws
// counts as empty.
using SprachFallback = std::function<std::string(int nr, std::string_view feld)>;
void SprachFallbackSetzen(SprachFallback fallback);

// The user's locale as "de_DE" (language "no" becomes "nb"), from the
// environment (LC_ALL, LC_MESSAGES, LANG); "C" when none is set or readable.
std::string LocaleErmitteln();

// Locale from a Windows locale id ("C" for any id not in the list). Kept for
// locale ids that come from Windows installations.
std::string LocaleAusLcid(int lcid);

// The language offset for the per-PC setting [Einstellungen] Sprache:
// "Deutsch" 0, "Englisch" 10000; empty: German when "xx" + the lower-case
// locale contains "de", else English. Any other value: no change (nullopt).
std::optional<int> SprachOffsetAusEinstellung(std::string_view einstellung, std::string_view locale);

}  // namespace kavro::texts
