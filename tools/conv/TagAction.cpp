/*
 * Reads or writes the 16-bit tag at the end of a clip, with the container choosing the layout. The
 * tag is looked up even before a write, because its presence decides whether the writer overwrites
 * or appends.
 */
#include "tools/conv/TagAction.h"

#include "tools/conv/Console.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/TagTrailer.h"

namespace kavro::conv {

void TagAction(InputInfo input, Settings s)
{
    std::optional<std::uint16_t> found;
    if (input.container == "mpeg") {
        found = ReadPsTag(input.path);
        if (s.writeTag) {
            if (!WritePsTag(input.path, s.tagValue, found.has_value()))
                ReportError(s, kErrFileWrite, input.path);
            return;
        }
    } else if (input.container == "mpegts") {
        // A program-stream trailer is converted first, so that ReadTsTag below already finds it as
        // a packet.
        if (const auto psTag = ReadPsTag(input.path)) {
            if (!MovePsTagToPacket(input.path, *psTag))
                ReportError(s, kErrFileWrite, input.path);
        }
        found = ReadTsTag(input.path);
        if (s.writeTag) {
            if (!WriteTsTag(input.path, s.tagValue, found.has_value()))
                ReportError(s, kErrFileWrite, input.path);
            return;
        }
    } else {
        ReportError(s, kErrCannotTag);
    }
    if (!found)
        ReportError(s, kErrNoTag);
    ConOut() << *found << "\n";
}

}  // namespace kavro::conv
