#pragma once
// Whether the device and its archive still hold the same items and logo
// files; when not, one archive reconcile job ("Archiv Abgleichen") is queued
// in the transfer window.
namespace kavro::exchange {

// True when a reconcile is needed (it is then queued; the job list refuses
// a second one and offline devices).
bool ProofFilesInArchiv();

}  // namespace kavro::exchange
