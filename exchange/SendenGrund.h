#pragma once
// The reason to send when it is one numbered text: a change of language
// reads it again, as it does the status of a waiting job that holds it.
#include <optional>
#include <string>
#include <string_view>

namespace kavro::exchange {

// PlanZustand::SendenNoetig with the text of `grundNr`; the number is kept
// when that text became the reason.
void SendenNoetig(int grundNr);

// The number of the last reason given as one text (0: none).
int SendenGrundNr();

// A reason given as one numbered text in the language of `alterOffset`
// takes the text of the language now chosen.
void SendenGrundSpracheNeu(int alterOffset);

// The reasons that name a file or a block between two numbered texts, in
// the language chosen now: a page file changed ("Videotext-Datei 4711 wurde
// verändert") and a block started by hand.
std::string SeitendateiGrund(const std::string& name);
std::string HandstartGrund(const std::string& block);

// A reason or a row's status in the language of offset `von` in the
// language of `nach`: one numbered text, or one of the reasons above with
// the name it holds; nullopt for any other text.
std::optional<std::string> GrundUebersetzt(std::string_view text, int von, int nach);

}  // namespace kavro::exchange
