/*
 * Turns bitmap fonts into Windows FNT resources and packs them into a 16-bit NE font library, and
 * reads such files back. For writing, WriteFon has WriteFnt build each font, copies the start of
 * each result into a font directory, then places directory and fonts behind the NE tables. For
 * reading, ReadFon walks the resource table and hands the bytes of each font to ReadFnt, which
 * checks sizes and offsets before it unpacks pixels. Both writers lay out zeroed space first and
 * fill in offsets once the data behind them has a position. Nothing is kept between calls.
 */
#include "teletext/ZtFon.h"

#include <algorithm>

#include "teletext/LeBytes.h"
#include "teletext/ZtTexte.h"

namespace kavro::teletext {

namespace {

// The high bit marks a resource type given by number rather than by name; the numbers are 8 for a
// font and 7 for the font directory.
constexpr std::uint16_t kRtFont = 0x8008;
constexpr std::uint16_t kRtFontDir = 0x8007;
constexpr std::size_t kFntHeaderV2 = 118;
constexpr std::size_t kFntHeaderV3 = 148;

platform::Error fonError(const std::string& what) { return platform::Error{kFehlerOhneTextNr, "ZT.FON: " + what}; }

// A growable little-endian byte buffer.
struct Out {
  std::vector<std::uint8_t> b;
  void u8(std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void zeros(std::size_t n) { b.insert(b.end(), n, 0); }
  // Writes exactly width bytes: a longer string is cut, a shorter one is padded with zeros.
  void text(const std::string& s, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
  }
  // The length goes into one byte in front of the text, so longer strings are cut at 255.
  void pascal(const std::string& s) {
    u8(static_cast<std::uint32_t>(std::min<std::size_t>(s.size(), 255)));
    text(s, std::min<std::size_t>(s.size(), 255));
  }
  // Both setters overwrite space that was laid down earlier as zeros, for values known only after
  // later parts have been appended.
  void set16(std::size_t at, std::uint32_t v) { le::put16(b, at, static_cast<std::uint16_t>(v)); }
  void set32(std::size_t at, std::uint32_t v) { le::put32(b, at, v); }
  void align(std::size_t unit) {
    while (b.size() % unit) u8(0);
  }
};

// Bytes needed for one pixel row, rounded up: width 8 gives 1, width 12 gives 2, width 0 gives 0.
int columns(int width) { return (width + 7) / 8; }

// Builds one complete font resource. The two versions differ in header length and in the table's
// offset field, which is 16 bits wide in version 2 and 32 bits in version 3.
std::vector<std::uint8_t> fntBytes(const FntFont& f, bool v3) {
  const std::size_t header = v3 ? kFntHeaderV3 : kFntHeaderV2;
  const std::size_t entry = v3 ? 6 : 4;
  const std::size_t count = f.glyphs.size();
  const int h = f.pixHeight;

  Out o;
  // Header and character table are reserved before any bitmap is appended, so o.b.size() is
  // already the final offset of each glyph from the start of the resource.
  o.zeros(header + (count + 1) * entry);
  const std::size_t bitsOffset = o.b.size();
  std::size_t widthBytes = 0;
  int maxWidth = 0;
  // The glyph bitmaps, then a blank one for the closing table entry.
  std::vector<std::pair<int, std::size_t>> table;
  // A bitmap is stored as vertical strips 8 pixels wide, each strip top to bottom, leftmost pixel
  // in the high bit. For a 12 by 16 glyph, pixel x 9, y 3 is in strip 1, so it lands in byte 16 +
  // 3 = 19 with mask 0x40. Pixels beyond the width stay 0. ReadFnt undoes exactly this order, so
  // the two must change together.
  auto putGlyph = [&](const FntGlyph* g, int width) {
    table.emplace_back(width, o.b.size());
    for (int col = 0; col < columns(width); ++col) {
      for (int y = 0; y < h; ++y) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int x = col * 8 + bit;
          if (g && x < width && g->pixels[static_cast<std::size_t>(y * width + x)]) byte |= 0x80 >> bit;
        }
        o.u8(byte);
      }
    }
    widthBytes += static_cast<std::size_t>(columns(width));
    maxWidth = std::max(maxWidth, width);
  };
  for (const FntGlyph& g : f.glyphs) putGlyph(&g, g.width);
  putGlyph(nullptr, f.pixWidth);
  const std::size_t faceOffset = o.b.size();
  o.text(f.face, f.face.size());
  o.u8(0);

  std::vector<std::uint8_t>& b = o.b;
  le::put16(b, 0, v3 ? 0x0300 : 0x0200);
  // The total size can be taken here because bitmaps and face name are complete; from now on only
  // reserved bytes are filled in.
  le::put32(b, 2, static_cast<std::uint32_t>(b.size()));
  for (std::size_t i = 0; i < 60 && i < f.copyright.size(); ++i) b[6 + i] = static_cast<std::uint8_t>(f.copyright[i]);
  le::put16(b, 66, 0);                                                   // raster
  // Pixels to points, rounded to nearest: 10 pixels are 7.5 points, and (720 + 48) / 96 gives 8.
  le::put16(b, 68, static_cast<std::uint16_t>((h * 72 + 48) / 96));     // points at 96 dpi
  le::put16(b, 70, 96);
  le::put16(b, 72, 96);
  le::put16(b, 74, static_cast<std::uint16_t>(f.ascent));
  le::put16(b, 83, 400);  // regular weight
  b[85] = f.charSet;
  le::put16(b, 86, static_cast<std::uint16_t>(f.pixWidth));
  le::put16(b, 88, static_cast<std::uint16_t>(h));
  b[90] = 0x30;  // fixed pitch (low bit clear), modern family
  le::put16(b, 91, static_cast<std::uint16_t>(f.pixWidth));
  le::put16(b, 93, static_cast<std::uint16_t>(maxWidth));
  b[95] = f.firstChar;
  b[96] = static_cast<std::uint8_t>(f.lastChar());
  b[97] = f.defaultChar;
  b[98] = f.breakChar;
  // The row width summed over all glyphs, the blank one included, rounded up to an even number: 33
  // becomes 34.
  le::put16(b, 99, static_cast<std::uint16_t>((widthBytes + 1) & ~std::size_t{1}));
  le::put32(b, 105, static_cast<std::uint32_t>(faceOffset));
  le::put32(b, 113, static_cast<std::uint32_t>(bitsOffset));
  if (v3) le::put32(b, 118, 0x0001);  // DFF_FIXED
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::size_t at = header + i * entry;
    le::put16(b, at, static_cast<std::uint16_t>(table[i].first));
    // In version 2 the offset is cut to 16 bits, which loses nothing in a resource of at most
    // 65535 bytes; WriteFnt discards a larger one.
    if (v3) le::put32(b, at + 2, static_cast<std::uint32_t>(table[i].second));
    else le::put16(b, at + 2, static_cast<std::uint16_t>(table[i].second));
  }
  return b;
}

}  // namespace

// Maps a character code to its glyph, or null outside the font's range: with firstChar 32, code 65
// is index 33. The pointer goes into the glyphs vector and is valid only as long as that vector is
// not resized.
const FntGlyph* FntFont::glyph(int code) const {
  const int i = code - firstChar;
  if (i < 0 || i >= static_cast<int>(glyphs.size())) return nullptr;
  return &glyphs[static_cast<std::size_t>(i)];
}

std::vector<std::uint8_t> WriteFnt(const FntFont& font) {
  // Every offset lies inside the resource, so a total size of at most 0xFFFF proves that they all
  // fit version 2. Only a larger font is built a second time as version 3.
  std::vector<std::uint8_t> v2 = fntBytes(font, false);
  if (v2.size() <= 0xFFFF) return v2;
  return fntBytes(font, true);
}

platform::Result<FntFont> ReadFnt(std::span<const std::uint8_t> b) {
  if (b.size() < kFntHeaderV2) return fonError("font resource shorter than its header");
  const std::uint16_t version = le::get16(b, 0);
  if (version != 0x0200 && version != 0x0300) return fonError("unknown font version " + std::to_string(version));
  const bool v3 = version == 0x0300;
  const std::size_t header = v3 ? kFntHeaderV3 : kFntHeaderV2;
  const std::size_t entry = v3 ? 6 : 4;
  const std::uint32_t size = le::get32(b, 2);
  // The lower bound makes the fixed header reads below valid for either version; the upper bound
  // allows the cut to this size.
  if (size < header || size > b.size()) return fonError("font size field out of range");
  // ReadFon passes a length in whole alignment units, so padding may follow the font. After the
  // cut, all later checks measure against the font's own size.
  b = b.first(size);
  if (le::get16(b, 66) & 1) return fonError("vector fonts are not supported");

  FntFont f;
  for (std::size_t i = 6; i < 66 && b[i]; ++i) f.copyright.push_back(static_cast<char>(b[i]));
  f.ascent = le::get16(b, 74);
  f.charSet = b[85];
  f.pixWidth = le::get16(b, 86);
  f.pixHeight = le::get16(b, 88);
  f.firstChar = b[95];
  const int last = b[96];
  f.defaultChar = b[97];
  f.breakChar = b[98];
  if (last < f.firstChar) return fonError("last character before the first");
  if (f.pixHeight <= 0 || f.pixHeight > 255) return fonError("bad pixel height");
  const std::size_t count = static_cast<std::size_t>(last - f.firstChar + 1);
  // One entry more than there are characters is required, for the closing entry, although its
  // contents are not read.
  if (header + (count + 1) * entry > b.size()) return fonError("character table past the end");

  f.glyphs.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = header + i * entry;
    const int width = le::get16(b, at);
    const std::size_t offset = v3 ? le::get32(b, at + 2) : le::get16(b, at + 2);
    if (width > 255) return fonError("glyph wider than 255 pixels");
    const std::size_t bytes = static_cast<std::size_t>(columns(width)) * static_cast<std::size_t>(f.pixHeight);
    // The offset is tested first so that the subtraction cannot wrap; adding offset and length
    // instead could overflow where size_t has 32 bits.
    if (offset > b.size() || bytes > b.size() - offset) return fonError("glyph bitmap past the end");
    FntGlyph& g = f.glyphs[i];
    g.width = width;
    g.pixels.assign(static_cast<std::size_t>(width * f.pixHeight), 0);
    for (int col = 0; col < columns(width); ++col) {
      for (int y = 0; y < f.pixHeight; ++y) {
        const std::uint8_t byte = b[offset + static_cast<std::size_t>(col * f.pixHeight + y)];
        for (int bit = 0; bit < 8; ++bit) {
          const int x = col * 8 + bit;
          if (x < width && (byte & (0x80 >> bit))) g.pixels[static_cast<std::size_t>(y * width + x)] = 1;
        }
      }
    }
  }
  const std::uint32_t faceOffset = le::get32(b, 105);
  // Offset 0 means no face name and leaves it empty. The name otherwise runs to a zero byte or to
  // the end of the font.
  if (faceOffset != 0) {
    if (faceOffset >= b.size()) return fonError("face name past the end");
    for (std::size_t i = faceOffset; i < b.size() && b[i]; ++i) f.face.push_back(static_cast<char>(b[i]));
  }
  return f;
}

std::vector<std::uint8_t> WriteFon(const std::vector<FntFont>& fonts, const std::string& moduleName) {
  std::vector<std::vector<std::uint8_t>> fnts;
  for (const FntFont& f : fonts) fnts.push_back(WriteFnt(f));

  // The font directory: count, then per font its ordinal, the first 113
  // header bytes, an empty device name and the face name.
  Out dir;
  dir.u16(static_cast<std::uint32_t>(fnts.size()));
  for (std::size_t i = 0; i < fnts.size(); ++i) {
    dir.u16(static_cast<std::uint32_t>(i + 1));
    // Bytes 0 to 112 stop just before the bitmap offset field at 113. They are copied from the
    // finished resource, so the fonts must be built before the directory.
    dir.b.insert(dir.b.end(), fnts[i].begin(), fnts[i].begin() + 113);
    dir.u8(0);
    dir.text(fonts[i].face, fonts[i].face.size());
    dir.u8(0);
  }

  // Resources are placed in units of 1 << shift bytes; the smallest shift
  // whose units reach the end of the file.
  std::size_t total = 4096 + dir.b.size();
  for (const auto& f : fnts) total += f.size() + 64;
  // Positions are stored as 16-bit unit counts. A total of 2000000 bytes is 125000 units of 16,
  // too many, but 62500 units of 32, so shift becomes 5.
  std::uint16_t shift = 4;
  while ((total >> shift) > 0xFFFF) ++shift;
  const std::size_t unit = std::size_t{1} << shift;

  Out o;
  // MZ header (64 bytes) whose last word points to the NE header.
  o.b.assign(64, 0);
  o.set16(0, 0x5A4D);
  o.set16(8, 4);       // header paragraphs
  o.set16(0x18, 0x40);  // relocation table offset: a new-style executable
  o.set32(0x3C, 0x40);

  const std::size_t ne = o.b.size();
  o.zeros(64);
  o.set16(ne + 0, 0x454E);  // "NE"
  o.b[ne + 2] = 5;          // linker version
  o.set16(ne + 12, 0x8000);  // library module
  o.set16(ne + 34, 64);      // segment table (empty)
  o.b[ne + 54] = 2;          // Windows
  o.set16(ne + 62, 0x0300);  // expected Windows version

  // Resource table.
  const std::size_t resTab = o.b.size();
  o.set16(ne + 36, static_cast<std::uint32_t>(resTab - ne));
  o.u16(shift);
  o.u16(kRtFontDir);
  o.u16(1);
  o.u32(0);
  // Resource entries are 12 bytes each and stay zero until place fills them, since the data comes
  // after all the tables.
  const std::size_t dirInfo = o.b.size();
  o.zeros(12);
  o.u16(kRtFont);
  o.u16(static_cast<std::uint32_t>(fnts.size()));
  o.u32(0);
  const std::size_t fontInfo = o.b.size();
  o.zeros(12 * fnts.size());
  o.u16(0);  // end of types
  o.u8(0);   // no resource names

  // Resident names: the module name with ordinal 0.
  o.set16(ne + 38, static_cast<std::uint32_t>(o.b.size() - ne));
  o.pascal(moduleName);
  o.u16(0);
  o.u8(0);
  // Module references (none), imported names (empty), entry table (empty).
  o.set16(ne + 40, static_cast<std::uint32_t>(o.b.size() - ne));
  // Same offset as the module reference table, which has no entries and so takes no space; the
  // single zero byte is the empty imported name.
  o.set16(ne + 42, static_cast<std::uint32_t>(o.b.size() - ne));
  o.u8(0);
  o.set16(ne + 4, static_cast<std::uint32_t>(o.b.size() - ne));
  o.set16(ne + 6, 2);
  o.u16(0);
  // Non-resident names: the font description.
  const std::size_t nonRes = o.b.size();
  const std::size_t nonResStart = o.b.size();
  o.pascal("FONTRES 100,96,96 : " + moduleName);
  o.u16(0);
  o.u8(0);
  // This offset counts from the start of the file, while the other table offsets count from the NE
  // header.
  o.set32(ne + 44, static_cast<std::uint32_t>(nonRes));
  o.set16(ne + 32, static_cast<std::uint32_t>(o.b.size() - nonResStart));

  // Appends one resource on a unit boundary and fills its entry. info is an index rather than a
  // pointer because appending can move the buffer. The length includes the padding: 1000 bytes
  // with shift 4 grow to 1008 and are stored as 63 units.
  auto place = [&](std::size_t info, const std::vector<std::uint8_t>& data, std::uint16_t id) {
    o.align(unit);
    const std::size_t at = o.b.size();
    o.b.insert(o.b.end(), data.begin(), data.end());
    o.align(unit);
    o.set16(info + 0, static_cast<std::uint32_t>(at >> shift));
    o.set16(info + 2, static_cast<std::uint32_t>((o.b.size() - at) >> shift));
    o.set16(info + 4, 0x1C30);  // moveable, pure, discardable
    // The high bit marks a numeric id. Font ids run from 1 and must match the ordinals written
    // into the directory.
    o.set16(info + 6, 0x8000u | id);
  };
  place(dirInfo, dir.b, 1);
  for (std::size_t i = 0; i < fnts.size(); ++i) place(fontInfo + 12 * i, fnts[i], static_cast<std::uint16_t>(i + 1));

  // The MZ size fields need the final length, so they come last. For 5000 bytes: 392 in the last
  // page and 10 pages, the partial one counted.
  o.set16(2, static_cast<std::uint32_t>(o.b.size() % 512));
  o.set16(4, static_cast<std::uint32_t>((o.b.size() + 511) / 512));
  return o.b;
}

platform::Result<std::vector<FntFont>> ReadFon(std::span<const std::uint8_t> b) {
  if (b.size() < 64 || le::get16(b, 0) != 0x5A4D) return fonError("no MZ header");
  const std::size_t ne = le::get32(b, 0x3C);
  if (ne > b.size() || b.size() - ne < 64 || le::get16(b, ne) != 0x454E) return fonError("no NE header");
  std::size_t at = ne + le::get16(b, ne + 36);
  // Checks that n bytes remain at the current position; at is captured by reference, so each call
  // sees the advanced value.
  auto need = [&](std::size_t n) { return at <= b.size() && b.size() - at >= n; };
  if (!need(2)) return fonError("resource table past the end");
  const std::uint16_t shift = le::get16(b, at);
  // With a shift of at most 16, a 16-bit unit count still gives an offset below 2^32.
  if (shift > 16) return fonError("bad resource alignment");
  at += 2;
  std::vector<FntFont> fonts;
  for (;;) {
    if (!need(2)) return fonError("resource table past the end");
    const std::uint16_t type = le::get16(b, at);
    if (type == 0) break;
    if (!need(8)) return fonError("resource table past the end");
    const std::uint16_t count = le::get16(b, at + 2);
    at += 8;
    if (!need(std::size_t{12} * count)) return fonError("resource table past the end");
    for (std::uint16_t i = 0; i < count; ++i, at += 12) {
      // Entries of other types, such as the font directory, are passed over; the loop header still
      // moves at to the next entry.
      if (type != kRtFont) continue;
      const std::size_t offset = std::size_t{le::get16(b, at)} << shift;
      const std::size_t length = std::size_t{le::get16(b, at + 2)} << shift;
      if (offset >= b.size()) return fonError("font resource past the end");
      // A length reaching past the end is cut to the file rather than refused; ReadFnt then
      // decides by the font's own size field. One unreadable font fails the whole file.
      auto font = ReadFnt(b.subspan(offset, std::min(length, b.size() - offset)));
      if (!font) return font.error();
      fonts.push_back(std::move(font.value()));
    }
  }
  if (fonts.empty()) return fonError("no fonts in the file");
  return fonts;
}

}  // namespace kavro::teletext
