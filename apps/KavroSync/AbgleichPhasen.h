#pragma once
// The reconciliation phases the driver runs in their fixed order: master
// reconcile, master check, slave reconcile. Each is a member the program wires
// at start; an unwired one logs "not wired: <name>" once and does nothing.
#include <cstdint>
#include <functional>

namespace kavro::kavrosync {

class AbgleichenLauf;

// The kind of a master pass: carry out, check (list rows), count only.
enum class TMasterAbgleichWas { mawAbgleichen, mawPruefen, mawAnzahl };

struct AbgleichPhasen {
  // The master pass; iExitCode gets its exit code. False when the device
  // could not be made current, connected or its editorial data loaded.
  std::function<bool(AbgleichenLauf&, TMasterAbgleichWas iWas, std::int32_t& iExitCode)> MasterAbgleichen;
  // The check driver; the code of its pass.
  std::function<std::int32_t(AbgleichenLauf&)> MasterAbgleichPruefen;
  // The slave reconcile; iFehler gets the count of failed steps (or a code).
  std::function<bool(AbgleichenLauf&, std::int32_t& iFehler)> SlaveAbgleichen;
  // btnMasterabgleich after a check with rows: carries them out, checks again.
  std::function<void(AbgleichenLauf&)> btnMasterabgleichClick;
};

}  // namespace kavro::kavrosync
