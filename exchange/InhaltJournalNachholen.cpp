#include "exchange/InhaltJournalNachholen.h"

#include "common/Log.h"
#include "common/Records.h"
#include "common/cBlock.h"
#include "common/cDaten.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/AuftragsLauf.h"
#include "exchange/Auftragsliste.h"
#include "exchange/InhaltJournal.h"
#include "exchange/PlanZustand.h"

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

// The block a row was for, when the plan still has it (one the killed session
// made went with its tables): 0 otherwise, and the log says so.
std::int32_t BlockNochDa(const InhaltJournalZeile& z) {
  if (z.blockID <= 0) return z.blockID;
  common::cBlock block;
  if (block.LadenBlockID(z.blockID)) return z.blockID;
  common::LogSchreiben("The block " + std::to_string(z.blockID) + " of \"" + z.name +
                       "\" is not in the plan: the item is entered without it");
  return 0;
}

std::string Liste(int kopf, const std::vector<std::string>& namen) {
  if (namen.empty()) return {};
  std::string s = "\r\n\r\n" + Text(kopf);
  for (const std::string& n : namen) s += "\r\n  " + n;
  return s;
}

// The rows not delivered, queued as the transfer window queues files, each
// run of rows with the same block and folder at once.
void Einreihen(const std::vector<InhaltJournalZeile>& offen, InhaltNachgeholt& ergebnis) {
  Auftragsliste& liste = Auftraege();
  std::size_t i = 0;
  while (i < offen.size()) {
    std::size_t j = i;
    liste.UebertragungZuruecksetzen();
    while (j < offen.size() && offen[j].blockID == offen[i].blockID &&
           offen[j].verzeichnisID == offen[i].verzeichnisID) {
      liste.Anfrage.DateiListe.push_back(offen[j].quelle);
      ++j;
    }
    liste.Anfrage.BlockID = BlockNochDa(offen[i]);
    liste.Anfrage.VerzeichnisID = offen[i].verzeichnisID;
    liste.Anfrage.ZeileInBlock = 0;
    const int vorher = liste.Anzahl();
    const std::int32_t erste = liste.DateienLaden(0, false);
    for (std::size_t k = i; k < j; ++k) {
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
  liste.UebertragungZuruecksetzen();
}

}  // namespace

InhaltNachgeholt InhaltJournalNachholen() {
  InhaltNachgeholt ergebnis;
  const std::vector<InhaltJournalZeile> zeilen = InhaltJournalLesen(InhaltJournalDatei());
  if (zeilen.empty()) return ergebnis;

  // Delivered: into their blocks in the run's order, each after the one
  // before it of the same block.
  AuftragsLauf lauf(Auftraege());
  std::map<std::int32_t, std::int32_t> letzteZeile;
  std::vector<InhaltJournalZeile> offen;
  for (const InhaltJournalZeile& z : zeilen) {
    if (z.nummer == 0) {
      offen.push_back(z);
      continue;
    }
    common::cDaten daten;
    if (!daten.LadenDatenID(z.nummer)) {
      ergebnis.ohneEintrag.push_back(z.name);
      continue;
    }
    const std::int32_t blockID = BlockNochDa(z);
    std::int32_t& zeileInBlock = letzteZeile[blockID];
    lauf.DateiSendenEnde(z.nummer, false, false, z.verzeichnisID, zeileInBlock, blockID);
    ergebnis.eingetragen.push_back(z.name);
  }
  Einreihen(offen, ergebnis);

  std::string log = "A content run to device " + std::to_string(common::Zustand().oKavro.KundenNr) +
                    " was cut off: " + std::to_string(ergebnis.eingetragen.size()) + " delivered item(s) entered, " +
                    std::to_string(ergebnis.eingereiht.size()) + " job(s) queued again";
  for (const std::string& n : ergebnis.ohneEintrag) log += "; no catalogue record: " + n;
  for (const std::string& n : ergebnis.nichtEingereiht) log += "; not queued: " + n;
  common::LogSchreiben(log);

  if (!ergebnis.eingetragen.empty() || !ergebnis.ohneEintrag.empty())
    Plan().SendenNoetig(Text(kTextTitel));
  texts::MsgBox(Text(kTextUnterbrochen) + Liste(kTextEingetragen, ergebnis.eingetragen) +
                    Liste(kTextOhneEintrag, ergebnis.ohneEintrag) + Liste(kTextEingereiht, ergebnis.eingereiht) +
                    Liste(kTextNichtEingereiht, ergebnis.nichtEingereiht),
                Text(kTextTitel), texts::kMbOk | texts::kMbIconWarning);
  return ergebnis;
}

}  // namespace kavro::exchange
