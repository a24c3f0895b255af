/*
 * Reads pages from foreign formats and appends them to the open page file. A table describes each
 * mode, MakeLeser builds the matching reader, and ImportPages drives it: the reader fills the
 * display's shared page and cells, which are then converted if needed, numbered and added. Because
 * that one page buffer serves reading, emptying and adding, the shown page is saved first and a
 * read page is copied aside before the file is emptied. Sorting, the reader's closing step and the
 * redraw come once, after the loop.
 */
#include "teletext/editor/FremdImport.h"

#include <algorithm>
#include <array>

#include "teletext/ZtEditor.h"
#include "teletext/editor/Editor.h"
#include "teletext/editor/ImportAbruf.h"
#include "teletext/editor/ImportBinaer.h"
#include "teletext/editor/ImportComo.h"
#include "teletext/editor/ImportEp1.h"
#include "teletext/editor/ImportEtt.h"
#include "teletext/editor/ImportNewsMax.h"
#include "teletext/editor/ImportNummern.h"
#include "teletext/editor/ImportOpera.h"
#include "teletext/editor/ImportText.h"
#include "teletext/editor/ImportTratec.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

namespace {

constexpr const char* kAbrufWorte = "Der Re-Import von abgerufenen Daten";

// menu, filter, name, marked, ask number, folder, no check, warning, empty, title, language 0
const std::array<ImportArt, kImportModi> kArten{{
    {"PgImportASCII", "*.txt", "ASCII", false, true, false, false, "", false, "", false},
    {"ImpASCIIWin", "*.txt", "ASCII", false, true, false, false, "", false, "", false},
    {"PgImportBIN", "*.bin;*.pag", "", false, true, false, false, "", false, "", false},
    {"PgImportTratec", "*.vts", "Tratec", true, false, true, true, "", true, "", false},
    {"ImpAbruf", "*.ztx", "Abruf", false, false, false, false, kAbrufWorte, true, "Abruf: ", false},
    {"PgImportClipbrd", "", "", false, true, false, false, "", false, "", false},
    {"ComoItem", "*.exp", "COMO", true, false, false, false, "Der Import von COMO - Daten", true, "COMO: ", true},
    {"OperaItem", "*.vtt", "OPERA", true, false, false, false, "Der Import von OPERA - Daten", true, "Opera: ", true},
    {"ETTItem", "*.ttp", "ETT", true, true, false, false, "", false, "", false},
    {"EP1Item", "*.ep1", "EP1", true, true, false, false, "", false, "", false},
    {"EP1n", "*.ep1", "EP1-n", true, false, true, true, "", true, "", false},
    {"NewsMax1", "*.nmd", "NewsMax", true, false, true, false, "", true, "", false},
}};

}  // namespace

const ImportArt& ImportArtVon(int modus) {
  // The mode is the index into kArten, so the rows must stay in the order of the mode numbers. A
  // mode outside the range is pulled to the nearest end, -1 to the first row.
  return kArten[static_cast<std::size_t>(std::clamp(modus, 0, kImportModi - 1))];
}

std::string ImportName(int modus) {
  const ImportArt& art = ImportArtVon(modus);
  const std::string name = modus == ImportBinaer ? ZtText(textnr::Binaer) : art.name;
  return art.markiert ? "\"" + name + "\"" : name;
}

std::string ImportWarnung(int modus) {
  const ImportArt& art = ImportArtVon(modus);
  if (!*art.warnung) return {};
  return std::string("**** Warnung !!!\n") + art.warnung +
         " erzeugt zwar ein korrektes ZTW-File, das aber nicht ohne weiteres weiterverarbeitet werden kann!\n"
         " Beim jeweils ersten Editieren k\u00f6nnen die Tafeln mehr oder weniger in sich zusammenrutschen.";
}

// The clipboard is handled first since it has no file, then the folder formats, then those that
// open one file. The reader takes over the opened file by move, and the caller owns the reader.
Result<std::unique_ptr<ImportLeser>> MakeLeser(const ImportAuftrag& a, std::uint8_t farben, int zeichensatz) {
  const ImportArt& art = ImportArtVon(a.modus);
  if (a.modus == ImportAblage) return std::unique_ptr<ImportLeser>(new TextLeser(a.ablage.value_or(""), farben));
  if (art.ordner) {
    fs::path ordner = a.quelle;
    std::error_code ec;
    if (!fs::is_directory(ordner, ec)) ordner = ordner.parent_path();
    if (!fs::is_directory(ordner, ec)) return Error{kFehlerOhneTextNr, "Path not found: " + ordner.string()};
    switch (a.modus) {
      case ImportTratec: return std::unique_ptr<ImportLeser>(new TratecLeser(ordner));
      case ImportEp1Ordner: return std::unique_ptr<ImportLeser>(new Ep1OrdnerLeser(ordner));
      default: return std::unique_ptr<ImportLeser>(new NewsMaxLeser(ordner));
    }
  }
  auto datei = ImportDatei::Oeffnen(a.quelle);
  if (!datei) return datei.error();
  ImportDatei d = std::move(datei).value();
  switch (a.modus) {
    case ImportTextDos: return std::unique_ptr<ImportLeser>(new TextLeser(std::move(d), true, farben));
    case ImportTextWindows: return std::unique_ptr<ImportLeser>(new TextLeser(std::move(d), false, farben));
    case ImportBinaer: return std::unique_ptr<ImportLeser>(new BinaerLeser(std::move(d)));
    case ImportAbruf: return std::unique_ptr<ImportLeser>(new AbrufLeser(std::move(d), zeichensatz));
    case ImportComo: return std::unique_ptr<ImportLeser>(new ComoLeser(std::move(d)));
    case ImportOpera: return std::unique_ptr<ImportLeser>(new OperaLeser(std::move(d)));
    case ImportEtt: return std::unique_ptr<ImportLeser>(new EttLeser(std::move(d)));
    // Folder formats and the clipboard have returned by now, so a new single-file mode needs its
    // own case or it is read as EP1.
    default: return std::unique_ptr<ImportLeser>(new Ep1Leser(std::move(d)));
  }
}

// Marks entries 1 to TopEintrag as deleted, in the page and its index entry, and only then sets
// the counters to 0, since the loop needs the old count. GotoEntry loads into the shared page, so
// a caller must keep its own copy of anything still wanted there.
void DateiLeeren(TTafelDatei& datei) {
  datei.EnableCallback(false);
  for (int i = 1; i <= datei.TopEintrag; ++i) {
    datei.GotoEntry(i);
    datei.Tafel.TafelNr = kTafelGeloescht;
    datei.Tafel.Flags |= flag::Geloescht;
    datei.UpdateIndexEntry();
    datei.SavePage();
  }
  datei.TopEintrag = 0;
  datei.LetzterEintrag = 0;
  datei.EnableCallback(true);
}

namespace {

// The page every source page starts from: the defaults of new pages, no
// FLOF row yet.
void ImportSeiteAnlegen(TEditor& ed, const ImportAuftrag& a, const ImportArt& art) {
  TTafelAnzeige& s = ed.Anzeige();
  const EditorKonfig& k = ed.Konfig;
  s.Tafel = TafelSatz{};
  // The colour byte goes into the high half of the cell's second value: 0x43 times 256 is 0x4300.
  s.Zellen.fill(TafelZelle{194, static_cast<std::uint16_t>(k.DefaultColours * 256)});
  s.Tafel.Sprache = art.sprache0 ? 0 : k.DefaultLanguage;
  s.Tafel.Rand = 0;
  ed.Engine().ReflowPage();
  s.Tafel.Version = kVersionEditor;
  s.Tafel.TafelNr = KeyPage(a.start);
  s.Tafel.UnterNr = KeySub(a.start);
  // Kinds with a title prefix build the title from the file name, for example "COMO: " followed by
  // "x.exp"; the others take the one given in the ImportAuftrag.
  const std::string titel = *art.titel ? ImportTitel(art.titel + a.quelle.filename().string()) : a.titel;
  s.Tafel.Titel = MakeTitel(titel);
  s.Tafel.DatumVon = a.heute;
  s.Tafel.DatumBis = 0xFFFF;
  s.Tafel.FlofTlg = k.DefaultFlofLayout;
  s.Tafel.FlofFolge = k.DefaultFlofOrder;
}

}  // namespace

// A missing open file or a source that cannot be opened comes back as an error; a refusal or an
// empty clipboard is a successful result with abgebrochen set.
Result<FremdImportErgebnis> ImportPages(TEditor& ed, const ImportAuftrag& a, const ImportDienste& d) {
  auto melden = [&](const std::string& t, bool fehler) {
    if (d.Meldung) d.Meldung(t, fehler);
  };
  FremdImportErgebnis erg;
  if (!ed.DateiOffen()) return Error{kAbgebrochen, {}};
  const ImportArt& art = ImportArtVon(a.modus);
  TTafelAnzeige& s = ed.Anzeige();
  TZtEditEngine& e = ed.Engine();
  s.SavePage();
  int ersterNeuer = s.TopEintrag + 1;

  if (a.modus == ImportAblage && !a.ablage) {
    if (d.Beep) d.Beep();
    melden(ZtText(editor::textnr::KeinText), false);
    erg.abgebrochen = true;
    return erg;
  }
  // The source is opened before anything is asked or emptied.
  auto leser = MakeLeser(a, ed.Konfig.DefaultColours, ztSettings().Zeichensatz);
  if (!leser) {
    melden(leser.error().text, true);
    return leser.error();
  }
  ImportLeser& l = *leser.value();
  if (*art.warnung && d.Warnung) d.Warnung(ImportWarnung(a.modus));
  // These imports start the file anew: one of three pages or more is emptied
  // only when the user agrees (a new file holds two), and only once the
  // source has given its first page.
  bool leeren = false;
  if (art.leerenFragen) {
    const bool nachGezeigten = a.modus == ImportComo || a.modus == ImportOpera;
    const int seiten = nachGezeigten ? s.LetzterEintrag : s.TopEintrag;
    // With no Leeren service a file of three or more counts as refused, so nothing is emptied
    // unasked.
    if (seiten >= 3 && !(d.Leeren && d.Leeren(kLeerenFrage))) {
      erg.abgebrochen = true;
      ed.ReloadCurrentPage();
      return erg;
    }
    leeren = true;
  }

  ImportSeiteAnlegen(ed, a, art);
  LeserZiel z{s, e, KeySub(a.start)};
  // Asked numbers begin at sub-page 1, so a start of 0 gives 1, 2, 3.
  if (art.nummerFragen && z.unterNr == 0) z.unterNr = 1;
  // Text is typed as in insert mode, so that it wraps.
  const bool warEinfuegen = e.InsertMode, warMosaik = e.MosaikEingabe;
  e.SetInsertMode(true);
  e.MosaikEingabe = false;
  // The numbers a source carries are its own: only those a page file may
  // hold are taken. Asked numbers are checked by the dialog.
  ImportNummern nummern;
  while (!l.Ende) {
    // Refilled each round, so that a short page keeps nothing of the one before.
    s.Zellen.fill(kImportZelle);
    l.ReadPage(z);
    if (l.Gelesen) {
      ++erg.gelesen;
      if (l.Konvertieren()) ConvertPage(s.Zellen);
      // Numbers the user asked for run on past the last sub-page only when the
      // text is too long: said as such. A source's own numbers out of range
      // (a damaged sub-page byte among them) are counted with the skipped pages.
      bool nehmen = true;
      if (!art.nummerFragen) {
        nehmen = nummern.Nehmen(s.Tafel.TafelNr, z.unterNr);
      } else if (z.unterNr >= 100) {
        // With a start at sub-page 98 the first two pages are added as 98 and 99; the third
        // reaches 100 and is refused, yet still counts as read.
        nehmen = false;
        melden(ZtText(textnr::ZuVieleUntertafeln), true);
      }
      if (nehmen) {
        if (leeren) {
          const TafelSatz seite = s.Tafel;
          const TafelZellen zellen = s.Zellen;
          DateiLeeren(s);
          s.Tafel = seite;
          s.Zellen = zellen;
          leeren = false;
          // The emptied file counts from 1 again, so the page about to be added is its first
          // entry.
          ersterNeuer = 1;
        }
        s.Tafel.UnterNr = static_cast<std::uint8_t>(z.unterNr);
        if (auto r = s.AddPageUnsorted(); r) {
          ++erg.hinzugefuegt;
        } else {
          // A full page file does not end the loop: later pages are still read and counted.
          melden(r.error().text, true);
          // A page that could not be written (a full disk): the rest would fail alike.
          if (r.error().code != teletext::textnr::DateiVoll) break;
        }
      }
    }
    ++z.unterNr;
  }
  // The loop is left only by its condition or the break, so the user's input modes are put back on
  // both ways out.
  e.SetInsertMode(warEinfuegen);
  e.MosaikEingabe = warMosaik;
  if (!l.Hinweis.empty()) melden(ZtText(textnr::ZuVieleUntertafeln) + "\n" + l.Hinweis, true);
  erg.uebersprungen = nummern.Uebersprungen();
  if (erg.uebersprungen > 0) melden(ZtText(textnr::NummernUebersprungen, std::to_string(erg.uebersprungen)), false);

  // The inner max keeps the upper bound from falling below 1, which clamp requires. If nothing was
  // added, ersterNeuer may lie past the end: 6 with a SatzAnzahl of 5 gives 5.
  s.AktEintrag = std::clamp(ersterNeuer, 1, std::max(s.SatzAnzahl, 1));
  s.SortIndex();
  s.SetLastPage();
  l.FinishImport(s);
  ed.UndoClear();
  ed.ReloadCurrentPage();
  return erg;
}

}  // namespace kavro::teletext::editor
