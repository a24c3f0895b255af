// The editor's import commands and the test-page generator.
#include <algorithm>
#include <cctype>

#include "teletext/editor/DateiImport.h"
#include "teletext/editor/Editor.h"
#include "teletext/editor/TestSeiten.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

Result<void> TEditor::DateiImportieren(const fs::path& datei) {
  auto art = DateiImportPruefen(datei, SeitenOrdner());
  if (!art) {
    Melden(art.error());
    return art.error();
  }
  if (!CloseCurrentFile()) return Error{kAbgebrochen, {}};
  if (auto k = ScratchRestKlaeren(); !k) return k;
  UndoClear();
  // Written only while this editor holds the scratch file's lock (109 while
  // another editor has it open), and opened under that lock.
  auto r = anzeige_->OpenScratch([&](const fs::path& ziel) { return InsDatei(datei, art.value(), ziel); });
  if (!r) {
    Melden(r.error());
    ShowUntitled();
    return r;
  }
  // Save as offers the source's name.
  std::string titel = datei.stem().string();
  std::transform(titel.begin(), titel.end(), titel.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  anzeige_->DateiTitel = titel;
  titel_ = "Kavro - Edit  [ NoName  (alias: " + QString::fromStdString(datei.filename().string()) + ") ]";
  emit titelGeaendert(titel_);
  NachOeffnen();
  return {};
}

ImportErgebnis TEditor::SeitenImport(TTafelDatei& quelle, const std::vector<ImportZiel>& ziele) {
  if (!DateiOffen()) return {};
  // What was typed on the shown page is kept before pages are copied in.
  anzeige_->SavePage();
  const ImportErgebnis erg = SeitenImportieren(quelle, *anzeige_, ziele);
  if (erg.Fehler) Melden(*erg.Fehler);
  UndoClear();
  ReloadCurrentPage();
  return erg;
}

int TEditor::TestSeiten(const std::function<void(PageKey)>& angelegt) {
  if (!DateiOffen()) return 0;
  UndoClear();
  const int n = TestSeitenErzeugen(*anzeige_, Konfig, angelegt);
  ReloadCurrentPage();
  DoBeep();
  return n;
}

}  // namespace kavro::teletext::editor
