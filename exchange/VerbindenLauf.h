#pragma once
// One run of VerbindenPublic, in its steps: the link and the device check
// (Verbinden.cpp), then the INI exchange, the players and the device-in-use
// lock (VerbindenSperre.cpp).
#include "exchange/GeraeteSpieler.h"
#include "exchange/SitzungsAnzeige.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::common {
struct KavroGeraet;
}

namespace kavro::exchange {

// The device-in-use lock a connect took, from the connect to the disconnect:
// what the device's INI and the archive's copy of it were before the lock
// went into them (nothing where there was none, or where the device's own
// was not read).
struct GenommeneSperre {
  bool genommen = false;
  std::optional<std::string> geraeteIni;
  std::optional<std::string> archivIni;
};
GenommeneSperre& SperreDiesesConnects();

class VerbindenLauf {
 public:
  VerbindenLauf(bool erstVerbindung, bool meldungAnzeigen, SitzungsAnzeige& anzeige, bool meldungErzwingen,
                bool schreibschutzKnopf, bool pruefen);
  bool Ausfuehren();
  // A device held by another PC or program makes the run give way at once:
  // no question, no second call, no log line (the status poll's connect).
  void GehaltenWeichen() { gehaltenWeichen_ = true; }
  // The run gave way to a holder of the device (with GehaltenWeichen).
  bool Gehalten() const { return gehalten_; }

 private:
  // Steps 3 to 5: address, names, the link with the force question.
  bool AdresseFinden();
  void LinkOeffnen();
  void OhneGeraetWeiter(bool meldungZeigen);
  // Step 6: a full session without the device.
  void OfflineGeraet();
  // Step 7: the device check; false when the device cannot be used.
  bool GeraetPruefen();
  bool GeraetAbweisen(const std::string& grund);
  // Step 9: the INI exchange and the players.
  void DateienAustauschen();
  void GeraeteIniGelesen(const std::filesystem::path& x);
  void SpielerAufstellen();
  // Steps 10 and 11; false when the call ends here.
  bool SperrePruefen(bool& fertig);
  // Steps 12 to 15.
  void SitzungEinrichten();
  bool Ergebnis();

  std::filesystem::path Datei(const std::string& name) const;
  std::string Nummer() const;
  void FehlerBox();

  bool erstVerbindung_;
  bool meldungAnzeigen_;
  SitzungsAnzeige& anzeige_;
  bool meldungErzwingen_;
  bool schreibschutzKnopf_;
  bool pruefen_;
  common::KavroGeraet& k_;
  std::string computer_;
  std::string benutzer_;
  // The play status: state words of the players and the reply itself.
  std::vector<std::uint16_t> zustaende_;
  // The players of the open plan as the session left them when this connect
  // began (the device check sets them up anew from the device).
  std::vector<common::RPlayer> sitzungsPlayer_;
  std::vector<std::uint8_t> status_;
  // This connect keeps the session's copy of the device INI (it took what
  // the device holds, with the session's own changes over it).
  bool sitzungsKopie_ = false;
  // The device's own INI as this connect read it from the device.
  std::optional<std::string> geraeteIniGelesen_;
  // The device of an open plan did not answer: the call fails instead of
  // switching to working without the device.
  bool nichtErreichbar_ = false;
  bool gehaltenWeichen_ = false;
  bool gehalten_ = false;
};

}  // namespace kavro::exchange
