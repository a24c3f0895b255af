/*
 * Fills the service tables the main window calls with lambdas that append to one shared list, so
 * the order of calls can be checked across different seams. Arguments are dropped, except for the
 * language index, which goes to a list of its own. The destructor empties these tables instead of
 * restoring them; only the main window's StatusText hook is saved and put back. The lambdas hold
 * the recorder's address, so none of them may be called after it is gone.
 */
#include "support/planner/NahtRekorder.h"

#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/HauptfensterDienste.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/SendelisteAnbindung.h"

#include <algorithm>
#include <stdexcept>

namespace kavro::test {

NahtRekorder::NahtRekorder()
{
    // Builds a hook from a name. The inner lambda keeps the bare pointer, which stays valid
    // because the names are string literals; the c_str() of a temporary would dangle by the time
    // the hook runs. The result takes no arguments and returns nothing, so hooks with parameters
    // or an answer are written out below.
    auto merken = [this](const char* name) { return [this, name] { aufrufe.emplace_back(name); }; };
    auto& anbindung = planner::weekplan::Anbindung();
    anbindung.Trennen = merken("SendelisteAnbindung.Trennen");
    anbindung.SicherungsOrdnerPruefen = merken("SendelisteAnbindung.SicherungsOrdnerPruefen");
    anbindung.ProofAuftrag = [this] {
        // Recorded before the throw, so the attempt is counted even when it fails.
        // proofAuftragWirft goes first: while it is true, proofAuftragAntwort has no effect.
        aufrufe.emplace_back("SendelisteAnbindung.ProofAuftrag");
        if (proofAuftragWirft)
            throw std::runtime_error("closing send failed");
        return proofAuftragAntwort;
    };
    auto& katalog = planner::Katalog();
    katalog.ArbeitsplatzEinstellen = merken("KatalogDienste.ArbeitsplatzEinstellen");
    katalog.StartAbschliessen = merken("KatalogDienste.StartAbschliessen");
    katalog.FensterSchliessen = merken("KatalogDienste.FensterSchliessen");
    katalog.EinstellungenSichern = merken("KatalogDienste.EinstellungenSichern");
    katalog.AbspiellisteSichern = merken("KatalogDienste.AbspiellisteSichern");
    katalog.ShellAbschalten = merken("KatalogDienste.ShellAbschalten");
    katalog.DateiKatalogAktualisieren = merken("KatalogDienste.DateiKatalogAktualisieren");
    katalog.PlanZuruecksetzen = merken("KatalogDienste.PlanZuruecksetzen");
    // The catalogue's panels and views as the main window lays them out.
    katalog.PanelAndocken = [this](const std::string&, QWidget*) { aufrufe.emplace_back("KatalogDienste.PanelAndocken"); };
    katalog.PanelZeigen = [this](const std::string&, bool) { aufrufe.emplace_back("KatalogDienste.PanelZeigen"); };
    katalog.LeeresGridFuellen = [this](const std::string&) { aufrufe.emplace_back("KatalogDienste.LeeresGridFuellen"); };
    katalog.SpaltenBreitenLaden = [this](const std::string&, char) {
        aufrufe.emplace_back("KatalogDienste.SpaltenBreitenLaden");
    };
    katalog.KatalogeAktualisieren = merken("KatalogDienste.KatalogeAktualisieren");
    katalog.FarbenAktualisieren = merken("KatalogDienste.FarbenAktualisieren");
    katalog.AlleVerwendungenAnzeigen = merken("KatalogDienste.AlleVerwendungenAnzeigen");
    katalog.ManuellerStartFreigeben = [this](bool) { aufrufe.emplace_back("KatalogDienste.ManuellerStartFreigeben"); };
    // The content number is ignored: one inhaltName answers for all numbers, and while it is unset
    // the caller gets an empty optional.
    katalog.InhaltName = [this](std::int32_t) {
        aufrufe.emplace_back("KatalogDienste.InhaltName");
        return inhaltName;
    };
    auto& einstellungen = planner::Einstellungen();
    einstellungen.SpracheAnzeigen = [this](int index) {
        aufrufe.emplace_back("EinstellungsDienste.SpracheAnzeigen");
        // leeren() does not clear this list. After two calls, a leeren() and a third call,
        // anzahl() gives 1 for SpracheAnzeigen while sprachIndizes holds three values, so the
        // newest index is the last element and not the first.
        sprachIndizes.push_back(index);
    };
    einstellungen.KanalbildBoxAnlegen = merken("EinstellungsDienste.KanalbildBoxAnlegen");
    einstellungen.Zeigen = [this](int, const std::string&) { aufrufe.emplace_back("EinstellungsDienste.Zeigen"); };
    einstellungen.cmbSchemaChange = [this](int) { aufrufe.emplace_back("EinstellungsDienste.cmbSchemaChange"); };
    einstellungen.PlanZuruecksetzen = merken("EinstellungsDienste.PlanZuruecksetzen");
    einstellungen.SpracheHintsLaden = merken("EinstellungsDienste.SpracheHintsLaden");
    einstellungen.FormActivate = merken("EinstellungsDienste.FormActivate");
    einstellungen.ExterneKanaele = [this] {
        aufrufe.emplace_back("EinstellungsDienste.ExterneKanaele");
        return externeKanaele;
    };
    auto& transfer = planner::Transfer();
    transfer.StartVorbereiten = merken("TransferDienste.StartVorbereiten");
    transfer.EinstellungenSichern = merken("TransferDienste.EinstellungenSichern");
    transfer.AllesSenden = merken("TransferDienste.AllesSenden");
    transfer.Abbrechen = merken("TransferDienste.Abbrechen");
    transfer.PlanZuruecksetzen = merken("TransferDienste.PlanZuruecksetzen");
    transfer.VerzeichnisKombosFreigeben = merken("TransferDienste.VerzeichnisKombosFreigeben");
    transfer.StatusSpracheNeu = merken("TransferDienste.StatusSpracheNeu");
    transfer.BlockKombosFreigeben = merken("TransferDienste.BlockKombosFreigeben");
    transfer.PanelAndocken = [this](QWidget*) { aufrufe.emplace_back("TransferDienste.PanelAndocken"); };
    transfer.FarbenAktualisieren = [this](std::int32_t) { aufrufe.emplace_back("TransferDienste.FarbenAktualisieren"); };
    transfer.SendenBildZeigen = [this](bool) { aufrufe.emplace_back("TransferDienste.SendenBildZeigen"); };
    // Unlike in TransferFensterFake, this query is recorded and answers false unless the test sets
    // transferVorhanden.
    transfer.Vorhanden = [this] {
        aufrufe.emplace_back("TransferDienste.Vorhanden");
        return transferVorhanden;
    };
    transfer.LadenFreigegeben = [this] {
        aufrufe.emplace_back("TransferDienste.LadenFreigegeben");
        return ladenFreigegeben;
    };
    transfer.EinstellungsFelder = [this] {
        aufrufe.emplace_back("TransferDienste.EinstellungsFelder");
        // An empty list gives a caller that loops over the fields nothing to do, so no widgets
        // have to exist.
        return std::vector<QWidget*>{};
    };
    planner::Fenster().GeraetNeu = merken("Fensterfabrik.GeraetNeu");
    planner::Fenster().SlaveAbgleichZeigen = merken("Fensterfabrik.SlaveAbgleichZeigen");
    planner::Fenster().StapelSendenZeigen = merken("Fensterfabrik.StapelSendenZeigen");
    planner::Fenster().GeraeteSpeicherListeZeigen = merken("Fensterfabrik.GeraeteSpeicherListeZeigen");
    planner::Fenster().DatenWiederherstellenFarben = [this](std::int32_t) {
        aufrufe.emplace_back("Fensterfabrik.DatenWiederherstellenFarben");
    };
    planner::Fenster().AbspiellisteSchliessen = merken("Fensterfabrik.AbspiellisteSchliessen");
    // The status bar's panels, which the catalogue serves in the program.
    statusTextVorher_ = planner::Hauptfenster().StatusText;
    // Its previous value was saved just above, which has to happen before this assignment. The
    // other hooks of the main window's table are left as they are.
    planner::Hauptfenster().StatusText = [this](int, const std::string&) {
        aufrufe.emplace_back("HauptfensterDienste.StatusText");
    };
    planner::Fenster().BlockDateienSichtbar = [this] {
        aufrufe.emplace_back("Fensterfabrik.BlockDateienSichtbar");
        return blockDateienSichtbar;
    };
}

// The tables are reset to their default state, so hooks that were set before the recorder was
// built are gone as well. A KatalogFake or TransferFensterFake that was built earlier and is still
// alive loses its hooks here, so one used together with the recorder should be built after it and
// destroyed before it. StatusText is handled differently because it is the only hook borrowed from
// the main window's table; emptying that whole table would take away hooks the recorder never set.
NahtRekorder::~NahtRekorder()
{
    planner::weekplan::Anbindung() = {};
    planner::Katalog() = {};
    planner::Einstellungen() = {};
    planner::Transfer() = {};
    planner::Fenster() = {};
    planner::Hauptfenster().StatusText = statusTextVorher_;
}

// Compares whole names, seam included: "TransferDienste.Abbrechen" is counted, while "Abbrechen"
// alone gives 0, and so does a misspelt name. A test that expects 0 should therefore take the name
// exactly as the constructor writes it. Only calls since the last leeren() are counted.
int NahtRekorder::anzahl(std::string_view name) const
{
    return static_cast<int>(std::count(aufrufe.begin(), aufrufe.end(), name));
}

}  // namespace kavro::test
