#pragma once
// The seams between the rooms of the planning program are structs of
// std::function members, wired at start-up. A member that nobody wired yet
// answers neutrally; this helper writes "not wired: <name>" to the log the
// first time such a member is called, so a missing wire shows in the log
// without stopping the program.
#include <functional>
#include <string_view>
#include <utility>

namespace kavro::exchange {

// Logs "not wired: <name>" once per name and process.
void NichtVerdrahtetMelden(std::string_view name);

// Calls the member when it is wired; otherwise logs once and returns the
// neutral answer.
template <typename R, typename... A, typename... P>
R Rufen(const std::function<R(A...)>& f, std::string_view name, R neutral, P&&... args) {
  if (f) return f(std::forward<P>(args)...);
  NichtVerdrahtetMelden(name);
  return neutral;
}

template <typename... A, typename... P>
void Rufen(const std::function<void(A...)>& f, std::string_view name, P&&... args) {
  if (f) {
    f(std::forward<P>(args)...);
    return;
  }
  NichtVerdrahtetMelden(name);
}

}  // namespace kavro::exchange
