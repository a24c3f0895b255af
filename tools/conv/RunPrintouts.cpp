/*
 * Builds each log printout as one string and hands it to WriteLog, which opens and closes the log
 * per entry. Each text starts with a newline, which sets a blank line before it, and a fixed
 * heading, so it is never empty; an empty text would make WriteLog truncate the log. The Format
 * functions only read their arguments and leave the log untouched.
 */
#include "tools/conv/RunPrintouts.h"

#include "tools/conv/RunLog.h"
#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

using tools::FormatGeneral;

namespace {

// The first set flag wins: doConvert together with doCheck gives "convert". With none of these
// flags set the name is empty and the action line ends after its label.
std::string ActionName(const Settings& s)
{
    if (s.doConvert)
        return "convert";
    if (s.doStill)
        return "still_pic";
    if (s.doCheck)
        return s.detailed ? "detailed check" : "check";
    if (s.doSnapshot)
        return "snapshot";
    if (s.doLogo)
        return "convert logo";
    if (s.doTag)
        return s.writeTag ? "write tag" : "read tag";
    if (s.doFrames)
        return "frames";
    if (s.doDsmcc)
        return "convert web files to DSM-CC";
    return "";
}

}  // namespace

std::string FormatCommandLine(int argc, const char* const* argv)
{
    std::string text = "\nCommand line:\n";
    for (int i = 0; i < argc; ++i) {
        std::string argument = argv[i];
        if (i > 0)
            text += ' ';
        text += tools::QuoteIfBlank(argument);
    }
    return text;
}

std::string FormatInputParameters(const InputInfo& input)
{
    std::string text = "\nInput Parameter:\n- File:  " + input.path + " (" + input.container + ")\n";
    if (!input.videoCodec.empty())
        text += "- Video: " + input.videoCodec + " (" + input.pixelFormat + "); " + std::to_string(input.width) + "x" +
                std::to_string(input.height) + "; DAR " + FormatGeneral(input.dar);
    else
        text += "- Video: NOT present";
    text += '\n';
    // An empty codec name stands for no audio. The rate is divided in floating point, so 44100 Hz
    // becomes 44.1 and not 44.
    if (!input.audioCodec.empty())
        text += "- Audio: " + input.audioCodec + "; " + FormatGeneral(input.sampleRate / 1000.0) + " kHz";
    else
        text += "- Audio: NOT pressent";
    return text;
}

std::string FormatSettings(const Settings& s)
{
    std::string text = "\nSettings:\n- Action: " + ActionName(s) + "\n";
    if (s.doConvert || s.doStill || s.doSnapshot) {
        text += "- File:  " + s.outputFile + "\n- Video: ";
        // Height is tested first, so a width given without a height still reads as not specified.
        if (s.height == 0)
            text += "size not specified";
        else if (s.width == 0)
            text += "height: " + std::to_string(s.height);
        else
            text += std::to_string(s.width) + "x" + std::to_string(s.height);
        text += "; ";
        text += s.dar == 0.0 ? std::string("DAR not specified") : "DAR " + FormatGeneral(s.dar);
        text += "; ";
        // Integer division drops the remainder: 1999999 bit/s prints as 1999 kbps.
        text += s.bitRate == 0 ? std::string("bitrate not specified") : std::to_string(s.bitRate / 1000) + " kbps";
    }
    return text;
}

void PrintCommandLine(const Settings& settings, int argc, const char* const* argv)
{
    WriteLog(settings, FormatCommandLine(argc, argv));
}

void PrintInputParameters(const Settings& settings, const InputInfo& input)
{
    WriteLog(settings, FormatInputParameters(input));
}

void PrintSettings(const Settings& settings)
{
    WriteLog(settings, FormatSettings(settings));
}

}  // namespace kavro::conv
