/*
 * Turns numeric codes into texts of the current language: a code is looked up in a table of text
 * numbers, and GetTextSprache supplies the text. A code without an entry gives an empty string.
 */
#include "common/texts/FehlerCodes.h"

#include "common/texts/Sprache.h"

namespace kavro::texts {

namespace {

struct CodeText
{
    int code;
    int text;
};

// Codes whose text is one text number.
constexpr CodeText kProgrammTexte[] = {
    {1001, 1639}, {1002, 1640}, {1003, 1641}, {1006, 1646}, {1007, 1647}, {1008, 1648},
    {1009, 1649}, {1010, 1650}, {1011, 1651}, {1012, 1652}, {1013, 1653}, {1014, 1654},
    {1015, 1655}, {1016, 1656}, {1017, 1657}, {1018, 1658}, {1019, 1659}, {1020, 1660},
    {1021, 1934}, {1022, 1935}, {1023, 2195}, {1024, 2199}, {1025, 2042}, {1026, 955},
    {2001, 1661}, {3000, 1662}, {3001, 1664}, {3002, 1666}, {3003, 1668}, {3004, 1663},
    {3005, 1665}, {3006, 1667}, {3007, 1669}, {3008, 1670},
};

// Kept apart from the program table because the numbers overlap: 1002 gives text 1640 there and
// 1673 here.
constexpr CodeText kSitzungsTexte[] = {
    {1000, 1672},
    {1002, 1673},
    {1003, 2487},
    {1010, 2532},
};

}  // namespace

std::string GetError(int code, std::string_view duplikat, std::string_view duplikatData)
{
    // This code and the next put a folder name between two text pieces, so they are built here and
    // have no table entry.
    if (code == kFehlerArchivPfadFehlt)
        return GetTextSprache(1642) + std::string(duplikat) + GetTextSprache(1643);
    if (code == kFehlerArchivDatenPfadFehlt)
        return GetTextSprache(1644) + std::string(duplikatData) + GetTextSprache(1645);
    for (const CodeText& c : kProgrammTexte)
        if (c.code == code)
            return GetTextSprache(c.text);
    return {};
}

std::string SitzungsCodeText(int code)
{
    for (const CodeText& c : kSitzungsTexte)
        if (c.code == code)
            return GetTextSprache(c.text);
    return {};
}

}  // namespace kavro::texts
