/*
 * Turns run texts into finished lines and appends them to the protocol files. A text enters
 * through TextSchreibenCaption, goes to the memo, then passes the protocol switch and the two
 * device numbers, and ends in ZeileInDateiSchreiben, which formats it with RunZeile. Einstellen
 * has to come first: until then the folder is empty and both numbers are 0, so no protocol file is
 * touched.
 */
#include "apps/KavroSync/SyncZeilen.h"

#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "platform/TextMarks.h"

#include <fcntl.h>
#include <unistd.h>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

std::string Cp1252MitErsatz(std::string_view utf8) {
  return platform::encodeWithMarks(utf8, platform::CodePage::Cp1252);
}

std::string CrLfZeilen(std::string_view text) {
  std::string aus;
  aus.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      // A break in any form (CR LF, LF, CR) is one CR LF.
      aus += "\r\n";
      // Steps over the LF of a CR LF pair, which would otherwise count as a second break: "a\r\nb"
      // keeps one break, while "a\n\rb" becomes two.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      aus.push_back(c);
    }
  }
  return aus;
}

std::string RunZeile(std::chrono::local_seconds zeit, std::int32_t kundenNr, std::string_view version,
                     std::string_view text) {
  std::string zeile = common::FormatDateTime("dd.mm.yyyy hh:nn:ss", zeit);
  zeile += ' ';
  zeile += std::to_string(kundenNr);
  zeile += " Version: ";
  zeile += version;
  zeile += ' ';
  zeile += CrLfZeilen(text);
  zeile += "\r\n";
  // Encoding comes last, over the whole line, so the version text is converted along with the
  // message.
  return Cp1252MitErsatz(zeile);
}

SyncZeilen::SyncZeilen(std::string version, Uhr uhr) : version_(std::move(version)), uhr_(std::move(uhr)) {}

void SyncZeilen::Einstellen(fs::path data, std::int32_t iMaster, std::int32_t iSlave, bool bProtokoll) {
  data_ = std::move(data);
  iMaster_ = iMaster;
  iSlave_ = iSlave;
  bProtokoll_ = bProtokoll;
}

fs::path SyncZeilen::MasterDatei() const { return data_ / ("MasterAbgleich" + std::to_string(iMaster_) + ".txt"); }
fs::path SyncZeilen::SlaveDatei() const { return data_ / ("SlaveAbgleich" + std::to_string(iSlave_) + ".txt"); }

void SyncZeilen::ZeileInDateiSchreiben(std::string_view sText, const fs::path& sDatei) const {
  try {
    // The clock is read per file, so a line written to both protocols can carry two different
    // seconds.
    const std::chrono::local_seconds zeit = uhr_ ? uhr_() : common::PcZeitJetzt();
    const std::string zeile = RunZeile(zeit, common::Zustand().oKavro.KundenNr, version_, sText);
    const int fd = ::open(sDatei.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      verloren_.insert(sDatei);
      common::LogSchreiben("Line could not be written to " + sDatei.string() + ": " + std::string(sText));
      return;
    }
    // One write of the whole line: two runs appending to one file never mix their lines.
    const ssize_t n = ::write(fd, zeile.data(), zeile.size());
    // A short write counts as lost even though its first part may already be in the file; fsync
    // brings out disk errors that write alone does not report.
    const bool ok = n == static_cast<ssize_t>(zeile.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) verloren_.insert(sDatei);
    if (!ok) common::LogSchreiben("Line could not be written to " + sDatei.string() + ": " + std::string(sText));
  } catch (...) {
    // The line is lost; the run goes on.
    try {
      // Inserting allocates and can throw as well, hence the inner try: nothing may reach the
      // caller.
      verloren_.insert(sDatei);
    } catch (...) {
    }
  }
}

void SyncZeilen::ProtokollDateiSchreiben(std::string_view sText, bool bSlave) const {
  // With an empty folder the file name would be relative and land in the working directory.
  if (data_.empty()) return;
  ZeileInDateiSchreiben(sText, bSlave ? SlaveDatei() : MasterDatei());
}

void SyncZeilen::ProtokollSchreiben(std::string_view sText) const {
  if (iMaster_ != 0) ProtokollDateiSchreiben(sText, false);
  if (iSlave_ != 0) ProtokollDateiSchreiben(sText, true);
}

void SyncZeilen::TextSchreibenCaption(std::string_view sText) const {
  // The memo gets the bare text, without prefix or conversion, and even when the protocol is off.
  if (memo_) memo_(std::string(sText));
  TextSchreibenProtokoll(sText);
}

void SyncZeilen::TextSchreibenProtokoll(std::string_view sText) const {
  if (bProtokoll_) ProtokollSchreiben(sText);
}

}  // namespace kavro::kavrosync
