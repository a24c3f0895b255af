#include "apps/KavroSync/SyncZeilen.h"

#include "common/Log.h"
#include "common/Records.h"
#include "common/Zeitfunktionen.h"
#include "platform/TextCodec.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kavro::kavrosync {

namespace fs = std::filesystem;

std::string Cp1252MitErsatz(std::string_view utf8) {
  std::string aus;
  aus.reserve(utf8.size());
  for (char32_t zeichen : platform::decodeUtf8(utf8)) {
    const int byte = platform::byteOf(zeichen, platform::CodePage::Cp1252);
    if (byte >= 0) {
      aus.push_back(static_cast<char>(byte));
    } else {
      char ersatz[16];
      std::snprintf(ersatz, sizeof ersatz, "<U+%04X>", static_cast<unsigned>(zeichen));
      aus += ersatz;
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
  zeile += text;
  zeile += "\r\n";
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
    const std::chrono::local_seconds zeit = uhr_ ? uhr_() : common::PcZeitJetzt();
    const std::string zeile = RunZeile(zeit, common::Zustand().oKavro.KundenNr, version_, sText);
    const int fd = ::open(sDatei.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      common::LogSchreiben("Line could not be written to " + sDatei.string() + ": " + std::string(sText));
      return;
    }
    // One write of the whole line: two runs appending to one file never mix their lines.
    const ssize_t n = ::write(fd, zeile.data(), zeile.size());
    const bool ok = n == static_cast<ssize_t>(zeile.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) common::LogSchreiben("Line could not be written to " + sDatei.string() + ": " + std::string(sText));
  } catch (...) {
    // The line is lost; the run goes on.
  }
}

void SyncZeilen::ProtokollDateiSchreiben(std::string_view sText, bool bSlave) const {
  if (data_.empty()) return;
  ZeileInDateiSchreiben(sText, bSlave ? SlaveDatei() : MasterDatei());
}

void SyncZeilen::ProtokollSchreiben(std::string_view sText) const {
  if (iMaster_ != 0) ProtokollDateiSchreiben(sText, false);
  if (iSlave_ != 0) ProtokollDateiSchreiben(sText, true);
}

void SyncZeilen::TextSchreibenCaption(std::string_view sText) const {
  if (memo_) memo_(std::string(sText));
  TextSchreibenProtokoll(sText);
}

void SyncZeilen::TextSchreibenProtokoll(std::string_view sText) const {
  if (bProtokoll_) ProtokollSchreiben(sText);
}

}  // namespace kavro::kavrosync
