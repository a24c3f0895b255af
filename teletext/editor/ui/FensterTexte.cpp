/*
 * Ties the main window's named objects to text numbers and stamps those numbers onto the live
 * objects. One constant table is the sole data: one function hands it out as a span, the other
 * walks it below a root object. The objects must exist when the tagging runs, because it searches
 * once and does not watch for children added later.
 */
#include "teletext/editor/ui/FensterTexte.h"

#include "common/texts/ui/TextTag.h"

namespace kavro::teletext::editor {

namespace {

// The numbers stand here as positive values and get their sign at tagging. A name has to equal the
// objectName exactly; a row that matches nothing is passed over silently.
constexpr TextZuordnung kTexte[] = {
    {"FileMenu", 4000},
    {"TafelMenu", 4001},
    {"EditMenu", 4002},
    {"OptMenu", 4003},
    {"OpenAnlItem", 4004},
    {"FileNewItem", 4005},
    {"FileOpenItem", 4006},
    {"FileCloseItem", 4007},
    {"FileSaveAsItem", 4008},
    {"SaveToItem", 4009},
    {"ReorgItem", 4010},
    {"FileEraItem", 4011},
    {"DruckItem", 4012},
    {"FileExitItem", 4013},
    {"ImportItem", 4014},
    {"PgInsItem", 4015},
    {"PgEraItem", 4016},
    {"PgSaveBtn", 4017},
    {"ExpTxtItem", 4018},
    {"ExpSWItem", 4019},
    {"ExpColItem", 4020},
    {"ChnItem", 4021},
    {"HTMItem", 4022},
    {"PgImportZTW", 4023},
    {"AuswahlItem", 4024},
    {"ZusatzItem", 4025},
    {"PgDateItem", 4026},
    {"FontItem", 4027},
    {"FlofItem", 4028},
    {"FlofTextItem", 4029},
    {"FlofIndexItem", 4030},
    {"UndoItem", 4031},
    {"RedoItem", 4032},
    {"PasteItem", 4033},
    {"PasteWItem", 4034},
    {"MarkAllItem", 4035},
    {"InsItem", 4036},
    {"BlockKurz", 4037},
    {"HintItem", 4038},
    {"ConfItem", 4039},
    {"SonZItem", 4040},
    {"HelpAboutItem", 4041},
    {"PopPgInsItem", 4042},
    {"PopPgEraItem", 4043},
    {"PopMovieItem", 4044},
    {"PopPasteItem", 4045},
    {"PopPasteWItem", 4046},
    {"TextModBtn", 4047},
    {"PixBtn", 4048},
    {"LineBtn", 4049},
    {"RectBtn", 4050},
    {"RndRectBtn", 4051},
    {"EllipBtn", 4052},
    {"TextBtn", 4053},
    {"FillBtn", 4054},
    {"RubBtn", 4055},
    {"GMarkBtn", 4056},
    {"GPasteBtn", 4057},
    {"PgImportMenu", 4058},
    {"PgImportASCII", 4059},
    {"ImpASCIIWin", 4060},
    {"PgImportBIN", 4061},
    {"PgImportTratec", 4062},
    {"ImpAbruf", 4063},
    {"PgImportClipbrd", 4064},
    {"ComoItem", 4065},
    {"OperaItem", 4066},
    {"ETTItem", 4067},
    {"EP1Item", 4068},
    {"EP1n", 4069},
    {"NewsMax1", 4070},
};

}  // namespace

std::span<const TextZuordnung> MainFormTexte() { return kTexte; }

int TexteZuordnen(QObject& wurzel) {
  int n = 0;
  for (const TextZuordnung& t : kTexte) {
    // The search goes down through all levels but leaves out `wurzel` itself. Objects sharing a
    // name are each tagged, so anything named FileMenu gets -4000.
    for (QObject* o : wurzel.findChildren<QObject*>(QString::fromLatin1(t.objekt))) {
      // Windows, menus and buttons of this program carry negative numbers.
      texts::ui::textTagSetzen(o, -t.nr);
      ++n;
    }
  }
  // Counts objects, not rows: a name found twice adds two, a name not found adds none.
  return n;
}

}  // namespace kavro::teletext::editor
