/*
 * Tests and splits path texts by their characters; the functions share no state and none reports
 * an error of its own. Only RelativenPfadAufloesen needs the platform's path conversion, and it
 * hands back its input when that fails.
 */
#include "common/PfadTexte.h"

#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace kavro::common {

bool PfadAusserhalbProgramm(std::string_view pfad, const std::filesystem::path& app,
                            const std::filesystem::path& data)
{
    const std::string p = platform::foldCaseUtf8(pfad);
    const std::string a = platform::foldCaseUtf8(app.string());
    const std::string d = platform::foldCaseUtf8(data.string());
    // An empty App folder would be the beginning of every path, so it is ruled out first.
    const bool inApp = !a.empty() && p.compare(0, a.size(), a) == 0;
    // Data must match as a whole, so a folder below Data counts as outside.
    return !inApp && p != d;
}

std::string RelativenPfadAufloesen(std::string_view pfad, const std::filesystem::path& programmOrdner)
{
    // A path beginning with "..\" also stays as it is, because its second character is a dot.
    if (pfad.size() < 2 || pfad[0] != '.' || (pfad[1] != '\\' && pfad[1] != '/'))
        return std::string(pfad);
    auto nativ = platform::nativePath(pfad, programmOrdner);
    return nativ ? nativ->string() : std::string(pfad);
}

std::string LetzterPfadTeil(std::string_view pfad)
{
    // A path that ends in a separator gives an empty text.
    const size_t pos = pfad.find_last_of("\\/");
    return std::string(pos == std::string_view::npos ? pfad : pfad.substr(pos + 1));
}

bool PfadZeichenGueltig(std::string_view pfad)
{
    // Letters beyond ASCII, such as umlauts, are refused; an empty path passes.
    static constexpr std::string_view erlaubt = " #()+-./:;[\\]_{}~";
    for (char c : pfad) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
                        || erlaubt.find(c) != std::string_view::npos;
        if (!ok)
            return false;
    }
    return true;
}

std::string ProgrammAusBefehlszeile(std::string_view befehlszeile)
{
    if (!befehlszeile.empty() && befehlszeile.front() == '"') {
        const std::string_view rest = befehlszeile.substr(1);
        return std::string(rest.substr(0, rest.find('"')));
    }
    // Without quotes a blank inside the path ends it: C:\a b\x.exe gives C:\a.
    return std::string(befehlszeile.substr(0, befehlszeile.find(' ')));
}

}  // namespace kavro::common
