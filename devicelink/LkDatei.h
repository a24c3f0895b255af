// KavroLink's own page-file object: a reduced page file (".ZTW" with its
// index ".IDW") for the local page-file link and the device load file.
//
// Unlike the editor's object it never writes a page on its own: opening
// changes no record (no version word is stamped), loading a page only reads,
// and closing writes only the index. A page reaches the file only through an
// explicit save, which stamps the record with the transfer utility's version
// word 708. Failures are values: every operation clears the error code and
// text first and leaves them set when it fails; nothing is shown.
//
// While the file is open its index is locked, so the editor cannot open it for
// writing meanwhile. When another program already holds that lock the file is
// still read, but saves and index writes are refused (text 109).
#pragma once

#include "platform/FileLock.h"
#include "teletext/TafelIndex.h"
#include "teletext/TafelSatz.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kavro::devicelink {

// Error codes of the object besides the system's I/O error numbers.
namespace LkFehler {
constexpr int Speichern = 401;     // save: the entry names no record of the file
constexpr int Voll = 402;          // no room for another page
constexpr int Laden = 403;         // load: the entry names no record of the file
constexpr int InBenutzung = 109;   // another program holds the file for writing
constexpr int ZuVieleTafeln = 110; // the file holds more pages than allowed
constexpr int KeineTafeln = 1;     // the file holds no whole page
}  // namespace LkFehler

class TLkTafelDatei {
public:
    // Sets the process-wide FLOF order of new pages to 1.
    TLkTafelDatei();
    // Closes the file (writing its index).
    ~TLkTafelDatei();
    TLkTafelDatei(const TLkTafelDatei&) = delete;
    TLkTafelDatei& operator=(const TLkTafelDatei&) = delete;

    // Opens a page file (the extension becomes ".ZTW"). The record count is
    // the file size divided by the record size; a file with more records than
    // the page limit is refused (110). A missing or unusable index is rebuilt
    // and written at once.
    bool Open(const std::filesystem::path& name);
    // Creates a page file holding one empty page 100, then opens it.
    bool Create(const std::filesystem::path& name);
    // Compares the file size with the record count, writes the index and
    // closes; nothing when no file is open.
    void Close();

    // Reads the record of entry `n` into `Tafel` (nothing past the top entry).
    bool LadeEintrag(int n);
    // Writes `Tafel` as the record of entry `n`; the entry takes its page
    // number and sub-page.
    bool SpeichereEintrag(int n);
    // Adds `Tafel` as a new entry behind the top entry (a new record at the
    // end when no deleted record lies there); false (402) when the file is full.
    bool AddEntry(bool sortieren);

    // An empty page in `Tafel`.
    void ClearPage();
    void DecodePage();
    void EncodePage();
    // The current entry takes page number, sub-page, flags, title and dates
    // of `Tafel`.
    void UpdateIndexEntry();
    void SortIndex();
    // Top entry and last shown entry from the index: deleted entries lie
    // behind the top entry, hidden pages (1000 and above) behind the shown.
    void GrenzenSetzen();

    bool IsOpen() const { return SatzAnzahl >= 0; }
    const std::filesystem::path& SeitenPfad() const { return seitenPfad_; }

    teletext::TafelSatz Tafel;
    teletext::TafelZellen Zellen;
    std::vector<teletext::TafelIndexSatz> Index;  // entries 1..SatzAnzahl
    int SatzAnzahl = -1;     // -1 while no file is open
    int TopEintrag = 0;      // last entry that is not deleted
    int LetzterEintrag = 0;  // last entry below page 1000
    int AktEintrag = 0;      // entry of the page in `Tafel`

    int FehlerCode = 0;
    std::string FehlerText;

private:
    void fehler(int code, std::string text);
    void ioFehler(const char* art, int code);
    bool schreibenErlaubt();
    bool leseSatz(int satzNr, teletext::TafelSatz& satz);
    bool schreibeSatz(int satzNr, const teletext::TafelSatz& satz);
    bool leseIndex();

    std::filesystem::path seitenPfad_;
    std::filesystem::path indexPfad_;
    std::optional<platform::FileLock> sperre_;
    bool fremdGesperrt_ = false;
};

}  // namespace kavro::devicelink
