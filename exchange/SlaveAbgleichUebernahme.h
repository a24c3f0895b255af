#pragma once
// Taking finished slave reconciles over into the transfer job list: the
// busy slave-reconcile row of that slave is released and marked done, or in
// error with the run's protocol file; its status cell gets the result. The
// main window's send-data timer calls it and ends the transfer display when
// something was taken over.
namespace kavro::exchange {

class Auftragsliste;

// The number of threads taken over (joined and dropped from SlaveThreads).
int SlaveAbgleicheUebernehmen(Auftragsliste& liste);

// A failed slave row stays until a later reconcile row of the same slave has
// ended: done (the slave is in step again) or failed (that row shows the newer
// failure). Removes the rows so overtaken; the number removed. Called where
// the list is tidied, never while a run works on its rows.
int SlaveFehlerUeberholt(Auftragsliste& liste);

}  // namespace kavro::exchange
