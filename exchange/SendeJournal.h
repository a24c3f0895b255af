#pragma once
// The archive's record of what the device does not hold yet, and the plan a
// session's edit is based on.
//
// A closing save first puts every table into the archive, then sends them to
// the device as copies and renames them there. Between the first table sent
// and the last copy renamed the device holds neither plan whole; a program
// killed there leaves the archive as the only whole copy of the edit. So
// before the first table goes out the archive's "Archiv.ini" gets the send
// journal, and only a send that put every table on the device clears it. An
// opening that finds the journal takes the plan from the archive and sends
// every table again, whatever the stamps say.
//
// The basis is the stamp the device carried ([Archiv] "XMLChanged" of its
// INI) when the plan being edited was read: a device whose stamp is another
// one at the closing send got a plan from another PC in between.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/IniFile.h"

namespace kavro::exchange {

// Notes in archivData's "Archiv.ini" that a send of the archive's tables is
// under way, for an edit based on the device stamp basis. False when the
// archive could not be written (the send must not start then).
bool SendeJournalSchreiben(const std::filesystem::path& archivData, const std::string& basis);

// The device holds every table of the archive: the journal goes, and with
// it the basis of edits kept there (they reached the device now).
void SendeJournalLoeschen(const std::filesystem::path& archivData);

// The basis of an unfinished send in archivData ("" when the device carried
// no stamp); nullopt when no send is unfinished.
std::optional<std::string> SendeJournalOffen(const std::filesystem::path& archivData);

// The basis of edits kept in the archive without a send (the plan could not
// reach the device, or the operator kept it there); the next opening of the
// archive's plan takes it as its basis.
bool BasisImArchivMerken(const std::filesystem::path& archivData, const std::string& basis);
// The key BasisImArchivMerken writes, for a write of "Archiv.ini" together
// with other keys.
platform::IniFile::Wert BasisImArchivEintrag(const std::string& basis);
std::optional<std::string> BasisImArchiv(const std::filesystem::path& archivData);

// The basis of the open plan, set by its opening and by each send that
// reached the device.
void PlanBasisSetzen(const std::string& basis);
const std::string& PlanBasis();

// The device's stamp as its INI of the current session carries it ("" without).
std::string GeraeteStempel();

}  // namespace kavro::exchange
