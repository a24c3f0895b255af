#include "common/ScriptNummer.h"

#include "common/ZahlenTexte.h"

#include <gtest/gtest.h>

#include <string>

using namespace kavro::common;

namespace {

// An entry that moved to another row ID (a manual start took its old one)
// keeps its ScriptID: the two numbers differ, as they do on a device.
struct Fall {
  const char* version;  // the script's "VERS = " line
  std::int32_t id;
  std::int32_t scriptID;
  std::int32_t nummer;  // after "/ID:"
  std::string spalte;   // where a number read back is looked up
};

const Fall kFaelle[] = {
    {"1:0:0:0", 4, 3, 4, "ID"},             // this program's scripts: the row ID
    {"8:0:5:9", 4, 3, 4, "ID"},             // the last version before the threshold
    {"8:0:5:10", 4, 3, 3, "ScriptID"},      // the threshold itself
    {"8:0:6:0", 4, 3, 3, "ScriptID"},
    {"8:0:6:0", 7, 0, 7, "ScriptID"},       // no ScriptID yet: the row ID stands in
    {"", 9, 5, 9, "ID"},                    // no version line: read as the oldest form
};

}  // namespace

TEST(ScriptNummer, TheWrittenNumberIsTheOneTheReaderLooksUp)
{
  for (const Fall& f : kFaelle) {
    std::string version = f.version;
    for (char& c : version)
      if (c == ':') c = '.';
    const std::int32_t v = VersionInZahl(version);
    SCOPED_TRACE(std::string("VERS = ") + f.version + " (" + std::to_string(v) + ")");
    EXPECT_EQ(ScriptNummer(f.id, f.scriptID, v), f.nummer);
    EXPECT_EQ(ScriptNummerSpalte(v), f.spalte);
    EXPECT_EQ(ScriptNummerNachScriptID(v), f.spalte == "ScriptID");
  }
}
