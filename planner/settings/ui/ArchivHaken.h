#pragma once
// The maintenance dialog's archive buttons wired to the settings dialog:
// "Exportieren", both "Importieren" and "Archiv auf Gerät" on the device
// selected in the settings dialog's list, with their file dialogs, the
// hourglass, the status label and the closing message.
#include <QString>

#include <functional>

namespace kavro::planner::settings::ui {

class TGeraeteKonfiguration;
class TWartung;

// The file dialogs (empty: cancelled); a test may answer them.
struct ArchivDateiDialoge {
  // Save dialog for the export, with the proposed file name.
  std::function<QString(const QString& vorschlag)> Speichern;
  // Open dialog for an export file.
  std::function<QString()> Oeffnen;
};

void ArchivHakenSetzen(TGeraeteKonfiguration& dialog, TWartung& wartung, ArchivDateiDialoge dateiDialoge = {});

}  // namespace kavro::planner::settings::ui
