/*
 * Reads the file table of a cabinet held in memory and patches single 16-bit fields of it in
 * place. CabEintraegeLesen walks the table and notes for each member the byte positions of its
 * attribute and date fields; the setters write to those positions later. Since nothing is inserted
 * or removed, the positions stay valid through any number of patches, but only for the same bytes
 * they were read from. CabZeitenAusOrdner joins both halves with LokaleDosZeit.
 */
#include "apps/Install/CabDatei.h"

#include <sys/stat.h>

namespace kavro::install {

namespace {

constexpr int kFehlerFormat = 2;  // "Cabinet file does not have the correct format"
constexpr int kFehlerKaputt = 4;  // "Cabinet file is corrupt"

bool le16(const std::string& b, size_t pos, std::uint16_t& v)
{
    // The unsigned char casts below keep bytes from 0x80 up from being sign-extended into the high
    // byte.
    if (pos + 2 > b.size())
        return false;
    v = static_cast<std::uint16_t>(static_cast<unsigned char>(b[pos]) | (static_cast<unsigned char>(b[pos + 1]) << 8));
    return true;
}

void le16Setzen(std::string& b, size_t pos, std::uint16_t v)
{
    b[pos] = static_cast<char>(v & 0xFF);
    b[pos + 1] = static_cast<char>(v >> 8);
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
    // 36 bytes is the fixed header, so the two reads from offsets 16 and 28 cannot fail and their
    // results need no check.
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
        e.datumPosition = pos + 10;
        size_t nameAnfang = pos + 16;
        size_t nameEnde = cab.find('\0', nameAnfang);
        // At most 255 bytes of name are accepted, which also stops a missing terminator from
        // swallowing later data.
        if (nameEnde == std::string::npos || nameEnde - nameAnfang > 255)
            return kaputt("file name not terminated");
        e.name = cab.substr(nameAnfang, nameEnde - nameAnfang);
        // Entries vary in length: 16 fixed bytes, the name and its zero. After "a.txt" the next
        // one starts 22 bytes on.
        pos = nameEnde + 1;
        liste.push_back(std::move(e));
    }
    return liste;
}

void CabAttributSetzen(std::string& cab, const CabEintrag& eintrag, std::uint16_t attribute)
{
    if (eintrag.attributPosition + 2 > cab.size())
        return;
    le16Setzen(cab, eintrag.attributPosition, attribute);
}

DosZeit LokaleDosZeit(std::time_t zeit)
{
    std::tm t{};
    if (!::localtime_r(&zeit, &t) || t.tm_year < 80)
        return {(0 << 9) | (1 << 5) | 1, 0};  // 1980-01-01 00:00:00
    if (t.tm_year > 207)
        return {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29};  // 2107-12-31 23:59:58
    DosZeit d;
    // For 2024-03-15 this gives (44 << 9) | (3 << 5) | 15 = 0x586F; tm_mon counts from 0, hence
    // the + 1.
    d.datum = static_cast<std::uint16_t>(((t.tm_year - 80) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday);
    // A leap second (60) counts as the second before it.
    const int sekunde = t.tm_sec > 59 ? 59 : t.tm_sec;
    d.zeit = static_cast<std::uint16_t>((t.tm_hour << 11) | (t.tm_min << 5) | (sekunde / 2));
    return d;
}

void CabZeitSetzen(std::string& cab, const CabEintrag& eintrag, DosZeit zeit)
{
    if (eintrag.datumPosition + 4 > cab.size())
        return;
    le16Setzen(cab, eintrag.datumPosition, zeit.datum);
    le16Setzen(cab, eintrag.datumPosition + 2, zeit.zeit);
}

void CabZeitenAusOrdner(std::string& cab, const std::vector<CabEintrag>& eintraege, const std::filesystem::path& ordner)
{
    for (const auto& e : eintraege) {
        std::string rel = e.name;
        for (char& c : rel)
            if (c == '\\')
                c = '/';
        // A member without a file below the folder keeps the time it has.
        struct stat st{};
        if (::stat((ordner / rel).c_str(), &st) == 0)
            CabZeitSetzen(cab, e, LokaleDosZeit(st.st_mtime));
    }
}

}  // namespace kavro::install
