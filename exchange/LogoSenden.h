#pragma once
// Logos and banners on the device, and the tag of an archive copy.
//   - `LogoSenden` makes a logo file (".ELG") with KavroConv from a picture or
//     a banner text, uploads it as "%.2d.ELG", enters it into the catalogue
//     (DatenID 64768 + logo number) with its thumbnail, into the device and
//     archive file lists ("Files.txt", "FilesArchiv.txt") and into the
//     archive folder.
//   - `TagSchreiben` writes a content number into a stream file's tag
//     trailer, so that an archive copy carries its number.
// Failures are values: the job record's error fields and a "Log.txt" line.
#include <cstdint>
#include <filesystem>
#include <string>

#include "common/Records.h"
#include "exchange/KonvertierLauf.h"

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// Makes, uploads and records the logo of the job (VerzeichnisID -2 a logo,
// -3 a banner). logoNr 0 chooses the first free number of the job's range
// and returns it. With bBreite the job's width goes to KavroConv and the
// preview becomes the thumbnail. False when the number is out of range (no
// run), KavroConv made no logo, or the upload failed; the job then carries
// Fehler (and FehlerNr or FehlerDatei), "Log.txt" the reason, sError its text;
// the catalogue and the file lists stay as they were.
bool LogoSenden(const std::filesystem::path& quelle, devicelink::LinkView* gauge, bool bBreite, std::string& sError,
                common::TObj& auftrag, std::int32_t& logoNr, const KonvertierWarten& warten = {});

// The first free logo number of a folder (-2 logos from 1, -3 banners from
// 16): the catalogue's items of that range by number, the first gap.
std::int32_t FreieLogoNr(std::int32_t verzeichnisID);

// Writes the tag; `ausgabe` gets KavroConv's error output. KavroConv's exit
// code (0 written, 1023 KavroConv missing).
int TagSchreiben(const std::filesystem::path& datei, std::int32_t wert, std::string& ausgabe);

}  // namespace kavro::exchange
