/*
 * Finds the number behind a stored text by walking the Plan set in ascending order, then returns
 * that number's text through GetTextSprache, fallback included.
 */
#include "common/texts/TextUebersetzt.h"

#include "common/texts/Sprache.h"
#include "common/texts/TextTabelle.h"

namespace kavro::texts {

std::optional<std::string> TextUebersetzt(std::string_view text, int von, int nach)
{
    // An empty text is refused since it would match the first entry that is empty in that
    // language.
    if (text.empty() || (von != kOffsetDeutsch && von != kOffsetEnglisch))
        return std::nullopt;
    const TextTabelle& tabelle = TextTabelle::eingebaut();
    for (const int nr : tabelle.nummern(TextSatz::Plan)) {
        const TextEintrag* e = tabelle.eintrag(TextSatz::Plan, nr);
        if (e && (von == kOffsetDeutsch ? e->deutsch : e->englisch) == text)
            return GetTextSprache(nr, nach);
    }
    return std::nullopt;
}

}  // namespace kavro::texts
