#pragma once
// Small table questions of the catalogue, each asked with typed filters.
#include <cstdint>
#include <optional>
#include <string>

#include "common/DatenFilter.h"
#include "common/Tabellen.h"

namespace kavro::planner::catalogue {

// Rows of a table of the data form matching the filter; 0 when it is closed.
int ZeilenZaehlen(common::Tabelle tabelle, const common::Filter& filter);
// Plan entries of a block that count for the plan: not manual starts and not
// their copies (Farbe >= 0, HauptBlockID >= 0).
int PlanEintraege(std::int32_t blockID);
// A file number text as a number; 0 when it is none.
std::int32_t NummerAusText(const std::string& text);

// The stored thumbnail (JPEG bytes) of a content item; nullopt when it has
// none or the table is closed.
std::optional<std::string> MiniaturLesen(std::int32_t datenID);
// The content item is left out of the device memory reconciliation.
bool NichtAbgleichenGesetzt(std::int32_t datenID);
// An entry of the window's logo list (ologoName): the logo's name and
// picture format word.
struct LogoEintrag {
  std::string Name;
  std::int32_t Format = 0;
};
// Logo n (1-based: the logo item with DatenID n + 64767); nullopt when there
// is no such item.
std::optional<LogoEintrag> LogoLesen(std::int32_t n);

}  // namespace kavro::planner::catalogue
