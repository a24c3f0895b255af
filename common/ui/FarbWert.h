#pragma once
// Colours as the settings files keep them (Windows colour values 0x00BBGGRR:
// red in the low byte) and as Qt paints them.
#include <QColor>

#include <cstdint>

namespace kavro::common::ui {

// The low three bytes of a 0x00BBGGRR value as a colour (system colours are
// mapped to their RGB value by the caller first).
QColor FarbeAusWert(std::uint32_t bbggrr);
// The 0x00BBGGRR value of a colour.
std::int32_t WertAusFarbe(const QColor& farbe);

}  // namespace kavro::common::ui
