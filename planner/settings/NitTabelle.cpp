/*
 * Keeps the NIT rows as text cells and turns them into and out of their file forms. Rows come from
 * typing or from a parsed document, and both ways keep at least one row in the table. Typed values
 * are stored even when their check fails, so Pruefen has to be asked before the table is saved or
 * sent. AlsXml writes the rows as they stand, drafts included, while AlsCsv filters them. The mode
 * set by Leeren or AusDokument decides whether the editing methods act and whether Pruefen checks
 * at all.
 */
#include "planner/settings/NitTabelle.h"

#include <pugixml.hpp>

#include <sstream>

#include "common/texts/Sprache.h"

namespace kavro::planner::settings {
namespace {

// The order is the order of the CSV fields after the device number and "C". The same list tells
// Pruefen which cells a row in use may not leave empty.
constexpr std::array<std::string_view, 5> kCsvFelder = {"tsid", "nwid", "ausgfr", "qam", "symbolrate"};
constexpr int kTextFehlerInZeile = 1921;

bool CsvFeld(std::string_view feld) {
  for (std::string_view f : kCsvFelder)
    if (f == feld) return true;
  return false;
}

void kanaeleSammeln(const pugi::xml_node& knoten, std::vector<pugi::xml_node>& kanaele) {
  for (pugi::xml_node kind = knoten.first_child(); kind; kind = kind.next_sibling()) {
    if (kind.type() != pugi::node_element) continue;
    if (std::string_view(kind.name()) == "kanal") kanaele.push_back(kind);
    // A taken element is searched on too: nested channels count.
    kanaeleSammeln(kind, kanaele);
  }
}

}  // namespace

// The empty name is ruled out because the second column has no field name; without that test an
// empty name would find it and return 1.
int NitSpalteVon(std::string_view feld) {
  const auto& spalten = NitSpalten();
  for (int i = 0; i < kNitSpalten; ++i) {
    if (!feld.empty() && spalten[static_cast<std::size_t>(i)].Feld == feld) return i;
  }
  return -1;
}

NitTabelle::NitTabelle() { Leeren(true); }

// Both indexes are range-checked: a wrong or negative one throws std::out_of_range instead of
// reading past the row.
const std::string& NitTabelle::Zelle(int zeile, int spalte) const {
  return m_zeilen.at(static_cast<std::size_t>(zeile)).at(static_cast<std::size_t>(spalte));
}

bool NitTabelle::ZelleEditierbar(int spalte) const {
  return m_editierbar && spalte >= 0 && spalte < kNitSpalten && NitSpalten()[static_cast<std::size_t>(spalte)].Editierbar;
}

// The text is stored before it is checked, so a refused value stays visible in the cell. An empty
// result also comes back when nothing was set because of the mode, column or row.
std::string NitTabelle::ZelleSetzen(int zeile, int spalte, const std::string& text) {
  if (!ZelleEditierbar(spalte) || zeile < 0 || zeile >= Zeilen()) return {};
  m_zeilen[static_cast<std::size_t>(zeile)][static_cast<std::size_t>(spalte)] = text;
  return proofnit(text, NitSpalten()[static_cast<std::size_t>(spalte)].Pruefung);
}

bool NitTabelle::InNutzung(int zeile) const { return Zelle(zeile, NitSpalteVon("use")) == "1"; }

bool NitTabelle::NutzungUmschalten(int zeile) {
  if (!m_editierbar || zeile < 0 || zeile >= Zeilen()) return false;
  std::string& use = m_zeilen[static_cast<std::size_t>(zeile)][static_cast<std::size_t>(NitSpalteVon("use"))];
  // Whatever is not exactly "1", an empty cell included, counts as unticked and becomes "1".
  use = use == "1" ? "0" : "1";
  return true;
}

int NitTabelle::ZeileNeu() {
  if (!m_editierbar) return -1;
  m_zeilen.emplace_back();
  // A new line is not in use until it is ticked.
  m_zeilen.back()[static_cast<std::size_t>(NitSpalteVon("use"))] = "0";
  return Zeilen() - 1;
}

bool NitTabelle::ZeileLoeschen(int zeile) {
  if (!m_editierbar || zeile < 0 || zeile >= Zeilen()) return false;
  m_zeilen.erase(m_zeilen.begin() + zeile);
  if (m_zeilen.empty()) m_zeilen.emplace_back();
  return true;
}

void NitTabelle::Leeren(bool editierbar) {
  m_zeilen.assign(1, NitZeile{});
  m_editierbar = editierbar;
}

// Each "kanal" becomes a row of its own, the outer one before those nested in it. The outer row
// skips a nested "kanal" because that name is no column. Columns without a child stay empty, and
// of repeated children the last one wins.
void NitTabelle::AusDokument(const pugi::xml_node& dokument, bool editierbar) {
  std::vector<pugi::xml_node> kanaele;
  kanaeleSammeln(dokument, kanaele);
  m_zeilen.clear();
  for (const pugi::xml_node& kanal : kanaele) {
    NitZeile zeile{};
    for (pugi::xml_node kind = kanal.first_child(); kind; kind = kind.next_sibling()) {
      if (kind.type() != pugi::node_element) continue;
      const int spalte = NitSpalteVon(kind.name());
      if (spalte >= 0) zeile[static_cast<std::size_t>(spalte)] = kind.text().get();
    }
    m_zeilen.push_back(std::move(zeile));
  }
  if (m_zeilen.empty()) m_zeilen.emplace_back();
  m_editierbar = editierbar;
}

std::string NitTabelle::Pruefen() const {
  if (!m_editierbar) return {};
  const auto& spalten = NitSpalten();
  for (int r = 0; r < Zeilen(); ++r) {
    const bool inNutzung = InNutzung(r);
    for (int i = 0; i < kNitSpalten; ++i) {
      const TNitSpalte& sp = spalten[static_cast<std::size_t>(i)];
      if (!sp.Editierbar || sp.Pruefung.empty()) continue;
      const std::string& wert = Zelle(r, i);
      // An empty cell is passed over as a draft unless the row is in use and the CSV needs the
      // field: an empty "tsid" is skipped with "use" at "0" and checked with "use" at "1".
      if (wert.empty() && !(inNutzung && CsvFeld(sp.Feld))) continue;
      std::string meldung = proofnit(wert, sp.Pruefung);
      if (meldung.empty()) continue;
      // The list check names its values itself, the range check does not.
      const std::string pruefung(sp.Pruefung);
      // The length is compared first because the start position of compare would otherwise wrap
      // around below zero. A range message gets " 1-65535" appended; a list message already ending
      // in "16,32,64,128,256" stays as it is.
      if (meldung.size() < pruefung.size() || meldung.compare(meldung.size() - pruefung.size(), pruefung.size(), pruefung) != 0)
        meldung += " " + pruefung;
      return texts::GetTextSprache(kTextFehlerInZeile) + " " + std::to_string(r + 1) + " (" +
             texts::GetTextSprache(sp.Caption) + "): " + meldung;
    }
  }
  return {};
}

// The column without a field name is left out, as an element needs a name; its cell text is
// therefore not saved. Empty cells still get their element.
std::string NitTabelle::AlsXml() const {
  pugi::xml_document doc;
  auto decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node nit = doc.append_child("nit");
  const auto& spalten = NitSpalten();
  for (const NitZeile& z : m_zeilen) {
    pugi::xml_node kanal = nit.append_child("kanal");
    for (int i = 0; i < kNitSpalten; ++i) {
      const TNitSpalte& sp = spalten[static_cast<std::size_t>(i)];
      if (sp.Feld.empty()) continue;
      kanal.append_child(std::string(sp.Feld).c_str()).text().set(z[static_cast<std::size_t>(i)].c_str());
    }
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

// Applies the checks in both modes, so an invalid row of a fetched table, which Pruefen lets pass,
// is dropped here without a message. Device 7 with the cells 1, 2, 474000, 64 and 6900 gives
// "7,C,1,2,474000,64,6900". Without a row in use that passes, the result is empty.
std::string NitTabelle::AlsCsv(std::int32_t geraeteNr) const {
  const auto& spalten = NitSpalten();
  std::string csv;
  for (int r = 0; r < Zeilen(); ++r) {
    std::string zeile = std::to_string(geraeteNr) + ",C";
    bool gueltig = true;
    for (std::string_view feld : kCsvFelder) {
      const int i = NitSpalteVon(feld);
      const std::string& wert = Zelle(r, i);
      zeile += "," + wert;
      if (!proofnit(wert, spalten[static_cast<std::size_t>(i)].Pruefung).empty()) gueltig = false;
    }
    if (InNutzung(r) && gueltig) csv += zeile + "\r\n";
  }
  return csv;
}

}  // namespace kavro::planner::settings
