/*
 * Parses the tab-separated text table into one ordered map per set and answers lookups from these
 * maps. The method lesen splits the input into lines and fields, checks a line completely and then
 * stores it; a line that fails leaves one entry in m_fehler and no text. eingebaut runs this once
 * over the compiled-in data and keeps the result for the life of the program. Lookups change
 * nothing, so the finished table can be read from several threads.
 */
#include "common/texts/TextTabelle.h"

#include <charconv>

namespace kavro::texts {

namespace detail {
const std::string& texteTsv();  // generated from Texte.tsv
}

namespace {

std::vector<std::string_view> felderTrennen(std::string_view zeile)
{
    std::vector<std::string_view> felder;
    size_t start = 0;
    while (true) {
        size_t tab = zeile.find('\t', start);
        if (tab == std::string_view::npos) {
            felder.push_back(zeile.substr(start));
            return felder;
        }
        felder.push_back(zeile.substr(start, tab - start));
        start = tab + 1;
    }
}

}  // namespace

// The field is undone in one pass, so an escaped backslash followed by n stays a backslash and an
// n. On false, text holds the part before the bad sequence.
bool tabellenFeldLesen(std::string_view feld, std::string& text)
{
    text.clear();
    text.reserve(feld.size());
    for (size_t i = 0; i < feld.size(); ++i) {
        char c = feld[i];
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        if (i + 1 >= feld.size())
            return false;
        char n = feld[++i];
        if (n == 'n')
            text.push_back('\n');
        else if (n == 't')
            text.push_back('\t');
        else if (n == '\\')
            text.push_back('\\');
        else
            return false;
    }
    return true;
}

TextTabelle TextTabelle::lesen(std::string_view tsv)
{
    TextTabelle tabelle;
    int zeilenNr = 0;
    size_t pos = 0;
    // pos moves to size + 1 after the last line, which ends the loop. A final line break therefore
    // yields one more, empty line, which is skipped.
    while (pos <= tsv.size()) {
        size_t ende = tsv.find('\n', pos);
        std::string_view zeile = tsv.substr(pos, ende == std::string_view::npos ? std::string_view::npos : ende - pos);
        pos = ende == std::string_view::npos ? tsv.size() + 1 : ende + 1;
        ++zeilenNr;
        if (!zeile.empty() && zeile.back() == '\r')
            zeile.remove_suffix(1);
        if (zeile.empty() || zeile.front() == '#')
            continue;

        auto felder = felderTrennen(zeile);
        if (felder.size() != 4) {
            tabelle.m_fehler.push_back({zeilenNr, "expected 4 fields, found " + std::to_string(felder.size())});
            continue;
        }
        int nr = 0;
        auto [rest, ec] = std::from_chars(felder[1].data(), felder[1].data() + felder[1].size(), nr);
        // The digits must fill the whole field: "12a", " 12" and values too large for int are
        // refused. Staying below 10000 keeps German ids clear of the English ones.
        if (ec != std::errc() || rest != felder[1].data() + felder[1].size() || nr <= 0 || nr >= 10000) {
            tabelle.m_fehler.push_back({zeilenNr, "bad number '" + std::string(felder[1]) + "'"});
            continue;
        }
        TextEintrag eintrag;
        if (!tabellenFeldLesen(felder[2], eintrag.deutsch) || !tabellenFeldLesen(felder[3], eintrag.englisch)) {
            tabelle.m_fehler.push_back({zeilenNr, "bad escape in text"});
            continue;
        }
        std::string_view satz = felder[0];
        bool gewaehlt[3] = {false, false, false};
        bool satzOk = !satz.empty();
        for (char c : satz) {
            // The position in "PEI" is the value of the TextSatz entry and so the index into
            // m_saetze. "PE" marks 0 and 1; "PP" is refused for the repeated letter.
            size_t i = std::string_view("PEI").find(c);
            if (i == std::string_view::npos || gewaehlt[i])
                satzOk = false;
            else
                gewaehlt[i] = true;
        }
        if (!satzOk) {
            tabelle.m_fehler.push_back({zeilenNr, "unknown set '" + std::string(satz) + "'"});
            continue;
        }
        // The chosen sets are checked before the first write, so a clash in one set keeps the line
        // out of the others as well; the earlier line stays.
        bool doppelt = false;
        for (int i = 0; i < 3; ++i)
            doppelt = doppelt || (gewaehlt[i] && tabelle.m_saetze[i].count(nr));
        if (doppelt) {
            tabelle.m_fehler.push_back({zeilenNr, "number " + std::to_string(nr) + " twice"});
            continue;
        }
        for (int i = 0; i < 3; ++i)
            if (gewaehlt[i])
                tabelle.m_saetze[i][nr] = eintrag;
    }
    return tabelle;
}

const TextTabelle& TextTabelle::eingebaut()
{
    static const TextTabelle tabelle = lesen(detail::texteTsv());
    return tabelle;
}

const std::map<int, TextEintrag>& TextTabelle::karte(TextSatz satz) const
{
    return m_saetze[static_cast<int>(satz)];
}

const TextEintrag* TextTabelle::eintrag(TextSatz satz, int nr) const
{
    const auto& k = karte(satz);
    auto it = k.find(nr);
    // The pointer leads into the table's own map and must not outlive the table.
    return it == k.end() ? nullptr : &it->second;
}

std::string TextTabelle::text(TextSatz satz, int nr, TextSprache sprache) const
{
    const TextEintrag* e = eintrag(satz, nr);
    if (!e)
        return {};
    return sprache == TextSprache::Deutsch ? e->deutsch : e->englisch;
}

std::vector<int> TextTabelle::nummern(TextSatz satz) const
{
    const auto& k = karte(satz);
    std::vector<int> liste;
    liste.reserve(k.size());
    for (const auto& [nr, eintrag] : k)
        liste.push_back(nr);
    return liste;
}

}  // namespace kavro::texts
