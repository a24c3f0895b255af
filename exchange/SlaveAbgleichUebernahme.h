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

}  // namespace kavro::exchange
