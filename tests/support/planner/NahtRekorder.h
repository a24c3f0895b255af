#pragma once
// Wires every hook of the seams the main window calls (catalogue, settings
// dialog, transfer window, dialog factory, the device-operation routines) to
// a recorder: each call appends "<seam>.<member>" in call order. The
// destructor unwires them again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "planner/EinstellungsDienste.h"

namespace kavro::test {

class NahtRekorder
{
public:
    NahtRekorder();
    ~NahtRekorder();
    NahtRekorder(const NahtRekorder&) = delete;
    NahtRekorder& operator=(const NahtRekorder&) = delete;

    std::vector<std::string> aufrufe;
    int anzahl(std::string_view name) const;
    // The calls since the last leeren().
    void leeren() { aufrufe.clear(); }

    // What SendelisteAnbindung.ProofAuftrag answers, or that it throws.
    bool proofAuftragAntwort = true;
    bool proofAuftragWirft = false;
    // The arguments seen by EinstellungsDienste.SpracheAnzeigen.
    std::vector<int> sprachIndizes;

    // What the queries answer: no transfer window, loading off, the block
    // files window hidden, no catalogue record of a content number, external
    // channels not free (as when nobody answers).
    bool transferVorhanden = false;
    bool ladenFreigegeben = false;
    bool blockDateienSichtbar = false;
    std::optional<std::string> inhaltName;
    planner::ExterneKanalLage externeKanaele;

private:
    std::function<void(int, const std::string&)> statusTextVorher_;
};

}  // namespace kavro::test
