#pragma once
// The preview of a channel-picture range: KavroLink builds the merged page
// index of the device, the index is walked in order and the first page of
// the range that renders becomes "ZT.bmp" in the private work folder (the
// child runs in its own working folder; the program's never changes).
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "planner/settings/KanalbilderModell.h"
#include "teletext/MischIndex.h"

namespace kavro::planner::settings {

// Walks the index in order and ends at an entry whose page is below 100 or
// at the end. Before each entry `ztBmp` is removed; an entry inside the range
// (sub-page without its flag bit) is rendered; the walk ends as soon as
// `ztBmp` exists. The entry shown, nothing when no page of the range
// rendered.
std::optional<teletext::MischIndexSatz> VorschauSeiteSuchen(
    const std::vector<teletext::MischIndexSatz>& index, const TafelBereich& bereich,
    const std::filesystem::path& ztBmp, const std::function<void(const teletext::MischIndexSatz&)>& rendern);

// A rendered preview: the picture file and the index entry it shows.
struct KanalbildVorschau {
  std::filesystem::path Bild;
  teletext::MischIndexSatz Eintrag;
};

// The preview of the open device: KavroLink's index job, the walk, each page
// rendered by the channel-picture job's renderer with the stored settings
// (without sending). Nothing when no page rendered or no index was made.
std::optional<KanalbildVorschau> KanalbildVorschauErzeugen(const TafelBereich& bereich);

}  // namespace kavro::planner::settings
