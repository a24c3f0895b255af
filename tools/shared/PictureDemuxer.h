#pragma once
// Which of ffmpeg's input formats hold a single picture. The original ffmpeg
// build names every picture file "image2"; Debian's 5.1 names a small
// picture by its content's piped demuxer ("jpeg_pipe", "png_pipe",
// "tiff_pipe", "bmp_pipe" ...) and a GIF "gif". Both console tools read a
// picture by this one rule.
#include <string_view>

namespace kavro::tools {

// True for "image2", any "<kind>_pipe" picture demuxer and "gif". A trailing
// "," (as the name stands in ffmpeg's "Input #0, png_pipe, from" line) is
// ignored.
bool IsPictureDemuxer(std::string_view name);

// True for a picture demuxer that has no "-loop" option of its own ("gif",
// which reads animations): such an input is repeated with "-stream_loop -1".
bool PictureLoopsAsStream(std::string_view name);

}  // namespace kavro::tools
