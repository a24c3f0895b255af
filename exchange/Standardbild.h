#pragma once
// Sending a picture as one player's standard picture: the player's picture
// settings are loaded and the session takes the player's kind, so that the
// picture is prepared for that player; then the content send prepares and
// sends it (PlanDienste::StandardbildSenden). Clearing a device and the
// picture settings both send standard pictures through here.
#include <cstdint>
#include <optional>
#include <string>

namespace kavro::exchange {

// "Kavro-Standardbild (P<n>)" in the operator's language (texts 2005, 679).
std::string StandardbildName(std::int32_t player);
// The same in the language of `sprachOffset`; `spieler` the text number of
// the player's label (679 "P"; a job queued when a plan opens says 2242
// "Player").
std::string StandardbildName(std::int32_t player, int sprachOffset, int spieler = 679);
// A name the program gave player `player`'s standard picture, in either
// language and either form, in the language now chosen; nothing for a name
// the operator gave.
std::optional<std::string> StandardbildNameNeu(const std::string& name, std::int32_t player);
// A name the program gave any player's standard picture, in either language
// and either form, in the language now chosen; any other name as it is. The
// device keeps the name of the language the picture was sent in, while a
// change of language renames the catalogue's item: this tells them the same.
std::string StandardbildNameJetzt(const std::string& name);

// Copies the installation's standard picture ("Standard.jpg" of the App
// folder) to `ziel`; false when there is none or it cannot be copied.
bool StandardbildKopieren(const std::string& ziel);

// Loads the picture settings of player `player` (1-based) of the current
// device and makes its kind the session's player kind.
void SpielerBildEinstellungenLaden(std::int32_t player);

// Sends `datei` as the standard picture of player `player` (1-based) under
// the free clip number `clipNr`; the number the device keeps it under, 0
// when it could not be prepared or sent.
std::int32_t SpielerStandardbildSenden(std::int32_t player, const std::string& datei, std::int32_t clipNr);

// What PlanDienste::StandardbildSenden does in the program: converts the
// picture for the session's current player (a still stream and "Thumb.jpg")
// and sends it as a new item under clipNr. The number the device keeps it
// under; 0 with the reason in `fehler` when the conversion or the send failed.
std::int32_t StandardbildVorbereitenUndSenden(const std::string& datei, const std::string& name, std::int32_t clipNr,
                                              std::string* fehler = nullptr);

}  // namespace kavro::exchange
