#pragma once
// The handles of a splitter in one of the colour settings' colours (the
// windows' splitters take "Farbe2").
#include <cstdint>

class QSplitter;

namespace kavro::common::ui {

// Every handle the splitter has now fills with the 0x00BBGGRR colour.
void SplitterFarbeSetzen(QSplitter& splitter, std::int32_t bbggrr);

}  // namespace kavro::common::ui
