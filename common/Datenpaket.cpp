/*
 * Turns a table held in memory into the one-line XML datapacket and back. Writing walks the
 * columns, the params and then the rows, and picks the text form of a cell from the value it
 * holds; reading lets pugixml parse the bytes, builds the column list first and then converts each
 * row attribute by the type of its column. Empty cells have no attribute in the file, so an absent
 * one reads back as an empty cell. Reading stops at the first error and returns that instead of a
 * partial table. The functions share no state beyond constants.
 */
#include "common/Datenpaket.h"

#include <pugixml.hpp>

#include <charconv>
#include <strings.h>

#include "common/DatenFehler.h"
#include "common/Textfunktionen.h"

namespace kavro::common {
namespace {

constexpr std::string_view kKopf = "<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">";

void zeichenReferenz(std::string& aus, std::uint32_t zeichen) {
  aus += "&#";
  aus += std::to_string(zeichen);
  aus += ';';
}

// Escapes an attribute value; non-ASCII UTF-8 sequences become character
// references of their code point, stray bytes references of the byte.
std::string attributText(std::string_view text) {
  std::string aus;
  aus.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      switch (c) {
        case '&': aus += "&amp;"; break;
        case '<': aus += "&lt;"; break;
        case '>': aus += "&gt;"; break;
        case '"': aus += "&quot;"; break;
        default:
          // A parser turns a raw tab or line break inside an attribute into a blank; a reference
          // such as &#10; keeps the character.
          if (c < 0x20) {
            zeichenReferenz(aus, c);
          } else {
            aus += static_cast<char>(c);
          }
      }
      ++i;
      continue;
    }
    // The lead byte gives the sequence length and the top bits of the code point, each following
    // byte adds six more. C3 BC: 0xC3 & 0x1F = 3, then 3 << 6 | 0x3C = 252, written as &#252;.
    int laenge = 0;
    std::uint32_t zeichen = 0;
    if ((c & 0xE0) == 0xC0) {
      laenge = 2;
      zeichen = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      laenge = 3;
      zeichen = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      laenge = 4;
      zeichen = c & 0x07;
    }
    // A continuation byte in lead position leaves laenge at 0 and is invalid. A sequence cut off
    // by the end of the text fails here, before the loop could read past it.
    bool gueltig = laenge > 0 && i + static_cast<std::size_t>(laenge) <= text.size();
    for (int k = 1; gueltig && k < laenge; ++k) {
      const auto f = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((f & 0xC0) != 0x80) gueltig = false;
      zeichen = (zeichen << 6) | (f & 0x3F);
    }
    if (!gueltig) {
      zeichenReferenz(aus, c);
      // Only the one byte is consumed, so the bytes after it are tried again as starts of their
      // own.
      ++i;
      continue;
    }
    zeichenReferenz(aus, zeichen);
    i += static_cast<std::size_t>(laenge);
  }
  return aus;
}

platform::Error fehler(DatenFehlerCode code, std::string_view datei, const std::string& text) {
  return DatenFehler(code, std::string(datei) + ": " + text);
}

// Builds one column from its FIELD element. pugixml gives "" for a missing attribute, so a missing
// name, type or width ends in the same error as an empty one. fieldtype must match in case,
// SUBTYPE and readonly need not.
platform::Result<FeldDef> feldLesen(const pugi::xml_node& knoten, std::string_view datei) {
  FeldDef feld;
  feld.name = knoten.attribute("attrname").as_string();
  const std::string typ = knoten.attribute("fieldtype").as_string();
  const std::string subtyp = knoten.attribute("SUBTYPE").as_string();
  feld.nurLesen = GleichOhneGross(knoten.attribute("readonly").as_string(), "true");
  if (feld.name.empty()) return fehler(FehlerXml, datei, "a FIELD without attrname");
  if (typ == "i4") {
    feld.typ = GleichOhneGross(subtyp, "Autoinc") ? FeldTyp::AutoInc : FeldTyp::I4;
  } else if (typ == "i2") {
    feld.typ = FeldTyp::I2;
  } else if (typ == "string") {
    feld.typ = FeldTyp::String;
    const std::string breite = knoten.attribute("WIDTH").as_string();
    const auto [ende, e] = std::from_chars(breite.data(), breite.data() + breite.size(), feld.breite);
    // The whole text must be a positive number: "20" passes; "20x", "0" and a missing WIDTH fail.
    if (e != std::errc{} || ende != breite.data() + breite.size() || feld.breite <= 0) {
      return fehler(FehlerXml, datei, "column " + feld.name + " has no valid WIDTH");
    }
  } else if (typ == "boolean") {
    feld.typ = FeldTyp::Boolean;
  } else if (typ == "bin.hex") {
    // Any SUBTYPE other than Text, a missing one included, makes the column a Blob.
    feld.typ = GleichOhneGross(subtyp, "Text") ? FeldTyp::Memo : FeldTyp::Blob;
  } else {
    return fehler(FehlerSpaltentyp, datei, "column " + feld.name + " has the unknown type '" + typ + "'");
  }
  return feld;
}

// Converts one attribute by the type of its column; zeile is the row number for the message only.
platform::Result<Wert> wertLesen(const FeldDef& feld, std::string_view text, std::string_view datei,
                                 std::size_t zeile) {
  auto falsch = [&](const std::string& was) {
    return fehler(FehlerWert, datei,
                  "row " + std::to_string(zeile) + ", column " + feld.name + ": '" + std::string(text) + "' " + was);
  };
  switch (feld.typ) {
    case FeldTyp::I4:
    case FeldTyp::I2:
    case FeldTyp::AutoInc: {
      std::int32_t wert = 0;
      const auto [ende, e] = std::from_chars(text.data(), text.data() + text.size(), wert);
      // from_chars stops at the first character it can't use, so the end is compared as well:
      // "12a" would otherwise pass as 12. Values beyond 32 bits come back as an error code.
      if (text.empty() || e != std::errc{} || ende != text.data() + text.size()) {
        return falsch("is not an integer");
      }
      // 16-bit columns are parsed with 32 bits first, so 40000 is read correctly and then refused
      // by range.
      if (feld.typ == FeldTyp::I2 && (wert < -32768 || wert > 32767)) return falsch("does not fit a 16-bit column");
      return Wert{wert};
    }
    case FeldTyp::Boolean:
      if (GleichOhneGross(text, "TRUE")) return Wert{true};
      if (GleichOhneGross(text, "FALSE")) return Wert{false};
      return falsch("is not TRUE or FALSE");
    case FeldTyp::String:
      return Wert{std::string(text)};
    case FeldTyp::Memo:
    case FeldTyp::Blob: {
      auto bytes = Base64Dekodieren(text);
      // The decoder's own error names neither file nor cell, so it is replaced by one that does.
      if (!bytes) return falsch("is not base64");
      return Wert{std::move(bytes.value())};
    }
  }
  return falsch("has an unknown type");
}

}  // namespace

// The result alone doesn't identify the type: AutoInc shares "i4" with I4, and Memo shares
// "bin.hex" with Blob. FeldElement adds the SUBTYPE by which feldLesen tells them apart.
std::string_view FeldTypText(FeldTyp typ) {
  switch (typ) {
    case FeldTyp::I4:
    case FeldTyp::AutoInc: return "i4";
    case FeldTyp::I2: return "i2";
    case FeldTyp::String: return "string";
    case FeldTyp::Boolean: return "boolean";
    case FeldTyp::Memo:
    case FeldTyp::Blob: return "bin.hex";
  }
  return "";
}

std::string FeldElement(const FeldDef& feld) {
  std::string aus = "<FIELD attrname=\"" + attributText(feld.name) + "\" fieldtype=\"";
  aus += FeldTypText(feld.typ);
  aus += '"';
  // Follows nurLesen alone: an AutoInc column gets readonly only if its definition sets it.
  if (feld.nurLesen) aus += " readonly=\"true\"";
  if (feld.typ == FeldTyp::AutoInc) aus += " SUBTYPE=\"Autoinc\"";
  if (feld.typ == FeldTyp::Memo) aus += " SUBTYPE=\"Text\"";
  if (feld.typ == FeldTyp::Blob) aus += " SUBTYPE=\"Binary\"";
  if (feld.typ == FeldTyp::String) aus += " WIDTH=\"" + std::to_string(feld.breite) + "\"";
  aus += "/>";
  return aus;
}

std::string DatenpaketSchreiben(const DatenpaketInhalt& inhalt) {
  std::string aus(kKopf);
  aus += "<METADATA><FIELDS>";
  for (const FeldDef& feld : inhalt.felder) aus += FeldElement(feld);
  aus += "</FIELDS><PARAMS";
  // Only the value is escaped; the name goes out as it stands and must already be a valid
  // attribute name.
  for (const auto& [name, wert] : inhalt.params) aus += " " + name + "=\"" + attributText(wert) + "\"";
  aus += "/></METADATA><ROWDATA>";
  for (const Zeile& zeile : inhalt.zeilen) {
    aus += "<ROW";
    // A row shorter than the column list leaves the remaining columns empty; surplus cells are not
    // written.
    for (std::size_t i = 0; i < inhalt.felder.size() && i < zeile.size(); ++i) {
      const FeldDef& feld = inhalt.felder[i];
      const Wert& wert = zeile[i];
      std::string text;
      if (const auto* zahl = std::get_if<std::int32_t>(&wert)) {
        text = std::to_string(*zahl);
      } else if (const auto* wahr = std::get_if<bool>(&wert)) {
        text = *wahr ? "TRUE" : "FALSE";
      } else if (const auto* s = std::get_if<std::string>(&wert)) {
        // An empty text is left out like an empty cell, so after a round trip it comes back as
        // std::monostate.
        if (s->empty()) continue;
        text = (feld.typ == FeldTyp::Memo || feld.typ == FeldTyp::Blob) ? Base64Kodieren(*s) : attributText(*s);
      } else {
        continue;
      }
      aus += " " + attributText(feld.name) + "=\"" + text + "\"";
    }
    aus += "/>";
  }
  aus += "</ROWDATA></DATAPACKET>";
  return aus;
}

// The columns must be complete before the first row, since each row attribute is looked up among
// them. PARAMS and ROWDATA may be missing: a null pugixml node has no attributes or children,
// which gives empty lists.
platform::Result<DatenpaketInhalt> DatenpaketLesen(std::string_view bytes, std::string_view datei) {
  pugi::xml_document dokument;
  const pugi::xml_parse_result ergebnis = dokument.load_buffer(bytes.data(), bytes.size());
  if (!ergebnis) {
    return fehler(FehlerXml, datei,
                  std::string("not well-formed XML (") + ergebnis.description() + " at byte " +
                      std::to_string(ergebnis.offset) + ")");
  }
  const pugi::xml_node paket = dokument.child("DATAPACKET");
  if (!paket) return fehler(FehlerXml, datei, "no DATAPACKET element");
  const pugi::xml_node metadaten = paket.child("METADATA");
  const pugi::xml_node felder = metadaten.child("FIELDS");
  if (!metadaten || !felder) return fehler(FehlerXml, datei, "no METADATA/FIELDS element");

  DatenpaketInhalt inhalt;
  for (const pugi::xml_node& knoten : felder.children("FIELD")) {
    auto feld = feldLesen(knoten, datei);
    if (!feld) return feld.error();
    // Rows find their column without regard to case, so "Name" and "NAME" would be one column and
    // the second could never be reached.
    for (const FeldDef& vorhanden : inhalt.felder) {
      if (GleichOhneGross(vorhanden.name, feld.value().name)) {
        return fehler(FehlerXml, datei, "column " + feld.value().name + " is defined twice");
      }
    }
    inhalt.felder.push_back(std::move(feld.value()));
  }
  for (const pugi::xml_attribute& a : metadaten.child("PARAMS").attributes()) {
    inhalt.params.emplace_back(a.name(), a.value());
  }
  std::size_t nummer = 0;
  for (const pugi::xml_node& row : paket.child("ROWDATA").children("ROW")) {
    ++nummer;
    // Each cell starts as std::monostate; columns without an attribute in this row stay that way.
    Zeile zeile(inhalt.felder.size());
    for (const pugi::xml_attribute& a : row.attributes()) {
      const std::string_view name = a.name();
      // The change-log state of a row; the tables keep no change log.
      if (name == "RowState") continue;
      std::size_t spalte = 0;
      while (spalte < inhalt.felder.size() && !GleichOhneGross(inhalt.felder[spalte].name, name)) ++spalte;
      if (spalte == inhalt.felder.size()) {
        return fehler(FehlerSpalte, datei, "row " + std::to_string(nummer) + " has the unknown column " +
                                               std::string(name));
      }
      auto wert = wertLesen(inhalt.felder[spalte], a.value(), datei, nummer);
      if (!wert) return wert.error();
      // Attributes that differ only in case hit the same cell, and the later one wins.
      zeile[spalte] = std::move(wert.value());
    }
    inhalt.zeilen.push_back(std::move(zeile));
  }
  return inhalt;
}

std::string Base64Kodieren(std::string_view bytes) {
  static constexpr char kZeichen[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string aus;
  aus.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                            (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
    aus += kZeichen[(n >> 18) & 63];
    aus += kZeichen[(n >> 12) & 63];
    aus += kZeichen[(n >> 6) & 63];
    aus += kZeichen[n & 63];
  }
  // One byte left over gives two characters and "==": "M" is 0x4D, split into 19 and 16, hence
  // "TQ==". Two bytes give three characters and one "=": "Ma" becomes "TWE=".
  if (i + 1 == bytes.size()) {
    const std::uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    aus += kZeichen[(n >> 18) & 63];
    aus += kZeichen[(n >> 12) & 63];
    aus += "==";
  } else if (i + 2 == bytes.size()) {
    const std::uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    aus += kZeichen[(n >> 18) & 63];
    aus += kZeichen[(n >> 12) & 63];
    aus += kZeichen[(n >> 6) & 63];
    aus += '=';
  }
  return aus;
}

// Collects six bits per character and emits a byte whenever eight are there. "TQ==": 19 and 16
// make 1232 with 12 bits, 1232 >> 4 = 77 is "M", and the four bits left are dropped. Empty text
// gives empty bytes.
platform::Result<std::string> Base64Dekodieren(std::string_view text) {
  auto wert = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string aus;
  std::uint32_t puffer = 0;
  int bits = 0;
  std::size_t gleich = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\r' || c == '\n' || c == '\t') continue;
    if (c == '=') {
      ++gleich;
      continue;
    }
    const int v = wert(c);
    // Once a "=" has been seen only blanks, line breaks and further "=" may follow.
    if (v < 0 || gleich > 0) return DatenFehler(FehlerWert, "not base64");
    puffer = (puffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      aus += static_cast<char>((puffer >> bits) & 0xFF);
    }
  }
  // Six bits left over mean a last group of a single character, too few for a byte. Missing
  // padding is accepted: "TQ" decodes like "TQ==".
  if (gleich > 2 || bits >= 6) return DatenFehler(FehlerWert, "not base64");
  return aus;
}

}  // namespace kavro::common
