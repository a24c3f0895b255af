#pragma once
// Video side of the one-second still-picture stream: the I picture that the
// encoder made, with a user-data unit and a closed GOP, followed by skipped P
// pictures in which every macroblock repeats the previous picture.
//
// Skipped P picture, temporal_reference 0:
//   picture header   00 00 01 00 | tr(10)=0 type(3)=2 vbv_delay(16)=FFFF
//                    full_pel(1)=0 f_code(3)=7 extra_bit(1)=0, zero-filled
//   coding extension 00 00 01 B5 | id(4)=8 f_codes 1 1 15 15, the I picture's
//                    flags with frame_pred_frame_dct 0, zero-filled
//   one slice per macroblock row 00 00 01 r: the first and the last
//   macroblock coded with a (0,0) frame vector, the rest skipped.
#include "tools/conv/stream/PsAnalysis.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace kavro::conv::stream {

// "Kavro - KavroConv ver" + version + "; encoded with ffmpeg", no zero byte.
std::string StillUserDataText(const std::string& versionText);

// Inserts the user-data unit before the first picture start code and closes
// the GOP. When out is given, writes the bit rate that the stream needs in the
// transfer time ("bitrate = <k> kbps").
void InsertUserData(std::string& es, const std::string& versionText, std::uint64_t stillTransferTime,
                    std::ostream* out);

// Sets closed_gop and clears broken_link of the GOP header at position.
void SetClosedGop(std::string& es, std::uint16_t position);

std::string MakeSkippedPPicture(const PsAnalysis& analysis);
std::string MakePPictureHeaders(const PsAnalysis& analysis);
std::string MakeSkippedSlices(const PsAnalysis& analysis);
// The bits of one slice after its start code, for a row whose last macroblock
// lies lastIncrement macroblocks after its first.
std::string MakeSkippedSliceBody(std::uint16_t lastIncrement);

void SetTemporalReference(std::string& picture, int number);

}  // namespace kavro::conv::stream
