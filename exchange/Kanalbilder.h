#pragma once
// Channel pictures: every teletext page of the device as a still picture
// item ("p" + page + "s" + two-digit sub-page + " " + title, teletext flag
// ZT 10 or 11). The pages come from the merged index that KavroLink writes in
// its index mode; each page's picture is drawn in the standard layout by the
// page converter or in the own layout of its channel-picture setting, and
// sent as a catalogue item. Items whose page left the index are removed from
// the device and the catalogue.
//
// The per-page work (`TafelnEinlesen`) takes a sender so that the transfer
// run, the settings dialog and the catalogue use it alike.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"
#include "teletext/MischIndex.h"

namespace kavro::exchange {

class AuftragsLauf;
class Auftragsliste;

// The merged index: at most 3,011 entries, a trailing partial entry
// ignored; nothing when the file is missing.
std::optional<std::vector<teletext::MischIndexSatz>> IdkLesen(const std::filesystem::path& datei);

// "p100s05": page, "s", sub-page (bit 7 off) with two digits.
std::string KanalbildSeitenName(int seite, int unterseite);
// The item name of an index entry: page name, a blank and its title (the
// title through the code page; none: the page name alone).
std::string KanalbildName(const teletext::MischIndexSatz& eintrag);

// The picture format of the current device's pictures.
std::int32_t KanalbildFormat();

// The catalogue holds a channel picture of the page in the device's format.
bool KanalbildVorhanden(int seite, int unterseite);

// The first setting whose page range holds the page; nothing when none.
std::optional<common::RKanalbilder> KanalbildEinstellung(const std::vector<common::RKanalbilder>& einstellungen,
                                                         int seite, int unterseite);

// The pause after every index entry looked at: [Einstellungen]
// "KanalbildPause" (milliseconds) of the per-PC settings, 500 when unset.
std::chrono::milliseconds KanalbildPause();

// What TafelnEinlesen needs of its caller. Every member may stay empty.
struct KanalbildSender {
  // Sends the picture file under the name; with nrGueltig it replaces the
  // item of that number. False with the reason in fehler.
  std::function<bool(const std::filesystem::path& bild, const std::string& name, bool nrGueltig, std::int32_t nr,
                     std::int32_t hintergrund, std::string& fehler)>
      senden;
  std::function<bool()> abgebrochen;
  std::function<void(const std::string& text)> status;
  std::function<void(int position, int maximum)> fortschritt;
  // A page whose picture could not be made: "<name>-<reason>".
  std::function<void(const std::string& zeile)> seiteFehlgeschlagen;
  // Pictures refreshed one by one (no run) are over: the transfer window's
  // status line speaks of its jobs again, its step bar is back at 0.
  std::function<void()> fertig;
};

// Makes the pictures of the index entries (iPage 0: every page without a
// channel picture yet; else only that page and sub-page, made again).
// True when at least one page was made.
bool TafelnEinlesen(const std::vector<teletext::MischIndexSatz>* oIDWArray, int iCount, int iPage, int iSubPage,
                    bool bKanalbilderSenden, KanalbildSender& sender);

// Removes the channel-picture items whose page is not in the index (a
// match of the first 7 characters of the name is enough). False when the
// operator cancelled a delete.
bool VerwaisteKanalbilderLoeschen(const std::vector<teletext::MischIndexSatz>& index);

// Channel pictures are made of the pages the mixing formula names: the open
// device without a formula has none. The error "Kanalbilder erzeugen" and the
// job give then ("Fehler in der Konfiguration." and the empty formula), or
// nothing.
std::optional<std::string> KanalbildFormelFehler();

// The channel-picture job of a transfer run's row: KavroLink's index, the
// pictures sent through the run, the vanished pages' items removed. A source
// page file that is missing ends the job in error before anything is
// deleted.
void KanalbildAuftragSenden(AuftragsLauf& lauf, Auftragsliste& liste, int zeile);

}  // namespace kavro::exchange
