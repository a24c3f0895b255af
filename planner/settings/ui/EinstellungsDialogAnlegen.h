#pragma once
// The settings dialog of the program: created once at start as a child of
// the main window, and offered to the main window through EinstellungsDienste
// (show, language ticks, colour scheme).
class QWidget;

namespace kavro::planner::settings::ui {

class TGeraeteKonfiguration;

// The dialog lives as long as the main window; the hooks answer neutrally
// once it is gone.
TGeraeteKonfiguration* EinstellungsDialogAnlegen(QWidget* hauptfenster);

}  // namespace kavro::planner::settings::ui
