#pragma once
// The HTML entities of a page body back into text (UTF-8), for drawing the
// body as a picture: the named entities of Latin-1 ("&eacute;", "&Aring;",
// "&szlig;" ...), "&quot;", "&amp;", "&lt;", "&gt;", "&apos;", and numeric
// ones ("&#163;", "&#xA3;"), whose codes 128..159 are Windows-1252 code
// points ("&#146;" is the right single quote), as browsers read them.
// Unknown or malformed entities stay as they stand.
//
// The stored names of the catalogue use the smaller German set of
// common/Textfunktionen (HtmlInText); this decoder is for the bodies that
// TZtyToHTML writes, which carry the national characters of every language.
#include <string>
#include <string_view>

namespace kavro::teletext {

std::string HtmlEntitaetenDekodieren(std::string_view text);

}  // namespace kavro::teletext
