#pragma once
// What the main window asks of the catalogue window's look when it shows
// its panels: the stored column widths of a grid; and the marked block
// heading its "EPG bearbeiten" opens.
namespace kavro::planner {
struct KatalogDienste;
}

namespace kavro::planner::catalogue::ui {

class TBlockHinzufuegen;

void AnsichtDiensteEintragen(TBlockHinzufuegen& f, KatalogDienste& dienste);

}  // namespace kavro::planner::catalogue::ui
