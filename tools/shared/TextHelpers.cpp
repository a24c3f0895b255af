/*
 * The string helpers rewrite the caller's own string and also return a copy of it; FormatGeneral
 * leaves its arguments alone.
 */
#include "tools/shared/TextHelpers.h"

#include "platform/Process.h"

#include <cstdio>
#include <filesystem>

namespace kavro::tools {

std::string ToLower(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string QuoteIfBlank(std::string& text)
{
    if (text.find(' ') != std::string::npos)
        text = '"' + text + '"';
    return text;
}

std::string ProgramFolder(std::string& path)
{
    const auto last = path.find_last_of("/\\");
    if (last == std::string::npos) {
        path.clear();
        return path;
    }
    path.resize(last + 1);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const std::filesystem::path folder(path);
    const std::filesystem::path app = platform::appFolderOf(folder);
    // The path ends in "/", so parent_path() is the same folder without that slash; an equal
    // result means appFolderOf chose no other folder, and the path stays as spelt.
    if (app != folder.parent_path())
        path = app.string() + "/";
    return path;
}

std::string FormatGeneral(double value, int digits)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

}  // namespace kavro::tools
