/*
 * Checks by demuxer name which inputs count as pictures and which of those loop as a stream; a
 * trailing comma in the name changes neither answer.
 */
#include "tools/shared/PictureDemuxer.h"

#include <gtest/gtest.h>

TEST(PictureDemuxer, NamesOfBothFfmpegBuilds)
{
    // "_pipe" needs a name before it and "image2pipe" lacks the underscore, so neither counts as a
    // picture.
    const struct {
        const char* name;
        bool picture;
        bool streamLoop;
    } cases[] = {
        {"image2", true, false},     {"image2,", true, false},  {"jpeg_pipe", true, false},
        {"png_pipe,", true, false},  {"tiff_pipe", true, false}, {"bmp_pipe", true, false},
        {"gif", true, true},         {"gif,", true, true},       {"gif_pipe", true, false},
        {"_pipe", false, false},     {"image2pipe", false, false}, {"mjpeg", false, false},
        {"mpegts", false, false},    {"", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kavro::tools::IsPictureDemuxer(c.name), c.picture) << c.name;
        EXPECT_EQ(kavro::tools::PictureLoopsAsStream(c.name), c.streamLoop) << c.name;
    }
}
