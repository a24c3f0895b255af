#pragma once
// Which ffmpeg builds the console tools accept. The version word that ffmpeg
// prints after "version" must begin with one of the accepted prefixes. The
// list is a setting: the environment variable KAVRO_FFMPEG_VERSIONS holds the
// prefixes separated by ";" or ","; without it the list is the original
// build's word and the Debian 12 series ("N-69835-g03adafb", "5.1.").
#include <string>
#include <string_view>
#include <vector>

namespace kavro::tools {

inline constexpr const char* kFfmpegVersionsVariable = "KAVRO_FFMPEG_VERSIONS";

// The prefixes accepted when the setting is unset or empty.
std::vector<std::string> DefaultFfmpegVersions();

// The accepted prefixes (the setting, or the defaults when it is unset or empty).
std::vector<std::string> AcceptedFfmpegVersions();

// True when the version word begins with one of the given prefixes (empty
// prefixes accept nothing).
bool FfmpegVersionAccepted(std::string_view versionWord, const std::vector<std::string>& accepted);

// True when the version word begins with an accepted prefix of the setting.
bool FfmpegVersionAccepted(std::string_view versionWord);

}  // namespace kavro::tools
