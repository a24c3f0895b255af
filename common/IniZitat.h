#pragma once
// Quoted INI values: written enclosed in single quotes with every inner
// single quote doubled ("Kavro's" -> "'Kavro''s'"). The INI reader strips the
// outer pair by itself, so reading back only has to undo the doubling. Both
// sides go through here; undoing the doubling on read keeps an apostrophe
// from doubling again on every load and save.
#include <string>
#include <string_view>

namespace kavro::common {

// The form written into the INI file.
std::string IniZitatSchreiben(std::string_view text);
// The text of a value as the INI reader returns it (outer quotes gone).
std::string IniZitatLesen(std::string_view gelesen);

}  // namespace kavro::common
