#include "exchange/AndererPlan.h"

#include "common/DatenLog.h"
#include "common/Records.h"
#include "common/texts/MsgBox.h"
#include "common/texts/Sprache.h"
#include "exchange/ProgrammEndeLage.h"
#include "exchange/SendeJournal.h"
#include "exchange/SendenTabellen.h"

namespace kavro::exchange {

namespace {

constexpr int kTextAndererPc = 8990;            // "Der Sendeplan des Geräts wurde ... von einem anderen PC geändert"
constexpr int kTextAndererPcSchliessen = 8991;  // "Ja: ihn ... überschreiben. Nein: ... Archiv ..."
constexpr int kTextAndererPcSenden = 8992;      // "Soll er mit diesem Sendeplan überschrieben werden?"
constexpr int kTextSchliessen = 454;            // "Sendeplan schließen"
constexpr int kTextRedaktionsdatenSenden = 2010;

std::string Text(int nr) { return texts::GetTextSprache(nr); }

// The plan (by the device's stamp) the operator declined to go over, and the
// basis of the session's plan then: a later send of the same two is not
// asked about again at the end of a run.
struct Abgelehnt {
  std::string basis;
  std::string stempel;
  bool gesetzt = false;
};

Abgelehnt& Ablehnung() {
  static Abgelehnt a;
  return a;
}

}  // namespace

std::string AndererPlanText() { return Text(kTextAndererPc); }

Ueberschreiben AnderenPlanPruefen(SendeAnlass anlass, const BoxFrage& frage) {
  const common::KavroGeraet& k = common::Zustand().oKavro;
  if (!k.SendeplanBearbeiten || k.Wiederherstellung || !SendeJournalGewuenscht(true)) return Ueberschreiben::Ja;
  const std::string jetzt = GeraeteStempel();
  if (jetzt.empty() || jetzt == PlanBasis()) return Ueberschreiben::Ja;
  Abgelehnt& abgelehnt = Ablehnung();
  if (anlass == SendeAnlass::Nachsenden && abgelehnt.gesetzt && abgelehnt.basis == PlanBasis() &&
      abgelehnt.stempel == jetzt) {
    common::DatenLogSchreiben("The device holds the plan " + jetzt +
                              " of another PC, which the operator chose not to overwrite: the changed tables stay here");
    return Ueberschreiben::Nein;
  }
  common::DatenLogSchreiben("The device got the plan " + jetzt + " from another PC since this plan (" +
                            (PlanBasis().empty() ? std::string("none") : PlanBasis()) + ") was read");
  if (anlass != SendeAnlass::Schliessen) {
    const int a = frage ? frage(Text(kTextAndererPc) + "\r\n" + Text(kTextAndererPcSenden),
                                Text(kTextRedaktionsdatenSenden), texts::kMbYesNo | texts::kMbIconWarning)
                        : 0;
    if (a == texts::kIdYes) return Ueberschreiben::Ja;
    abgelehnt = {PlanBasis(), jetzt, true};
    return Ueberschreiben::Nein;
  }
  // An end nobody attends keeps this plan in the archive.
  if (EndeUnbeaufsichtigt()) return Ueberschreiben::ImArchiv;
  const int a = frage ? frage(Text(kTextAndererPc) + "\r\n" + Text(kTextAndererPcSchliessen), Text(kTextSchliessen),
                              texts::kMbYesNoCancel | texts::kMbIconWarning)
                      : 0;
  if (a == texts::kIdYes) return Ueberschreiben::Ja;
  if (a == texts::kIdNo) return Ueberschreiben::ImArchiv;
  return Ueberschreiben::Nein;
}

}  // namespace kavro::exchange
