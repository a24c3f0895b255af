#pragma once
// What the start-up, the reconciliation driver and the clip send show in
// KavroSync's window. The Qt window implements it; tests record it.
#include "exchange/SitzungsAnzeige.h"

#include <chrono>
#include <string>

namespace kavro::kavrosync {

class AbgleichGrid;

class AbgleichenSenke {
 public:
  virtual ~AbgleichenSenke() = default;

  // The message line (lblMessage), the status line (lblStatus), the gauge and
  // the pump that keeps the window alive during long steps.
  virtual exchange::SitzungsAnzeige& Anzeige() = 0;
  // One line at the end of the status memo.
  virtual void MemoZeile(const std::string& text) = 0;
  virtual void CaptionSetzen(const std::string& text) = 0;
  virtual void AnwendungsTitelSetzen(const std::string& text) = 0;
  virtual void StatusSeiteZeigen() = 0;
  // Clip-send layout: only the top panel with its Cancel button and the bottom panel.
  virtual void ClipSendeAnsicht() = 0;
  virtual void FensterPosition(int& links, int& oben) const = 0;
  // Moves the window there, kept on the screens.
  virtual void FensterVerschieben(int links, int oben) = 0;
  // The top panel's caption (clip send).
  virtual void PanelCaption(const std::string& text) = 0;
  virtual void AbbrechenAktiv(bool an) = 0;         // btnAbbrechen (clip send)
  virtual void AbgleichAbbrechenAktiv(bool an) = 0; // btnAbgleichAbbrechen
  virtual void GridVorbereiten() = 0;
  // The language switch: every tagged control is captioned again.
  virtual void Spracheinstellung(int offset) = 0;
  virtual void Minimieren() = 0;
  // Waits while the window stays alive.
  virtual void Warten(std::chrono::milliseconds dauer) = 0;
  // The master grid's rows changed: shows them on the "Masterabgleich" tab
  // (which comes to the front while it has rows).
  virtual void MasterGridZeigen(AbgleichGrid& /*grid*/) {}
  // btnMasterabgleich, which carries out the listed rows.
  virtual void MasterabgleichAktiv(bool /*an*/) {}
};

}  // namespace kavro::kavrosync
