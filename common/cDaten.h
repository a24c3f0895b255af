#pragma once
// Access classes of the content table and of the items placed in blocks.
// An object holds one row's values as members and works on the shared table
// itself: it sets the table's filter and leaves it filtered that way.
//
// Digit strings (integer columns whose decimal text begins with "1"):
//   Daten.Zeit of a logo          "1" + height %.4d + fade %.1d + "-hr" %.1d
//   Daten.Eigenschaften of a logo "1" + left %.4d + top %.4d + format %.1d
//   Daten.Settings of a logo      "1" + width %.4d
//   DatenBlock.Zeile              "1" + row %.5d + flag digit (<= 999999: an old plain row number)
//   DatenBlock.Eigenschaften      "1" + logo number %.2d
// Daten.ZT: tens digit = ZTZehner, units digit = ZTEiner; exactly 1 = ZTNurEins.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/DataSet.h"
#include "common/DatenFilter.h"

namespace kavro::common {

// The engine's table type under a name that the members called DataSet do not hide.
using TabellenDaten = DataSet;

// Turns a picture file that is not a JPEG stream (a ".bmp") into JPEG bytes;
// set by the window program (nothing = such files give no thumbnail).
using BildInJpegFunktion = std::function<std::optional<std::string>(const std::filesystem::path&)>;
void BildInJpegSetzen(BildInJpegFunktion funktion);

class cDaten {
 public:
  cDaten();

  std::int32_t DatenID = 0;
  TabellenDaten* DataSet = nullptr;
  TabellenDaten* ThumbsDataSet = nullptr;
  TabellenDaten* ThumbsBigDataSet = nullptr;
  std::string Name;
  std::string BildNr;
  std::int32_t Zeit = 0;
  bool ZTZehner = false;
  bool Grafik = false;
  bool Video = false;
  std::optional<std::string> ThumbnailStream;  // the row's own Thumbnail column
  bool Neu = false;
  std::string ThumbnailDatei;
  std::string SortFeld;
  bool SortAbsteigend = false;
  std::vector<std::unique_ptr<cDaten>> AlleDaten;
  Filter filter;  // the filter set by SetFilter
  std::optional<std::string> Thumbnail;  // JPEG bytes of a small thumbnail to store
  bool ZTEiner = false;
  bool MitThumbnail = false;
  std::int32_t SubNr = 0;
  std::uint16_t Format = 0;
  bool ThumbnailNeu = false;
  bool ThumbnailGross = false;
  bool Blind = false;
  bool Logo = false;
  std::int32_t LogoHoehe = 0;
  std::int32_t LogoLinks = 0;
  std::int32_t LogoOben = 0;
  std::uint8_t LogoFormat = 0;
  bool LogoFade = false;
  bool LogoHr = false;
  std::int32_t FrameRateCode = 25;
  bool ZTNurEins = false;
  std::int32_t LogoBreite = 0;
  bool NichtAbgleichen = false;

  bool SetDataSet(TabellenDaten* d);
  bool SetDataSetThumbs(TabellenDaten* d);
  bool SetDataSetThumbsBig(TabellenDaten* d);
  void SetDatenID(std::int32_t nummer) { DatenID = nummer; }
  void Leeren();
  void SetFilter(Filter f) { filter = std::move(f); }
  void SetSortierung(std::string spalten, bool absteigend);
  void Sortieren();
  bool Laden();
  bool LadenDatenID(std::int32_t nummer);
  bool LadenMitThumbnail();
  void AlleLaden();
  void Speichern();
  bool Loeschen();
  void FeldAendern(const Filter& f, std::string_view spalte, Wert wert);
  void FeldAendernDatenID(std::int32_t nummer, std::string_view spalte, Wert wert);
  bool FelderPruefen() const;

 protected:
  void inhaltLeeren();
};

class cDatenBlock : public cDaten {
 public:
  cDatenBlock();

  std::int32_t DatenBlockID = 0;
  std::int32_t Zeile = 0;
  std::int32_t ZeitBlock = 0;
  std::int32_t BlockID = 0;
  TabellenDaten* DatenBlockDataSet = nullptr;
  std::vector<std::unique_ptr<cDatenBlock>> DatenBlockAlle;
  bool SortAbsteigendBlock = false;
  std::string SortFeldBlock;
  std::int32_t Dauer = 0;
  std::int32_t Anzahl = 0;
  bool ZeileFlag = false;
  std::uint8_t LogoNr = 0;
  std::string BlockName;

  bool SetDataSet(TabellenDaten* d);
  void Leeren();
  void SetFilter(Filter f);
  bool Laden();
  bool LadenDatenID(std::int32_t nummer);
  bool LadenDatenIDBlockID(std::int32_t nummer, std::int32_t block);
  bool LadenDatenBlockID(std::int32_t nummer);
  void AlleLaden();
  void AlleLadenBlockID(std::int32_t block);
  int DatenDesBlocksSpeichern();
  void DatenDesBlocksLoeschen();
  std::int32_t DauerErmitteln();
  std::int32_t DauerErmittelnBlockID(std::int32_t block);
  // The duration of every block with items, by BlockID, in one pass over
  // the table (as DauerErmittelnBlockID gives each).
  std::map<std::int32_t, std::int32_t> DauernAllerBloecke();
  void SetSortierung(std::string spalten, bool absteigend);
  void Sortieren();
  bool FelderPruefen() const;

 private:
  void blockLeeren();
  // Adds one item row to a block duration (-1 stays: open-ended).
  void ZeileZurDauer(TabellenDaten& d, std::int32_t& dauer);
};

// The digits from..bis (1-based) of a decimal text as a number; nothing when
// they are missing or not a number.
std::optional<std::int32_t> Ziffern(std::string_view text, std::size_t von, std::size_t bis);

}  // namespace kavro::common
