#pragma once
// The reason to send when it is one numbered text: a change of language
// reads it again, as it does the status of a waiting job that holds it.
namespace kavro::exchange {

// PlanZustand::SendenNoetig with the text of `grundNr`; the number is kept
// when that text became the reason.
void SendenNoetig(int grundNr);

// The number of the last reason given as one text (0: none).
int SendenGrundNr();

// A reason given as one numbered text in the language of `alterOffset`
// takes the text of the language now chosen.
void SendenGrundSpracheNeu(int alterOffset);

}  // namespace kavro::exchange
