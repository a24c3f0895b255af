#pragma once
// Carries out or lists one reconcile action (AktionDurchfuehren): send an
// archive file to the device, delete a clip on the device or in the archive
// with its catalogue item, send or delete a logo, make a blind catalogue
// item, or bring the teletext mixing formula of device and archive into
// line. Listing only appends a grid row and touches nothing. Every step that
// needs the device does nothing while no connection is open. Each outcome is
// a run line; each failed step adds one to the caller's failure count.
#include "apps/KavroSync/AbgleichAktion.h"
#include "apps/KavroSync/AbgleichenSenke.h"
#include "apps/KavroSync/MasterDienste.h"
#include "apps/KavroSync/SyncZeilen.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::kavrosync {

// The parts of a mixing formula ("+"-joined page-file names, possibly in
// single or double quotes); blanks around a part are dropped, empty parts too.
std::vector<std::string> MischformelTeile(std::string_view formel);
// A part names a page file only when it is a bare name: not empty, no "/",
// "\", "..", and no control characters.
bool MischformelTeilGueltig(std::string_view teil);

class AbgleichAktionen {
 public:
  AbgleichAktionen(AbgleichenSenke& senke, const SyncZeilen& zeilen, AbgleichGrid& grid, MasterDienste dienste,
                   std::int32_t iMaster);

  // false only when a catalogue item could not be deleted after its device
  // file was deleted; true otherwise.
  bool AktionDurchfuehren(std::int32_t iBildNR, bool bAktualisieren, const std::string& sName,
                          const std::filesystem::path& sDatei, const std::string& sText, TAktion oAktion,
                          TAuswahl oAuswahl, bool bGrafik, bool& bInSendeplan, std::int32_t& iFehler);

  const MasterDienste& Dienste() const { return dienste_; }

 private:
  void Status(const std::string& text);
  void Zeile(const std::string& text);
  void Uebernehmen(std::int32_t n, const std::string& sName, const std::filesystem::path& sDatei, bool bGrafik,
                   std::int32_t& iFehler);
  void ArchivDateiLoeschen(std::int32_t n, bool& bInSendeplan);
  void LogoLoeschen(const std::string& sName, std::int32_t& iFehler);
  void LogoSenden(std::int32_t n, std::int32_t& iFehler);
  void Mischformel(TAuswahl oAuswahl, std::int32_t& iFehler);
  void MischformelAusArchiv(const std::vector<std::string>& geraet, const std::vector<std::string>& archiv,
                            std::int32_t& iFehler);
  void MischformelVomGeraet(const std::vector<std::string>& geraet, const std::vector<std::string>& archiv,
                            std::int32_t& iFehler);
  // Keeps the good parts; each refused one is a run line and a failure.
  std::vector<std::string> GueltigeTeile(const std::vector<std::string>& teile, std::int32_t& iFehler);
  std::filesystem::path ArchivIni() const;
  void BlindDatei(std::int32_t n, const std::string& sName);
  bool ClipLoeschen(std::int32_t n, bool& bInSendeplan, std::int32_t& iFehler);
  // Takes n out of the archive's memory list file.
  void ArchivListeOhne(std::int32_t n);
  void LogoUpdatedAbgleichen();

  AbgleichenSenke& senke_;
  const SyncZeilen& zeilen_;
  AbgleichGrid& grid_;
  MasterDienste dienste_;
  std::int32_t iMaster_;
  bool logosGeaendert_ = false;
};

}  // namespace kavro::kavrosync
