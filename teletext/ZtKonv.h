#pragma once
// ZtKonv: file-level jobs on page files: conversion of older page files into
// the current format, reorganisation (deleted records dropped, FLOF and movie
// data put in order, previous file kept as ".BAK"), and the exports to the
// version-5 format (".zty") and to plain text (".txt").
//
// Every job reports its progress through `Fortschritt` (records done, records
// in all) and stops when it answers false; a stopped or failed job leaves the
// original file as it was and no half-written target behind.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Result.h"
#include "teletext/TafelDatei.h"
#include "teletext/ZtAltFormat.h"

namespace kavro::teletext {

namespace textnr {
inline constexpr int DateiWirdVonDer = 120;
inline constexpr int VersionAktualisiert = 121;
inline constexpr int WirdReorganisiert = 122;
inline constexpr int ReorgUntertitel = 123;
inline constexpr int RestAbschneiden = 124;
inline constexpr int ExportZtyTitel = 125;
inline constexpr int WirdKonvertiert = 126;
inline constexpr int ExportAsciiTitel = 127;
}  // namespace textnr

struct ZtKonvOptionen {
  // Progress: records done, records in all; false stops the job.
  std::function<bool(int, int)> Fortschritt;
  // Text 124: more records than the page limit; true cuts off the rest.
  std::function<bool(const std::string& datei, int grenze)> RestAbschneiden;
  // Notices that do not stop the job (" No FlofTLG: ").
  std::function<void(const platform::Error&)> Hinweis;
  // The rename step, replaceable so that a failure can be tested.
  std::function<std::error_code(const std::filesystem::path&, const std::filesystem::path&)> Umbenennen;
};

// "3.01" from 301.
std::string VersionText(int version);

// The 920 cells of an old record as text bytes (V the file version, M the margin).
TafelText ZtKonvCells(const std::array<AltZelle, kTextBytes>& zellen, int version, int rand);

// Converts an old page file (any of the five older layouts, ".zty" too) into
// a new page file; then no page group keeps both a page .00 and sub-pages
// (.00 becomes .99).
platform::Result<void> UpdateFileVersion(const std::filesystem::path& alt, const std::filesystem::path& neu,
                                         const ZtKonvOptionen& opt = {});

// Reorganises a page file (see the header comment); refused with 103 while
// an editor holds it.
platform::Result<void> Reorganize(const std::filesystem::path& datei, const ZtKonvOptionen& opt = {});

// Exports every page of an open page file to the version-5 format or as
// plain text. The page shown before is loaded again afterwards.
platform::Result<void> ExportZty(TTafelDatei& datei, const std::filesystem::path& ziel, const ZtKonvOptionen& opt = {});
platform::Result<void> ExportAscii(TTafelDatei& datei, const std::filesystem::path& ziel,
                                   const ZtKonvOptionen& opt = {});

}  // namespace kavro::teletext
