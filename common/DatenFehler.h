#pragma once
// Error codes of the data store (tables, their XML files, time texts). They
// sit apart from the program codes 1001-1026, 2001 and 3000-3110.
#include <string>

#include "platform/Result.h"

namespace kavro::common {

enum DatenFehlerCode : int {
  FehlerZeitText = 2101,        // a time text with an empty or non-numeric part
  FehlerDateiFehlt = 2102,      // a table file does not exist
  FehlerXml = 2103,             // not a well-formed datapacket
  FehlerSpaltentyp = 2104,      // a column type the tables do not know
  FehlerWert = 2105,            // a value that does not fit its column
  FehlerGesperrt = 2106,        // the file is held by another process
  FehlerSchreiben = 2107,       // the file could not be written
  FehlerSpalte = 2108,          // no column of that name
  FehlerDatensatz = 2109,       // no current row, or the dataset is closed
  FehlerLesen = 2110,           // the file could not be read
  FehlerListenZeile = 2111,     // a device memory list line without frame count or size
};

inline platform::Error DatenFehler(DatenFehlerCode code, std::string text) {
  return platform::Error{code, std::move(text)};
}

}  // namespace kavro::common
