#pragma once
// When the program ends while the open plan cannot reach its device, the
// plan's changes are kept in the device's archive: the tables, the memory
// lists and the play scripts go there under the archive's stamp, which is
// also noted as "not sent" in the archive's "Archiv.ini". The next opening
// of the device takes that plan from the archive (the device holds an older
// one) and queues the device update with the reason "Archiv wurde
// verändert", so the changes reach the device then. Nothing the operator
// changed is lost by ending the program.
#include <filesystem>
#include <string>

namespace kavro::exchange {

// The key of "Archiv.ini" [Archiv] that holds the stamp of kept tables.
inline constexpr const char* kNichtGesendetSchluessel = "NichtGesendet";

// Keeps the open plan's tables in the archive as above while the plan stays
// open: after a change the device already carries out of turn (an item
// deleted from its memory) the tables must not lose it when the program ends
// before its send. A later send that puts the tables into the archive spends
// the mark. False when the plan could not be kept whole.
bool TabellenImArchivBehalten();

// After the device carried out a change out of turn (a file deleted from
// its memory, or from the catalogue and the archive by the memory
// reconcile): the plan counts as changed and its tables are kept in the
// archive at once (TabellenImArchivBehalten), so the change holds however
// the program ends. A slave keeps no tables of its own: nothing is kept.
void AenderungSofortBehalten();

// While a plan opens, the lists the kept tables go with (the logo files on
// the device and in the archive) are not read yet: keeping the tables then
// would write them empty into the archive. Within the opening's part that
// may keep a change, AenderungSofortBehalten only notes it; Nachholen keeps
// it once the lists are read. An opening that ends before that keeps nothing
// (the log says so): its change is then the plan's to send.
class BehaltenAufschub {
 public:
  BehaltenAufschub();
  ~BehaltenAufschub();
  BehaltenAufschub(const BehaltenAufschub&) = delete;
  BehaltenAufschub& operator=(const BehaltenAufschub&) = delete;
  void Nachholen();

 private:
  bool aktiv_ = true;
};

// Keeps the open plan in the archive (see above) and removes the working
// copies as a closed plan's. False when the plan could not be kept whole (no
// archive, a table not written); the working copies then stay.
bool AenderungenImArchivBehalten();

// Opening: the archive's "Archiv.ini" of archivData marks kept tables whose
// stamp is still the date of its "Daten.xml", and the device's own stamp
// (its INI's [Archiv] XMLChanged) is another: the archive holds the newer plan.
bool BehaltenesArchivNeuer(const std::filesystem::path& archivData, const std::string& geraeteStempel);

// Opening from kept tables: every table counts as changed, so the device
// update sends them all.
void BehalteneTabellenMarkieren();

}  // namespace kavro::exchange
