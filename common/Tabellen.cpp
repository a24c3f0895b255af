/*
 * Holds the fixed description of a plan's eight tables and answers questions about it. One static
 * array carries the file name, the columns, the columns accepted on load and an optional cut
 * length of each table. Schema picks an entry by enum value, SchemaZuDatei by file name, and
 * SpaltenPassen checks a list of columns against an entry. The array is const once built, so
 * references and pointers to its entries hold until the program ends.
 */
#include "common/Tabellen.h"

#include "common/Textfunktionen.h"

#include <algorithm>
#include <strings.h>

namespace kavro::common {
namespace {

FeldDef i4(const char* name) { return {name, FeldTyp::I4, 0, false}; }
FeldDef i2(const char* name) { return {name, FeldTyp::I2, 0, false}; }
FeldDef text(const char* name, int breite) { return {name, FeldTyp::String, breite, false}; }
FeldDef wahr(const char* name) { return {name, FeldTyp::Boolean, 0, false}; }
FeldDef memo(const char* name) { return {name, FeldTyp::Memo, 0, false}; }
FeldDef blob(const char* name) { return {name, FeldTyp::Blob, 0, false}; }
FeldDef autoinc(const char* name, bool nurLesen) { return {name, FeldTyp::AutoInc, 0, nurLesen}; }

// Schema uses the enum value as the index, so the entries must stand in the order of the enum; a
// new table goes to the same place in both. The last two values name a column and its cut length,
// which may be tighter than the column itself: Block gives Name 255 characters in the file but
// sets 50 here.
const std::array<TabellenSchema, 8>& schemata() {
  static const std::array<TabellenSchema, 8> alle = {{
      {Tabelle::Thumbs, "dSetThumbs", "Thumbs.xml", {i4("DatenID"), blob("Thumbnail")}, {}, false, {}, 0},
      {Tabelle::Verzeichnis,
       "dSetVerzeichnis",
       "Verzeichnis.xml",
       {autoinc("VerzeichnisID", true), text("Name", 50)},
       {"VerzeichnisID", "Name"},
       false,
       "Name",
       50},
      {Tabelle::Daten,
       "dSetDaten",
       "Daten.xml",
       {i4("DatenID"), text("Name", 255), i4("BildNr"), i4("Zeit"), i2("ZT"), i2("Grafik"), i2("Video"),
        blob("Thumbnail"), i4("Eigenschaften"), wahr("Blind"), i4("Settings"), wahr("NichtAbgleichen")},
       // Settings and NichtAbgleichen are columns this program writes itself:
       // without them every current content table would count as damaged.
       {"DatenID", "Name", "BildNr", "Zeit", "ZT", "Grafik", "Video", "Thumbnail", "Eigenschaften", "Blind", "Settings",
        "NichtAbgleichen"},
       false,
       {},
       0},
      {Tabelle::Block,
       "dSetBlock",
       "Block.xml",
       {text("Name", 255), autoinc("BlockID", true), i4("Eigenschaften"), text("EPGTitel", 255),
        text("EPGUntertitel", 255), memo("Beschreibung"), text("EPGBeschreibung", 2000), i4("Farbe")},
       {"BlockID", "Name", "Eigenschaften", "Beschreibung", "EPGTitel", "EPGUntertitel", "EPGBeschreibung", "Farbe"},
       false,
       "Name",
       50},
      {Tabelle::DatenBlock,
       "dSetDatenBlock",
       "DatenBlock.xml",
       {autoinc("DatenBlockID", false), i4("DatenID"), i4("BlockID"), i4("Zeile"), i4("Zeit"), i4("Eigenschaften")},
       {"DatenBlockID", "BlockID", "DatenID", "Zeit", "Zeile", "Eigenschaften"},
       true,
       {},
       0},
      {Tabelle::Blockzeit,
       "dSetBlockZeit",
       "Blockzeit.xml",
       {autoinc("ID", true), i4("BlockID"), i2("Tag"), i4("Zeit"), i2("ZT"), i4("Farbe"), i4("HauptBlockID"),
        i4("Zyklus"), i4("Zeile"), i4("SenderID"), i4("ScriptID")},
       {"ID", "BlockID", "Tag", "Zeit", "Farbe", "ZT", "HauptBlockID", "Zyklus", "Zeile", "SenderID", "ScriptID"},
       false,
       {},
       0},
      {Tabelle::DatenVerzeichnis,
       "dSetDatenVerzeichnis",
       "DatenVerzeichnis.xml",
       {i4("DatenID"), i4("VerzeichnisID")},
       {"VerzeichnisID", "DatenID"},
       false,
       {},
       0},
      {Tabelle::ThumbsBig,
       "dSetThumbsBig",
       "ThumbsBig.xml",
       {i4("DatenID"), blob("Thumbnail"), i4("Eigenschaften")},
       {},
       false,
       {},
       0},
  }};
  return alle;
}

}  // namespace

const TabellenSchema& Schema(Tabelle tabelle) { return schemata()[static_cast<std::size_t>(tabelle)]; }

const TabellenSchema* SchemaZuDatei(std::string_view dateiname) {
  for (const TabellenSchema& s : schemata()) {
    if (GleichOhneGross(s.datei, dateiname)) return &s;
  }
  return nullptr;
}

bool SpaltenPassen(const TabellenSchema& schema, const std::vector<FeldDef>& spalten) {
  // The thumbnail tables take any columns.
  if (schema.erlaubteSpalten.empty()) return true;
  for (const FeldDef& f : spalten) {
    const auto treffer = std::count_if(schema.erlaubteSpalten.begin(), schema.erlaubteSpalten.end(),
                                       [&](std::string_view e) { return GleichOhneGross(e, f.name); });
    // One unknown column is enough to reject the list. A missing or repeated one still passes this
    // loop, so Daten without Settings is accepted.
    if (treffer == 0) return false;
  }
  if (!schema.genau) return true;
  // With equal counts and no unknown names, a missing column can only be hidden by a repeated one:
  // six columns with Zeit twice and Zeile absent get past this line, and the count of 2 for Zeit
  // rejects them below.
  if (spalten.size() != schema.erlaubteSpalten.size()) return false;
  for (std::string_view e : schema.erlaubteSpalten) {
    const auto anzahl =
        std::count_if(spalten.begin(), spalten.end(), [&](const FeldDef& f) { return GleichOhneGross(e, f.name); });
    if (anzahl != 1) return false;
  }
  return true;
}

}  // namespace kavro::common
