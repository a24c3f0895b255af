#pragma once
// The plan tables when a plan is saved and sent: each table is saved to its
// file in the working folder, copied into the backup folder and the archive,
// and sent to the device when it changed. Devices with the copy scheme (from
// firmware FwKopie) receive every table as "Kopie" + name first; only when
// all tables arrived are the old files erased and the copies renamed, so a
// failed send leaves the device's tables as they were.
#include <cstdint>
#include <string>
#include <vector>

namespace kavro::common {
class DataSet;
}
namespace kavro::devicelink {
class LinkView;
}

namespace kavro::exchange {

// A table sent under a temporary name: the device name ("Kopie" + file
// name) and, once it arrived, the final file name.
struct GesendeteKopie {
  std::string Kopie;
  std::string Datei;
};
// The copies of the current pass (emptied at the start of each pass).
std::vector<GesendeteKopie>& GesendeteKopien();

// The thumbnail table that never goes to the device.
inline constexpr const char* kThumbsBigDatei = "ThumbsBig.xml";

// One table: saved (bSpeichern) with its copies into sBackup and the
// archive, sent (bDatenSenden) when changed or bImmerAllesSenden, closed and
// deleted (bLoeschen). The file lock is released around the work and taken
// again while the table stays open. 1 success, 0 failure.
std::uint8_t DataSetSpeichernEinzeln(common::DataSet& oDS, bool bLoeschen, bool bDatenSenden, bool bSpeichern,
                                     const std::string& sBackup, devicelink::LinkView* objGauge,
                                     bool bImmerAllesSenden);

// Why the archive did not take the tables of the last pass (text 640, the
// file and the archive folder, one entry each): nothing was sent then, so
// the device never holds a plan the archive lacks.
std::vector<std::string>& ArchivFehler();

// Whether a pass that sends (bDatenSenden) puts the tables on the device
// and so keeps the send journal in the archive: a connected device that
// exchanges its plan data, and an archive to write.
bool SendeJournalGewuenscht(bool bDatenSenden);

// A send puts more on the device than the tables, and first: the helper
// line's start, the play scripts, the EPG file. Before any of it goes out,
// every table is saved into the archive (all or none) and the send is noted
// in the archive's send journal (SendeJournal.h): a program killed at any
// step of the send leaves the whole edit in the archive, and the next
// opening takes it from there and sends it. True when that is done or not
// wanted (no archive, no device to send to); false when the archive did
// not take the plan (ArchivFehler says why): then nothing may be sent.
bool TabellenVorDemSendenSichern(devicelink::LinkView* objGauge);

// Every table of the data form whose file exists, until a pass succeeds.
// All are saved (with their backup and archive copies) before the first goes
// to the device; a send to the device is recorded in the archive's send
// journal first (SendeJournal.h). Copies an earlier pass left on the device
// are erased. Then
// on the copy scheme the old files are then replaced by the copies; after a
// failed pass the copies are erased and, with boxes allowed, the operator
// may repeat the pass (text 689/692). 1 success, 0 failure.
std::uint8_t TabellenSpeichernUndSenden(bool bLoeschen, bool bDatenSenden, bool bSpeichern, const std::string& sBackup,
                                        devicelink::LinkView* objGauge, bool bImmerAllesSenden);

}  // namespace kavro::exchange
