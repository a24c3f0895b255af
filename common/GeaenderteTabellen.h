#pragma once
// The names of the client datasets changed since they were last saved, and
// the switch that freezes that list (while a plan is loaded, loading marks
// nothing). Used from the interface thread only.
#include <string>
#include <string_view>
#include <vector>

namespace kavro::common {

extern bool XMLGeaendertGesperrt;

// Appends the name unless the list is frozen or already holds it.
void XMLGeaendertSetzen(std::string_view name);
// True when the list holds the name (false for an empty name).
bool XMLGeaendert(std::string_view name);
// Drops every entry equal to the name unless the list is frozen.
void XMLGeaendertEntfernen(std::string_view name);
// The list as it stands.
const std::vector<std::string>& XMLGeaendertListe();

}  // namespace kavro::common
