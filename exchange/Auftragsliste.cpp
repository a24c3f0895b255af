/*
 * Holds the queue of transfer jobs and keeps its rows, checks and status line consistent.
 * DateienLaden turns the request in Anfrage into rows, after dropping those the new jobs replace;
 * BildNrnPruefen then rechecks the numbers, and StatusAktualisieren recounts the list. Rows are
 * numbered from 1 and a change reaches the window through callbacks that may be empty. After a run
 * StatusNachLauf shows the result, which stays until the list is counted again.
 */
#include "exchange/Auftragsliste.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "common/GeraeteChecks.h"
#include "common/Log.h"
#include "common/PasswortScrambler.h"
#include "common/ZahlenTexte.h"
#include "common/Zeitfunktionen.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "common/texts/TextUebersetzt.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"
#include "exchange/SendenGrund.h"
#include "exchange/SitzungsZugang.h"
#include "exchange/Standardbild.h"
#include "platform/IniFile.h"

namespace kavro::exchange {

namespace {

using common::TObj;
using texts::GetTextSprache;

// Strips spaces and tabs only; a text of nothing else becomes empty, which the checks below treat
// like an empty cell.
std::string ohneRaender(const std::string& text) {
  const auto anfang = text.find_first_not_of(" \t");
  if (anfang == std::string::npos) return {};
  return text.substr(anfang, text.find_last_not_of(" \t") - anfang + 1);
}

std::string endung(const std::string& pfad) { return std::filesystem::path(pfad).extension().string(); }

std::string dateiName(const std::string& pfad) {
  const std::size_t schnitt = pfad.find_last_of("/\\");
  return schnitt == std::string::npos ? pfad : pfad.substr(schnitt + 1);
}

// Uses the key of the user INI when one is loaded, else the standard key. A password that cannot
// be scrambled gives an empty string, like a missing one; only the log entry tells the two apart.
std::string scrambeln(const std::string& passwort) {
  if (passwort.empty()) return {};
  const auto& ini = common::Zustand().iniBenutzer;
  const std::string schluessel = ini ? common::ScramblerSchluessel(*ini) : std::string(common::kStandardSchluessel);
  auto verschluesselt = common::PasswortVerschluesseln(passwort, schluessel);
  if (!verschluesselt) {
    // The reason names the character, never the password.
    common::LogSchreiben("FTP job: the password cannot be stored: " + verschluesselt.error().text);
    return {};
  }
  return verschluesselt.value();
}

// A waiting device update makes way for a new job: the reason its row showed
// goes back to the plan (unless another one waits there), so that the update
// queued again after the run names it. A failed update's row shows its
// failure, which is no reason.
void GrundZurueckgeben(const TObj& o, const std::string& status) {
  std::string& grund = Plan().sSendenGrundCaption;
  if (!o.Fehler && grund.empty()) grund = status;
}

}  // namespace

// One list for the whole program, built on the first call.
Auftragsliste& Auftraege() {
  static Auftragsliste liste;
  return liste;
}

// Blank cells and cells that hold no number both give no value, so comparing the result with a
// number is simply false for them.
std::optional<std::int32_t> NrAusZelle(const std::string& zelle) {
  const std::string t = ohneRaender(zelle);
  if (t.empty()) return std::nullopt;
  const auto nr = common::TextInZahl(t);
  if (!nr) return std::nullopt;
  return nr.value();
}

// An index outside the device list falls back to the device held in oKavro itself. Section 3 gives
// "Geraet3".
std::string GewaehlteGeraeteSektion() {
  const common::KavroZustand& z = common::Zustand();
  const std::int32_t index = z.oKavro.GeraeteIndex;
  const std::int32_t sektion = index >= 0 && static_cast<std::size_t>(index) < z.oGeraete.size()
                                   ? z.oGeraete[static_cast<std::size_t>(index)].Sektion
                                   : z.oKavro.oGeraet.Sektion;
  return "Geraet" + std::to_string(sektion);
}

void Auftragsliste::ZeileMelden(int zeile) const {
  if (ZeileGeaendert) ZeileGeaendert(zeile);
}

// Finds the row by its address, so the report still names the right row after others were deleted;
// a row no longer in the list is not reported.
void Auftragsliste::ZeileMelden(const AuftragsZeile& zeile) const {
  if (const int nr = ZeilenNr(zeile); nr > 0) ZeileMelden(nr);
}

int Auftragsliste::ZeilenNr(const AuftragsZeile& zeile) const {
  for (std::size_t i = 0; i < zeilen_.size(); ++i)
    if (zeilen_[i].get() == &zeile) return static_cast<int>(i) + 1;
  return 0;
}

// Hands out shared ownership: the row stays alive for the holder even when it is deleted from the
// list meanwhile.
std::shared_ptr<AuftragsZeile> Auftragsliste::ZeileHalten(int zeile) const {
  return GueltigeZeile(zeile) ? zeilen_[static_cast<std::size_t>(zeile - 1)] : nullptr;
}

// The rows below move up by one, so row numbers taken before the call no longer fit.
void Auftragsliste::ZeileLoeschen(int zeile) {
  if (!GueltigeZeile(zeile)) return;
  zeilen_.erase(zeilen_.begin() + (zeile - 1));
  if (ZeilenGeaendert) ZeilenGeaendert();
}

// The IDs 0, -2 and -3 have fixed names from the text table; others are looked up in the
// catalogue, and an unknown ID gives an empty name.
std::string Auftragsliste::ordnerName(bool ohneDatei) const {
  if (ohneDatei) return {};
  switch (Anfrage.VerzeichnisID) {
    case 0: return GetTextSprache(893);
    case -2: return GetTextSprache(1963);
    case -3: return GetTextSprache(197);
    default: break;
  }
  const auto ordner = Rufen(Dienste().KatalogVerzeichnisse, "PlanDienste.KatalogVerzeichnisse",
                            std::vector<KatalogVerzeichnis>{});
  for (const KatalogVerzeichnis& v : ordner)
    if (v.VerzeichnisID == Anfrage.VerzeichnisID) return v.Name;
  return {};
}

// Queues one row for each entry of Anfrage.DateiListe and returns the number of the first new row,
// or 0 when none was added. The caller fills Anfrage beforehand; the call writes a newly created
// block's ID and the channel picture's entry back into it.
std::int32_t Auftragsliste::DateienLaden(std::int32_t iNrErsetzen, bool bolStandardBildUebertragen) {
  const common::KavroZustand& z = common::Zustand();
  AuftragsAnfrage& a = Anfrage;
  const bool ohneDatei = a.GeraeteDatenAuftrag || a.ArchivAbgleichAuftrag || a.SlaveAbgleichAuftrag;
  // An archive reconcile may carry GeraeteDatenAuftrag as well, so it has to be excluded here to
  // tell a plain device update.
  const bool geraeteUpdate = a.GeraeteDatenAuftrag && !a.ArchivAbgleichAuftrag;

  // 1. What queues nothing.
  if (z.oKavro.Schreibschutz) return 0;
  // Device data jobs skip both the session check and the clip limit.
  if (!a.GeraeteDatenAuftrag) {
    const bool sitzungOffen = Sitzung() && Sitzung()->SM_Connected();
    if (z.oKavro.Wiederherstellung && !sitzungOffen) return 0;
    // A replacement takes over an existing number and is not held against the limit. The order of
    // the test matters too, as MaxAnzClipsErreicht opens a message box when the limit is reached.
    if (iNrErsetzen == 0 && MaxAnzClipsErreicht()) return 0;
  }
  if (a.ArchivAbgleichAuftrag) {
    if (z.oKavro.Offline) return 0;
    // A single archive reconcile row blocks another one, whatever state it is in.
    for (const auto& zeile : zeilen_)
      if (zeile->Auftrag.ArchivAbgleich) return 0;
  }

  // 2. The main window's transfer panel comes on.
  if (!Rufen(Dienste().TransferPanelAn, "PlanDienste.TransferPanelAn", false))
    Rufen(Dienste().Dateibertragung1Click, "PlanDienste.Dateibertragung1Click");

  // 3. Folder name of the new rows.
  const std::string ordner = ordnerName(ohneDatei);

  // 4. Rows the new jobs replace.
  bool entfernt = false;
  if (!ohneDatei) {
    const std::string nrText = std::to_string(iNrErsetzen);
    // Runs from the end so that erasing a row leaves the indices still to visit unchanged.
    for (std::size_t i = zeilen_.size(); i-- > 0;) {
      const TObj& o = zeilen_[i]->Auftrag;
      const bool update = IstGeraeteUpdate(o) && !o.Erledigt && !o.InArbeit;
      // Only active jobs of the same kind give way: replacing item 12 drops a waiting file job
      // numbered 12 but leaves a logo job with that number alone.
      const bool gleicheNr = iNrErsetzen > 0 && o.Aktiv && (o.LogoAuftrag != 0) == a.LogoAuftrag &&
                             ohneRaender(zeilen_[i]->Zellen[Spalte::Nr]) == nrText;
      if (update || gleicheNr) {
        // Has to come before the erase, as o refers into the row being removed.
        if (update) GrundZurueckgeben(o, zeilen_[i]->Zellen[Spalte::Status]);
        zeilen_.erase(zeilen_.begin() + static_cast<std::ptrdiff_t>(i));
        entfernt = true;
      }
    }
  }
  // One report for all removed rows, made once the loop no longer depends on the list.
  if (entfernt && ZeilenGeaendert) ZeilenGeaendert();

  // 5. The block of the new rows.
  std::string blockName;
  if (a.BlockErstellen) {
    // BlockID 0 asks for a new block. Its ID goes into the request, so the rows below get it, and
    // so does a further call made before the request is reset.
    if (a.BlockID == 0) {
      std::string name;
      a.BlockID = Rufen(Dienste().NeuerBlockERstellen, "PlanDienste.NeuerBlockERstellen", std::int32_t{0}, name);
      blockName = name;
    }
    if (a.BlockID == -1) {
      blockName = GetTextSprache(890);
    } else if (a.BlockID != 0 && blockName.empty()) {
      const auto bloecke = Rufen(Dienste().KatalogBloecke, "PlanDienste.KatalogBloecke", std::vector<KatalogBlock>{});
      for (const KatalogBlock& b : bloecke)
        if (b.BlockID == a.BlockID) blockName = b.Name;
    }
  }

  // 6. One channel-picture job at most.
  if (a.KanalbildAuftrag) {
    for (std::size_t i = 0; i < zeilen_.size(); ++i) {
      TObj& o = zeilen_[i]->Auftrag;
      if (!o.Kanalbild) continue;
      // A channel-picture job already in the list is switched on again instead of adding a second;
      // the return value is still 0 because no row is new.
      o.Senden = o.Aktiv = 1;
      ZeileMelden(static_cast<int>(i) + 1);
      StatusAktualisieren();
      return 0;
    }
    // Replaces whatever the request listed by a single entry, so the loop below adds exactly one
    // row.
    a.DateiListe = {Rufen(Dienste().KanalbildHinweis, "PlanDienste.KanalbildHinweis", std::string())};
  }

  // 7. One row per entry.
  KatalogFtp ftp;
  if (a.FtpAuftrag) ftp = Rufen(Dienste().KatalogFtpVerbindung, "PlanDienste.KatalogFtpVerbindung", KatalogFtp{});
  // Worked out once for all rows. A password the catalogue already holds scrambled is taken as it
  // is, so it is not scrambled twice; jobs other than FTP get none.
  const std::string ftpPasswort = !a.FtpAuftrag                       ? std::string()
                                  : !ftp.PasswortVerschluesselt.empty() ? ftp.PasswortVerschluesselt
                                                                        : scrambeln(ftp.Passwort);
  const int ersteZeile = Anzahl() + 1;
  // A slave reconcile is queued switched off when its device works offline or has
  // "checkslaveabgleich" turned off. Without a loaded device INI it stays on.
  bool senden = true;
  if (a.SlaveAbgleichAuftrag && z.iniKavroDeck) {
    const std::string sektion = "Geraet" + std::to_string(a.SlaveGeraet.Sektion);
    senden = !z.iniKavroDeck->readBool(sektion, "OfflineArbeiten", false) &&
             z.iniKavroDeck->readBool(sektion, "checkslaveabgleich", true);
  }
  for (std::size_t i = 0; i < a.DateiListe.size(); ++i) {
    const std::string& eintrag = a.DateiListe[i];
    AuftragsZeile zeile;
    TObj& o = zeile.Auftrag;
    auto& zellen = zeile.Zellen;
    zellen[Spalte::Quelle] = eintrag;
    if (geraeteUpdate) zellen[Spalte::Status] = Rufen(Dienste().SendenGrundAbholen, "PlanDienste.SendenGrundAbholen", std::string());
    if (ohneDatei) {
      // For a job without a file the entry is a title; cutting a path or an extension off could
      // lose part of it.
      zellen[Spalte::Name] = eintrag;  // a job title keeps all of its text
    } else if (a.MitEndung) {
      zellen[Spalte::Name] = dateiName(eintrag);
    } else {
      zellen[Spalte::Name] = common::DateiNameOhneEndung(eintrag);
      zellen[Spalte::Verzeichnis] = ordner;
      zellen[Spalte::Block] = blockName;
    }
    o.Name = zellen[Spalte::Name];
    o.Senden = a.SlaveAbgleichAuftrag ? static_cast<std::uint8_t>(senden) : 1;
    // Aktiv starts equal to Senden, so a slave row queued switched off is also left out of the
    // number checks and the clip count.
    o.Aktiv = o.Senden;
    o.MitEndung = a.MitEndung;
    o.FtpAuftrag = a.FtpAuftrag;
    o.LogoAuftrag = a.LogoAuftrag;
    o.Kanalbild = a.KanalbildAuftrag;
    o.GeraeteDatenAuftrag = a.GeraeteDatenAuftrag;
    o.ArchivAbgleich = a.ArchivAbgleichAuftrag;
    o.SlaveAbgleich = a.SlaveAbgleichAuftrag;
    // SlaveIndex holds the section number of the device, not its position in a list.
    if (a.SlaveAbgleichAuftrag) o.SlaveIndex = a.SlaveGeraet.Sektion;
    o.StandardBild = bolStandardBildUebertragen;
    o.VerzeichnisID = a.VerzeichnisID;
    o.BlockID = a.BlockID;
    o.Zeilenhoehe = StandardZeilenhoehe;
    if (a.KanalbildAuftrag) {
      // The standing time is counted in frames at 25 per second. Entries that are neither a
      // channel picture nor a picture file leave the time cell empty here.
      zellen[Spalte::Zeit] = common::FramesInZeit(z.oKavro.KanalBildStandzeit, 25);
    } else if (!ohneDatei && common::IstGrafikEndung(endung(eintrag))) {
      o.IstBild = 1;
      zellen[Spalte::Zeit] = common::FramesInZeit(z.oKavro.GrafikStandzeit, 25);
    }
    // Only the first row takes the position in the block and the number to replace; given to
    // several rows, the same number would fail the check for duplicates.
    if (i == 0) {
      o.ZeileInBlock = a.ZeileInBlock;
      if (iNrErsetzen != 0) zellen[Spalte::Nr] = std::to_string(iNrErsetzen);
    }
    if (a.FtpAuftrag) {
      o.FtpHost = ftp.Host;
      o.FtpBenutzer = ftp.Benutzer;
      o.FtpPasswort = ftpPasswort;
      o.FtpPort = ftp.Port;
      o.FtpOrdner = ftp.Ordner;
      // A file of the login folder has no folder part (no empty path segment).
      o.FtpPfad = ftp.Ordner.empty() ? eintrag : ftp.Ordner + "/" + eintrag;
      zellen[Spalte::Quelle] = "ftp://" + ftp.Host + "/" + o.FtpPfad;
    }
    // Each row has its own allocation, so references to a row stay valid while the list grows.
    zeilen_.push_back(std::make_shared<AuftragsZeile>(std::move(zeile)));
  }
  // With an empty DateiListe the count stays below ersteZeile and neither callback for new rows is
  // called.
  const bool hinzugefuegt = Anzahl() >= ersteZeile;
  if (hinzugefuegt && ZeilenGeaendert) ZeilenGeaendert();

  // 8. Numbers checked again, the window follows.
  BildNrnPruefen();
  StatusAktualisieren();
  // Comes last, so the receiver finds the rows already checked and the status line up to date.
  if (hinzugefuegt && Geladen) Geladen(ersteZeile, iNrErsetzen != 0);
  return hinzugefuegt ? ersteZeile : 0;
}

// Puts the request back to its defaults but carries ZeileInBlock over, so the next request goes on
// from the same block position.
void Auftragsliste::UebertragungZuruecksetzen() {
  const std::int32_t zeileInBlock = Anfrage.ZeileInBlock;
  Anfrage = AuftragsAnfrage{};
  Anfrage.ZeileInBlock = zeileInBlock;
  GemeldeteNr = 0;
  GemeldeterName.clear();
}

void Auftragsliste::ListeLeeren() {
  // The rows go first, so the callbacks at the end see an empty list. Of the request only the
  // fields named here are reset; UebertragungZuruecksetzen resets the rest.
  zeilen_.clear();
  Abbrechen = false;
  Anfrage.FtpAuftrag = false;
  Anfrage.VerzeichnisID = 0;
  Anfrage.BlockID = 0;
  Anfrage.ZeileInBlock = 0;
  Anfrage.BlockErstellen = false;
  // The changed tables go with the run's own end (or the plan's close); a
  // teletext change goes only with a device update, F9 or the close, so it
  // stays marked until one of them carried it: an emptied list sent nothing.
  Plan().bDatenGeaendert = false;
  if (ZeilenGeaendert) ZeilenGeaendert();
  StatusAktualisieren();
  if (Geleert) Geleert();
}

// Checks a number cell without changing the row. An empty cell is valid, otherwise the number must
// lie from 1 to 7999 and be free. On failure sError holds the text for the status cell; on success
// it is empty.
bool Auftragsliste::BildNrGueltig(const std::string& sBildNr, int iZeile, std::string& sError) const {
  sError.clear();
  const std::string text = ohneRaender(sBildNr);
  if (text.empty()) return true;
  const auto zahl = common::TextInZahl(text);
  if (!zahl) {
    sError = GetTextSprache(946);
    return false;
  }
  const std::int32_t nr = zahl.value();
  if (nr > 7999) {
    sError = GetTextSprache(952);
    return false;
  }
  if (nr < 1) {
    sError = GetTextSprache(947);
    return false;
  }
  // Replacing lifts only the test for occupied numbers; the range was already checked above.
  if (BildNrErsetzen) return true;
  // An FTP job whose script did not reach the account keeps the number of
  // its placeholder on the device: sent again, it replaces its own item.
  if (GueltigeZeile(iZeile) && EigenerPlatzhalter(Zeile(iZeile).Auftrag, nr)) return true;
  // Logos are numbered apart from the other items: a logo job is compared with other logo jobs
  // only, not with the items on the device.
  const bool logo = GueltigeZeile(iZeile) && Zeile(iZeile).Auftrag.LogoAuftrag;
  bool belegt = !logo && common::IndexAusBildNr(nr) >= 0;
  // Another queued job of the same kind that will take the number.
  for (int z = 1; z <= Anzahl() && !belegt; ++z) {
    if (z == iZeile) continue;
    const AuftragsZeile& andere = Zeile(z);
    // Done and inactive rows claim no number, so a row can take one that stands in a finished row,
    // provided the device does not hold it.
    if (!andere.Auftrag.Aktiv || andere.Auftrag.Erledigt || (andere.Auftrag.LogoAuftrag != 0) != logo) continue;
    belegt = NrAusZelle(andere.Zellen[Spalte::Nr]) == nr;
  }
  if (belegt) {
    sError = GetTextSprache(951);
    return false;
  }
  return true;
}

// Stricter than BildNrGueltig: every other row counts, whatever its kind or state, and the
// catalogue is asked rather than the device. Numbers above 7999 count as used. Row 0 leaves no row
// out.
bool Auftragsliste::NrInBenutzung(std::int32_t nr, int zeile) const {
  if (nr > 7999) return true;
  for (int z = 1; z <= Anzahl(); ++z)
    if (z != zeile && NrAusZelle(Zeile(z).Zellen[Spalte::Nr]) == nr) return true;
  return Rufen(Dienste().KatalogDatenVorhanden, "PlanDienste.KatalogDatenVorhanden", false, nr);
}

// Looks at the specific marks and not at Fehler itself. A row marked with Fehler alone, as
// MarkeSetzen leaves it for a lost connection, is therefore not faulty here and can go out again.
bool Auftragsliste::ZeileFehlerhaft(const common::TObj& a) {
  return !a.Erledigt && (a.FehlerNr || a.FehlerName || a.FehlerDatei || a.FehlerSenden);
}

// Checks one row before it is sent and writes the finding into its status cell. A row number out
// of range or a row not selected passes untouched.
bool Auftragsliste::ZeilePruefen(int zeile) {
  if (!GueltigeZeile(zeile)) return true;
  AuftragsZeile& z = Zeile(zeile);
  TObj& o = z.Auftrag;
  if (!o.Senden) return true;
  z.Zellen[Spalte::Status].clear();
  bool ok = true;
  if (!o.Kanalbild) {
    std::string fehler;
    if (BildNrGueltig(z.Zellen[Spalte::Nr], zeile, fehler)) {
      o.FehlerNr = 0;
      // NrGueltig is set only for a number really entered; an empty cell passes the check without
      // it.
      if (!ohneRaender(z.Zellen[Spalte::Nr]).empty()) o.NrGueltig = 1;
    } else {
      z.Zellen[Spalte::Status] = fehler;
      o.FehlerNr = 1;
      ok = false;
    }
  }
  // Checked after the number, so when both are wrong the status shows the missing name while both
  // marks are set.
  if (ohneRaender(z.Zellen[Spalte::Name]).empty()) {
    z.Zellen[Spalte::Status] = GetTextSprache(948);
    o.FehlerName = 1;
    ok = false;
  }
  // Derived anew from the specific marks, so a FehlerDatei or FehlerSenden left from an earlier
  // send still fails the row.
  o.Fehler = ZeileFehlerhaft(o);
  ZeileMelden(zeile);
  return ok && !o.Fehler;
}

// Goes through all waiting rows because a change in one can free or block the number of another.
// Two active rows with number 12 are both marked; once one is deleted, the next call clears the
// other, unless the device holds item 12.
void Auftragsliste::BildNrnPruefen() {
  for (int zeile = 1; zeile <= Anzahl(); ++zeile) {
    AuftragsZeile& z = Zeile(zeile);
    TObj& o = z.Auftrag;
    if (!o.Aktiv || o.InArbeit || o.Erledigt || !o.Senden || o.Kanalbild) continue;
    std::string fehler;
    if (!BildNrGueltig(z.Zellen[Spalte::Nr], zeile, fehler)) {
      o.FehlerNr = 1;
      // A missing name keeps its text in the status cell; the number's error is then visible only
      // as a mark.
      if (!o.FehlerName) z.Zellen[Spalte::Status] = fehler;
      o.Fehler = 1;
    } else {
      if (o.FehlerNr) {
        o.FehlerNr = 0;
        if (!o.FehlerName) z.Zellen[Spalte::Status].clear();  // the number's text is out of date
      }
      // Fehler is taken back only when no specific mark is left, so a good number does not hide a
      // failed file or send.
      if (!ZeileFehlerhaft(o)) {
        o.Senden = 1;
        o.Fehler = 0;
      }
    }
    ZeileMelden(zeile);
  }
}

// Counts the active, unfinished rows without a number as new items on top of those the device has.
// Shows the warning itself, so a caller only has to stop.
bool Auftragsliste::MaxAnzClipsErreicht() {
  std::int32_t neu = 0;
  for (const auto& z : zeilen_)
    if (z->Auftrag.Aktiv && !z->Auftrag.Erledigt && ohneRaender(z->Zellen[Spalte::Nr]).empty()) ++neu;
  if (!common::ClipGrenzeErreicht(neu)) return false;
  texts::MsgBox(GetTextSprache(161) + " " + std::to_string(common::ClipGrenze) + " " + GetTextSprache(163),
                GetTextSprache(164), texts::kMbIconWarning);
  return true;
}

namespace {

// The title of a job without a file (the device update, the archive
// reconcile, a slave reconcile: "Slave abgleichen \"name\"") in the language
// now chosen, when it is the program's title in either language; nothing
// when the row is no such job or the title is not one the program gave.
std::optional<std::string> AuftragsTitelNeu(const TObj& o, const std::string& titel) {
  int nr = 0;
  if (o.SlaveAbgleich) {
    nr = 445;
  } else if (o.ArchivAbgleich) {
    nr = 2584;
  } else if (o.GeraeteDatenAuftrag) {
    nr = 1862;
  } else {
    return std::nullopt;
  }
  // The title may have been queued under either language, so both are tried against it.
  for (const int offset : {texts::kOffsetDeutsch, texts::kOffsetEnglisch}) {
    const std::string alt = GetTextSprache(nr, offset);
    if (alt.empty()) continue;
    // A slave's title goes on with its name; the others are the text alone.
    const bool passt = o.SlaveAbgleich ? titel.rfind(alt + " ", 0) == 0 : titel == alt;
    // Swaps the leading text and keeps what follows: a slave title keeps its blank and name, and
    // for the other jobs the rest is empty.
    if (passt) return GetTextSprache(nr) + titel.substr(alt.size());
  }
  return std::nullopt;
}

// "(2 fehlerhaft)", red beside the status line; empty without failures.
std::string FehlerZusatz(int fehler) {
  return fehler > 0 ? "(" + std::to_string(fehler) + " " + GetTextSprache(532) + ")" : std::string();
}

}  // namespace

// Recounts the list and discards the last run's result, so a later change of language builds the
// line from the counts. During a run the text is left alone, but StatusGeaendert is still called.
void Auftragsliste::StatusAktualisieren() {
  laufErgebnis_.reset();
  int anstehend = 0;
  int fehlerhaft = 0;
  for (const auto& zeiger : zeilen_) {
    AuftragsZeile& z = *zeiger;
    if (z.Auftrag.Senden && !z.Auftrag.Fehler) ++anstehend;
    if (z.Auftrag.Fehler) {
      ++fehlerhaft;
      // A failed channel picture loses the number in its cell.
      if (z.Auftrag.Kanalbild) z.Zellen[Spalte::Nr].clear();
    }
  }
  Status.AbbrechenAktiv = !zeilen_.empty();
  if (zeilen_.empty()) {
    Status.Text.clear();
    Status.FehlerText.clear();
    Status.FehlerSichtbar = false;
  } else if (!UebertragungLaeuft) {
    // Three selected rows of which one has failed read as "2", text 530, "3", text 531, with the
    // failure count beside them.
    Status.Text = std::to_string(anstehend) + " " + GetTextSprache(530) + " " + std::to_string(Anzahl()) + " " +
                  GetTextSprache(531);
    Status.FehlerSichtbar = fehlerhaft > 0;
    Status.FehlerText = FehlerZusatz(fehlerhaft);
  }
  if (StatusGeaendert) StatusGeaendert();
}

void Auftragsliste::StatusNachLauf(const LaufErgebnis& ergebnis) {
  // Kept so that StatusSpracheNeu can build the same line in another language.
  laufErgebnis_ = ergebnis;
  if (ergebnis.OhneVerbindung)
    Status.Text = GetTextSprache(903) + (ergebnis.Grund.empty() ? "" : " " + ergebnis.Grund);
  else
    Status.Text = std::to_string(ergebnis.Erledigt) + " " + GetTextSprache(ergebnis.Erledigt == 1 ? 492 : 536);
  Status.FehlerSichtbar = ergebnis.Fehler > 0;
  Status.FehlerText = FehlerZusatz(ergebnis.Fehler);
  if (StatusGeaendert) StatusGeaendert();
}

void Auftragsliste::StatusSpracheNeu() {
  // While a run is going on its rows and status line are left alone.
  if (UebertragungLaeuft) return;
  // Rows queued in the former language: a status that is one text and the
  // name the program gave a standard picture follow the language.
  for (int r = 1; r <= Anzahl(); ++r) {
    AuftragsZeile& z = Zeile(r);
    if (z.Auftrag.Erledigt) continue;
    bool geaendert = false;
    // The standard picture's findings and the reason to send.
    std::string& status = z.Zellen[Spalte::Status];
    bool bekannt = false;
    for (const int nr : {2552, 972, 973, SendenGrundNr()}) {
      if (nr == 0 || status.empty()) continue;
      // The current language is tested first: a status already right counts as known and is spared
      // the general translation below. SendenGrundNr may be 0, which is skipped.
      if (status == GetTextSprache(nr)) {
        bekannt = true;
        continue;
      }
      if (status == GetTextSprache(nr, texts::kOffsetDeutsch) || status == GetTextSprache(nr, texts::kOffsetEnglisch)) {
        status = GetTextSprache(nr);
        bekannt = geaendert = true;
      }
    }
    // Any other status that is one text of the table (a reason the play
    // script was marked outdated with) or a reason naming a file or block
    // follows too.
    const int anders = texts::SprachOffset() == texts::kOffsetDeutsch ? texts::kOffsetEnglisch : texts::kOffsetDeutsch;
    // Translates from the other of the two languages into the current one; a text GrundUebersetzt
    // does not recognise stays as it is.
    if (!bekannt) {
      if (auto neu = GrundUebersetzt(status, anders, texts::SprachOffset()); neu && *neu != status) {
        status = *neu;
        geaendert = true;
      }
    }
    if (z.Auftrag.PlayerNr > 0) {
      if (auto name = StandardbildNameNeu(z.Zellen[Spalte::Name], z.Auftrag.PlayerNr);
          name && *name != z.Zellen[Spalte::Name]) {
        z.Zellen[Spalte::Name] = *name;
        // The job's own name has to follow the cell, as both were set to the same text when the
        // row was queued.
        z.Auftrag.Name = *name;
        geaendert = true;
      }
    }
    // A job without a file shows its title as its name and its path.
    for (const int spalte : {Spalte::Name, Spalte::Quelle}) {
      if (auto titel = AuftragsTitelNeu(z.Auftrag, z.Zellen[spalte]); titel && *titel != z.Zellen[spalte]) {
        if (spalte == Spalte::Name) z.Auftrag.Name = *titel;
        z.Zellen[spalte] = *titel;
        geaendert = true;
      }
    }
    if (geaendert) ZeileMelden(r);
  }
  // A stored run result is shown again rather than recounted, since StatusAktualisieren would
  // discard it.
  if (laufErgebnis_)
    StatusNachLauf(*laufErgebnis_);
  else
    StatusAktualisieren();
}

std::vector<std::string> Auftragsliste::AnstehendeDateien() const {
  std::vector<std::string> dateien;
  for (const auto& zeiger : zeilen_) {
    const AuftragsZeile& z = *zeiger;
    const TObj& o = z.Auftrag;
    // Leaves out rows whose source cell is no local path: titles of jobs without a file, the
    // channel picture's entry and FTP addresses. Failed rows are included as long as they are
    // active and not done.
    if (o.Aktiv && !o.Erledigt && !IstOhneDatei(o) && !o.Kanalbild && !o.FtpAuftrag)
      dateien.push_back(z.Zellen[Spalte::Quelle]);
  }
  return dateien;
}

}  // namespace kavro::exchange
