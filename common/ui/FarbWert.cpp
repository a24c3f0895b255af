/*
 * Takes the colour channels out of a 0x00BBGGRR number and packs them back: 0x0080FF40 is red 64,
 * green 255, blue 128.
 */
#include "common/ui/FarbWert.h"

namespace kavro::common::ui {

QColor FarbeAusWert(std::uint32_t bbggrr)
{
    return QColor(static_cast<int>(bbggrr & 0xFF), static_cast<int>((bbggrr >> 8) & 0xFF),
                  static_cast<int>((bbggrr >> 16) & 0xFF));
}

std::int32_t WertAusFarbe(const QColor& farbe)
{
    // Alpha is dropped and the top byte stays 0, so the result is never negative.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(farbe.red())
                                     | (static_cast<std::uint32_t>(farbe.green()) << 8)
                                     | (static_cast<std::uint32_t>(farbe.blue()) << 16));
}

}  // namespace kavro::common::ui
