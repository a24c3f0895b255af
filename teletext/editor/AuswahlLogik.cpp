/*
 * Keeps the page list, its cursor and its marks in step with a teletext file, either the editor's
 * own or an import source. Keys and clicks move the cursor in modell_; Laden then makes the row's
 * entry the current page, and RefreshList rebuilds the rows from the file's index. ShowFile or
 * ShowImportSource has to bind a file first. In import mode ZielOeffnen and ZielEingabe work as a
 * pair around zielEintrag_, and while it is set, keys and clicks are refused.
 */
#include "teletext/editor/AuswahlLogik.h"

#include <algorithm>

#include "teletext/ZtTexte.h"

namespace kavro::teletext::editor {

AuswahlLogik::AuswahlLogik(ZtBrowserModell& liste) : modell_(liste) {}

void AuswahlLogik::DoBeep() {
  // Services are optional: an unset one is skipped here and in Melden.
  if (Beep) Beep();
}

void AuswahlLogik::Melden(int textNr, const std::string& arg) {
  if (Fehler) Fehler(ZtText(textNr, arg));
}

// --- Binding -----------------------------------------------------------------------

void AuswahlLogik::ShowFile(TTafelDatei& datei) {
  modus_ = Modus::Datei;
  datei_ = &datei;
  editor_ = nullptr;
  anker_ = 1;
  ziele_.clear();
  zielEintrag_ = 0;
  RefreshList();
}

void AuswahlLogik::ShowImportSource(TTafelDatei& quelle, TTafelDatei& editor) {
  modus_ = Modus::Import;
  datei_ = &quelle;
  editor_ = &editor;
  anker_ = 1;
  // A mark is a choice with a target here: marks the source's index brought
  // along have none.
  quelle.Unmark(0);
  // One slot per index entry, so an entry number is also the index into ziele_. Slot 0 stays
  // unused because entries count from 1.
  ziele_.assign(quelle.Index.size(), ImportZiel{});
  zielEintrag_ = 0;
  RefreshList();
}

void AuswahlLogik::RefreshList() {
  if (!datei_) return;
  // The cursor's screen row has to be read before the model is changed below.
  const int bildZeile = std::max(0, modell_.Cursor1Row());
  liste_ = ZeilenBauen(datei_->Index, datei_->LetzterEintrag, datei_->AktEintrag);
  const int akt = liste_.AktZeile;
  const int letzte = std::max(0, Zeilen() - 1);
  modell_.BeginUpdate();
  if (letzte > 0) {
    modell_.SetMax(letzte);
    modell_.SetMin(0);
  }
  // With the cursor on screen row 5, 20 rows shown and the current entry in row 30, the top row
  // becomes 25. If the window shows fewer rows than the old screen row needs, the cursor goes to
  // its last row.
  modell_.SetTopItem(std::max(0, akt - std::min(bildZeile, std::max(0, modell_.RowsShown() - 1))));
  modell_.SetCursor1Pos(akt);
  modell_.SetCursor2Pos(akt);
  modell_.SetPosition(akt);
  modell_.EndUpdate();
}

int AuswahlLogik::EintragDerZeile(int zeile) const {
  // Entry 0 means "no entry"; callers such as Laden and Markieren test for it and do nothing.
  if (zeile < 0 || zeile >= Zeilen()) return 0;
  return liste_.Zeilen[static_cast<std::size_t>(zeile)].Eintrag;
}

// --- Cursor and marks -------------------------------------------------------------------

void AuswahlLogik::CursorSetzen(int zeile) {
  modell_.SetCursor1Pos(zeile);
  modell_.SetPosition(zeile);
  if (zeile < modell_.TopItem()) modell_.SetTopItem(zeile);
  else if (zeile > modell_.BottomItem()) modell_.SetBottomItem(zeile);
}

void AuswahlLogik::CursorOhneLaden(int zeile) {
  // An empty list has to leave here, since clamp needs an upper bound that is not below the lower
  // one.
  if (Zeilen() == 0) return;
  CursorSetzen(std::clamp(zeile, 0, Zeilen() - 1));
}

void AuswahlLogik::Rollen(int zeilen) {
  // The highest top row that still fills the window: 50 rows with 20 shown give 30. A list shorter
  // than the window stays at 0.
  const int hoechste = std::max(0, Zeilen() - modell_.RowsShown());
  const int top = std::clamp(modell_.TopItem() + zeilen, 0, hoechste);
  if (top != modell_.TopItem()) modell_.SetTopItem(top);
}

void AuswahlLogik::Laden(int eintrag) {
  if (!datei_ || eintrag < 1) return;
  // VorLaden has to run before the page changes, while the editor still holds the old one.
  if (modus_ == Modus::Datei && VorLaden) VorLaden();
  datei_->SaveAndGoto(eintrag);
  // The refresh puts the cursor on the file's current entry and also brings new marks into the
  // list, which is why callers set marks before they load.
  RefreshList();
}

bool AuswahlLogik::TasteDruecken(Taste t) {
  if (!datei_ || Zeilen() == 0 || ZielOffen()) {
    DoBeep();
    return false;
  }
  const int cursor = std::clamp(CursorZeile(), 0, Zeilen() - 1);
  const int letzte = Zeilen() - 1;
  auto bewegen = [&](int ziel, bool laden) {
    // Clamping comes before the comparison, so a page step near the end still reaches the last
    // row. The beep comes only when the cursor is already there.
    ziel = std::clamp(ziel, 0, letzte);
    if (ziel == cursor) {
      DoBeep();
      return false;
    }
    CursorSetzen(ziel);
    // Every cursor move shows the source page in import mode.
    if (laden || modus_ == Modus::Import) Laden(EintragDerZeile(ziel));
    return true;
  };
  // One row less than the window shows, so that a row of the old view stays visible: 20 rows give
  // steps of 19.
  const int seite = std::max(1, modell_.RowsShown() - 1);
  switch (t) {
    case Taste::Enter:
      CursorSetzen(cursor);
      Laden(EintragDerZeile(cursor));
      return true;
    case Taste::Hoch: return bewegen(cursor - 1, true);
    case Taste::Runter: return bewegen(cursor + 1, true);
    case Taste::Links: return bewegen(cursor - 1, false);
    case Taste::Rechts: return bewegen(cursor + 1, false);
    case Taste::BildHoch: return bewegen(cursor - seite, true);
    case Taste::BildRunter: return bewegen(cursor + seite, true);
    case Taste::Pos1: return bewegen(0, true);
    case Taste::Ende: return bewegen(letzte, true);
    case Taste::Einfg:
      // Writes the clamped row back to the model, because Markieren and ZielOeffnen read the
      // cursor from there.
      CursorSetzen(cursor);
      if (modus_ == Modus::Import) return ZielOeffnen().has_value();
      Markieren();
      return true;
    case Taste::Entf:
      CursorSetzen(cursor);
      Entmarkieren();
      return true;
    case Taste::StrgA:
    case Taste::StrgZ:
      // An import choice needs a target: marking all source pages at once
      // would give none.
      if (modus_ == Modus::Import) {
        DoBeep();
        return false;
      }
      AlleMarkieren(t == Taste::StrgA);
      return true;
  }
  return false;
}

void AuswahlLogik::Klick(int zeile, bool shift, bool ctrl) {
  if (!datei_ || Zeilen() == 0 || ZielOffen()) return;
  zeile = std::clamp(zeile, 0, Zeilen() - 1);
  const int eintrag = EintragDerZeile(zeile);
  // In import mode Shift and Ctrl have no effect, since a mark there needs a target; the click
  // only loads the page.
  if (modus_ == Modus::Datei) {
    if (shift) {
      // The range works in both directions: anchor 12 and a click on entry 5 mark 5 to 12. The
      // clicked entry then becomes the anchor, while plain and Ctrl clicks leave the anchor alone.
      const int von = std::min(anker_, eintrag);
      // An anchor left behind by a deletion may lie among the hidden
      // entries: the range ends at the last one the list shows.
      const int bis = std::min(std::max(anker_, eintrag), datei_->LetzterEintrag);
      for (int i = std::max(von, 1); i <= bis; ++i) datei_->Mark(i);
      anker_ = eintrag;
    } else if (ctrl) {
      if (datei_->IsMarked(eintrag)) datei_->Unmark(eintrag);
      else datei_->Mark(eintrag);
    }
  }
  CursorSetzen(zeile);
  Laden(eintrag);
}

void AuswahlLogik::MarkeUmschalten() {
  const int eintrag = EintragDerZeile(CursorZeile());
  if (!datei_ || eintrag < 1 || modus_ != Modus::Datei) return;
  if (datei_->IsMarked(eintrag)) datei_->Unmark(eintrag);
  else datei_->Mark(eintrag);
  RefreshList();
}

void AuswahlLogik::Markieren() {
  const int eintrag = EintragDerZeile(CursorZeile());
  if (!datei_ || eintrag < 1 || modus_ != Modus::Datei) return;
  datei_->Mark(eintrag);
  anker_ = eintrag;
  Laden(eintrag);
}

void AuswahlLogik::Entmarkieren() {
  const int eintrag = EintragDerZeile(CursorZeile());
  if (!datei_ || eintrag < 1) return;
  datei_->Unmark(eintrag);
  if (modus_ == Modus::Import) {
    // Mark and target go together, so the target is cleared with the mark. The page is not loaded
    // again in this case.
    ziele_[static_cast<std::size_t>(eintrag)] = ImportZiel{};
    RefreshList();
    return;
  }
  Laden(eintrag);
}

void AuswahlLogik::AlleMarkieren(bool an) {
  if (!datei_ || modus_ != Modus::Datei) return;
  // Only the entries the list shows: a hidden extension record marked here
  // would be deleted behind the operator's back even when its page is not.
  if (an) {
    for (int i = 1; i <= datei_->LetzterEintrag; ++i) datei_->Mark(i);
  } else {
    datei_->Unmark(0);
  }
  RefreshList();
}

// --- File mode commands ---------------------------------------------------------------------

bool AuswahlLogik::MarkierteLoeschen() {
  // Markiert() is the count from the last RefreshList, so code that changes marks must refresh
  // before this is called.
  if (modus_ != Modus::Datei || Markiert() == 0) return false;
  // Without a Bestaetigen service the deletion goes ahead unasked.
  if (Bestaetigen && !Bestaetigen(ZtText(textnr::MarkierteLoeschen, std::to_string(Markiert())))) return false;
  // The page being edited is saved before entries disappear and read again afterwards, as the
  // current entry may have changed.
  datei_->SavePage();
  datei_->DeleteMarked();
  datei_->ReloadPage();
  RefreshList();
  return true;
}

bool AuswahlLogik::MarkierteFuerItv() {
  if (modus_ != Modus::Datei || Markiert() == 0 || !ItvKonvertieren) return false;
  if (Bestaetigen && !Bestaetigen(ZtText(textnr::MarkierteItv, std::to_string(Markiert())))) return false;
  ItvKonvertieren();
  RefreshList();
  return true;
}

// --- Import mode ------------------------------------------------------------------------------

PageKey AuswahlLogik::ZielKey(const ImportZiel& z) const {
  // An overwrite target stores only the editor's entry number; its page number is looked up in the
  // editor's index on each call.
  if (z.Wahl == ImportZiel::Art::Ueberschreiben && editor_) return editor_->Index[static_cast<std::size_t>(z.Eintrag)].key();
  return z.Key;
}

std::string AuswahlLogik::ZielText(int eintrag) const {
  if (eintrag < 1 || eintrag >= static_cast<int>(ziele_.size()) || !IstMarkiert(eintrag)) return "..........";
  const ImportZiel& z = ziele_[static_cast<std::size_t>(eintrag)];
  switch (z.Wahl) {
    case ImportZiel::Art::Neu: return RTrimStr(PageNrToStr(z.Key));
    case ImportZiel::Art::Ueberschreiben: return RTrimStr(PageNrToStr(ZielKey(z))) + " <";
    case ImportZiel::Art::Keins: break;
  }
  return "..........";
}

std::optional<std::string> AuswahlLogik::ZielOeffnen() {
  if (modus_ != Modus::Import || ZielOffen()) return std::nullopt;
  const int eintrag = EintragDerZeile(CursorZeile());
  if (eintrag < 1) return std::nullopt;
  const TafelIndexSatz& e = datei_->Index[static_cast<std::size_t>(eintrag)];
  if (IstMovieUnter(e.UnterNr)) {
    Melden(textnr::QuelleIstMovie);
    return std::nullopt;
  }
  ImportZiel& z = ziele_[static_cast<std::size_t>(eintrag)];
  // Has to be read before z is reset, because z refers to the stored slot. A page without a target
  // is offered its own number.
  const PageKey vorher = z.Wahl != ImportZiel::Art::Keins ? ZielKey(z) : e.key();
  z = ImportZiel{};
  // The old choice is dropped as soon as the edit opens, which is why cancelling leaves the entry
  // unmarked.
  datei_->Unmark(eintrag);
  zielEintrag_ = eintrag;
  RefreshList();
  return RTrimStr(PageNrToStr(vorher));
}

bool AuswahlLogik::ZielEingabe(const std::string& text) {
  if (!ZielOffen() || !editor_) return false;
  const auto nr = StrToPageNr(TrimStr(text));
  if (!nr) return false;
  const PageKey key = MakePageKey(nr->page, nr->sub);

  for (std::size_t j = 1; j < ziele_.size(); ++j) {
    if (static_cast<int>(j) == zielEintrag_ || ziele_[j].Wahl == ImportZiel::Art::Keins) continue;
    const PageKey anderes = ZielKey(ziele_[j]);
    // Sub-page 0 collides with every sub-page of the same page. If 200/0 is taken, 200/3 is
    // refused and the other way round, while 200/3 and 200/4 can stand side by side.
    if (KeyPage(anderes) == nr->page && (KeySub(anderes) == nr->sub || nr->sub == 0 || KeySub(anderes) == 0)) {
      Melden(textnr::ZielVergeben);
      return false;
    }
  }

  const TTafelDatei& ed = *editor_;
  int vorhanden = 0;
  for (int i = 1; i <= ed.TopEintrag; ++i) {
    const TafelIndexSatz& e = ed.Index[static_cast<std::size_t>(i)];
    if (e.TafelNr != nr->page) continue;
    if (IstMovieUnter(e.UnterNr) || (e.Flags & flag::MovieSeite)) {
      Melden(textnr::ZielGruppeMovie);
      return false;
    }
    // The loop goes on after a match, because a later entry of the same page may still be a movie
    // and rule the target out.
    if (e.UnterNr == nr->sub && vorhanden == 0) vorhanden = i;
  }

  ImportZiel ziel;
  if (vorhanden > 0) {
    // Without a Frage service the answer counts as no, so nothing is overwritten unasked.
    if (!Frage || Frage(ZtText(textnr::ZielUeberschreiben)) != Antwort::Ja) return false;
    ziel = ImportZiel{ImportZiel::Art::Ueberschreiben, 0, vorhanden};
  } else {
    if (auto c = ed.CheckNewPage(key); !c) {
      if (Fehler) Fehler(c.error().text);
      return false;
    }
    ziel = ImportZiel{ImportZiel::Art::Neu, key, 0};
  }

  // Target and mark are both set before zielEintrag_ is cleared, since it names the entry for
  // both.
  ziele_[static_cast<std::size_t>(zielEintrag_)] = ziel;
  datei_->Mark(zielEintrag_);
  zielEintrag_ = 0;
  RefreshList();
  // Read after the refresh, which may have moved the cursor. On the last row the cursor stays and
  // no page is loaded.
  const int cursor = CursorZeile();
  if (cursor < Zeilen() - 1) {
    CursorSetzen(cursor + 1);
    Laden(EintragDerZeile(cursor + 1));
  }
  return true;
}

}  // namespace kavro::teletext::editor
