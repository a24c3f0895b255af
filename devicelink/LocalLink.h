// A local teletext page file standing in for a device (link kind 7): the
// page slots read and write pages of the file, so page commands can fill or
// read a page file without a device. Page keys carry the page number in
// hexadecimal form (0x150 for page 150).
#pragma once

#include "devicelink/CoderLink.h"
#include "devicelink/LkDatei.h"

#include <filesystem>
#include <string>

namespace kavro::devicelink {

class TPageFileLink : public TCoderLink {
public:
    // Opens (or, with `neu`, creates with one empty page 100) the page file;
    // the extension becomes ".ZTW". LoggedIn when that worked; otherwise
    // LinkCode and the message line carry the failure. Opening and reading
    // pages change nothing in the page file.
    TPageFileLink(const std::filesystem::path& name, bool neu, LinkView* view);
    // Closes the page file, writing its index.
    ~TPageFileLink() override;

    bool GetPage(bool byNumber, std::uint32_t request) override;
    // Stores the page over the live entry of its number and sub-page, or adds
    // it; false when it could not be stored (LinkCode and fehlerText() say why).
    bool PutPage(const std::uint8_t* page960) override;

    // Deletes every live entry of the key's page and sub-page; true when one
    // was deleted. A file whose top entry is 1 keeps it. When the page exists
    // but could not be written, LinkCode and fehlerText() say why.
    bool DeletePage(std::uint32_t key);
    // The record that the last GetPage loaded.
    const teletext::TafelSatz& satz() const { return tafeln_.Tafel; }
    // What the page file reported last (empty: nothing).
    const std::string& fehlerText() const { return tafeln_.FehlerText; }

    const std::filesystem::path& datei() const { return datei_; }

private:
    int findeEintrag(std::uint16_t seite, std::uint8_t unterseite) const;

    std::filesystem::path datei_;
    TLkTafelDatei tafeln_;
};

// The decimal page number that a key's hexadecimal digits spell (0x150 ->
// 150); 0 when they do not form a decimal number.
std::uint16_t seiteAusKey(std::uint32_t key);

}  // namespace kavro::devicelink
