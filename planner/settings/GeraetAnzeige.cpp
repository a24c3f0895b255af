/*
 * Supplies plain data for the device page: two functions work only from their arguments and the
 * text table, the third hands out a fixed list.
 */
#include "planner/settings/GeraetAnzeige.h"

#include "common/texts/Sprache.h"
#include "planner/settings/EinstellungsTexte.h"

namespace kavro::planner::settings {

std::string FirmwareText(std::int32_t firmware) {
  if (firmware == 0) return {};
  const std::string ziffern = std::to_string(firmware);
  // Cuts by position: 428 gives "4.28", a fourth digit is dropped, and a single digit keeps a bare
  // point ("5.").
  return ziffern.substr(0, 1) + "." + ziffern.substr(1, 2);
}

MasterWahl MasterAuswahl(const std::vector<common::RGeraet>& geraete, std::int32_t eigeneSektion,
                         std::int32_t masterDevice) {
  MasterWahl w;
  // The -1 keeps both lists the same length, so an item's index also finds its section.
  w.Eintraege.push_back("-");
  w.Sektionen.push_back(-1);
  const std::string nr = texts::GetTextSprache(kTextNr);
  for (const common::RGeraet& g : geraete) {
    if (!g.Master || g.Slave || g.Sektion == eigeneSektion) continue;
    // Read before the push, the size is the index this entry is about to get; without a match the
    // index stays 0.
    if (g.Sektion == masterDevice) w.Index = static_cast<int>(w.Eintraege.size());
    w.Eintraege.push_back(g.Name + " " + nr + " " + std::to_string(g.Nr));
    w.Sektionen.push_back(g.Sektion);
  }
  return w;
}

const std::vector<TabSchritt>& TabFolge() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<TabSchritt> folge = {
      {"edtName", "edtNr"},
      {"edtNr", "optIPAuto"},
      {"optIPAuto", "optIP"},
      {"optIP", "edtIP"},
      {"edtIP", "edtTimeOut"},
      {"edtTimeOut", "cmbPort"},
      {"cmbPort", "chkVirtuell"},
      {"cmbVTMaxTafeln", "chkVTFLOF"},
      {"chkVTFLOF", "edtVTKopfzeile"},
      {"edtVTKopfzeile", "edtVTSenderkennung"},
      {"edtVTSenderkennung", "edtVTStandzeit"},
      {"edtVTStandzeit", "edtVTMischformel"},
      {"lstVTMischformel", "optTafelDatumSenden"},
      {"optTafelDatumSenden", "cmbVTMaxTafeln"},
      {"optTafeldatumIgnorieren", "cmbVTMaxTafeln"},
      {"edtTafelDatumZeit", "cmbVTMaxTafeln"},
      {"optTafelDatumCoder", "edtTafelDatumZeit"},
  };
  return folge;
}

}  // namespace kavro::planner::settings
