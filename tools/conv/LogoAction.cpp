/*
 * Turns a text, a picture or a PAM into RGBA samples and has them written as a logo file; an
 * existing logo file is only edited. Texts go through convert and pictures through ffmpeg, both
 * into a temporary PAM that is then read back, while a PAM input is read directly. The settings
 * are shared and changed on the way: they carry the logo's size from the step that fixes it to
 * WriteLogoFile. Temporary files are registered before the programs that fill them start, and the
 * preview gets its final name last.
 */
#include "tools/conv/LogoAction.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/Process.h"
#include "platform/RunTermination.h"
#include "platform/TextCodec.h"
#include "tools/conv/TemporaryNames.h"
#include "tools/conv/ErrorReport.h"
#include "tools/conv/FfmpegCommand.h"
#include "tools/conv/FfmpegRunner.h"
#include "tools/conv/FontFile.h"
#include "tools/conv/Geometry.h"
#include "tools/conv/LogoFile.h"
#include "tools/conv/OutputFolder.h"
#include "tools/conv/PamFile.h"
#include "tools/conv/RunLog.h"
#include "tools/shared/OutsideProgram.h"

namespace kavro::conv {

namespace {

// QuotePath changes its argument in place; taking a copy leaves the caller's path unquoted for the
// argument vector.
std::string Quoted(std::string text)
{
    QuotePath(text);
    return text;
}

}  // namespace

// A file that cannot be opened gives an empty text. The text counts as UTF-8 when decoding and
// encoding it again gives back the same bytes; otherwise it is converted.
std::string ReadLabelText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    // Texts written by Windows programs come in their code page; convert takes UTF-8.
    if (platform::encodeUtf8(platform::decodeUtf8(text)) != text)
        text = platform::decodeToUtf8(text, platform::CodePage::Cp1252);
    return text;
}

// "50%" becomes "50%%" and "@home" becomes "\@home". The backslash before the "@" is added after
// the loop, so that it is not doubled itself.
std::string EscapeLabelText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '%' || c == '\\')
            escaped += c;
        escaped += c;
    }
    if (!escaped.empty() && escaped.front() == '@')
        escaped.insert(0, "\\");
    return escaped;
}

// A height or width of 0 in the settings means "take it from the picture". A 160x90 picture at PAR
// 16/15 with neither set keeps height 90 and gets width 160 / (16/15) = 150. Without a picture
// size the height stays 0 and the run stops at the end.
void FitLogoSize(const InputInfo& picture, Settings& s)
{
    const long double W0 = picture.width, H0 = picture.height;
    const long double par = s.par == 0.0 ? 1.0L : static_cast<long double>(s.par);
    std::uint16_t height = 0, width = s.width;
    if (W0 > 0 && H0 > 0) {
        // The height at which height times the matching width reaches 32,768. For a 400x200
        // picture at PAR 1 it is sqrt(32768 * 200 / 400) = 128, and the width becomes 256.
        const auto largest = TruncToU16(std::sqrt(32768 * par * H0 / W0));
        height = s.height != 0 ? s.height : picture.height;
        if (height > largest) {
            height = largest;
            ReportError(s, kErrLogoHeightTooLarge, std::to_string(height) + (s.resolution == 1 ? "(x2)" : ""));
        }
        // Both sizes are made even by dropping the lowest bit. The height comes first, because a
        // width that is not set is derived from the rounded height.
        height = static_cast<std::uint16_t>(height & ~1u);
        if (width == 0)
            width = TruncToU16(height * W0 / H0 / par);
    }
    width = static_cast<std::uint16_t>(width & ~1u);
    s.width = width;
    s.height = height;
    if (width == 0 || height == 0)
        ReportError(s, kErrInvalidLogoSize, std::to_string(width) + "x" + std::to_string(height));
}

// The arguments and the log text are built side by side, so a change to one needs the same change
// in the other. They differ on purpose in the font, the label, the preview's name and the quotes,
// which only the log needs.
ConvertCommand BuildConvertCommand(const std::string& program, const std::string& pamPath,
                                   const std::string& previewPath, const InputInfo& input, const Settings& s,
                                   const std::string& labelText, const std::string& fontFile)
{
    ConvertCommand cmd;
    auto& a = cmd.args;
    std::string& t = cmd.logText;
    const std::string W = std::to_string(input.width), H = std::to_string(input.height);
    const bool overPicture = !s.text.empty();
    // With a resolution set the text is laid over a picture of twice the logo's height. Height 50
    // then gives a base of 100 and, without a font size, 96 points.
    const unsigned base = s.resolution != 0 ? 2u * s.height : s.height;
    const std::string textFile = overPicture ? s.text : input.path;
    const std::string points =
        std::to_string(s.fontSize != 0 ? s.fontSize : (overPicture ? base : input.height) - 4);

    t = program + " ";
    if (overPicture) {
        a.insert(a.end(), {input.path, "-resize", "x" + std::to_string(base)});
        t += input.path + " -resize x" + std::to_string(base) + " ";
    } else {
        a.insert(a.end(), {"-size", W + "x" + H, "xc:none"});
        t += "-size " + W + "x" + H + " xc:none ";
        if (!s.backgroundColour.empty()) {
            const std::string r = std::to_string(s.backgroundRadius);
            // The corners are pixel positions counted from 0, so a 160x50 input is filled from 0,0
            // to 159,49. The whole drawing order is a single argument.
            const std::string draw = "roundrectangle 0,0 " + std::to_string(input.width - 1) + "," +
                                     std::to_string(input.height - 1) + " " + r + "," + r;
            a.insert(a.end(), {"-fill", s.backgroundColour, "-draw", draw});
            t += "-fill " + s.backgroundColour + " -draw \"" + draw + "\" ";
        }
    }
    // Used for the shadow and for the text itself, so that both have the same font, size and
    // alignment and differ only in colour and offset.
    auto label = [&] {
        a.insert(a.end(), {"-size", W + "x" + H, "-background", "none", "-font", fontFile, "-pointsize", points,
                           "-strokewidth", "0", "-gravity", s.textAlign, "label:" + EscapeLabelText(labelText)});
        t += " -size " + W + "x" + H + " -background none -font " + s.font + " -pointsize " + points +
             " -strokewidth 0 -gravity " + s.textAlign + " label:@" + Quoted(textFile) + " ";
    };
    // The shadow is added before the text, because -flatten puts later images on top. Its offset
    // +2+4 against the text's +0+2 places it two pixels to the right and two down.
    if (!s.shadowColour.empty()) {
        a.insert(a.end(), {"(", "-repage", "+2+4", "-fill", s.shadowColour});
        t += "( -repage +2+4 -fill " + s.shadowColour;
        label();
        a.insert(a.end(), {"-channel", "RGBA", "-blur", "0x2", ")"});
        t += "-channel RGBA -blur 0x2 ) ";
    }
    a.insert(a.end(), {"(", "-repage", "+0+2", "-fill", s.fontColour});
    t += "( -repage +0+2 -fill " + s.fontColour;
    label();
    a.emplace_back(")");
    t += ") ";
    // The clone is written as the preview before the resize below, so the preview keeps the
    // unsqueezed shape. "+delete" then drops the clone, leaving one image for the PAM. The
    // "PNG32:" prefix fixes the format whatever the work name ends in.
    a.insert(a.end(), {"-flatten", "-verbose", "-depth", "8", "(", "+clone", "-write", "PNG32:" + previewPath,
                       "+delete", ")"});
    t += "-flatten -verbose -depth 8 ( +clone -write PNG32:" + Quoted(s.outputFile + ".png") + " +delete ) ";
    // "!" makes convert take exactly this size instead of keeping the aspect ratio, which the
    // change to non-square pixels has to alter.
    if (s.par != 1.0) {
        const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height) + "!";
        a.insert(a.end(), {"-resize", size});
        t += "-resize " + size + " ";
    }
    // The redirection stands only in the log text; no shell reads the arguments.
    a.push_back("PAM:" + pamPath);
    t += "PAM:" + Quoted(pamPath) + " >NUL 2>NUL";
    return cmd;
}

void RenderTextLogo(const std::string& pamPath, const std::string& previewPath, const InputInfo& input,
                    const Settings& s)
{
    // convert's own font table differs between machines; fontconfig says
    // which file serves the stored name, and convert gets that file.
    const auto font = FindFontFile(s.font);
    // The font pointer is used right below, which relies on ReportError not returning for this
    // code.
    if (!font)
        ReportError(s, kErrImageMagickFailed, "no installed font matches '" + s.font + "'");
    WriteLog(s, "Font '" + s.font + "': " + font->path + " (" + font->family + ")");
    const auto program = platform::findProgram("convert", s.programFolder);
    const std::string text = ReadLabelText(!s.text.empty() ? s.text : input.path);
    // When convert is not found, the command is still built and logged with the program folder's
    // name for it, and only then does the run stop.
    const ConvertCommand cmd = BuildConvertCommand(program ? program->string() : s.programFolder + "convert", pamPath,
                                                   previewPath, input, s, text, font->path);
    WriteLog(s, "ImageMagick:\n" + cmd.logText);
    if (!program)
        ReportError(s, kErrImageMagickFailed);
    const auto result = tools::RunOutsideProgram(*program, cmd.args);
    if (!result || result->exitCode != 0)
        ReportError(s, kErrImageMagickFailed);
}

void LogoAction(const InputInfo& input, Settings& s)
{
    if (input.extension == "elg") {
        EditLogoFile(input.path, s);
        return;
    }
    const std::string tmpPam = s.tmpPrefix + kPamSuffix;
    const std::string workPam = s.tmpPrefix + kWorkPamSuffix;
    // Gone also when the run is ended meanwhile.
    const platform::WorkFile workFiles[] = {platform::WorkFile(workPam),
                                            platform::WorkFile(tmpPam == input.path ? "" : tmpPam)};
    InputInfo samplesFrom;
    samplesFrom.path = tmpPam;
    // The picture of a text logo shows beside the logo file only once that
    // is written: a failed run leaves none.
    std::optional<platform::WorkFile> preview;
    // A text in the settings decides before the extension does, so a PAM with a text over it goes
    // through convert too.
    if (input.extension == "txt" || !s.text.empty()) {
        // What a killed run left there under its work name goes first.
        platform::removeStaleWorkFiles(std::filesystem::path(s.outputFile).parent_path());
        preview.emplace(platform::workNameFor(s.outputFile + ".png"));
        RenderTextLogo(tmpPam, preview->path().string(), input, s);
    } else if (input.extension == "pam") {
        // A PAM input is read as it is (the driver has read its size already).
        samplesFrom.path = input.path;
    } else {
        // The input is const; the copy can be pointed at the 8-bit work file.
        InputInfo picture = input;
        if (picture.pixelFormat == "rgba64be") {
            // 16-bit samples: keep the high byte of each before scaling.
            const std::uint16_t height = s.height;
            // Height 0 leaves the frame size unset, so this pass does not scale. The asked height
            // is put back before FitLogoSize needs it.
            s.height = 0;
            RunFfmpeg(workPam, picture, s, "");
            InputInfo work;
            work.path = workPam;
            const std::string samples16 = ReadPam(work, s);
            // The 8-bit samples replace the 16-bit ones under the same name, and the second ffmpeg
            // pass reads them from there.
            WritePam(work, samples16);
            picture.path = workPam;
            picture.pixelFormat = "bgra";
            s.height = height;
        }
        FitLogoSize(picture, s);
        s.logoMode = true;
        // Copied only after FitLogoSize, which completes the size.
        s.adjustWidth = s.width;
        s.adjustHeight = s.height;
        RunFfmpeg(tmpPam, picture, s, "");
    }
    const std::string samples = ReadPam(samplesFrom, s);
    std::remove(workPam.c_str());
    // An input that is itself named like the temporary PAM is the user's file and is not removed.
    if (tmpPam != input.path)
        std::remove(tmpPam.c_str());
    // Text and PAM inputs do not pass through FitLogoSize, so their size is checked here.
    if (s.width == 0 || s.height == 0)
        ReportError(s, kErrInvalidLogoSize, std::to_string(s.width) + "x" + std::to_string(s.height));
    WriteLogoFile(samples, s);
    if (preview) {
        if (auto moved = preview->moveTo(s.outputFile + ".png"); !moved)
            ReportOutputFailure(s, moved.error().text);
    }
}

}  // namespace kavro::conv
