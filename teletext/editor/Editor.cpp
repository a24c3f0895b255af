#include "teletext/editor/Editor.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "teletext/ZtTexte.h"
#include "teletext/editor/SeitenLayout.h"
#include "teletext/editor/SeitenRegeln.h"

namespace kavro::teletext::editor {

namespace fs = std::filesystem;
using platform::Error;
using platform::Result;

QString UntitledTitel() {
  return QString("Kavro - Edit %1  [ untitled ]").arg(kProgrammVersion);
}

QString DateiTitel(const std::string& name) {
  return QString("Kavro - Edit %1  [ %2 ]").arg(kProgrammVersion, QString::fromStdString(name));
}

TEditor::TEditor(const fs::path& fontDatei, const fs::path& startOrdner, QObject* parent)
    : QObject(parent), startOrdner_(startOrdner) {
  // The display's start messages (a missing font file) wait until the
  // program has put in its message service.
  anzeige_ = std::make_unique<TTafelAnzeige>(fontDatei, [this](TTafelDatei&) { PageChanged(); },
                                             [this](const std::string& t) { startMeldungen_.push_back(t); });
  anzeige_->SeitenOrdner = SeitenOrdner();
  anzeige_->ZellHoehe = EditorZellHoehe;
  anzeige_->Beep = [this] { DoBeep(); };
  anzeige_->Hinweis = [this](const Error& e) { Melden(e); };
  engine_ = std::make_unique<TZtEditEngine>(*anzeige_);
  engine_->Beep = [this] { DoBeep(); };
  anzeige_->ReflowPage = [this] { engine_->ReflowPage(); };
  titel_ = UntitledTitel();
}

TEditor::~TEditor() {
  // The display's hooks point back here: the file is written before they go.
  anzeige_->Close();
}

void TEditor::DoBeep() {
  if (Beep) Beep();
}

void TEditor::StartMeldungenZeigen() {
  const auto meldungen = std::move(startMeldungen_);
  startMeldungen_.clear();
  for (const std::string& t : meldungen)
    if (Meldung) Meldung(t, false);
}

void TEditor::Melden(const Error& e) {
  if (Meldung && !e.text.empty()) Meldung(e.text, !IstHinweis(e));
}

bool TEditor::IstScratch() const {
  return anzeige_->DateiName == kScratchName;
}

// --- Page state --------------------------------------------------------------

void TEditor::PageChanged() {
  engine_->FixCursor();
  emit seiteGeaendert();
  emit kopfGeaendert();
  PageDataChanged();
}

void TEditor::PageDataChanged() {
  if (DateiOffen()) {
    // A to-date that is empty or before the from-date means none; the page
    // and its index entry say so alike, so the overview shows what the page holds.
    TafelSatz& t = anzeige_->Tafel;
    t.DatumBis = GueltigBis(t.DatumVon, t.DatumBis);
    anzeige_->UpdateIndexEntry();
  }
  emit datenGeaendert();
}

bool TEditor::MoviePageLocked() {
  if (!(anzeige_->Tafel.Flags & flag::MovieSeite)) return false;
  if (Meldung) Meldung(kMovieGesperrt, false);
  return true;
}

bool TEditor::PageBoxKey(std::uint16_t code) {
  if (code == 0x2200 || code == 0x2100) {
    if (!DateiOffen()) return true;
    if (code == 0x2200) anzeige_->NextPage();
    else anzeige_->PrevPage();
    return true;
  }
  if (MoviePageLocked()) return false;
  if (engine_->HandleKey(code) == 0) {
    DoBeep();
    return false;
  }
  emit seiteGeaendert();
  emit kopfGeaendert();
  return true;
}

void TEditor::ChangeLeftMargin(int rand) {
  if (rand >= 0 && rand <= 16 && rand != anzeige_->Tafel.Rand) {
    anzeige_->SetLeftMargin(rand);
    engine_->FixCursor();
    emit seiteGeaendert();
    PageDataChanged();
  }
  emit kopfGeaendert();  // the ruler is repainted in every case
}

void TEditor::ReloadCurrentPage() {
  anzeige_->ReloadPage();  // runs PageChanged
  if (DateiOffen()) anzeige_->UpdateIndexEntry();
}

// --- Undo ---------------------------------------------------------------------

UndoBild TEditor::Schnappschuss() const {
  UndoBild b;
  std::copy_n(anzeige_->Zellen.begin(), kUndoZellen, b.Zellen.begin());
  b.Rand = anzeige_->Tafel.Rand;
  return b;
}

void TEditor::Restore(const UndoBild& bild) {
  std::copy(bild.Zellen.begin(), bild.Zellen.end(), anzeige_->Zellen.begin());
  // The cells already hold the margin's layout: no re-wrap.
  anzeige_->Tafel.Rand = bild.Rand;
  engine_->FixCursor();
  emit seiteGeaendert();
  emit kopfGeaendert();
  emit undoGeaendert();
}

bool TEditor::UndoAusfuehren() {
  auto b = undo_.Undo(Schnappschuss());
  if (!b) return false;
  Restore(*b);
  return true;
}

bool TEditor::RedoAusfuehren() {
  auto b = undo_.Redo();
  if (!b) return false;
  Restore(*b);
  return true;
}

// --- Blocks and pastes ----------------------------------------------------------

void TEditor::BlockAktion(const BlockWahl& wahl) {
  if (wahl.Leer()) return;
  UndoPush();
  engine_->BlockAction(wahl.Wert, wahl.Maske);
  engine_->FixCursor();
  emit seiteGeaendert();
  emit kopfGeaendert();
}

void TEditor::MarkAll() {
  engine_->BlockStartSpalte = 0;
  engine_->BlockStartZeile = 0;
  engine_->BlockEndSpalte = kSpalten;
  engine_->BlockEndZeile = (kTextZeilen - 1) * kSpalten;
}

bool TEditor::PastePuffer() {
  if (MoviePageLocked()) return false;
  UndoPush();
  engine_->InsertPasteBuffer();
  emit seiteGeaendert();
  emit kopfGeaendert();
  return true;
}

bool TEditor::PasteText(const std::string& text) {
  if (MoviePageLocked()) return false;
  if (text.empty()) {
    DoBeep();
    if (Meldung) Meldung(ZtText(textnr::KeinText), false);
    return false;
  }
  UndoPush();
  TextEintippen(*engine_, text);
  emit seiteGeaendert();
  emit kopfGeaendert();
  return true;
}

// --- Files ------------------------------------------------------------------------

void TEditor::NachOeffnen() {
  UndoClear();
  ReloadCurrentPage();
  emit dateiZustand(true);
}

Result<void> TEditor::OeffnenName(const std::string& name) {
  if (!CloseCurrentFile()) return Error{kAbgebrochen, {}};
  UndoClear();
  const std::string gegeben = fs::path(name).filename().string();
  auto r = anzeige_->Open(SeitenDateiFinden(SeitenOrdner(), gegeben).value_or(gegeben), true, false);
  if (!r) {
    Melden(r.error());
    ShowUntitled();
    return r;
  }
  Geoeffnet();
  return {};
}

void TEditor::Geoeffnet() {
  if (!DateiOffen()) {
    ShowUntitled();
    return;
  }
  titel_ = IstScratch() ? QString("Kavro - Edit  [ NoName ]") : DateiTitel(anzeige_->DateiTitel);
  emit titelGeaendert(titel_);
  NachOeffnen();
}

namespace {

// What a file holds, as its size and a hash of its bytes (timestamps are too
// coarse to tell two writes close together apart).
std::optional<std::pair<std::uintmax_t, std::size_t>> DateiStand(const fs::path& p) {
  std::ifstream ein(p, std::ios::binary);
  if (!ein) return std::nullopt;
  const std::string inhalt{std::istreambuf_iterator<char>(ein), std::istreambuf_iterator<char>()};
  if (ein.bad()) return std::nullopt;
  return std::pair{static_cast<std::uintmax_t>(inhalt.size()), std::hash<std::string>{}(inhalt)};
}

// The untitled file was saved under a name: it is the untitled file no
// longer. Its pages and index go, unless someone changed it since `stand`.
void ScratchAufgeben(const fs::path& scratch, const std::optional<std::pair<std::uintmax_t, std::size_t>>& stand) {
  if (!stand || DateiStand(scratch) != stand) return;
  std::error_code ec;
  fs::remove(IndexNameFor(scratch), ec);
  fs::remove(scratch, ec);
}

bool GleicherInhalt(const fs::path& a, const fs::path& b) {
  std::ifstream ea(a, std::ios::binary);
  std::ifstream eb(b, std::ios::binary);
  if (!ea || !eb) return false;
  return std::equal(std::istreambuf_iterator<char>(ea), std::istreambuf_iterator<char>(),
                    std::istreambuf_iterator<char>(eb), std::istreambuf_iterator<char>());
}

}  // namespace

Result<void> TEditor::ScratchRestKlaeren() {
  const fs::path scratch = SeitenOrdner() / kScratchName;
  const auto stand = DateiStand(scratch);
  if (!stand || stand == scratchEntschieden_) return {};
  if (GleicherInhalt(scratch, startOrdner_ / kLeerVorlage)) return {};
  // Opened under its lock: while another editor holds it, 109 and nothing changes.
  if (auto r = anzeige_->Open(kScratchName, true, false); !r) {
    Melden(r.error());
    ShowUntitled();
    return r;
  }
  Geoeffnet();
  if (!CloseCurrentFile()) return Error{kAbgebrochen, {}};
  return {};
}

Result<void> TEditor::Neu() {
  if (!CloseCurrentFile()) return Error{kAbgebrochen, {}};
  if (auto k = ScratchRestKlaeren(); !k) return k;
  auto r = anzeige_->OpenScratch(startOrdner_ / kLeerVorlage);
  if (!r) {
    Melden(r.error());
    ShowUntitled();
    return r;
  }
  Geoeffnet();
  return {};
}

bool TEditor::CloseCurrentFile() {
  zuletztGeschlossen_.clear();
  if (!DateiOffen()) return true;
  if (KopfVerlassen) KopfVerlassen();
  const std::string war = anzeige_->DateiName;
  fs::path geschlossen = anzeige_->SeitenPfad();
  if (!IstScratch()) {
    anzeige_->Close();
  } else {
    const Antwort a = Frage ? Frage(ZtText(textnr::AenderungenSpeichern, "NoName")) : Antwort::Nein;
    if (a == Antwort::Abbruch) return false;
    if (a == Antwort::Ja) {
      // The untitled file stays open and locked while its name is asked: no
      // other editor starts its own untitled file over these pages meanwhile,
      // and a cancelled or failed save leaves the file as it was, open.
      if (!anzeige_->Sichern()) return false;  // reported through the notice hook
      const fs::path pfad = anzeige_->SeitenPfad();
      const std::optional<std::string> neu = SpeichernAlsDialog ? SpeichernAlsDialog(pfad) : std::nullopt;
      if (!neu) return false;
      anzeige_->Close();
      if (!neu->empty()) {
        geschlossen = SeitenOrdner() / (*neu + ".ZTW");
        ScratchAufgeben(pfad, DateiStand(pfad));
      }
    } else {
      anzeige_->Close();
    }
    scratchEntschieden_ = DateiStand(SeitenOrdner() / kScratchName);
  }
  Sektion.AutoOpen = war;
  zuletztGeschlossen_ = geschlossen;
  return true;
}

void TEditor::ShowUntitled() {
  if (DateiOffen()) return;
  // The closed file object already counts no entry and no page.
  anzeige_->ClearPage();
  titel_ = UntitledTitel();
  emit titelGeaendert(titel_);
  PageChanged();
  emit dateiZustand(false);
}

Result<void> TEditor::SpeichernAls() {
  if (!DateiOffen()) return Error{kAbgebrochen, {}};
  const int eintrag = anzeige_->AktEintrag;
  // Written out but kept open and locked while the name is asked, so that a
  // cancelled or failed save leaves the file open as it was.
  if (auto s = anzeige_->Sichern(); !s) return s.error();
  const fs::path pfad = anzeige_->SeitenPfad();
  const std::optional<std::string> neu = SpeichernAlsDialog ? SpeichernAlsDialog(pfad) : std::nullopt;
  if (!neu || neu->empty()) return Error{kAbgebrochen, {}};
  const bool warScratch = IstScratch();
  anzeige_->Close();
  const auto gesichert = warScratch ? DateiStand(pfad) : std::nullopt;
  auto r = anzeige_->Open(*neu + ".ZTW", true, false);
  if (r && warScratch) {
    ScratchAufgeben(pfad, gesichert);
    scratchEntschieden_ = DateiStand(pfad);
  }
  if (!r) {
    // The copy was taken meanwhile: the file it was made from is opened again.
    Melden(r.error());
    if (!anzeige_->Open(pfad.filename(), true, false)) {
      ShowUntitled();
      return r;
    }
  }
  anzeige_->GotoEntry(std::min(eintrag, anzeige_->SatzAnzahl));
  titel_ = IstScratch() ? QString("Kavro - Edit  [ NoName ]")
                        : "Kavro - Edit  [ " + QString::fromStdString(anzeige_->DateiTitel) + " ]";
  emit titelGeaendert(titel_);
  emit dateiZustand(true);
  if (!r) return r;
  return {};
}

// --- Pages ------------------------------------------------------------------------

Result<void> TEditor::NeueTafel(PageKey key, const std::string& titel, int vorlage) {
  if (!DateiOffen()) return Error{kAbgebrochen, {}};
  if (anzeige_->SatzAnzahl >= Optionen.PgCnt) {
    const Error e = ZtFehler(textnr::ZuVieleTafeln);
    Melden(e);
    return e;
  }
  if (auto c = anzeige_->CheckNewPage(key); !c) {
    Melden(c.error());
    return c;
  }
  UndoClear();
  anzeige_->SavePage();
  if (vorlage > 0 && vorlage <= anzeige_->TopEintrag) {
    anzeige_->EnableCallback(false);
    anzeige_->GotoEntry(vorlage);
    anzeige_->EnableCallback(true);
    TafelSatz& t = anzeige_->Tafel;
    t.Version = kVersionEditor;
    t.TafelNr = KeyPage(key);
    t.UnterNr = KeySub(key);
    t.Titel = MakeTitel(titel);
    t.Flags = 0;
  } else {
    NeueSeite(anzeige_->Tafel, anzeige_->Zellen, Konfig, key, titel);
    engine_->ReflowPage();
  }
  if (auto a = anzeige_->AddPage(); !a) {
    Melden(a.error());
    return a;
  }
  ReloadCurrentPage();
  return {};
}

bool TEditor::SeiteLoeschen() {
  if (!DateiOffen()) return false;
  if (KopfVerlassen) KopfVerlassen();
  UndoClear();
  if (!DarfLoeschen(anzeige_->Tafel.key())) {
    if (Meldung) Meldung(ZtText(textnr::Tafel100Und999), false);
    return false;
  }
  anzeige_->SavePage();
  const std::string nr = RTrimStr(PageNrToStr(anzeige_->Tafel.key()));
  if (Bestaetigen && !Bestaetigen(ZtText(textnr::TafelLoeschen, nr))) return false;
  if (auto r = anzeige_->DeletePage(anzeige_->AktEintrag); !r) {
    Melden(r.error());
    return false;
  }
  ReloadCurrentPage();
  return true;
}

void TEditor::SeiteNeuLesen() {
  if (KopfVerlassen) KopfVerlassen();
  UndoClear();
  ReloadCurrentPage();
}

void TEditor::SeiteSpeichern() {
  if (KopfVerlassen) KopfVerlassen();
  anzeige_->SavePage();
}

void TEditor::FlagUmschalten(std::uint8_t bit) {
  if (!DateiOffen()) return;
  anzeige_->Tafel.Flags ^= bit;
  emit kopfGeaendert();
  PageDataChanged();
}

}  // namespace kavro::teletext::editor
