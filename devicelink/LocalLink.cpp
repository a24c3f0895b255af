/*
 * Serves teletext pages from a local page file to callers that expect a device. A request carries
 * a page key; seiteAusKey turns it into a decimal page number and findeEintrag looks up the index
 * entry, whose record tafeln_ then loads or saves through its page buffer Tafel. Reading, storing
 * and deleting share that buffer, so a later operation can replace the page an earlier one left
 * there. PutPage and DeletePage clear LinkCode first and set it when the file refuses the change.
 */
#include "devicelink/LocalLink.h"

#include <algorithm>
#include <cstdio>

namespace kavro::devicelink {

namespace fs = std::filesystem;

std::uint16_t seiteAusKey(std::uint32_t key) {
    char hex[8];
    // Printing the low 16 bits in hexadecimal and reading the text back as decimal does the
    // conversion: 0x150 gives "150" and so 150, while 0x1AF stops at the A and gives 0. Sub-page
    // bits, from bit 16 up, are masked off.
    std::snprintf(hex, sizeof hex, "%03X", static_cast<unsigned>(key & 0xFFFF));
    unsigned wert = 0;
    for (const char* p = hex; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        wert = wert * 10 + static_cast<unsigned>(*p - '0');
    }
    return static_cast<std::uint16_t>(wert);
}

TPageFileLink::TPageFileLink(const fs::path& name, bool neu, LinkView* view)
    : TCoderLink(view, LinkSettings{}), datei_(fs::path(name).replace_extension(".ZTW")) {
    Kind = LinkKind::PageFile;
    setResultOwner(this);
    const bool ok = neu ? tafeln_.Create(datei_) : tafeln_.Open(datei_);
    if (!ok) {
        // A failure that left no code becomes 1, since 0 would look like success.
        LinkCode = static_cast<std::uint16_t>(tafeln_.FehlerCode == 0 ? 1 : tafeln_.FehlerCode);
        view_->setMessage(tafeln_.FehlerText);
        return;
    }
    view_->setMessage("OK");
    LoggedIn = true;
}

TPageFileLink::~TPageFileLink() { tafeln_.Close(); }

int TPageFileLink::findeEintrag(std::uint16_t seite, std::uint8_t unterseite) const {
    // Entries count from 1, which leaves 0 free for "not found". The comparison uses the low 12
    // bits of the page number and the low 7 of the sub-page.
    for (int n = 1; n <= tafeln_.TopEintrag; ++n) {
        const auto& e = tafeln_.Index[static_cast<std::size_t>(n)];
        if ((e.TafelNr & 0xFFF) == seite && (e.UnterNr & 0x7F) == unterseite && !(e.Flags & teletext::flag::Geloescht)) {
            return n;
        }
    }
    return 0;
}

bool TPageFileLink::GetPage(bool /*byNumber*/, std::uint32_t request) {
    // The request is always a page key here: a file has no device positions.
    const std::uint16_t seite = seiteAusKey(request);
    const auto unterseite = static_cast<std::uint8_t>((request >> 16) & 0x7F);
    const int n = seite == 0 ? 0 : findeEintrag(seite, unterseite);
    if (n == 0 || !tafeln_.LadeEintrag(n)) return false;
    const auto& t = tafeln_.Tafel;
    Answer.fill(0);
    // Header bytes not set below stay 0xFF. For request 0x020150, bytes 0 to 2 become 0x50, 0x01
    // and 0x02.
    std::fill_n(Answer.begin(), 40, 0xFF);
    Answer[0] = static_cast<std::uint8_t>(request & 0xFF);
    Answer[1] = static_cast<std::uint8_t>((request >> 8) & 0xFF);
    Answer[2] = static_cast<std::uint8_t>((request >> 16) & 0xFF);
    Answer[3] = t.Sprache;
    Answer[4] = 0;
    Answer[37] = static_cast<std::uint8_t>(t.TafelNr & 0xFF);
    Answer[38] = static_cast<std::uint8_t>(t.TafelNr >> 8);
    Answer[39] = t.UnterNr;
    std::copy(t.Text.begin(), t.Text.end(), Answer.begin() + 40);
    AnswerLen = 960;
    return true;
}

bool TPageFileLink::PutPage(const std::uint8_t* page960) {
    LinkCode = 0;
    const std::uint32_t key = page960[0] | (page960[1] << 8);
    const std::uint16_t seite = seiteAusKey(key);
    const std::uint8_t unterseite = page960[2];
    const int n = findeEintrag(seite, unterseite & 0x7F);
    auto& t = tafeln_.Tafel;
    // An existing record is loaded first so that the fields not set below keep their stored
    // values.
    if (n > 0) {
        if (!tafeln_.LadeEintrag(n)) {
            LinkCode = static_cast<std::uint16_t>(tafeln_.FehlerCode);
            return false;
        }
    } else {
        tafeln_.ClearPage();
    }
    std::copy(page960 + 40, page960 + 960, t.Text.begin());
    t.Sprache = page960[3];
    t.TafelNr = seite;
    t.UnterNr = unterseite;
    t.Titel = teletext::MakeTitel("KavroLink");
    t.DatumBis = 0xFFFF;
    tafeln_.DecodePage();
    bool ok = false;
    if (n > 0) {
        tafeln_.AktEintrag = n;
        tafeln_.UpdateIndexEntry();
        ok = tafeln_.SpeichereEintrag(n);
    } else {
        ok = tafeln_.AddEntry(true);
    }
    // A full or unwritable file keeps its pages; the caller learns why.
    if (!ok) LinkCode = static_cast<std::uint16_t>(tafeln_.FehlerCode == 0 ? 1 : tafeln_.FehlerCode);
    return ok;
}

bool TPageFileLink::DeletePage(std::uint32_t key) {
    LinkCode = 0;
    if (tafeln_.TopEintrag <= 1) return false;
    const std::uint16_t seite = seiteAusKey(key);
    const auto unterseite = static_cast<std::uint8_t>((key >> 16) & 0x7F);
    bool geloescht = false;
    // The search starts afresh each round because a deletion shifts the entries behind n.
    for (int n = findeEintrag(seite, unterseite); n > 0; n = findeEintrag(seite, unterseite)) {
        if (!tafeln_.LadeEintrag(n)) break;
        auto& e = tafeln_.Index[static_cast<std::size_t>(n)];
        const auto alt = e;
        e.TafelNr = teletext::kTafelGeloescht;
        e.Flags |= teletext::flag::Geloescht;
        tafeln_.Tafel.TafelNr = e.TafelNr;
        tafeln_.Tafel.UnterNr = e.UnterNr;
        tafeln_.Tafel.Flags = e.Flags;
        if (!tafeln_.SpeichereEintrag(n)) {
            // The record is unchanged on disk: so is its entry. The caller learns why (a file that another
            // program holds open, a read-only file) instead of taking the page for missing.
            e = alt;
            LinkCode = static_cast<std::uint16_t>(tafeln_.FehlerCode == 0 ? 1 : tafeln_.FehlerCode);
            break;
        }
        // The deleted entry moves behind the live ones.
        const auto top = static_cast<std::size_t>(tafeln_.TopEintrag);
        // With n = 2 and a top entry of 4, entries 2, 3, 4 become 3, 4, 2; the top entry then
        // drops to 3, out of the next search's reach.
        std::rotate(tafeln_.Index.begin() + n, tafeln_.Index.begin() + n + 1, tafeln_.Index.begin() + top + 1);
        --tafeln_.TopEintrag;
        geloescht = true;
    }
    // Also reached when a save failed after an earlier deletion: the result is then true although
    // LinkCode is set.
    if (geloescht) tafeln_.GrenzenSetzen();
    return geloescht;
}

}  // namespace kavro::devicelink
