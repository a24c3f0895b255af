/*
 * Looks up a numbered UI text in the current or a given language and works out which language that
 * is. GetTextSprache turns number and offset into one id, asks the built-in table first and the
 * installed fallback after it when the answer is empty. The offset is an atomic and the fallback
 * sits behind a mutex, so both can be replaced while other threads read texts. The locale
 * functions keep no state; SprachOffsetAusEinstellung returns an offset, which takes effect once
 * it is passed to SprachOffsetSetzen.
 */
#include "common/texts/Sprache.h"

#include "common/texts/TextTabelle.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>

namespace kavro::texts {

namespace {

std::atomic<int> g_offset{kOffsetDeutsch};
std::mutex g_fallbackMutex;
SprachFallback g_fallback;

// A string-table entry: German under N, English under N + 10,000.
std::string eintragLaden(int id)
{
    const TextTabelle& tabelle = TextTabelle::eingebaut();
    if (id > 0 && id < 10000)
        return tabelle.text(TextSatz::Plan, id, TextSprache::Deutsch);
    // The id carries number and language in one value: 11024 lies in the English range and becomes
    // number 1024 of the Plan set. The ids 0 and 10000 name no text, as the table holds numbers
    // from 1 to 9999.
    if (id >= 10000 && id < 20000)
        return tabelle.text(TextSatz::Plan, id - 10000, TextSprache::Englisch);
    return {};
}

std::string fallbackFragen(int nr, int offset)
{
    std::string_view feld;
    if (offset == kOffsetDeutsch)
        feld = "Deutsch";
    else if (offset == kOffsetEnglisch)
        feld = "Englisch";
    else
        return {};
    SprachFallback fallback;
    {
        // The function is copied under the lock and called after its release, so a slow fallback
        // holds up no other thread and one that calls back into GetTextSprache cannot deadlock.
        std::lock_guard lock(g_fallbackMutex);
        fallback = g_fallback;
    }
    if (!fallback)
        return {};
    try {
        return fallback(nr, feld);
    } catch (...) {
        return {};
    }
}

std::string kleinbuchstaben(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return r;
}

bool zweiBuchstaben(std::string_view s)
{
    return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
           std::isalpha(static_cast<unsigned char>(s[1]));
}

}  // namespace

int SprachOffset()
{
    return g_offset.load();
}

void SprachOffsetSetzen(int offset)
{
    g_offset.store(offset);
}

std::string GetTextSprache(int nr)
{
    return GetTextSprache(nr, g_offset.load());
}

std::string GetTextSprache(int nr, int offset)
{
    int id = offset >= 0 ? nr + offset : offset - nr;
    std::string text = eintragLaden(id);
    if (text.empty())
        text = fallbackFragen(nr, offset);
    return text;
}

void SprachFallbackSetzen(SprachFallback fallback)
{
    std::lock_guard lock(g_fallbackMutex);
    g_fallback = std::move(fallback);
}

std::string LocaleErmitteln()
{
    const char* wert = nullptr;
    // The first variable that is set and not empty decides, even if its value is unusable:
    // LC_ALL=C gives "C" although LANG holds de_DE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            wert = v;
            break;
        }
    }
    if (!wert)
        return "C";
    std::string_view s(wert);
    // "no_NO.UTF-8" is cut to "no_NO" here and leaves as "nb_NO"; without '.' or '@' the whole
    // value stays.
    s = s.substr(0, s.find_first_of(".@"));
    size_t strich = s.find('_');
    if (strich == std::string_view::npos)
        return "C";
    std::string_view sprache = s.substr(0, strich);
    std::string_view land = s.substr(strich + 1);
    if (!zweiBuchstaben(sprache) || !zweiBuchstaben(land))
        return "C";
    std::string name(sprache);
    if (kleinbuchstaben(name) == "no")
        name = "nb";
    return name + "_" + std::string(land);
}

std::string LocaleAusLcid(int lcid)
{
    struct Paar
    {
        int lcid;
        const char* name;
    };
    static constexpr Paar liste[] = {
        {1030, "da_DK"}, {1031, "de_DE"}, {1032, "el_GR"}, {1033, "en_US"}, {1034, "es_ES"},
        {3082, "es_ES"}, {1035, "fi_FI"}, {1036, "fr_FR"}, {1039, "is_IS"}, {1040, "it_IT"},
        {1042, "ko_KO"}, {1043, "nl_NL"}, {1044, "nb_NO"}, {1045, "pl_PL"}, {1046, "pt_BR"},
        {1049, "ru_RU"}, {1053, "sv_SE"}, {2057, "en_GB"}, {2060, "fr_BE"}, {2067, "nl_BE"},
        {2068, "nn_NO"}, {2070, "pt_PT"}, {2077, "sv_FI"}, {3084, "fr_CA"}, {4103, "de_LU"},
    };
    for (const Paar& p : liste)
        if (p.lcid == lcid)
            return p.name;
    return "C";
}

std::optional<int> SprachOffsetAusEinstellung(std::string_view einstellung, std::string_view locale)
{
    if (einstellung == "Deutsch")
        return kOffsetDeutsch;
    if (einstellung == "Englisch")
        return kOffsetEnglisch;
    if (!einstellung.empty())
        return std::nullopt;
    // With an empty setting, "de_AT" gives German and "C" gives English; the region counts too, so
    // "en_DE" is German.
    std::string suche = "xx" + kleinbuchstaben(locale);
    return suche.find("de") != std::string::npos ? kOffsetDeutsch : kOffsetEnglisch;
}

}  // namespace kavro::texts
