#pragma once
// The checks before a plan is opened: the archive folder must lie outside the
// program and be writable, and no other device may keep its INI in the same
// archive while plan data are exchanged with it.
#include <filesystem>
#include <string>

namespace kavro::exchange {

struct ArchivBefund {
  int text = 0;         // 0: fine; 2484 inside the program or Data; 1549 not writable
  std::string meldung;  // the box text
  int titel = 0;        // the box caption's text number
};

// Checks pfad.Duplikat of the current device.
ArchivBefund ArchivPruefen();

// An INI file "<n>.ini*" in the archive's Data folder whose name before the
// first "." is a number other than `nummer`.
bool AnderesGeraetImArchiv(const std::filesystem::path& archivData, int nummer);

}  // namespace kavro::exchange
