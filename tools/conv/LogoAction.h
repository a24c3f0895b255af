#pragma once
// "-logo": a logo file for the coders from a picture (through ffmpeg), from a
// text or a picture with a text over it (through ImageMagick convert), from a
// PAM file, or by moving an existing logo file.
#include <string>
#include <vector>

#include "tools/conv/InputInfo.h"
#include "tools/conv/Settings.h"

namespace kavro::conv {

void LogoAction(const InputInfo& input, Settings& settings);

// Completes the logo width and height for a picture of the description's
// size (at most 32,768 pixels); warns 0x0430, stops with 0x0431.
void FitLogoSize(const InputInfo& picture, Settings& settings);

// The convert command for a text logo: the argument vector that runs, and
// the command text that is logged. convert gets the font file and writes the
// logo's picture into `previewPath` (a work name, renamed to the output's
// name + ".png" once the logo is complete); the logged text keeps the font
// name as the settings hold it and names the picture as the run leaves it.
struct ConvertCommand {
    std::vector<std::string> args;
    std::string logText;
};
ConvertCommand BuildConvertCommand(const std::string& program, const std::string& pamPath,
                                   const std::string& previewPath, const InputInfo& input, const Settings& settings,
                                   const std::string& labelText, const std::string& fontFile);

// The text of a text file for the label: without its final line ends, in
// UTF-8 (a file that is not UTF-8 is read as Windows-1252).
std::string ReadLabelText(const std::string& path);

// The text as ImageMagick's label takes it literally ("%" and "\" escaped,
// a leading "@" not read as a file name).
std::string EscapeLabelText(const std::string& text);

// Renders the text logo into the PAM and its picture into `previewPath`;
// stops with 0x1021 when no installed font matches the font name or convert
// fails.
void RenderTextLogo(const std::string& pamPath, const std::string& previewPath, const InputInfo& input,
                    const Settings& settings);

}  // namespace kavro::conv
