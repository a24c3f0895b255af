#include "planner/settings/Freigaben.h"

#include "common/FirmwareGrenzen.h"

namespace kavro::planner::settings {

Freigaben FreigabenBestimmen(const FreigabeLage& l) {
  Freigaben f;
  // What the device's own record decides.
  f.SendeplanSeite = l.SendeplanBearbeiten;
  f.Bild = l.SendeplanBearbeiten;
  f.Kanalbild = false;  // enabled and then disabled again for any device
  f.Bearbeiten = !l.PlanOffen;
  f.Archiv = !l.PlanOffen;
  const bool antwort = l.PlanOffen && l.OffenesGeraet && l.SitzungClustergroesse != 0;
  f.Undo = (antwort ? l.SitzungClustergroesse : l.Clustergroesse) == 16;
  f.Stammdaten = true;
  f.UhrSetzen = !l.Virtuell;
  f.Liste = !l.PlanOffen;
  const bool ohneBearbeiten = l.DevCode == 211;
  f.BearbeitenSichtbar = !ohneBearbeiten;
  f.DatenaustauschSichtbar = !ohneBearbeiten;

  if (l.PlanOffen && l.OffenesGeraet) {
    // The open device: the session decides.
    f.Kanalbild = l.SitzungSendeplanBearbeiten && l.NimmtPlandatenAn && l.SitzungVideotextBearbeiten &&
                  l.ExternerZugriff == 0 && l.DevCode != 211;
    f.Bearbeiten = false;
    f.Archiv = false;
    f.Encoder = l.EncoderGefuellt;
    f.Standardbild = true;
    f.Epg = l.ControlerArt == 14 && l.ExternerZugriff == 0;
    f.VideotextSeite = l.VideotextBearbeiten && !l.Slave;
    f.NitSeite = common::IstMehrPlayerGeraet(l.DevCode);
    f.Datenaustausch = true;
    f.DatenaustauschVideotext = false;
    f.Stammdaten = false;
    f.StandardbildKnopf = l.SitzungSendeplanBearbeiten && l.NimmtPlandatenAn;
    f.Abgleich = l.SitzungSendeplanBearbeiten && !l.Slave && l.NimmtPlandatenAn;
    f.AbgleichErzwungen = l.ExternerZugriff != 0;
    f.UhrSetzen = true;
    f.FreierSpeicher = !l.Virtuell;
    f.NitAdresse = true;
    f.VideotextPanel = l.SitzungVideotextBearbeiten;
    f.TafelAnzahl = f.VideotextPanel && l.TafelAnzahlWaehlbar;
    f.Flof = f.VideotextPanel && l.Flof;
    f.TafelDatumZeit = f.VideotextPanel && l.TafelDatumZeitMoeglich;
  } else if (l.PlanOffen) {
    // Another device while a plan is open: its clock and memory stay alone.
    f.VideotextLeeren = true;
    f.FreierSpeicher = false;
    f.UhrSetzen = false;
  } else {
    // A virtual device has no clock to set, as its box leaves it.
    f.FreierSpeicher = !l.Virtuell;
    f.UhrSetzen = !l.Virtuell;
    if (!l.Wiederherstellung) {
      f.VideotextLeeren = true;
      f.GeraeteTyp = l.Virtuell;
    }
  }
  return f;
}

}  // namespace kavro::planner::settings
