#pragma once
// The XML datapacket file of a table. One line, no line breaks:
//   <?xml version="1.0" standalone="yes"?>  <DATAPACKET Version="2.0">
//   <METADATA><FIELDS><FIELD attrname=".." fieldtype=".." [readonly="true"]
//   [SUBTYPE=".."] [WIDTH=".."]/>...</FIELDS><PARAMS [AUTOINCVALUE="n"]/>
//   </METADATA><ROWDATA><ROW col="value" .../>...</ROWDATA></DATAPACKET>
// Column types: i4, i2, string (WIDTH n), boolean ("TRUE"/"FALSE"), memo
// (bin.hex, SUBTYPE "Text"), blob (bin.hex, SUBTYPE "Binary"), autoinc (i4,
// readonly "true", SUBTYPE "Autoinc"). Memo and blob values are base64. A ROW
// carries one attribute per non-empty column; characters outside ASCII and
// control characters are written as decimal character references.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Result.h"

namespace kavro::common {

enum class FeldTyp { I4, I2, String, Boolean, Memo, Blob, AutoInc };

struct FeldDef {
  std::string name;
  FeldTyp typ = FeldTyp::I4;
  int breite = 0;         // WIDTH of a string column
  bool nurLesen = false;  // readonly="true"
  bool operator==(const FeldDef&) const = default;
};

// A cell: empty (null), an integer, a Boolean, or text/bytes (string, memo, blob).
using Wert = std::variant<std::monostate, std::int32_t, bool, std::string>;
using Zeile = std::vector<Wert>;

struct DatenpaketInhalt {
  std::vector<FeldDef> felder;
  std::vector<std::pair<std::string, std::string>> params;  // PARAMS attributes in file order
  std::vector<Zeile> zeilen;                                 // one value per column
};

// Reads a datapacket; errors name the file.
platform::Result<DatenpaketInhalt> DatenpaketLesen(std::string_view bytes, std::string_view dateiname);
std::string DatenpaketSchreiben(const DatenpaketInhalt& inhalt);

// The FIELD element of a column exactly as the writer puts it.
std::string FeldElement(const FeldDef& feld);
// fieldtype value of a column type.
std::string_view FeldTypText(FeldTyp typ);

std::string Base64Kodieren(std::string_view bytes);
platform::Result<std::string> Base64Dekodieren(std::string_view text);

}  // namespace kavro::common
