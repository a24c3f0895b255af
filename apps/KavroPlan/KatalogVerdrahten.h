#pragma once
// The catalogue of KavroPlan: its rows (Katalog) and its window, created
// once right after the data form, and the seams between it and the main
// window in both directions.
#include <filesystem>
#include <memory>

namespace kavro::planner::catalogue {
class Katalog;
namespace ui {
class TBlockHinzufuegen;
}
}  // namespace kavro::planner::catalogue
namespace kavro::planner::weekplan::ui {
class TfSendeliste;
}

namespace kavro::kavroplan {

struct KatalogTeile {
  std::unique_ptr<planner::catalogue::Katalog> katalog;
  std::unique_ptr<planner::catalogue::ui::TBlockHinzufuegen> fenster;
  // Empties both seams before the window and the rows go.
  ~KatalogTeile();
};

std::unique_ptr<KatalogTeile> KatalogVerdrahten(planner::weekplan::ui::TfSendeliste& hauptfenster,
                                               const std::filesystem::path& programmOrdner);

}  // namespace kavro::kavroplan
