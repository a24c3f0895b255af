/*
 * Translates between the stored picture format, the entry shown in the list and the session's
 * format code. Controller kind and player type decide which entries exist, and therefore how an
 * entry number and a stored value relate.
 */
#include "planner/settings/BildFormatWahl.h"

namespace kavro::planner::settings {

namespace {
constexpr int kTextHD = 1965;
constexpr int kTextSD169 = 1341;
constexpr int kTextSD43 = 1342;
constexpr int kTextUHD = 686;
}  // namespace

FormatListe FormatListeFuer(std::int32_t controlerArt, common::TPlayerTyp typ,
                            std::optional<std::int32_t> gespeichert) {
  FormatListe l;
  if (controlerArt == 12) {
    l.Texte = {kTextSD169, kTextSD43};
    // Stored 2 selects entry 1, "SD 4:3"; stored 0 gives -1 and so selects nothing.
    l.Eintrag = gespeichert ? *gespeichert - 1 : (typ == common::TPlayerTyp::P_MPEG2 ? 1 : 0);
    l.KanalbildRahmen = gespeichert && *gespeichert != 1 ? 28 : 54;
  } else {
    if (typ == common::TPlayerTyp::P_H265)
      l.Texte = {kTextUHD};
    else
      l.Texte = {kTextHD, kTextSD169, kTextSD43};
    l.Eintrag = gespeichert ? *gespeichert : (typ == common::TPlayerTyp::P_MPEG2 ? 1 : 0);
    l.KanalbildRahmen = gespeichert && *gespeichert == 2 ? 28 : 54;
  }
  // A value the list has no entry for selects nothing rather than a wrong one.
  if (l.Eintrag < 0 || l.Eintrag >= static_cast<int>(l.Texte.size())) l.Eintrag = -1;
  return l;
}

FormatWahl FormatAusEintrag(int eintrag, int eintraege) {
  // Without "HD" the entries count from "SD 16:9".
  const int index = eintraege == 2 ? eintrag + 1 : eintrag;
  FormatWahl w;
  w.Gespeichert = index;
  // Entry 0 of two entries becomes index 1 and code 512, while entry 0 of one or three entries
  // stays index 0 and gets 768.
  w.Code = index == 1 ? 512 : index == 2 ? 256 : 768;
  return w;
}

// Unlike FormatAusEintrag, which falls back to 768, an unknown value gives 0 here.
std::int32_t FormatCodeAusWert(std::int32_t wert) {
  switch (wert) {
    case 0: return 768;
    case 1: return 512;
    case 2: return 256;
    default: return 0;
  }
}

}  // namespace kavro::planner::settings
