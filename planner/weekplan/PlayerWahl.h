#pragma once
// The choice of the week plan shown: one entry per player of the device and
// one per external channel that carries an EPG plan of its own, each with
// its SenderID (player n: n - 1; channel: "2" followed by its content
// number) and a coloured button in the player strip. The window reads the
// settings, hands them in here and shows what comes back.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Records.h"

namespace kavro::exchange {
struct PlanZustand;
}

namespace kavro::planner::weekplan {

struct PlayerAngabe {
  std::int32_t Nummer = 1;  // 1..4
  std::string TypName;      // the player type's name
};

// Texts in the current language.
struct PlayerTexte {
  std::string Codec = " Codec:";          // 2542
  std::string Epg = "EPG";                // 1966
  std::string ExtKanal = "f. Ext. Kanal";  // 666
  std::string P = "P";                    // 2549 / 2561
  std::string Video = "Video";            // 2510
  std::string Banner = "Banner";          // 197
  std::string BannerP = " P";             // 2375
};

struct PlayerWahlEingaben {
  bool PlanVerfuegbar = false;  // the device session has a plan
  std::vector<PlayerAngabe> Player;
  bool Offline = false;
  std::int32_t Betriebsart = 0;  // the device's operating mode
  bool ExterneKanaele = false;   // the device's external channels are enabled
  std::int32_t ControlerArt = 0;
  std::map<std::int32_t, std::int32_t> EncoderModus;  // content number -> encoder mode
  std::map<std::string, std::string> Epg;             // the device's [EPG] section
  std::map<std::string, std::string> Encoder;         // the device's [Encoder] section
  // Name of the catalogue's item with this content number, when it has one.
  std::function<std::optional<std::string>(std::int32_t)> KatalogName;
  PlayerTexte Texte;
};

struct PlayerKnopf {
  std::int32_t SenderID = 0;
  std::string Text;
  std::string Hinweis;
  std::int32_t Farbe = 0;        // 0x00BBGGRR
  std::int32_t SchriftFarbe = 0;  // its contrast colour
};

struct PlayerWahlErgebnis {
  std::vector<std::string> Eintraege;        // the items of the choice
  std::vector<std::int32_t> iWochenplanArray;  // SenderID of each item
  std::vector<std::int32_t> EPGListe;        // EPG-capable player numbers and channel content numbers
  std::vector<bool> BannerFlags;             // per player in list order
  std::vector<PlayerKnopf> Knoepfe;          // one per item
  // [EPG] keys of players that were missing and are to be written "P".
  std::vector<std::string> EpgNeu;
};

// The external channels in the order offered: inputs "A".."D", then "S0", "S1".
inline constexpr std::int32_t kExterneKanaele[] = {65280, 65281, 65282, 65283, 65024, 65025};
// SenderID of an external channel's EPG plan ("2" followed by its number).
std::int32_t KanalSenderID(std::int32_t inhaltNr);
// Button colour of a choice.
std::int32_t PlayerKnopfFarbe(std::int32_t senderID);

PlayerWahlErgebnis PlayerWahlBauen(const PlayerWahlEingaben& e);

// The player buttons' captions after the banner settings (BannerLaden):
// sets BannerFlags and the captions of the player buttons.
void BannerLaden(const PlayerWahlEingaben& e, PlayerWahlErgebnis& wahl);

// Which button is pressed after building: LastPlayer's, else the first;
// with an EPG banner in the plan the first button is hidden and the second
// taken in its place.
struct StartWahl {
  int Knopf = -1;  // -1: no items
  bool ErsterVersteckt = false;
};
StartWahl StartKnopf(const std::vector<std::int32_t>& iWochenplanArray, std::int32_t lastPlayer, bool bannerImPlan);

// What the plan send reads of the choice, kept in the plan state: the EPG
// sources in list order (EPGListe) and the external channels among them as
// EPG-banner candidates. A candidate that stays keeps a force flag the
// banner settings set meanwhile; the others go.
void EPGQuellenUebernehmen(const std::vector<std::int32_t>& epgListe, exchange::PlanZustand& plan);

// One player of the device as the plan send needs it.
struct PlanPlayer {
  std::int32_t Nr = 1;  // 1..4
  common::TPlayerTyp Typ = common::TPlayerTyp::P_None;
  bool Angehalten = false;  // ";ANGEHALTEN" in its play script
};
// The plan's players with type and paused flag, and each player's logo
// number: [Encoder] "PlayerLogo" (player 1) or "PlayerLogo_<n>" names a
// layer whose key "<layer>Logo" holds the number (0 without either key).
void PlayerUebernehmen(const std::vector<PlanPlayer>& player, const std::map<std::string, std::string>& encoder,
                       exchange::PlanZustand& plan);

// Left edges of buttons of these widths: from x = 10, 10 pixels apart.
// A caption wider than 60 pixels makes its button caption + 10 wide, else 70.
std::int32_t KnopfBreite(std::int32_t textBreite);

}  // namespace kavro::planner::weekplan
