/*
 * Collects ffmpeg arguments in two parallel lists, one to run and one to show. Each added argument
 * puts one entry in both, so their order stays the same; text() reads only the shown list.
 */
#include "tools/mux/FfmpegCommand.h"

#include "tools/mux/MuxText.h"

namespace kavro::mux {

FfmpegCommand& FfmpegCommand::arg(std::string value)
{
    // Copied before the move below, which may leave `value` empty.
    shown_.push_back(value);
    args_.push_back(std::move(value));
    return *this;
}

FfmpegCommand& FfmpegCommand::path(std::string value)
{
    shown_.push_back(QuotePath(value));
    args_.push_back(std::move(value));
    return *this;
}

FfmpegCommand& FfmpegCommand::quoted(std::string value)
{
    shown_.push_back("\"" + value + "\"");
    args_.push_back(std::move(value));
    return *this;
}

FfmpegCommand& FfmpegCommand::args(std::initializer_list<const char*> values)
{
    for (const char* v : values)
        arg(v);
    return *this;
}

std::string FfmpegCommand::text(const std::string& capturePath) const
{
    std::string text = QuotePath(program_);
    for (const auto& s : shown_)
        text += " " + s;
    text += " 2>" + QuotePath(capturePath);
    // Comes last, so that the outer quotes also enclose the redirection.
    QuoteCommand(text, program_);
    return text;
}

}  // namespace kavro::mux
