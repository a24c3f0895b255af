#pragma once
// The device's file list ("Files.txt": the logo files on the device, with
// "FilesArchiv.txt" as the archive's copy) and the network table "nit.xml",
// brought into the per-PC working folder when a plan is opened.
namespace kavro::exchange {

// Fetches "Files.txt" (offline: the archive's copy), fills the device and
// archive file lists of Zustand(), creates catalogue items for listed logos
// that have none, drops logos whose file is missing on the device, and notes
// the device's logos that the archive lacks (Plan().NichtArchiviert).
void FilesTxtHolen();

// With an archive, copies its "nit.xml" into the working folder (when it has
// one); without an archive fetches "nit.xml" from the device.
void NitHolen();

}  // namespace kavro::exchange
