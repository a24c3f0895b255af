#include "support/planner/NahtRekorder.h"

#include "planner/EinstellungsDienste.h"
#include "planner/Fensterfabrik.h"
#include "planner/KatalogDienste.h"
#include "planner/TransferDienste.h"
#include "planner/weekplan/SendelisteAnbindung.h"

#include <algorithm>
#include <stdexcept>

namespace kavro::test {

NahtRekorder::NahtRekorder()
{
    auto merken = [this](const char* name) { return [this, name] { aufrufe.emplace_back(name); }; };
    auto& anbindung = planner::weekplan::Anbindung();
    anbindung.Trennen = merken("SendelisteAnbindung.Trennen");
    anbindung.ProofAuftrag = [this] {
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
    auto& einstellungen = planner::Einstellungen();
    einstellungen.SpracheAnzeigen = [this](int index) {
        aufrufe.emplace_back("EinstellungsDienste.SpracheAnzeigen");
        sprachIndizes.push_back(index);
    };
    einstellungen.KanalbildBoxAnlegen = merken("EinstellungsDienste.KanalbildBoxAnlegen");
    einstellungen.Zeigen = [this](int, const std::string&) { aufrufe.emplace_back("EinstellungsDienste.Zeigen"); };
    einstellungen.cmbSchemaChange = [this](int) { aufrufe.emplace_back("EinstellungsDienste.cmbSchemaChange"); };
    einstellungen.PlanZuruecksetzen = merken("EinstellungsDienste.PlanZuruecksetzen");
    auto& transfer = planner::Transfer();
    transfer.StartVorbereiten = merken("TransferDienste.StartVorbereiten");
    transfer.EinstellungenSichern = merken("TransferDienste.EinstellungenSichern");
    transfer.AllesSenden = merken("TransferDienste.AllesSenden");
    transfer.Abbrechen = merken("TransferDienste.Abbrechen");
    transfer.PlanZuruecksetzen = merken("TransferDienste.PlanZuruecksetzen");
    planner::Fenster().GeraetNeu = merken("Fensterfabrik.GeraetNeu");
    planner::Fenster().SlaveAbgleichZeigen = merken("Fensterfabrik.SlaveAbgleichZeigen");
    planner::Fenster().StapelSendenZeigen = merken("Fensterfabrik.StapelSendenZeigen");
    planner::Fenster().GeraeteSpeicherListeZeigen = merken("Fensterfabrik.GeraeteSpeicherListeZeigen");
}

NahtRekorder::~NahtRekorder()
{
    planner::weekplan::Anbindung() = {};
    planner::Katalog() = {};
    planner::Einstellungen() = {};
    planner::Transfer() = {};
    planner::Fenster() = {};
}

int NahtRekorder::anzahl(std::string_view name) const
{
    return static_cast<int>(std::count(aufrufe.begin(), aufrufe.end(), name));
}

}  // namespace kavro::test
