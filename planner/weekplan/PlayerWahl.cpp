/*
 * Builds the list of selectable week plans from the device settings and carries the parts needed
 * for sending into the plan state. PlayerWahlBauen adds the players first and the external
 * channels second, because a channel's plan can depend on which players are already in EPGListe.
 * It ends with BannerLaden, which rewrites the captions of the player buttons and can also be run
 * alone on an existing result. StartKnopf then picks an index into the SenderID list. Settings are
 * looked up without regard to case, and a missing key stays distinct from an empty value.
 */
#include "planner/weekplan/PlayerWahl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string>

#include "common/Geraeteliste.h"
#include "common/SonderInhalte.h"
#include "exchange/PlanZustand.h"
#include "exchange/WindowsFarbe.h"

namespace kavro::planner::weekplan {
namespace {

std::optional<std::string> lesen(const std::map<std::string, std::string>& sektion, const std::string& schluessel) {
  // Keys of a settings file are matched without case.
  for (const auto& [k, v] : sektion)
    if (k.size() == schluessel.size() &&
        std::equal(k.begin(), k.end(), schluessel.begin(),
                   [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                               std::tolower(static_cast<unsigned char>(b)); }))
      return v;
  return std::nullopt;
}

bool enthaelt(const std::vector<std::int32_t>& liste, std::int32_t wert) {
  return std::find(liste.begin(), liste.end(), wert) != liste.end();
}

// The channel may carry an EPG plan with the device's encoder settings.
bool KanalNimmtTeil(const PlayerWahlEingaben& e, std::int32_t nr) {
  // Operating modes 0 and 3 rule out every external channel, whatever its encoder is set to.
  if (e.Betriebsart == 0 || e.Betriebsart == 3) return false;
  const auto it = e.EncoderModus.find(nr);
  // Only the low four bits hold the mode compared here, so 0x1F counts as 15. A channel without an
  // entry gets 0, which passes neither test below.
  const std::int32_t modus = (it == e.EncoderModus.end() ? 0 : it->second) & 0x0F;
  if (nr >= common::ErsteEncoderNr) return e.ControlerArt == 14 && (modus == 1 || modus == 5);
  return modus == 15;
}

// The channel's plan is shown: its own EPG ("P"), or another source takes
// over its EPG and that source is a channel or an EPG-capable player.
bool KanalHatPlan(const PlayerWahlEingaben& e, const std::string& kennung, const std::vector<std::int32_t>& epg) {
  if (lesen(e.Epg, kennung).value_or("") == "P") return true;
  // For channel "A" the value sought is "PA". Found under a key not starting with P, it is enough
  // by itself; under "P2" it counts only when player 2 is in the EPG list.
  const std::string uebernahme = "P" + kennung;
  for (const auto& [k, v] : e.Epg) {
    if (v != uebernahme) continue;
    if (k.empty() || (k[0] != 'P' && k[0] != 'p')) return true;
    if (k.size() == 2 && k[1] >= '1' && k[1] <= '9' && enthaelt(epg, k[1] - '0')) return true;
  }
  return false;
}

std::string playerText(const PlayerWahlEingaben& e, std::int32_t senderID) {
  // The catalogue's name wins; without a lookup function or a hit, SenderID 0 becomes "P 1 Video"
  // with the default texts.
  if (e.KatalogName)
    if (auto name = e.KatalogName(common::ErstePlayerNr + senderID)) return *name;
  return e.Texte.P + " " + std::to_string(senderID + 1) + " " + e.Texte.Video;
}

}  // namespace

// 65280 becomes 265280, far above the player IDs, which start at 0; BannerLaden tells the two
// kinds apart by this.
std::int32_t KanalSenderID(std::int32_t inhaltNr) { return std::stoi("2" + std::to_string(inhaltNr)); }

std::int32_t PlayerKnopfFarbe(std::int32_t senderID) {
  switch (senderID) {
    case 0: return 8421631;   // $8080FF
    case 1: return 8454016;   // $80FF80
    case 2: return 16768961;  // $FFDEC1
    case 3: return 12910591;  // $C4FFFF
    default: return 14727829;  // $E0BA95: an external channel's EPG plan
  }
}

std::int32_t KnopfBreite(std::int32_t textBreite) { return textBreite > 60 ? textBreite + 10 : 70; }

PlayerWahlErgebnis PlayerWahlBauen(const PlayerWahlEingaben& e) {
  PlayerWahlErgebnis w;
  // Called once for each item added to Eintraege and iWochenplanArray, so the same index addresses
  // the same choice in all three lists.
  auto knopf = [&](std::int32_t senderID, std::string text, std::string hinweis) {
    PlayerKnopf k;
    k.SenderID = senderID;
    k.Text = std::move(text);
    k.Hinweis = std::move(hinweis);
    k.Farbe = PlayerKnopfFarbe(senderID);
    k.SchriftFarbe = static_cast<std::int32_t>(exchange::TextFarbeFuer(k.Farbe));
    w.Knoepfe.push_back(std::move(k));
  };
  if (e.PlanVerfuegbar) {
    for (const PlayerAngabe& p : e.Player) {
      const std::string schluessel = "P" + std::to_string(p.Nummer);
      // Only a missing key is reported; one that exists with an empty value is left as it is.
      if (!lesen(e.Epg, schluessel)) w.EpgNeu.push_back(schluessel);
      const std::string eintrag = std::to_string(p.Nummer) + e.Texte.Codec + " " + p.TypName;
      w.Eintraege.push_back(eintrag);
      w.iWochenplanArray.push_back(p.Nummer - 1);
      if (e.Offline || (e.Betriebsart != 0 && e.Betriebsart != 3)) w.EPGListe.push_back(p.Nummer);
      const std::string grund = e.Texte.P + " " + std::to_string(p.Nummer) + " " + e.Texte.Video;
      // The hint always names the player by number and type, even when the caption shows a
      // catalogue name.
      knopf(p.Nummer - 1, playerText(e, p.Nummer - 1), grund + e.Texte.Codec + " " + p.TypName);
    }
  }
  if (e.ExterneKanaele) {
    for (std::int32_t nr : kExterneKanaele) {
      if (!KanalNimmtTeil(e, nr)) continue;
      // Entered before the plan check, so a channel able to take part is listed as an EPG source
      // even if it gets no item or button.
      w.EPGListe.push_back(nr);
      const std::string kennung = common::SonderNrInKennung(nr);
      if (!KanalHatPlan(e, kennung, w.EPGListe)) continue;
      w.Eintraege.push_back(e.Texte.Epg + " " + e.Texte.ExtKanal + " " + kennung);
      w.iWochenplanArray.push_back(KanalSenderID(nr));
      std::string name = common::SonderNrInText(nr);
      if (e.KatalogName)
        if (auto n = e.KatalogName(nr)) name = *n;
      knopf(KanalSenderID(nr), name + " " + e.Texte.Epg, name + " " + e.Texte.Epg);
    }
  }
  // Must come last, since it changes the captions of buttons that already exist.
  BannerLaden(e, w);
  return w;
}

void BannerLaden(const PlayerWahlEingaben& e, PlayerWahlErgebnis& w) {
  if (!e.PlanVerfuegbar) return;
  w.BannerFlags.clear();
  std::map<std::int32_t, bool> banner;
  for (const PlayerAngabe& p : e.Player) {
    const std::string endung = p.Nummer == 1 ? "" : "_" + std::to_string(p.Nummer);
    const bool logo = !lesen(e.Encoder, "PlayerLogo" + endung).value_or("").empty();
    const std::string wert = lesen(e.Encoder, "PlayerBanner" + endung).value_or("");
    // A boolean of a settings file: any number but 0 is true.
    int zahl = 0;
    const auto [ende, fehler] = std::from_chars(wert.data(), wert.data() + wert.size(), zahl);
    // The flag needs both a logo entry and a banner value that is entirely a nonzero number: "1"
    // and "-1" count, "true" and an empty value do not.
    const bool flag = logo && fehler == std::errc{} && ende == wert.data() + wert.size() && zahl != 0;
    w.BannerFlags.push_back(flag);
    banner[p.Nummer - 1] = flag;
  }
  for (PlayerKnopf& k : w.Knoepfe) {
    // Channel buttons keep the caption they were built with.
    if (k.SenderID >= 10000) continue;
    // Both branches set the text, so a banner switched off brings the normal caption back on a
    // repeated call.
    if (banner[k.SenderID])
      k.Text = e.Texte.Banner + e.Texte.BannerP + std::to_string(k.SenderID + 1);
    else
      k.Text = playerText(e, k.SenderID);
  }
}

void EPGQuellenUebernehmen(const std::vector<std::int32_t>& epgListe, exchange::PlanZustand& plan) {
  plan.EPGQuellen = epgListe;
  std::vector<exchange::PlanZustand::EPGBannerKandidat> kandidaten;
  for (const std::int32_t nr : epgListe) {
    // Player numbers in the list are EPG sources but never banner candidates.
    if (std::find(std::begin(kExterneKanaele), std::end(kExterneKanaele), nr) == std::end(kExterneKanaele)) continue;
    exchange::PlanZustand::EPGBannerKandidat k;
    k.Nr = nr;
    // Reads the force flag from the old candidates, which is why the new list is built separately
    // and replaces them only after the loop.
    for (const auto& alt : plan.EPGBannerKandidaten)
      if (alt.Nr == nr) k.Erzwingen = alt.Erzwingen;
    kandidaten.push_back(k);
  }
  plan.EPGBannerKandidaten = std::move(kandidaten);
}

void PlayerUebernehmen(const std::vector<PlanPlayer>& player, const std::map<std::string, std::string>& encoder,
                       exchange::PlanZustand& plan) {
  plan.PlayerNummern.clear();
  plan.PlayerEinstellungen.clear();
  for (const PlanPlayer& p : player) {
    exchange::PlanZustand::PlayerAngaben a;
    a.Nr = p.Nr;
    a.Typ = p.Typ;
    a.Angehalten = p.Angehalten;
    // The logo number takes two lookups: this value names a layer, and that name plus "Logo" is
    // the key holding the number. A value "X" leads to "XLogo".
    const std::string ebene = lesen(encoder, "PlayerLogo" + common::PlayerSuffix(p.Nr)).value_or("");
    if (!ebene.empty()) {
      const std::string wert = lesen(encoder, ebene + "Logo").value_or("");
      std::int32_t nr = 0;
      const auto [ende, fehler] = std::from_chars(wert.data(), wert.data() + wert.size(), nr);
      // Text that is not wholly a number leaves LogoNr at its default.
      if (fehler == std::errc{} && ende == wert.data() + wert.size()) a.LogoNr = nr;
    }
    // Both lists grow together, so an index means the same player in each.
    plan.PlayerNummern.push_back(p.Nr);
    plan.PlayerEinstellungen.push_back(a);
  }
}

StartWahl StartKnopf(const std::vector<std::int32_t>& ids, std::int32_t lastPlayer, bool bannerImPlan) {
  StartWahl s;
  if (ids.empty()) return s;
  const auto it = std::find(ids.begin(), ids.end(), lastPlayer);
  // A LastPlayer no longer on offer falls back to the first item.
  s.Knopf = it == ids.end() ? 0 : static_cast<int>(it - ids.begin());
  if (bannerImPlan) {
    s.ErsterVersteckt = true;
    // Moves off the hidden first button, but only if a second one exists; a LastPlayer found
    // further back keeps its place.
    if (s.Knopf == 0 && ids.size() > 1) s.Knopf = 1;
  }
  return s;
}

}  // namespace kavro::planner::weekplan
