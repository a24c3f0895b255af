#pragma once
// The table of numbered UI texts (Texte.tsv, compiled in).
//
// Layout of Texte.tsv, UTF-8, one text a line, fields split by tabs:
//   Satz <TAB> Nr <TAB> Deutsch <TAB> Englisch
// Satz names the string tables that hold the number: "P" for KavroPlan and
// KavroSync, "E" for KavroPage and KavroLink, "I" for Install, several
// letters for a text that stands in several tables (the tables reuse some
// numbers for different texts).
// Lines starting with '#' and empty lines are skipped. Inside a text "\n"
// is a line break, "\t" a tab and "\\" a backslash.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::texts {

// Which program family's string table a lookup reads.
enum class TextSatz { Plan, Editor, Installer };

// The languages a table holds: German under N, English under N + 10,000.
enum class TextSprache { Deutsch, Englisch };

struct TextEintrag
{
    std::string deutsch;
    std::string englisch;
};

class TextTabelle
{
public:
    struct Fehler
    {
        int zeile = 0;       // line number in the table file, from 1
        std::string grund;
    };

    // Reads a table in the layout above. Bad lines are not taken; each one
    // is listed in fehler() so that a broken table shows up in the tests.
    static TextTabelle lesen(std::string_view tsv);

    // The table compiled into the program (read once, on first use).
    static const TextTabelle& eingebaut();

    // The text of number nr, or nullptr when the set holds no such number.
    const TextEintrag* eintrag(TextSatz satz, int nr) const;

    // The text of number nr in one language; empty when there is none.
    std::string text(TextSatz satz, int nr, TextSprache sprache) const;

    // Numbers the set holds, ascending.
    std::vector<int> nummern(TextSatz satz) const;

    const std::vector<Fehler>& fehler() const { return m_fehler; }

private:
    const std::map<int, TextEintrag>& karte(TextSatz satz) const;

    std::map<int, TextEintrag> m_saetze[3];
    std::vector<Fehler> m_fehler;
};

// Undoes the escapes of a table field ("\n", "\t", "\\"); false when the
// field holds any other backslash sequence.
bool tabellenFeldLesen(std::string_view feld, std::string& text);

}  // namespace kavro::texts
