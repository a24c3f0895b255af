/*
 * Swaps the hooks of planner::Hauptfenster() for lambdas that log a call with its arguments and,
 * where the caller expects a value, answer from a public field the test can set. The constructor
 * saves the whole table first and the destructor puts it back, so the swap lasts as long as the
 * object. Some hooks go beyond logging: they add or delete rows in the plan table, check a time
 * slot, or keep text for a later read. The lambdas hold this object's address, so a hook copied
 * out of the table must not be called once the object is gone.
 */
#include "support/plandienste/HauptfensterFake.h"

#include <algorithm>

#include "common/cBlock.h"

namespace kavro::test {

// vorher_ is copied in the initializer list, before the body sets the first hook. Copied any
// later, it would hold this object's own lambdas, and the destructor would put those back.
HauptfensterFake::HauptfensterFake() : vorher_(planner::Hauptfenster()) {
  planner::HauptfensterDienste& h = planner::Hauptfenster();
  h.GeraeteListeAnzeigen = [this] { protokoll.merken("GeraeteListeAnzeigen"); };
  h.GeraeteAuswahlSetzen = [this](int index) { protokoll.merken("GeraeteAuswahlSetzen", index); };
  h.cmbKundenNrChange = [this] { protokoll.merken("cmbKundenNrChange"); };
  h.DatenHolen = [this] { protokoll.merken("DatenHolen"); };
  h.VirtuellChange = [this] { protokoll.merken("VirtuellChange"); };
  h.MenuesFreigeben = [this](bool frei) { protokoll.merken("MenuesFreigeben", frei); };
  h.SprachEinstellung = [this](int offset) { protokoll.merken("SprachEinstellung", offset); };
  h.FarbenLaden = [this](bool lesen) { protokoll.merken("FarbenLaden", lesen); };
  h.MarkeEinstellen = [this](std::int32_t farbe, std::int32_t groesse) {
    protokoll.merken("MarkeEinstellen", farbe, groesse);
  };
  h.HilfslinieSetzen = [this](std::int32_t farbe, std::int32_t hoehe) {
    protokoll.merken("HilfslinieSetzen", farbe, hoehe);
  };
  // The log gets only the number of blocks; the lists themselves go to hilfslinie, one element per
  // call. Calls with 2 blocks and then none leave two elements there, the second one empty.
  h.BloeckeAnHilfsLinieInsert = [this](const std::vector<planner::HilfslinienEintrag>& bloecke) {
    protokoll.merken("BloeckeAnHilfsLinieInsert", static_cast<int>(bloecke.size()));
    hilfslinie.push_back(bloecke);
  };
  h.UndoAnzahlSetzen = [this](std::int32_t anzahl) { protokoll.merken("UndoAnzahlSetzen", anzahl); };
  h.oKavroZuruecksetzen = [this] { protokoll.merken("oKavroZuruecksetzen"); };
  // Queries are logged like commands, so a test that compares the whole log has to expect them.
  // The field is read when the hook runs, so a new value counts from the next call on.
  h.SendeplanVerfuegbar = [this] {
    protokoll.merken("SendeplanVerfuegbar");
    return sendeplanVerfuegbar;
  };
  h.CreateEPG = [this] {
    protokoll.merken("CreateEPG");
    return createEPG;
  };
  h.WochenplanWahl = [this] {
    protokoll.merken("WochenplanWahl");
    return wochenplan;
  };
  h.BlockKatalogAngezeigt = [this] {
    protokoll.merken("BlockKatalogAngezeigt");
    return blockKatalog;
  };
  h.DateiKatalogAngezeigt = [this] {
    protokoll.merken("DateiKatalogAngezeigt");
    return dateiKatalog;
  };
  h.Farben = [this] {
    protokoll.merken("Farben");
    return farben;
  };
  h.AudioListeLaden = [this] { protokoll.merken("AudioListeLaden"); };
  h.Verbinden = [this] {
    protokoll.merken("Verbinden");
    return verbinden;
  };
  // Shares its answer with Verbinden, so a test cannot let one succeed and the other fail; the log
  // shows which of them was called.
  h.PlanVerbinden = [this] {
    protokoll.merken("PlanVerbinden");
    return verbinden;
  };
  h.Trennen = [this] { protokoll.merken("Trennen"); };
  h.SendeListeErstellen = [this](const std::string& instant) {
    protokoll.merken("SendeListeErstellen", instant);
    return sendeListeErstellt;
  };
  h.GeraetespeicherVergleichen = [this] {
    protokoll.merken("GeraetespeicherVergleichen");
    return speicherVergleich;
  };
  h.DatenHolenFreigeben = [this] { protokoll.merken("DatenHolenFreigeben"); };
  h.NachResetAktualisieren = [this] { protokoll.merken("NachResetAktualisieren"); };
  h.menDatenSichernClick = [this] { protokoll.merken("menDatenSichernClick"); };
  h.menDatenWiederherstellenClick = [this] { protokoll.merken("menDatenWiederherstellenClick"); };
  // Not logged, only stored. With the initial four panels, 0 to 3 are kept, while -1 or 4 is
  // dropped without a sign. The check for negative numbers has to precede the cast, which would
  // turn -1 into a huge index.
  h.StatusText = [this](int panel, const std::string& text) {
    if (panel >= 0 && panel < static_cast<int>(statusText.size())) statusText[static_cast<std::size_t>(panel)] = text;
  };
  // An unknown panel reads as an empty string, just like one that was never written.
  h.StatusTextLesen = [this](int panel) {
    return panel >= 0 && panel < static_cast<int>(statusText.size()) ? statusText[static_cast<std::size_t>(panel)]
                                                                       : std::string();
  };
  // Plain state reads such as this one, StundenPixel or LaufendeEintragID leave no log entry, so
  // it does not matter to a comparison of calls how often they are polled.
  h.IstAktiv = [this] { return istAktiv; };
  h.PanelSchliessen = [this](const std::string& panel) { protokoll.merken("PanelSchliessen", panel); };
  h.TagesSpaltenBreite = [this] { return tagesSpaltenBreite; };
  h.StundenPixel = [this] { return stundenPixel; };
  h.AktuelleAnsicht = [this] { return ansicht; };
  h.LetztesGridSetzen = [this](const std::string& grid) { protokoll.merken("LetztesGridSetzen", grid); };
  // Widened to int so that the log receives a number; std::uint8_t is a character type and could
  // otherwise be taken for a letter.
  h.AudioWaehlen = [this](std::uint8_t audioNr) { protokoll.merken("AudioWaehlen", static_cast<int>(audioNr)); };
  h.BannerLaden = [this] { protokoll.merken("BannerLaden"); };
  h.cmbWochenplanLaden = [this] { protokoll.merken("cmbWochenplanLaden"); };
  h.PlayerButtonProof = [this](bool epgBanner) { protokoll.merken("PlayerButtonProof", epgBanner); };
  h.GeraeteFunktionenAnzeigen = [this] { protokoll.merken("GeraeteFunktionenAnzeigen"); };
  h.TageNeuZeichnen = [this](const std::vector<std::int32_t>& tage) {
    std::string liste;
    // The blank goes in only once liste has content: days 3, 4 and 5 become "3 4 5", and an empty
    // list is logged as an empty string.
    for (const std::int32_t t : tage) liste += (liste.empty() ? "" : " ") + std::to_string(t);
    protokoll.merken("TageNeuZeichnen", liste);
  };
  h.EPGAnzeigen = [this](bool an) { protokoll.merken("EPGAnzeigen", an); };
  h.UndoZuruecksetzen = [this] { protokoll.merken("UndoZuruecksetzen"); };
  h.BlockArrayAdd = [this](std::int32_t tag, std::int32_t sender) { protokoll.merken("BlockArrayAdd", tag, sender); };
  h.FolgetageMerken = [this](std::int32_t tag, bool flag) { protokoll.merken("FolgetageMerken", tag, flag); };
  // The answer is fixed at 0; no field changes it.
  h.BlockzeitTageMerken = [this](std::int32_t id) {
    protokoll.merken("BlockzeitTageMerken", id);
    return 0;
  };
  h.BlockArrayZeichnen = [this] { protokoll.merken("BlockArrayZeichnen"); };
  // The attempt is logged in either case. With blockzeitLoeschen set to false the row stays in the
  // table and the caller gets false.
  h.BlockzeitLoeschen = [this](std::int32_t id) {
    protokoll.merken("BlockzeitLoeschen", id);
    // As the main window does: the entry leaves the plan table.
    if (blockzeitLoeschen) common::cBlockZeiten().LoeschenID(id);
    return blockzeitLoeschen;
  };
  h.SelektionEntfernen = [this](std::int32_t id) { protokoll.merken("SelektionEntfernen", id); };
  h.HilfslinieBlockEntfernen = [this](std::int32_t id) { protokoll.merken("HilfslinieBlockEntfernen", id); };
  h.LaufendeEintragID = [this] { return laufendeEintragID; };
  h.AktuelleEintragID = [this] { return aktuelleEintragID; };
  h.EndlosWirdZeitlichSetzen = [this] { protokoll.merken("EndlosWirdZeitlichSetzen"); };
  h.Tagesraster = [this] { return tagesraster; };
  // The log keeps each message, statusMessage just the latest one, which StatusMessageText hands
  // back without logging.
  h.StatusMessage = [this](const std::string& text) {
    protokoll.merken("StatusMessage", text);
    statusMessage = text;
  };
  h.StatusMessageText = [this] { return statusMessage; };
  // Only IDs the test put into aktuelleBloecke count as playing; while that list is empty, the
  // answer is false for any block.
  h.BlockIstAktuell = [this](std::int32_t blockID) {
    protokoll.merken("BlockIstAktuell", blockID);
    return std::find(aktuelleBloecke.begin(), aktuelleBloecke.end(), blockID) != aktuelleBloecke.end();
  };
  h.PlayListAnzeigen = [this] { protokoll.merken("PlayListAnzeigen"); };
  h.AktuellerBlockAktualisieren = [this] { protokoll.merken("AktuellerBlockAktualisieren"); };
  h.HilfslinieAktualisieren = [this] { protokoll.merken("HilfslinieAktualisieren"); };
  h.HilfslinieLeeren = [this] { protokoll.merken("HilfslinieLeeren"); };
  h.SendestatusAngezeigt = [this] {
    protokoll.merken("SendestatusAngezeigt");
    return sendestatusAngezeigt;
  };
  h.WochenplanLaden = [this] { protokoll.merken("WochenplanLaden"); };
  h.DataSetUndoAdd = [this] { protokoll.merken("DataSetUndoAdd"); };
  h.BlockAnzeigeAktualisieren = [this](std::int32_t blockID) { protokoll.merken("BlockAnzeigeAktualisieren", blockID); };
  h.BlockEinfuegenErlaubt = [this](std::int32_t tag, std::int32_t zeit, std::string& grund) {
    protokoll.merken("BlockEinfuegenErlaubt", tag, zeit);
    // As the main window checks: no other main entry of the chosen week plan
    // starts at exactly that day and time.
    common::cBlockZeiten z;
    // All four conditions must hold for a row to block the slot. With a main entry at Tag 2, Zeit
    // 100, a request for Tag 2, Zeit 101 passes, and so does the same time under another SenderID.
    // Lengths are not compared, so overlapping blocks are allowed. The plan comes straight from
    // the wochenplan field, so no WochenplanWahl call is logged.
    z.SetFilter(common::Filter::bedingung("HauptBlockID", common::Filter::Vergleich::GroesserGleich,
                                          common::Wert{std::int32_t{0}}) &&
                common::Filter::gleich("Tag", tag) && common::Filter::gleich("Zeit", zeit) &&
                common::Filter::gleich("SenderID", wochenplan.Gewaehlt()));
    if (z.Anzahl() > 0) {
      // grund is written only on refusal; when the slot is free, the caller's text stays as it
      // was.
      grund = "Zu dieser Zeit wurde bereits ein Block verplant.";
      return false;
    }
    return true;
  };
  h.BlockzeitAnlegen = [this](const planner::NeueBlockzeit& n) {
    // As the main window does: the entry is written to the plan table.
    common::cBlockZeiten z;
    z.Neu = true;
    z.BlockID = n.BlockID;
    z.Tag = n.Tag;
    z.Zeit = n.Zeit;
    z.SenderID = n.SenderID;
    z.HauptBlockID = n.HauptBlockID;
    z.Zeile = n.Zeile;
    z.Wiederholen = n.Wiederholen;
    z.Zufall = n.Zufall;
    // StartTyp becomes two flags that are never set together: 1 sets StartClipende, 2 sets
    // StartBlockende, and another value such as 0 leaves both false.
    z.StartClipende = n.StartTyp == 1;
    z.StartBlockende = n.StartTyp == 2;
    z.AudioGesetzt = n.AudioAn;
    z.Audiokanal = n.Audiokanal;
    z.Speichern();
    // Logged after saving, with five of the values; a test that wants the repeat, random, start or
    // audio settings has to read the row.
    protokoll.merken("BlockzeitAnlegen", n.BlockID, n.Tag, n.Zeit, n.HauptBlockID, n.Zeile);
    // Written to the log directly, not through the BlockArrayAdd hook, so a replacement a test put
    // there does not run. Tag 3 with SenderID 1 adds a second entry with 3 and 1; a Tag of 0 or
    // less adds none.
    if (n.Tag > 0) protokoll.merken("BlockArrayAdd", n.Tag, n.SenderID);
    // Read after Speichern, so the caller gets the ID that saving left in the record.
    return z.ID;
  };
  h.WochenplanTagLaden = [this](std::int32_t tag) { protokoll.merken("WochenplanTagLaden", tag); };
  h.GridsNeuZeichnen = [this] { protokoll.merken("GridsNeuZeichnen"); };
  h.SelektionAufheben = [this] { protokoll.merken("SelektionAufheben"); };
  h.BlockSelektieren = [this](std::int32_t id, int raster, int zeile) {
    protokoll.merken("BlockSelektieren", id, raster, zeile);
  };
}

// The table is assigned back as a whole, which also undoes hooks the test itself replaced in the
// meantime.
HauptfensterFake::~HauptfensterFake() { planner::Hauptfenster() = vorher_; }

}  // namespace kavro::test
