#pragma once
// A catalogue grid as text, one line per row: kind (T title, K heading, I
// item, - no object), IDs, cells, height, sign, marks, colours and times.
// The golden files of the loading tests hold such dumps.
#include <gtest/gtest.h>

#include <string>

#include "planner/catalogue/KatalogGrid.h"

namespace kavro::planner::catalogue::test {

std::string GridDump(const KatalogGrid& grid);

// Compares with the golden file <name>.txt; with KAVRO_GOLDEN_UPDATE set in
// the environment the file is written instead.
::testing::AssertionResult GleichGolden(const std::string& dump, const std::string& name);

}  // namespace kavro::planner::catalogue::test
