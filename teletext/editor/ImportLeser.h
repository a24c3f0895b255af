#pragma once
// The page import's common parts: what a reader of a foreign page source
// fills in, the source file with bounded block reads, the folder walk of the
// folder kinds and the cell conversion that turns raw teletext rows into the
// editor's cells.
//
// A reader delivers one page per ReadPage into the editor's page: the
// characters of rows 1..23 into cells 0..919 and, when its source carries
// them, the page number, sub-page, title and language into the record.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/TextCodec.h"
#include "teletext/TafelDatei.h"

namespace kavro::teletext {
class TZtEditEngine;
}

namespace kavro::teletext::editor {

// The cell every page starts from before a reader fills it: row end, white
// on black.
inline constexpr TafelZelle kImportZelle{194, 0x0700};

// The page a reader fills: the editor's page record and cells, the editing
// engine (the text kinds type through it) and the running sub-page, kept as
// int so that a count past 99 is seen and refused rather than wrapped.
struct LeserZiel {
  TTafelDatei& seite;
  TZtEditEngine& engine;
  int unterNr = 0;
};

class ImportLeser {
 public:
  virtual ~ImportLeser() = default;
  // Reads the next page; sets Gelesen when one was read and Ende when no
  // further page follows.
  virtual void ReadPage(LeserZiel& z) = 0;
  // Whether the raw rows still need the cell conversion (not for text).
  virtual bool Konvertieren() const { return true; }
  // Runs after the index was sorted.
  virtual void FinishImport(TTafelDatei&) {}
  // Sources whose pages went past sub-page 99 and were left (one a line).
  std::string Hinweis;
  bool Ende = false;
  bool Gelesen = false;
};

// A source file read in blocks; every read is bounded by the caller's
// buffer and returns the bytes that came.
class ImportDatei {
 public:
  // The error carries the system's message and the file name.
  static platform::Result<ImportDatei> Oeffnen(const std::filesystem::path& pfad);
  std::size_t Lies(std::uint8_t* ziel, std::size_t n);
  void Ueberspringen(std::size_t n);
  bool AmEnde();
  std::uintmax_t Groesse() const { return groesse_; }

 private:
  std::ifstream in_;
  std::uintmax_t groesse_ = 0;
};

// The regular files of a folder whose extension matches (case ignored:
// the sources come from systems with case-blind names), sorted by name.
std::vector<std::filesystem::path> DateienMitEndung(const std::filesystem::path& ordner, const std::string& endung);

// A UTF-8 text in the installation's code page; characters it cannot hold
// become '?'.
std::string InSeitenCodePage(const std::string& utf8);
// A title from a text that may hold a UTF-8 file name: in the code page and
// cut to 24 characters.
std::string ImportTitel(const std::string& text);

// A page number stored as hexadecimal digits (0x0150 is page 150): the
// value's digits read as a decimal number; empty when a digit is A..F.
std::optional<int> HexAlsDezimal(std::uint16_t wert);

// Page rows 1..23 of a record whose row r starts at basis + abstand x r
// (the caller has checked that the record holds them) into cells 0..919.
void SatzZeilen(const std::uint8_t* satz, std::size_t basis, std::size_t abstand, TafelZellen& zellen);

// The cell conversion of raw rows: per row, spacing codes set the colours
// the following characters get, the first leading blank becomes the tab
// marker, and a row with double height gets its lower row rebuilt.
void ConvertPage(TafelZellen& zellen);

}  // namespace kavro::teletext::editor
