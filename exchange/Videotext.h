#pragma once
// The device's teletext: its page files (".ztw" in the page folder, combined
// on the device by the mixing formula [Transmit] "Senden" of the page editor's
// device INI, page names joined by "+"), whether they changed since the last
// send, the device load file built from them by KavroLink, its send and the
// tidy-up of page files the formula no longer names.
//
// KavroLink runs in the private work folder (the App folder may be
// read-only): it reads the page files from "KavroPage" there, a link to the
// page folder made for the run, and writes its protocol "LkProt.txt" there;
// what it builds (<n>.ztw, .flo, .idw, .idk and the load file <n>.dat, n the
// device number) lands there too. Errors end as texts of the caller's
// error string and as lines of the log; nothing is thrown.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// The teletext state of the open device.
struct VideotextZustand {
  // The device (customer number) these marks belong to.
  std::int32_t Geraet = 0;
  // A page file differs from the date stored when it was last sent; cleared
  // only once the load file went out (a failed send leaves it set).
  bool ZTWGeaendert = false;
  // The settings changed the mixing formula: the next send removes page
  // files that the formula no longer names.
  bool MischformelGeaendert = false;
  // The device's own page file (the customer number + ".ztw" in the page
  // folder): its stamp "yyyymmdd hhnnss" when the page list was last read or
  // sent; nothing when the device has none. The page-file watch compares the
  // file against it.
  std::optional<std::string> EigeneSeitendateiDatum;
};
VideotextZustand& Videotext();

// The pause after each page file sent (1 s); tests set one that returns.
void VideotextPauseSetzen(std::function<void(std::chrono::milliseconds)> pause);

// A name taken from a formula, a device INI or a device list may stand for a
// file only when it is a bare name: no '/', '\' or "..".
bool IstBlosserDateiname(std::string_view name);

// The parts of a mixing formula, blanks around each part removed.
std::vector<std::string> FormelTeile(std::string_view formel);

// A device whose teletext nobody has set up yet: no mixing formula and no
// page file of its own in the page folder (or no page folder). The folder is
// shared by every device of the installation: a page file named after
// another device of the device list ("4712.ztw", "4712_1.ztw") is that
// device's teletext, not this one's. There is nothing to merge, which is no
// fault of the formula: opening and sending go on without teletext.
bool KeinVideotextAngelegt(std::string_view formel, const std::filesystem::path& seitenOrdner);

// A formula as the INI holds it names no page file (empty, blanks or quotes).
bool MischformelLeer(std::string_view formel);

// A page file of the device changed (name without ".ztw", empty for the
// device's own file): ZTWGeaendert, the send reason and, for a device that
// sends its teletext, the plan's teletext mark (bVideotextGeaendert).
void SeitendateiGeaendert(const std::string& name);

// The teletext settings of the device (header, formula, page count, ...)
// were changed: the load file is built and sent again with the next send.
// The mark is kept in the device's page INI until a load file reached the
// device, so that a program ended before that send (killed, or the device
// gone) finds it at the next opening (ZTWDateienErmitteln).
void VideotextEinstellungenGeaendert();

// Fills Zustand().ZTWDateien from the formula (an empty formula with exactly
// one page file in the page folder takes that file and is stored, unless the
// file is named after another device of the device list). Every
// call compares each page file's date with the one stored at its last send
// ([ZTWDatum]); a difference counts as a change (SeitendateiGeaendert), as
// does a settings change no load file carried yet. The
// marks of another device are dropped first. True when the formula is not
// empty and every part exists.
bool ZTWDateienErmitteln();
// Notes whether the device's own page file (the customer number + ".ztw")
// is in the page folder, and its stamp now (EigeneSeitendateiDatum).
void EigeneSeitendateiMerken();

// The load file's name on the device: "ZLoad.OVL", for device code 225
// "ZLoad" + the user letter of the connection + ".OVL".
std::string LadedateiGeraeteName();

// The files KavroLink makes in the work folder, and its protocol file.
std::filesystem::path VideotextArbeitsDatei(std::string_view endung);
std::filesystem::path KavroLinkProtokollDatei();
// Removes those files of the work folder (extensions such as ".idk", any case).
void VideotextArbeitsDateienLoeschen(std::initializer_list<std::string_view> endungen);

// Reads KavroLink's protocol text: with `versionPruefen` a version below
// 2.25 fails with the error box; with `anzahlPruefen` (while still passing)
// a mixing formula that gave too many pages fails with its box.
bool KavroLinkVersionPruefen(std::string_view protokoll, bool versionPruefen, bool anzahlPruefen);
// The protocol names a source page file that KavroLink did not find.
bool KavroLinkQuelleFehlt(std::string_view protokoll);
// The protocol file's text (Windows-1252 on disk), "" when there is none.
std::string KavroLinkProtokollLesen();

// Runs KavroLink on the device's INI in merge mode ("/CM:") or index mode
// ("/KI:"). True when the load file exists afterwards; in index mode
// KavroLink writes no load file, so callers test the ".idk" file themselves.
// A path holding ',' or '"' would change KavroLink's job: refused and logged,
// KavroLink is not started.
bool KavroLinkStarten(bool indexModus);

// Builds the load file, keeps its copy in the archive and sends it to the
// device, which then reloads its data. True when that went through; false
// with the reason in sError, or with sError empty when a box already told
// the operator why nothing was built.
bool VideoTExtERstellen(devicelink::LinkView* gauge, std::string& sError);

// The send of the device's teletext when its page files changed (or a force
// flag is set): the load file, the page files (to the device when it is a
// master exchanging teletext), their archive and backup copies
// (sBackup: folder or "" for none) and, after a formula change, the removal
// of page files the formula dropped. The reason of a failure in sError.
void ZTWDateienSenden(const std::string& sBackup, devicelink::LinkView* gauge, bool erzwingen1, std::string& sError,
                      bool videotextErstellen, bool erzwingen2);

}  // namespace kavro::exchange
