#include "apps/Install/CabDatei.h"

namespace kavro::install {

namespace {

constexpr int kFehlerFormat = 2;  // "Cabinet file does not have the correct format"
constexpr int kFehlerKaputt = 4;  // "Cabinet file is corrupt"

bool le16(const std::string& b, size_t pos, std::uint16_t& v)
{
    if (pos + 2 > b.size())
        return false;
    v = static_cast<std::uint16_t>(static_cast<unsigned char>(b[pos]) | (static_cast<unsigned char>(b[pos + 1]) << 8));
    return true;
}

bool le32(const std::string& b, size_t pos, std::uint32_t& v)
{
    std::uint16_t lo = 0;
    std::uint16_t hi = 0;
    if (!le16(b, pos, lo) || !le16(b, pos + 2, hi))
        return false;
    v = static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 16);
    return true;
}

platform::Error kaputt(const std::string& was)
{
    return {kFehlerKaputt, "Cabinet file is corrupt: " + was};
}

}  // namespace

platform::Result<std::vector<CabEintrag>> CabEintraegeLesen(const std::string& cab)
{
    if (cab.size() < 36 || cab.compare(0, 4, "MSCF") != 0)
        return platform::Error{kFehlerFormat, "Cabinet file does not have the correct format"};
    std::uint32_t coffFiles = 0;
    std::uint16_t anzahl = 0;
    le32(cab, 16, coffFiles);
    le16(cab, 28, anzahl);
    std::vector<CabEintrag> liste;
    size_t pos = coffFiles;
    for (int i = 0; i < anzahl; ++i) {
        CabEintrag e;
        std::uint32_t offset = 0;
        std::uint16_t ordner = 0;
        if (!le32(cab, pos, e.groesse) || !le32(cab, pos + 4, offset) || !le16(cab, pos + 8, ordner) ||
            !le16(cab, pos + 10, e.datum) || !le16(cab, pos + 12, e.zeit) || !le16(cab, pos + 14, e.attribute))
            return kaputt("file table cut short");
        e.attributPosition = pos + 14;
        size_t nameAnfang = pos + 16;
        size_t nameEnde = cab.find('\0', nameAnfang);
        if (nameEnde == std::string::npos || nameEnde - nameAnfang > 255)
            return kaputt("file name not terminated");
        e.name = cab.substr(nameAnfang, nameEnde - nameAnfang);
        pos = nameEnde + 1;
        liste.push_back(std::move(e));
    }
    return liste;
}

void CabAttributSetzen(std::string& cab, const CabEintrag& eintrag, std::uint16_t attribute)
{
    if (eintrag.attributPosition + 2 > cab.size())
        return;
    cab[eintrag.attributPosition] = static_cast<char>(attribute & 0xFF);
    cab[eintrag.attributPosition + 1] = static_cast<char>(attribute >> 8);
}

}  // namespace kavro::install
