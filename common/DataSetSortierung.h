#pragma once
// Sorting a table through a kept named index. DataSetSortieren closes the
// table (writing unsaved changes to its file), sets the index
// "<file>_<columns>_ASC|_DESC" (made once, without case) and reads the file
// back, releasing and retaking the file's lock around it; a table that is not
// open only takes the index (it is not opened). DataSetIndexSetzen
// sets the index "<columns>__IdxA|__IdxD" (with case) without closing.
// Columns are given comma-separated.
#include <string_view>

#include "common/DataSet.h"
#include "platform/Result.h"

namespace kavro::common {

platform::Result<void> DataSetSortieren(DataSet& d, std::string_view spalten, bool absteigend);
bool DataSetIndexSetzen(DataSet& d, std::string_view spalten, bool absteigend);

}  // namespace kavro::common
