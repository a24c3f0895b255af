#pragma once
// What the DSM-CC object carousel is built from: the web files of a folder,
// the XML description that turns an .xml file into a stream event object,
// the state file "dsmcc.csv" that numbers a folder's successive carousel
// versions (one line per folder: "<folder as typed>,<last version>"), and the
// carousel-wide parameters of a run.
#include "tools/conv/stream/StreamContext.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kavro::conv::stream {

inline constexpr const char* kStateFileName = "dsmcc.csv";

// Extension after the last ".", lower case; accepted when it is one of the
// twelve web-file extensions.
struct WebExtension {
    bool accepted = false;
    std::string extension;
};
WebExtension HasWebExtension(const std::string& name);

// The accepted entries of the folder (no recursion), sorted by name without
// case (then byte for byte) so that module ids do not depend on the order in
// which the file system lists them. Fails with 0x0004 when the folder cannot
// be listed.
struct FolderScan {
    std::vector<std::string> names;
    StreamStatus status;
};
FolderScan ScanWebFolder(const std::string& folder);

struct StreamEvent {
    std::uint16_t stream_event_id = 0;
    std::string name;
};
struct StreamEventDescription {
    std::uint16_t component_tag = 0;
    std::vector<StreamEvent> events;
};
// The dsmcc_object elements of an XML description, in order.
std::vector<StreamEventDescription> ParseEventDescription(const std::string& text);

// The state file's text after a run for `key`, and that run's version: the
// folder's line counted up (its last version + 1, mod 65536; every line of
// the key when there are several, the last giving the version), or the line
// "<key>,0" appended for a folder not in the text. Other lines stay as they
// are and where they are.
struct CountedVersion {
    std::string text;
    std::uint16_t version = 0;
};
// With `atLeast`, the new version is at least that (another file's count of
// the same folder that is ahead).
CountedVersion CountVersion(const std::string& stateText, const std::string& key, std::uint16_t atLeast = 0);

// The folder's last version in the text, or -1 when it has no line.
int LastVersion(const std::string& stateText, const std::string& key);

// The run's version and the state file that keeps it; `status` is set when
// the count could not be kept (0x0424), and the state file is then as it was.
struct StateUpdate {
    std::uint16_t version = 0;
    std::filesystem::path file;
    StreamStatus status;
};

// Counts the run in the state file. Runs at the same time count one after
// the other: each holds a lock on the file from reading it to replacing it
// with the new text (written whole to a temporary file of its own and
// renamed over the old one), so no two runs share a version and no line is
// lost. A write that fails (a full disk) leaves the old file and is
// reported. When the state file's folder takes no file (a read-only program
// folder) the count is kept in `fallback` instead (empty: no fallback),
// which starts from the state file's lines the first time. Either way a
// folder's version follows the higher count of both files, and a fallback
// that exists is kept in step, so that a folder gets one count for all
// users and no version twice once the program folder is writable again.
StateUpdate UpdateStateFile(const std::filesystem::path& stateFile, const std::string& key,
                            const std::filesystem::path& fallback = {});

struct CarouselParams {
    std::uint16_t version = 0;
    std::uint32_t dsi_transaction_id = 0;
    std::uint32_t dii_transaction_id = 0;
    std::uint32_t carousel_id = 0;
    std::uint8_t component_tag = 0;
    std::uint16_t gateway_module_id = 0;
    std::uint32_t gateway_object_key = 0;
    std::uint16_t next_file_number = 1;
};
CarouselParams MakeCarouselParams(std::uint16_t version, std::uint32_t carouselId, std::uint8_t componentTag);

}  // namespace kavro::conv::stream
