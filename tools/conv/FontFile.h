#pragma once
// Font names as the system stores them ("Arial", "Times New Roman", or the
// ImageMagick names a font list offers, "DejaVu-Sans-Bold", "Times-New-Roman")
// turned into the font file that fontconfig chooses for them, so that convert
// renders with the same font whatever its own font table holds.
//
// A name counts as matched only when the chosen font carries the asked family
// or one that the fontconfig configuration binds to it as its equivalent (the
// metric-compatible families: Liberation Sans for Arial, Liberation Serif for
// Times New Roman, Liberation Mono for Courier New). fontconfig's fallback to
// its default family is no match: a logo would silently come out in another
// width or script.
#include <optional>
#include <string>

namespace kavro::conv {

struct FontFile {
    std::string path;    // the file that serves the name
    std::string family;  // the family fontconfig found in it
};

// The font file for a stored font name; nullopt when no installed font
// matches. A name that is the path of an existing file serves as it is.
std::optional<FontFile> FindFontFile(const std::string& name);

// The family and style of an ImageMagick font name, which is the family with
// "-" for its blanks and the style words ("Bold", "Italic", "Oblique",
// "ExtraLight" ...) appended: "Arial-Bold-Italic" gives "Arial" and
// "Bold Italic", "Times-New-Roman" gives "Times New Roman" and no style.
struct FontNameParts {
    std::string family;
    std::string style;
};
FontNameParts SplitImageMagickFontName(const std::string& name);

}  // namespace kavro::conv
