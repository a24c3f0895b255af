/*
 * Finishes a content run that was cut off, from its record and the device's memory list.
 * GeliefertAls decides for each row whether the device has the item, and all three public
 * functions rely on it. InhaltJournalKatalogAnlegen and InhaltJournalStandardbilder prepare the
 * catalogue and the players and belong before InhaltJournalNachholen, which only enters items that
 * have a catalogue record. That last step enters delivered rows into blocks and folders, queues
 * the open ones and reports both. The device's memory list must be loaded before any of them, and
 * none of them changes the record.
 */
#include "exchange/InhaltJournalNachholen.h"

#include "common/GeraeteSpeicherSuche.h"
#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/ClipName.h"
#include "exchange/DatenAusGeraetespeicher.h"
#include "exchange/DateiSendenLauf.h"
#include "exchange/DatenHolenKatalog.h"
#include "exchange/InhaltJournal.h"
#include "exchange/NichtVerdrahtet.h"
#include "exchange/PlanDienste.h"
#include "exchange/PlanZustand.h"

#include <algorithm>
#include <map>

namespace kavro::exchange {

namespace {

constexpr int kTextUnterbrochen = 8966;
constexpr int kTextEingetragen = 8967;
constexpr int kTextEingereiht = 8968;
constexpr int kTextTitel = 8969;
constexpr int kTextOhneEintrag = 8959;
constexpr int kTextNichtEingereiht = 8965;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The blocks of the rows as the opened plan has them: a block the tables
// lack that the record keeps is made again (once, under a new id); one the
// record does not keep is left out, and the log says so.
class Bloecke {
 public:
  explicit Bloecke(std::vector<InhaltJournalBlock> notiert) : notiert_(std::move(notiert)) {}

  // Translates a noted block number into the one to use now. Zero or less passes through
  // unchanged. If block 12 is missing from the tables but noted, and is made again as 31, each
  // later row for 12 gets 31 from the map.
  std::int32_t Fuer(const InhaltJournalZeile& z) {
    if (z.blockID <= 0) return z.blockID;
    if (const auto it = ids_.find(z.blockID); it != ids_.end()) return it->second;
    std::int32_t id = 0;
    common::cBlock block;
    if (block.LadenBlockID(z.blockID)) {
      id = z.blockID;
    } else if (const auto b = std::find_if(notiert_.begin(), notiert_.end(),
                                           [&](const InhaltJournalBlock& n) { return n.blockID == z.blockID; });
               b != notiert_.end()) {
      id = Anlegen(*b);
    }
    if (id == 0)
      common::LogSchreiben("The block " + std::to_string(z.blockID) + " of \"" + z.name +
                           "\" is not in the plan: the item is entered without it");
    // A 0 is remembered as well, so a block that cannot be had is searched and logged once, not
    // for each of its rows.
    ids_[z.blockID] = id;
    return id;
  }

  const std::vector<std::string>& Angelegt() const { return angelegt_; }

 private:
  std::int32_t Anlegen(const InhaltJournalBlock& n) {
    common::cBlock b;
    // The block is stored as a new one, and its number is read from BlockID after saving. Zero or
    // less there means it was not stored, and the caller treats it as a missing block.
    b.Neu = true;
    b.Name = n.name;
    b.Farbe = n.farbe;
    b.Player = n.player;
    b.LogoNr = n.logoNr;
    b.BannerLogoNr = n.bannerLogoNr;
    b.AudioGesetzt = n.audioGesetzt;
    b.Audiokanal = n.audiokanal;
    b.Kennung3 = n.kennung3;
    b.Kennung4 = static_cast<std::uint8_t>(n.kennung4);
    b.Speichern();
    if (b.BlockID <= 0) return 0;
    common::LogSchreiben("The block \"" + n.name + "\" (" + std::to_string(n.blockID) +
                         ") the cut-off run was for was never saved: made again as " + std::to_string(b.BlockID));
    angelegt_.push_back(n.name);
    return b.BlockID;
  }

  std::vector<InhaltJournalBlock> notiert_;
  std::map<std::int32_t, std::int32_t> ids_;
  std::vector<std::string> angelegt_;
};

// The number the row's item has on the device: the one the run saw arrive,
// else the one it was going to when the device holds an item of the row's
// name there (filed while the program died); 0: not delivered.
std::int32_t GeliefertAls(const InhaltJournalZeile& z) {
  // A number seen arriving is final, without a look at the device. A mere target number needs
  // proof: with ziel 57, an item 57 of another name on the device gives 0, and the row counts as
  // not delivered.
  if (z.nummer != 0) return z.nummer;
  if (z.ziel <= 0) return 0;
  std::int32_t index = -1;
  if (!common::BildNrImGeraetespeicherSuchen(z.ziel, index)) return 0;
  const common::DatenArray& e = common::Zustand().Geraetespeicher[static_cast<std::size_t>(index)];
  // Both names go through ClipName, so that they are compared in the same form.
  return ClipName(e.Name) == ClipName(z.name) ? z.ziel : 0;
}

// A delivered item whose archive copy is complete (it is written under a
// temporary name and renamed) is archived, whatever the archive's list,
// which the cut-off run never saved, says.
void ArchivKopieAnerkennen(std::int32_t nr) {
  std::error_code ec;
  bool kopie = false;
  // The copy may lie under either of the two paths ArchivKopie gives; one regular file is enough.
  for (const bool konvertiert : {true, false}) {
    const std::filesystem::path p = ArchivKopie(nr, konvertiert);
    kopie = kopie || (!p.empty() && std::filesystem::is_regular_file(p, ec));
  }
  std::int32_t index = -1;
  // Without a copy, or without an entry on the device to take over, the archive list stays as it
  // is.
  if (!kopie || !common::BildNrImGeraetespeicherSuchen(nr, index)) return;
  common::KavroZustand& z = common::Zustand();
  const common::DatenArray eintrag = z.Geraetespeicher[static_cast<std::size_t>(index)];
  // An entry with this number is overwritten, not added again, so this step makes no second entry
  // for it.
  std::int32_t imArchiv = -1;
  if (common::BildNrSuchen(z.ArchivSpeicher, nr, imArchiv))
    z.ArchivSpeicher[static_cast<std::size_t>(imArchiv)] = eintrag;
  else
    z.ArchivSpeicher.push_back(eintrag);
  ArchivMarkeSetzen(nr, true);
}

// A player's standard-picture row, queued by this opening.
bool StandardbildEingereiht(std::int32_t player) {
  const Auftragsliste& liste = Auftraege();
  // Rows of the transfer list count from 1.
  for (int z = 1; z <= liste.Anzahl(); ++z) {
    const common::TObj& a = liste.Zeile(z).Auftrag;
    if (a.StandardBild && !a.FtpAuftrag && a.PlayerNr == player) return true;
  }
  return false;
}

// With no names the heading is left out too, so the box shows only the groups that occurred.
std::string Liste(int kopf, const std::vector<std::string>& namen) {
  if (namen.empty()) return {};
  std::string s = "\r\n\r\n" + Text(kopf);
  for (const std::string& n : namen) s += "\r\n  " + n;
  return s;
}

// The rows not delivered, queued as the transfer window queues files, each
// run of rows with the same block and folder at once.
void Einreihen(const std::vector<InhaltJournalZeile>& offen, Bloecke& bloecke, InhaltNachgeholt& ergebnis) {
  // Only neighbouring rows are joined, which keeps the run's order: blocks 3, 3, 5, 3 in the same
  // folder make three requests, of two, one and one rows.
  Auftragsliste& liste = Auftraege();
  std::size_t i = 0;
  while (i < offen.size()) {
    std::size_t j = i;
    // The request belongs to the list and is filled in place, so files of the group before must be
    // cleared first.
    liste.UebertragungZuruecksetzen();
    while (j < offen.size() && offen[j].blockID == offen[i].blockID &&
           offen[j].verzeichnisID == offen[i].verzeichnisID) {
      liste.Anfrage.DateiListe.push_back(offen[j].quelle);
      ++j;
    }
    // One look-up serves the whole group, as its rows share the block.
    liste.Anfrage.BlockID = bloecke.Fuer(offen[i]);
    liste.Anfrage.VerzeichnisID = offen[i].verzeichnisID;
    liste.Anfrage.ZeileInBlock = 0;
    const int vorher = liste.Anzahl();
    const std::int32_t erste = liste.DateienLaden(0, false);
    for (std::size_t k = i; k < j; ++k) {
      // New rows are expected behind those already there: with 4 rows before and i = 2, the open
      // row k = 3 is looked for at 4 + 1 + 1 = 6. The source in that row must match before the row
      // is renamed and reported as queued.
      const int zeile = vorher + 1 + static_cast<int>(k - i);
      const bool da = erste > 0 && liste.GueltigeZeile(zeile) &&
                      liste.Zeile(zeile).Zellen[Spalte::Quelle] == offen[k].quelle;
      // The name the operator gave the row, not the file's.
      if (da && !offen[k].name.empty()) {
        liste.Zeile(zeile).Zellen[Spalte::Name] = offen[k].name;
        liste.ZeileMelden(zeile);
      }
      (da ? ergebnis.eingereiht : ergebnis.nichtEingereiht).push_back(offen[k].name);
    }
    i = j;
  }
  // Leaves no half-used request behind for the next user of the list.
  liste.UebertragungZuruecksetzen();
}

}  // namespace

void InhaltJournalKatalogAnlegen() {
  const common::KavroZustand& zustand = common::Zustand();
  for (const InhaltJournalZeile& z : InhaltJournalLesen(InhaltJournalDatei())) {
    const std::int32_t nr = GeliefertAls(z);
    std::int32_t index = -1;
    // The index is valid only after a successful search, and the device's entry is the source for
    // the new record, so a row without one is skipped.
    if (nr <= 0 || !common::BildNrImGeraetespeicherSuchen(nr, index)) continue;
    // An existing record is left untouched, which also makes a second call harmless for it.
    if (common::cDaten daten; daten.LadenDatenID(nr)) continue;
    const common::DatenArray& eintrag = zustand.Geraetespeicher[static_cast<std::size_t>(index)];
    // Logged only when the record was made under the device's own number.
    if (DatenAusGeraetespeicherAnlegen(GeraeteEintrag(eintrag)) == nr)
      common::LogSchreiben("\"" + z.name + "\" (" + std::to_string(nr) +
                           "), delivered by the cut-off run, got its catalogue record from the device's memory");
  }
}

void InhaltJournalStandardbilder() {
  auto& player = common::Zustand().Player;
  for (const InhaltJournalZeile& z : InhaltJournalLesen(InhaltJournalDatei())) {
    // Players count from 1 and the vector from 0, so player 1 is element 0. Content rows (player
    // 0) and players this device does not have are skipped.
    if (z.player <= 0 || static_cast<std::size_t>(z.player) > player.size()) continue;
    const std::int32_t nr = GeliefertAls(z);
    std::int32_t index = -1;
    // Even a number the run saw arrive is set only while the device still lists the item.
    if (nr > 0 && common::BildNrImGeraetespeicherSuchen(nr, index))
      player[static_cast<std::size_t>(z.player - 1)].Standardbild = nr;
  }
}

InhaltNachgeholt InhaltJournalNachholen() {
  InhaltNachgeholt ergebnis;
  const std::filesystem::path datei = InhaltJournalDatei();
  const std::vector<InhaltJournalZeile> zeilen = InhaltJournalLesen(datei);
  // Without rows there is nothing to tell: no log line, no box, and the plan is not marked.
  if (zeilen.empty()) return ergebnis;
  // One object for the whole take-up, so that delivered and queued rows of a lost block end up in
  // the same new block.
  Bloecke bloecke(InhaltJournalBloeckeLesen(datei));

  // Delivered: into their blocks in the run's order, each after the one
  // before it of the same block.
  AuftragsLauf lauf(Auftraege());
  // Keyed by the block number in use now, not the noted one.
  std::map<std::int32_t, std::int32_t> letzteZeile;
  std::vector<InhaltJournalZeile> offen;
  for (const InhaltJournalZeile& z : zeilen) {
    const std::int32_t nr = GeliefertAls(z);
    if (nr == 0) {
      // Content rows wait until the delivered ones are entered. A standard picture never joins
      // them: it is only looked for among the jobs already in the list, as queuing it here would
      // send it twice.
      if (z.player <= 0) {
        offen.push_back(z);
      } else if (StandardbildEingereiht(z.player)) {
        // The opening queued the standard picture the device still lacks.
        ergebnis.eingereiht.push_back(z.name);
      }
      continue;
    }
    if (nr != z.nummer)
      common::LogSchreiben("\"" + z.name + "\" was filed by the device as " + std::to_string(nr) +
                           " while the program that sent it ended: taken up, not sent again");
    common::cDaten daten;
    // Checked before the block look-up, so a row that cannot be entered does not cause a block to
    // be made.
    if (!daten.LadenDatenID(nr)) {
      ergebnis.ohneEintrag.push_back(z.name);
      continue;
    }
    const std::int32_t blockID = bloecke.Fuer(z);
    // The reference points into the map, so each block has its own row position, which begins at 0
    // with its first delivered item.
    std::int32_t& zeileInBlock = letzteZeile[blockID];
    lauf.DateiSendenEnde(nr, false, false, z.verzeichnisID, zeileInBlock, blockID);
    ArchivKopieAnerkennen(nr);
    // A standard picture is also handed to its player, besides being entered like other items.
    if (z.player > 0) Rufen(Dienste().StandardLogoSetzen, "StandardLogoSetzen", nr, z.player);
    ergebnis.eingetragen.push_back(z.name);
  }
  Einreihen(offen, bloecke, ergebnis);

  std::string log = "A content run to device " + std::to_string(common::Zustand().oKavro.KundenNr) +
                    " was cut off: " + std::to_string(ergebnis.eingetragen.size()) + " delivered item(s) entered, " +
                    std::to_string(ergebnis.eingereiht.size()) + " job(s) queued again";
  for (const std::string& n : ergebnis.ohneEintrag) log += "; no catalogue record: " + n;
  for (const std::string& n : ergebnis.nichtEingereiht) log += "; not queued: " + n;
  common::LogSchreiben(log);

  // Queued jobs alone do not mark the plan here; delivered items do, including those without a
  // catalogue record.
  if (!ergebnis.eingetragen.empty() || !ergebnis.ohneEintrag.empty())
    Plan().SendenNoetig(Text(kTextTitel));
  texts::MsgBox(Text(kTextUnterbrochen) + Liste(kTextEingetragen, ergebnis.eingetragen) +
                    Liste(kTextOhneEintrag, ergebnis.ohneEintrag) + Liste(kTextEingereiht, ergebnis.eingereiht) +
                    Liste(kTextNichtEingereiht, ergebnis.nichtEingereiht),
                Text(kTextTitel), texts::kMbOk | texts::kMbIconWarning);
  return ergebnis;
}

}  // namespace kavro::exchange
