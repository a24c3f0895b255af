#pragma once
// Where the suite keeps its backups in a program folder. The installer, the
// planning program and the reconciliation tool all look here, so the name and
// how it is found live in one place.
#include <filesystem>

namespace kavro::platform {

// The suite's backup folder in a program folder: "ztSave", or the folder there whose name differs from it
// only in case. Windows sees one folder under every spelling; here the installer and the planning program
// must not split the backups over two.
std::filesystem::path SicherungsOrdnerIn(const std::filesystem::path& programmOrdner);

}  // namespace kavro::platform
