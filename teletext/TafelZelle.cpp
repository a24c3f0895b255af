/*
 * Translates stored text bytes into cells and back. Decoding goes through a row from left to right
 * with a running attribute: spacing codes change it, and each cell receives a copy. DecodeText
 * starts every row afresh, so no colour or mode runs on into the next. Encoding needs no such
 * state, because the codes remain in the cells as characters.
 */
#include "teletext/TafelZelle.h"

namespace kavro::teletext {

namespace {

// How a spacing code changes the running attribute of its row.
std::uint16_t applySpacingCode(std::uint16_t running, std::uint8_t code) {
  const auto setFg = [&](std::uint8_t c) {
    return static_cast<std::uint16_t>((running & ~attr::Vordergrund) | ((c & 7) << 8));
  };
  // A colour code also ends conceal: code 1 on 0x0714 (white, mosaic, concealed) gives 0x0100.
  if (code <= 7) return setFg(code) & ~(attr::Mosaik | attr::Verdeckt);
  if (code >= 16 && code <= 23) return (setFg(code) | attr::Mosaik) & ~attr::Verdeckt;
  switch (code) {
    case 8: return running | attr::Blinken;
    case 9: return running & ~attr::Blinken;
    case 10: return running & ~attr::Box;
    case 11: return running | attr::Box;
    case 12: return running & ~attr::DoppelHoch;
    case 13: return running | attr::DoppelHoch;
    case 24: return running | attr::Verdeckt;
    case 25: return running & ~attr::Getrennt;
    case 26: return running | attr::Getrennt;
    case 28: return running & ~attr::Hintergrund;
    // Copies the foreground into the background bits: 0x0300 becomes 0x3300.
    case 29: return static_cast<std::uint16_t>((running & ~attr::Hintergrund) | ((running & attr::Vordergrund) << 4));
    default: return running;
  }
}

}  // namespace

void DecodeZeile(const std::uint8_t* bytes, TafelZelle* zellen) {
  std::uint16_t running = 0x0700;
  for (int col = 0; col < kSpalten; ++col) {
    const std::uint8_t b = bytes[col];
    const std::uint16_t layoutBit = (b & 0x80) ? attr::Layout : 0;
    // Bytes up to 0xA0 lose bit 7, so 0x81 acts as code 1 and 0xA0 becomes a blank.
    std::uint8_t ch = b > 0xA0 ? b : static_cast<std::uint8_t>(b & 0x7F);
    TafelZelle& z = zellen[col];
    if (ch < 32) {
      // Updated before the cell is stored, so a code's own cell already carries the new attribute.
      running = applySpacingCode(running, ch);
      if (ch == 27) ch = kZeichenZeilenende;
      z = TafelZelle{ch, static_cast<std::uint16_t>(running | layoutBit)};
      continue;
    }
    std::uint16_t extra = 0;
    if (b == 0xA0) extra = attr::Layout | attr::Fueller;
    else if (b == 0xC0) extra = attr::Layout;
    z = TafelZelle{ch, static_cast<std::uint16_t>(running | extra)};
  }
}

TafelZellen DecodeText(const TafelText& text) {
  TafelZellen zellen;
  zellen.fill(TafelZelle{});
  for (int row = 0; row < kTextZeilen; ++row) DecodeZeile(text.data() + row * kSpalten, zellen.data() + row * kSpalten);
  return zellen;
}

std::uint8_t EncodeZelle(const TafelZelle& z) {
  const bool layout = (z.Attr & attr::Layout) != 0;
  // Has to precede the pass-through below, which would store 194 as 0xC2.
  if (z.Zeichen == kZeichenZeilenende) return layout ? 0x9B : 0x1B;
  if (z.Zeichen <= 160) return static_cast<std::uint8_t>((z.Zeichen & 0x7F) | (layout ? 0x80 : 0));
  return z.Zeichen;
}

TafelText EncodeText(const TafelZellen& zellen) {
  TafelText text{};
  for (int i = 0; i < kTextBytes; ++i) text[i] = EncodeZelle(zellen[i]);
  return text;
}

}  // namespace kavro::teletext
