#pragma once
// Run lines, protocol files and the clip-send result file. Every line a run
// reports has the form
//   dd.mm.yyyy hh:nn:ss <customer number> Version: <program version> <text> CR LF
// and is only ever appended, in Windows-1252 (a character that code page
// cannot hold is written as "<U+XXXX>", so no line is lost). A text holding
// a line break (CR LF, or a bare LF or CR as device messages carry them)
// continues over several physical lines, each ended by CR LF; only the first
// carries the prefix. Writing never fails its caller: a line that cannot be written is
// logged and lost, and the file is marked as one that lacks lines.
//
// Protocol files lie in the run folder: "MasterAbgleich<master>.txt" while the
// master number is not 0, "SlaveAbgleich<slave>.txt" while the slave number is
// not 0; a run with both writes each protocol line into both.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace kavro::kavrosync {

// The line as written, with its CR LF, in Windows-1252.
std::string RunZeile(std::chrono::local_seconds zeit, std::int32_t kundenNr, std::string_view version,
                     std::string_view text);

// UTF-8 to Windows-1252; characters it lacks become "<U+XXXX>".
std::string Cp1252MitErsatz(std::string_view utf8);
// Every line break of a text (CR LF, LF, CR) as CR LF.
std::string CrLfZeilen(std::string_view text);

class SyncZeilen {
 public:
  using Uhr = std::function<std::chrono::local_seconds()>;
  using Memo = std::function<void(const std::string&)>;

  // version: the program version; uhr: the local clock (PC time when empty).
  explicit SyncZeilen(std::string version, Uhr uhr = {});

  // The run's protocol settings (read by the driver at its start).
  void Einstellen(std::filesystem::path data, std::int32_t iMaster, std::int32_t iSlave, bool bProtokoll);
  // Where run lines appear in the window (the status memo).
  void MemoSetzen(Memo memo) { memo_ = std::move(memo); }

  // Creates the file when missing and appends one line.
  void ZeileInDateiSchreiben(std::string_view sText, const std::filesystem::path& sDatei) const;
  void ProtokollDateiSchreiben(std::string_view sText, bool bSlave) const;
  // Into the master and slave files, whatever the protocol switch says.
  void ProtokollSchreiben(std::string_view sText) const;
  // A run line: memo, then the protocol when it is on.
  void TextSchreibenCaption(std::string_view sText) const;
  // Only the protocol part of a run line.
  void TextSchreibenProtokoll(std::string_view sText) const;

  std::filesystem::path MasterDatei() const;
  std::filesystem::path SlaveDatei() const;
  const std::string& Version() const { return version_; }
  // Whether a line for this file was lost (a full or read-only disk): such a
  // protocol is not whole and never replaces an earlier good copy.
  bool ZeilenVerloren(const std::filesystem::path& datei) const { return verloren_.contains(datei); }

 private:
  std::string version_;
  Uhr uhr_;
  Memo memo_;
  std::filesystem::path data_;
  std::int32_t iMaster_ = 0;
  std::int32_t iSlave_ = 0;
  bool bProtokoll_ = false;
  mutable std::set<std::filesystem::path> verloren_;
};

}  // namespace kavro::kavrosync
