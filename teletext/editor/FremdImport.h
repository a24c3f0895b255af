#pragma once
// The import of pages from text, the clipboard and the page files of other
// teletext systems into the open page file: the kinds of source (modes
// 0..11 of the import menu), and the run that reads the source page by
// page and adds every page as a new entry.
//
// The run is plain: the window asks for the source and, where the source
// carries no page numbers, for the first page number and the title, then
// hands both here. Questions and messages go through the services.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "teletext/editor/ImportLeser.h"

namespace kavro::teletext::editor {

class TEditor;

enum ImportModus : int {
  ImportTextDos = 0,
  ImportTextWindows = 1,
  ImportBinaer = 2,
  ImportTratec = 3,
  ImportAbruf = 4,
  ImportAblage = 5,
  ImportComo = 6,
  ImportOpera = 7,
  ImportEtt = 8,
  ImportEp1 = 9,
  ImportEp1Ordner = 10,
  ImportNewsMax = 11,
};
inline constexpr int kImportModi = 12;

struct ImportArt {
  const char* menu;        // object name of the menu item
  const char* filter;      // file pattern of the open dialog ("" for the clipboard)
  const char* name;        // name in dialog titles ("" when text 71 names it)
  bool markiert;           // the name is shown in quotation marks
  bool nummerFragen;       // the source has no page numbers: the first one is asked
  bool ordner;             // every matching file of the chosen file's folder
  bool ohnePruefung;       // the open dialog takes a typed name that need not exist
  const char* warnung;     // words of the warning before the import (empty: none)
  bool leerenFragen;       // the target file is emptied, after asking when it holds pages
  const char* titel;       // title of every page: this + the file name (empty: the asked title)
  bool sprache0;           // pages get language 0
};
const ImportArt& ImportArtVon(int modus);

// The mode's name as dialog titles show it.
std::string ImportName(int modus);
// The warning shown before imports that give pages which need care.
std::string ImportWarnung(int modus);
inline constexpr const char* kLeerenFrage = "Ziel-Datei ist nicht leer !!  \u00dcberschreiben ?";

// Text numbers of the import.
namespace textnr {
inline constexpr int PageNewCaption = 70;
inline constexpr int Binaer = 71;
inline constexpr int TafelImport = 72;
inline constexpr int AblageImport = 73;
inline constexpr int ZuVieleUntertafeln = 74;
inline constexpr int NummernUebersprungen = 118;
}  // namespace textnr

struct ImportAuftrag {
  int modus = ImportTextWindows;
  // The chosen file; for the folder kinds a file in (or the name typed in)
  // the folder to read.
  std::filesystem::path quelle;
  // The clipboard's text in the installation's code page; empty when the
  // clipboard holds none.
  std::optional<std::string> ablage;
  // First page number and sub-page and the title (code-page bytes), for the
  // kinds that ask for them.
  PageKey start = 0;
  std::string titel;
  // Valid-from date of the new pages (today).
  std::uint16_t heute = 0;
};

struct ImportDienste {
  std::function<void(const std::string& text, bool fehler)> Meldung;
  std::function<void(const std::string& text)> Warnung;
  // Yes / Cancel.
  std::function<bool(const std::string& frage)> Leeren;
  std::function<void()> Beep;
};

struct FremdImportErgebnis {
  int gelesen = 0;      // pages the source gave
  int hinzugefuegt = 0; // pages added to the file
  int uebersprungen = 0; // pages whose number the file may not hold (ImportNummern)
  bool abgebrochen = false;
};

// The reader of a source; the error of a file that cannot be opened.
platform::Result<std::unique_ptr<ImportLeser>> MakeLeser(const ImportAuftrag& a, std::uint8_t farben, int zeichensatz);

// Imports into the editor's open file; the editor shows the first new page
// afterwards. An error when no file is open or the source cannot be opened
// (it has been reported through Meldung).
platform::Result<FremdImportErgebnis> ImportPages(TEditor& editor, const ImportAuftrag& a, const ImportDienste& d);

// Marks every page of the file as deleted, so that new pages take its
// records again from the first one on.
void DateiLeeren(TTafelDatei& datei);

}  // namespace kavro::teletext::editor
