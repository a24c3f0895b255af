#pragma once
// What a drag out of the catalogue carries to the week plan: one header the
// block grid writes when a drag starts and the week plan's drop reads. The
// payload travels under a private MIME type, so no other program takes it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavro::planner {

inline constexpr const char* kKatalogMimeTyp = "application/x-kavro-katalog";

// Which grid the drag started in.
enum class KatalogQuelle : std::int32_t { BlockGrid = 0, DateiGrid = 1 };

struct KatalogZiehDaten {
  KatalogQuelle Quelle = KatalogQuelle::BlockGrid;
  bool Koepfe = true;          // headings (blocks, folders); false: marked items
  std::int32_t Knopf = 1;      // 1 left, 2 right mouse button
  std::int32_t BlockID = 0;    // the dragged block
  std::int32_t Dauer = 0;      // its duration in frames at 25/s (-1 endless)
  std::string Name;
  std::int32_t Farbe = 0;        // the heading's colour (0x00BBGGRR)
  std::int32_t SchriftFarbe = 0; // its text colour
  std::int32_t BoxBreite = 0;    // the move box: one day column wide
  std::int32_t BoxHoehe = 0;     // and as high as the block lasts in the plan
  // Alt was held when the drag began: the block goes to the end of the
  // chain of the plan entry it is dropped on.
  bool Alt = false;
};

// The header as bytes, and back; nullopt for bytes that are no header (a
// foreign or damaged payload).
std::string KatalogZiehenKodieren(const KatalogZiehDaten& d);
std::optional<KatalogZiehDaten> KatalogZiehenLesen(std::string_view bytes);

// The move box's height: trunc(hour height / 60 x minutes), at least 15
// pixels; an endless block gets the minimum.
std::int32_t VerschiebeBoxHoehe(std::int32_t stundenPixel, std::int32_t zeitFrames);

}  // namespace kavro::planner
