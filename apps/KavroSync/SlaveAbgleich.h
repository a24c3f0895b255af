#pragma once
// The slave reconcile: a slave device is brought into step with its master's
// archive (the master itself is not contacted). Always: the play scripts of
// the slave's players (without AllesAbgleichen) and the PlaySCRDat1= file.
// With AllesAbgleichen also the clock, surplus and renamed clips, missing
// clips, logos, encoder settings, EPG, teletext settings with the load file
// and the editorial data. The error result counts the failed steps, or holds
// 1020 (link lost) or 3008 (master or slave unusable).
#include "apps/KavroSync/AbgleichPhasen.h"
#include "apps/KavroSync/MasterDienste.h"

#include "common/Records.h"
#include "exchange/DateiSendenStatus.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kavro::common {
class TDataSets;
struct DatenArray;
}  // namespace kavro::common

namespace kavro::kavrosync {

// An EPG line for the slave: the text before the first comma (the master's
// number) becomes the slave's number; a line without a comma stays as it is.
std::string EpgZeileFuerSlave(std::string_view zeile, std::int32_t iSlave);
// The clock shift of [Geraet<n>] ZeitVariable: seconds -59..59; anything
// else (75, not a number) keeps the PC time.
std::chrono::seconds ZeitVerschiebung(std::string_view zeitVariable);
// Whether a failed send of an archive copy is tried again after attempt
// `versuch`: three attempts at most; a refusal (kind 2), a missing source
// (kind 7) and the operator's abort end them at once.
// What the clean-up does with a slave entry, given the first master entry of
// its number (none: the master lacks it). A rename keeps the file.
enum class AufraeumAktion { Behalten, Umbenennen, Ersetzen, Loeschen };
// Whether the slave's copy has another size than the master's: a copy cut
// short or of another version under the same name, frames and number. The
// two lists count kibibytes by different roundings (the device by its
// sectors, the archive by the bytes sent), so a difference counts only
// beyond 2 KiB and 2 %; a size of 0 is unknown and never differs.
bool GroesseAnders(const common::DatenArray& master, const common::DatenArray& slave);
// The master's sizes in the device's form, as the master device's own list
// in its archive ("Geraetespeicher.txt") gives them: the archive list may
// hold the archive files' sizes, which a copy on a device never has. An
// entry that list lacks, or holds under another name or file number, gets
// 0 (unknown): its copies are never judged by their size.
void MasterGroessen(common::PDatenArray& master, const std::filesystem::path& geraeteListe);
AufraeumAktion AufraeumenEntscheiden(const common::DatenArray& slave, const common::DatenArray* master);
bool NochEinVersuch(exchange::TDateiUebertragenError art, int versuch, bool abbruch);

class SlaveAbgleich {
 public:
  explicit SlaveAbgleich(MasterDienste dienste = StandardMasterDienste());
  ~SlaveAbgleich();
  SlaveAbgleich(const SlaveAbgleich&) = delete;
  SlaveAbgleich& operator=(const SlaveAbgleich&) = delete;

  bool SlaveAbgleichen(AbgleichenLauf& lauf, std::int32_t& iFehler);
  void Verdrahten(AbgleichPhasen& phasen);

 private:
  struct Lauf;
  void Ablauf(Lauf& l);
  void Gestoppt(Lauf& l);
  bool MasterLesen(Lauf& l);
  bool SlaveVerbinden(Lauf& l);
  void UhrStellen(Lauf& l);
  bool SlaveListeHolen(Lauf& l);
  void FehlendeSenden(Lauf& l);
  void AufraeumenDurchgang(Lauf& l);
  // One archive copy to the slave through the content send, with its attempts.
  struct Sendung {
    bool ok = false;
    int versuch = 0;          // the attempt that succeeded
    std::int64_t frames = 0;  // the count the transfer measured
  };
  // fehlerZeile writes the run line of a failed attempt; abbruchText ends the
  // attempts when the operator aborted.
  Sendung ArchivSenden(Lauf& l, const common::DatenArray& m, bool ersetzen,
                       const std::function<void(int versuch, const std::string& fehler)>& fehlerZeile,
                       int abbruchText);
  void NopRegel(Lauf& l);
  void PlanDurchgang(Lauf& l);
  void PlanKandidat(Lauf& l, std::int32_t n, int durchgang, std::int32_t eintrag);
  void DauerPruefen(Lauf& l, common::DatenArray& m, std::int64_t frames);
  void Logos(Lauf& l);
  void Spielplaene(Lauf& l);
  void PlaySCRDat1(Lauf& l);
  void AllesUebertragen(Lauf& l);
  bool RedaktionsDatenSenden(Lauf& l);
  static std::optional<std::string> IniUnvollstaendig(const std::filesystem::path& ini, const Lauf& l);

  MasterDienste dienste_;
  std::unique_ptr<common::TDataSets> form_;
  std::string dataUserBasis_;
};

}  // namespace kavro::kavrosync
