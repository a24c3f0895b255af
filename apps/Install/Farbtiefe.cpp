#include "apps/Install/Farbtiefe.h"

#include "apps/Install/SchrittMaschine.h"
#include "common/texts/Language.h"

namespace kavro::install {

namespace {

// Caption and first memo line of the two warning pages.
constexpr int kGruppe16 = 1110, kMemo16 = 1800;
constexpr int kGruppe256 = 1150, kMemo256 = 1950;
constexpr int kKeinFenster = 1810;

std::string ohneRaender(std::string s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

FarbPruefung FarbtiefePruefen(int bitsProPixel)
{
    if (bitsProPixel < 8)
        return {kSeite16Farben, false};
    if (bitsProPixel == 8)
        return {kSeite256Farben, false};
    return {std::nullopt, true};
}

std::string FarbSeiteAlsText(int seite)
{
    const bool sechzehn = seite == kSeite16Farben;
    std::string text = ohneRaender(texts::GetLangText(sechzehn ? kGruppe16 : kGruppe256)) + ":\n";
    // The memo's lines: the texts from its number up to the first empty one.
    for (int nr = sechzehn ? kMemo16 : kMemo256;; ++nr) {
        const std::string zeile = texts::GetLangText(nr);
        if (zeile.empty())
            break;
        text += "  " + zeile + "\n";
    }
    return text + texts::GetLangText(kKeinFenster) + "\n";
}

}  // namespace kavro::install
