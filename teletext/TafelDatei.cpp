#include "teletext/TafelDatei.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/Files.h"
#include "teletext/SeitenSperre.h"
#include "teletext/TafelIndexDatei.h"
#include "teletext/ZtTexte.h"

namespace fs = std::filesystem;

namespace kavro::teletext {

namespace {

Error literal(std::string text) { return Error{kFehlerOhneTextNr, std::move(text)}; }

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

}  // namespace

fs::path IndexNameFor(const fs::path& seitenDatei) {
  fs::path index = seitenDatei;
  index.replace_extension(".IDW");
  const std::string pageName = seitenDatei.filename().string();
  std::string indexName = index.filename().string();
  if (!pageName.empty()) indexName.back() = pageName.back();
  return index.parent_path() / indexName;
}

TTafelDatei::TTafelDatei(Callback geaendert)
    : Index(kIndexPlaetze), callback_(geaendert), gespeicherterCallback_(std::move(geaendert)) {
  Zellen.fill(LeerZelle);
}

TTafelDatei::~TTafelDatei() = default;

void TTafelDatei::Notice(const Error& e) const {
  if (Hinweis) Hinweis(e);
}

void TTafelDatei::DoBeep() const {
  if (Beep) Beep();
}

Error TTafelDatei::SperreFehler(const Error& e) const {
  if (e.code == platform::kErrLocked) {
    DoBeep();
    return ZtFehler(textnr::DateiInBenutzung);
  }
  return literal("IDW-Error: " + e.text);
}

void TTafelDatei::ResetState() {
  geladen_.reset();
  AktEintrag = -1;
  SatzAnzahl = 0;
  TopEintrag = 0;
  LetzterEintrag = 0;
  indexSperre_.reset();
  nurLesen_ = false;
}

// --- Record access ----------------------------------------------------------

Result<TafelSatz> TTafelDatei::ReadRecord(int satzNr) const {
  std::ifstream in(seitenPfad_, std::ios::binary);
  if (!in) return literal("ZTW-RD-Error: " + seitenPfad_.string());
  TafelSatzBytes bytes{};
  in.seekg(static_cast<std::streamoff>(satzNr) * static_cast<std::streamoff>(kTafelSatzGroesse));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(bytes.size())) {
    return literal("ZTW-RD-Error: record " + std::to_string(satzNr) + ": " + seitenPfad_.string());
  }
  return ReadTafelSatz(bytes);
}

Result<void> TTafelDatei::WriteRecord(int satzNr, const TafelSatz& satz) {
  // One record is written in place; the page file is never shortened here.
  // The message names the system's reason (a full disk, a lost share).
  auto fehler = [&](int err) {
    return literal("ZTW-WR-Error(" + std::to_string(err) + "): " + std::strerror(err) + ": record " +
                   std::to_string(satzNr) + ": " + seitenPfad_.string());
  };
  const int fd = ::open(seitenPfad_.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return fehler(errno);
  const TafelSatzBytes bytes = WriteTafelSatz(satz);
  const off_t start = static_cast<off_t>(satzNr) * static_cast<off_t>(kTafelSatzGroesse);
  std::size_t fertig = 0;
  int err = 0;
  while (fertig < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + fertig, bytes.size() - fertig, start + static_cast<off_t>(fertig));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    fertig += static_cast<std::size_t>(n);
  }
  // Some file systems (network shares) report a full disk only here.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) return fehler(err);
  return {};
}

Result<void> TTafelDatei::CutBack(int satzAnzahl) {
  const off_t laenge = static_cast<off_t>(satzAnzahl) * static_cast<off_t>(kTafelSatzGroesse);
  if (::truncate(seitenPfad_.c_str(), laenge) != 0) {
    const int err = errno;
    return literal("ZTW-WR-Error(" + std::to_string(err) + "): " + std::strerror(err) + ": " + seitenPfad_.string());
  }
  return {};
}

// --- Open and close ---------------------------------------------------------

Result<void> TTafelDatei::Open(const fs::path& name, bool imSeitenOrdner, bool nurLesen) {
  return OpenPfad(imSeitenOrdner ? SeitenOrdner / name.filename() : name, imSeitenOrdner, nurLesen, std::nullopt);
}

Result<void> TTafelDatei::OpenPfad(fs::path pfad, bool imSeitenOrdner, bool nurLesen,
                                   std::optional<platform::FileLock> sperre) {
  if (IsOpen()) Close();
  // Names from Windows installations may differ in case (".ztw", ".IDW").
  const fs::path ordner = pfad.has_parent_path() ? pfad.parent_path() : fs::path(".");
  if (!fs::exists(pfad)) {
    if (auto gefunden = platform::findNoCase(ordner, pfad.filename().string())) pfad = *gefunden;
  }
  indexPfad_ = sperre ? sperre->path() : IndexDateiVon(pfad);
  seitenPfad_ = pfad;

  std::error_code ec;
  const std::uintmax_t groesse = fs::file_size(pfad, ec);
  if (ec) {
    ResetState();
    return literal("ZTW-RD-Error(" + std::to_string(ec.value()) + "): " + ec.message() + ": " + pfad.string());
  }
  const std::uintmax_t anzahl = SatzAnzahlAusGroesse(groesse);
  const std::uintmax_t rest = groesse - anzahl * kTafelSatzGroesse;
  const int grenze = std::min<int>(ztSettings().MaxTafeln, kIndexPlaetze - 1);
  if (anzahl > static_cast<std::uintmax_t>(grenze)) {
    ResetState();
    return ZtFehler(textnr::ZuVieleTafeln, std::to_string(grenze));
  }
  if (anzahl == 0) {
    ResetState();
    return literal("ZTW-RD-Error: no pages: " + pfad.string());
  }

  // The index is the lock that keeps a second writer off the file.
  if (!nurLesen) {
    if (!sperre) {
      auto genommen = SeitenSperre::Nehmen(pfad);
      if (!genommen) {
        ResetState();
        return SperreFehler(genommen.error());
      }
      sperre = std::move(genommen.value()).Uebergeben();
    }
    indexSperre_.emplace(std::move(*sperre));
  }

  DateiName = pfad.filename().string();
  DateiTitel = upper(pfad.stem().string());
  SatzAnzahl = static_cast<int>(anzahl);
  nurLesen_ = nurLesen;

  if (imSeitenOrdner && !nurLesen) {
    // Record 0 carries the version of the build that last opened the file.
    auto satz0 = ReadRecord(0);
    if (!satz0) {
      ResetState();
      return satz0.error();
    }
    if (satz0.value().Version != ProgrammVersion) {
      TafelSatz s = satz0.value();
      s.Version = ProgrammVersion;
      if (auto w = WriteRecord(0, s); !w) {
        ResetState();
        return w.error();
      }
    }
  }

  if (auto r = ReadIndex(nurLesen); !r) {
    ResetState();
    return r.error();
  }
  // Bytes after the last whole record (a write cut short, another program)
  // hold no page: the whole records open, and the operator hears of the
  // rest. A new page is written over it.
  if (rest != 0) {
    Notice(literal("ZTW-RD-Error: " + std::to_string(rest) + " bytes after the last whole page (" +
                   std::to_string(anzahl) + ") left: " + pfad.string()));
  }
  // The first page is loaded at once: a save before any load would write
  // an empty page over it.
  AktEintrag = 1;
  SaveAndMove(Laden);
  return {};
}

Result<void> TTafelDatei::ReadIndex(bool nurLesen) {
  if (auto gueltig = GueltigerIndex(indexPfad_, seitenPfad_, SatzAnzahl)) {
    std::copy(gueltig->begin(), gueltig->end(), Index.begin() + 1);
  } else {
    if (!nurLesen) {
      // The stale index is emptied now; Close writes it again.
      std::error_code ec;
      fs::resize_file(indexPfad_, 0, ec);
    }
    auto neu = IndexAusSeitenDatei(seitenPfad_, SatzAnzahl);
    if (!neu) return neu.error();
    std::copy(neu->begin(), neu->end(), Index.begin() + 1);
  }

  TopEintrag = SatzAnzahl;
  while (TopEintrag > 1 && Index[TopEintrag].TafelNr > kTafelMaxGueltig) --TopEintrag;
  SetLastPage();
  for (int i = 1; i <= SatzAnzahl; ++i) Index[i].Flags &= static_cast<std::uint8_t>(~flag::Markiert);
  return {};
}

Result<void> TTafelDatei::OpenScratch(const fs::path& vorlage) {
  return OpenScratch([&vorlage](const fs::path& ziel) -> Result<void> {
    if (auto r = FileCopy(vorlage, ziel); !r) return literal(r.error().text);
    return {};
  });
}

Result<void> TTafelDatei::OpenScratch(const std::function<Result<void>(const fs::path& ziel)>& fuellen) {
  std::error_code ec;
  fs::create_directories(SeitenOrdner, ec);
  const fs::path ziel = SeitenOrdner / kScratchName;
  if (IsOpen() && sameFile(ziel, seitenPfad_)) Close();
  // The scratch file is one per installation: while another editor holds it
  // (its untitled or imported pages), it is not written.
  auto sperre = SeitenSperre::Nehmen(ziel);
  if (!sperre) return SperreFehler(sperre.error());
  if (auto r = fuellen(ziel); !r) return r;
  // The index of the scratch file's last use describes other pages; its time
  // stamp alone need not tell (a copy within the same clock tick).
  if (auto v = sperre.value().IndexVerwerfen(); !v) return literal(v.error().text);
  return OpenPfad(ziel, true, false, std::move(sperre.value()).Uebergeben());
}

Result<void> TTafelDatei::OpenImportSource(const TTafelDatei& editor, const fs::path& name, bool imSeitenOrdner) {
  const fs::path pfad = imSeitenOrdner ? SeitenOrdner / name.filename() : name;
  if (editor.IsOpen() && sameFile(pfad, editor.seitenPfad_)) {
    if (IsOpen()) Close();
    seitenPfad_ = editor.seitenPfad_;
    indexPfad_ = editor.indexPfad_;
    DateiName = editor.DateiName;
    DateiTitel = editor.DateiTitel;
    Index = editor.Index;
    SatzAnzahl = editor.SatzAnzahl;
    TopEintrag = editor.TopEintrag;
    LetzterEintrag = editor.LetzterEintrag;
    nurLesen_ = true;
    AktEintrag = 1;
    SaveAndMove(Laden);
    return {};
  }
  return Open(pfad, false, true);
}

Result<void> TTafelDatei::WriteIndexFile() {
  // Written in place into the locked file, so the lock stays on the index
  // that the other processes see.
  return IndexDateiSchreiben(indexPfad_, seitenPfad_, std::span(Index).subspan(1, static_cast<std::size_t>(SatzAnzahl)));
}

Result<void> TTafelDatei::Sichern() {
  if (!IsOpen() || nurLesen_) return {};
  Result<void> ergebnis;
  // As SaveAndMove: a page file that went away is not made anew.
  if (AktEintrag >= 1 && AktEintrag <= SatzAnzahl && fs::exists(seitenPfad_)) {
    if (auto w = SaveCurrent(); !w) {
      Notice(w.error());
      ergebnis = w;
    }
  }
  std::error_code ec;
  const std::uintmax_t groesse = fs::file_size(seitenPfad_, ec);
  // Bytes after the last whole record count no page (see OpenPfad).
  if (ec || SatzAnzahlAusGroesse(groesse) != static_cast<std::uintmax_t>(SatzAnzahl)) {
    Notice(literal("Error CloseZt: File inconsistent"));
  }
  if (auto w = WriteIndexFile(); !w) {
    Notice(w.error());
    if (ergebnis) ergebnis = w;
  }
  return ergebnis;
}

void TTafelDatei::Close() {
  if (!IsOpen()) return;
  (void)Sichern();
  ResetState();
}

// --- Page moves -------------------------------------------------------------

void TTafelDatei::DecodePage() { DecodeTafel(Tafel, Zellen); }

void TTafelDatei::EncodePage() { Tafel.Text = EncodeText(Zellen); }

void TTafelDatei::ClearPage() { LeereTafel(Tafel, Zellen); }

bool TTafelDatei::WieGeladen(int satzNr) const {
  if (!geladen_ || geladen_->satzNr != satzNr || geladen_->zellen != Zellen) return false;
  // The text bytes and the version word follow from the cells and the build.
  TafelSatz jetzt = Tafel;
  jetzt.Text = geladen_->satz.Text;
  jetzt.Version = geladen_->satz.Version;
  return jetzt == geladen_->satz;
}

void TTafelDatei::GeladenMerken(int satzNr) { geladen_ = Geladen{satzNr, Tafel, Zellen}; }

Result<void> TTafelDatei::SaveCurrent(bool immer) {
  TafelIndexSatz& e = Index[AktEintrag];
  if (e.SatzNr >= SatzAnzahl) return literal("Error ZtSave: SatzPointer");
  // A page nobody changed is not written again: encoding its cells need not
  // give its bytes back (a record written by another program), and a close
  // or a move must leave an untouched page file as it was.
  if (!immer && WieGeladen(e.SatzNr)) return {};
  EncodePage();
  Tafel.Version = ProgrammVersion;
  if (auto w = WriteRecord(e.SatzNr, Tafel); !w) return w;
  GeladenMerken(e.SatzNr);
  e.TafelNr = Tafel.TafelNr;
  e.UnterNr = Tafel.UnterNr;
  return {};
}

void TTafelDatei::SaveAndMove(int modus) {
  if (AktEintrag < 1 || AktEintrag > SatzAnzahl) return;
  if (!fs::exists(seitenPfad_)) return;

  if (modus != Laden && !nurLesen_) {
    if (auto w = SaveCurrent(); !w) Notice(w.error());
  }

  switch (modus) {
    case Laden:
      if (AktEintrag > TopEintrag) AktEintrag = std::max(TopEintrag, 1);
      break;
    case Vor:
      if (AktEintrag >= LetzterEintrag) DoBeep();
      else ++AktEintrag;
      break;
    case Zurueck:
      if (AktEintrag < 2) DoBeep();
      else --AktEintrag;
      break;
    default:
      break;
  }

  if (modus < 254) {
    const TafelIndexSatz& e = Index[AktEintrag];
    if (e.SatzNr >= SatzAnzahl) {
      Notice(literal("Error ZtSave: SatzPointer"));
      return;
    }
    auto satz = ReadRecord(e.SatzNr);
    if (!satz) {
      Notice(satz.error());
      return;
    }
    Tafel = satz.value();
    TafelGelesen(Tafel, Zellen);
    if (callback_) callback_(*this);
    // As shown: what the page shows of itself on loading (a missing valid-to
    // date as none) is no change of the operator's.
    GeladenMerken(e.SatzNr);
  }
}

void TTafelDatei::GotoEntry(int n) {
  if (!IsOpen()) return;
  AktEintrag = std::max(n, 1);
  SaveAndMove(Laden);
}

void TTafelDatei::SaveAndGoto(int n) {
  SaveAndMove(Speichern);
  if (n > 0 && n <= TopEintrag) {
    AktEintrag = n;
    SaveAndMove(Laden);
  }
}

void TTafelDatei::UpdateIndexEntry() {
  if (AktEintrag < 1 || AktEintrag > SatzAnzahl) return;
  TafelIndexSatz& e = Index[AktEintrag];
  e.TafelNr = Tafel.TafelNr;
  e.UnterNr = Tafel.UnterNr;
  e.Titel = Tafel.Titel;
  e.DatumVon = Tafel.DatumVon;
  e.DatumBis = Tafel.DatumBis;
  e.Flags = static_cast<std::uint8_t>((Tafel.Flags & 0x7F) | (e.Flags & flag::Markiert));
}

// --- Index operations -------------------------------------------------------

int TTafelDatei::FirstEntryOf(std::uint16_t tafelNr) const {
  for (int i = 1; i <= TopEintrag; ++i) {
    if (Index[i].TafelNr >= tafelNr) return Index[i].TafelNr == tafelNr ? i : 0;
  }
  return 0;
}

namespace {

// The sub-page rules for a new key in an existing page group [first, last].
Result<void> checkGroup(const std::vector<TafelIndexSatz>& index, int first, int last, PageKey key,
                        bool movieTextCheck, int skip) {
  const std::uint8_t sub = KeySub(key);
  if (movieTextCheck && (index[first].UnterNr & kUnterMovie)) return ZtFehler(textnr::GruppeIstMovie);
  bool hat00 = false;
  bool hatUnter = false;
  bool gleicheUnter = false;
  for (int i = first; i <= last; ++i) {
    if (i == skip) continue;
    if (index[i].UnterNr == 0) hat00 = true;
    else hatUnter = true;
    if (index[i].UnterNr == sub) gleicheUnter = true;
  }
  if (sub == 0) {
    if (hatUnter) return ZtFehler(textnr::GruppeHatUntertafeln);
    if (hat00) return ZtFehler(textnr::TafelVorhanden, PageNrToStr(key));
    return {};
  }
  if (hat00) return ZtFehler(textnr::Tafel00Vorhanden, std::to_string(KeyPage(key)));
  if (gleicheUnter) return ZtFehler(textnr::TafelVorhanden, PageNrToStr(key));
  return {};
}

}  // namespace

Result<void> TTafelDatei::CheckNewPage(PageKey key) const {
  const std::uint16_t page = KeyPage(key);
  if (page == 0) return ZtFehler(textnr::TafelVorhanden, PageNrToStr(key));
  const int first = FirstEntryOf(page);
  if (first == 0) return {};
  int last = first;
  while (last < TopEintrag && Index[last + 1].TafelNr == page) ++last;
  return checkGroup(Index, first, last, key, true, -1);
}

Result<void> TTafelDatei::CheckRenumber(PageKey key) const {
  const std::uint16_t page = KeyPage(key);
  if (AktEintrag >= 1 && (Index[AktEintrag].Flags & flag::MovieSeite)) return ZtFehler(textnr::MovieUmsortieren);
  const int first = FirstEntryOf(page);
  if (first == 0) return {};
  if (Index[first].Flags & flag::MovieSeite) return ZtFehler(textnr::MovieUmsortieren);
  int last = first;
  while (last < TopEintrag && Index[last + 1].TafelNr == page) ++last;
  // The current page is a free slot when it is the only entry of its page.
  if (first == last && first == AktEintrag) return {};
  return checkGroup(Index, first, last, key, false, -1);
}

Result<void> TTafelDatei::AddEntry(bool sortieren) {
  if (!IsOpen() || nurLesen_) return literal("ZTW-WR-Error: no page file open for writing");
  const int grenze = std::min<int>(ztSettings().MaxTafeln, kIndexPlaetze - 1);
  if (TopEintrag >= grenze) return ZtFehler(textnr::DateiVoll);
  // What a failed write puts back: the entry counts, the slot and the file's length.
  const int warAktuell = AktEintrag;
  const int warAnzahl = SatzAnzahl;
  ++TopEintrag;
  AktEintrag = TopEintrag;
  TafelIndexSatz& e = Index[AktEintrag];
  const TafelIndexSatz warEintrag = e;
  if (AktEintrag > SatzAnzahl) {
    e = TafelIndexSatz{};
    e.SatzNr = static_cast<std::uint16_t>(SatzAnzahl);
    ++SatzAnzahl;
  }
  e.Flags = 0;
  UpdateIndexEntry();
  // The new page's record is written whatever it holds.
  if (auto w = SaveCurrent(true); !w) {
    // The page was not saved: it gets no entry, and a record half written at
    // the end of the file is cut off, so the file stays whole.
    Error fehler = w.error();
    if (SatzAnzahl != warAnzahl) {
      if (auto k = CutBack(warAnzahl); !k) fehler.text += "\n" + k.error().text;
    }
    SatzAnzahl = warAnzahl;
    e = warEintrag;
    --TopEintrag;
    AktEintrag = std::clamp(warAktuell, 1, std::max(TopEintrag, 1));
    SetLastPage();
    SaveAndMove(Laden);
    return fehler;
  }
  if (sortieren) {
    SortIndex();
    SetLastPage();
  }
  return {};
}

Result<void> TTafelDatei::DeleteEntry(int n) {
  if (!IsOpen() || nurLesen_ || n < 1 || n > TopEintrag) {
    return literal("ZTW-WR-Error: no such entry " + std::to_string(n));
  }
  const TafelIndexSatz& e = Index[n];
  const bool geschuetzt = (e.TafelNr == 100 && e.UnterNr == 0) || e.TafelNr == 999;
  if (geschuetzt && !(e.Flags & (flag::FlashMovie | flag::MovieSeite))) return ZtFehler(textnr::Tafel100Und999);

  // Keep what was typed on the current page before its entry moves.
  SaveAndMove(Speichern);

  auto satz = ReadRecord(e.SatzNr);
  if (!satz) return satz.error();
  TafelSatz s = satz.value();
  s.TafelNr = kTafelGeloescht;
  s.Flags |= flag::Geloescht;
  if (auto w = WriteRecord(e.SatzNr, s); !w) return w.error();

  TafelIndexSatz geloescht = Index[n];
  geloescht.TafelNr = kTafelGeloescht;
  geloescht.Flags |= flag::Geloescht;
  for (int i = n; i < TopEintrag; ++i) Index[i] = Index[i + 1];
  Index[TopEintrag] = geloescht;
  --TopEintrag;
  if (AktEintrag > n) --AktEintrag;
  // The page in memory is the one of the current entry again.
  SaveAndMove(Laden);
  return {};
}

Result<void> TTafelDatei::DeletePage(int n) {
  if (n < 1 || n > TopEintrag) return literal("ZTW-WR-Error: no such entry " + std::to_string(n));
  const std::uint16_t page = Index[n].TafelNr;
  auto r = DeleteEntry(n);
  if (r) {
    const std::uint16_t erweiterung = page | kTafelErweiterung;
    for (int i = n; i <= TopEintrag;) {
      if (Index[i].TafelNr == erweiterung && DeleteEntry(i)) continue;
      ++i;
    }
  }
  SetLastPage();
  return r;
}

void TTafelDatei::DeleteMarked() {
  for (int i = 1; i <= TopEintrag;) {
    if (IsMarked(i)) {
      if (auto r = DeletePage(i); r) continue;
      else Notice(r.error());
    }
    ++i;
  }
}

void TTafelDatei::SetPageNr(PageKey key) {
  if (AktEintrag < 1) return;
  Tafel.TafelNr = KeyPage(key);
  Tafel.UnterNr = KeySub(key);
  UpdateIndexEntry();
  SaveAndMove(Speichern);
  SortIndex();
  SetLastPage();
  SaveAndMove(Laden);
}

std::pair<bool, int> TTafelDatei::FindPage(std::uint16_t tafelNr) const {
  for (int i = 1; i <= TopEintrag; ++i) {
    if (Index[i].TafelNr == tafelNr) return {(Index[i].Flags & flag::MovieSeite) != 0, i};
  }
  return {true, 0};
}

void TTafelDatei::SetLastPage() {
  LetzterEintrag = TopEintrag;
  if (!VersteckteZeigen) {
    while (LetzterEintrag > 0 && Index[LetzterEintrag].TafelNr >= 1000) --LetzterEintrag;
  }
}

void TTafelDatei::SortIndex() {
  const int follow = AktEintrag >= 1 ? AktEintrag - 1 : -1;
  const int neu = SortIndexEntries(std::span(Index).subspan(1, static_cast<std::size_t>(SatzAnzahl)), follow);
  if (neu >= 0) AktEintrag = neu + 1;
}

void TTafelDatei::Mark(int n) {
  if (n <= 0) {
    for (int i = 1; i <= TopEintrag; ++i) Index[i].Flags |= flag::Markiert;
  } else if (n <= TopEintrag) {
    Index[n].Flags |= flag::Markiert;
  }
}

void TTafelDatei::Unmark(int n) {
  if (n <= 0) {
    for (int i = 1; i <= TopEintrag; ++i) Index[i].Flags &= static_cast<std::uint8_t>(~flag::Markiert);
  } else if (n <= TopEintrag) {
    Index[n].Flags &= static_cast<std::uint8_t>(~flag::Markiert);
  }
}

bool TTafelDatei::IsMarked(int n) const { return n >= 1 && n <= TopEintrag && (Index[n].Flags & flag::Markiert); }

void TTafelDatei::EnableCallback(bool an) { callback_ = an ? gespeicherterCallback_ : Callback{}; }

}  // namespace kavro::teletext
