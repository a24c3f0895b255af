#pragma once
// Access classes of the block table and of the week plan's placements.
//
// Block.Eigenschaften digit string: "1", audio channel (when set, else "0"),
// Kennung3 "1"/"0", Kennung4 "0"/"1"/"2", logo %.2d, player code (265024 →
// "70", 265025 → "71", up to 10000 as %.2d, larger minus 265229), banner logo
// %.2d. Blockzeit.Zyklus digit string: "1", start after clip, start after
// block, random order, repeat (1 for -1), audio channel (when set, else "0");
// the old value -1 means repeat with every other switch off.
// Only cBlock::Speichern writes its file at once; everything else only posts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/DatenFilter.h"
#include "common/cDaten.h"

namespace kavro::common {

class cBlock {
 public:
  cBlock();

  std::int32_t BlockID = 0;
  std::string Name;
  TabellenDaten* DataSet = nullptr;
  bool Neu = false;
  TabellenDaten* DatenBlockDataSet = nullptr;
  TabellenDaten* DatenDataSet = nullptr;
  std::vector<std::unique_ptr<cBlock>> Bloecke;
  std::int32_t Anzahl = 0;
  std::string SortFeld;
  bool SortAbsteigend = false;
  Filter filter;
  bool AudioGesetzt = false;
  std::int32_t Audiokanal = 0;
  std::string EPGTitel;
  std::string EPGUntertitel;
  std::string EPGBeschreibung;
  bool Kennung3 = false;
  std::uint8_t Kennung4 = 0;
  std::int32_t LogoNr = 0;
  std::int32_t Farbe = -1;
  std::int32_t Player = 0;
  std::int32_t BannerLogoNr = 0;

  void SetDataSet(TabellenDaten* d);
  void SetDataSetDatenBlock(TabellenDaten* d);
  void SetDataSetDaten(TabellenDaten* d);
  void SetFilter(Filter f) { filter = std::move(f); }
  void SetSortierung(std::string spalte, bool absteigend);
  bool Laden();
  bool LadenBlockID(std::int32_t nummer);
  void Speichern();
  bool LoeschenBlock();
  void AlleLaden();
  std::int32_t AutostartBlockSuchen(std::int32_t n);
  bool FelderPruefen() const;

  // The Eigenschaften digit string of the members.
  std::string EigenschaftenText() const;
};

// The flags a plan entry keeps in its "Zyklus" digits ("-1": repeats, no
// other flag).
struct ZyklusFlags {
  bool StartClipende = false;
  bool StartBlockende = false;
  bool Zufall = false;
  bool Wiederholen = false;
  bool AudioGesetzt = false;
  std::int32_t Audiokanal = 0;
};
ZyklusFlags ZyklusLesen(std::string_view zyklus);

class cBlockZeiten {
 public:
  cBlockZeiten();

  TabellenDaten* DataSet = nullptr;
  std::int32_t ID = 0;
  std::int32_t BlockID = 0;
  std::int32_t Tag = 0;
  std::int32_t Zeit = 0;
  std::string ZeitText;
  std::uint8_t ZT = 0;
  std::int32_t Farbe = 0;
  std::int32_t HauptBlockID = 0;
  std::int32_t Zeile = 0;
  std::int32_t Wiederholen = 0;
  std::int32_t SenderID = 0;
  bool Neu = false;
  std::vector<std::unique_ptr<cBlockZeiten>> BlockZeiten;
  bool SortAbsteigend = false;
  std::string SortFeld;
  Filter filter;
  bool Hauptblock = false;
  bool Zufall = false;
  bool StartClipende = false;
  bool StartBlockende = false;
  std::int32_t Grenze = 0;
  bool AudioGesetzt = false;
  std::int32_t Audiokanal = 0;
  std::int32_t ScriptID = 0;
  bool NeueScriptID = false;

  bool SetDataSet(TabellenDaten* d);
  const Filter& SetFilter(Filter f);
  int Anzahl();
  void Laden();
  void LadenID(std::int32_t nummer);
  void AlleLaden();
  void Speichern();
  void Loeschen();
  void LoeschenID(std::int32_t nummer);
  void SetSortierung(std::string spalten, bool absteigend);
  void Sortieren();
  bool FelderPruefen() const;

  // The Zyklus digit string of the members.
  std::string ZyklusText() const;

 private:
  struct ZeileDesLaufs {};
  cBlockZeiten(TabellenDaten* d, ZeileDesLaufs);
  void leeren();
  // The current row of d into the members.
  void zeileLesen(TabellenDaten& d);
  std::int32_t neueScriptID();
};

}  // namespace kavro::common
