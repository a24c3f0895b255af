#pragma once
// What the main window needs of the settings dialog.
// Members are std::function hooks wired at start-up by apps/KavroPlan; a
// member nobody wired logs "not wired: <name>" once and answers neutrally
// (exchange/NichtVerdrahtet.h). Each part adds a member when it calls across
// rooms, never before.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class QGroupBox;
class QWidget;

namespace kavro::planner {

// The open device's external channels as the send-plan page's encoder grid
// reads them: whether the device offers them at all, and the encoder mode
// (the low four bits of the channel's state word) per content number.
struct ExterneKanalLage {
  bool Frei = false;
  std::map<std::int32_t, std::int32_t> EncoderModus;
};

struct EinstellungsDienste {
  // --- Start-up of the main window.
  // Ticks the language choice: 0 German ("Deutsch"), 1 English ("Englisch").
  std::function<void(int sprachIndex)> SpracheAnzeigen;
  // Places the first channel-picture settings box (a copy of the template
  // box) on the channel-picture page.
  std::function<void()> KanalbildBoxAnlegen;

  // --- The settings dialog "Einstellungen" and its program settings page.
  // Shows the dialog modally. seite: the page index to open (0 devices ..
  // 5 program settings; -1 keeps the page it was left on); feld: the object
  // name of a control to focus there (empty: none).
  std::function<void(int seite, const std::string& feld)> Zeigen;
  // Applies colour scheme 1 (0) or 2 (1) and writes its keys; the main
  // window's colour loading runs it with 0 on a PC without colours.
  std::function<void(int schema)> cmbSchemaChange;

  // --- The still-picture settings boxes of the transfer window.
  // Builds a new copy of the channel-picture template box ("panelRand")
  // inside eltern: its children with their names and "Tag"s, its colour
  // button, picture-width edit and standing-time edit bound to their
  // handlers, at the template's place and size. nullptr when there is none.
  std::function<QGroupBox*(QWidget* eltern)> VorlageBauen;

  // --- The teletext page, after a plan opening read what the device can do:
  // the page count shown (-1: the device has no teletext), editable only
  // when editierbar; the page-date option (1 when sending, 2 in the device
  // daily at zeit "hh:mm", 3 ignore).
  std::function<void(int seiten, bool editierbar, int tafeldatum, const std::string& zeit)> VideotextGeraetWerte;

  // --- The plan-session reset (the plan was closed or another opens): the
  // standard picture field and the network page's address cleared, its
  // table emptied to one row that cannot be edited, "Neu" and
  // "Aktualisieren" disabled.
  std::function<void()> PlanZuruecksetzen;
  // --- The send-plan page.
  // Refreshes its logo and EPG grids (the main window's EPG editing, and
  // before the block dialog's EPG page shows).
  std::function<void()> EPGLogoNeuLaden;
  // Rebuilds the dialog's table of control hints in the current language
  // (after the main window re-captioned its group boxes).
  std::function<void()> SpracheHintsLaden;

  // --- "Daten sichern" without an open plan.
  // The entry chosen in the dialog's device list (an index into the device
  // choice's order, Zustand().oGeraete); -1 none.
  std::function<int()> GewaehltesGeraet;

  // --- The main window's page-file watch.
  // Runs the dialog's activation handler again when the dialog is the
  // active window (nothing otherwise).
  std::function<void()> FormActivate;

  // --- The main window's week-plan choice.
  // The external channels whose EPG plans may be offered.
  std::function<ExterneKanalLage()> ExterneKanaele;
};

// The hooks of this process.
EinstellungsDienste& Einstellungen();

}  // namespace kavro::planner
