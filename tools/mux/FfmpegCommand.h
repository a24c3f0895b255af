#pragma once
// One ffmpeg command line: the argument vector that is run (never through a
// shell) and the command text that the log shows. Each piece knows how it is
// shown: as it is, as a path (in double quotes when it holds a blank), or
// always in double quotes (filter and encoder option strings).
#include <string>
#include <vector>

namespace kavro::mux {

class FfmpegCommand {
public:
    explicit FfmpegCommand(std::string program) : program_(std::move(program)) {}

    FfmpegCommand& arg(std::string value);         // shown as it is
    FfmpegCommand& path(std::string value);        // shown through QuotePath
    FfmpegCommand& quoted(std::string value);      // shown in double quotes
    FfmpegCommand& args(std::initializer_list<const char*> values);

    const std::string& program() const { return program_; }
    const std::vector<std::string>& arguments() const { return args_; }
    // The command text with " 2>" and the quoted capture path; wrapped in one
    // more pair of quotes when the program path holds a blank.
    std::string text(const std::string& capturePath) const;

private:
    std::string program_;
    std::vector<std::string> args_;
    std::vector<std::string> shown_;
};

}  // namespace kavro::mux
