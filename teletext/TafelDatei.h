#pragma once
// TTafelDatei: an open teletext page file (".ZTW") with its page index.
//
// The object holds the current page record, its decoded cells and the
// in-memory index (entries 1..record count; entry 0 holds no page). The page
// file is opened, read or written and closed around every page access; while
// a file is open for writing its index file stays locked (an OFD lock), so a
// second editor, here or in another process, is refused with text 109.
// Closing writes the index and stamps it with the page file's modification
// time; an index whose entry count or time does not match is rebuilt on open.
//
// Refusals are returned as errors whose code is the number of the UI text
// (109, 110, 111 ...); messages that have no text number carry code -1 and
// their own text. Notices that do not stop an operation (an inconsistent
// file size on close, a beep at the first or last page) go to the hooks.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileLock.h"
#include "platform/Result.h"
#include "teletext/TafelIndex.h"
#include "teletext/TafelSatz.h"
#include "teletext/TafelZelle.h"
#include "teletext/ZtDef.h"
#include "teletext/ZtTexte.h"

namespace kavro::teletext {

using platform::Error;
using platform::Result;

// Text numbers of the page-file object.
namespace textnr {
inline constexpr int Tafel100Und999 = 9;
inline constexpr int DateiInBenutzung = 109;
inline constexpr int ZuVieleTafeln = 110;
inline constexpr int GruppeIstMovie = 111;
inline constexpr int TafelVorhanden = 112;
inline constexpr int GruppeHatUntertafeln = 113;
inline constexpr int Tafel00Vorhanden = 114;
inline constexpr int MovieUmsortieren = 116;
inline constexpr int DateiVoll = 117;
}  // namespace textnr

// The index file of a page file: the extension becomes ".IDW" whose last
// character is then the page file name's last character ("x.ZTW" -> "x.IDW",
// "NoName.ZT$" -> "NoName.ID$").
std::filesystem::path IndexNameFor(const std::filesystem::path& seitenDatei);

// The scratch file a new page file starts as, and its empty template.
inline constexpr const char* kScratchName = "NoName.ZT$";
inline constexpr const char* kLeerVorlage = "LeerZTW.ZT";

class TTafelDatei {
 public:
  // Moves of SaveAndMove.
  static constexpr int Laden = 0;        // reload the current entry
  static constexpr int Vor = '+';        // save, next entry
  static constexpr int Zurueck = '-';    // save, previous entry
  static constexpr int Speichern = 255;  // save, stay

  using Callback = std::function<void(TTafelDatei&)>;

  explicit TTafelDatei(Callback geaendert = {});
  ~TTafelDatei();
  TTafelDatei(const TTafelDatei&) = delete;
  TTafelDatei& operator=(const TTafelDatei&) = delete;

  // --- Settings ---
  // The page folder ("KavroPage" below the current folder unless set).
  std::filesystem::path SeitenOrdner = "KavroPage";
  // Version word written into record 0 on open and into every saved record.
  std::uint16_t ProgrammVersion = kVersionEditor;
  // Entries with page numbers of 1000 and above are shown.
  bool VersteckteZeigen = false;
  // Notices: a beep, and a message that does not stop the operation.
  std::function<void()> Beep;
  std::function<void(const Error&)> Hinweis;

  // --- State (read by the editor) ---
  TafelSatz Tafel;                      // current page record
  TafelZellen Zellen;                   // its decoded cells
  std::vector<TafelIndexSatz> Index;    // kIndexPlaetze entries, 1..SatzAnzahl used
  int AktEintrag = -1;                  // current entry; -1 while closed
  int SatzAnzahl = 0;                   // records of the page file
  int TopEintrag = 0;                   // last entry that is not deleted
  int LetzterEintrag = 0;               // last entry the page list shows
  std::string DateiTitel;               // file name without folder and extension, upper case
  std::string DateiName;                // file name without folder
  bool NurLesen() const { return nurLesen_; }
  bool IsOpen() const { return AktEintrag != -1; }
  const std::filesystem::path& SeitenPfad() const { return seitenPfad_; }
  const std::filesystem::path& IndexPfad() const { return indexPfad_; }

  // --- Files ---
  // Opens a page file (in the page folder when asked: only its file name
  // counts). For writing, its index file is locked (109 when another holds
  // it); a stale or broken index is rebuilt. Current entry 1 afterwards.
  Result<void> Open(const std::filesystem::path& name, bool imSeitenOrdner, bool nurLesen);
  // Copies the empty template to "NoName.ZT$" in the page folder and opens it.
  Result<void> OpenScratch(const std::filesystem::path& vorlage);
  // Fills "NoName.ZT$" in the page folder through `fuellen` (which writes the
  // whole file at the path it gets) and opens it. The scratch file's lock is
  // taken first and kept: while another editor holds it, 109 and nothing is
  // written.
  Result<void> OpenScratch(const std::function<Result<void>(const std::filesystem::path& ziel)>& fuellen);
  // An import source: the editor's own file is taken over from its object
  // (index, counts and names, read only); any other file is opened read only.
  Result<void> OpenImportSource(const TTafelDatei& editor, const std::filesystem::path& name,
                                bool imSeitenOrdner);
  // Saves the current page, writes the index stamped with the page file's
  // time and releases the lock. A read-only object writes nothing.
  void Close();
  // What Close writes, with the file kept open and locked: afterwards the
  // page file and its index on disk are whole and can be copied. Every
  // problem is also reported through Hinweis; the error is the first one.
  Result<void> Sichern();

  // --- Pages ---
  void SaveAndMove(int modus);
  void SavePage() { SaveAndMove(Speichern); }
  void NextPage() { SaveAndMove(Vor); }
  void PrevPage() { SaveAndMove(Zurueck); }
  void ReloadPage() { SaveAndMove(Laden); }
  void GotoEntry(int n);
  void SaveAndGoto(int n);
  void UpdateIndexEntry();
  void DecodePage();
  void EncodePage();
  // Empties the current page: default cells, FLOF row of the standard layout.
  void ClearPage();

  // --- Index ---
  Result<void> CheckNewPage(PageKey key) const;
  Result<void> CheckRenumber(PageKey key) const;
  // Adds the current page as a new entry after the top entry (reusing the
  // record of a deleted entry in that slot); error 117 when the file is full.
  // A page that cannot be written gets no entry and leaves the file as it was.
  Result<void> AddEntry(bool sortieren);
  Result<void> AddPage() { return AddEntry(true); }
  Result<void> AddPageUnsorted() { return AddEntry(false); }
  Result<void> DeleteEntry(int n);
  Result<void> DeletePage(int n);
  void DeleteMarked();
  void SetPageNr(PageKey key);
  // First entry of a page number (0 when absent); true when the number is
  // absent or that entry is a generated movie page.
  std::pair<bool, int> FindPage(std::uint16_t tafelNr) const;
  void SetLastPage();
  void SortIndex();
  void Mark(int n);
  void Unmark(int n);
  bool IsMarked(int n) const;
  void EnableCallback(bool an);

 private:
  // Opens the page file at that path; a lock already taken on its index
  // (the scratch file's) is used instead of taking one.
  Result<void> OpenPfad(std::filesystem::path pfad, bool imSeitenOrdner, bool nurLesen,
                        std::optional<platform::FileLock> sperre);
  // The refusal of a lock that another holds (109, with a beep), or why the
  // index could not be opened.
  Error SperreFehler(const Error& e) const;
  Result<void> ReadIndex(bool nurLesen);
  Result<TafelSatz> ReadRecord(int satzNr) const;
  Result<void> WriteRecord(int satzNr, const TafelSatz& satz);
  // Shortens the page file to that many records.
  Result<void> CutBack(int satzAnzahl);
  // Writes the current page to its record (step one of SaveAndMove); a page
  // as it was loaded is written only when `immer` (a new page's record).
  Result<void> SaveCurrent(bool immer = false);
  // The page in memory is the one loaded from (or last written to) that
  // record, unchanged.
  bool WieGeladen(int satzNr) const;
  void GeladenMerken(int satzNr);
  Result<void> WriteIndexFile();
  void Notice(const Error& e) const;
  void DoBeep() const;
  int FirstEntryOf(std::uint16_t tafelNr) const;
  void ResetState();

  std::filesystem::path seitenPfad_;
  std::filesystem::path indexPfad_;
  std::optional<platform::FileLock> indexSperre_;
  // The current page as it was read from or last written to its record.
  struct Geladen {
    int satzNr;
    TafelSatz satz;
    TafelZellen zellen;
  };
  std::optional<Geladen> geladen_;
  bool nurLesen_ = false;
  Callback callback_;
  Callback gespeicherterCallback_;
};

}  // namespace kavro::teletext
