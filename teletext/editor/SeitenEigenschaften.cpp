/*
 * Applies property changes to the page being edited and prepares those properties for display. The
 * setters share a pattern: Gesperrt turns the call into nothing when no file is open or the page
 * is a generated movie page, then the page is changed, then editor calls or signals let the
 * windows follow. The date readers only convert text; storing the result is left to the date
 * setters.
 */
#include "teletext/editor/SeitenEigenschaften.h"

#include <algorithm>
#include <ctime>
#include <cstdio>

#include "common/texts/Language.h"
#include "teletext/editor/SeitenRegeln.h"

namespace kavro::teletext::editor {

using platform::Error;
using platform::Result;

namespace {

bool Gesperrt(TEditor& ed) { return !ed.DateiOffen() || (ed.Anzeige().Tafel.Flags & flag::MovieSeite); }

// Header, extras window and index entry follow a changed field.
void Geaendert(TEditor& ed) {
  ed.PageDataChanged();
  emit ed.kopfGeaendert();
}

}  // namespace

std::vector<SprachEintrag> SprachListe(int zeichensatz) {
  std::vector<SprachEintrag> liste;
  // Font sets 0, 1 and 2 start at texts 340, 360 and 380; other values are held to that range.
  const int basis = 340 + 20 * std::clamp(zeichensatz, 0, 2);
  for (int i = 0; i <= 8; ++i) {
    const std::string t = texts::GetLangText(basis + i);
    if (t.empty()) continue;
    // Cut to 40 characters, not inside a UTF-8 sequence.
    std::string eintrag = " ";
    // Starts at 1 for the leading blank. Continuation bytes (10xxxxxx) are not counted and still
    // pass at 40, so the last character stays whole.
    int zeichen = 1;
    for (std::size_t b = 0; b < t.size() && (zeichen < 40 || (t[b] & 0xC0) == 0x80); ++b) {
      if ((t[b] & 0xC0) != 0x80) ++zeichen;
      eintrag += t[b];
    }
    liste.push_back({eintrag, i});
  }
  return liste;
}

Result<void> NummerUebernehmen(TEditor& ed, std::string_view text, const std::string& ungueltig) {
  if (Gesperrt(ed)) return {};
  const auto nr = StrToPageNr(TrimStr(text));
  if (!nr) return Error{textnr::UngueltigeNr, ungueltig};
  const PageKey key = MakePageKey(nr->page, nr->sub);
  TTafelAnzeige& a = ed.Anzeige();
  // Left early, since the page's own number is no renumbering and needs no check or rewrite.
  if (key == a.Tafel.key()) return {};
  if (auto r = a.CheckRenumber(key); !r) return r;
  a.SetPageNr(key);  // writes, sorts and loads the page again (PageChanged)
  return {};
}

void TitelUebernehmen(TEditor& ed, std::string_view titel) {
  if (Gesperrt(ed)) return;
  ed.Anzeige().Tafel.Titel = MakeTitel(titel.substr(0, 24));
  Geaendert(ed);
}

std::string KopfTitel(std::string_view feld) {
  if (!feld.empty() && feld.front() == ' ') feld.remove_prefix(1);
  return std::string(feld.substr(0, 24));
}

void SpracheUebernehmen(TEditor& ed, int sprache) {
  if (Gesperrt(ed) || sprache < 0 || sprache > 8) return;
  ed.Anzeige().SetPageLanguage(sprache);
  ed.PageChanged();
}

void FlofLayoutUebernehmen(TEditor& ed, int layout) {
  if (Gesperrt(ed) || layout < 0 || layout > 4) return;
  ed.Engine().SetFlofLayout(layout);
  emit ed.seiteGeaendert();
  Geaendert(ed);
}

void FlagSetzen(TEditor& ed, std::uint8_t bit, bool an) {
  if (Gesperrt(ed)) return;
  // FlagUmschalten toggles, so it is called only when the bit differs from the wanted state.
  if (((ed.Anzeige().Tafel.Flags & bit) != 0) != an) ed.FlagUmschalten(bit);
}

std::optional<std::uint16_t> VonDatumLesen(std::string_view text) {
  auto d = StrToDosDate(text);
  // 0xFFFF stands for no date in valid-to, but valid-from uses 0 for that: as a start date, 0xFFFF
  // would make VorGueltigkeit report any earlier day as too soon.
  if (d && *d == 0xFFFF) return std::uint16_t{0};
  return d;
}

std::optional<std::uint16_t> BisDatumLesen(std::string_view text) { return StrToDosDate(text); }

void VonDatumSetzen(TEditor& ed, std::uint16_t von) {
  if (Gesperrt(ed)) return;
  ed.Anzeige().Tafel.DatumVon = von;
  Geaendert(ed);
}

void BisDatumSetzen(TEditor& ed, std::uint16_t bis) {
  if (Gesperrt(ed)) return;
  ed.Anzeige().Tafel.DatumBis = bis;
  Geaendert(ed);
}

std::uint16_t Heute() {
  // The operator's local date.
  const std::time_t jetzt = std::time(nullptr);
  std::tm lokal{};
  localtime_r(&jetzt, &lokal);
  // tm_year counts from 1900 and tm_mon from 0.
  return EncodeDosDate(lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday);
}

std::string DatumKurz(std::uint16_t datum) {
  if (datum == 0 || datum == 0xFFFF) return {};
  // Day in bits 0-4, month in bits 5-8, years since 1980 above: 22639 holds 15, 3 and 44, hence
  // "15.03.24".
  const int jahr = 1980 + (datum >> 9);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d", datum & 0x1F, (datum >> 5) & 0x0F, jahr % 100);
  return text;
}

ZusatzAnsicht ZusatzLesen(TTafelDatei& seite, bool flofAn, std::uint16_t heute) {
  TafelSatz& t = seite.Tafel;
  // Corrected in the page itself before Bis and BisGelb are read, so both show the corrected date.
  t.DatumBis = GueltigBis(t.DatumVon, t.DatumBis);
  ZusatzAnsicht z;
  z.Nummer = RTrimStr(PageNrToStr(t.key()));
  z.Titel = TitelText(t.Titel);
  z.Sprache = t.Sprache;
  z.Rand = t.Rand;
  z.Untertitel = t.Flags & flag::Untertitel;
  z.Kanalbild = t.Flags & flag::Kanalbild;
  z.Html = t.Flags & flag::Html;
  z.FlofLayout = flofAn ? std::min<int>(t.FlofTlg, 4) : -1;
  z.Von = DatumKurz(t.DatumVon);
  z.Bis = DatumKurz(t.DatumBis);
  z.VonGelb = VorGueltigkeit(t.DatumVon, heute);
  z.BisGelb = NachGueltigkeit(t.DatumBis, heute);
  return z;
}

void FlofZeileSicherstellen(TEditor& ed) {
  // A first byte of 0 marks a page without a FLOF row; an existing row is left alone.
  if (Gesperrt(ed) || ed.Anzeige().Tafel.FlofZeile[0] != 0) return;
  ed.Engine().SetFlofLayout(ed.Konfig.DefaultFlofLayout);
  emit ed.seiteGeaendert();
}

Result<void> FlofLinkSpeichern(TEditor& ed, int slot, std::string_view text) {
  if (Gesperrt(ed)) return {};
  if (!ed.Engine().StoreFlofLink(slot, std::string(text))) return ZtFehler(textnr::FlofUngueltig);
  emit ed.seiteGeaendert();
  return {};
}

std::optional<int> LinealSchritt(int rand, bool rechts) {
  if (rechts) {
    // From 15 a step right gives 16; from 16 it gives nothing, and likewise a step left from 0.
    if (rand >= 16) return std::nullopt;
    return rand + 1;
  }
  if (rand <= 0) return std::nullopt;
  return rand - 1;
}

}  // namespace kavro::teletext::editor
